/// @file
/// Painting of outline nodes in column 0: the expand/contract glyph of a node row, the
/// tree lines that join a node to its rows, and where the cell's text starts after them.
/// The painters are free functions over a look (TNodeLook) and the row's place in the
/// outline (TNodeRowShape), so they draw the same on a widget, a picture or a page and
/// can be tested on their own; the grid gathers both from its settings and cells.
#pragma once

#include "Colors.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

class QPainter;

/// How a node's glyph is drawn.
enum TNodeGlyphKind {
    ngFlat,    ///< a flat box with a plus or a minus
    ng3D,      ///< a raised box with a plus or a minus
    ngImages,  ///< the user's pictures (expand and contract)
    ngLeaf,    ///< a triangle pointing right (contracted) or down (expanded)
    ngNative   ///< the platform's branch indicator (a drawn box without one)
};

/// The look of nodes and tree lines.
struct TNodeLook {
    TNodeGlyphKind Kind = ngNative;
    /// Pixels per outline level.
    int Indent = 12;
    /// Tree lines join a node's rows; with ShowTreeFull the lines of the outer levels too.
    bool ShowTree = true;
    bool ShowTreeFull = true;
    TColor TreeColor = 0x808080;
    /// The plus and minus (and the leaf's outline).
    TColor NodeColor = 0;
    /// The face of the raised box.
    TColor Color = 0xC0C0C0;
    /// The pictures of ngImages: shown while the node can be expanded (contracted) and
    /// while it can be contracted (expanded).
    QImage ExpandGlyph;
    QImage ContractGlyph;
};

/// A row's place in the outline.
struct TNodeRowShape {
    /// The nodes covering the row (a node row counts itself); 0 outside every node.
    int Level = 0;
    bool IsNode = false;
    bool Contracted = false;
    /// Continues[k - 1]: the line of level k (the rows of the level-k node above) goes
    /// on below this row. For a node row, Continues[Level - 1] says that its own rows
    /// follow it.
    std::vector<bool> Continues;
};

/// The width of the band one level's glyph sits in (at least the indent; wider for
/// pictures that do not fit).
int NodeGlyphBand(const TNodeLook& look);
/// The glyph's square at `level` (1 for the outermost nodes) in a cell.
QRect NodeGlyphRect(const TNodeLook& look, const QRect& cell, int level);
/// Pixels the text of a node row at `level` starts right of the cell's left edge.
int NodeTextIndent(const TNodeLook& look, int level);
/// Whether x falls on the glyph's band at `level`: the glyph and a few pixels around it.
bool NodeGlyphHit(const TNodeLook& look, const QRect& cell, int level, int x);

/// Draws the glyph of a node in its square.
void PaintNodeGlyph(QPainter& painter, const TNodeLook& look, const QRect& glyph, bool contracted);
/// Draws the tree lines of a row (no glyph).
void PaintTreeLines(QPainter& painter, const TNodeLook& look, const QRect& cell,
                    const TNodeRowShape& shape);

/// Draws the platform's branch indicator (open: the node shows its rows) in rect;
/// true when drawn. The widget layer installs one backed by the application's style.
using TNodeBranchPainter = std::function<bool(QPainter& painter, const QRect& rect, bool open)>;
/// The installed branch painter (empty when none is installed).
const TNodeBranchPainter& NodeBranchPainter();
/// Installs the branch painter (an empty function removes it).
void SetNodeBranchPainter(TNodeBranchPainter painter);
