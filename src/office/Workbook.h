// Workbooks as the office formats see them, independent of grids: sheets of
// cells with values and the workbook's own formulas, the readers of .xlsx and
// .ods files and the writers of both.
//
// Readers (XlsxReader.cpp, OdsReader.cpp, XlsReader.cpp) take cached results of formulas as
// the cell values; a formula's own text is kept in the dialect of the file so
// that a workbook rewritten in its own format keeps it. Failures raise
// EOfficeError (OfficeZip.h) with a message that names what is wrong.
#pragma once

#include "OfficeZip.h"
#include "PackageStream.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// wfXls: binary .xls workbooks, which are only read.
enum TWorkbookFormat : uint8_t { wfXlsx, wfOds, wfXls };

enum TWorkbookValueKind : uint8_t { wvEmpty, wvNumber, wvText, wvBoolean, wvError, wvDate };

struct TWorkbookCell {
    int Row = 0;  // 0-based
    int Col = 0;  // 0-based
    TWorkbookValueKind Kind = wvEmpty;
    double Number = 0;  // wvNumber; wvBoolean 1 or 0; wvDate days since 30 December 1899
    QString Text;       // wvText; wvError: the error's text ("#DIV/0!")
    QString Formula;    // the file's own formula text (xlsx without "=", ods with "of:="), or empty
    // Writing: how a number is shown, as a number-format code of the simple
    // kinds "0", "0.00", "#,##0.0", "0.00E+00" (empty: the reader's general
    // format); the writers keep the full Number and show it this way.
    QString NumberFormat;
};

struct TWorksheet {
    QString Name;
    std::vector<TWorkbookCell> Cells;  // by row, then by column
    int ActiveRow = 0;                 // 0-based row of the sheet's active cell
    bool IsChart = false;              // a chart sheet: listed by the workbook, holds no cells
};

// Largest sheet the readers and writers accept (the .xlsx limits).
constexpr int MaxWorkbookRows = 1048576;
constexpr int MaxWorkbookCols = 16384;

// The format a file name asks for: ".ods" (any case) is ODF, everything else
// Office Open XML.
TWorkbookFormat WorkbookFormatForName(const QString& fileName);

// Column letters of a 1-based column: 1 "A", 26 "Z", 27 "AA", 53 "BA", 703 "AAA".
QString ColumnLetters(int col);
// "A1"-style address of a 1-based cell.
QString CellAddress(int col, int row);
// Decodes "B3", "$B$3" or "b3" into a 1-based column and row; false when the
// text is no single-cell address.
bool DecodeCellAddress(QStringView text, int& col, int& row);

// Whether a number format shows a date or a time: by its code ("dd/mm/yyyy",
// "h:mm"; quoted and bracketed parts aside) or, for the built-in formats, by
// its number (14 to 22, ...).
bool IsDateFormatCode(const QString& code);
bool IsBuiltinDateFormat(int id);

// Why a worksheet name is not allowed in the format, or empty when it is.
QString CheckSheetName(const QString& name, TWorkbookFormat format);

// Reads a workbook file. Open checks the package and reads the list of sheets;
// ReadSheet reads one sheet's cells.
class TWorkbookReader {
public:
    virtual ~TWorkbookReader() = default;
    // Decides the format from the package's content; raises EOfficeError when the
    // file cannot be opened as a workbook.
    static std::unique_ptr<TWorkbookReader> Open(const QString& fileName);

    virtual TWorkbookFormat Format() const = 0;
    // Names of all sheets, in order (chart sheets included; see IsChart).
    const std::vector<TWorksheet>& Sheets() const { return FSheets; }
    int ActiveSheet() const { return FActiveSheet; }
    // Fills Sheets()[index].Cells.
    virtual void ReadSheet(int index) = 0;
    // Moves the sheet's data out (after ReadSheet).
    TWorksheet TakeSheet(int index) { return std::move(FSheets[size_t(index)]); }

    // What the load has taken so far, against its limits.
    TReadBudget& Budget() { return FBudget; }

protected:
    std::vector<TWorksheet> FSheets;
    int FActiveSheet = 0;
    TReadBudget FBudget;
};

std::unique_ptr<TWorkbookReader> OpenXlsxReader(std::unique_ptr<TZipReader> zip);
std::unique_ptr<TWorkbookReader> OpenOdsReader(std::unique_ptr<TZipReader> zip);
std::unique_ptr<TWorkbookReader> OpenXlsReader(const QString& fileName);

// Writes a whole workbook in the given format, replacing the file only when
// everything was written. Cells of each sheet must be ordered by row, then column.
// Raises EOfficeError.
void WriteWorkbook(const QString& fileName, TWorkbookFormat format,
                   const std::vector<TWorksheet>& sheets, int activeSheet);
