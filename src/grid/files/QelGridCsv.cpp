// TQelGridCore: comma-separated files.  The cell rules live in TCsvTokenizer
// (reading) and TCsvWriter (writing); this file decides which cells take part
// (the save area, hidden columns), turns bytes into text and back, and feeds
// the grid.
#include "QelGrid.h"

#include "CodePages.h"
#include "cells/RichTextPlain.h"
#include "files/CsvTokenizer.h"
#include "files/CsvWriter.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <utility>
#include "SafeFile.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Calls `use` with the whole content of a file (mapped into memory when the
// file allows it, so the bytes are not copied); EFOpenError when the file
// cannot be opened or read.
template <typename Use>
auto WithFileBytes(const QString& fileName, Use use)
{
    if (QFileInfo(fileName).isDir())
        throw EFOpenError::ForFile(fileName, QStringLiteral("It is a folder."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(fileName, file.errorString());
    const qint64 size = file.size();
    if (size > 0) {
        if (uchar* mapped = file.map(0, size)) {
            struct TUnmap {
                QFile& f;
                uchar* m;
                ~TUnmap() { f.unmap(m); }
            } unmap{file, mapped};
            return use(QByteArrayView(mapped, size));
        }
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError::ForFile(fileName, file.errorString());
    return use(QByteArrayView(bytes));
}

int Percent(qint64 done, qint64 total)
{
    return static_cast<int>(
        std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Virtual steps

QString TQelGridCore::SaveCellText(int ACol, int ARow)
{
    QString s = FSaveVirtCells ? GetFloatText(ACol, ARow) : ReadRawCellText(ACol, ARow);
    if (const TCellProperties* props = s.isEmpty() ? FindCellProperties(ACol, ARow) : nullptr) {
        if (const TCellGraphic* g = props->Graphic()) {
            if (g->FCellType == ctCheckBox || g->FCellType == ctTriStateCheckBox) {
                const bool checked = g->FCellType == ctCheckBox
                                         ? g->FCellBoolean
                                         : g->FCellCheckBoxState == cbChecked;
                if (checked) {
                    s = FCheckTrue;
                    if (OnGetCheckTrue)
                        OnGetCheckTrue(this, ACol, ARow, s);
                } else {
                    s = FCheckFalse;
                    if (OnGetCheckFalse)
                        OnGetCheckFalse(this, ACol, ARow, s);
                }
            }
        }
    }
    // Only rich text (starting with "{\") and, when markup is stripped, HTML (holding
    // a '<') are rewritten; other texts skip the classification.
    const bool mayRewrite = s.startsWith(u'{') || (!FSaveWithHTML && s.contains(u'<'));
    const TCellTextKind kind = mayRewrite ? GetTextKind(s, true) : ckPlain;
    if (kind == ckHTML && !FSaveWithHTML) {
        s = StripMarkup(s);
    } else if (kind == ckRTF) {
        if (FSaveWithRTF) {
            s.remove(u'\r');
            s.remove(u'\n');
        } else {
            s = RichTextToPlainText(s);
        }
    }
    if (OnSaveCell)
        OnSaveCell(this, ACol, ARow, s);
    return s;
}

bool TQelGridCore::PlainCellSave() const
{
    if (OnSaveCell || !PlainCellTransfer())
        return false;
    // Without virtual cells the raw text is saved; otherwise GetFloatText's steps
    // must all leave it alone (group counts need GetGroupInfo, false here).
    return !FSaveVirtCells ||
           (!OnGetFloatFormat && !OnGetDisplText && !OnGetDisplWideText && !FURLShowInText);
}

TGridRect TQelGridCore::SaveArea() const
{
    const bool allCols = FSaveFixedCells || FSaveFixedCols;
    const bool allRows = FSaveFixedCells || FSaveFixedRows;
    return GridRect(allCols ? 0 : FixedCols(), allRows ? 0 : FixedRows(),
                    allCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1,
                    allRows ? RowCount() - 1 : RowCount() - FFixedFooters - 1);
}

bool TQelGridCore::PlainCellRead() const
{
    return PlainCellTransfer() && !OnGetDisplText && !OnGetDisplWideText && !FURLShowInText;
}

namespace {

// The steps of TQelGridCore::SaveCellView, inline for the save walk.
inline bool OwnSaveCellView(const TQelGridCore& g, int ACol, int ARow, QStringView& View)
{
    // Cell properties bring merged cells and check boxes. (Looking at the object
    // slot first spares most cells the full test.)
    TObject* obj = nullptr;
    const QStringView v = g.CellView(ACol, ARow, obj);
    if (obj && g.HasCellProperties(ACol, ARow))
        return false;
    // (IsWideText looks for a prefix that starts with WideTextPrefix[0].)
    if (g.SaveVirtCells() && v.startsWith(QChar(WideTextPrefix[0])) && IsWideText(v))
        return false;
    // SaveCellText's rewrite candidates: rich text and mark-up.
    if (v.startsWith(u'{') || (!g.SaveWithHTML() && v.contains(u'<')))
        return false;
    View = v;
    return true;
}

}  // namespace

bool TQelGridCore::SaveCellView(int ACol, int ARow, QStringView& View) const
{
    return OwnSaveCellView(*this, ACol, ARow, View);
}

void TQelGridCore::LoadCellText(int ACol, int ARow, const QString& Value)
{
    if (OnLoadCell) {
        QString v = Value;
        OnLoadCell(this, ACol, ARow, v);
        WriteRawCellText(ACol, ARow, v);
    } else {
        WriteRawCellText(ACol, ARow, Value);
    }
}

void TQelGridCore::AfterFileLoad() { CalcFooter(-1); }

void TQelGridCore::ExportNotification(TGridExportState, int) {}

// ---------------------------------------------------------------------------
// Writing

namespace {

// The two outputs of the cell walk: text (encoded afterwards) and UTF-8 bytes
// built directly, without a text of the whole file in between.
class TCsvTextOut {
public:
    TCsvTextOut(QString& out, const TCsvWriter& writer) : FOut(out), FWriter(writer) {}
    // A guess of eight characters a cell saves most of the regrowth copies.
    void Reserve(qint64 cells)
    {
        FOut.reserve(FOut.size() +
                     static_cast<qsizetype>(std::min<qint64>(cells * 8, qint64(1) << 28)));
    }
    void Delimiter() { FOut += FWriter.Delimiter(); }
    void Cell(QStringView text) { FWriter.AppendCell(FOut, text); }
    void EndRow() { FOut += QLatin1StringView("\r\n"); }

private:
    QString& FOut;
    const TCsvWriter& FWriter;
};

// Replaces a file with the bytes of a save, written as they are made: the
// save keeps about one chunk in memory instead of the whole file.  The file is
// a TSafeFile, so the old file is replaced only once the new one is complete
// (Finish); a save that ends early (an exception) leaves it as it was.  A
// failure to create or write the file is remembered and raised by Finish, so
// that the save's notifications and callbacks run exactly as when the bytes
// are written in one piece at the end.
class TCsvFileSink {
public:
    explicit TCsvFileSink(const QString& fileName) : FName(fileName), FFile(fileName) {}

    void Write(const char* bytes, qsizetype n)
    {
        if (FFailed)
            return;
        if (!FOpen) {
            if (!FFile.open(QIODevice::WriteOnly)) {
                fail(FFile.errorString(), false);
                return;
            }
            FOpen = true;
        }
        if (FFile.write(bytes, n) != n) {
            fail(FFile.errorString(), true);
            return;
        }
#ifdef Q_OS_LINUX
        // The commit waits until the file is on the disk; starting the disk
        // writes of each chunk now lets them run while the next is built.
        if (n > 0 && FFile.handle() >= 0)
            ::sync_file_range(FFile.handle(), FWritten, n, SYNC_FILE_RANGE_WRITE);
#endif
        FWritten += n;
    }

    void Finish()
    {
        if (!FFailed && !FOpen)
            Write("", 0);  // nothing was handed over: the file is still created
        if (FFailed)
            throw EFCreateError::ForFile(FName, FReason);
        if (!FFile.commit())
            throw EFCreateError::ForFile(FName, FFile.errorString());
    }

private:
    void fail(const QString& reason, bool opened)
    {
        FFailed = true;
        FReason = reason;
        if (opened)
            FFile.cancelWriting();
    }

    const QString FName;
    TSafeFile FFile;
    bool FOpen = false;
    bool FFailed = false;
    QString FReason;
    qint64 FWritten = 0;
};

class TCsvUtf8Out {
public:
    // Bytes collected before they go to the sink: large enough that the
    // writes are few, small enough to stay in the processor's caches.
    static constexpr qsizetype kChunk = qsizetype(1) << 18;

    TCsvUtf8Out(TCsvUtf8Buffer& out, const TCsvWriter& writer, TCsvFileSink* sink = nullptr)
        : FOut(out), FWriter(writer), FSink(sink), FDelimiter(QString(writer.Delimiter()).toUtf8())
    {
    }
    void Reserve(qint64 cells)
    {
        qint64 bytes = std::min<qint64>(cells * 8, qint64(1) << 29);
        if (FSink)
            bytes = std::min<qint64>(bytes, 2 * kChunk);
        FOut.Reserve(static_cast<qsizetype>(bytes));
    }
    void Delimiter()
    {
        if (FDelimiter.size() == 1)
            FOut.Put(FDelimiter[0]);
        else
            FOut.Append(FDelimiter.constData(), FDelimiter.size());
    }
    void Cell(QStringView text) { FWriter.AppendCellUtf8(FOut, text); }
    void EndRow()
    {
        FOut.Append("\r\n", 2);
        if (FSink && FOut.Size() >= kChunk)
            Flush();
    }
    // Hands what is collected to the sink.
    void Flush()
    {
        FSink->Write(FOut.Data(), FOut.Size());
        FOut.Clear();
    }

private:
    TCsvUtf8Buffer& FOut;
    const TCsvWriter& FWriter;
    TCsvFileSink* const FSink;
    const QByteArray FDelimiter;
};

TCsvWriteOptions CsvWriteOptions(QChar delimiter, bool quoteEmpty, bool alwaysQuotes, bool java)
{
    TCsvWriteOptions wo;
    wo.Delimiter = delimiter.isNull() ? QChar(u',') : delimiter;
    wo.QuoteEmptyCells = quoteEmpty;
    wo.AlwaysQuotes = alwaysQuotes;
    wo.JavaCSV = java;
    return wo;
}

// Writes the save area of a grid to `out`: its cells (SaveCellText) separated
// by the delimiter, each row ended by CR LF, with the export notifications and
// progress reports.
template <typename Out>
void WriteCsvRows(TQelGridCore& g, Out& out)
{
    const TGridRect area = g.SaveArea();
    const bool saveHidden = g.SaveHiddenCells();
    const int h = saveHidden ? g.NumHiddenColumns() : 0;
    out.Reserve(qint64(std::max(0, area.Bottom - area.Top + 1)) *
                qint64(std::max(0, area.Right + h - area.Left + 1)));
    g.ExportNotification(TQelGridCore::esExportStart, area.Top);
    // A grid whose SaveCellView is the string grid's own has its steps taken
    // inline instead of through the virtual table.
    const bool ownSteps = g.InlineSaveCellView();
    int lastProgress = 0;
    for (int r = area.Top; r <= area.Bottom; ++r) {
        g.ExportNotification(TQelGridCore::esExportNextRow, r);
        // Asked per row: a notification or progress callback may change the settings.
        const bool plain = g.PlainCellSave();
        for (int i = area.Left; i <= area.Right + h; ++i) {
            if (i != area.Left)
                out.Delimiter();
            // Without hidden columns a displayed column is its real column.
            const int c = saveHidden || g.NumHiddenColumns() == 0 ? i : g.RealColIndex(i);
            QStringView view;
            if (plain && (ownSteps ? OwnSaveCellView(g, c, r, view) : g.SaveCellView(c, r, view)))
                out.Cell(view);
            else
                out.Cell(g.SaveCellText(c, r));
        }
        out.EndRow();
        if (g.OnFileProgress) {
            // A grid of one row is done after its only row.
            const int progress = g.RowCount() > 1 ? Percent(r, g.RowCount() - 1) : 100;
            if (progress != lastProgress) {
                lastProgress = progress;
                g.OnFileProgress(&g, progress);
            }
        }
    }
    g.ExportNotification(TQelGridCore::esExportDone, -1);
}

// Replaces a file with `bytes`; the old file is replaced only once the new one
// is completely written.
void WriteWholeFile(const QString& fileName, const QByteArray& bytes)
{
    TSafeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError::ForFile(fileName, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EFCreateError::ForFile(fileName, reason);
    }
    if (!file.commit())
        throw EFCreateError::ForFile(fileName, file.errorString());
}

}  // namespace

QString TQelGridCore::BuildCsvText()
{
    const TCsvWriter writer(CsvWriteOptions(FDelimiter, FQuoteEmptyCells, FAlwaysQuotes, FJavaCSV));
    QString text;
    TCsvTextOut out(text, writer);
    WriteCsvRows(*this, out);
    return text;
}

QByteArray TQelGridCore::BuildCsvUtf8()
{
    const TCsvWriter writer(CsvWriteOptions(FDelimiter, FQuoteEmptyCells, FAlwaysQuotes, FJavaCSV));
    if (!writer.EncodesCellByCell())
        return BuildCsvText().toUtf8();
    TCsvUtf8Buffer bytes;
    TCsvUtf8Out out(bytes, writer);
    WriteCsvRows(*this, out);
    return bytes.Take();
}

void TQelGridCore::WriteCsvFile(const QString& FileName, const QString& text, bool Unicode)
{
    QByteArray bytes;
    if (FOemConvert)
        bytes = ToOem(text);
    else if (Unicode)
        bytes = EncodeText(text, static_cast<TTextEncoding>(FEncoding), true);
    else
        bytes = EncodeText(text, teUTF8, false);
    WriteWholeFile(FileName, bytes);
}

void TQelGridCore::SaveToCSV(const QString& FileName, bool Unicode)
{
    const TCsvWriter writer(CsvWriteOptions(FDelimiter, FQuoteEmptyCells, FAlwaysQuotes, FJavaCSV));
    // UTF-8 files (the usual case) are built as bytes right away; the other
    // encodings encode the whole text.
    if (!FOemConvert && (!Unicode || FEncoding == teUTF8) && writer.EncodesCellByCell()) {
        TCsvFileSink sink(FileName);
        TCsvUtf8Buffer bytes;
        if (Unicode) {
            const QByteArray mark = ByteOrderMark(teUTF8);
            bytes.Append(mark.constData(), mark.size());
        }
        TCsvUtf8Out out(bytes, writer, &sink);
        WriteCsvRows(*this, out);
        out.Flush();
        sink.Finish();
        return;
    }
    WriteCsvFile(FileName, BuildCsvText(), Unicode);
}

void TQelGridCore::AppendToCSV(const QString& FileName, bool Unicode)
{
    QString text;
    if (QFileInfo::exists(FileName)) {
        text =
            WithFileBytes(FileName, [this](QByteArrayView bytes) { return DecodeCsvBytes(bytes); });
        // The existing text is kept as it is (a quoted cell in it may hold
        // lone line breaks); only a missing final break is added.
        if (!text.isEmpty() && !text.endsWith(u'\r') && !text.endsWith(u'\n'))
            text += QLatin1StringView("\r\n");
    }
    text += BuildCsvText();
    WriteCsvFile(FileName, text, Unicode);
}

// ---------------------------------------------------------------------------
// Reading

QString TQelGridCore::DecodeCsvBytes(QByteArrayView bytes) const
{
    TTextEncoding encoding;
    int markLength = 0;
    if (FOemConvert && !DetectByteOrderMark(bytes, encoding, markLength))
        return FromOem(bytes);
    return DecodeText(bytes);
}

void TQelGridCore::LoadFromCSV(const QString& FileName, int MaxRows)
{
    // A file of zero bytes is ignored; anything else is decoded whole.
    bool empty = false;
    QString text = WithFileBytes(FileName, [&](QByteArrayView bytes) {
        empty = bytes.isEmpty();
        return DecodeCsvBytes(bytes);
    });
    if (!empty)
        LoadCsvText(std::move(text), MaxRows, false);
}

void TQelGridCore::LoadFromCSV(const QString& FileName, uint8_t AEncoding, int MaxRows)
{
    QString text = WithFileBytes(FileName, [&](QByteArrayView bytes) {
        return DecodeTextAs(bytes, static_cast<TTextEncoding>(AEncoding));
    });
    if (FOemConvert)
        text = OemToAnsi(text);
    LoadCsvText(std::move(text), MaxRows, false);
}

void TQelGridCore::LoadFromCSVStream(QIODevice& AStream, int MaxRows)
{
    LoadCsvText(DecodeCsvBytes(AStream.readAll()), MaxRows, false);
}

void TQelGridCore::InsertFromCSV(const QString& FileName, int MaxRows)
{
    bool empty = false;
    QString text = WithFileBytes(FileName, [&](QByteArrayView bytes) {
        empty = bytes.isEmpty();
        return DecodeCsvBytes(bytes);
    });
    if (!empty)
        LoadCsvText(std::move(text), MaxRows, true);
}

namespace {

// Bulk-update bracket that also closes when a callback throws.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TCustomGrid& g) : FGrid(g) { FGrid.BeginUpdate(); }
    ~TUpdateBracket() { FGrid.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TCustomGrid& FGrid;
};

// Restores the store's row width hint when a load ends, also by an exception.
class TRowWidthHintScope {
public:
    explicit TRowWidthHintScope(TStringGrid& g) : FGrid(g), FSaved(g.NewRowWidthHint()) {}
    ~TRowWidthHintScope() { FGrid.SetNewRowWidthHint(FSaved); }
    TRowWidthHintScope(const TRowWidthHintScope&) = delete;
    TRowWidthHintScope& operator=(const TRowWidthHintScope&) = delete;

private:
    TStringGrid& FGrid;
    const int FSaved;
};

}  // namespace

// The grid as a handler of the tokenizer: cells go to consecutive columns of
// consecutive rows from the load area's first cell.
class TQelGridCsvLoader final : public TCsvHandler {
public:
    TQelGridCsvLoader(TQelGridCore& grid, int firstCol, int firstRow, int hidden, bool skipFirst,
                      int maxRows, qsizetype linesCounted)
        : FGrid(grid),
          FFirstCol(firstCol),
          FCol(firstCol),
          FRow(firstRow),
          FHidden(hidden),
          FSkip(skipFirst),
          FMaxRows(maxRows),
          FLinesCounted(linesCounted),
          FMapColumns(!grid.SaveHiddenCells() && grid.NumHiddenColumns() > 0),
          FPlain(grid.PlainCellTransfer()),
          FDirect(FPlain && !FMapColumns),
          FHintRows(!FMapColumns && grid.NewRowWidthHint() == 0)
    {
    }

    void Field(QStringView text) override
    {
        // The usual cell: its row is ready, its column exists, and the store
        // takes the text straight from the file's buffer (LoadCellText without
        // OnLoadCell is WriteRawCellText).
        if (FDirect && FRowReady && !FSkip && FCol < FGrid.ColCount() + FHidden &&
            !FGrid.OnLoadCell) {
            const int col = FCol++;
            FGrid.SetCellsFromView(col, FRow, text);
            return;
        }
        field(text);
    }

    // Field for every other cell (out of line, so that the usual cell's path
    // stays short).
    [[gnu::noinline]] void field(QStringView text)
    {
        if (FSkip)
            return;
        if (!FRowReady) {
            // Rows grow by half again (at least a thousand), so that a long file
            // resizes the grid a few dozen times, not once per thousand rows; the
            // load trims the count to the rows read at its end.
            if (FRow >= FGrid.RowCount() - FGrid.FixedFooters()) {
                const qint64 grown =
                    std::max<qint64>(qint64(FRow) + 1000, qint64(FGrid.RowCount()) * 3 / 2);
                FGrid.SetRowCount(
                    int(std::min<qint64>(grown, std::numeric_limits<int>::max() / 2)));
            }
            FRowReady = true;
        }
        // Columns grow before the cell is written, so that the store has it;
        // geometrically, so that one line of a million cells resizes the grid
        // a few dozen times (each resize costs as much as the columns). The
        // load trims the count to the widest row at its end.
        if (FCol >= FGrid.ColCount() + FHidden) {
            const qint64 wanted = qint64(FCol) + 1 - FHidden;
            const qint64 grown = std::max<qint64>(
                wanted, std::min<qint64>(qint64(FGrid.ColCount()) * 2, wanted + 65536));
            FGrid.SetColCount(int(std::min<qint64>(grown, std::numeric_limits<int>::max() / 2)));
            FColsGrown = true;
        }
        FWidest = std::max(FWidest, FCol + 1 - FHidden);
        // Without hidden columns in the file, its cells are the displayed
        // columns: each text goes back to the real column it was saved from.
        const int realCol = FMapColumns ? FGrid.RealColIndex(FCol) : FCol;
        // LoadCellText without OnLoadCell is WriteRawCellText: the store takes
        // the text straight from the file's buffer.
        if (FPlain && !FGrid.OnLoadCell) {
            FGrid.SetCellsFromView(realCol, FRow, text);
            ++FCol;
            return;
        }
        // One buffer serves every cell: a store that copies short texts into
        // place leaves it unshared, so it is refilled without an allocation;
        // a store (or a LoadCellText) that keeps the QString shares it, and
        // the next cell gets a fresh one.
        if (text.isEmpty()) {
            FGrid.LoadCellText(realCol, FRow, text.toString());
            ++FCol;
            return;
        }
        if (FCell.isDetached()) {
            FCell.resize(text.size());
            std::copy(text.begin(), text.end(), FCell.begin());
        } else {
            FCell = text.toString();
        }
        FGrid.LoadCellText(realCol, FRow, FCell);
        ++FCol;
    }

    // The columns the cells need when the load grew the grid past them (0 when
    // it did not grow it).
    int ColumnsNeeded() const { return FColsGrown ? FWidest : 0; }

    bool EndRow() override
    {
        if (FSkip) {
            FSkip = false;
            return true;
        }
        // A row's width is a good guess for the next: a new row takes its
        // slots in one allocation.  (The previous row, not the first: a wide
        // header does not make every short row reserve its width.)
        if (FHintRows)
            FGrid.SetNewRowWidthHint(FCol);
        FWidest = std::max(FWidest, FCol - FHidden);
        FCol = FFirstCol;
        FRowReady = false;
        ++FRow;
        ++FRowsRead;
        if (FGrid.OnFileProgress && FLinesCounted > 0) {
            const int progress = Percent(FRowsRead, FLinesCounted);
            if (progress != FLastProgress) {
                FLastProgress = progress;
                FGrid.OnFileProgress(&FGrid, progress);
            }
        }
        return FMaxRows <= 0 || FRowsRead < FMaxRows;
    }

    int Row() const { return FRow; }

private:
    TQelGridCore& FGrid;
    const int FFirstCol;
    int FCol;
    int FRow;
    const int FHidden;
    bool FSkip;
    const int FMaxRows;
    const qsizetype FLinesCounted;
    const bool FMapColumns;
    const bool FPlain;
    const bool FDirect;  // plain transfer to the same columns
    const bool FHintRows;
    bool FRowReady = false;
    bool FColsGrown = false;
    int FWidest = 0;
    qsizetype FRowsRead = 0;
    int FLastProgress = 0;
    QString FCell;
};

void TQelGridCore::LoadCsvText(QString text, int MaxRows, bool inserting)
{
    // No line at all (an empty input, or nothing but a byte-order mark).
    if (text.isEmpty())
        throw Exception(QStringLiteral("File is empty"));

    const TGridRect area = SaveArea();
    TUpdateBracket bracket(*this);

    // A shown footer row is set aside while the rows load and comes back last, whole: its
    // texts and the properties that hold its calculations.
    const bool keepFooter =
        FloatingFooterVisible() && RowCount() > 0 && (inserting || FFixedFooters > 0);
    TStringGrid::TDetachedRow footerSlots;
    if (keepFooter)
        footerSlots = DetachRow(RowCount() - 1);
    int r = area.Top;
    if (inserting)
        r = keepFooter ? RowCount() - 1 : RowCount();

    TCsvReadOptions ro;
    ro.Delimiter = FDelimiter.isNull() ? TCsvTokenizer::DetectDelimiter(text) : FDelimiter;
    ro.JavaCSV = FJavaCSV;

    qsizetype counted = 0;
    if (OnFileProgress) {
        counted = TCsvTokenizer::CountRows(text, ro);
        if (!FLoadFirstRow && counted > 0)
            --counted;
        if (MaxRows > 0 && counted > MaxRows)
            counted = MaxRows;
        const qsizetype rows = inserting ? counted + RowCount() : counted + r + FixedFooters();
        SetRowCount(static_cast<int>(std::min<qsizetype>(rows, std::numeric_limits<int>::max())));
    }

    const int h = FSaveHiddenCells ? NumHiddenColumns() : 0;
    TQelGridCsvLoader loader(*this, area.Left, r, h, !FLoadFirstRow, MaxRows, counted);
    const TRowWidthHintScope hintScope(*this);
    TCsvTokenizer(ro).Tokenize(text, loader);
    r = loader.Row();
    // Columns added ahead of need go again: the grid ends as wide as its
    // widest row (or as it was, when that was wider).
    if (loader.ColumnsNeeded() > 0 && ColCount() > loader.ColumnsNeeded())
        SetColCount(loader.ColumnsNeeded());
    // The cells hold copies: the file's text is not needed any more, and a
    // spreadsheet's recalculation in AfterFileLoad runs without it.
    text = QString();

    // The footer row set aside takes the place of FixedFooters' row (one row, not two).
    SetRowCount(r + (keepFooter ? 1 : FixedFooters()));
    FMaxRowCount = RowCount();
    if (keepFooter) {
        // The footer row goes below the loaded rows, in place of what was left there.
        const int footerRow = RowCount() - 1;
        FreeCellPropertiesRange(0, footerRow, std::max(StoredColCount(), TotalColCount()) - 1,
                                footerRow);
        AttachRow(footerRow, std::move(footerSlots));
    }

    NotifyCellsChanged(GridRect(0, 0, ColCount() - 1, RowCount() - 1));
    AfterFileLoad();
    SizeAfterLoad();  // limits and AutoSize take effect once the cells are in
}
