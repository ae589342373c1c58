// Binary .xls workbooks (the BIFF format of spreadsheet programs before Office Open
// XML), read through the FreeXL library: the names of the sheets and the values of
// their cells (numbers, texts, dates and times).  FreeXL skips formula cells: their
// last results come from the workbook's FORMULA records (XlsFormulaResults.cpp).
// The formulas themselves, cell formats and charts are not read, and .xls files are
// never written.
#include "Workbook.h"

#include "XlsFormulaResults.h"

#include <QDate>
#include <QFile>
#include <QTime>

#include <algorithm>

#include <freexl.h>

namespace {

QString FreeXLError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("the file cannot be read");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory to read the workbook");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("the workbook is damaged");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("the workbook's texts are in a character set that cannot be read");
    default: return QStringLiteral("the file is no readable .xls workbook (error %1)").arg(-code);
    }
}

void Check(int code)
{
    if (code != FREEXL_OK)
        throw EOfficeError(FreeXLError(code));
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as days since 30 December 1899.
bool DateTimeValue(const char* text, int type, double& days)
{
    const QString s = QString::fromLatin1(text);
    QDate date(1899, 12, 30);
    QTime time(0, 0);
    if (type == FREEXL_CELL_DATE || type == FREEXL_CELL_DATETIME) {
        date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return false;
    }
    if (type == FREEXL_CELL_TIME || type == FREEXL_CELL_DATETIME) {
        time = QTime::fromString(s.right(8), QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            return false;
    }
    days = double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86'400'000.0;
    return true;
}

class TXlsReader : public TWorkbookReader {
public:
    explicit TXlsReader(const QString& fileName) : FPath(QFile::encodeName(fileName).toStdString())
    {
        const QByteArray path = QFile::encodeName(fileName);
        // A damaged compound document is turned away before the cell reader sees it.
        if (!XlsHasWorkbookStream(FPath))
            throw EOfficeError(
                QStringLiteral("the file is no readable .xls workbook (no workbook stream)"));
        Check(freexl_open(path.constData(), &FHandle.Handle));
        unsigned int info = 0;
        if (freexl_get_info(FHandle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
            info == FREEXL_BIFF_OBFUSCATED)
            throw EOfficeError(QStringLiteral("the workbook is protected by a password"));
        unsigned int count = 0;
        Check(freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &count));
        for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
            const char* name = nullptr;
            Check(freexl_get_worksheet_name(FHandle, static_cast<unsigned short>(i), &name));
            TWorksheet sheet;
            sheet.Name = QString::fromUtf8(name ? name : "");
            FSheets.push_back(std::move(sheet));
        }
    }

    TWorkbookFormat Format() const override { return wfXls; }

    void ReadSheet(int index) override
    {
        TWorksheet& sheet = FSheets[size_t(index)];
        sheet.Cells.clear();
        Check(freexl_select_active_worksheet(FHandle, static_cast<unsigned short>(index)));
        unsigned int rows = 0;
        unsigned short cols = 0;
        Check(freexl_worksheet_dimensions(FHandle, &rows, &cols));
        if (rows > unsigned(MaxWorkbookRows) || cols > MaxWorkbookCols)
            throw EOfficeError(
                QStringLiteral("sheet %1 is larger than a workbook sheet may be").arg(sheet.Name));
        // Every cell of the declared rectangle is asked for: a rectangle that
        // could hold more cells than a load may take is refused before the walk.
        if (qint64(rows) * cols > 4 * FBudget.Limits().MaxCells)
            throw EOfficeError(
                QStringLiteral(
                    "sheet %1 declares %2 rows of %3 columns, more than a sheet may load")
                    .arg(sheet.Name)
                    .arg(rows)
                    .arg(cols));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(FHandle, r, c, &v) != FREEXL_OK)
                    continue;  // a cell FreeXL cannot give is left empty
                TWorkbookCell cell;
                cell.Row = int(r);
                cell.Col = int(c);
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.Kind = wvNumber;
                    cell.Number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.Kind = wvNumber;
                    cell.Number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.Kind = wvText;
                    cell.Text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                    if (cell.Text.isEmpty())
                        continue;
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (!v.value.text_value ||
                        !DateTimeValue(v.value.text_value, v.type, cell.Number))
                        continue;
                    cell.Kind = wvDate;
                    break;
                default: continue;  // empty
                }
                FBudget.Take(1, cell.Text.size());
                sheet.Cells.push_back(std::move(cell));
            }
        }
        AddFormulaResults(sheet);
    }

private:
    // The formula cells, which FreeXL leaves out, with their last results.
    void AddFormulaResults(TWorksheet& sheet)
    {
        if (!FResultsRead) {
            FResults = ReadXlsFormulaResults(FPath);
            FResultsRead = true;
        }
        const std::string name = sheet.Name.toStdString();
        const auto found = std::find_if(FResults.begin(), FResults.end(),
                                        [&](const TXlsSheetResults& r) { return r.Name == name; });
        if (found == FResults.end() || found->Results.empty())
            return;
        for (const TXlsFormulaResult& r : found->Results) {
            TWorkbookCell cell;
            cell.Row = r.Row;
            cell.Col = r.Col;
            switch (r.Kind) {
            case TXlsFormulaResult::xrNumber:
                cell.Kind = wvNumber;
                cell.Number = r.Value;
                break;
            case TXlsFormulaResult::xrBoolean:
                cell.Kind = wvBoolean;
                cell.Number = r.Value;
                break;
            case TXlsFormulaResult::xrText:
                cell.Kind = wvText;
                cell.Text = QString::fromStdString(r.Text);
                if (cell.Text.isEmpty())
                    continue;
                break;
            case TXlsFormulaResult::xrError:
                cell.Kind = wvError;
                cell.Text = QString::fromStdString(r.Text);
                break;
            }
            FBudget.Take(1, cell.Text.size());
            sheet.Cells.push_back(std::move(cell));
        }
        // Back in row and column order in one sort; where FreeXL gave the cell too,
        // its value (first in the list, which the stable sort keeps first) stays.
        std::stable_sort(sheet.Cells.begin(), sheet.Cells.end(), ByPosition);
        const auto same = [](const TWorkbookCell& a, const TWorkbookCell& b) {
            return a.Row == b.Row && a.Col == b.Col;
        };
        sheet.Cells.erase(std::unique(sheet.Cells.begin(), sheet.Cells.end(), same),
                          sheet.Cells.end());
    }
    static bool ByPosition(const TWorkbookCell& a, const TWorkbookCell& b)
    {
        return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
    }

    std::string FPath;
    bool FResultsRead = false;
    std::vector<TXlsSheetResults> FResults;

    // Closed however the reader ends, also when the constructor fails (FreeXL asks
    // for a close even after a failed open).
    struct THandle {
        const void* Handle = nullptr;
        THandle() = default;
        THandle(const THandle&) = delete;
        THandle& operator=(const THandle&) = delete;
        ~THandle()
        {
            if (Handle)
                freexl_close(Handle);
        }
        operator const void*() const { return Handle; }
    } FHandle;
};

}  // namespace

std::unique_ptr<TWorkbookReader> OpenXlsReader(const QString& fileName)
{
    return std::make_unique<TXlsReader>(fileName);
}
