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
// False when the expression uses anything the workbooks spell differently or
// lack: the remainder operator "%", comparisons, R1C1 references, cell names,
// other grids, references that would leave the sheet, and functions outside a
// set whose results agree (SUM, MIN, MAX, PRODUCT, ABS, SQRT, EXP, LN, LOG10, the
// trigonometric and hyperbolic functions, DEGREES, RADIANS, TRUNC, the date and
// time parts, LEN, LOWER, UPPER, LEFT, RIGHT, MID, and the constant PI).
bool TranslateGridFormula(QStringView expr, int colShift, int rowShift, QChar decimalSeparator,
                          TWorkbookFormulas& out);
