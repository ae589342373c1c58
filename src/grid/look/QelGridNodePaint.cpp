// TQelStringGrid: outline nodes on the screen. Column 0 of a row inside a node shows the
// tree lines and, on a node row, the node's glyph, with the text after them; group
// header and summary rows get their lines. The row's place in the outline is read from
// column 0's cells (the node graphic and the level), the look from CellNode.
#include "QelGrid.h"

#include "look/NodeCells.h"

#include <QPainter>

#include <algorithm>

namespace {

// Rows looked at below a row to see whether a level's line goes on; beyond them it is
// taken to go on (a very long run of deeper rows).
constexpr int kLineLookahead = 64;

TNodeGlyphKind glyphKind(TNodeType type)
{
    switch (type) {
    case cnFlat: return ngFlat;
    case cn3D: return ng3D;
    case cnGlyph: return ngImages;
    case cnLeaf: return ngLeaf;
    case cnXP: break;
    }
    return ngNative;
}

bool gridHasNodes(const TQelStringGrid& grid) { return grid.NumNodes() > 0; }

QRect toQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

TNodeLook GridNodeLook(const TQelStringGrid& grid)
{
    const TCellNode& settings = grid.CellNode();
    TNodeLook look;
    look.Kind = glyphKind(settings.NodeType());
    look.Indent = settings.NodeIndent();
    look.ShowTree = settings.ShowTree();
    look.ShowTreeFull = settings.ShowTreeFull();
    look.TreeColor = settings.TreeColor();
    look.NodeColor = settings.NodeColor();
    look.Color = settings.Color();
    look.ExpandGlyph = settings.ExpandGlyph();
    look.ContractGlyph = settings.ContractGlyph();
    return look;
}

const TCellGraphic* GridNodeGraphic(const TQelStringGrid& grid, int row)
{
    if (row < 0 || row >= grid.RowCount() || !grid.HasCellProps())
        return nullptr;
    const TCellProperties* props = grid.FindCellProperties(0, row);
    const TCellGraphic* g = props ? props->Graphic() : nullptr;
    return g && g->FCellType == ctNode ? g : nullptr;
}

int GridNodeLevel(const TQelStringGrid& grid, int row)
{
    if (row < 0 || row >= grid.RowCount() || !grid.HasCellProps())
        return 0;
    const TCellProperties* props = grid.FindCellProperties(0, row);
    return props ? std::max(0, props->FNodeLevel) : 0;
}

TNodeRowShape GridNodeRowShape(const TQelStringGrid& grid, int row)
{
    TNodeRowShape shape;
    shape.Level = GridNodeLevel(grid, row);
    if (const TCellGraphic* g = GridNodeGraphic(grid, row)) {
        shape.IsNode = true;
        shape.Contracted = g->FCellBoolean;
    }
    if (shape.Level <= 0)
        return shape;
    // The line of level k goes on below the row while the rows that follow are the
    // level-k node's: plain rows at level k and nodes at level k + 1 (their deeper rows
    // are passed over). A node at level k or any row above level k ends it.
    shape.Continues.assign(size_t(shape.Level), false);
    std::vector<bool> decided(size_t(shape.Level), false);
    int open = shape.Level;
    const int last = grid.RowCount() - grid.FixedFooters() - 1;
    const int stop = std::min(last, row + kLineLookahead);
    for (int r = row + 1; r <= stop && open > 0; ++r) {
        const int level = GridNodeLevel(grid, r);
        const bool node = GridNodeGraphic(grid, r) != nullptr;
        for (int k = 1; k <= shape.Level; ++k) {
            if (decided[k - 1])
                continue;
            const bool deeper = level > k + 1 || (level == k + 1 && !node);
            if (deeper)
                continue;
            shape.Continues[k - 1] = (level == k && !node) || (level == k + 1 && node);
            decided[k - 1] = true;
            --open;
        }
    }
    if (stop < last)
        for (int k = 1; k <= shape.Level; ++k)
            if (!decided[k - 1])
                shape.Continues[k - 1] = true;
    return shape;
}

bool GridAllNodesContracted(const TQelStringGrid& grid)
{
    if (!gridHasNodes(grid))
        return false;
    bool any = false;
    const int last = grid.RowCount() - grid.FixedFooters();
    for (int r = grid.FixedRows(); r < last; ++r)
        if (const TCellGraphic* g = GridNodeGraphic(grid, r)) {
            if (!g->FCellBoolean)
                return false;
            any = true;
        }
    return any;
}

int GridNodeGlyphRowAt(const TQelStringGrid& grid, int x, int y)
{
    if (!gridHasNodes(grid) || grid.RealColIndex(0) != 0)
        return -1;
    const TGridCoord hit = grid.MouseCoord(x, y);
    if (hit.X != 0 || hit.Y < 0)
        return -1;
    int level;
    if (hit.Y >= grid.FixedRows()) {
        if (!GridNodeGraphic(grid, hit.Y))
            return -1;
        level = GridNodeLevel(grid, hit.Y);
    } else if (hit.Y == grid.FixedRows() - 1 && grid.MouseActions().NodeAllExpandContract()) {
        level = 1;
    } else {
        return -1;
    }
    if (!grid.MouseActions().PreciseNodeClick())
        return hit.Y;
    const QRect cell = toQRect(grid.CellRect(0, hit.Y));
    return NodeGlyphHit(GridNodeLook(grid), cell, std::max(1, level), x) ? hit.Y : -1;
}

TRect TQelGridCore::PaintNodeParts(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect)
{
    QPainter* painter = ACanvas.Painter();
    if (!painter || !gridHasNodes(WholeGrid()))
        return ARect;
    const int realCol = RealColIndex(ACol);
    // Group header and summary lines across the normal columns.
    if (realCol != 0 && ARow >= FixedRows() && ACol >= FixedCols()) {
        const TGrouping& g = FGrouping;
        if (g.HeaderUnderline() && GridNodeGraphic(WholeGrid(), ARow)) {
            const int w = std::max(1, g.HeaderLineWidth());
            painter->fillRect(QRect(ARect.Left, ARect.Bottom - w, ARect.Width(), w),
                              ColorToQColor(g.HeaderLineColor()));
        } else if (g.SummaryLine() && HasCellProps()) {
            const TCellProperties* p = FindCellProperties(0, ARow);
            const TCellGraphic* cg = p ? p->Graphic() : nullptr;
            if (cg && cg->FCellType == ctSummary)
                painter->fillRect(
                    QRect(ARect.Left, ARect.Top, ARect.Width(), std::max(1, g.SummaryLineWidth())),
                    ColorToQColor(g.SummaryLineColor()));
        }
        return ARect;
    }
    if (realCol != 0)
        return ARect;
    const TNodeLook look = GridNodeLook(WholeGrid());
    // Tree lines run through the row's whole height: column 0 draws no horizontal grid
    // line while there are nodes, so the lines of a level join from row to row.
    const bool fixedCell = ACol < FixedCols() || ARow < FixedRows();
    const TRect full{ARect.Left, ARect.Top - (fixedCell ? 0 : FGridLineWidth), ARect.Right,
                     ARect.Bottom + (fixedCell ? 2 : FGridLineWidth)};
    const QRect cell = toQRect(full);
    TCanvasClip clip(ACanvas, full);
    // The fixed row's glyph that expands or contracts every node.
    if (ARow < FixedRows()) {
        if (ARow != FixedRows() - 1 || !FMouseActions.NodeAllExpandContract())
            return ARect;
        PaintNodeGlyph(*painter, look, NodeGlyphRect(look, cell, 1),
                       GridAllNodesContracted(WholeGrid()));
        TRect r = ARect;
        r.Left = std::min(r.Right, r.Left + NodeTextIndent(look, 1));
        return r;
    }
    const TNodeRowShape shape = GridNodeRowShape(WholeGrid(), ARow);
    if (shape.Level <= 0)
        return ARect;
    PaintTreeLines(*painter, look, cell, shape);
    if (shape.IsNode)
        PaintNodeGlyph(*painter, look, NodeGlyphRect(look, cell, shape.Level), shape.Contracted);
    TRect r = ARect;
    r.Left = std::min(r.Right, r.Left + NodeTextIndent(look, shape.Level));
    return r;
}
