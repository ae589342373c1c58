// TQelGridCore: copy, cut and paste through the system clipboard, the
// clipboard text form and the smart paste (fills, series, repeats).
#include "QelGrid.h"

#include "files/CellBlock.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "edit/FillSeries.h"
#include "edit/GridClipboard.h"
#include "QelGridUndo.h"
#include "cells/MergeSpans.h"
#include "cells/QelRichText.h"
#include "SysUtils.h"
#include "cells/TextHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <climits>
#include <memory>

// ---------------------------------------------------------------------------
// Clipboard text and access

namespace gridclipboard {

// Quotes a cell only when it must be quoted: when it begins with a double quote or holds a CR, an
// LF or a tab. Other cells are appended unchanged. Inside quotes each double quote is doubled, and
// each CR LF or lone CR becomes one LF. For example, the cell x"y, CR LF, z is written as "x""y,
// LF, z".
void AppendField(QString& out, QStringView cell)
{
    // A leading double quote alone forces quoting, so that a reader does not take the cell's own
    // quote for an opening one.
    bool quote = cell.startsWith(u'"');
    for (QChar c : cell) {
        // One break or tab is enough to need quotes, so the scan stops at the first.
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out += cell;
        return;
    }
    out += u'"';
    const qsizetype n = cell.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = cell[i];
        // A lone LF falls through to the last branch and is kept as it is, so every break leaves
        // here as a single LF.
        if (c == u'\r') {
            out += u'\n';  // CR LF and a lone CR are one break
            if (i + 1 < n && cell[i + 1] == u'\n')
                ++i;
        } else if (c == u'"') {
            out += QLatin1StringView("\"\"");
        } else {
            out += c;
        }
    }
    out += u'"';
}

namespace {

// The row-end characters as the reader sees them; callers step over a CR LF pair as one break
// themselves.
bool IsBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Exactly kCellBlockMaxRows rows or kCellBlockMaxCols fields in the widest row are still accepted;
// one more throws, naming both limits.
void CheckLimits(size_t rows, qsizetype fields)
{
    if (rows > size_t(kCellBlockMaxRows) || fields > kCellBlockMaxCols)
        throw EQelGridError(
            QStringLiteral("The clipboard text has more rows or columns than a grid can hold "
                           "(at most %1 rows and %2 columns)")
                .arg(kCellBlockMaxRows)
                .arg(kCellBlockMaxCols));
}

}  // namespace

namespace {

// Reads a clipboard text and reports each field (build: with its text) and each row
// end to the sink; the counting pass and the building pass read alike.
template <typename Sink>
void ReadText(QStringView t, bool build, Sink& sink)
{
    // Each pass of the loop reads one field. The field is quoted when it starts with a double
    // quote outside the region already searched in vain; otherwise it is plain text up to the next
    // tab or break. The field is reported, and then the separator decides: a tab continues the
    // row, a break ends it. For example, a, tab, "b""c", CR LF, d gives the row (a, b"c) and then
    // the row (d).
    const qsizetype n = t.size();
    // An empty text reports nothing at all, so ParseText gives no rows for it, not one row with an
    // empty cell.
    if (n == 0)
        return;
    qsizetype i = 0;
    // Quoted cells may run over line breaks; once a quote found no end before the
    // end of the text, later ones are only closed on their own line, and a line on
    // which a quote found no end is not searched again: reading stays linear.
    bool acrossLines = true;
    // Quotes before this position lie where a closing quote was already sought and not found; they
    // are read as plain text, which keeps reading linear.
    qsizetype noCloseUntil = -1;
    while (true) {
        QString field;
        bool taken = false;
        if (i < n && t[i] == u'"' && i >= noCloseUntil) {
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                const QChar c = t[j];
                if (c == u'"') {
                    // A doubled double quote stands for one and does not close the field.
                    if (j + 1 < n && t[j + 1] == u'"') {
                        if (build)
                            field += u'"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                // While acrossLines holds, a break inside quotes is kept as CR LF. Afterwards, the
                // search stops at the line's end and the field counts as unclosed.
                if (IsBreak(c)) {
                    if (!acrossLines)
                        break;
                    if (build)
                        field += QLatin1StringView("\r\n");
                    // CR LF is stepped over as one break, so it yields one CR LF in the field, not
                    // two.
                    j += (c == u'\r' && j + 1 < n && t[j + 1] == u'\n') ? 2 : 1;
                    continue;
                }
                if (build)
                    field += c;
                ++j;
            }
            // After the closing quote, the cell runs on to the next tab or break. For example,
            // "ab"cd is read as abcd.
            if (closed) {
                i = j;
                // Text after the closing quote belongs to the cell as it is.
                while (i < n && t[i] != u'\t' && !IsBreak(t[i])) {
                    if (build)
                        field += t[i];
                    ++i;
                }
                taken = true;
            } else {
                // An unclosed quote drops what was gathered, and the same position is then read as
                // plain text, quote included. For example, "abc, tab, x with no closing quote runs
                // to the end, so the fields become "abc and x, and later quotes may no longer span
                // lines.
                field.clear();
                if (j >= n)
                    acrossLines = false;
                // Positions up to where this search stopped are not searched for a closing quote
                // again.
                noCloseUntil = j;
            }
        }
        if (!taken) {
            qsizetype j = i;
            while (j < n && t[j] != u'\t' && !IsBreak(t[j]))
                ++j;
            if (build)
                field = t.mid(i, j - i).toString();
            i = j;
        }
        // U+000B is the line break of the multi-line copy form. It becomes CR LF, but only in the
        // building pass, since counting needs no text.
        if (build && field.contains(QChar(11)))
            field.replace(QChar(11), QLatin1StringView("\r\n"));
        sink.Field(std::move(field));
        // The text ends inside this row, which ends the row without a trailing break.
        if (i >= n) {
            sink.EndRow();
            return;
        }
        if (t[i] == u'\t') {
            ++i;
            // A tab as the very last character adds one empty final field, so a, tab gives two
            // fields in one row.
            if (i >= n) {
                sink.Field(QString());
                sink.EndRow();
                return;
            }
            continue;
        }
        // A CR LF pair counts as one row end; CR or LF alone also ends the row.
        i += (t[i] == u'\r' && i + 1 < n && t[i + 1] == u'\n') ? 2 : 1;
        sink.EndRow();
        // A text that ends right after a row end stops here, so a, CR LF is one row, not two.
        if (i >= n)
            return;  // a final row end adds no row
    }
}

// Counts rows and the widest row's fields without keeping any text. Widest grows at each field, so
// a last row ended only by the end of the text also counts.
struct TCountSink {
    int64_t Rows = 0;
    int64_t Fields = 0;  // of the current row
    int64_t Widest = 0;
    // Fields is the running count of the current row, and Widest keeps the largest such count
    // seen.
    void Field(QString&&) { Widest = std::max(Widest, ++Fields); }
    void EndRow()
    {
        ++Rows;
        Fields = 0;
    }
};

// Gathers the fields of the current row and moves it into Rows at each row end.
struct TBuildSink {
    std::vector<QStringList>& Rows;
    QStringList Row;
    void Field(QString&& f) { Row.append(std::move(f)); }
    void EndRow()
    {
        Rows.push_back(std::move(Row));
        // Row is assigned a fresh list after the move, so the next row starts empty whatever state
        // the moved-from list was left in.
        Row = QStringList();
    }
};

}  // namespace

// Both passes run the same reader. The counting pass lets CheckLimits throw before any QStringList
// is made, and it sizes the reservation so the vector grows once.
std::vector<QStringList> ParseText(QStringView t)
{
    // Counted first, so that a text beyond the limits is refused before its rows
    // are made.
    TCountSink count;
    ReadText(t, false, count);
    CheckLimits(static_cast<size_t>(count.Rows), static_cast<qsizetype>(count.Widest));
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(count.Rows));
    TBuildSink sink{rows, {}};
    ReadText(t, true, sink);
    return rows;
}

namespace {

// The clipboard of a process without a GUI application.
std::unique_ptr<QMimeData>& LocalData()
{
    // A function-local static, made on first use; it owns the last data set through SetData until
    // it is replaced.
    static std::unique_ptr<QMimeData> data;
    return data;
}

}  // namespace

// The system clipboard is used only when the core application is a QGuiApplication. Otherwise the
// process-local store is used, which is null until SetData first fills it.
const QMimeData* Data()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return LocalData().get();
}

// QClipboard::setMimeData takes ownership of data. The local store takes it through reset, which
// deletes the previous data.
void SetData(QMimeData* data)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        return;
    }
    LocalData().reset(data);
}

}  // namespace gridclipboard

using namespace gridclipboard;

// ---------------------------------------------------------------------------
// Brackets that end what they began, also when a callback throws.

namespace {

// Everything registered between construction and destruction forms one undo step, also when a
// callback throws on the way. A null undo object makes the guard do nothing.
class TUndoSequence {
public:
    explicit TUndoSequence(TQelGridUndoRedo* undo) : FUndo(undo)
    {
        if (FUndo)
            FUndo->StartSequence();
    }
    ~TUndoSequence()
    {
        if (FUndo)
            FUndo->StopSequence();
    }
    TUndoSequence(const TUndoSequence&) = delete;
    TUndoSequence& operator=(const TUndoSequence&) = delete;

private:
    TQelGridUndoRedo* FUndo;
};

// Pairs BeginUpdate with EndUpdate, so updates held back during a paste resume even when a
// callback throws.
class TUpdateGuard {
public:
    explicit TUpdateGuard(TCustomGrid& g) : FGrid(g) { FGrid.BeginUpdate(); }
    ~TUpdateGuard() { FGrid.EndUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TCustomGrid& FGrid;
};

// Pairs BeginClipboardPaste with EndClipboardPaste; both are empty in this class.
class TClipboardPaste {
public:
    explicit TClipboardPaste(TQelGridCore& g) : FGrid(g) { FGrid.BeginClipboardPaste(); }
    ~TClipboardPaste() { FGrid.EndClipboardPaste(); }
    TClipboardPaste(const TClipboardPaste&) = delete;
    TClipboardPaste& operator=(const TClipboardPaste&) = delete;

private:
    TQelGridCore& FGrid;
};

// Sets the flag for the guard's lifetime and restores its earlier value, not false, so an inner
// paste leaves an outer paste's flag set.
class TFlagOn {
public:
    explicit TFlagOn(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~TFlagOn() { FFlag = FOld; }
    TFlagOn(const TFlagOn&) = delete;
    TFlagOn& operator=(const TFlagOn&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

// Computed in 64 bits so that a large selection cannot overflow int. For example, a rectangle from
// (2,1) to (4,4) has 3 × 4 = 12 cells.
int64_t CellCount(const TGridRect& r)
{
    return int64_t(r.Right - r.Left + 1) * int64_t(r.Bottom - r.Top + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Virtual steps

void TQelGridCore::PasteCellText(int ACol, int ARow, const QString& Text)
{
    // The change is registered for undo with the text read before it is overwritten.
    const int realCol = RealColIndex(ACol);
    if (FUndoRedo)
        FUndoRedo->RegisterChange(ACol, ARow, ReadCellText(realCol, ARow), Text);
    // A check-box or tri-state cell takes the text as its state: only text equal to FCheckTrue
    // checks it, anything else unchecks it, and no cell text is written.
    if (TCellProperties* props = FindCellProperties(realCol, ARow)) {
        if (TCellGraphic* g = props->Graphic();
            g && (g->FCellType == ctCheckBox || g->FCellType == ctTriStateCheckBox)) {
            const bool checked = Text == FCheckTrue;
            g->FCellBoolean = checked;
            g->FCellCheckBoxState = checked ? cbChecked : cbUnchecked;
            InvalidateCell(ACol, ARow);
            return;
        }
    }
    WriteCellText(realCol, ARow, Text);
    // When the displayed and real column indices differ, the displayed cell is also invalidated
    // here.
    if (realCol != ACol)
        InvalidateCell(ACol, ARow);
}

void TQelGridCore::BeginClipboardPaste() {}

void TQelGridCore::EndClipboardPaste() {}

// The base step only marks the grid modified; the source and the operation it receives are not
// used in this class.
void TQelGridCore::CellsPasted(TGridCoord, const TGridRect&, TClipOperation) { FModified = true; }

void TQelGridCore::ImportNotification(TGridImportState, int) {}

// ---------------------------------------------------------------------------
// Copying

namespace {

// The spreadsheet clipboard form of multi-line cells (Multilinecells with
// ExcelClipboardFormat): a cell with text after one of its line breaks is quoted, with
// each break written as U+000B (which the paste reads back as a line break) and its
// quotes doubled. Other cells are written as AppendField writes them.
void AppendCopiedField(QString& out, QStringView cell, bool multiLineForm)
{
    // Trailing breaks do not count. For example, a, CR LF, b, CR LF has a break in its body and is
    // written as "a, U+000B, b, U+000B" with the trailing break included. The cell a, CR LF has
    // none in its body and goes to AppendField, which writes "a, LF".
    if (multiLineForm) {
        qsizetype last = cell.size();
        while (last > 0 && (cell[last - 1] == u'\r' || cell[last - 1] == u'\n'))
            --last;
        const QStringView body = cell.first(last);
        if (body.contains(u'\r') || body.contains(u'\n')) {
            out += u'"';
            for (qsizetype i = 0; i < cell.size(); ++i) {
                const QChar c = cell[i];
                if (c == u'\r' || c == u'\n') {
                    out += QChar(0x0B);
                    if (c == u'\r' && i + 1 < cell.size() && cell[i + 1] == u'\n')
                        ++i;
                } else if (c == u'"') {
                    out += QLatin1StringView("\"\"");
                } else {
                    out += c;
                }
            }
            out += u'"';
            return;
        }
    }
    AppendField(out, cell);
}

}  // namespace

// Walks Block row by row, separating cells with tabs and ending each row with CR LF only when
// Block spans more than one row. With SelectedOnly, columns outside a disjunct column selection
// are skipped. Rows outside a disjunct row selection are skipped only when there is no column
// selection.
QString TQelGridCore::RangeAsText(const TGridRect& Block, bool SelectedOnly)
{
    std::vector<int> selRows, selCols;
    const bool rowSel = DisjunctRowSelection(selRows);
    const bool colSel = DisjunctColSelection(selCols);
    // Sorted so that the membership tests below can use binary_search.
    std::sort(selRows.begin(), selRows.end());
    std::sort(selCols.begin(), selCols.end());
    const auto selected = [](const std::vector<int>& v, int i) {
        return std::binary_search(v.begin(), v.end(), i);
    };

    // Capped at 2^24 characters. For example, 1000 rows by 10 columns reserve 80 000 characters.
    QString out;
    // About eight characters a cell: most regrowth copies are saved.
    out.reserve(qsizetype(std::min<int64_t>(
        int64_t(Block.Bottom - Block.Top + 1) * (Block.Right - Block.Left + 1) * 8, int64_t(1)
                                                                                        << 24)));
    const bool multiLineForm = FMultilinecells && FExcelClipboardFormat;
    ExportNotification(esExportStart, -1);
    for (int r = Block.Top; r <= Block.Bottom; ++r) {
        ExportNotification(esExportNewRow, r);
        // Each row is announced before the selection test, so skipped rows are announced too.
        if (rowSel && SelectedOnly && !colSel && !selected(selRows, r))
            continue;
        // Asked per row: a notification may set a callback.
        const bool plain = PlainCellSave();
        bool first = true;
        for (int c = Block.Left; c <= Block.Right; ++c) {
            if (colSel && SelectedOnly && !selected(selCols, c))
                continue;
            const int realCol = RealColIndex(c);
            if (!first)
                out += u'\t';
            first = false;
            // A saved text without mark-up or rich text goes from the store as it is.
            QStringView view;
            // A text containing '<' or '{' may hold mark-up or rich text, so it takes the slower
            // path below; other texts are copied straight from the store's view.
            if (plain && SaveCellView(realCol, r, view) && !view.contains(u'<') &&
                !view.contains(u'{')) {
                AppendCopiedField(out, view, multiLineForm);
                continue;
            }
            // Wide texts are decoded before the mark-up tests, so those tests see the real
            // characters.
            QString s = SaveCellText(realCol, r);
            if (IsWideText(s))
                s = DecodeWideText(s);
            // Mark-up and rich text become plain text before line breaks are
            // protected, so that the plain text's breaks are quoted too.
            if (!FNavigation.CopyHTMLTagsToClipboard() && s.contains(QLatin1StringView("</")))
                s = StripMarkup(ReadCellText(realCol, r));
            else if (s.contains(QLatin1StringView("{\\")))
                s = RichTextToPlainText(s);
            AppendCopiedField(out, s, multiLineForm);
        }
        // With one row the text has no line break at all, as the clipboard text form requires.
        if (Block.Top < Block.Bottom)
            out += QLatin1StringView("\r\n");
    }
    ExportNotification(esExportDone, -1);
    return out;
}

// A match of length and seeded hash with the text of the last CopyRangeToClipboard gives that
// copy's top-left cell. Any other text gives (-1, -1), meaning no known source.
TGridCoord TQelGridCore::ClipSourceOf(QStringView Text) const
{
    if (FClipTextSize != Text.size() || qHash(Text, 0) != FClipTextHash)
        return TGridCoord{-1, -1};
    return FClipTopLeft;
}

// The text is always put on the clipboard. Rich text is added, under both of its MIME names, only
// when the top-left cell holds rich text. The cell block is added only when format copying is
// allowed. SetData takes over the released object.
void TQelGridCore::CopyRangeToClipboard(const TGridRect& Block, bool SelectedOnly)
{
    auto data = std::make_unique<QMimeData>();
    const QString text = RangeAsText(Block, SelectedOnly);
    // Remembered so that a paste can tell this grid's own copy from a text of
    // another window (only the own copy has a source to relocate formulas from).
    FClipTopLeft = TGridCoord{Block.Left, Block.Top};
    FClipTextHash = qHash(QStringView(text), 0);
    FClipTextSize = text.size();
    data->setText(text);
    if (FNavigation.AllowRTFClipboard()) {
        const QString top = ReadCellText(RealColIndex(Block.Left), Block.Top);
        if (top.contains(QLatin1StringView("{\\"))) {
            data->setData(QString::fromLatin1(kRtfMime), top.toUtf8());
            data->setData(QString::fromLatin1(kRtfWindowsMime), top.toUtf8());
        }
    }
    if (FNavigation.AllowFmtClipboard()) {
        const QByteArray block = SaveRectToBinBytes(Block);
        data->setData(QString::fromLatin1(kCellsMime), block);
        data->setData(QString::fromLatin1(kCellsWindowsMime), block);
    }
    gridclipboard::SetData(data.release());
}

// Widens the selection so that merged blocks at its two corners are whole. The top-left moves to
// the base cell of its block. The bottom-right reaches the last cell of the block covering it,
// clamped to the grid. Only the corners are looked at. A selection with a negative left or top is
// left as it is.
void TQelGridCore::ExtendSelectionToMergedCells()
{
    TGridRect s = Selection();
    const TGridRect old = s;
    if (s.Left < 0 || s.Top < 0)
        return;
    const TGridCoord tl = BaseCell(s.Left, s.Top);
    s.Left = std::min(s.Left, tl.X);
    s.Top = std::min(s.Top, tl.Y);
    const TGridCoord br = BaseCell(s.Right, s.Bottom);
    // The span counts cells beyond the base. For example, a base at column 3 with span.X 1 makes
    // the right edge max(Right, 4).
    const TPoint span = TMergeSpans(*this).OriginSpan(br.X, br.Y);
    s.Right = std::max(s.Right, std::min(ColCount() - 1, br.X + span.X));
    s.Bottom = std::max(s.Bottom, std::min(RowCount() - 1, br.Y + span.Y));
    if (!(s == old))
        SetSelection(s);
}

// With a disjunct row selection, the selection rectangle is copied when format copying is on;
// otherwise the whole normal area is copied with SelectedOnly, so only the chosen rows go. A
// disjunct column selection takes the whole area only when format copying is off.
void TQelGridCore::CopySelectionToClipboard()
{
    ExtendSelectionToMergedCells();
    std::vector<int> rows, cols;
    const TGridRect sel = Selection();
    if (DisjunctRowSelection(rows)) {
        if (FNavigation.AllowFmtClipboard())
            CopyRangeToClipboard(sel, false);
        else
            CopyRangeToClipboard(
                GridRect(FixedCols(), FixedRows(), ColCount() - FFixedRightCols - 1,
                         RowCount() - FFixedFooters - 1),
                true);
    } else if (DisjunctColSelection(cols) && !FNavigation.AllowFmtClipboard()) {
        CopyRangeToClipboard(GridRect(FixedCols(), FixedRows(), ColCount() - FFixedRightCols - 1,
                                      RowCount() - FFixedFooters - 1),
                             true);
    } else {
        CopyRangeToClipboard(sel, false);
    }
    FClipLastOp = coCopy;
}

// Copies the whole grid. Fixed columns and rows are included when the save settings ask for them;
// otherwise the copy starts at the first normal cell and leaves out the fixed right columns and
// the footers.
void TQelGridCore::CopyToClipBoard()
{
    const bool allCols = FSaveFixedCells || FSaveFixedCols;
    const bool allRows = FSaveFixedCells || FSaveFixedRows;
    CopyRangeToClipboard(GridRect(allCols ? 0 : FixedCols(), allRows ? 0 : FixedRows(),
                                  allCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1,
                                  allRows ? RowCount() - 1 : RowCount() - FFixedFooters - 1),
                         false);
    FClipLastOp = coCopy;
}

// Copies first, which widens the selection to whole merged blocks, and then empties what was
// copied. Disjunct rows are cleared with ClearRows and disjunct columns with ClearCols. Otherwise
// each editable cell (every cell with AllowClipboardAlways) is emptied within one undo step.
void TQelGridCore::CutSelectionToClipboard()
{
    const TGridRect s0 = Selection();
    CopySelectionToClipboard();
    const TGridRect s = Selection();  // widened to whole merged blocks
    std::vector<int> rows, cols;
    if (DisjunctRowSelection(rows)) {
        for (int r : rows)
            if (r >= FixedRows() && r < RowCount())
                ClearRows(r, 1);
    } else if (DisjunctColSelection(cols)) {
        for (int c : cols)
            if (c >= FixedCols() && c < ColCount())
                ClearCols(c, 1);
    } else {
        {
            // The undo step ends at the closing brace, before the grid is marked modified and cell
            // properties are freed.
            TUndoSequence undo(FUndoRedo);
            for (int c = s.Left; c <= s.Right; ++c) {
                const int realCol = RealColIndex(c);
                for (int r = s.Top; r <= s.Bottom; ++r) {
                    if (!IsEditable(c, r) && !FNavigation.AllowClipboardAlways())
                        continue;
                    if (FUndoRedo)
                        FUndoRedo->RegisterChange(c, r, ReadCellText(realCol, r), QString());
                    WriteCellText(realCol, r, QString());
                }
            }
        }
        FModified = true;
        if (FNavigation.AllowFmtClipboard())
            FreeCellPropertiesRange(s.Left, s.Top, s.Right, s.Bottom);
    }
    (void)s0;
    FClipLastOp = coCut;
    CellsCut(s);
    if (OnCellsChanged)
        OnCellsChanged(this, s);
    // With hidden columns the whole grid is repainted; otherwise only the cut rectangle is.
    if (!FHiddenCols.empty())
        Invalidate();
    else
        InvalidateGridRect(s);
}

// Empties the same range that CopyToClipBoard copies, cell by cell. Cells that are not editable
// keep their text unless AllowClipboardAlways is set.
void TQelGridCore::CutToClipboard()
{
    CopyToClipBoard();
    const bool allCols = FSaveFixedCells || FSaveFixedCols;
    const bool allRows = FSaveFixedCells || FSaveFixedRows;
    const int c0 = allCols ? 0 : FixedCols();
    const int c1 = allCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
    const int r0 = allRows ? 0 : FixedRows();
    const int r1 = allRows ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (IsEditable(c, r) || FNavigation.AllowClipboardAlways())
                WriteCellText(RealColIndex(c), r, QString());
    FModified = true;
    FClipLastOp = coCut;
    Invalidate();
}

// The whole selection rectangle as clipboard text, without filtering disjunct rows or columns.
QString TQelGridCore::GetSelectionAsText() { return RangeAsText(Selection(), false); }

// ---------------------------------------------------------------------------
// Pasting

int TQelGridCore::PasteTextAt(int ACol, int ARow, const QString& Text, int& Rows, int& Cols)
{
    // Returns the number of fields read, counting those dropped or refused as well. Rows becomes
    // the line count and Cols the field count of the last line. For example, a, tab, b, CR LF, c
    // at (1,1) gives n 3, Rows 2 and Cols 1.
    Rows = 0;
    Cols = 0;
    if (ACol < 0 || ARow < 0)
        return 0;
    // With editing off, the paste goes ahead only when the clipboard may always write or range
    // select-and-edit is on.
    if (!EditingEnabled() && !FNavigation.AllowClipboardAlways() &&
        !FMouseActions.RangeSelectAndEdit())
        return 0;
    // The whole text is read (and checked against the limits) before any cell changes.
    std::vector<QStringList> lines = ParseText(Text);
    const TGridCoord source = ClipSourceOf(Text);
    // This grid's copy of one empty cell is an empty text: it empties the target.
    if (lines.empty() && !(source.X == -1 && source.Y == -1))
        lines.push_back(QStringList{QString()});
    if (lines.empty())
        return 0;
    qsizetype widest = 0;
    for (const QStringList& l : lines)
        widest = std::max(widest, l.size());
    // Checked against the largest grid possible, not the current counts; growth below decides what
    // fits now.
    if (int64_t(ACol) + widest > kCellBlockMaxCols ||
        int64_t(ARow) + int64_t(lines.size()) > kCellBlockMaxRows)
        throw EQelGridError(QStringLiteral("The clipboard text does not fit the grid at (%1, %2)")
                                .arg(ACol)
                                .arg(ARow));

    const bool always = FNavigation.AllowClipboardAlways();
    int n = 0;
    int lastCol = -1, lastRow = -1;
    // The relocation of the pasted cells belongs to the same undo step.
    TUndoSequence undo(FUndoRedo);
    {
        const TUpdateGuard bracket(*this);
        // In insert mode, each line except one holding a single empty field gets a new row at its
        // own position before anything is written.
        if (FNavigation.ClipboardPasteAction() == paInsert) {
            // One new row for every non-empty line, in place before anything is written.
            for (size_t i = 0; i < lines.size(); ++i)
                if (!(lines[i].size() == 1 && lines[i][0].isEmpty()))
                    InsertRows(ARow + static_cast<int>(i), 1, true);
        }
        // Growth first, once: new columns and rows where the settings allow them.
        const int footer = (FloatingFooterVisible() && FloatingFooterStyle() == 0) ? 1 : 0;
        if (FNavigation.AllowClipboardColGrow() && ACol + widest > ColCount())
            SetColCount(ACol + static_cast<int>(widest));
        const int needRows = ARow + static_cast<int>(lines.size()) + footer;
        if (FNavigation.AllowClipboardRowGrow() && needRows > RowCount())
            SetRowCount(needRows);
        const int rowLimit = RowCount() - footer;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int r = ARow + static_cast<int>(i);
            // A whole-grid paste (FPasteAll) announces each row as a new row; a selection paste
            // announces it as a selected row.
            ImportNotification(FPasteAll ? isImportNewRow : isImportSelRow, r);
            const QStringList& line = lines[i];
            for (qsizetype j = 0; j < line.size(); ++j) {
                const int c = ACol + static_cast<int>(j);
                ++n;
                // Never one past the store: cells beyond the counts are dropped.
                if (c >= ColCount() || r >= rowLimit)
                    continue;
                if (!always && !IsEditable(c, r))
                    continue;
                QString value = line[j];
                bool allow = true;
                // A wide cell's callbacks see the decoded text, and what the before-callback
                // leaves is encoded again before it is written.
                const bool wide = IsWideText(value);
                if (wide) {
                    QString decoded = DecodeWideText(value);
                    if (OnClipboardBeforePasteWideCell)
                        OnClipboardBeforePasteWideCell(this, c, r, decoded, allow);
                    value = EncodeWideText(decoded);
                } else if (OnClipboardBeforePasteCell) {
                    OnClipboardBeforePasteCell(this, c, r, value, allow);
                }
                if (!allow)
                    continue;
                PasteCellText(c, r, value);
                lastCol = std::max(lastCol, c);
                lastRow = std::max(lastRow, r);
                if (wide && OnClipboardAfterPasteWideCell)
                    OnClipboardAfterPasteWideCell(this, c, r, DecodeWideText(value));
                else if (!wide && OnClipboardAfterPasteCell)
                    OnClipboardAfterPasteCell(this, c, r, value);
            }
        }
    }
    Rows = static_cast<int>(lines.size());
    Cols = static_cast<int>(lines.back().size());
    if (lastCol >= 0) {
        // A text of unknown source counts as a copy. This grid's own text takes the last
        // operation, so a cut is pasted as a move.
        const TClipOperation op = source.X == -1 && source.Y == -1 ? coCopy : FClipLastOp;
        CellsPasted(source, GridRect(ACol, ARow, lastCol, lastRow), op);
        // A cut moves its cells once; pasted again, they are a copy.
        if (op == coCut)
            FClipLastOp = coCopy;
        // The changed area is reported in real column indices.
        NotifyCellsChanged(GridRect(RealColIndex(ACol), ARow, RealColIndex(lastCol), lastRow));
    }
    return n;
}

// Tries the cell block first (when format copying is on), then rich text (when allowed), then
// plain text. The result is the block's cell count, 0 for rich text, or the field count from
// PasteTextAt.
int TQelGridCore::PasteAt(int ACol, int ARow, int& Rows, int& Cols)
{
    Rows = 0;
    Cols = 0;
    const QMimeData* data = gridclipboard::Data();
    if (!data)
        return 0;
    const QString cellsMime = QString::fromLatin1(kCellsMime);
    if (FNavigation.AllowFmtClipboard() && data->hasFormat(cellsMime)) {
        const QByteArray bytes = data->data(cellsMime);
        // The size is checked and the block is read whole before the position is checked, so a
        // broken block throws before anything in the grid changes.
        if (bytes.size() > kMaxClipboardBytes)
            throw ECellBlockError(
                QStringLiteral("Invalid cell block: larger than the clipboard limit"));
        // Read and checked whole before the grid changes.
        const TCellBlock block = ReadCellBlock(bytes);
        if (ACol < 0 || ARow < 0)
            return 0;
        const int cols = block.Cols;
        const int rows = block.Rows;
        TClipboardPaste bracket(*this);
        TUndoSequence undo(FUndoRedo);
        if (FNavigation.ClipboardPasteAction() == paInsert)
            InsertRows(ARow, rows, true);
        const TGridRect written = LoadAtPointFromBlock(TGridCoord{ACol, ARow}, block, true);
        Rows = rows;
        Cols = cols;
        // LoadAtPointFromBlock gives an empty rectangle (Left beyond Right) when nothing was
        // written; then nothing is reported.
        if (written.Left <= written.Right) {
            // This grid's own copy: the block is its, and the text beside it is
            // what it put there.
            const TGridCoord source = block.Grid.ID == FGridID && data->hasText()
                                          ? ClipSourceOf(data->text())
                                          : TGridCoord{-1, -1};
            const TClipOperation op = source.X == -1 && source.Y == -1 ? coCopy : FClipLastOp;
            CellsPasted(source, GridRect(ACol, ARow, ACol + cols - 1, ARow + rows - 1), op);
            if (op == coCut)
                FClipLastOp = coCopy;
            NotifyCellsChanged(written);
        }
        return cols * rows;
    }
    const QString rtfMime = QString::fromLatin1(kRtfMime);
    if (FNavigation.AllowRTFClipboard() && data->hasFormat(rtfMime)) {
        const QByteArray bytes = data->data(rtfMime);
        if (bytes.size() > kMaxClipboardBytes)
            throw EQelGridError(QStringLiteral("The rich text on the clipboard is too large"));
        QString rtf = QString::fromUtf8(bytes);
        // The rich text ends at its first NUL character.
        const qsizetype nul = rtf.indexOf(QChar(0));
        if (nul >= 0)
            rtf.truncate(nul);
        if (IsEditable(ACol, ARow) || FNavigation.AllowClipboardAlways()) {
            PasteCellText(ACol, ARow, rtf);
            CellsPasted(TGridCoord{-1, -1}, GridRect(ACol, ARow, ACol, ARow), coCopy);
            NotifyCellsChanged(GridRect(RealColIndex(ACol), ARow, RealColIndex(ACol), ARow));
        }
        // A rich-text paste reports a one-by-one area but returns 0 as its count.
        Rows = 1;
        Cols = 1;
        return 0;
    }
    if (data->hasText()) {
        const QString text = data->text();
        if (text.size() > kMaxClipboardBytes)
            throw EQelGridError(QStringLiteral("The text on the clipboard is too large"));
        return PasteTextAt(ACol, ARow, text, Rows, Cols);
    }
    return 0;
}

void TQelGridCore::PasteFromClipboard()
{
    // Pastes the clipboard at the grid's first cell: the first normal cell, or row or column 0
    // when the save settings include fixed cells. FPasteAll is set for the paste and reset also
    // when it throws. The done notification and callbacks come only after a paste that did not
    // throw.
    const TFlagOn pasting(FClipboardPasting);
    ImportNotification(isImportStart, -1);
    FPasteAll = true;
    const bool allCols = FSaveFixedCells || FSaveFixedCols;
    const bool allRows = FSaveFixedCells || FSaveFixedRows;
    const int c0 = allCols ? 0 : FixedCols();
    const int r0 = allRows ? 0 : FixedRows();
    int rows = 0, cols = 0;
    try {
        PasteAt(c0, r0, rows, cols);
    } catch (...) {
        FPasteAll = false;
        throw;
    }
    FPasteAll = false;
    ImportNotification(isImportDone, -1);
    if (OnClipboardPasteDone)
        OnClipboardPasteDone(this, GridRect(c0, r0, c0 + cols, r0 + rows));
    AfterFileLoad();
}

namespace {

// The text of a cell for a fill: a check box gives its check texts.
QString FillText(TQelGridCore& g, int col, int row)
{
    // A check-box cell gives its check texts, so that PasteCellText passes its state on to the
    // filled cells.
    if (const TCellProperties* props = g.FindCellProperties(col, row)) {
        if (const TCellGraphic* gr = props->Graphic();
            gr && (gr->FCellType == ctCheckBox || gr->FCellType == ctTriStateCheckBox))
            return gr->FCellBoolean ? g.CheckTrue() : g.CheckFalse();
    }
    return g.ReadCellText(col, row);
}

}  // namespace

// Writes v, the text of cell `from` of the selection as pasted (its formula already
// placed there), into (c, r): the formula is relocated once, from `from` to (c, r).
// The first cell holds its paste already (a series may write it anew, formatted).
void TQelGridCore::putFillCell(int c, int r, QString v, bool first, TGridCoord from)
{
    // The first cell already holds the paste, so it gets no callbacks and is written again only
    // when its text changes, as a formatted series value may. Every written cell is reported as a
    // copy from `from`.
    bool allow = true;
    if (!first && OnClipboardBeforePasteCell)
        OnClipboardBeforePasteCell(this, c, r, v, allow);
    if (!allow || (first && v == ReadCellText(RealColIndex(c), r)))
        return;
    PasteCellText(c, r, v);
    CellsPasted(from, GridRect(c, r, c, r), coCopy);
    if (!first && OnClipboardAfterPasteCell)
        OnClipboardAfterPasteCell(this, c, r, v);
}

// Fills a one-row or one-column selection. A series is looked for in the first two cells along the
// line and written cell by cell in the selection's order from its top-left until TextAt ends it;
// the result is then true. Otherwise the pasted cells repeat and the result is false. For example,
// rows 1 to 7 of one column with 2 rows pasted and no series fill rows 3 to 7 from rows 1, 2, 1, 2
// and 1.
bool TQelGridCore::fillLine(const TGridRect& S, int rows, int cols)
{
    const bool oneCol = S.Left == S.Right;
    const QString t1 = ReadCellText(RealColIndex(S.Left), S.Top);
    const QString t2 = oneCol ? ReadCellText(RealColIndex(S.Left), S.Top + 1)
                              : ReadCellText(RealColIndex(S.Left + 1), S.Top);
    const TFillSeries series(t1, t2, FloatFormat());
    if (series.IsSeries()) {
        // The cells of the selection in order from its top-left, up to where the
        // series ends.
        int64_t k = 0;
        for (int c = S.Left; c <= S.Right; ++c)
            for (int r = S.Top; r <= S.Bottom; ++r, ++k) {
                QString v;
                if (!series.TextAt(k, v))
                    return true;
                if (IsEditable(c, r))
                    putFillCell(c, r, v, c == S.Left && r == S.Top, TGridCoord{c, r});
            }
        return true;
    }
    // Repeat fill: the pasted cells again and again (the period is the number of cells
    // pasted along the selection). Each cell repeats the cell one period before it,
    // relocated from there.
    const int period = oneCol ? rows : cols;
    // With nothing pasted along the line there is nothing to repeat.
    if (period < 1)
        return false;
    if (oneCol) {
        for (int r = S.Top + period; r <= S.Bottom; ++r)
            if (IsEditable(S.Left, r))
                putFillCell(S.Left, r, ReadCellText(RealColIndex(S.Left), r - period), false,
                            TGridCoord{S.Left, r - period});
    } else {
        for (int c = S.Left + period; c <= S.Right; ++c)
            if (IsEditable(c, S.Top))
                putFillCell(c, S.Top, ReadCellText(RealColIndex(c - period), S.Top), false,
                            TGridCoord{c - period, S.Top});
    }
    return false;
}

void TQelGridCore::PasteSelectionFromClipboard()
{
    // Pastes at the selection's top-left, or at the first normal column with row selection. With
    // smart pasting on, the rest of the selection may then be filled. The paste and the fill form
    // one undo step.
    const TFlagOn pasting(FClipboardPasting);
    ImportNotification(isImportStart, -1);
    FPasteAll = false;
    ExtendSelectionToMergedCells();
    const TGridRect S = Selection();
    int rows = 0, cols = 0;
    // The paste and the fill that follows it are one step to undo.
    TUndoSequence undoStep(FUndoRedo);
    const int n =
        PasteAt(Options().Contains(goRowSelect) ? FixedCols() : S.Left, S.Top, rows, cols);
    // Ends the import. The loading step after a paste is left out only after a series fill.
    const auto finish = [&](const TGridRect& done, bool afterLoad) {
        ImportNotification(isImportDone, -1);
        if (OnClipboardPasteDone)
            OnClipboardPasteDone(this, done);
        if (afterLoad)
            AfterFileLoad();
    };
    if (!FNavigation.AllowSmartClipboard()) {
        finish(GridRect(S.Left, S.Top, S.Left + cols, S.Top + rows), true);
        return;
    }
    const int64_t cells = CellCount(S);
    // A count of zero or at least the selection's size ends here. For example, a 3 × 3 selection
    // with 9 or more fields pasted takes no fill.
    if (n <= 0 || n >= cells) {
        finish(S, true);
        return;
    }
    if (n == 1) {
        // One value fills every cell of the selection.
        {
            TClipboardPaste bracket(*this);
            TUndoSequence undo(FUndoRedo);
            const bool always = FNavigation.AllowClipboardAlways();
            // The value is read back from the pasted top-left cell, so a check box gives its check
            // text.
            const QString v = FillText(*this, RealColIndex(S.Left), S.Top);
            for (int c = S.Left; c <= S.Right; ++c)
                for (int r = S.Top; r <= S.Bottom; ++r)
                    if (always || IsEditable(c, r))
                        putFillCell(c, r, v, c == S.Left && r == S.Top, TGridCoord{S.Left, S.Top});
        }
        NotifyCellsChanged(S);
        finish(S, true);
        return;
    }
    if (S.Left == S.Right || S.Top == S.Bottom) {
        TClipboardPaste bracket(*this);
        TUndoSequence undo(FUndoRedo);
        // A series fill finishes here without the loading step; a repeat fill falls through to the
        // common end below once its bracket and undo scope have closed.
        if (fillLine(S, rows, cols)) {
            NotifyCellsChanged(S);
            finish(S, false);
            return;
        }
    } else if (rows == 1 || cols == 1) {
        // A block selection: one pasted row (column) is pasted again at each further row (column).
        const TGridRect keep = S;
        int rr = 0, cc = 0;
        // One pasted row is pasted again at each further row of the selection, or one pasted
        // column at each further column.
        if (rows == 1)
            for (int r = S.Top + 1; r <= S.Bottom; ++r)
                PasteAt(S.Left, r, rr, cc);
        else
            for (int c = S.Left + 1; c <= S.Right; ++c)
                PasteAt(c, S.Top, rr, cc);
        SetSelection(keep);
    }
    NotifyCellsChanged(S);
    finish(S, true);
}

void TQelGridCore::SetSelectionAsText(const QString& Value)
{
    // Writes the parsed text raw from the selection's top-left (negative indices count as 0),
    // always growing the grid to hold it. It checks no editability and calls no paste callbacks.
    // An empty text changes nothing.
    const TGridRect S = Selection();
    const int col = std::max(0, S.Left);
    const int row = std::max(0, S.Top);
    const std::vector<QStringList> lines = ParseText(Value);
    if (lines.empty())
        return;
    qsizetype widest = 0;
    for (const QStringList& l : lines)
        widest = std::max(widest, l.size());
    if (int64_t(col) + widest > kCellBlockMaxCols ||
        int64_t(row) + int64_t(lines.size()) > kCellBlockMaxRows)
        throw EQelGridError(
            QStringLiteral("The text does not fit the grid at (%1, %2)").arg(col).arg(row));
    // The grid always grows to hold the text.
    const int footer = (FloatingFooterVisible() && FloatingFooterStyle() == 0) ? 1 : 0;
    if (col + widest > ColCount())
        SetColCount(col + static_cast<int>(widest));
    if (row + static_cast<int>(lines.size()) + footer > RowCount())
        SetRowCount(row + static_cast<int>(lines.size()) + footer);
    int lastCol = col, lastRow = row;
    for (size_t i = 0; i < lines.size(); ++i)
        for (qsizetype j = 0; j < lines[i].size(); ++j) {
            const int c = col + static_cast<int>(j);
            const int r = row + static_cast<int>(i);
            WriteRawCellText(RealColIndex(c), r, lines[i][j]);
            lastCol = std::max(lastCol, c);
            lastRow = std::max(lastRow, r);
        }
    NotifyCellsChanged(GridRect(RealColIndex(col), row, RealColIndex(lastCol), lastRow));
}

// ---------------------------------------------------------------------------
// Keys

bool TQelGridCore::ClipboardKey(TKey& key, TShiftState shift)
{
    // Ctrl+X and Shift+Delete cut, Ctrl+V and Shift+Insert paste, and Ctrl+C and Ctrl+Insert copy.
    // Any Alt, or Ctrl with Shift, is refused. A callback may veto the operation, but the key is
    // taken even then.
    if (!FNavigation.AllowClipboardShortCuts())
        return false;
    const bool ctrl = shift.Contains(ssCtrl);
    const bool sh = shift.Contains(ssShift);
    const bool alt = shift.Contains(ssAlt);
    if (alt)
        return false;
    enum { none, cut, copy, paste } op = none;
    if ((ctrl && !sh && key == 'X') || (sh && !ctrl && key == VK_DELETE))
        op = cut;
    else if ((ctrl && !sh && key == 'V') || (sh && !ctrl && key == VK_INSERT))
        op = paste;
    else if (ctrl && !sh && (key == 'C' || key == VK_INSERT))
        op = copy;
    if (op == none)
        return false;
    bool allow = true;
    switch (op) {
    case cut:
        if (OnClipboardCut)
            OnClipboardCut(this, allow);
        if (allow)
            CutSelectionToClipboard();
        break;
    case paste:
        if (OnClipboardPaste)
            OnClipboardPaste(this, allow);
        if (allow)
            PasteSelectionFromClipboard();
        break;
    default:
        if (OnClipboardCopy)
            OnClipboardCopy(this, allow);
        if (allow)
            CopySelectionToClipboard();
        break;
    }
    key = 0;
    return true;
}
