// Binary .xls workbooks (the BIFF format of spreadsheet programs before Office Open
// XML): the names of the sheets and the values of their cells (numbers, texts,
// truth values, errors, dates and times; formula cells with their last results).
// The compound document is opened by XlsCompoundFile.cpp, the records read by
// XlsBiff.cpp, both checking every length and offset the file gives. The
// formulas themselves, cell formats and charts are not read, and .xls files are
// never written.
#include "Workbook.h"

#include "XlsBiff.h"
#include "XlsCompoundFile.h"

#include <QFile>

namespace {

class TXlsReader : public TWorkbookReader {
public:
    explicit TXlsReader(const QString& fileName)
    {
        TCompoundStream stream;
        {
            QFile f(fileName);
            if (!f.open(QIODevice::ReadOnly))
                throw EOfficeError(QStringLiteral("the file cannot be read"));
            if (f.size() > MaxCompoundStream)
                throw EOfficeError(
                    QStringLiteral("the file is no readable .xls workbook (larger than %1 bytes)")
                        .arg(MaxCompoundStream));
            const QByteArray bytes = f.readAll();
            try {
                stream =
                    ReadCompoundStream(bytes, {QStringLiteral("Workbook"), QStringLiteral("Book")});
            } catch (const EOfficeError& e) {
                throw EOfficeError(
                    QStringLiteral("the file is no readable .xls workbook (%1)").arg(e.Message()));
            }
        }
        if (stream.Name.isEmpty())
            throw EOfficeError(
                QStringLiteral("the file is no readable .xls workbook (no workbook stream)"));
        FBook = std::make_unique<TBiffWorkbook>(std::move(stream.Bytes), FBudget);
        for (const TBiffWorkbook::TSheetEntry& e : FBook->SheetList()) {
            TWorksheet sheet;
            sheet.Name = e.Name;
            sheet.IsChart = e.Kind == 2 || e.Kind == 6;  // charts and code modules hold no cells
            FSheets.push_back(std::move(sheet));
        }
    }

    TWorkbookFormat Format() const override { return wfXls; }

    void ReadSheet(int index) override
    {
        TWorksheet& sheet = FSheets[size_t(index)];
        sheet.Cells.clear();
        FBook->ReadSheet(size_t(index), sheet.Cells, FBudget);
    }

private:
    std::unique_ptr<TBiffWorkbook> FBook;
};

}  // namespace

std::unique_ptr<TWorkbookReader> OpenXlsReader(const QString& fileName)
{
    return std::make_unique<TXlsReader>(fileName);
}
