/// @file
/// Value types shared by every layer: cell coordinates and rectangles, colours,
/// alignments, font styles, shift state and key codes.
#pragma once

#include <cstdint>
#include <initializer_list>

/// Root of the classes that travel as untyped object references (a grid's object
/// slot, a callback's Sender). Slots that hold a TObject* never own it unless the
/// holder says so.
class TObject {
public:
    virtual ~TObject() = default;
};

/// A cell position: column X, row Y, zero-based, fixed rows and columns counted.
struct TGridCoord {
    /// The column.
    int32_t X = 0;
    /// The row.
    int32_t Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

/// A rectangle of cells; all four edges are inclusive.
struct TGridRect {
    /// The first column.
    int32_t Left = 0;
    /// The first row.
    int32_t Top = 0;
    /// The last column.
    int32_t Right = 0;
    /// The last row.
    int32_t Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
    /// Whether the cell (col, row) lies inside the rectangle.
    bool Contains(int32_t col, int32_t row) const
    {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
};

/// A TGridRect from its four inclusive edges.
inline TGridRect GridRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TGridRect{left, top, right, bottom};
}

/// A pixel rectangle as the windowing platform counts it: Right and Bottom are
/// one past the last pixel (exclusive).
struct TRect {
    /// The left edge.
    int32_t Left = 0;
    /// The top edge.
    int32_t Top = 0;
    /// The right edge, one past the last pixel.
    int32_t Right = 0;
    /// The bottom edge, one past the last pixel.
    int32_t Bottom = 0;
    /// The width in pixels.
    int32_t Width() const { return Right - Left; }
    /// The height in pixels.
    int32_t Height() const { return Bottom - Top; }
    /// Whether the rectangle holds no pixel.
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    /// Whether the pixel (x, y) lies inside the rectangle.
    bool Contains(int32_t x, int32_t y) const
    {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

/// A TRect from its four edges (right and bottom exclusive).
inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TRect{left, top, right, bottom};
}

/// A pixel position.
struct TPoint {
    /// The horizontal position.
    int32_t X = 0;
    /// The vertical position.
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

/// Colours: 0x00BBGGRR for RGB values, high byte 0xFF for a system colour role,
/// clNone (0x1FFFFFFF) for "no colour".
using TColor = uint32_t;

/// The TColor of an RGB value.
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

/// "No colour": nothing is drawn.
constexpr TColor clNone = 0x1FFFFFFF;
/// The colour the component chooses itself (its default for that use).
constexpr TColor clDefault = 0x20000000;

/// @name Named colours
//@{
/// A fixed RGB colour, named after its look.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
//@}

/// System colour roles (high byte 0xFF, low byte the role number).
constexpr TColor clSystemColor = 0xFF000000;
/// @name System colour roles
//@{
/// A system colour role, resolved to the current palette's colour when drawn.
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;
//@}

/// Whether `c` is a system colour role rather than an RGB value.
constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000u) == clSystemColor; }

/// Horizontal alignment of text in a cell: left, right or centred.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
/// Vertical alignment of text in a cell: top, middle or bottom.
enum TVAlignment : uint8_t { vtaTop, vtaCenter, vtaBottom };

/// How a brush fills: solid, not at all, or with a hatch pattern.
enum TBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

/// How a pen draws lines: solid, dashed, dotted, not at all, or inside a frame.
enum TPenStyle : uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame
};

/// A small set type over an enumeration with at most 32 values.
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    /// A set of the listed values.
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            bits_ |= bit(e);
    }
    /// Whether `e` is in the set.
    constexpr bool Contains(E e) const { return (bits_ & bit(e)) != 0; }
    /// Adds `e`; returns the set.
    constexpr TSet& Include(E e)
    {
        bits_ |= bit(e);
        return *this;
    }
    /// Removes `e`; returns the set.
    constexpr TSet& Exclude(E e)
    {
        bits_ &= ~bit(e);
        return *this;
    }
    /// Whether the set is empty.
    constexpr bool Empty() const { return bits_ == 0; }
    /// The set as a bit mask (bit n for the value n).
    constexpr uint32_t Bits() const { return bits_; }
    /// The set whose bit mask is `b`.
    static constexpr TSet FromBits(uint32_t b)
    {
        TSet s;
        s.bits_ = b;
        return s;
    }
    /// The union of two sets.
    constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
    /// The values of this set that are not in `o`.
    constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
    /// The values in both sets.
    constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
    /// The set with `e` added.
    constexpr TSet operator+(E e) const { return FromBits(bits_ | bit(e)); }
    /// The set with `e` removed.
    constexpr TSet operator-(E e) const { return FromBits(bits_ & ~bit(e)); }
    friend constexpr bool operator==(TSet a, TSet b) { return a.bits_ == b.bits_; }

private:
    static constexpr uint32_t bit(E e) { return uint32_t(1) << static_cast<unsigned>(e); }
    uint32_t bits_ = 0;
};

/// A font style flag.
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
/// A set of font style flags.
using TFontStyles = TSet<TFontStyle>;

/// A modifier key or mouse button held during a key or mouse event (ssDouble: a
/// double click).
enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
/// The keys and buttons held during an event.
using TShiftState = TSet<TShiftStateItem>;

/// A mouse button.
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

/// Virtual key codes, as the grid's key handlers see them.
using TKey = uint16_t;
/// @name Key codes
//@{
/// The virtual key code of the key it is named after.
constexpr TKey VK_BACK = 0x08;
constexpr TKey VK_TAB = 0x09;
constexpr TKey VK_RETURN = 0x0D;
constexpr TKey VK_SHIFT = 0x10;
constexpr TKey VK_CONTROL = 0x11;
constexpr TKey VK_MENU = 0x12;
constexpr TKey VK_ESCAPE = 0x1B;
constexpr TKey VK_SPACE = 0x20;
constexpr TKey VK_PRIOR = 0x21;
constexpr TKey VK_NEXT = 0x22;
constexpr TKey VK_END = 0x23;
constexpr TKey VK_HOME = 0x24;
constexpr TKey VK_LEFT = 0x25;
constexpr TKey VK_UP = 0x26;
constexpr TKey VK_RIGHT = 0x27;
constexpr TKey VK_DOWN = 0x28;
constexpr TKey VK_INSERT = 0x2D;
constexpr TKey VK_DELETE = 0x2E;
constexpr TKey VK_ADD = 0x6B;
constexpr TKey VK_SUBTRACT = 0x6D;
constexpr TKey VK_DECIMAL = 0x6E;  ///< the numeric keypad's decimal key
constexpr TKey VK_F1 = 0x70;
constexpr TKey VK_F2 = 0x71;
constexpr TKey VK_F3 = 0x72;
constexpr TKey VK_F4 = 0x73;
constexpr TKey VK_F5 = 0x74;
constexpr TKey VK_F6 = 0x75;
constexpr TKey VK_F7 = 0x76;
constexpr TKey VK_F8 = 0x77;
constexpr TKey VK_F9 = 0x78;
constexpr TKey VK_F10 = 0x79;
constexpr TKey VK_F11 = 0x7A;
constexpr TKey VK_F12 = 0x7B;
//@}
// Letters and digits use their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
