/// @file
/// The filter glyph at the right of a header cell (it opens the column's value list) and
/// the kind glyph at the left of a filter edit cell. The widget layer installs a glyph
/// painter backed by the application's QStyle (its drop-down arrow); without one the glyph
/// is drawn with QPainter here. Both draw in logical pixels, so a high-DPI device or a
/// printer's scaled painter gets sharp lines. A user's pictures (Glyph, GlyphActive) are
/// drawn instead of either when set.
#pragma once

#include <QImage>
#include <QRect>

#include <functional>

class QPainter;

/// The zone of a header cell that opens the drop-down: right − 16 < x < right − 3 and
/// top ≤ y < top + 19 (cell is the cell's rectangle, right edge exclusive).
bool FilterGlyphHit(const QRect& cell, int x, int y);
/// Where the glyph is drawn in a cell: inside the zone of FilterGlyphHit, 11 pixels wide.
QRect FilterGlyphRect(const QRect& cell);
/// The pixels a filter glyph takes from the right of a cell's text.
constexpr int kFilterGlyphRoom = 17;

/// Draws the glyph in rect; active: the column has a condition. True when drawn.
using TFilterGlyphPainter = std::function<bool(QPainter& painter, const QRect& rect, bool active)>;
/// The installed painter (empty when none is installed).
const TFilterGlyphPainter& FilterGlyphPainter();
/// Installs the painter (an empty function removes it).
void SetFilterGlyphPainter(TFilterGlyphPainter painter);

/// Draws the glyph: the user's picture for the state when it is not null, else the
/// installed painter, else the plain glyph.
void DrawFilterGlyph(QPainter& painter, const QRect& rect, bool active, const QImage& glyph,
                     const QImage& glyphActive);
/// The plain glyph: a raised face with a dark arrow pointing down; active, a blue funnel.
void DrawPlainFilterGlyph(QPainter& painter, const QRect& rect, bool active);

/// The room at the left of a filter edit cell taken by its kind glyph (the editor is
/// inset by as much).
constexpr int kFilterKindRoom = 19;
/// The kind glyph's square in a filter edit cell: its top-left 16 by 16 pixels, inset by 1.
QRect FilterKindGlyphRect(const QRect& cell);
/// Whether (x, y) falls on the kind glyph's zone (the cell's top-left 16 by 16 pixels).
bool FilterKindHit(const QRect& cell, int x, int y);
/// Draws the glyph of a condition kind (0 starts with … 6 clear; see TFilterType): a
/// pattern of where the text sits in the value ("a*", "*a", "*a*", "!a", "=", "≠", and a
/// cross).
void DrawFilterKindGlyph(QPainter& painter, const QRect& rect, int kind);
