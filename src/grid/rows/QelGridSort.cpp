// Sorting the normal rows.  The grid is the sort plan's key source (rows/SortPlan.h):
// the plan finds the row order from the sort columns (or sort indexes), and the store
// is rearranged in one pass at the end.
#include "QelGrid.h"

#include "SysUtils.h"
#include "rows/SortPlan.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// The grid as the sort plan's key source: the texts as the sort settings ask (shown or
// stored), the computed values of derived grids, the cells' check boxes and pictures,
// the host's comparison callbacks, and each column's style from the settings and
// OnGetFormat.
class TGridKeySource final : public TSortKeySource {
public:
    // Holds a reference only, so the grid must outlive the source. SortPositions and CompareCells
    // build it as a temporary for a single call.
    explicit TGridKeySource(TQelStringGrid& grid) : FGrid(grid) {}

    // The style is chosen in this order: ssAutomatic when AutoFormat is set, otherwise
    // ssAlphaNoCase when IgnoreCase is set, otherwise DefaultFormat. OnGetFormat then sees that
    // choice and may replace the style, prefix and suffix. For example, with AutoFormat off and
    // IgnoreCase on, DefaultFormat is not used unless the handler sets it.
    void PrepareLevel(TSortLevelSpec& level) const override
    {
        const TSortSettings& s = FGrid.SortSettings();
        level.Style = s.AutoFormat ? ssAutomatic : (s.IgnoreCase ? ssAlphaNoCase : s.DefaultFormat);
        if (FGrid.OnGetFormat)
            FGrid.OnGetFormat(&FGrid, level.Col, level.Style, level.Prefix, level.Suffix);
        level.Ignored = FGrid.IsIgnoredColumn(level.Col);
    }

    QString Text(int col, int row) const override
    {
        // With SortOnVirtualCells the text comes through ReadCellText rather than from the stored
        // cell.
        return FGrid.SortSettings().SortOnVirtualCells ? FGrid.ReadCellText(col, row)
                                                       : FGrid.Cells(col, row);
    }

    // Maps the core's sort value onto the plan's value kinds. For svNone it returns a
    // default-constructed value without copying the number or text.
    TSortCellValue Value(int col, int row, bool shownText) const override
    {
        TQelGridCore::TSortValue v = FGrid.CellSortValue(col, row, shownText);
        TSortCellValue out;
        switch (v.Kind) {
        case TQelGridCore::TSortValue::svNone: return out;
        case TQelGridCore::TSortValue::svNumber: out.Kind = TSortCellValue::kNumber; break;
        case TQelGridCore::TSortValue::svText: out.Kind = TSortCellValue::kText; break;
        case TQelGridCore::TSortValue::svError: out.Kind = TSortCellValue::kError; break;
        }
        out.Number = v.Number;
        out.Text = std::move(v.Text);
        return out;
    }

    QString MarkupText(int col, int row) const override { return FGrid.ReadCellText(col, row); }

    bool HasCheckBox(int col, int row) const override
    {
        // Any of the four check box cell types counts. A cell without properties or graphic has
        // none.
        const TCellGraphic* g = Graphic(col, row);
        return g && (g->FCellType == ctCheckBox || g->FCellType == ctDataCheckBox ||
                     g->FCellType == ctVirtCheckBox || g->FCellType == ctRowCheckBox);
    }

    // The state the box shows: a data or virtual box's is its text, not FCellBoolean.
    double CheckState(int col, int row) const override
    {
        // The row is passed through RealRowIndex before IsChecked. The other lookups in this
        // source use the row as given.
        return FGrid.IsChecked(col, FGrid.RealRowIndex(row)) ? 1.0 : 0.0;
    }

    // An image list or data image sorts by its index. A bitmap or icon sorts by its address as a
    // number, which groups cells showing the same object but gives no meaningful order between
    // different ones. A cell with no picture gets -1.
    double PictureValue(int col, int row) const override
    {
        const TCellGraphic* g = Graphic(col, row);
        if (!g)
            return -1;
        if (g->FCellType == ctImageList || g->FCellType == ctDataImage)
            return g->FCellIndex;
        if (g->FCellBitmap)
            return double(reinterpret_cast<uintptr_t>(g->FCellBitmap));
        if (g->FCellIcon)
            return double(reinterpret_cast<uintptr_t>(g->FCellIcon));
        return -1;
    }

    // The column is not used. Without an OnCustomCompare handler every pair compares equal (0), so
    // the stable sort leaves the rows in their order.
    int CustomCompare(int col, const QString& a, const QString& b) const override
    {
        (void)col;
        int res = 0;
        if (FGrid.OnCustomCompare)
            FGrid.OnCustomCompare(&FGrid, a, b, res);
        return res;
    }

    // As with CustomCompare, no OnRawCompare handler means every pair ties.
    int RawCompare(int col, int row1, int row2) const override
    {
        int res = 0;
        if (FGrid.OnRawCompare)
            FGrid.OnRawCompare(&FGrid, col, row1, row2, res);
        return res;
    }

private:
    const TCellGraphic* Graphic(int col, int row) const
    {
        // Null when the cell has no properties record.
        const TCellProperties* props = FGrid.FindCellProperties(col, row);
        return props ? props->Graphic() : nullptr;
    }

    TQelStringGrid& FGrid;
};

// Only these four settings reach the plan; the rest are read through the key source.
TSortPlanSettings PlanSettings(const TQelGridCore& grid)
{
    const TSortSettings& s = grid.SortSettings();
    TSortPlanSettings plan;
    plan.Full = s.Full;
    plan.IgnoreCase = s.IgnoreCase;
    plan.IgnoreBlanks = s.IgnoreBlanks;
    plan.BlankPos = s.BlankPos;
    return plan;
}

// The order of rows first .. last: newToOld relative to first.
std::vector<int> SortPositions(TQelStringGrid& grid, const std::vector<std::pair<int, int>>& levels,
                               int first, int last)
{
    // Each pair is (column, direction +1 or -1). Style, prefix, suffix and Ignored are filled in
    // later by PrepareLevel.
    std::vector<TSortLevelSpec> specs(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        specs[i].Col = levels[i].first;
        specs[i].Dir = levels[i].second;
    }
    // The result has last - first + 1 entries. Entry i is the offset from first of the row that
    // moves to row first + i.
    return SortPlanOrder(TGridKeySource(grid), specs, PlanSettings(grid), first, last);
}

// An empty vector counts as identity.
bool IsIdentity(const std::vector<int>& v)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != int(i))
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

bool TQelGridCore::IsIgnoredColumn(int ACol) const
{
    return std::find(FIgnoreColumns.begin(), FIgnoreColumns.end(), ACol) != FIgnoreColumns.end();
}

// Uses one level on Col with the whole grid as source. SortPlanCompare forces an ascending
// comparison (-1, 0 or 1), so Direction only changes whether blank cells go first or last under
// IgnoreBlanks.
int TQelGridCore::CompareCells(int Col, int Row1, TSortDirection Direction, int Row2)
{
    TSortLevelSpec level;
    level.Col = Col;
    return SortPlanCompare(TGridKeySource(WholeGrid()), level, PlanSettings(*this), Row1, Row2,
                           Direction);
}

// Resets the cross reference to identity, one entry per row (empty for a negative count). Any
// earlier sort history is discarded, so QUnSort then has nothing to undo.
void TQelGridCore::InitSortXRef()
{
    FSortRowXRef.resize(size_t(std::max(RowCount(), 0)));
    for (size_t i = 0; i < FSortRowXRef.size(); ++i)
        FSortRowXRef[i] = int(i);
}

// Inside the cross reference the index goes through FSortRowXRef and then RealRowIndex; outside it
// only through RealRowIndex.
int TQelGridCore::SortedRowIndex(int a) const
{
    if (a >= 0 && a < int(FSortRowXRef.size()))
        return RealRowIndex(FSortRowXRef[size_t(a)]);
    return RealRowIndex(a);
}

// Returns the position whose entry equals ARow (linear search). Returns ARow unchanged when there
// is no cross reference, and the entry count when ARow is not found.
int TQelGridCore::UnSortedRowIndex(int ARow) const
{
    if (FSortRowXRef.empty())
        return ARow;
    for (size_t i = 0; i < FSortRowXRef.size(); ++i)
        if (FSortRowXRef[i] == ARow)
            return int(i);
    return int(FSortRowXRef.size());
}

// newToOld[i] is the offset from first of the row that ends at first + i. An empty or identity
// order returns without touching the store or firing notifications.
void TQelGridCore::ApplyRowOrder(int first, const std::vector<int>& newToOld)
{
    if (newToOld.empty() || IsIdentity(newToOld))
        return;
    const int n = int(newToOld.size());
    if (FSortSettings.SingleColumn) {
        // Only the sort column's raw slots move; the rest of every row stays.
        const int col = FSortSettings.Column;
        // Without a sort column there is nothing to move.
        if (col < 0)
            return;
        std::vector<QString> texts(static_cast<size_t>(n));
        std::vector<TObject*> objects(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            texts[size_t(i)] = Cells(col, first + i);
            objects[size_t(i)] = Objects(col, first + i);
            // Each object is detached from its slot while being saved, so no object is held by two
            // slots during the refill.
            SetObjects(col, first + i, nullptr);
        }
        for (int i = 0; i < n; ++i) {
            const size_t from = size_t(newToOld[size_t(i)]);
            // The base class SetCells is called by qualification, bypassing any override in the
            // derived grid.
            TStringGrid::SetCells(col, first + i, texts[from]);
            SetObjects(col, first + i, objects[from]);
        }
        // In this mode neither FSortRowXRef nor FSortRow is updated, and RowsSorted is not fired.
        RowsRearranged();
        return;
    }
    // Column 0 keeps its place with NormalCellsOnly.
    const bool keepFirstCol = FSortSettings.NormalCellsOnly && FixedCols() > 0;
    std::vector<QString> col0Texts;
    std::vector<TObject*> col0Objects;
    if (keepFirstCol) {
        for (int i = 0; i < n; ++i) {
            col0Texts.push_back(Cells(0, first + i));
            col0Objects.push_back(Objects(0, first + i));
            SetObjects(0, first + i, nullptr);
        }
    }
    // Read before PermuteRows so the moved current row can be traced below.
    const int oldCurrent = Row();
    PermuteRows(first, newToOld);
    // Composes the cross reference with the new order. Only done when it covers the range.
    // Example: entries [0,1,2], first 0, newToOld [2,0,1] gives [2,0,1].
    if (int(FSortRowXRef.size()) >= first + n) {
        std::vector<int> moved(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            moved[size_t(i)] = FSortRowXRef[size_t(first + newToOld[size_t(i)])];
        std::copy(moved.begin(), moved.end(), FSortRowXRef.begin() + first);
    }
    if (keepFirstCol) {
        for (int i = 0; i < n; ++i) {
            // The slot now holds the object that moved in with the row; it is cleared before
            // column 0's own object is restored.
            SetObjects(0, first + i, nullptr);
            TStringGrid::SetCells(0, first + i, col0Texts[size_t(i)]);
            SetObjects(0, first + i, col0Objects[size_t(i)]);
        }
    }
    // The current row's content moved: SortRow is where it went.
    FSortRow = oldCurrent;
    // Finds where the old current row went. Example: first 1, oldCurrent 2, newToOld [1,0] gives i
    // = 0, so FSortRow = 1. A current row outside the range keeps its index.
    if (oldCurrent >= first && oldCurrent < first + n)
        for (int i = 0; i < n; ++i)
            if (newToOld[size_t(i)] == oldCurrent - first) {
                FSortRow = first + i;
                break;
            }
    RowsSorted(first, newToOld);
    RowsRearranged();
}

// Sorts rows first .. last on the given levels and moves the store.
static void RunSort(TQelStringGrid& grid, const std::vector<std::pair<int, int>>& levels, int first,
                    int last)
{
    // A range of fewer than two rows is left as it is.
    if (last <= first)
        return;
    const std::vector<int> order = SortPositions(grid, levels, first, last);
    grid.ApplyRowOrder(first, order);
}

// One level for each column from col to the last, all in the same direction. Example: col 2 of 5
// columns gives levels 2, 3, 4. When col is at or past the total, col alone is used. The plan only
// goes past the first level when Full is set.
static std::vector<std::pair<int, int>> ColumnLevels(const TQelGridCore& grid, int col, int dir)
{
    std::vector<std::pair<int, int>> levels;
    const int total = grid.TotalColCount();
    for (int c = col; c < std::max(total, col + 1); ++c)
        levels.emplace_back(c, dir);
    return levels;
}

// Each packed index entry is split into its column and a direction of -1 (descending) or +1.
static std::vector<std::pair<int, int>> IndexLevels(const TQelGridCore& grid)
{
    std::vector<std::pair<int, int>> levels;
    for (int32_t entry : grid.SortIndexes())
        levels.emplace_back(TSortIndexList::Column(entry),
                            TSortIndexList::Descending(entry) ? -1 : 1);
    return levels;
}

// A negative sort column means no sort. The cross reference is rebuilt only when the row count has
// changed. Clearing the indexes makes this a plain column sort.
void TQelGridCore::QSort()
{
    if (FSortSettings.Column < 0)
        return;
    if (int(FSortRowXRef.size()) != RowCount())
        InitSortXRef();
    FSortIndexes.clear();
    FSortDir = FSortSettings.Direction == sdDescending ? -1 : 1;
    HideInplaceEdit();
    SortNormalRows(ColumnLevels(*this, FSortSettings.Column, FSortDir));
}

void TQelGridCore::QSortIndexed()
{
    // The indexed path needs at least one index; it throws rather than sorting nothing.
    if (FSortIndexes.empty())
        throw EQelGridError(QStringLiteral("No indexes specified for indexed sort"));
    if (int(FSortRowXRef.size()) != RowCount())
        InitSortXRef();
    FSortDir = 1;
    HideInplaceEdit();
    SortNormalRows(IndexLevels(*this));
}

// Sorts the rows between the fixed header rows and the fixed footers. ApplyRowOrder sets FSortRow.
// Then either the focus follows the moved row (MoveRowOnSort) or OnRowChanged reports the change.
// All of this happens inside BeginUpdate/EndUpdate, with the top row optionally restored.
void TQelGridCore::SortNormalRows(const std::vector<std::pair<int, int>>& levels)
{
    const int savedTop = TopRow();
    const int savedRow = Row();
    BeginUpdate();
    RunSort(WholeGrid(), levels, FixedRows(), RowCount() - FFixedFooters - 1);
    if (Navigation().MoveRowOnSort() && FSortRow != savedRow && FSortRow < RowCount())
        FocusCell(Col(), FSortRow, true, false);
    else if (OnRowChanged && FSortRow != savedRow)
        OnRowChanged(this, FSortRow, savedRow);
    if (Navigation().KeepScrollOnSort())
        SetTopRow(savedTop);
    EndUpdate();
    Invalidate();
}

void TQelGridCore::QUnSort()
{
    const int n = RowCount();
    // A cross reference that does not match the row count is reset, and nothing is restored.
    if (int(FSortRowXRef.size()) != n) {
        InitSortXRef();
        return;
    }
    FUnSortRowXRef = FSortRowXRef;
    // Position i takes the row that was at i before the sorts.
    std::vector<int> newToOld(size_t(n), -1);
    // Inverts the cross reference. Example: entries [2,0,1] give newToOld [1,2,0], so position 0
    // takes the current row 1, which held original row 0.
    for (int p = 0; p < n; ++p) {
        const int orig = FUnSortRowXRef[size_t(p)];
        // Catches an out-of-range or repeated entry.
        if (orig < 0 || orig >= n || newToOld[size_t(orig)] != -1) {
            InitSortXRef();  // not a permutation: nothing sound to restore
            return;
        }
        newToOld[size_t(orig)] = p;
    }
    HideInplaceEdit();
    BeginUpdate();
    const bool single = FSortSettings.SingleColumn;
    // Whole rows must move here, and ApplyRowOrder only updates the cross reference outside
    // single-column mode; afterwards the cross reference is identity again. The setting is
    // restored afterwards.
    FSortSettings.SingleColumn = false;
    ApplyRowOrder(0, newToOld);
    FSortSettings.SingleColumn = single;
    EndUpdate();
    Invalidate();
}

// Keeps the current direction; does nothing on a grid of one row or none.
void TQelGridCore::SortByColumn(int Col)
{
    if (RowCount() <= 1)
        return;
    FSortSettings.Column = Col;
    QSort();
}

void TQelGridCore::Sort(int Column, TSortDirection Direction)
{
    FSortSettings.Column = Column;
    FSortSettings.Direction = Direction;
    QSort();
}

// Clamps the range to the grid. Unlike QSort, it does not hide the editor, bracket with
// BeginUpdate, clear the indexes or move the focus.
void TQelGridCore::QuickSort(int Col, int Left, int Right)
{
    Left = std::max(Left, 0);
    Right = std::min(Right, RowCount() - 1);
    if (int(FSortRowXRef.size()) != RowCount())
        InitSortXRef();
    FSortDir = FSortSettings.Direction == sdDescending ? -1 : 1;
    RunSort(WholeGrid(), ColumnLevels(*this, Col, FSortDir), Left, Right);
}

void TQelGridCore::QuickSortIndexed(int Left, int Right)
{
    if (FSortIndexes.empty())
        throw EQelGridError(QStringLiteral("No indexes specified for indexed sort"));
    Left = std::max(Left, 0);
    Right = std::min(Right, RowCount() - 1);
    if (int(FSortRowXRef.size()) != RowCount())
        InitSortXRef();
    RunSort(WholeGrid(), IndexLevels(*this), Left, Right);
}

// CompareCells gives an ascending result, so r equal to FSortDir means Row1 belongs after Row2.
// Example: descending (FSortDir -1) with r = -1 swaps. The first column that differs decides; all
// ties return false.
bool TQelGridCore::SortLine(int Col, int ARow1, int ARow2)
{
    FSortDir = FSortSettings.Direction == sdDescending ? -1 : 1;
    for (int c = Col; c < TotalColCount(); ++c) {
        const int r = CompareCells(c, ARow1, FSortSettings.Direction, ARow2);
        if (r == FSortDir) {
            SortSwapRows(ARow1, ARow2);
            return true;
        }
        if (r != 0)
            return false;
    }
    return false;
}

void TQelGridCore::SortSwapRows(int ARow1, int ARow2)
{
    // Equal or out-of-range rows leave everything unchanged.
    if (ARow1 == ARow2 || ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount())
        return;
    const int lo = std::min(ARow1, ARow2), hi = std::max(ARow1, ARow2);
    // An identity order over lo..hi with its ends swapped moves only the two rows. Example: rows 3
    // and 5 give [2,1,0]. ApplyRowOrder then also keeps column 0 or single-column mode and updates
    // the cross reference.
    std::vector<int> perm(size_t(hi - lo + 1));
    for (size_t i = 0; i < perm.size(); ++i)
        perm[i] = int(i);
    std::swap(perm.front(), perm.back());
    const int savedSortRow = FSortRow;
    ApplyRowOrder(lo, perm);
    // ApplyRowOrder derived FSortRow from Row(); here the saved FSortRow is used instead,
    // following its row if it was one of the two swapped.
    FSortRow = savedSortRow == ARow1 ? ARow2 : (savedSortRow == ARow2 ? ARow1 : savedSortRow);
}

// ---------------------------------------------------------------------------
// Header clicks

void TQelGridCore::ClickSort(int ACol, TShiftState Shift)
{
    // OnCanSort may override the ignored-column decision either way. The sort also needs Show to
    // be on and more than two rows.
    const int realCol = RealColIndex(ACol);
    bool doSort = !IsIgnoredColumn(realCol);
    if (OnCanSort)
        OnCanSort(this, realCol, doSort);
    if (!FSortSettings.Show || RowCount() <= 2 || !doSort)
        return;
    QElapsedTimer timer;
    timer.start();
    const int leftCol = LeftCol();
    HideInplaceEdit();
    if (int(FSortRowXRef.size()) != RowCount())
        InitSortXRef();
    // Merged ranges cannot stay while rows move beneath them.  With AutoColumnMerge
    // they are split first; afterwards each column that held ranges over several rows
    // is merged again over its new runs of equal texts (the leftmost such column
    // alone, the others within its runs), and ranges inside one row follow that row.
    struct TRowRange {
        // Origin is the row's entry in the cross reference before the sort, so the range can be
        // found after rows move. Cols is the width in cells.
        int Col, Origin, Cols;
    };
    std::vector<int> mergedCols;
    std::vector<TRowRange> rowRanges;
    const bool remerge = FSortSettings.AutoColumnMerge && MergeCount() > 0;
    if (remerge) {
        for (int r = 0; r < RowCount(); ++r)
            for (int c = 0; c < ColCount(); ++c) {
                // Each merged range is visited once, at its base cell.
                if (!IsMergedCell(c, r) || BaseCell(c, r) != TGridCoord{c, r})
                    continue;
                const TPoint span = CellSpan(c, r);
                // A span counts extra cells beyond the base. For a range within one row, span.X +
                // 1 is its width.
                if (span.Y > 0) {
                    if (std::find(mergedCols.begin(), mergedCols.end(), c) == mergedCols.end())
                        mergedCols.push_back(c);
                } else if (span.X > 0) {
                    rowRanges.push_back({c, FSortRowXRef[size_t(r)], span.X + 1});
                }
            }
        // Sorted so the leftmost column is merged first, and alone.
        std::sort(mergedCols.begin(), mergedCols.end());
        SplitAllCells();
    }
    if (FSortSettings.IndexShow) {
        // IndexSortKey selects whether Shift or Ctrl adds or toggles a column in the index list.
        const bool key = FSortSettings.IndexSortKey == ikShift ? Shift.Contains(ssShift)
                                                               : Shift.Contains(ssCtrl);
        if (key) {
            if (FSortIndexes.FindIndex(realCol) >= 0)
                FSortIndexes.ToggleIndex(realCol);
            else
                FSortIndexes.AddIndex(realCol, FSortSettings.InitSortDirection == sdAscending);
        } else if (FSortIndexes.size() == 1 && TSortIndexList::Column(FSortIndexes[0]) == realCol) {
            FSortIndexes.ToggleIndex(realCol);
        } else {
            FSortIndexes.clear();
            FSortIndexes.AddIndex(realCol, FSortSettings.InitSortDirection == sdAscending);
        }
        QSortIndexed();
        // The first index's column becomes Column, or -1 when the list is empty.
        FSortSettings.Column = FSortIndexes.empty() ? -1 : TSortIndexList::Column(FSortIndexes[0]);
    } else {
        bool unsort = false;
        // A repeated click flips the direction. UndoSort restores the unsorted order when the
        // direction before the flip was not the initial one. Example: with initial ascending, the
        // clicks sort ascending, then descending, then unsort and set Column to -1.
        if (realCol == FSortSettings.Column) {
            const bool wasOther = FSortSettings.Direction != FSortSettings.InitSortDirection;
            FSortSettings.Direction =
                FSortSettings.Direction == sdAscending ? sdDescending : sdAscending;
            unsort = FSortSettings.UndoSort && wasOther;
        } else {
            FSortSettings.Direction = FSortSettings.InitSortDirection;
            FSortSettings.Column = realCol;
        }
        if (unsort) {
            QUnSort();
            FSortSettings.Column = -1;
        } else {
            QSort();
        }
    }
    // Milliseconds, timed before the ranges are merged again.
    FSortTime = uint32_t(timer.elapsed());
    if (remerge) {
        // Built from the cross reference after the sort, the inverse of it.
        std::vector<int> rowOf(FSortRowXRef.size(), -1);  // row index before the sorts -> row now
        for (size_t p = 0; p < FSortRowXRef.size(); ++p)
            if (FSortRowXRef[p] >= 0 && size_t(FSortRowXRef[p]) < rowOf.size())
                rowOf[size_t(FSortRowXRef[p])] = int(p);
        for (const TRowRange& range : rowRanges)
            if (range.Origin >= 0 && size_t(range.Origin) < rowOf.size() &&
                rowOf[size_t(range.Origin)] >= 0)
                MergeCells(range.Col, rowOf[size_t(range.Origin)], range.Cols, 1);
        for (size_t i = 0; i < mergedCols.size(); ++i)
            MergeColumnCells(mergedCols[i], i == 0);
    }
    CellControlsUpdate();
    // With KeepHorizScroll the leftmost displayed column stays through the sort.
    if (FNavigation.KeepHorizScroll() && LeftCol() != leftCol)
        SetLeftCol(leftCol);
    // Receives -1 after an unsort.
    if (OnClickSort)
        OnClickSort(this, FSortSettings.Column);
}

// Returns 0 for no mark, 1 for ascending and 2 for descending. Only a fixed row equal to the sort
// settings' Row can carry a mark.
int TQelGridCore::SortIndicator(int ACol, int ARow)
{
    if (!FSortSettings.Show || ARow != FSortSettings.Row || ARow >= FixedRows())
        return 0;
    const int realCol = RealColIndex(ACol);
    // With index display and a non-empty list, the mark comes from the column's index entry rather
    // than from Column.
    if (FSortSettings.IndexShow && !FSortIndexes.empty()) {
        const int k = FSortIndexes.FindIndex(realCol);
        if (k < 0)
            return 0;
        return TSortIndexList::Descending(FSortIndexes[size_t(k)]) ? 2 : 1;
    }
    if (realCol != FSortSettings.Column)
        return 0;
    return FSortSettings.Direction == sdAscending ? 1 : 2;
}

void TQelGridCore::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The pressed cell is read before the base handler runs.
    const TGridCoord down{PressedCol(), PressedRow()};
    TBaseGrid::MouseUp(button, shift, x, y);
    if (button == mbLeft)
        WholeGrid().CheckMouseUp(x, y);
    // A sort click needs the left button, a valid press and at least one fixed row.
    if (button != mbLeft || down.X < 0 || down.Y < 0 || FixedRows() == 0)
        return;
    const TGridCoord up = MouseCoord(x, y);
    // Press and release must be on the same cell, and on the sort row.
    if (up.X != down.X || up.Y != down.Y || up.Y != FSortSettings.Row)
        return;
    // Fixed columns sort only when the FixedCols setting allows it.
    if (up.X < FixedCols() && !FSortSettings.FixedCols)
        return;
    ClickSort(up.X, shift);
}
