// Grouping: Group sorts the rows on a column, puts a header row (a node) before each
// run of equal values and, with summaries, a summary row after it, and takes the
// column out; UnGroup undoes it.  The new layout is built in one pass: the grouping
// plan says where every row goes, the header and summary rows are added behind the
// grouped rows in one insertion, and one permutation moves everything into place.
// Inserting them one by one would shift the whole store once per group.  Derived
// grids see the permutation through RowsSorted, as for a sort.
#include "QelGrid.h"

#include "rows/GroupPlan.h"

namespace {

// Sets a flag for the life of the scope, even when an exception leaves it.
class TGroupingScope {
public:
    TGroupingScope(TQelStringGrid& grid, bool& flag) : FGrid(grid), FFlag(flag)
    {
        FGrid.BeginUpdate();
        FFlag = true;
    }
    ~TGroupingScope()
    {
        FFlag = false;
        FGrid.EndUpdate();
    }
    TGroupingScope(const TGroupingScope&) = delete;
    TGroupingScope& operator=(const TGroupingScope&) = delete;

private:
    TQelStringGrid& FGrid;
    bool& FFlag;
};

}  // namespace

void TQelStringGrid::SetGroupRowColors(int displRow, bool header, int fromCol, int toCol)
{
    const TColor back = header ? FGrouping.HeaderColor() : FGrouping.SummaryColor();
    const TColor backTo = header ? FGrouping.HeaderColorTo() : FGrouping.SummaryColorTo();
    const TColor text = header ? FGrouping.HeaderTextColor() : FGrouping.SummaryTextColor();
    if (back == clNone && backTo == clNone && text == clNone)
        return;
    for (int c = fromCol; c <= toCol; ++c) {
        TCellProperties* p = GetCellProperties(c, displRow);
        if (back != clNone)
            p->FBrushColor = back;
        if (backTo != clNone)
            p->FBrushColorTo = backTo;
        if (text != clNone)
            p->FFontColor = text;
    }
}

// Lays out the sorted rows first .. first + n - 1 as the plan says, writes the
// headers and summaries and makes the nodes.
void TQelStringGrid::LayOutGroups(const TGroupPlan& plan, int first, int headerCol)
{
    const int inserted = plan.Inserted();
    const int n = int(plan.Source.size()) - inserted;
    if (inserted > 0) {
        InsertRows(first + n, inserted, true);
        const std::vector<int> newToOld = plan.NewToOld();
        PermuteRows(first, newToOld);
        RowsSorted(first, newToOld);
        RowsRearranged();
    }
    const bool mergeHeader = FGrouping.MergeHeader();
    const bool mergeSummary = FGrouping.MergeSummary() && FGrouping.Summary();
    const int lastCol = ColCount() - 1;
    for (const TGroupPlanNode& node : plan.Nodes) {
        const int row = first + node.Row;
        if (node.Header) {
            WriteCellText(headerCol, row, node.Value);
            if (!mergeHeader)
                SetGroupRowColors(row, true, FixedCols(), lastCol);
        }
        AddNode(RealRowIndex(row), node.Span);
        // The node keeps its group's text too: UnGroup gives it back even when a
        // calculation has written over the header row's text.
        if (auto* g = dynamic_cast<TCellGraphic*>(CellGraphic(0, row)); g && node.Header)
            g->FCellText = node.Value;
    }
    for (int s : plan.Summaries) {
        auto* graphic = new TCellGraphic();
        graphic->FCellType = ctSummary;
        RemoveCellGraphic(0, first + s);
        SetCellGraphic(0, first + s, graphic);
        if (!mergeSummary)
            SetGroupRowColors(first + s, false, FixedCols(), lastCol);
    }
    FGroupHeaderless = !plan.Nodes.empty() && !plan.Nodes.front().Header;
}

void TQelStringGrid::MergeGroupRows()
{
    const bool mergeHeader = FGrouping.MergeHeader();
    const bool mergeSummary = FGrouping.MergeSummary() && FGrouping.Summary();
    if ((!mergeHeader && !mergeSummary) || ColCount() < 2)
        return;
    for (int r = FixedRows(); r < RowCount(); ++r) {
        const auto* g = dynamic_cast<const TCellGraphic*>(CellGraphic(0, r));
        const bool header = g && g->FCellType == ctNode && !(FGroupHeaderless && r == FixedRows());
        const bool summary = g && g->FCellType == ctSummary;
        if ((header && mergeHeader) || (summary && mergeSummary)) {
            MergeCells(1, r, ColCount() - 1, 1);
            SetGroupRowColors(r, header, 1, 1);
        }
    }
}

void TQelStringGrid::Group(int Colindex)
{
    if (Colindex < FixedCols() || Colindex >= ColCount())
        return;
    if (FGroupColumn != -1)
        UnGroup();
    const int first = FixedRows();
    const int last = RowCount() - FFixedFooters - 1;
    if (last < first)
        return;
    // The floating footer's last-row style would keep one more row (k = 2); this grid
    // has no such footer shown, so the last row is a normal one.
    {
        TGroupingScope scope(*this, FIsGrouping);
        FGroupColumn = Colindex;
        FGroupWidth = ColWidths(Colindex);
        if (FixedRows() > 0)
            FGroupCaption = Cells(Colindex, 0);
        if (FFixedFooters > 0)
            FGroupFooter = Cells(Colindex, RowCount() - 1);
        if (FSortSettings.AutoSortForGrouping)
            SortForGrouping(Colindex);
        const int headerCol = Colindex == 1 ? 2 : 1;
        // Views into the store: it does not change until the plan is made.
        std::vector<QStringView> values;
        values.reserve(size_t(last - first + 1));
        for (int r = first; r <= last; ++r)
            values.push_back(CellView(Colindex, r));
        LayOutGroups(MakeGroupPlan(values, FGrouping.Summary()), first, headerCol);
        RemoveCols(Colindex, 1);
        MergeGroupRows();
        if (FCellNode.ExpandOne())
            for (int r = FixedRows(); r < RowCount(); ++r)
                if (IsNode(r)) {
                    ExpandNode(RealRowIndex(r));
                    break;
                }
        if (Col() >= ColCount() || Row() >= RowCount())
            FocusCell(FixedCols(), FixedRows(), true, false);
        if (Row() != FixedRows() && FixedRows() < RowCount())
            SetRow(FixedRows());
    }
    RepaintSearchFooter();
}

void TQelStringGrid::UnGroup()
{
    if (FGroupColumn <= 0)
        return;
    const bool expandOne = FCellNode.ExpandOne();
    FCellNode.SetExpandOne(false);
    ExpandAll();
    const int groupCol = FGroupColumn;
    {
        TGroupingScope scope(*this, FIsGrouping);
        InsertCols(groupCol, 1);
        SetColWidths(groupCol, FGroupWidth);
        if (FixedRows() > 0)
            WriteCellText(groupCol, 0, FGroupCaption);
        if (FFixedFooters > 0)
            WriteCellText(groupCol, RowCount() - 1, FGroupFooter);
        const int first = FixedRows();
        const int last = RowCount() - FFixedFooters - 1;
        // Header rows are the nodes Group made, summary rows carry their mark; both go.
        // Every other row gets back the text of the group it stands in.
        std::vector<bool> inserted(size_t(std::max(last - first + 1, 0)), false);
        std::vector<int> nodes;
        // Rows in front of the first header held the sentinel: they get it back.
        QString value = GroupSentinel();
        for (int r = first; r <= last; ++r) {
            const auto* g = dynamic_cast<const TCellGraphic*>(CellGraphic(0, r));
            if (g && g->FCellType == ctNode) {
                nodes.push_back(r);
                if (!(FGroupHeaderless && r == first)) {
                    inserted[size_t(r - first)] = true;
                    value = g->FCellText;
                    continue;
                }
            } else if (g && g->FCellType == ctSummary) {
                inserted[size_t(r - first)] = true;
                continue;
            }
            WriteCellText(groupCol, r, value);
        }
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            RemoveNode(RealRowIndex(*it));
        int removed = 0;
        for (int r = first; r <= last; ++r) {
            if (!inserted[size_t(r - first)])
                continue;
            ++removed;
            if (const TCellProperties* p = FindCellProperties(1, r); p && p->FCellSpanX > 0)
                SplitCells(1, r);
            FreeCellPropertiesRange(0, r, TotalColCount() - 1, r);
        }
        if (removed > 0) {
            const std::vector<int> newToOld = UnGroupOrder(inserted);
            PermuteRows(first, newToOld);
            RowsSorted(first, newToOld);
            RowsRearranged();
            RemoveRows(last - removed + 1, removed);
        }
        FGroupColumn = -1;
        FGroupHeaderless = false;
    }
    FCellNode.SetExpandOne(expandOne);
    Invalidate();
}

void TQelStringGrid::SetGroupColumn(int value)
{
    if (value == -1)
        UnGroup();
    else if (value > 0)
        Group(value);
}

// Fills each expanded group's summary row (or, without summaries, its header row)
// with a calculation over the group's rows.
void TQelStringGrid::GroupCalc(int ACol, int kind)
{
    const bool summary = FGrouping.Summary();
    int r = FixedRows();
    while (r < RowCount()) {
        if (!IsNode(r) || GetNodeState(r)) {
            ++r;
            continue;
        }
        int span = GetNodeSpan(r);
        if (span <= 0) {
            // Reaches down to the next node row.
            span = 1;
            while (r + span < RowCount() && !IsNode(r + span))
                ++span;
        }
        const int from = r + 1;
        const int to = r + span - 1;
        const int target = summary ? r + span : r;
        if (target < RowCount()) {
            double value = 0;
            switch (kind) {
            case 1: value = ColumnSum(ACol, from, to); break;
            case 2: value = ColumnAvg(ACol, from, to); break;
            case 3: value = ColumnMin(ACol, from, to); break;
            case 4: value = ColumnMax(ACol, from, to); break;
            case 6:
                if (OnGroupCalc)
                    OnGroupCalc(this, ACol, from, to, value);
                break;
            case 7: value = ColumnDistinct(ACol, from, to); break;
            case 8: value = ColumnStdDev(ACol, from, to); break;
            default: break;
            }
            if (kind == 5)
                SetCellAsInteger(ACol, target, span - 1);
            else
                SetCellAsFloat(ACol, target, value);
        }
        r += span;
    }
}

void TQelStringGrid::GroupSum(int ColIndex) { GroupCalc(ColIndex, 1); }
void TQelStringGrid::GroupAvg(int ColIndex) { GroupCalc(ColIndex, 2); }
void TQelStringGrid::GroupMin(int ColIndex) { GroupCalc(ColIndex, 3); }
void TQelStringGrid::GroupMax(int ColIndex) { GroupCalc(ColIndex, 4); }
void TQelStringGrid::GroupCount(int ColIndex) { GroupCalc(ColIndex, 5); }
void TQelStringGrid::GroupCustomCalc(int ColIndex) { GroupCalc(ColIndex, 6); }
void TQelStringGrid::GroupDistinct(int ColIndex) { GroupCalc(ColIndex, 7); }
void TQelStringGrid::GroupStdDev(int ColIndex) { GroupCalc(ColIndex, 8); }
