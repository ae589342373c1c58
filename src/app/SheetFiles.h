// The file formats the workbench opens its main sheet from and saves it to, chosen by the
// file's extension as zelkcalc chooses them: comma-separated text (any other extension),
// workbooks (.xlsx, .xlsm, .ods; .xls read only), XML sheets (records of fields, as
// zelkcalc reads and writes them) and the grid's own cell files (.cells).
#pragma once

#include <QString>

class TQelSpreadGrid;

enum class TSheetFormat { Csv, Workbook, BinaryWorkbook, Xml, CellFile };

// The format of a file by its extension (case ignored); CSV for any other.
TSheetFormat SheetFormatOf(const QString& fileName);

// The name filters of the Open and Save dialogs (Qt notation, ";;" between them), CSV
// first; Open offers every format and all files, Save the formats that can be written.
QString SheetOpenFilters();
QString SheetSaveFilters();
// The filter of the dialog that shows fileName's format (empty for none: .xls in Save).
QString SheetFilterOf(const QString& fileName, bool save);
// Where Save proposes to write a sheet read from fileName: the same file, or for a
// format that is read only (.xls) the same name as .xlsx.
QString SheetSaveNameFor(const QString& fileName);

// Reads the file into the sheet with its format's reader; the readers end with the
// sheet's recalculation. Raises the reader's Exception on failure.
void LoadSheetFile(TQelSpreadGrid& sheet, const QString& fileName);
// Writes the sheet's formulas (texts as typed) in the file's format: comma-separated
// text as UTF-8 with its mark. A workbook of one sheet is written anew; into a workbook
// of several sheets the sheet goes to its active sheet, and the other sheets stay.
// Raises an Exception that names the file and why on failure (.xls is not written).
void SaveSheetFile(TQelSpreadGrid& sheet, const QString& fileName);
