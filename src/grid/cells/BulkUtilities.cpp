// Operations that touch many cells at once: fills, running numbers, trimming, colouring a
// block, removing listed and duplicate rows, distinct values, modified-row marks and the
// header texts. Texts go through the cell write, so a spreadsheet grid sees them as typed;
// each operation that writes texts is one undo step.
#include "QelGrid.h"

#include "QelGridUndo.h"
#include "Random.h"
#include "cells/RemovedRows.h"
#include "rows/DistinctTexts.h"
#include "SysUtils.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <numeric>
#include <typeinfo>

namespace {

// One undo step for the texts an operation changes; none when it changes no text.
class TUndoStep {
public:
    explicit TUndoStep(TQelGridUndoRedo* undo) : FUndo(undo) {}
    ~TUndoStep()
    {
        if (FOpen)
            FUndo->StopSequence();
    }
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;
    void Change(int col, int row, const QString& oldText, const QString& newText)
    {
        if (!FUndo)
            return;
        if (!FOpen) {
            FUndo->StartSequence();
            FOpen = true;
        }
        FUndo->RegisterChange(col, row, oldText, newText);
    }

private:
    TQelGridUndoRedo* FUndo;
    bool FOpen = false;
};

class TBulkUpdate {
public:
    explicit TBulkUpdate(TCustomGrid& g) : FGrid(g) { FGrid.BeginUpdate(); }
    ~TBulkUpdate() { FGrid.EndUpdate(); }
    TBulkUpdate(const TBulkUpdate&) = delete;
    TBulkUpdate& operator=(const TBulkUpdate&) = delete;

private:
    TCustomGrid& FGrid;
};

// Leading and trailing spaces and control characters.
QString TrimControls(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return b == 0 && e == s.size() ? s : s.mid(b, e - b);
}

// The key two texts match by: equal when they differ in letter case only.
QString MatchKey(const QString& s) { return s.toCaseFolded(); }

// "\n" typed into a header text breaks the line.
QString HeaderText(const QString& s)
{
    QString t = s;
    return t.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Fills

void TQelStringGrid::FillArea(bool DoFixed, const std::function<QString(int, int)>& text)
{
    const int c1 = DoFixed ? 0 : FixedCols();
    const int c2 = DoFixed ? ColCount() - 1 : ColCount() - FixedRightCols() - 1;
    const int r1 = DoFixed ? 0 : FixedRows();
    const int r2 = DoFixed ? RowCount() - 1 : RowCount() - FixedFooters() - 1;
    {
        TUndoStep step(FUndoRedo);
        TBulkUpdate update(*this);
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                const QString t = text(c, r);
                step.Change(c, r, ReadCellText(c, r), t);
                WriteCellText(c, r, t);
            }
        }
    }
    Invalidate();
    AfterFileLoad();
}

void TQelStringGrid::TextFill(bool DoFixed, const QString& Txt)
{
    FillArea(DoFixed, [&](int, int) { return Txt; });
}

void TQelStringGrid::FormatFill(bool DoFixed, const QString& Fmt)
{
    // A format that does not take two integers fails before any cell changes.
    QString probe;
    if (!TryFormat(probe, Fmt, {0, 0}))
        throw EQelGridError(
            QStringLiteral("Format \"%1\" does not take a column and a row number").arg(Fmt));
    FillArea(DoFixed, [&](int c, int r) { return Format(Fmt, {c, r}); });
}

void TQelStringGrid::RandomFill(bool DoFixed, int Rnd)
{
    FillArea(DoFixed, [&](int, int) { return QString::number(Rnd > 0 ? Random(Rnd) : 0); });
}

void TQelStringGrid::LinearFill(bool DoFixed)
{
    FillArea(DoFixed, [](int c, int r) { return QString::number(c) + u':' + QString::number(r); });
}

// ---------------------------------------------------------------------------
// Running numbers

void TQelStringGrid::AutoNumberCol(int ACol)
{
    if (RowCount() == 0)
        return;
    const int f = FixedRows();
    const int l = RowCount() - FixedFooters() - 1;
    TUndoStep step(FUndoRedo);
    for (int a = f + std::max(0, FAutoNumberStart); a <= l; ++a) {
        const int n = a - f + 1 + FAutoNumberOffset;
        const int row = FAutoNumberDirection == sdAscending ? a : f + l - a;
        step.Change(ACol, row, ReadCellText(ACol, row), QString::number(n));
        SetCellAsInteger(ACol, row, n);
    }
}

void TQelStringGrid::AutoNumberRow(int ARow)
{
    if (ColCount() == 0)
        return;
    const int f = FixedCols();
    const int l = ColCount() - FixedRightCols() - 1;
    TUndoStep step(FUndoRedo);
    for (int a = f + std::max(0, FAutoNumberStart); a <= l; ++a) {
        const int n = a - f + 1 + FAutoNumberOffset;
        const int col = FAutoNumberDirection == sdAscending ? a : f + l - a;
        step.Change(col, ARow, ReadCellText(col, ARow), QString::number(n));
        SetCellAsInteger(col, ARow, n);
    }
}

// ---------------------------------------------------------------------------
// Trimming and colouring

void TQelStringGrid::TrimRect(int ACol1, int ARow1, int ACol2, int ARow2)
{
    if (ARow2 < ARow1 || ACol2 < ACol1)
        return;
    TUndoStep step(FUndoRedo);
    for (int r = ARow1; r <= ARow2; ++r) {
        for (int c = ACol1; c <= ACol2; ++c) {
            const int col = SaveHiddenCells() ? RealColIndex(c) : c;
            const QString text = ReadCellText(col, r);
            const QString trimmed = TrimControls(text);
            if (trimmed.size() == text.size())
                continue;
            step.Change(col, r, text, trimmed);
            WriteCellText(col, r, trimmed);
        }
    }
}

void TQelStringGrid::TrimColumn(int ACol) { TrimRect(ACol, 0, ACol, RowCount() - 1); }

void TQelStringGrid::TrimRow(int ARow) { TrimRect(0, ARow, ColCount() - 1, ARow); }

void TQelStringGrid::TrimAll() { TrimRect(0, 0, ColCount() - 1, RowCount() - 1); }

void TQelStringGrid::ColorRect(int ACol1, int ARow1, int ACol2, int ARow2, TColor AColor)
{
    for (int r = std::max(0, ARow1); r <= ARow2 && r < RowCount(); ++r) {
        for (int c = std::max(0, ACol1); c <= ACol2 && c < AllColCount(); ++c) {
            GetCellProperties(c, r)->FBrushColor = AColor;
            if (UpdateCount() == 0)
                InvalidateCell(c, r);
        }
    }
}

// ---------------------------------------------------------------------------
// Removing rows

// The undo step of a removal: undone, the rows go back whole; redone, they go again.
class TRemovedRowsStep final : public TUndoAction {
public:
    explicit TRemovedRowsStep(std::unique_ptr<TRemovedRows> kept) : FKept(std::move(kept)) {}
    void Undo(TQelStringGrid& grid) override { grid.PutBackRows(*FKept); }
    void Redo(TQelStringGrid& grid) override
    {
        const std::vector<int> rows = FKept->Rows;
        FKept->Clear();
        grid.RemoveListedRows(rows, FKept.get());
    }

private:
    std::unique_ptr<TRemovedRows> FKept;
};

TRemovedRows::~TRemovedRows() { Clear(); }

void TRemovedRows::Clear()
{
    // Rows that did not go back: their property objects are the record's to free.
    for (TStringGrid::TDetachedRow& row : Slots)
        for (int c = 0; c < row.Width(); ++c)
            delete dynamic_cast<TCellProperties*>(row.ObjectAt(c));
    Slots.clear();
    Rows.clear();
    RealRows.clear();
    Heights.clear();
    Modified.clear();
    Texts.clear();
}

void TQelStringGrid::RemoveRowList(const std::vector<int>& RowList)
{
    // Rows outside the grid, repeated or out of order are put right rather than trusted.
    std::vector<int> rows;
    rows.reserve(RowList.size());
    for (int r : RowList)
        if (r >= 0 && r < RowCount())
            rows.push_back(r);
    if (!std::is_sorted(rows.begin(), rows.end()))
        std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return;
    // Where the grid records undo the removal is one step that keeps the rows whole.
    std::unique_ptr<TRemovedRows> keep;
    if (FUndoRedo)
        keep = std::make_unique<TRemovedRows>();
    RemoveListedRows(rows, keep.get());
    if (keep)
        FUndoRedo->RegisterAction(std::make_shared<TRemovedRowsStep>(std::move(keep)));
}

void TQelStringGrid::KeepRows(const std::vector<int>& rows, TRemovedRows& keep)
{
    keep.Rows = rows;
    keep.RealRows.reserve(rows.size());
    keep.Heights.reserve(rows.size());
    keep.Modified.reserve(rows.size());
    keep.Slots.reserve(rows.size());
    for (int r : rows) {
        keep.RealRows.push_back(RealRowIndex(r));
        keep.Heights.push_back(RowHeights(r));
        keep.Modified.push_back(RowModified(r) ? 1 : 0);
        // Texts and objects (the property objects too) leave whole: the row is empty.
        keep.Slots.push_back(DetachRow(r));
    }
}

void TQelStringGrid::RemoveListedRows(const std::vector<int>& rows, TRemovedRows* keep)
{
    const int n = int(rows.size());
    const int oldCount = RowCount();
    if (keep)
        KeepRows(rows, *keep);
    // The removed rows' property objects go with them.
    if (HasNodes())
        for (int r : rows)
            ForgetNodesInRows(r, r);
    if (HasCellProps())
        for (int r : rows)
            FreeCellPropertiesRange(0, r, std::max(StoredColCount(), TotalColCount()) - 1, r);
    // Hidden rows below removed ones move up by as many real rows.
    if (!FGridItems.empty()) {
        std::vector<int> removedReal;
        removedReal.reserve(rows.size());
        for (int d : rows)
            removedReal.push_back(RealRowIndex(d));
        for (auto& item : FGridItems)
            item->FIdx -= int(std::lower_bound(removedReal.begin(), removedReal.end(), item->FIdx) -
                              removedReal.begin());
    }
    // Kept rows move up in order; the removed ones end at the bottom and are cut off.
    const int first = rows.front();
    std::vector<int> newToOld;
    newToOld.reserve(size_t(oldCount - first));
    size_t i = 0;
    for (int j = first; j < oldCount; ++j) {
        if (i < rows.size() && rows[i] == j)
            ++i;
        else
            newToOld.push_back(j - first);
    }
    for (int r : rows)
        newToOld.push_back(r - first);
    {
        TBulkUpdate update(*this);
        PermuteRows(first, newToOld);
        TCustomGrid::DeleteRow(oldCount - n, n);
    }
    FNormalRowCount = RowCount();
    if (!FModifiedRows.empty()) {
        std::vector<uint8_t> kept;
        kept.reserve(FModifiedRows.size());
        size_t k = 0;
        for (size_t j = 0; j < FModifiedRows.size(); ++j) {
            if (k < rows.size() && size_t(rows[k]) == j)
                ++k;
            else
                kept.push_back(FModifiedRows[j]);
        }
        FModifiedRows = std::move(kept);
    }
    ForgetFooterCache();
    // Rows moved and went: a derived grid that keeps data by row takes stock afresh.
    RowsRearranged();
    if (HasCellControls())
        CellControlsUpdate();
    CalcFooter(-1);
    Invalidate();
}

void TQelStringGrid::PutBackRows(TRemovedRows& keep)
{
    const std::vector<int>& rows = keep.Rows;
    if (rows.empty() || keep.Slots.size() != rows.size())
        return;
    HideInplaceEdit();
    const int n = int(rows.size());
    const int oldCount = RowCount();
    {
        // The rows come in at the end and move to their places in one pass.
        TBulkUpdate update(*this);
        TCustomGrid::InsertRow(oldCount, n);
        const int first = rows.front();
        std::vector<int> newToOld;
        newToOld.reserve(size_t(RowCount() - first));
        int next = first;
        size_t j = 0;
        for (int p = first; p < RowCount(); ++p) {
            if (j < rows.size() && rows[j] == p)
                newToOld.push_back(oldCount + int(j++) - first);
            else
                newToOld.push_back(next++ - first);
        }
        PermuteRows(first, newToOld);
        FNormalRowCount = RowCount();
        for (size_t k = 0; k < rows.size(); ++k) {
            AttachRow(rows[k], std::move(keep.Slots[k]));
            SetRowHeights(rows[k], keep.Heights[k]);
        }
        keep.Slots.clear();
        for (const TRemovedRows::TCellText& t : keep.Texts)
            if (t.Row >= 0 && t.Row < RowCount())
                TStringGrid::SetCells(t.Col, t.Row, t.Text);
        keep.Texts.clear();
    }
    // The modified marks and the hidden rows below count the rows again.
    for (size_t k = 0; k < rows.size(); ++k) {
        const size_t at = size_t(rows[k]);
        if (at <= FModifiedRows.size())
            FModifiedRows.insert(FModifiedRows.begin() + long(at), keep.Modified[k]);
        else if (keep.Modified[k]) {
            FModifiedRows.resize(at + 1, 0);
            FModifiedRows[at] = 1;
        }
    }
    for (auto& item : FGridItems) {
        int idx = item->FIdx;
        for (int real : keep.RealRows)
            if (real <= idx)
                ++idx;
        item->FIdx = idx;
    }
    ForgetFooterCache();
    RowsRearranged();
    if (HasCellControls())
        CellControlsUpdate();
    CalcFooter(-1);
    Invalidate();
}

void TQelStringGrid::RemoveDuplicates(int ACol, bool /*DoCase*/)
{
    // Texts differing in letter case only are duplicates whatever DoCase says: the keys
    // are case-folded either way.
    const int col = RealColIndex(ACol);
    std::vector<int> remove;
    {
        TBulkUpdate update(*this);
        const int last = RowCount() - FixedFooters() - 1;
        TDistinctTexts seen(size_t(std::max(0, last - FixedRows() + 1)));
        // The string grid itself with stored texts as they read: the store's views.
        const bool views = typeid(*this) == typeid(TQelStringGrid) && PlainCellRead();
        for (int r = FixedRows(); r <= last; ++r) {
            const QStringView view = views ? CellView(col, r) : QStringView();
            const bool isNew = views && !HasCellProperties(col, r) && !IsWideText(view)
                                   ? seen.Add(view)
                                   : seen.Add(ReadCellText(col, r));
            if (!isNew)
                remove.push_back(r);
        }
    }
    RemoveRowList(remove);
}

QStringList TQelStringGrid::DistinctValues(int ACol, bool /*CaseSensitive*/)
{
    QHash<QString, QString> first;  // key -> the spelling first met
    QStringList result;
    for (int r = FixedRows(); r <= RowCount() - FixedFooters() - 1; ++r) {
        const QString text = SaveCellText(ACol, r);
        const QString key = MatchKey(text);
        if (!first.contains(key)) {
            first.insert(key, text);
            result.append(text);
        }
    }
    std::sort(result.begin(), result.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : QString::compare(a, b) < 0;
    });
    return result;
}

// ---------------------------------------------------------------------------
// Modified rows and the selection

void TQelStringGrid::MarkRowModified(int ARow)
{
    if (ARow < 0)
        return;
    if (FModifiedRows.size() <= size_t(ARow))
        FModifiedRows.resize(size_t(ARow) + 1, 0);
    FModifiedRows[size_t(ARow)] = 1;
    if (FixedCols() > 0)
        InvalidateCell(0, ARow);
}

bool TQelStringGrid::RowModified(int ARow) const
{
    return ARow >= 0 && size_t(ARow) < FModifiedRows.size() && FModifiedRows[size_t(ARow)] == 1;
}

int TQelStringGrid::ModifiedRowCount() const
{
    return int(std::count(FModifiedRows.begin(), FModifiedRows.end(), uint8_t(1)));
}

void TQelStringGrid::ClearModifiedRows()
{
    FModifiedRows.clear();
    Invalidate();
}

void TQelStringGrid::InsertRowListEntries(int RowIndex, int RCount)
{
    if (RowIndex >= 0 && RCount > 0 && size_t(RowIndex) <= FModifiedRows.size())
        FModifiedRows.insert(FModifiedRows.begin() + RowIndex, size_t(RCount), 0);
}

void TQelStringGrid::DeleteRowListEntries(int RowIndex, int RCount, bool /*AllLists*/)
{
    if (RowIndex < 0 || RCount <= 0 || size_t(RowIndex) >= FModifiedRows.size())
        return;
    const size_t end = std::min(FModifiedRows.size(), size_t(RowIndex) + size_t(RCount));
    FModifiedRows.erase(FModifiedRows.begin() + RowIndex, FModifiedRows.begin() + long(end));
}

void TQelStringGrid::ClearSelectedCells()
{
    SetSelection(TGridRect{FixedCols(), FixedRows(), FixedCols(), FixedRows()});
    Invalidate();
}

// ---------------------------------------------------------------------------
// Header texts

void TQelStringGrid::SetColumnHeaders(const QStringList& value)
{
    FColumnHeaders = value;
    if (FixedRows() > 0)
        ClearColumnHeaders();
    ShowColumnHeaders();
}

void TQelStringGrid::SetRowHeaders(const QStringList& value)
{
    FRowHeaders = value;
    ShowRowHeaders();
}

void TQelStringGrid::ShowColumnHeaders()
{
    if (FixedRows() <= 0)
        return;
    for (int i = 0; i < FColumnHeaders.size() && i < TotalColCount(); ++i)
        WriteCellText(i, 0, HeaderText(FColumnHeaders[i]));
}

void TQelStringGrid::ClearColumnHeaders()
{
    for (int c = 0; c < ColCount(); ++c)
        WriteCellText(c, 0, QString());
}

void TQelStringGrid::ShowRowHeaders()
{
    if (FixedCols() <= 0)
        return;
    for (int i = 0; i < FRowHeaders.size() && i < RowCount(); ++i)
        WriteCellText(0, i, HeaderText(FRowHeaders[i]));
}

void TQelStringGrid::ClearRowHeaders()
{
    for (int r = 0; r < RowCount(); ++r)
        WriteCellText(0, r, QString());
}
