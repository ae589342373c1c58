/// @file
/// The painter of check boxes and radio buttons in cells. The widget layer installs a
/// painter backed by the application's QStyle (its check box and radio button indicators);
/// without one (headless pictures) the same glyphs are drawn with QPainter here. Both draw
/// in logical pixels, so a high-DPI device or a printer's scaled painter gets sharp lines.
#pragma once

#include "BaseGrid.h"

#include <QRect>

#include <functional>

class QPainter;

/// The side of a box or button in logical pixels (the room it takes in a cell).
constexpr int kCheckGlyphSize = 14;
/// The gap between the glyph and the cell edge (the text keeps its own margin beside it).
constexpr int kCheckGlyphGap = 2;

/// Draws a check box (radio false) or a radio button in rect: true when it was drawn.
using TCheckGlyphPainter = std::function<bool(QPainter& painter, const QRect& rect, bool radio,
                                              TCheckBoxState state, bool enabled)>;
/// The installed painter (empty when none is installed).
const TCheckGlyphPainter& CheckGlyphPainter();
/// Installs the painter (an empty function removes it).
void SetCheckGlyphPainter(TCheckGlyphPainter painter);

/// Draws the glyph with the installed painter, or with the plain one.
void DrawCheckGlyph(QPainter& painter, const QRect& rect, bool radio, TCheckBoxState state,
                    bool enabled);
/// The plain glyph: a framed white box with a tick (or a dash when grayed), or a ringed
/// circle with a dot.
void DrawPlainCheckGlyph(QPainter& painter, const QRect& rect, bool radio, TCheckBoxState state,
                         bool enabled);

/// Where a glyph sits in a cell's inner rectangle, by the graphic's placement; `text` is
/// narrowed by the room the glyph takes beside (haBeforeText, haLeft, haAfterText, haRight)
/// or above and below the text (vaAboveText, vaUnderText).
QRect CheckGlyphRect(const QRect& cell, TCellHAlign hal, TCellVAlign val, QRect* text = nullptr);
