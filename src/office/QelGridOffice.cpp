#include "QelGridOffice.h"

#include "AsciiChars.h"
#include "BusyCursor.h"
#include "DocumentWriter.h"
#include "FormulaErrors.h"
#include "QelGrid.h"
#include "QelSprd.h"
#include "SysUtils.h"
#include "Workbook.h"
#include "WorkbookDateFormat.h"
#include "WorkbookFormula.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// ---- workbook export ----

// A number text of the grid in the parts that decide how it is shown: sign,
// integer digits (with or without thousands separators), decimals and an
// exponent; false when the text is not a plain number of that form.
struct TNumberShape {
    bool Grouped = false;      // thousands separators
    bool LeadingZero = false;  // "007", "00.5"
    int Decimals = 0;
    bool Exponent = false;
    int ExponentDigits = 0;
};

bool ReadNumberShape(QStringView t, TNumberShape& shape, QString& plain)
{
    const QChar dec = FormatSettings().DecimalSeparator;
    const QChar thousands = FormatSettings().ThousandSeparator;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == u'-')
        plain += t[i++];
    const qsizetype intStart = i;
    int digits = 0;
    while (i < n && (IsAsciiDigit(t[i]) || (!thousands.isNull() && thousands != dec &&
                                            t[i] == thousands && digits > 0))) {
        if (t[i] == thousands) {
            shape.Grouped = true;
        } else {
            plain += t[i];
            ++digits;
        }
        ++i;
    }
    if (digits == 0 || (i > intStart && t[i - 1] == thousands))
        return false;
    shape.LeadingZero = digits > 1 && t[intStart] == u'0';
    if (i < n && t[i] == dec) {
        plain += u'.';
        ++i;
        while (i < n && IsAsciiDigit(t[i]))
            plain += t[i++], ++shape.Decimals;
        if (shape.Decimals == 0)
            return false;
    }
    if (i < n && (t[i] == u'E' || t[i] == u'e')) {
        shape.Exponent = true;
        plain += u'E';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            plain += t[i++];
        while (i < n && IsAsciiDigit(t[i]))
            plain += t[i++], ++shape.ExponentDigits;
        if (shape.ExponentDigits == 0)
            return false;
    }
    return i == n;
}

// The number-format code that shows a number as `shown` shows it; empty when
// the general format shows it so already (or when `shown` is no plain number).
QString ShownNumberFormat(const QString& shown, double value)
{
    TNumberShape shape;
    QString plain;
    if (!ReadNumberShape(shown, shape, plain))
        return {};
    QString general = QString::number(value, 'g', QLocale::FloatingPointShortest);
    general.replace(u'.', FormatSettings().DecimalSeparator);
    if (general == shown)
        return {};
    QString code = shape.Grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (shape.Decimals > 0)
        code += u'.' + QString(shape.Decimals, u'0');
    if (shape.Exponent)
        code += QStringLiteral("E+") + QString(std::max(2, shape.ExponentDigits), u'0');
    return code;
}

// A cell text that is a number as a workbook keeps it: only a text whose
// number reads back as the same text becomes a number (shown with the decimals
// it was written with); "007", "1,234", " 5" or "+5" stay texts.
bool ReadGridNumber(const QString& text, double& value, QString& numberFormat)
{
    TNumberShape shape;
    QString plain;
    if (!ReadNumberShape(text, shape, plain) || shape.Grouped || shape.LeadingZero)
        return false;
    bool ok = false;
    value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    numberFormat = ShownNumberFormat(text, value);
    return true;
}

// The workbooks' error value for a grid formula error.
QString WorkbookErrorText(int code)
{
    switch (code) {
    case feDivisionByZero: return QStringLiteral("#DIV/0!");
    case feInvalidValue:
    case feOverflow:
    case feUnderflow: return QStringLiteral("#NUM!");
    case feInvalidCellRef:
    case feInvalidRangeRef:
    case feInvalidGridRef:
    case feCircularRef:
    case feCircularRangeRef: return QStringLiteral("#REF!");
    case feInvalidQualifier: return QStringLiteral("#NAME?");
    default: return QStringLiteral("#VALUE!");
    }
}

// The error code of a formula cell in error: its formula evaluated once more
// with the error reports switched off (the cell's cached state stays).
int FormulaErrorCode(TQelSpreadGrid& g, int realCol, int row)
{
    TGridFormula& f = g.GridFormula();
    const QString formula = g.ReadCellText(realCol, row);
    if (formula.size() < 2)
        return feNoFormula;
    TErrorEvent onError = std::move(f.OnError);
    f.OnError = nullptr;
    f.AssignExpression(QStringView(formula).mid(1));
    f.SetCol(realCol);
    f.SetRow(row);
    f.RecordProgram(nullptr);  // nothing of this evaluation is kept
    TFormulaValue v;
    f.Calc(v);
    const int code = f.LastErrorCode();
    f.OnError = std::move(onError);
    return code;
}

// The value of a formula cell: its cached result (evaluated when it has none
// yet), or its error.
void FormulaCellValue(TQelSpreadGrid& g, int realCol, int row, TWorkbookCell& cell)
{
    TFormulaValue v;
    TFormulaCalcState state = g.GetCalcValue(realCol, row, v);
    if (state == fcsNotCalculated) {
        QString shown;
        g.CalcCellText(realCol, row, shown, false);
        state = g.GetCalcValue(realCol, row, v);
    }
    if (state == fcsError || g.GetCalcState(realCol, row) == 2) {
        cell.Kind = wvError;
        cell.Text = WorkbookErrorText(FormulaErrorCode(g, realCol, row));
    } else if (v.Kind == TFormulaValue::fvText) {
        cell.Kind = wvText;
        cell.Text = v.Text;
        cell.Text.remove(u'\r');
    } else {
        cell.Kind = wvNumber;
        cell.Number = v.Number;
    }
}

// The number format of a formula cell's number: a date or time format when the
// grid's format callbacks show the cell as a date, else the format of the
// number text the grid shows.
void ShownFormulaFormat(TQelSpreadGrid& g, int realCol, int row, const QString& shown,
                        TWorkbookCell& cell)
{
    // The callbacks as the grid raises them for a fresh value.
    QString pattern = g.CellFormat();
    bool dateType = false;
    if (g.OnCellFormat)
        g.OnCellFormat(&g, realCol, row, pattern, dateType);
    if (dateType && g.OnGetFloatFormat) {
        bool isFloat = true;
        g.OnGetFloatFormat(&g, realCol, row, isFloat, pattern);
    }
    // Days from 30 December 1899 to the end of the year 9999: the dates a
    // workbook can show.
    if (dateType && cell.Number >= 0 && cell.Number < 2958466) {
        const QString code = WorkbookDateFormatCode(pattern, cell.Number, FormatSettings());
        if (!code.isEmpty()) {
            cell.Kind = wvDate;
            cell.NumberFormat = code;
            return;
        }
    }
    cell.NumberFormat = ShownNumberFormat(shown, cell.Number);
}

// The save area as workbook cells from sheet row startRow (0-based), column A.
// A formula cell is written with its value; when the grid saves formulas, also
// with its formula in the workbook's syntax where the workbooks can say it.
// Values keep their full precision and get the number format of the text the
// grid shows.
std::vector<TWorkbookCell> ExportCells(TQelStringGrid& g, int startRow, TWorkbookFormat format,
                                       int& rows, int& cols)
{
    const TGridRect s = g.SaveArea();
    rows = std::max(0, g.RowCount() - s.Top);
    cols = std::max(0, g.ColCount() - s.Left);
    if (qint64(startRow) + rows > MaxWorkbookRows || cols > MaxWorkbookCols)
        throw EQelGridError(
            QStringLiteral("the grid has more rows or columns than a worksheet can hold"));
    auto* spread = dynamic_cast<TQelSpreadGrid*>(&g);
    // A grid reference counts from the first non-fixed cell; the sheet's from
    // the first saved cell, written at (A, startRow + 1).
    const int colShift = g.FixedCols() - s.Left;
    const int rowShift = g.FixedRows() - s.Top + startRow;
    const QChar decimal = FormatSettings().DecimalSeparator;
    std::vector<TWorkbookCell> cells;
    cells.reserve(size_t(rows) * size_t(cols));
    g.ExportNotification(TQelStringGrid::esExportStart, s.Top);
    for (int r = s.Top; r < g.RowCount(); ++r) {
        g.ExportNotification(TQelStringGrid::esExportNextRow, r);
        for (int c = s.Left; c < g.ColCount(); ++c) {
            const int realCol = g.RealColIndex(c);
            QString text = g.SaveCellText(realCol, r);
            const bool formula = spread && spread->HasFormula(realCol, r);
            if (text.isEmpty() && !formula)
                continue;
            text.remove(u'\r');
            TWorkbookCell cell;
            cell.Row = startRow + r - s.Top;
            cell.Col = c - s.Left;
            if (formula) {
                FormulaCellValue(*spread, realCol, r, cell);
                if (spread->SaveFormula()) {
                    const QString expr = spread->ReadCellText(realCol, r);
                    TWorkbookFormulas f;
                    if (TranslateGridFormula(QStringView(expr).mid(1), colShift, rowShift, decimal,
                                             f))
                        cell.Formula = format == wfOds ? f.Ods : f.Xlsx;
                    if (cell.Kind == wvNumber)
                        spread->CalcCellText(realCol, r, text, false);  // the shown value
                }
                if (cell.Kind == wvNumber)
                    ShownFormulaFormat(*spread, realCol, r, text, cell);
            } else if (ReadGridNumber(text, cell.Number, cell.NumberFormat)) {
                cell.Kind = wvNumber;
            } else {
                cell.Kind = wvText;
                cell.Text = std::move(text);
            }
            cells.push_back(std::move(cell));
        }
    }
    g.ExportNotification(TQelStringGrid::esExportDone, -1);
    return cells;
}

// Puts the new cells in place of every cell of their range (rows startRow ..
// startRow + rows - 1, columns 0 .. cols - 1), as a range assignment does.
void Overwrite(TWorksheet& sheet, std::vector<TWorkbookCell> cells, int startRow, int rows,
               int cols)
{
    std::vector<TWorkbookCell> kept;
    kept.reserve(sheet.Cells.size() + cells.size());
    for (TWorkbookCell& c : sheet.Cells)
        if (c.Row < startRow || c.Row >= startRow + rows || c.Col >= cols)
            kept.push_back(std::move(c));
    for (TWorkbookCell& c : cells)
        kept.push_back(std::move(c));
    std::stable_sort(kept.begin(), kept.end(), [](const TWorkbookCell& a, const TWorkbookCell& b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
    });
    sheet.Cells = std::move(kept);
}

[[noreturn]] void CannotWrite(const QString& file, const QString& why)
{
    throw EQelGridError(QStringLiteral("Workbook %1 cannot be written: %2").arg(file, why));
}

[[noreturn]] void CannotOpen(const QString& file, const QString& why)
{
    throw EQelGridError(QStringLiteral("Workbook %1 cannot be opened: %2").arg(file, why));
}

TWorkbookFormat CheckedWriteFormat(const QString& file)
{
    if (file.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        CannotWrite(file,
                    QStringLiteral("binary .xls workbooks are not written; use .xlsx or .ods"));
    return WorkbookFormatForName(file);
}

// Every sheet of an existing workbook with its cells.
std::unique_ptr<TWorkbookReader> ReadWholeWorkbook(const QString& file)
{
    std::unique_ptr<TWorkbookReader> reader;
    try {
        reader = TWorkbookReader::Open(file);
        for (int i = 0; i < int(reader->Sheets().size()); ++i)
            reader->ReadSheet(i);
    } catch (const EOfficeError& e) {
        CannotOpen(file, e.Message());
    }
    return reader;
}

void Write(const QString& file, TWorkbookFormat format, const std::vector<TWorksheet>& sheets,
           int active)
{
    try {
        WriteWorkbook(file, format, sheets, active);
    } catch (const EOfficeError& e) {
        CannotWrite(file, e.Message());
    }
}

// The sheets to write back; formulas of another format than the one to be
// written are left out (their values stay).
std::vector<TWorksheet> TakeSheets(TWorkbookReader& reader, TWorkbookFormat format)
{
    std::vector<TWorksheet> sheets;
    for (int i = 0; i < int(reader.Sheets().size()); ++i) {
        TWorksheet s = reader.TakeSheet(i);
        if (reader.Format() != format)
            for (TWorkbookCell& c : s.Cells)
                c.Formula.clear();
        // Chart sheets cannot be written back; their names would only mislead.
        if (!s.IsChart)
            sheets.push_back(std::move(s));
    }
    return sheets;
}

// ---- workbook import ----

// The text a cell shows in the grid. Truth values are 1 and 0, as the grid's
// own formulas give and take them; a time without a date (below one day) is
// shown as a time; an error value keeps its text ("#DIV/0!").
QString CellValueText(const TWorkbookCell& c)
{
    switch (c.Kind) {
    case wvNumber: return FloatToStr(c.Number);
    case wvDate:
        return c.Number >= 0 && c.Number < 1 ? TimeToStr(c.Number) : DateTimeToStr(c.Number);
    case wvBoolean: return c.Number != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case wvText: {
        // Inside a cell a line break is CR LF.
        if (!c.Text.contains(u'\n'))
            return c.Text;
        QString t = c.Text;
        t.remove(u'\r');
        t.replace(u'\n', QStringLiteral("\r\n"));
        return t;
    }
    case wvError: return c.Text;
    case wvEmpty: break;
    }
    return QString();
}

// Cells of the largest used range a grid loads: a million rows of 64 columns,
// or 65,536 rows of 1,024.
constexpr qint64 MaxLoadedCells = qint64(1) << 26;

void LoadSheet(TQelStringGrid& g, const QString& file, const QString* sheetName)
{
    TWorksheet sheet;
    try {
        const std::unique_ptr<TWorkbookReader> reader = TWorkbookReader::Open(file);
        int index = -1;
        if (sheetName) {
            for (int i = 0; i < int(reader->Sheets().size()); ++i)
                if (!reader->Sheets()[size_t(i)].IsChart &&
                    reader->Sheets()[size_t(i)].Name == *sheetName)
                    index = i;
            if (index < 0)
                throw EQelGridError(QStringLiteral("Excel worksheet ") + *sheetName +
                                    QStringLiteral(" not found"));
        } else {
            index = reader->ActiveSheet();
        }
        if (index >= 0 && size_t(index) < reader->Sheets().size()) {
            reader->ReadSheet(index);
            sheet = reader->TakeSheet(index);
        }
    } catch (const EOfficeError& e) {
        // What is wrong, as for a file that cannot be opened at all.
        CannotOpen(file, e.Message());
    }

    // The used range: every cell that holds something, errors included; an
    // empty sheet uses A1 alone.
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!sheet.Cells.empty()) {
        r1 = sheet.Cells.front().Row;
        r2 = sheet.Cells.back().Row;
        c1 = c2 = sheet.Cells.front().Col;
        for (const TWorkbookCell& c : sheet.Cells) {
            c1 = std::min(c1, c.Col);
            c2 = std::max(c2, c.Col);
        }
    }
    const int fixedCols = g.FixedCols();
    const int fixedRows = g.FixedRows();
    const int colOff = g.SaveFixedCells() || g.SaveFixedCols() ? 0 : fixedCols;
    const int rowOff = g.SaveFixedCells() || g.SaveFixedRows() ? 0 : fixedRows;
    const int cols = c2 - c1 + 1;
    const int rows = r2 - r1 + 1;
    // The grid's operations (recalculation, painting, saving) walk its whole
    // rectangle: a used range larger than a grid may hold is refused, the grid
    // left as it was. (Two cells at A1 and XFD1048576 span 17 billion cells.)
    if (qint64(cols) * rows > MaxLoadedCells)
        CannotOpen(file,
                   QStringLiteral(
                       "the sheet's used range %1:%2 (%3 columns x %4 rows) is larger than a grid "
                       "may load (%5 cells)")
                       .arg(CellAddress(c1 + 1, r1 + 1), CellAddress(c2 + 1, r2 + 1))
                       .arg(cols)
                       .arg(rows)
                       .arg(MaxLoadedCells));
    g.SetColCount(cols + colOff);
    g.SetRowCount(rows + rowOff);
    if (fixedCols < g.ColCount())
        g.SetFixedCols(fixedCols);
    if (fixedRows < g.RowCount())
        g.SetFixedRows(fixedRows);

    // The range takes the sheet's cells and is empty elsewhere. Only cells that
    // hold something are visited: the grid's cells that still hold a text (as
    // far as its store reaches) are emptied, then the sheet's cells are written.
    // (A sheet with cells at A1 and at its last cell spans 16,384 x 1,048,576
    // cells, of which two are written; the store keeps only the rows written.)
    const int lastRow = std::min(g.RowCount(), g.StoredRowCount());
    const int storedCols = g.StoredColCount();
    for (int row = rowOff; row < lastRow; ++row) {
        for (int col = colOff; col < g.ColCount(); ++col) {
            const int realCol = g.RealColIndex(col);
            if (realCol >= storedCols) {
                if (g.NumHiddenColumns() == 0)
                    break;  // no row is stored further
                continue;
            }
            if (!g.CellView(realCol, row).isEmpty())
                g.LoadCellText(realCol, row, QString());
        }
    }
    // In a spreadsheet a text that begins with "=" would become a formula; a
    // file's text never runs as one: it is kept with a leading apostrophe.
    const bool formulas = dynamic_cast<TQelSpreadGrid*>(&g) != nullptr;
    for (const TWorkbookCell& c : sheet.Cells) {
        const int displCol = c.Col - c1 + colOff;
        const int row = c.Row - r1 + rowOff;
        if (displCol >= g.ColCount() || row >= g.RowCount())
            continue;
        QString text = CellValueText(c);
        if (formulas && c.Kind == wvText && TQelSpreadGrid::IsFormula(text))
            text.prepend(u'\'');
        g.LoadCellText(g.RealColIndex(displCol), row, text);
    }
    g.NotifyCellsChanged(TGridRect{0, 0, g.ColCount(), g.RowCount()});
    g.AfterFileLoad();
}

// ---- documents ----

TDocTable GridTable(TQelStringGrid& g)
{
    TDocTable t;
    t.Rows = g.RowCount();
    t.Cols = g.ColCount();
    t.Texts.reserve(size_t(t.Rows) * size_t(t.Cols));
    t.Aligns.reserve(t.Texts.capacity());
    g.ExportNotification(TQelStringGrid::esExportStart, 0);
    for (int r = 0; r < t.Rows; ++r) {
        g.ExportNotification(TQelStringGrid::esExportNextRow, r);
        for (int c = 0; c < t.Cols; ++c) {
            QString text = g.SaveCellText(g.RealColIndex(c), r);
            text.remove(u'\r');
            t.Texts.push_back(std::move(text));
            TAlignment h = taLeftJustify;
            TVAlignment v = vtaTop;
            g.GetCellAlignment(c, r, h, v);
            t.Aligns.push_back(h == taRightJustify ? daRight : h == taCenter ? daCenter : daLeft);
        }
    }
    g.ExportNotification(TQelStringGrid::esExportDone, -1);
    return t;
}

}  // namespace

QString XLSExportRange(const TQelStringGrid& Grid, int StartRow)
{
    const TGridRect s = Grid.SaveArea();
    return QStringLiteral("A") + QString::number(StartRow) + u':' +
           ColumnLetters(Grid.ColCount() - s.Left) +
           QString::number(StartRow + Grid.RowCount() - s.Top - 1);
}

void SaveToXLS(TQelStringGrid& Grid, const QString& Filename, bool CreateNewSheet)
{
    const TBusyCursor busy;
    const TWorkbookFormat format = CheckedWriteFormat(Filename);
    int rows = 0, cols = 0;
    if (CreateNewSheet || !QFileInfo::exists(Filename)) {
        std::vector<TWorksheet> sheets(1);
        sheets[0].Name = QStringLiteral("Sheet1");
        sheets[0].Cells = ExportCells(Grid, 0, format, rows, cols);
        Write(Filename, format, sheets, 0);
        return;
    }
    // Into the workbook's active sheet, from the row of its active cell.
    auto reader = ReadWholeWorkbook(Filename);
    int active = reader->ActiveSheet();
    if (reader->Sheets().empty() || reader->Sheets()[size_t(active)].IsChart)
        CannotWrite(Filename, QStringLiteral("the workbook has no active worksheet"));
    const int startRow = reader->Sheets()[size_t(active)].ActiveRow;
    std::vector<TWorkbookCell> cells = ExportCells(Grid, startRow, format, rows, cols);
    const QString activeName = reader->Sheets()[size_t(active)].Name;
    std::vector<TWorksheet> sheets = TakeSheets(*reader, format);
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].Name == activeName)
            active = int(i);
    Overwrite(sheets[size_t(active)], std::move(cells), startRow, rows, cols);
    Write(Filename, format, sheets, active);
}

void SaveToXLSSheet(TQelStringGrid& Grid, const QString& Filename, const QString& SheetName)
{
    const TBusyCursor busy;
    const TWorkbookFormat format = CheckedWriteFormat(Filename);
    const QString why = CheckSheetName(SheetName, format);
    if (!why.isEmpty())
        CannotWrite(Filename, why);
    int rows = 0, cols = 0;
    std::vector<TWorksheet> sheets;
    int active = 0;
    if (QFileInfo::exists(Filename)) {
        auto reader = ReadWholeWorkbook(Filename);
        const QString activeName = reader->Sheets().empty()
                                       ? QString()
                                       : reader->Sheets()[size_t(reader->ActiveSheet())].Name;
        sheets = TakeSheets(*reader, format);
        for (size_t i = 0; i < sheets.size(); ++i)
            if (sheets[i].Name == activeName)
                active = int(i);
    }
    // The last sheet of that name; a name that differs only in case is the same
    // sheet to the workbook, which cannot hold both.
    int target = -1;
    for (int i = 0; i < int(sheets.size()); ++i)
        if (sheets[size_t(i)].Name == SheetName)
            target = i;
    if (target < 0)
        for (int i = 0; i < int(sheets.size()); ++i)
            if (sheets[size_t(i)].Name.compare(SheetName, Qt::CaseInsensitive) == 0)
                target = i;
    if (target < 0) {
        sheets.emplace_back();
        sheets.back().Name = SheetName;
        target = int(sheets.size()) - 1;
        active = target;  // a sheet added to a workbook becomes its active one
    }
    Overwrite(sheets[size_t(target)], ExportCells(Grid, 0, format, rows, cols), 0, rows, cols);
    Write(Filename, format, sheets, active);
}

void LoadFromXLS(TQelStringGrid& Grid, const QString& Filename)
{
    const TBusyCursor busy;
    LoadSheet(Grid, Filename, nullptr);
}

void LoadFromXLSSheet(TQelStringGrid& Grid, const QString& Filename, const QString& SheetName)
{
    const TBusyCursor busy;
    LoadSheet(Grid, Filename, &SheetName);
}

QStringList GetXLSSheets(const QString& FileName)
{
    const TBusyCursor busy;
    QStringList names;
    try {
        const auto reader = TWorkbookReader::Open(FileName);
        for (const TWorksheet& s : reader->Sheets())
            if (!s.IsChart)
                names.append(s.Name);
    } catch (const EOfficeError& e) {
        CannotOpen(FileName, e.Message());
    }
    return names;
}

void SaveToDOC(TQelStringGrid& Grid, const QString& Filename, bool CreateNewDocument)
{
    const TBusyCursor busy;
    const bool existing = !CreateNewDocument && QFileInfo::exists(Filename);
    const TDocTable table = GridTable(Grid);
    try {
        if (existing)
            InsertIntoDocument(Filename, table, dpStart, QString());
        else
            WriteNewDocument(Filename, table);
    } catch (const EOfficeError& e) {
        throw EQelGridError(
            QStringLiteral("Document %1 cannot be %2: %3")
                .arg(Filename, existing ? QStringLiteral("opened") : QStringLiteral("written"),
                     e.Message()));
    }
}

void AppendToDoc(TQelStringGrid& Grid, const QString& Filename, const QString& Bookmark)
{
    const TBusyCursor busy;
    if (!QFileInfo(Filename).isFile())
        throw EQelGridError(
            QStringLiteral("Document %1 cannot be opened: no such file").arg(Filename));
    const TDocTable table = GridTable(Grid);
    try {
        InsertIntoDocument(Filename, table, dpBookmark, Bookmark);
    } catch (const EOfficeError& e) {
        throw EQelGridError(
            QStringLiteral("Document %1 cannot be opened: %2").arg(Filename, e.Message()));
    }
}
