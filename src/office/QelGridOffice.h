/// @file
/// The grid's exchange with workbooks, word-processor documents and databases.
///
/// These are the grid operations of the same names, written as functions that
/// take the grid first, so that the grid library needs none of the office
/// libraries. They work on files directly:
///   workbooks  .xlsx (written by libxlsxwriter) and .ods; reading decides the
///              format from the file's content, writing from the name (".ods"
///              is ODF, anything else .xlsx; ".xls" is refused);
///   documents  .odt and .docx, by name;
///   databases  through Qt SQL: an SQLite file by default, any other Qt SQL
///              driver through a connection string (see LoadFromMDBSQL).
///
/// Progress goes to the grid's ExportNotification; cells leave through
/// SaveCellText and come in through LoadCellText; loads of workbooks end with
/// NotifyCellsChanged and AfterFileLoad.
///
/// Failures: EQelGridError "Workbook <file> cannot be opened: <why>" (or
/// "... cannot be written: <why>"), "Document <file> cannot be ..." and
/// "Database <file> cannot be opened: <why>" when a file cannot be used;
/// EQelGridError "Excel worksheet <name> not found" for a missing sheet;
/// a worksheet whose data cannot be read, or whose used range is larger than a
/// grid may load, is a workbook that cannot be opened (the reason names the
/// part and line, the limit passed or the size);
/// Exception with the driver's text for a failing query. A failed operation
/// leaves the grid and the files as they were.
#pragma once

#include <QString>
#include <QStringList>

class QSqlDriver;
class TQelStringGrid;

// ---- Workbooks ----

/// Writes the save area (from the first saved row and column to the last row
/// and column, footers and right fixed columns included) from cell A1 of the
/// first sheet of a new workbook; without CreateNewSheet and with an existing
/// file, into that workbook's active sheet from its active cell's row, keeping
/// the other cells and sheets.
void SaveToXLS(TQelStringGrid& Grid, const QString& Filename, bool CreateNewSheet = true);
/// Writes the save area from A1 of the named sheet (the last of that name, added
/// when missing) of the file's workbook (a new one when the file is missing); the
/// other sheets and their cells stay.
void SaveToXLSSheet(TQelStringGrid& Grid, const QString& Filename, const QString& SheetName);
/// Reads the used range of the workbook's active sheet into the grid from its
/// first saved cell. Error values keep their texts ("#DIV/0!"), truth values
/// become 1 and 0, times without a date are shown as times; in a spreadsheet a
/// text that would read as a formula gets a leading apostrophe and stays a text.
void LoadFromXLS(TQelStringGrid& Grid, const QString& Filename);
/// Reads the used range of the named sheet into the grid, as LoadFromXLS() does for the
/// active sheet.
void LoadFromXLSSheet(TQelStringGrid& Grid, const QString& Filename, const QString& SheetName);
/// The names of the workbook's worksheets, in order.
QStringList GetXLSSheets(const QString& FileName);

/// The address of the range an export writes from StartRow: "A1:D9" for a 10 x 5
/// grid with one fixed row and column that does not save fixed cells.
QString XLSExportRange(const TQelStringGrid& Grid, int StartRow = 1);

// ---- Documents ----

/// Writes the whole grid (fixed rows and columns included, hidden ones not) as a
/// table: into a new document with CreateNewDocument or when the file is
/// missing, otherwise at the start of the existing document. Right and centred
/// cells get right and centred paragraphs.
void SaveToDOC(TQelStringGrid& Grid, const QString& Filename, bool CreateNewDocument = true);
/// Adds the table to an existing document after the paragraph holding the
/// bookmark, or at the end when the bookmark is empty or missing.
void AppendToDoc(TQelStringGrid& Grid, const QString& Filename, const QString& Bookmark);

// ---- Databases ----

/// Fills the grid with the query's rows: field names into the last fixed row,
/// values from the first non-fixed row and column, NULL as empty text; the grid
/// ends right after the last record. Filename is an SQLite file, or a
/// connection string "DRIVER=<Qt driver>;DATABASE=...;HOST=...;PORT=...;
/// USER=...;PASSWORD=...;OPTIONS=..." (values may be written in braces {...}
/// to hold ";"). A missing SQLite file is an error, never created.
void LoadFromMDBSQL(TQelStringGrid& Grid, const QString& Filename, const QString& SQL);
/// LoadFromMDBSQL with "SELECT * FROM " and the table name quoted by the driver.
void LoadFromMDBTable(TQelStringGrid& Grid, const QString& Filename, const QString& Table);

/// The table name as one quoted identifier of the driver's dialect.
QString QuoteTableName(const QSqlDriver& driver, const QString& table);
