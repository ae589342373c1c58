/// @file
/// The grid's side of node painting and node clicks: the look from the grid's node
/// settings, a row's place in the outline read from the cells of column 0, and where a
/// node glyph sits on the screen.
#pragma once

#include "look/NodePaint.h"

class TQelStringGrid;
class TCellGraphic;

/// The look of the grid's nodes (CellNode settings).
TNodeLook GridNodeLook(const TQelStringGrid& grid);
/// The node graphic of a displayed row (column 0), or null when the row is no node.
const TCellGraphic* GridNodeGraphic(const TQelStringGrid& grid, int row);
/// The outline level of a displayed row (0 outside every node).
int GridNodeLevel(const TQelStringGrid& grid, int row);
/// A displayed row's place in the outline, for its tree lines.
TNodeRowShape GridNodeRowShape(const TQelStringGrid& grid, int row);
/// Whether the grid has nodes and none of the displayed ones is expanded: the fixed
/// row's glyph of NodeAllExpandContract then shows the contracted state.
bool GridAllNodesContracted(const TQelStringGrid& grid);
/// The row of the glyph under the point (x, y) of the grid's client area: a node row's
/// glyph, or the glyph of the last fixed row with NodeAllExpandContract; -1 when the
/// point is not on one. Without PreciseNodeClick all of column 0 of a node row counts.
int GridNodeGlyphRowAt(const TQelStringGrid& grid, int x, int y);
