// Grid formulas in the workbooks' own syntax.
#pragma once

#include <QString>
#include <QStringView>

struct TWorkbookFormulas {
    QString Xlsx;  // Office Open XML, without the leading "="
    QString Ods;   // OpenFormula, with its "of:=" prefix
};

// Translates the expression of a grid formula (the text after "=") into both
// workbook syntaxes, moving every reference by colShift columns and rowShift
// rows (a grid reference counts from the first non-fixed cell; the workbook's
// from the first cell written). Numbers use decimalSeparator as the grid does.
// Every built-in function with a counterpart in the workbooks is written, as
// that function or as an expression of workbook functions that gives the
// grid's result (INT as TRUNC, CHOOSE and the comparisons as IF, the logical
// functions as 1 and 0, SEARCH as FIND); functions added to .xlsx after its
// first version carry the "_xlfn." prefix there.
// False when the expression uses anything the workbooks lack or spell
// differently: the remainder operator "%", R1C1 references, cell names, other
// grids, references that would leave the sheet, and functions without a
// counterpart (INDEX, LOOKUP, MATCH, ROW, COL, library and host functions).
// The writer then keeps the formula's value without a formula.
bool TranslateGridFormula(QStringView expr, int colShift, int rowShift, QChar decimalSeparator,
                          TWorkbookFormulas& out);
