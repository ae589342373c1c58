// Hidden rows and columns: the operations.  Rows leave the store whole (texts,
// property objects, heights) and the rows below close up in one pass; rows come back
// in one pass too, however many there are.
#include "QelGrid.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// The two passes

void TQelGridCore::HideDisplayedRows(std::vector<int> rows, int level, bool recordHeights,
                                     bool notify)
{
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= RowCount(); }),
        rows.end());
    // Lists come ascending mostly (a contracted outline hands over a million rows).
    if (!std::is_sorted(rows.begin(), rows.end()))
        std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The store keeps one row: hiding every row leaves the last one shown.
    if (!rows.empty() && int(rows.size()) >= RowCount())
        rows.pop_back();
    if (rows.empty())
        return;

    HideInplaceEdit();
    const int n = int(rows.size());
    THiddenRowStore::TItems items;
    items.reserve(rows.size());
    // Real indices, all mapped before anything moves: the rows ascend, so one walk over
    // the records (as RealRowIndex counts them) replaces a search per row.
    const size_t hidden = FGridItems.size();
    size_t below = 0;
    for (int displ : rows) {
        while (below < hidden && FGridItems.at(below)->FIdx - int(below) <= displ)
            ++below;
        auto item = FGridItems.NewItem();
        item->FIdx = displ + int(below);
        item->FLevel = level;
        item->FHeight = recordHeights ? RowHeights(displ) : -1;
        HidingRow(displ, *item);
        // Texts and objects leave as the row's slots: nothing is copied.
        item->FSlots = DetachRow(displ);
        items.push_back(std::move(item));
    }

    // Listed rows to the end, the others closing up in order; then the tail goes.
    const int first = rows.front();
    const int count = RowCount();
    std::vector<int> newToOld;
    newToOld.reserve(size_t(count - first));
    size_t k = 0;
    std::vector<int> tail;
    tail.reserve(rows.size());
    for (int r = first; r < count; ++r) {
        if (k < rows.size() && rows[k] == r) {
            tail.push_back(r - first);
            ++k;
        } else {
            newToOld.push_back(r - first);
        }
    }
    newToOld.insert(newToOld.end(), tail.begin(), tail.end());
    const int savedRow = Row();
    BeginUpdate();
    PermuteRows(first, newToOld);
    TCustomGrid::DeleteRow(count - n, n);
    FNormalRowCount = RowCount();
    FGridItems.InsertAll(std::move(items));
    // The current row stays on its row when that row is still shown.
    if (savedRow >= first && savedRow < count) {
        const int moved =
            savedRow - int(std::lower_bound(rows.begin(), rows.end(), savedRow) - rows.begin());
        if (!std::binary_search(rows.begin(), rows.end(), savedRow) && moved < RowCount())
            FocusCell(Col(), moved, true, false);
    }
    if (Row() >= RowCount() && RowCount() > FixedRows())
        FocusCell(FixedCols(), FixedRows(), true, false);
    EndUpdate();
    if (notify && !FDestroying)
        NotifyCellsChanged(GridRect(0, first, ColCount() - 1, RowCount()));
    CellControlsUpdate();
    RowsRearranged();
}

void TQelGridCore::RestoreHiddenRows(THiddenRowStore::TItems items, bool notify)
{
    if (items.empty())
        return;
    // The records are read in as few passes as possible: a million of them do not fit
    // in any cache, so each pass over them costs as much as the work done in it.
    std::vector<int> target(items.size());
    bool ascending = true;
    for (size_t i = 0; i < items.size(); ++i) {
        target[i] = items[i]->FIdx;
        ascending = ascending && (i == 0 || target[i - 1] <= target[i]);
    }
    if (!ascending) {
        const auto lessIdx = [](const auto& a, const auto& b) { return a->FIdx < b->FIdx; };
        std::sort(items.begin(), items.end(), lessIdx);
        for (size_t i = 0; i < items.size(); ++i)
            target[i] = items[i]->FIdx;
    }
    HideInplaceEdit();
    // Where each row lands: its real index less the rows that stay hidden below it.
    const int n = int(items.size());
    // The items ascend: one walk over the records left hidden counts those below each.
    const size_t hidden = FGridItems.size();
    size_t below = 0;
    for (int& t : target) {
        while (below < hidden && FGridItems.at(below)->FIdx < t)
            ++below;
        t -= int(below);
    }
    const int oldCount = RowCount();
    // A record beyond the store (rows removed under it) comes back at the end.
    for (size_t i = 0; i < target.size(); ++i) {
        const int limit = oldCount + int(i);
        if (target[i] > limit)
            target[i] = limit;
        if (i > 0 && target[i] <= target[i - 1])
            target[i] = target[i - 1] + 1;
    }
    const int savedRow = Row();
    BeginUpdate();
    TCustomGrid::InsertRow(oldCount, n);
    const int first = target.front();
    const int count = RowCount();
    std::vector<int> newToOld;
    newToOld.reserve(size_t(count - first));
    int next = first;
    size_t j = 0;
    for (int p = first; p < count; ++p) {
        if (j < target.size() && target[j] == p)
            newToOld.push_back(oldCount + int(j++) - first);
        else
            newToOld.push_back(next++ - first);
    }
    PermuteRows(first, newToOld);
    FNormalRowCount = RowCount();
    for (size_t i = 0; i < items.size(); ++i) {
        TGridItem& item = *items[i];
        const int r = target[i];
        if (item.Packed())
            AttachRow(r, std::move(item.FSlots));
        for (int c = 0; c < item.FTexts.size(); ++c)
            if (!item.FTexts[c].isEmpty())
                TStringGrid::SetCells(c, r, item.FTexts[c]);
        for (size_t c = 0; c < item.FObjects.size(); ++c) {
            if (item.FObjects[c]) {
                SetObjects(int(c), r, item.FObjects[c]);
                item.FObjects[c] = nullptr;
            }
        }
        SetRowHeights(r, item.FHeight >= 0 ? item.FHeight : DefaultRowHeight());
        items[i].reset();  // freed while at hand, not in a pass of its own
    }
    // The current row follows its row when rows come back above it.
    if (savedRow >= first && savedRow < oldCount) {
        int moved = savedRow;
        for (int t : target)
            if (t <= moved)
                ++moved;
        if (moved < RowCount())
            FocusCell(Col(), moved, true, false);
    }
    EndUpdate();
    if (notify && !FDestroying)
        NotifyCellsChanged(GridRect(0, first, ColCount() - 1, RowCount()));
    CellControlsUpdate();
    RowsRearranged();
}

// ---------------------------------------------------------------------------
// Rows

void TQelGridCore::HideRows(int FromRow, int ToRow)
{
    FromRow = std::max(FromRow, 0);
    ToRow = std::min(ToRow, TotalRowCount() - 1);
    if (FromRow > ToRow)
        return;
    // The shown rows of a real range are one block of displayed rows.
    const int D = FGridItems.DisplRowIndex(FromRow);
    const int hiddenInRange = FGridItems.CountBelow(ToRow + 1) - FGridItems.CountBelow(FromRow);
    const int n = ToRow - FromRow + 1 - hiddenInRange;
    if (n <= 0)
        return;
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = D + i;
    HideDisplayedRows(std::move(rows), 0, true, true);
}

void TQelGridCore::HideRowsEx(int FromRow, int ToRow)
{
    if (IsHiddenRow(FromRow))
        return;
    FromRow = std::max(FromRow, 0);
    ToRow = std::min(ToRow, TotalRowCount() - 1);
    if (FromRow > ToRow)
        return;
    const int D = FGridItems.DisplRowIndex(FromRow);
    const int hiddenInRange = FGridItems.CountBelow(ToRow + 1) - FGridItems.CountBelow(FromRow);
    const int n = ToRow - FromRow + 1 - hiddenInRange;
    std::vector<int> rows(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = D + i;
    HideDisplayedRows(std::move(rows), 0, false, true);
}

void TQelGridCore::HideRowList(const std::vector<int>& RowList)
{
    std::vector<int> rows;
    rows.reserve(RowList.size());
    for (int r : RowList)
        if (r >= 0 && r < RowCount())
            rows.push_back(r);
    const int level = FFilterLevel;
    ++FFilterLevel;
    HideDisplayedRows(std::move(rows), level, true, false);
}

void TQelGridCore::HideSelectedRows()
{
    std::vector<int> rows;
    if (!DisjunctRowSelection(rows)) {
        const TGridRect sel = Selection();
        for (int r = std::max(sel.Top, FixedRows()); r <= sel.Bottom && r < RowCount(); ++r)
            rows.push_back(r);
    }
    rows.erase(
        std::remove_if(rows.begin(), rows.end(),
                       [&](int r) { return r < FixedRows() || r >= RowCount() - FFixedFooters; }),
        rows.end());
    HideDisplayedRows(std::move(rows), 0, true, true);
}

void TQelGridCore::HideUnSelectedRows()
{
    std::vector<int> selected;
    if (!DisjunctRowSelection(selected)) {
        const TGridRect sel = Selection();
        for (int r = std::max(sel.Top, 0); r <= sel.Bottom && r < RowCount(); ++r)
            selected.push_back(r);
    }
    std::sort(selected.begin(), selected.end());
    std::vector<int> rows;
    for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
        if (!std::binary_search(selected.begin(), selected.end(), r))
            rows.push_back(r);
    HideDisplayedRows(std::move(rows), 0, true, true);
}

void TQelGridCore::UnHideRow(int Rowindex)
{
    THiddenRowStore::TItems items;
    if (auto item = FGridItems.Take(Rowindex))
        items.push_back(std::move(item));
    RestoreHiddenRows(std::move(items), true);
}

void TQelGridCore::UnHideRows(int FromRow, int ToRow)
{
    if (!IsHiddenRow(FromRow))
        return;
    RestoreHiddenRows(FGridItems.TakeRange(FromRow, ToRow), true);
}

void TQelGridCore::UnHideRowsAll() { RestoreHiddenRows(FGridItems.TakeAll(), true); }

void TQelGridCore::UnHideRowList()
{
    // The lowest level takes every hidden row with it, rows hidden outside filters
    // included; a higher one only its own rows.
    if (FFilterLevel < 2)
        RestoreHiddenRows(FGridItems.TakeAll(), false);
    else
        RestoreHiddenRows(FGridItems.TakeLevelsFrom(FFilterLevel - 1), false);
    if (Row() >= RowCount() && RowCount() > FixedRows())
        FocusCell(FixedCols(), FixedRows(), true, false);
}

bool TQelGridCore::IsHiddenRow(int Rowindex, std::optional<std::vector<int>>& ListHidden) const
{
    if (!ListHidden)
        ListHidden = FGridItems.Indices();
    return std::binary_search(ListHidden->begin(), ListHidden->end(), Rowindex);
}

// ---------------------------------------------------------------------------
// Columns

void TQelGridCore::HideColumns(int FromCol, int ToCol)
{
    HideInplaceEdit();
    FromCol = std::max(FromCol, 0);
    for (int c = FromCol; c <= ToCol; ++c) {
        if (c >= TotalColCount() || ColCount() < 2)
            break;
        if (IsHiddenColumn(c))
            continue;
        if (Col() == ColCount() - 1 && Col() > 0)
            FocusCell(Col() - 1, Row(), true, false);
        HideColumnData(c);
    }
    Invalidate();
}

void TQelGridCore::UnHideColumns(int FromCol, int ToCol)
{
    HideInplaceEdit();
    FromCol = std::max(FromCol, 0);
    ToCol = std::min(ToCol, TotalColCount() - 1);
    for (int c = FromCol; c <= ToCol; ++c)
        if (IsHiddenColumn(c))
            UnHideColumnData(c);
    Invalidate();
}

void TQelGridCore::UnHideColumnsAll() { UnHideColumns(0, ColCount() + NumHiddenColumns()); }

int TQelGridCore::HiddenColWidth(int realCol) const
{
    return FHiddenCols.KeptWidth(realCol, DefaultColWidth());
}
