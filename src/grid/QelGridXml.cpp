// TQelStringGrid: XML and JSON files.  The document rules live in the formats
// library (TXmlExportWriter, TJsonExportWriter, TXmlRecordReader); this file
// decides which cells take part and feeds the grid.
#include "QelGrid.h"

#include "JsonExport.h"
#include "SysUtils.h"
#include "XmlExport.h"
#include "XmlImport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The save area of the file formats: first and last saved column and row.
struct TSaveArea {
    int FirstCol, LastCol, FirstRow, LastRow;
};

// Computes the inclusive column and row bounds that the file formats save. SaveFixedCells takes in
// every cell. Otherwise the left fixed columns and the right fixed columns drop out unless
// SaveFixedCols is set, and the fixed rows and the footers drop out unless SaveFixedRows is set.
// Example: 6 columns, 1 fixed column, 1 fixed right column and no save flags gives FirstCol 1 and
// LastCol 4.
TSaveArea SaveArea(const TQelStringGrid& g)
{
    const bool allCols = g.SaveFixedCells() || g.SaveFixedCols();
    const bool allRows = g.SaveFixedCells() || g.SaveFixedRows();
    TSaveArea a{};
    a.FirstCol = allCols ? 0 : g.FixedCols();
    a.LastCol = allCols ? g.ColCount() - 1 : g.ColCount() - g.FixedRightCols() - 1;
    a.FirstRow = allRows ? 0 : g.FixedRows();
    a.LastRow = allRows ? g.RowCount() - 1 : g.RowCount() - g.FixedFooters() - 1;
    return a;
}

// Replaces a file with `bytes` once they are all written; `error` makes the
// exception of a failure.
template <typename MakeError>
void ReplaceFile(const QString& fileName, const QByteArray& bytes, MakeError error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // save leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw error(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting(), so the exception carries the write failure.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw error(reason);
    }
    if (!file.commit())
        throw error(file.errorString());
}

// Pairs BeginUpdate with EndUpdate, so EndUpdate still runs when a resize or a cell load throws.
// Copying is deleted so that EndUpdate cannot run twice.
class TUpdateScope {
public:
    explicit TUpdateScope(TCustomGrid& g) : FGrid(g) { FGrid.BeginUpdate(); }
    ~TUpdateScope() { FGrid.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TCustomGrid& FGrid;
};

// What the reader reported, kept until the whole document has been read.
struct TXmlCellOp {
    int Col, Row;
    bool Header;
    QString Value;
};

// Buffers the reader's callbacks so the sizes can be checked before the grid changes. A header is
// kept at row 0 only when its kind (attribute or element) is enabled; cells are always kept.
class TXmlCollector final : public TXmlCellHandler {
public:
    TXmlCollector(bool attrHeaders, bool elementHeaders)
        : FAttrHeaders(attrHeaders), FElementHeaders(elementHeaders)
    {
    }
    void Header(int col, const QString& name, bool attribute) override
    {
        if (attribute ? FAttrHeaders : FElementHeaders)
            Ops.push_back({col, 0, true, name});
    }
    void Cell(int col, int row, const QString& value) override { Ops.push_back({col, row, false, value}); }

    std::vector<TXmlCellOp> Ops;

private:
    const bool FAttrHeaders, FElementHeaders;
};

}  // namespace

void TQelStringGrid::SaveToXML(const QString& FileName, const QString& ListDescr,
                               const QString& RecordDescr, const QStringList& FieldDescr,
                               bool ExportEmptyCells)
{
    TXmlExportOptions options;
    options.ListDescr = ListDescr;
    options.RecordDescr = RecordDescr;
    options.FieldDescr = FieldDescr;
    options.ExportEmptyCells = ExportEmptyCells;
    options.QuoteEmptyCells = FQuoteEmptyCells;
    options.Encoding = FXMLEncoding;
    std::unique_ptr<TXmlExportWriter> writer;
    // The writer builds the whole document in memory; a writer that cannot be made is reported as
    // a file-creation error.
    try {
        writer = std::make_unique<TXmlExportWriter>(options);
    } catch (const Exception& e) {
        throw EQelGridError(QStringLiteral("Cannot Create file ") + FileName + QStringLiteral(": ") +
                            e.Message());
    }

    const TSaveArea area = SaveArea(*this);
    // When hidden cells are saved, the loop runs past the visible columns by the number of hidden
    // ones and uses each index directly. Otherwise each display index is mapped through
    // RealColIndex.
    const int lastCol = area.LastCol + (FSaveHiddenCells ? NumHiddenColumns() : 0);
    ExportNotification(esExportStart, area.FirstRow);
    int lastProgress = -1;
    for (int r = area.FirstRow; r <= area.LastRow; ++r) {
        ExportNotification(esExportNextRow, r);
        writer->BeginRecord();
        for (int i = area.FirstCol; i <= lastCol; ++i) {
            const int c = FSaveHiddenCells || NumHiddenColumns() == 0 ? i : RealColIndex(i);
            if (!IsBaseCell(c, r))
                continue;
            // The field number is taken from the loop index, so a cell that is not a base cell
            // leaves a gap instead of shifting later fields left.
            writer->Field(i - area.FirstCol, SaveCellText(c, r));
        }
        writer->EndRecord();
        if (OnFileProgress) {
            // Counted from the first saved row, so that the last row reports 100.
            const int progress = static_cast<int>(std::lround(
                double(r - area.FirstRow) * 100.0 / double(std::max(1, area.LastRow - area.FirstRow))));
            if (progress != lastProgress) {
                lastProgress = progress;
                OnFileProgress(this, progress);
            }
        }
    }
    const QByteArray bytes = writer->Finish();
    ExportNotification(esExportDone, -1);
    ReplaceFile(FileName, bytes, [&](const QString& reason) {
        return EQelGridError(QStringLiteral("Cannot Create file ") + FileName + QStringLiteral(": ") + reason);
    });
}

void TQelStringGrid::SaveToJSON(const QString& FileName, const QString& RecordDescr,
                                const QStringList& FieldDescr)
{
    const TSaveArea area = SaveArea(*this);
    // Unlike the XML save, every cell of the area goes out, with no hidden-column extension and no
    // base-cell skip. The column count is clamped at 0 for an empty area.
    const int columns = std::max(0, area.LastCol - area.FirstCol + 1);
    TJsonExportWriter writer(RecordDescr, FieldDescr, columns);
    QStringList cells;
    for (int r = area.FirstRow; r <= area.LastRow; ++r) {
        cells.clear();
        for (int i = area.FirstCol; i <= area.LastCol; ++i)
            cells.append(SaveCellText(NumHiddenColumns() == 0 ? i : RealColIndex(i), r));
        writer.Row(cells);
    }
    const QByteArray bytes = writer.Finish();
    ReplaceFile(FileName, bytes, [&](const QString& reason) { return EFCreateError::ForFile(FileName, reason); });
}

void TQelStringGrid::LoadFromXML(const QString& FileName, bool LevelToRow, bool LoadFieldDescr)
{
    if (!QFileInfo(FileName).isFile())
        throw EQelGridError(QStringLiteral("XML file not found"));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(FileName, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError::ForFile(FileName, file.errorString());
    file.close();

    const bool headers = FSaveFixedCells || FSaveFixedRows;
    // Attribute headers are kept whenever fixed cells or rows are saved; element headers also need
    // LoadFieldDescr.
    TXmlCollector collector(headers, headers && LoadFieldDescr);
    TXmlImportOptions options;
    options.LevelToRow = LevelToRow;
    options.QuoteEmptyCells = FQuoteEmptyCells;
    try {
        TXmlRecordReader::Read(bytes, options, collector);
    } catch (const TXmlImportError& e) {
        throw EQelGridError(QStringLiteral("XMLDOM Parsing error %1 on line %2: %3")
                                .arg(e.Code)
                                .arg(e.Line)
                                .arg(e.Reason));
    }

    const TSaveArea area = SaveArea(*this);
    const int colOffset = area.FirstCol;
    // Example: with FixedRows 1 and headers on but LoadFieldDescr off, document row 0 lands in
    // grid row 0. Otherwise it lands in row 1, below the fixed row.
    const int rowOffset = (!headers || LoadFieldDescr) ? FixedRows() : 0;
    // Sizes are checked before the grid grows: a document cannot ask for more
    // cells than a grid can hold.
    qint64 maxCol = -1, maxRow = -1;
    // Both maxima start at -1, so an empty document leaves them at -1 and skips all resizing
    // below.
    for (const TXmlCellOp& op : collector.Ops) {
        maxCol = std::max<qint64>(maxCol, qint64(colOffset) + op.Col);
        maxRow = std::max<qint64>(maxRow, op.Header ? 0 : qint64(rowOffset) + op.Row);
    }
    constexpr qint64 kMaxCells = qint64(1) << 31;
    // The arithmetic is done in qint64 so the product cannot overflow. Example: 4096 columns and
    // 1,000,000 rows make 4.096e9 cells, which is above 2^31 and is rejected.
    if (maxCol >= (qint64(1) << 24) || maxRow >= (qint64(1) << 30) ||
        (maxCol + 1) * (maxRow + 1) > kMaxCells)
        throw EQelGridError(QStringLiteral("XML document too large: %1 columns and %2 rows")
                                .arg(maxCol + 1)
                                .arg(maxRow + 1));

    {
        TUpdateScope scope(*this);
        // The grid grows first so that every LoadCellText below targets an existing cell.
        if (maxCol >= ColCount())
            SetColCount(int(maxCol) + 1);
        if (maxRow >= RowCount())
            SetRowCount(int(maxRow) + 1);
        for (const TXmlCellOp& op : collector.Ops) {
            const int c = colOffset + op.Col;
            if (op.Header) {
                // A header fills a row-0 cell only when it is empty, so existing captions stay.
                if (ReadRawCellText(c, 0).isEmpty())
                    LoadCellText(c, 0, op.Value);
            } else {
                LoadCellText(c, rowOffset + op.Row, op.Value);
            }
        }
        if (maxCol >= 0) {
            // The grid is then set to exactly the document's extent, which can shrink it. Every op
            // raises both maxima, so maxRow is at least 0 here too.
            SetColCount(int(maxCol) + 1);
            SetRowCount(int(maxRow) + 1);
        }
    }
    // This runs after the update scope has closed, so the change notice follows EndUpdate.
    NotifyCellsChanged(GridRect(0, 0, ColCount() - 1, RowCount() - 1));
    AfterFileLoad();
    SizeAfterLoad();   // limits and AutoSize take effect once the cells are in
}
