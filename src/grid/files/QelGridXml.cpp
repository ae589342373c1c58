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
#include "SafeFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Replaces a file with `bytes` once they are all written; `error` makes the
// exception of a failure.
template <typename MakeError>
void ReplaceFile(const QString& fileName, const QByteArray& bytes, MakeError error)
{
    // A short write is a failure like any other.
    TSafeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw error(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting, so the cancel cannot change the message.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw error(reason);
    }
    if (!file.commit())
        throw error(file.errorString());
}

// Pairs BeginUpdate with EndUpdate for a scope, including when an exception leaves it. Copying is
// deleted so EndUpdate runs once per BeginUpdate.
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
    // Positions as the reader gives them, before the grid offsets are added; header operations
    // carry row 0.
    int Col, Row;
    bool Header;
    QString Value;
};

// Buffers every header and cell the reader reports, so the grid is sized and checked before
// anything is written. A header is kept only when its kind, attribute or element, is enabled.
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
    void Cell(int col, int row, const QString& value) override
    {
        Ops.push_back({col, row, false, value});
    }

    std::vector<TXmlCellOp> Ops;

private:
    const bool FAttrHeaders, FElementHeaders;
};

}  // namespace

// Each row of SaveArea becomes one record. The whole document is built in memory and written only
// after the last row, so a failure before that leaves the file on disk as it was.
void TQelGridCore::SaveToXML(const QString& FileName, const QString& ListDescr,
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
    try {
        // The writer is built from the options, including FXMLEncoding, before any row is read; a
        // failure here is reported with the file name.
        writer = std::make_unique<TXmlExportWriter>(options);
    } catch (const Exception& e) {
        throw EQelGridError(QStringLiteral("Cannot Create file ") + FileName +
                            QStringLiteral(": ") + e.Message());
    }

    const TGridRect area = SaveArea();
    // As in the text exports, the column range is extended by the hidden columns when they are
    // saved.
    const int lastCol = area.Right + (FSaveHiddenCells ? NumHiddenColumns() : 0);
    ExportNotification(esExportStart, area.Top);
    int lastProgress = -1;
    for (int r = area.Top; r <= area.Bottom; ++r) {
        ExportNotification(esExportNextRow, r);
        writer->BeginRecord();
        for (int i = area.Left; i <= lastCol; ++i) {
            // Without hidden columns, visible and real indices agree, so the mapping is skipped.
            const int c = FSaveHiddenCells || NumHiddenColumns() == 0 ? i : RealColIndex(i);
            if (!IsBaseCell(c, r))
                continue;
            // The field index is the column's position in the saved range, so a cell that is not a
            // base cell leaves its index unused and later fields keep their numbers.
            writer->Field(i - area.Left, SaveCellText(c, r));
        }
        writer->EndRecord();
        // For Top 1 and Bottom 5, rows 1, 3 and 5 report 0, 50 and 100. std::max(1, ...) keeps a
        // one-row area from dividing by zero.
        if (OnFileProgress) {
            // Counted from the first saved row, so that the last row reports 100.
            const int progress = static_cast<int>(std::lround(
                double(r - area.Top) * 100.0 / double(std::max(1, area.Bottom - area.Top))));
            // Only changed percentages are reported, so with more than 100 rows several rows share
            // one call.
            if (progress != lastProgress) {
                lastProgress = progress;
                OnFileProgress(this, progress);
            }
        }
    }
    const QByteArray bytes = writer->Finish();
    ExportNotification(esExportDone, -1);
    ReplaceFile(FileName, bytes, [&](const QString& reason) {
        return EQelGridError(QStringLiteral("Cannot Create file ") + FileName +
                             QStringLiteral(": ") + reason);
    });
}

// Unlike SaveToXML, there are no export notifications or progress calls, no extension for hidden
// columns, and every cell is written whether or not it is a base cell. Hidden columns are mapped
// through RealColIndex whenever any exist.
void TQelGridCore::SaveToJSON(const QString& FileName, const QString& RecordDescr,
                              const QStringList& FieldDescr)
{
    const TGridRect area = SaveArea();
    // std::max(0, ...) gives an empty area zero columns rather than a negative count.
    const int columns = std::max(0, area.Right - area.Left + 1);
    TJsonExportWriter writer(RecordDescr, FieldDescr, columns);
    QStringList cells;
    for (int r = area.Top; r <= area.Bottom; ++r) {
        cells.clear();
        for (int i = area.Left; i <= area.Right; ++i)
            cells.append(SaveCellText(NumHiddenColumns() == 0 ? i : RealColIndex(i), r));
        writer.Row(cells);
    }
    const QByteArray bytes = writer.Finish();
    ReplaceFile(FileName, bytes,
                [&](const QString& reason) { return EFCreateError::ForFile(FileName, reason); });
}

// The file is read and parsed completely before the grid changes. The offsets and the size check
// then run on the buffered operations, and only after that is the grid grown, filled and set to
// the document's extent.
void TQelGridCore::LoadFromXML(const QString& FileName, bool LevelToRow, bool LoadFieldDescr)
{
    if (!QFileInfo(FileName).isFile())
        throw EQelGridError(QStringLiteral("XML file not found"));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(FileName, file.errorString());
    const QByteArray bytes = file.readAll();
    // A read error after a successful open is reported like a failed open.
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError::ForFile(FileName, file.errorString());
    file.close();

    // Headers are taken only when fixed cells or fixed rows are saved; element names also need
    // LoadFieldDescr.
    const bool headers = FSaveFixedCells || FSaveFixedRows;
    TXmlCollector collector(headers, headers && LoadFieldDescr);
    TXmlImportOptions options;
    options.LevelToRow = LevelToRow;
    options.QuoteEmptyCells = FQuoteEmptyCells;
    try {
        TXmlRecordReader::Read(bytes, options, collector);
    } catch (const TXmlImportError& e) {
        // Parse errors are raised again with the reader's code, line and reason in one message.
        throw EQelGridError(QStringLiteral("XMLDOM Parsing error %1 on line %2: %3")
                                .arg(e.Code)
                                .arg(e.Line)
                                .arg(e.Reason));
    }

    const TGridRect area = SaveArea();
    const int colOffset = area.Left;
    // Row 0 is the header row once the document offers names for it (its
    // attributes, or its leaves with LoadFieldDescr): the records go below it,
    // from the first normal row.  Otherwise they start at the first load row.
    const bool namesOffered = std::any_of(collector.Ops.begin(), collector.Ops.end(),
                                          [](const TXmlCellOp& op) { return op.Header; });
    // For example, if names are offered with FixedRows() 0, records start at row 1; with
    // FixedRows() 2 they start at row 2. If no names are offered, headers is true and
    // LoadFieldDescr is false, records start at row 0.
    const int rowOffset = namesOffered                   ? std::max(1, FixedRows())
                          : (!headers || LoadFieldDescr) ? FixedRows()
                                                         : 0;
    // Sizes are checked before the grid grows: a document cannot ask for more
    // cells than a grid can hold.
    qint64 maxCol = -1, maxRow = -1;
    // Header operations always land in row 0, so they add only their column to the extent.
    for (const TXmlCellOp& op : collector.Ops) {
        maxCol = std::max<qint64>(maxCol, qint64(colOffset) + op.Col);
        maxRow = std::max<qint64>(maxRow, op.Header ? 0 : qint64(rowOffset) + op.Row);
    }
    // Columns must stay below 2^24, rows below 2^30, and cells at most 2^31, all in 64 bits so the
    // product cannot overflow. For example, 2^16 columns by 2^16 rows gives 2^32 cells and is
    // rejected.
    constexpr qint64 kMaxCells = qint64(1) << 31;
    // With no operations both maxima stay -1 and the product is 0, so an empty document passes.
    if (maxCol >= (qint64(1) << 24) || maxRow >= (qint64(1) << 30) ||
        (maxCol + 1) * (maxRow + 1) > kMaxCells)
        throw EQelGridError(QStringLiteral("XML document too large: %1 columns and %2 rows")
                                .arg(maxCol + 1)
                                .arg(maxRow + 1));

    {
        TUpdateScope scope(*this);
        // The grid grows first so every LoadCellText below has a cell to write to.
        if (maxCol >= ColCount())
            SetColCount(int(maxCol) + 1);
        if (maxRow >= RowCount())
            SetRowCount(int(maxRow) + 1);
        for (const TXmlCellOp& op : collector.Ops) {
            const int c = colOffset + op.Col;
            if (op.Header) {
                // A header name fills only an empty header cell: existing text is kept, and among
                // duplicates for one column the first one wins.
                if (ReadRawCellText(c, 0).isEmpty())
                    LoadCellText(c, 0, op.Value);
            } else {
                LoadCellText(c, rowOffset + op.Row, op.Value);
            }
        }
        // The grid is then set to exactly the document's extent, so rows and columns beyond it are
        // dropped. A document with no cells leaves the size unchanged.
        if (maxCol >= 0) {
            SetColCount(int(maxCol) + 1);
            SetRowCount(int(maxRow) + 1);
        }
    }
    // The change notice is sent after the update scope has closed.
    NotifyCellsChanged(GridRect(0, 0, ColCount() - 1, RowCount() - 1));
    AfterFileLoad();
    SizeAfterLoad();  // limits and AutoSize take effect once the cells are in
}
