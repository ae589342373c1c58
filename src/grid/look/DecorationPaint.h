/// @file
/// Where cell decorations sit and how they are drawn. The layout is one function shared by
/// the painter and the mouse (a click lands where the mark was drawn). Push buttons,
/// progress bars and scroll bars go through an installed painter that the widget layer backs
/// with the application's QStyle; without one (headless pictures) plain QPainter drawings
/// stand in. Everything is drawn in logical pixels, so high-DPI devices and printers get
/// sharp lines.
#pragma once

#include "BaseGrid.h"

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

/// The width of a cell scroll bar and the side of an expand mark, in logical pixels.
constexpr int kCellScrollBarWidth = 14;
/// The side of an expand mark.
constexpr int kExpandMarkSize = 11;
/// The side of a comment's corner mark.
constexpr int kCommentMarkSize = 7;

/// The parts of a decorated cell: the mark (button, bar, picture, shape) and what is left
/// for the text; Items are the stars of a rating or the options of an option group.
struct TDecorationLayout {
    QRect Mark;
    QRect Text;
    std::vector<QRect> Items;
};

/// The layout of graphic g in the cell's inner rectangle; `content` is the size of the
/// picture of picture kinds (others ignore it).
TDecorationLayout LayoutDecoration(const TCellGraphic& g, const QRect& inner, QSize content = {});

/// What the style painter draws.
enum TStyleDecoration { sdPushButton, sdProgressBar, sdScrollBar };

/// The state of a style decoration: a button's caption and pushed state, a bar's range and
/// value, a scroll bar's range, page and position.
struct TStyleDecorationState {
    QString Caption;
    bool Pushed = false;
    int Minimum = 0;
    int Maximum = 100;
    int Value = 0;
    int PageStep = 0;
    bool Enabled = true;
};

/// Draws a style decoration in rect: true when it was drawn.
using TDecorationStylePainter = std::function<bool(
    QPainter& painter, const QRect& rect, TStyleDecoration kind, const TStyleDecorationState&)>;
/// Installs the style painter (an empty function removes it).
void SetDecorationStylePainter(TDecorationStylePainter painter);
/// The installed style painter (empty when none).
const TDecorationStylePainter& DecorationStylePainter();
/// Where a scroll bar drawn in a rectangle has its groove (the track the thumb runs in) and
/// its thumb.
struct TScrollBarParts {
    QRect Groove;
    QRect Thumb;
};
/// Lays out a scroll bar as the style painter draws it: true when it answered.
using TDecorationScrollGeometry =
    std::function<bool(const QRect& rect, const TStyleDecorationState&, TScrollBarParts&)>;
/// Installs the scroll bar layout that goes with the style painter (empty: none).
void SetDecorationScrollGeometry(TDecorationScrollGeometry geometry);
/// The groove and thumb of a scroll bar in rect, by the installed layout or the plain
/// painter's.
TScrollBarParts ScrollBarParts(const QRect& rect, const TStyleDecorationState& state);
/// The drawn state of a ctScrollbar graphic: its range, page and position.
TStyleDecorationState ScrollBarState(const TCellGraphic& g);

/// Draws a style decoration with the installed painter or the plain one.
void DrawStyleDecoration(QPainter& painter, const QRect& rect, TStyleDecoration kind,
                         const TStyleDecorationState& state);

/// A five-pointed star (csStar, ratings) inside rect.
void DrawStar(QPainter& painter, const QRectF& rect, TColor fill, TColor line);
/// A shape of kind `shape` (TCellShape) inside rect.
void DrawCellShape(QPainter& painter, const QRect& rect, int shape, TColor fill, TColor line);
