// TQelStringGrid: check propagation between tree nodes and their rows (Grouping's
// AutoCheckGroup). Toggling a node's box gives every row under it the same state; toggling a
// row's box sets its node's box from the states of all rows under the node, and so on up to
// the outermost node. Rows are walked by real index: a node covers the real rows after its
// own up to its span, whether nested nodes are contracted or not. The states are set
// without callbacks, as SetCheckBoxState does.
#include "QelGrid.h"

void TQelStringGrid::PropagateCheck(int ACol, int ARow, bool State)
{
    if (!FGrouping.AutoCheckGroup() || FNumNodes <= 0)
        return;
    const int displRow = DisplRowIndex(ARow);
    if (displRow < FixedRows() || displRow >= RowCount() || RealRowIndex(displRow) != ARow)
        return;
    if (IsNode(displRow)) {
        const int span = GetNodeSpan(displRow);
        for (int k = 1; k < span && ARow + k < TotalRowCount(); ++k)
            SetCheckBoxState(ACol, ARow + k, State);
    }
    UpdateParentChecks(ACol, displRow);
}

void TQelStringGrid::UpdateParentChecks(int ACol, int displRow)
{
    // Each step goes one level out; the depth of the outline bounds the walk.
    for (int row = displRow, guard = 0; guard < RowCount(); ++guard) {
        const int parent = GetParentRow(row);
        if (parent < FixedRows() || parent == row)
            return;
        const int realParent = RealRowIndex(parent);
        TCheckBoxState parentState = cbUnchecked;
        if (!GetCheckBoxState(ACol, realParent, parentState))
            return;
        bool any = false, all = true, none = true;
        const int span = GetNodeSpan(parent);
        for (int k = 1; k < span && realParent + k < TotalRowCount(); ++k) {
            TCheckBoxState s = cbUnchecked;
            if (!GetCheckBoxState(ACol, realParent + k, s))
                continue;
            any = true;
            all = all && s == cbChecked;
            none = none && s == cbUnchecked;
        }
        if (!any)
            return;
        const TCheckBoxState next = all ? cbChecked : none ? cbUnchecked : cbGrayed;
        // A tri-state box shows a mixed group grayed; a two-state box is checked only when
        // every row is.
        if (!SetCheckBoxState(ACol, realParent, next))
            SetCheckBoxState(ACol, realParent, next == cbChecked);
        row = parent;
    }
}
