// Moving and exchanging rows and columns.
//
// The store moves by rotating row pointers (rows) or each row's slots (columns), so a
// move costs the distance moved, not the size of the grid.  Sizes and the current cell
// are moved by the platform grid's MoveRow / MoveColumn, which then calls RowMoved /
// ColumnMoved; a header drag takes the same road, so both end in the same handling.
// Every rearrangement is also described as a line change (a move or an exchange,
// TLineChange) in store and real indices for what follows the lines: hidden rows' places, embedded
// controls and, in derived grids, formulas (LinesRearranged).
//
// With an undo list a rearrangement is one step: the list keeps the line change itself
// (and the cells a derived grid rewrites with it) and takes it back with the same moves,
// so that everything travelling with the lines comes back exactly.
#include "QelGrid.h"

#include "LineEdit.h"
#include "QelGridUndo.h"
#include "cells/MergeSpans.h"
#include "look/FloatingFooter.h"
#include "rows/GridFilter.h"

#include <algorithm>
#include <numeric>

namespace {

// One line from `from` to `to` as a block move (numbers before the move).
TLineMove LineMove(int from, int to) { return TLineMove{from, 1, to > from ? to + 1 : to}; }
TLineChange LineChange(int from, int to) { return TLineChange::Moved(LineMove(from, to)); }

// Rotates entry `from` of v to `to` when v holds both.
template <class V>
void RotateEntry(V& v, int from, int to)
{
    const int hi = std::max(from, to);
    if (from < 0 || to < 0 || from == to || hi >= int(v.size()))
        return;
    const auto b = v.begin();
    if (from < to)
        std::rotate(b + from, b + from + 1, b + to + 1);
    else
        std::rotate(b + to, b + from, b + from + 1);
}

// Runs f with a flag set, clearing it however f ends.
template <class F>
void WithFlag(bool& flag, F&& f)
{
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{flag};
    flag = true;
    f();
}

// Runs f with a callback detached, attaching it again however f ends.
template <class Fn, class F>
void Detached(Fn& callback, F&& f)
{
    struct TAttach {
        Fn& Slot;
        Fn Saved;
        ~TAttach() { Slot = std::move(Saved); }
    } attach{callback, std::move(callback)};
    callback = nullptr;
    f();
}

// Entries first .. last of a list kept by line follow a change of those lines; a list
// shorter than the change is lengthened with fill.
template <class V, class T>
void FollowEntries(V& v, const TLineChange& change, T fill)
{
    const int64_t first = change.First(), last = change.Last();
    if (v.empty() || first < 0 || first >= int64_t(v.size()) || last < first)
        return;
    if (int64_t(v.size()) <= last)
        v.resize(size_t(last) + 1, fill);
    const V moved(v.begin() + first, v.begin() + last + 1);
    for (int64_t i = first; i <= last; ++i)
        v[size_t(change.MoveLine(i))] = moved[size_t(i - first)];
}

// The real lines' change an undo list replaying a registered step asks for, or null:
// recomputed from displayed rows, a move back could put hidden rows on the other side
// of the moved row than they stood before.
const TLineChange* ReplayedReal(const TQelGridUndoRedo* list)
{
    return list && list->ReplayingLines() ? &list->ReplayedRealChange() : nullptr;
}

// The column the floating footer previews (a displayed one) stays on its column.
void FollowPreviewColumn(TFloatingFooter& footer, const TLineChange& displayed)
{
    if (footer.Column() >= 0)
        footer.SetColumn(int(displayed.MoveLine(footer.Column())));
}

}  // namespace

// ---------------------------------------------------------------------------
// Single rows and columns

void TQelStringGrid::MoveRow(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount() ||
        FromIndex == ToIndex)
        return;
    // The floating footer in its last-row style keeps the last row.
    if (FloatingFooterVisible() && FloatingFooterStyle() == 0 &&
        std::max(FromIndex, ToIndex) == RowCount() - 1)
        return;
    if (EditMode())
        HideInplaceEdit();
    // Heights and the current row move there; RowMoved moves the rest.
    TCustomGrid::MoveRow(FromIndex, ToIndex);
}

void TQelStringGrid::RowMoved(int FromIndex, int ToIndex)
{
    // The platform grid has moved the heights and the current row.
    if (!FEnhRowColMove)
        MoveLineSize(false, ToIndex, FromIndex);
    // Real rows before anything moves: hidden rows between keep their places among the
    // shown ones.
    const TLineChange* replayed = ReplayedReal(FUndoRedo);
    const TLineChange realMove =
        replayed ? *replayed : LineChange(RealRowIndex(FromIndex), RealRowIndex(ToIndex));
    Detached(OnRowMoved, [&] { TBaseGrid::RowMoved(FromIndex, ToIndex); });
    RotateEntry(FSortRowXRef, FromIndex, ToIndex);
    MoveRealRowItems(realMove);
    FollowLines(false, LineChange(FromIndex, ToIndex), realMove);
    if (!FDestroying)
        NotifyCellsChanged(GridRect(0, std::min(FromIndex, ToIndex), ColCount() - 1,
                                    std::max(FromIndex, ToIndex)));
    if (OnRowMoved)
        OnRowMoved(this, FromIndex, ToIndex);
    if (TQelStringGrid* other = SyncPartner(false))
        WithFlag(other->FSyncedMove, [&] { other->MoveRow(FromIndex, ToIndex); });
}

void TQelStringGrid::MoveColumn(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount() ||
        FromIndex == ToIndex)
        return;
    if (FColumnOrder.empty())
        SetColumnOrder();
    if (EditMode())
        HideInplaceEdit();
    // Widths, tab stops and the current column move there; ColumnMoved moves the rest.
    TCustomGrid::MoveColumn(FromIndex, ToIndex);
}

void TQelStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // The platform grid has moved the widths and the current column.
    if (!FEnhRowColMove)
        MoveLineSize(true, ToIndex, FromIndex);
    // An undo or redo gives the real columns exactly (hidden ones may neighbour the place).
    const TLineChange* replayed = ReplayedReal(FUndoRedo);
    const bool exact = replayed && !replayed->IsSwap;
    const int realFrom = exact ? int(replayed->Move.At) : RealColIndex(FromIndex);
    const int realTo = exact ? int(replayed->MoveLine(replayed->Move.At)) : RealColIndex(ToIndex);
    // A header drag comes here without MoveColumn: the order is recorded here too.
    if (FColumnOrder.empty())
        SetColumnOrder();
    CompleteColumnOrder();
    FColumnOrder.Move(realFrom, realTo);
    // Hidden columns stay hidden: their flags and kept widths move with the store.
    FHiddenCols.Move(realFrom, realTo);
    Detached(OnColumnMoved, [&] { TBaseGrid::ColumnMoved(realFrom, realTo); });
    MoveRealColumnData(realFrom, realTo);
    const TLineChange move = LineChange(realFrom, realTo);
    FollowPreviewColumn(*FFloatingFooter, LineChange(FromIndex, ToIndex));
    FollowLines(true, move, move);
    if (!FDestroying)
        NotifyCellsChanged(GridRect(std::min(FromIndex, ToIndex), 0, std::max(FromIndex, ToIndex),
                                    RowCount() - 1));
    RepaintSearchFooter();
    if (OnColumnMoved)
        OnColumnMoved(this, FromIndex, ToIndex);
    if (TQelStringGrid* other = SyncPartner(true))
        WithFlag(other->FSyncedMove, [&] { other->MoveColumn(FromIndex, ToIndex); });
}

// ---------------------------------------------------------------------------
// What follows a moved line

void TQelStringGrid::MoveRealColumnData(int realFrom, int realTo)
{
    // The texts and cell objects saved with hidden rows.
    const int hi = std::max(realFrom, realTo);
    for (auto& item : FGridItems) {
        // A row still held as its store slots is unpacked first: the lists are moved here.
        if (std::min(realFrom, realTo) < item->Width())
            item->Unpack();
        QStringList& texts = item->FTexts;
        if (std::min(realFrom, realTo) < texts.size()) {
            while (texts.size() <= hi)
                texts.append(QString());
            RotateEntry(texts, realFrom, realTo);
        }
        std::vector<TObject*>& objects = item->FObjects;
        if (std::min(realFrom, realTo) < int(objects.size())) {
            if (int(objects.size()) <= hi)
                objects.resize(size_t(hi) + 1, nullptr);
            RotateEntry(objects, realFrom, realTo);
        }
    }
    // The sort column and the columns of a sort on several columns.
    const TLineMove move = LineMove(realFrom, realTo);
    if (FSortSettings.Column >= 0)
        FSortSettings.Column = int32_t(move.MoveLine(FSortSettings.Column));
    for (int32_t& entry : FSortIndexes) {
        const uint32_t dir = uint32_t(entry) & TSortIndexList::kDescending;
        const int col = int(move.MoveLine(TSortIndexList::Column(entry)));
        entry = int32_t(uint32_t(col) | dir);
    }
}

void TQelStringGrid::MoveRealRowItems(const TLineChange& realMove)
{
    if (FGridItems.empty() || !realMove.Changes())
        return;
    // A single moved row is never hidden, so the records keep their order; records
    // inside a moved block may pass others, so those are sorted again.
    bool ordered = true;
    int last = -1;
    for (auto& item : FGridItems) {
        item->FIdx = int32_t(realMove.MoveLine(item->FIdx));
        ordered = ordered && item->FIdx > last;
        last = item->FIdx;
    }
    if (!ordered)
        FGridItems.InsertAll(FGridItems.TakeAll());
}

void TQelStringGrid::FollowLines(bool columns, const TLineChange& store, const TLineChange& real)
{
    if (!columns) {
        // Row marks are kept by displayed row.
        FollowEntries(FModifiedRows, store, uint8_t(0));
    } else {
        // Columns named by real index: those sorting passes over and the filter's.
        for (int& col : FIgnoreColumns)
            col = int(real.MoveLine(col));
        for (int i = 0; i < FFilter->Count(); ++i) {
            TFilterData& d = FFilter->Items(i);
            d.SetColumn(int(real.MoveLine(d.Column())));
        }
    }
    ForgetFooterCache();
    // A merged range keeps its shape while its lines stay together (the cells hold their
    // offsets); one the change tore apart, or whose inside other lines entered, is split
    // into single cells rather than left pointing at cells of other ranges.
    if (FMergeCount > 0) {
        const int first = int(store.First()), last = int(store.Last());
        const TGridRect area = columns ? GridRect(first, 0, last, RowCount() - 1)
                                       : GridRect(0, first, TotalColCount() - 1, last);
        FMergeCount = std::max(0, FMergeCount - TMergeSpans::SplitBrokenRanges(*this, area));
    }
    if (HasCellControls()) {
        MoveCellControlLines(columns, store);
        CellControlsUpdate();
    }
    // One undo step: the change first, then what a derived grid rewrites with it.  An
    // undo or redo that is moving the lines registers nothing.
    TQelGridUndoRedo* undo = FUndoRedo && !FUndoRedo->ReplayingLines() ? FUndoRedo : nullptr;
    if (!undo) {
        LinesRearranged(columns, store, real);
        return;
    }
    struct TStop {
        TQelGridUndoRedo* List;
        ~TStop() { List->StopSequence(); }
    } stop{undo};
    undo->StartSequence();
    undo->RegisterLines(columns, store, real);
    LinesRearranged(columns, store, real);
}

void TQelStringGrid::LinesRearranged(bool Columns, const TLineChange& Store,
                                     const TLineChange& Real)
{
    (void)Columns;
    (void)Store;
    (void)Real;
}

TQelStringGrid* TQelStringGrid::SyncPartner(bool columns) const
{
    TQelStringGrid* other = FSyncGrid.Grid();
    if (!other || FSyncedMove || other->FSyncedMove ||
        !(columns ? FSyncGrid.MoveColumn() : FSyncGrid.MoveRow()))
        return nullptr;
    return other;
}

// ---------------------------------------------------------------------------
// Blocks and exchanges

void TQelStringGrid::MoveRows(int FromIndex, int ToIndex, int Count)
{
    const int rows = RowCount() - (FloatingFooterVisible() && FloatingFooterStyle() == 0 ? 1 : 0);
    if (Count <= 0 || FromIndex == ToIndex || FromIndex < 0 || FromIndex >= rows || ToIndex < 0 ||
        ToIndex > rows)
        return;
    Count = std::min(Count, rows - FromIndex);  // a block past the end is cut there
    // The block goes before the row that is at ToIndex now; a ToIndex inside the block
    // moves it down by the difference.
    int before = ToIndex > FromIndex && ToIndex < FromIndex + Count ? ToIndex + Count : ToIndex;
    before = std::min(before, rows);
    const TLineMove storeMove{FromIndex, Count, before};
    if (!storeMove.Moves())
        return;
    if (EditMode())
        HideInplaceEdit();
    const int lo = std::min(FromIndex, before);
    const int hi = std::max(FromIndex + Count, before) - 1;
    std::vector<int> newToOld(size_t(hi - lo + 1));
    for (int old = lo; old <= hi; ++old)
        newToOld[size_t(storeMove.MoveLine(old) - lo)] = old - lo;

    // Real rows: hidden rows inside the block go with it, those between stay among
    // the shown rows around them.
    const int realAt = RealRowIndex(FromIndex);
    const int realEnd = RealRowIndex(FromIndex + Count - 1) + 1;
    const int realBefore =
        before < RowCount() ? RealRowIndex(before) : RealRowIndex(RowCount() - 1) + 1;
    const TLineChange* replayed = ReplayedReal(FUndoRedo);
    const TLineChange realMove =
        replayed ? *replayed : TLineChange::Moved(TLineMove{realAt, realEnd - realAt, realBefore});

    std::vector<int> heights;
    if (!FEnhRowColMove)
        for (int r = lo; r <= hi; ++r)
            heights.push_back(RowHeights(r));
    PermuteRows(lo, newToOld);  // slots and heights
    if (!FEnhRowColMove) {
        BeginUpdate();
        for (int r = lo; r <= hi; ++r)
            SetRowHeights(r, heights[size_t(r - lo)]);
        EndUpdate();
    }
    if (int(FSortRowXRef.size()) > hi) {
        std::vector<int> moved(newToOld.size());
        for (size_t i = 0; i < newToOld.size(); ++i)
            moved[i] = FSortRowXRef[size_t(lo + newToOld[i])];
        std::copy(moved.begin(), moved.end(), FSortRowXRef.begin() + lo);
    }
    MoveRealRowItems(realMove);
    FollowLines(false, TLineChange::Moved(storeMove), realMove);
    Invalidate();
    if (!FDestroying)
        NotifyCellsChanged(GridRect(0, lo, ColCount() - 1, hi));
    if (TQelStringGrid* other = SyncPartner(false))
        WithFlag(other->FSyncedMove, [&] { other->MoveRows(FromIndex, ToIndex, Count); });
}

void TQelStringGrid::SwapRows(int index1, int index2)
{
    const int rows = RowCount() - (FloatingFooterVisible() && FloatingFooterStyle() == 0 ? 1 : 0);
    if (index1 < 0 || index2 < 0 || index1 >= rows || index2 >= rows || index1 == index2)
        return;
    if (EditMode())
        HideInplaceEdit();
    const int a = std::min(index1, index2), b = std::max(index1, index2);
    std::vector<int> newToOld(size_t(b - a + 1));
    std::iota(newToOld.begin(), newToOld.end(), 0);
    std::swap(newToOld.front(), newToOld.back());
    const int realA = RealRowIndex(a), realB = RealRowIndex(b);
    PermuteRows(a, newToOld);  // slots and heights
    if (int(FSortRowXRef.size()) > b)
        std::swap(FSortRowXRef[size_t(a)], FSortRowXRef[size_t(b)]);
    FollowLines(false, TLineChange::Swapped(a, b), TLineChange::Swapped(realA, realB));
    Invalidate();
    if (!FDestroying) {
        NotifyCellsChanged(GridRect(0, a, ColCount() - 1, a));
        NotifyCellsChanged(GridRect(0, b, ColCount() - 1, b));
    }
    if (TQelStringGrid* other = SyncPartner(false))
        WithFlag(other->FSyncedMove, [&] { other->SwapRows(index1, index2); });
}

void TQelStringGrid::SwapColumns(int index1, int index2)
{
    if (index1 < 0 || index2 < 0 || index1 >= ColCount() || index2 >= ColCount() ||
        index1 == index2)
        return;
    if (EditMode())
        HideInplaceEdit();
    const int a = std::min(index1, index2), b = std::max(index1, index2);
    const int realA = RealColIndex(a), realB = RealColIndex(b);
    // Two moves of the real columns: a to b's place, then b (now one left) to a's; the
    // columns between, hidden ones too, end where they were.
    const std::vector<std::pair<int, int>> steps{{realA, realB}, {realB - 1, realA}};
    for (const auto& step : steps) {
        const int from = step.first, to = step.second;
        if (from == to)
            continue;
        FHiddenCols.Move(from, to);
        Detached(OnColumnMoved, [&] { TBaseGrid::ColumnMoved(from, to); });
        MoveRealColumnData(from, to);
    }
    CompleteColumnOrder();
    FColumnOrder.Swap(realA, realB);
    const int widthA = ColWidths(a);
    SetColWidths(a, ColWidths(b));
    SetColWidths(b, widthA);
    const bool tabA = TabStops(a);
    SetTabStops(a, TabStops(b));
    SetTabStops(b, tabA);
    const TLineChange swap = TLineChange::Swapped(realA, realB);
    FollowPreviewColumn(*FFloatingFooter, TLineChange::Swapped(a, b));
    FollowLines(true, swap, swap);
    Invalidate();
    if (!FDestroying) {
        NotifyCellsChanged(GridRect(a, 0, a, RowCount() - 1));
        NotifyCellsChanged(GridRect(b, 0, b, RowCount() - 1));
    }
    if (TQelStringGrid* other = SyncPartner(true))
        WithFlag(other->FSyncedMove, [&] { other->SwapColumns(index1, index2); });
}

void TQelStringGrid::SwapCells(TGridCoord FromCell, TGridCoord ToCell)
{
    const auto inside = [&](TGridCoord c) {
        return c.X >= 0 && c.Y >= 0 && c.X < ColCount() && c.Y < RowCount();
    };
    if (!inside(FromCell) || !inside(ToCell) || FromCell == ToCell)
        return;
    if (EditMode())
        HideInplaceEdit();
    const TGridCoord a{RealColIndex(FromCell.X), FromCell.Y};
    const TGridCoord b{RealColIndex(ToCell.X), ToCell.Y};
    const QString textA = TStringGrid::Cells(a.X, a.Y);
    TObject* objA = Objects(a.X, a.Y);
    TStringGrid::SetCells(a.X, a.Y, TStringGrid::Cells(b.X, b.Y));
    SetObjects(a.X, a.Y, Objects(b.X, b.Y));
    TStringGrid::SetCells(b.X, b.Y, textA);
    SetObjects(b.X, b.Y, objA);
    InvalidateCell(FromCell.X, FromCell.Y);
    InvalidateCell(ToCell.X, ToCell.Y);
    // Derived grids read the two cells afresh as after an undo.
    CellsRestored({a, b});
    if (!FDestroying) {
        NotifyCellsChanged(GridRect(FromCell.X, FromCell.Y, FromCell.X, FromCell.Y));
        NotifyCellsChanged(GridRect(ToCell.X, ToCell.Y, ToCell.X, ToCell.Y));
    }
}

// ---------------------------------------------------------------------------
// The column order

void TQelStringGrid::SetColumnOrder() { FColumnOrder.Record(TotalColCount()); }

void TQelStringGrid::CompleteColumnOrder()
{
    if (!FColumnOrder.empty() && FColumnOrder.Count() < TotalColCount())
        FColumnOrder.Lines(FColumnOrder.Count(), TotalColCount() - FColumnOrder.Count());
}

void TQelStringGrid::ColumnsInserted(int index, int count)
{
    TBaseGrid::ColumnsInserted(index, count);
    FColumnOrder.Lines(index, count);
}

void TQelStringGrid::ColumnsDeleted(int index, int count)
{
    TBaseGrid::ColumnsDeleted(index, count);
    FColumnOrder.Lines(index, -count);
}

void TQelStringGrid::ResetColumnOrder()
{
    UnHideColumnsAll();
    if (FColumnOrder.empty()) {
        SetColumnOrder();
        return;
    }
    // The moves below are one undo step.
    TQelGridUndoRedo* undo = FUndoRedo && !FUndoRedo->ReplayingLines() ? FUndoRedo : nullptr;
    struct TStep {
        TQelGridUndoRedo* List;
        ~TStep()
        {
            if (List)
                List->StopSequence();
        }
    } step{undo};
    if (undo)
        undo->StartSequence();
    // Passes until nothing moves: a column recorded left of where it stands goes back
    // there.  A record that is a permutation is sorted within ColCount passes; the
    // bound keeps a record read from elsewhere from looping.
    for (int pass = 0; pass <= ColCount(); ++pass) {
        bool moved = false;
        for (int p = 0; p < ColCount(); ++p) {
            const int index = FColumnOrder.Index(p);
            if (index >= 0 && index < p) {
                MoveColumn(p, index);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
}

int TQelStringGrid::ColumnAtPosition(int ACol)
{
    if (FColumnOrder.empty())
        SetColumnOrder();
    int col = FColumnOrder.Index(ACol);
    if (FGroupColumn != -1 && col >= FGroupColumn)
        ++col;
    return col;
}

int TQelStringGrid::ColumnPosition(int ACol) const
{
    if (FColumnOrder.empty())
        return ACol;
    int pos = FColumnOrder.Position(ACol);
    if (FGroupColumn != -1 && ACol >= FGroupColumn)
        --pos;
    return pos;
}

// ---------------------------------------------------------------------------
// Header dragging: the platform grid drags and draws the drop marker; the grid keeps
// the drag to the lines that may move (not the fixed ones, nor the footers).

std::pair<int, int> TQelStringGrid::MovableRows() const
{
    return {FixedRows(), RowCount() - 1 - FFixedFooters};
}

std::pair<int, int> TQelStringGrid::MovableCols() const
{
    return {FixedCols(), ColCount() - 1 - FFixedRightCols};
}

bool TQelStringGrid::BeginColumnDrag(int& origin, int& destination, TPoint mousePt)
{
    const auto [first, last] = MovableCols();
    if (!TBaseGrid::BeginColumnDrag(origin, destination, mousePt) || origin < first ||
        origin > last || first >= last)
        return false;
    if (EditMode())
        HideInplaceEdit();
    destination = std::clamp(destination, first, last);
    return true;
}

bool TQelStringGrid::CheckColumnDrag(int& origin, int& destination, TPoint mousePt)
{
    const auto [first, last] = MovableCols();
    destination = std::clamp(destination, first, last);
    return TBaseGrid::CheckColumnDrag(origin, destination, mousePt);
}

bool TQelStringGrid::EndColumnDrag(int& origin, int& destination, TPoint mousePt)
{
    const auto [first, last] = MovableCols();
    destination = std::clamp(destination, first, last);
    if (!TBaseGrid::EndColumnDrag(origin, destination, mousePt))
        return false;
    if (FColumnOrder.empty())
        SetColumnOrder();
    return true;
}

bool TQelStringGrid::BeginRowDrag(int& origin, int& destination, TPoint mousePt)
{
    const auto [first, last] = MovableRows();
    if (!TBaseGrid::BeginRowDrag(origin, destination, mousePt) || origin < first || origin > last ||
        first >= last)
        return false;
    if (EditMode())
        HideInplaceEdit();
    destination = std::clamp(destination, first, last);
    return true;
}

bool TQelStringGrid::CheckRowDrag(int& origin, int& destination, TPoint mousePt)
{
    const auto [first, last] = MovableRows();
    destination = std::clamp(destination, first, last);
    return TBaseGrid::CheckRowDrag(origin, destination, mousePt);
}

bool TQelStringGrid::EndRowDrag(int& origin, int& destination, TPoint mousePt)
{
    const auto [first, last] = MovableRows();
    destination = std::clamp(destination, first, last);
    return TBaseGrid::EndRowDrag(origin, destination, mousePt);
}
