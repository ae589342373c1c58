#include "edit/NodeClicks.h"

#include "QelGrid.h"
#include "cells/MergeSpans.h"
#include "look/NodeCells.h"

namespace {

// Expands (expand true) or contracts the node of a displayed row when it is in the
// other state, asking the before-callback first and telling the after-callback; true
// when the state changed.
bool toggleNode(TQelStringGrid& grid, int row, bool expand)
{
    const TCellGraphic* g = GridNodeGraphic(grid, row);
    if (!g || g->FCellBoolean != expand)
        return false;
    const int real = grid.RealRowIndex(row);
    bool allow = true;
    if (expand) {
        if (grid.OnBeforeExpandNode)
            grid.OnBeforeExpandNode(&grid, row, real, allow);
        if (!allow)
            return false;
        grid.ExpandNode(real);
        if (grid.OnExpandNode)
            grid.OnExpandNode(&grid, row, real);
    } else {
        if (grid.OnBeforeContractNode)
            grid.OnBeforeContractNode(&grid, row, real, allow);
        if (!allow)
            return false;
        grid.ContractNode(real);
        if (grid.OnContractNode)
            grid.OnContractNode(&grid, row, real);
    }
    grid.RepaintRow(row);
    return true;
}

// The current cell is in the node column: column 0, the first column the cursor can
// reach, or a cell merged across the row (a merged group header).
bool inNodeColumn(const TQelStringGrid& grid)
{
    const int col = grid.Col();
    if (col == 0 || col == grid.FixedCols())
        return true;
    if (!grid.HasCellProps())
        return false;
    const TGridCoord base = grid.BaseCell(grid.RealColIndex(col), grid.Row());
    const TCellProperties* p = grid.FindCellProperties(base.X, base.Y);
    return p && TMergeSpans::SpansCells(*p) && p->FCellSpanX > 0;
}

}  // namespace

bool GridNodeMouseDown(TQelStringGrid& grid, int x, int y)
{
    const int row = GridNodeGlyphRowAt(grid, x, y);
    if (row < 0)
        return false;
    if (grid.OnClickCell)
        grid.OnClickCell(&grid, row, 0);
    if (row < grid.FixedRows()) {
        // The fixed row's glyph: every node at once, the glyph showing the new state.
        if (GridAllNodesContracted(grid))
            grid.ExpandAll();
        else
            grid.ContractAll();
        grid.Invalidate();
        return true;
    }
    const TCellGraphic* g = GridNodeGraphic(grid, row);
    const bool expand = g && g->FCellBoolean;
    toggleNode(grid, row, expand);
    if (grid.MouseActions().MoveRowOnNodeClick() && row < grid.RowCount() && row != grid.Row())
        grid.FocusCell(std::max(grid.Col(), grid.FixedCols()), row, true);
    return true;
}

bool GridNodeCharKey(TQelStringGrid& grid, QChar ch)
{
    if ((ch != u'+' && ch != u'-') || grid.EditorVisible())
        return false;
    const int row = grid.Row();
    if (row < grid.FixedRows() || !GridNodeGraphic(grid, row))
        return false;
    toggleNode(grid, row, ch == u'+');
    return true;
}

bool GridNodeArrowKey(TQelStringGrid& grid, TKey key, TShiftState shift)
{
    if ((key != VK_LEFT && key != VK_RIGHT) || !shift.Empty() || grid.EditorVisible())
        return false;
    const int row = grid.Row();
    if (row < grid.FixedRows() || !GridNodeGraphic(grid, row) || !inNodeColumn(grid))
        return false;
    // Right on an expanded node and Left on a contracted one move the cursor as usual.
    return toggleNode(grid, row, key == VK_RIGHT);
}
