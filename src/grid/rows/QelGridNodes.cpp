// Tree nodes of TQelStringGrid: node rows, their levels and spans, expanding and
// contracting them, and row insertion and removal inside an outline.
//
// A node lives in the TCellGraphic of column 0 of its row (see QelGrid.h).  Its span
// counts real rows: a node at real row R covers R .. R + span - 1, whatever is hidden
// in between, so contracting hides the shown rows of that real range and expanding
// brings back the hidden rows of it.  Nested nodes inside a contracted node are marked
// expanded: their rows went into the same hidden block and come back with it.
#include "QelGrid.h"

#include <algorithm>
#include <typeinfo>

namespace {

// The column-0 level of a displayed row (0 without properties).
int RowLevel(const TQelStringGrid& g, int displRow)
{
    const TCellProperties* props = g.FindCellProperties(0, displRow);
    return props ? props->FNodeLevel : 0;
}

// The node graphic of a cell's object, or null.  The walks over a whole outline call
// it for every row, and every row of an outline carries properties (its level): the
// exact type is tested first, which is cheaper than a cast through the hierarchy.
TCellGraphic* NodeGraphicOf(TObject* obj)
{
    if (!obj)
        return nullptr;
    const TCellProperties* props = typeid(*obj) == typeid(TCellProperties)
                                       ? static_cast<const TCellProperties*>(obj)
                                       : dynamic_cast<const TCellProperties*>(obj);
    TObject* graphic = props ? props->FGraphicObject : nullptr;
    auto* g = graphic ? dynamic_cast<TCellGraphic*>(graphic) : nullptr;
    return g && g->FCellType == ctNode ? g : nullptr;
}

// Calls f(displRow, node graphic or null) for the displayed rows from .. to - 1, in
// order, for the walks over a whole outline: the rows' column-0 objects are looked up
// a batch at a time and fetched together, so that the rows do not wait for memory one
// by one.  f must not change the rows.
template <typename F>
void ForEachRowNode(const TQelStringGrid& grid, int from, int to, F&& f)
{
    constexpr int kBatch = 32;
    TObject* objects[kBatch];
    for (int first = from; first < to; first += kBatch) {
        const int end = std::min(to, first + kBatch);
        for (int d = first; d < end; ++d) {
            objects[d - first] = grid.Objects(0, d);
            if (objects[d - first])
                __builtin_prefetch(objects[d - first]);
        }
        for (int d = first; d < end; ++d)
            f(d, NodeGraphicOf(objects[d - first]));
    }
}

// The node graphic kept in a hidden row's record, or null.
TCellGraphic* HiddenNodeGraphic(const TGridItem& item) { return NodeGraphicOf(item.ObjectAt(0)); }

}  // namespace

// ---------------------------------------------------------------------------
// Private steps

TCellGraphic* TQelStringGrid::NodeGraphic(int displRow) const
{
    if (displRow < 0 || displRow >= RowCount() || TotalColCount() < 1)
        return nullptr;
    // Called for every row by the walks over a whole outline: the object alone, not
    // the text beside it (one memory read less per row).
    return NodeGraphicOf(Objects(0, displRow));
}

bool TQelStringGrid::IsShownRealRow(int realRow) const
{
    return realRow >= 0 && realRow < TotalRowCount() && !IsHiddenRow(realRow);
}

int TQelStringGrid::NextNodeRow(int displRow) const
{
    const int end = RowCount() - FFixedFooters;
    for (int r = displRow + 1; r < end; ++r)
        if (NodeGraphic(r))
            return r;
    return std::max(end, displRow + 1);
}

int TQelStringGrid::NodeLastRealRow(int displRow) const
{
    const TCellGraphic* g = NodeGraphic(displRow);
    if (!g)
        return -1;
    const int realD = RealRowIndex(displRow);
    // Footer rows never belong to a node.
    const int footerReal = RealRowIndex(std::max(RowCount() - FFixedFooters, displRow + 1));
    int last =
        g->FCellIndex > 0 ? realD + g->FCellIndex - 1 : RealRowIndex(NextNodeRow(displRow)) - 1;
    return std::min(last, footerReal - 1);
}

void TQelStringGrid::AddNodeLevels(int fromDispl, int toDispl, int delta)
{
    fromDispl = std::max(fromDispl, 0);
    toDispl = std::min(toDispl, RowCount() - 1);
    for (int r = fromDispl; r <= toDispl; ++r) {
        if (delta > 0) {
            GetCellProperties(0, r)->FNodeLevel += delta;
        } else if (TCellProperties* props = FindCellProperties(0, r)) {
            props->FNodeLevel = std::max(0, props->FNodeLevel + delta);
        }
    }
}

void TQelStringGrid::ExpandNodeInner(int realRow)
{
    if (!IsShownRealRow(realRow))
        return;
    const int d = DisplRowIndex(realRow);
    TCellGraphic* g = NodeGraphic(d);
    if (!g || !g->FCellBoolean)
        return;
    g->FCellBoolean = false;
    // The hidden rows between the node and the next shown row, within the node's span.
    const int n = g->FCellIndex > 0 ? d + 1 : NextNodeRow(d);
    int last = RealRowIndex(n) - 1;
    if (g->FCellIndex > 0)
        last = std::min(last, realRow + g->FCellIndex - 1);
    const int savedTop = TopRow();
    const bool rowSelect = Options().Contains(goRowSelect);
    BeginUpdate();
    UnHideRows(realRow + 1, last);
    if (rowSelect)
        SetTopRow(std::min(savedTop, std::max(RowCount() - 1, 0)));
    EndUpdate();
    InvalidateCell(0, DisplRowIndex(realRow));
}

void TQelStringGrid::ForgetNodesInRows(int fromRow, int toRow)
{
    if (FNumNodes <= 0)
        return;
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, RowCount() - 1);
    for (int r = fromRow; r <= toRow && FNumNodes > 0; ++r)
        if (NodeGraphic(r))
            --FNumNodes;
}

// ---------------------------------------------------------------------------
// Nodes

void TQelStringGrid::AddNode(int ARow, int Span)
{
    if (Span < 0 || !IsShownRealRow(ARow))
        return;
    const int d = DisplRowIndex(ARow);
    if (d < 0 || d >= RowCount())
        return;
    // A node made again over an existing one replaces it, levels and count included.
    if (NodeGraphic(d))
        RemoveNode(ARow);
    auto* g = new TCellGraphic();
    g->FCellType = ctNode;
    g->FCellBoolean = false;
    g->FCellIndex = Span;
    g->Calc().FCellErrFrom = 0;
    g->FCellAngle = d;
    g->FCellHAlign = haBeforeText;
    g->FCellVAlign = vaCenter;
    g->Calc().FCellVar = TCellValue(-1.0);
    RemoveCellGraphic(0, d);
    SetCellGraphic(0, d, g);
    AddNodeLevels(d, d + Span - 1, 1);
    if (FNumNodes == 0)
        InvalidateCol(0);
    ++FNumNodes;
    if (Col() == 0 && ColCount() > 1)
        SetCol(1);
}

void TQelStringGrid::RemoveNode(int ARow)
{
    if (!IsShownRealRow(ARow) || !NodeGraphic(DisplRowIndex(ARow)))
        return;
    ExpandNodeInner(ARow);
    const int d = DisplRowIndex(ARow);
    const int span = NodeGraphic(d)->FCellIndex;
    AddNodeLevels(d, d + span - 1, -1);
    RemoveCellGraphic(0, d);
    FNumNodes = std::max(0, FNumNodes - 1);
    // Without nodes nothing stays contracted.
    if (FNumNodes == 0)
        ReleaseOutlineLevel();
}

void TQelStringGrid::RemoveAllNodes()
{
    if (!HasNodes())
        return;
    BeginUpdate();
    ExpandAll();
    for (int d = 0; d < RowCount(); ++d) {
        if (const TCellGraphic* g = NodeGraphic(d)) {
            AddNodeLevels(d, d + g->FCellIndex - 1, -1);
            RemoveCellGraphic(0, d);
            FNumNodes = std::max(0, FNumNodes - 1);
        }
    }
    EndUpdate();
    Invalidate();
}

bool TQelStringGrid::IsNode(int ARow) const { return NodeGraphic(ARow) != nullptr; }

bool TQelStringGrid::IsSummary(int ARow) const
{
    if (ARow < 0 || ARow >= RowCount())
        return false;
    const TCellProperties* props = FindCellProperties(0, ARow);
    const TCellGraphic* g = props ? props->Graphic() : nullptr;
    return g && g->FCellType == ctSummary;
}

bool TQelStringGrid::GetNodeState(int ARow) const
{
    const TCellGraphic* g = NodeGraphic(ARow);
    return g && g->FCellBoolean;
}

void TQelStringGrid::SetNodeState(int ARow, bool Value)
{
    const TCellGraphic* g = NodeGraphic(ARow);
    if (!g || g->FCellBoolean == Value)
        return;
    if (Value)
        ContractNode(RealRowIndex(ARow));
    else
        ExpandNode(RealRowIndex(ARow));
}

int TQelStringGrid::GetNodeLevel(int ARow) const
{
    return NodeGraphic(ARow) ? RowLevel(*this, ARow) : -1;
}

int TQelStringGrid::GetNodeSpan(int ARow) const
{
    const TCellGraphic* g = NodeGraphic(ARow);
    return g ? g->FCellIndex : -1;
}

void TQelStringGrid::SetNodeSpan(int ARow, int Span)
{
    if (TCellGraphic* g = NodeGraphic(ARow))
        g->FCellIndex = std::max(0, Span);
}

void TQelStringGrid::UpdateNodeSpan(int ARow, int Delta)
{
    if (TCellGraphic* g = NodeGraphic(ARow))
        g->FCellIndex = std::max(0, g->FCellIndex + Delta);
}

int TQelStringGrid::GetSubNodeCount(int ARow) const
{
    const TCellGraphic* g = NodeGraphic(ARow);
    return g ? g->Calc().FCellErrFrom : 0;
}

void TQelStringGrid::UpdateSubNodeCount(int ARow, int Delta)
{
    // The count is of rows added under the node: it never goes below none.
    if (TCellGraphic* g = NodeGraphic(ARow))
        g->Calc().FCellErrFrom = std::max(0, g->Calc().FCellErrFrom + Delta);
}

int TQelStringGrid::GetNodeSpanType(int ARow) const
{
    if (NodeGraphic(ARow))
        return 0;
    if (ARow < 0 || ARow >= RowCount())
        return 1;
    const int next = ARow + 1;
    if (next < RowCount() - FFixedFooters && RowLevel(*this, next) >= RowLevel(*this, ARow))
        return 2;
    return 1;
}

int TQelStringGrid::GetParentRow(int ARow) const
{
    if (FNumNodes <= 0 || ARow < 0 || ARow >= RowCount())
        return -1;
    int level = 65535;
    int fallback = -1;
    if (NodeGraphic(ARow)) {
        level = RowLevel(*this, ARow);
        fallback = ARow;
    }
    // Contracted nodes on the way up cover fewer displayed rows than their span.
    int shrink = 0;
    for (int r = ARow; r >= FixedRows(); --r) {
        const TCellGraphic* g = NodeGraphic(r);
        if (!g || RowLevel(*this, r) >= level)
            continue;
        if (g->FCellBoolean && g->FCellIndex > 0)
            shrink += g->FCellIndex - 1;
        if (r + g->FCellIndex - shrink > ARow)
            return r;
    }
    return fallback;
}

// ---------------------------------------------------------------------------
// Expanding and contracting

void TQelStringGrid::ExpandNode(int ARow)
{
    if (!IsShownRealRow(ARow) || !GetNodeState(DisplRowIndex(ARow)))
        return;
    if (FCellNode.ExpandOne()) {
        // Every other expanded node closes; the nodes around ARow stay open so that it
        // remains shown.
        for (int r = FixedRows(); r < RowCount(); ++r) {
            const TCellGraphic* g = NodeGraphic(r);
            if (!g || g->FCellBoolean)
                continue;
            const int real = RealRowIndex(r);
            if (real < ARow && NodeLastRealRow(r) >= ARow)
                continue;
            ContractNode(real);
        }
    }
    ExpandNodeInner(ARow);
}

void TQelStringGrid::ContractNode(int ARow)
{
    HideInplaceEdit();
    if (!IsShownRealRow(ARow))
        return;
    const int d = DisplRowIndex(ARow);
    TCellGraphic* g = NodeGraphic(d);
    if (!g || g->FCellBoolean)
        return;
    g->FCellBoolean = true;
    const int last = NodeLastRealRow(d);
    if (last <= ARow) {
        InvalidateCell(0, d);
        return;
    }
    // Nested nodes go into the hidden block expanded, shown or hidden already.
    const int lastDispl = DisplRowIndex(last + 1) - 1;
    for (int r = d + 1; r <= lastDispl; ++r)
        if (TCellGraphic* inner = NodeGraphic(r))
            inner->FCellBoolean = false;
    for (const auto& item : FGridItems)
        if (item->FIdx > ARow && item->FIdx <= last)
            if (TCellGraphic* inner = HiddenNodeGraphic(*item))
                inner->FCellBoolean = false;
    HideRows(ARow + 1, last);
    InvalidateCell(0, DisplRowIndex(ARow));
}

void TQelStringGrid::ReleaseOutlineLevel()
{
    if (FOutlineLevel < 0)
        return;
    // Only the top level can go; a filter's level above it stays where it is (the
    // outline's level then goes when the filter's is removed and this runs again).
    if (FFilterLevel == FOutlineLevel + 1)
        FFilterLevel = FOutlineLevel;
    else if (FFilterLevel > FOutlineLevel)
        return;
    FOutlineLevel = -1;
}

void TQelStringGrid::ExpandAll()
{
    if (!HasNodes()) {
        ReleaseOutlineLevel();
        return;
    }
    BeginUpdate();
    // All at once: the hidden rows of every contracted node go back in one pass.  A
    // row that comes back may be a contracted node itself; another round opens it.
    for (bool again = true; again;) {
        again = false;
        std::vector<std::pair<int, int>> ranges;  // real rows, ascending, disjoint
        ForEachRowNode(*this, FixedRows(), RowCount(), [&](int d, TCellGraphic* g) {
            if (!g || !g->FCellBoolean)
                return;
            g->FCellBoolean = false;
            const int real = RealRowIndex(d);
            const int n = g->FCellIndex > 0 ? d + 1 : NextNodeRow(d);
            int last = RealRowIndex(n) - 1;
            if (g->FCellIndex > 0)
                last = std::min(last, real + g->FCellIndex - 1);
            // As UnHideRows: only when the row below the node is hidden.
            if (last > real && IsHiddenRow(real + 1))
                ranges.emplace_back(real + 1, last);
        });
        if (ranges.empty())
            break;
        THiddenRowStore::TItems all = FGridItems.TakeAll();
        THiddenRowStore::TItems back;
        THiddenRowStore::TItems keep;
        back.reserve(all.size());
        size_t k = 0;
        // Whether a row that comes back is a contracted node asks for its column-0
        // object and that object's graphic: a batch of records has its objects looked
        // up and fetched first, so that the records do not wait for memory one by one.
        constexpr size_t kBatch = 32;
        TObject* col0[kBatch];
        for (size_t from = 0; from < all.size(); from += kBatch) {
            const size_t to = std::min(all.size(), from + kBatch);
            for (size_t i = from; i < to; ++i) {
                col0[i - from] = again ? nullptr : all[i]->ObjectAt(0);
                if (col0[i - from])
                    __builtin_prefetch(col0[i - from]);
            }
            for (size_t i = from; i < to; ++i) {
                std::unique_ptr<TGridItem>& item = all[i];
                while (k < ranges.size() && ranges[k].second < item->FIdx)
                    ++k;
                if (k < ranges.size() && item->FIdx >= ranges[k].first) {
                    const TCellGraphic* inner = NodeGraphicOf(col0[i - from]);
                    again = again || (inner && inner->FCellBoolean);
                    back.push_back(std::move(item));
                } else {
                    keep.push_back(std::move(item));
                }
            }
        }
        FGridItems.InsertAll(std::move(keep));
        RestoreHiddenRows(std::move(back), true);
    }
    // Every node is open: ContractAll's rows are all back.
    ReleaseOutlineLevel();
    EndUpdate();
    InvalidateCol(0);
}

void TQelStringGrid::ContractAll()
{
    if (!HasNodes())
        return;
    HideInplaceEdit();
    BeginUpdate();
    ExpandAll();
    // Each outermost node hides the rest of its span; nested nodes go with it, marked
    // expanded.  Rows outside nodes are stepped over one by one.
    std::vector<int> rows;
    const int end = RowCount() - FFixedFooters;
    for (int r = FixedRows(); r < end;) {
        TCellGraphic* g = NodeGraphic(r);
        if (!g) {
            ++r;
            continue;
        }
        g->FCellBoolean = true;
        const int last =
            std::min(g->FCellIndex > 0 ? r + g->FCellIndex - 1 : NextNodeRow(r) - 1, end - 1);
        for (int i = r + 1; i <= last; ++i)
            rows.push_back(i);
        r = std::max(last, r) + 1;
    }
    if (!rows.empty()) {
        FOutlineLevel = FFilterLevel;
        HideRowList(rows);
    }
    CellControlsUpdate();
    CalcFooter(-1);
    EndUpdate();
    InvalidateCol(0);
}

// ---------------------------------------------------------------------------
// Rows inside an outline

void TQelStringGrid::InsertNormalRow(int ARow)
{
    if (ARow < 0 || ARow > TotalRowCount())
        return;
    // InsertRows moves the hidden rows at or below the new row down with the rows.
    InsertRows(DisplRowIndex(ARow), 1, true);
}

void TQelStringGrid::RemoveNormalRow(int ARow)
{
    if (ARow < 0 || ARow >= RowCount())
        return;
    // A node row goes as a node first, so that its rows come back and the count holds.
    if (NodeGraphic(ARow))
        RemoveNode(RealRowIndex(ARow));
    RemoveRows(ARow, 1);
}

void TQelStringGrid::WidenNodeAncestors(int parent, int lastLevel)
{
    int current = parent;
    while (lastLevel > 1 && current >= FixedRows()) {
        const int up = GetParentRow(current);
        if (up < 0 || up == current)
            break;
        current = up;
        if (RowLevel(*this, current) >= lastLevel)
            continue;
        UpdateNodeSpan(current, 1);
        UpdateSubNodeCount(current, 1);
        ExpandNodeInner(RealRowIndex(current));
        lastLevel = RowLevel(*this, current);
    }
}

void TQelStringGrid::InsertChildRow(int ARow, int InsertAt)
{
    if (!IsShownRealRow(ARow) || InsertAt < 0)
        return;
    const int d = DisplRowIndex(ARow);
    if (d < FixedRows() || d >= RowCount() - FFixedFooters)
        return;
    int level = 1;
    // A row put in at a node row goes under that node; any other row under the node
    // that covers it.
    const int p = NodeGraphic(d) ? d : GetParentRow(d);
    if (p >= 0) {
        UpdateNodeSpan(p, 1);
        UpdateSubNodeCount(p, 1);
        ExpandNodeInner(RealRowIndex(p));
        level = RowLevel(*this, p);
        WidenNodeAncestors(p, level);
    }
    const bool moveContent = NodeGraphic(d) && InsertAt == 0;
    if (moveContent)
        InsertAt = 1;
    const int at = std::min(DisplRowIndex(ARow) + InsertAt, RowCount() - FFixedFooters);
    InsertRows(at, 1, true);
    if (moveContent) {
        // The node row keeps only its node; its texts and user values go to the new row.
        for (int c = 0; c < TotalColCount(); ++c) {
            WriteRawCellText(c, at, ReadRawCellText(c, at - 1));
            WriteRawCellText(c, at - 1, QString());
            if (c == 0)
                continue;
            if (TCellProperties* props = FindCellProperties(c, at - 1); props && props->FObject) {
                GetCellProperties(c, at)->FObject = props->FObject;
                props->FObject = 0;
            }
        }
    }
    if (p >= 0)
        GetCellProperties(0, at)->FNodeLevel = level;
}

void TQelStringGrid::RemoveChildRow(int ARow)
{
    if (!IsShownRealRow(ARow))
        return;
    int d = DisplRowIndex(ARow);
    if (d < FixedRows() || d >= RowCount() - FFixedFooters)
        return;
    // A node row goes as a node first: its own rows stay, under its parent.
    if (NodeGraphic(d)) {
        RemoveNode(ARow);
        d = DisplRowIndex(ARow);
    }
    int p = GetParentRow(d);
    if (p >= 0) {
        const int level = RowLevel(*this, p);
        if (GetNodeSpan(p) > 1) {
            UpdateNodeSpan(p, -1);
            UpdateSubNodeCount(p, -1);
        }
        for (;;) {
            ExpandNodeInner(RealRowIndex(p));
            if (RowLevel(*this, p) <= 1)
                break;
            const int up = GetParentRow(p);
            if (up < 0 || up == p || RowLevel(*this, up) >= level)
                break;
            p = up;
            if (GetNodeSpan(p) > 1) {
                UpdateNodeSpan(p, -1);
                UpdateSubNodeCount(p, -1);
            }
        }
    }
    d = DisplRowIndex(ARow);
    const int realD = ARow;
    DeleteRows(d, 1);
    // The cell controls of the rows below follow them up.
    if (HasCellControls()) {
        MoveCellControls(realD + 1, -1);
        CellControlsUpdate();
    }
}
