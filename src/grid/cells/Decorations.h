/// @file
/// Cell decorations besides check boxes: pictures, icons, image-list images, buttons,
/// progress bars, comments, shapes, ratings, scroll bars, expand marks, balloons, rotated
/// text and option groups. Each is the cell's TCellGraphic with a kind of its own; this
/// header holds the kinds' own types and the rules that need no grid.
// What each kind keeps in the graphic's fields:
//   ctBitmap          FCellBitmap the TCellBitmap; FCellTransparent
//   ctIcon            FCellIcon the TCellIcon
//   ctImageList       FCellIndex the image index in GridImages
//   ctDataImage       FCellIndex the index given; the cell text is the shown index
//   ctImages          FCellBitmap a TCellIntegers of indices (owned); FCellBoolean Dir == 0
//   ctPicture         FCellBitmap the TCellPicture; FCellTransparent; FCellAngle the
//   ctFilePicture     stretch mode; FCellIndex the padding (ctFilePicture: TCellFilePicture)
//   ctRotated         FCellAngle the angle, 0 to 360
//   ctRadio           FCellBitmap the TCellStrings of options; FCellAngle their number;
//                     FCellBoolean DirRadio != 0 (options side by side); FCellIndex the
//                     chosen option (-1: none)
//   ctButton          FCellIndex bh * 65536 + bw; FCellText the caption; FCellBoolean pushed
//   ctBitButton       as ctButton, FCellBitmap the glyph
//   ctProgress        FCellBitmapColor the bar, FCellIconColor the background; FCellErrFrom
//                     and FCellErrLen the range; FCellBoolean text colours given (FCellIndex
//                     on the bar, FCellAngle on the background); FCellText the format
//   ctXPProgress      FCellErrFrom and FCellErrLen the range (the style's bar)
//   ctProgressPie     FCellBitmapColor the colour; FCellAngle the value (percent)
//   ctRangeIndicator  FCellIndex the range; FCellBitmapColor below zero, FCellIconColor
//                     above; FCellBoolean show the value
//   ctComment         FCellText the comment; FCellIndex the mark colour
//   ctShape           FCellAngle the TCellShape; FCellIndex the fill; FCellBitmapColor the line
//   ctRating          FCellAngle the scale; FCellIndex the fill; FCellBitmapColor the empty
//                     colour; the cell text is the rating
//   ctScrollbar       FCellIndex the position; FCellAngle the page; FCellErrFrom the range;
//                     FCellBoolean the range follows the text
//   ctExpand          FCellAngle the expanded height; FCellIndex the height before; FCellVar
//                     the expanded state
//   ctInterface       FCellBitmap the caller's object
//   ctBalloon         FCellBitmap a TCellStrings (title, text), owned; FCellIndex the icon
//   error marks       FCellErrFrom and FCellErrLen on any graphic (ctEmpty when alone)
// Colours that the kinds keep where the pictures of other kinds go are plain values in
// FCellBitmapColor and FCellIconColor; the object fields stay empty for them.
// A balloon can also hang on a check box (marked by FCellAngle 1) or a radio button (always
// owned: its angle is its group): its texts are then that graphic's FCellBitmap, owned.
// The grid's operations are in cells/Decorations.cpp, the painters in
// look/DecorationPaint.cpp, the clicks and hints in edit/DecorationClicks.cpp.
#pragma once

#include "BaseGrid.h"
#include "cells/CellObjects.h"

#include <QSize>

#include <cstdint>
#include <functional>

/// How a picture fills its cell.
enum TStretchMode : uint8_t {
    noStretch,
    Stretch,
    StretchWithAspectRatio,
    Shrink,
    ShrinkWithAspectRatio
};

/// The figure of a shape cell.
enum TCellShape : uint8_t {
    csRectangle,
    csCircle,
    csTriangleLeft,
    csTriangleRight,
    csTriangleUp,
    csTriangleDown,
    csDiamond,
    csLineVert,
    csLineHorz,
    csRoundRect,
    csEllips,
    csSquare,
    csRoundSquare,
    csStar,
    csArrowUp,
    csArrowDown,
    csArrowLeft,
    csArrowRight,
    csArrowUpDown,
    csArrowLeftRight
};

/// The icon of a balloon hint.
enum TBalloonIcon : uint8_t { biNone, biInfo, biWarning, biError };

/// The range and page size of a cell scroll bar.
struct TScrollProp {
    int32_t Range = 100;   ///< the largest position
    int32_t PageSize = 0;  ///< the part of the range one view shows
};

/// A drag of a cell scroll bar's thumb.
struct TScrollThumbDrag {
    int Col = -1;         ///< real column; -1 when no thumb is dragged
    int Row = -1;         ///< real row
    int StartY = 0;       ///< the pointer's y at the press
    int StartPos = 0;     ///< the scroll position at the press
    double PerPixel = 0;  ///< positions per pixel the pointer travels
};

/// OnButtonClick: the cell (real column, real row) whose button was clicked.
using TButtonClickEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
/// OnRatingChange, OnScrollCell: the cell and its new value.
using TCellValueEvent = std::function<void(TObject* Sender, int ACol, int ARow, int Value)>;

/// The size of a picture of size `picture` in a cell of width cw and height rh with the
/// stretch mode and padding.
QSize PictureSizeInCell(QSize picture, int cw, int rh, TStretchMode mode, int padding);

/// An angle brought into 0 to 360.
int NormalizeRotation(int angle);

/// The button's width and height packed as FCellIndex keeps them.
inline int32_t PackButtonSize(int bw, int bh)
{
    return int32_t((uint32_t(bh & 0xFFFF) << 16) | uint32_t(bw & 0xFFFF));
}
/// The button width of a packed size.
inline int ButtonWidthOf(int32_t packed) { return int(uint32_t(packed) & 0xFFFF); }
/// The button height of a packed size.
inline int ButtonHeightOf(int32_t packed) { return int(uint32_t(packed) >> 16); }

/// The kinds a balloon can hang on.
inline bool CanCarryBalloon(TCellType t)
{
    return t == ctCheckBox || t == ctDataCheckBox || t == ctRadioButton || t == ctTriStateCheckBox;
}
