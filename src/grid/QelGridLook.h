// Look of the grid component: the enumerations and setting objects that cell
// painting and measuring read (fixed-cell looks, selection styles, bands,
// colours by sign, the fixed-cell gradient colours of ControlLook, column
// sizing and wheel settings), the colour helpers and the gradient fills.
#pragma once

#include "Canvas.h"
#include "ThemedHeader.h"
#include "Types.h"

#include <cstdint>

// Fixed-cell styles.
enum TGridLook : uint8_t {
    glStandard,
    glSoft,
    glClassic,
    glVyk,
    glXP,
    glListView,
    glVista,
    glWin7,
    glOffice2007,
    glCustom
};

// Styled selections (ssDefault: plain selection colours).
enum TGridSelectionStyle : uint8_t { ssDefault, ssVista, ssWin7, ssOffice2007 };

// Which cells the hover-row tint may cover.
enum THoverRowCell : uint8_t { hcNormal, hcSelected, hcFixed };
using THoverRowCells = TSet<THoverRowCell>;

// Which fixed cells show the hover gradient while the mouse is over them.
enum THoverFixedCells : uint8_t { hfNone, hfAll, hfFixedRows, hfFixedColumns };

// Sides of a cell border.
enum TCellBorder : uint8_t { cbLeft, cbTop, cbRight, cbBottom };
using TCellBorders = TSet<TCellBorder>;

// Rows measured by column auto-sizing.
enum TAutoSizeRows : uint8_t { arAll, arNormal, arFixed };

// Banded row colours.
class TBands {
public:
    bool Active() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    TColor PrimaryColor() const { return FPrimaryColor; }
    void SetPrimaryColor(TColor value) { FPrimaryColor = value; }
    int PrimaryLength() const { return FPrimaryLength; }
    void SetPrimaryLength(int value) { FPrimaryLength = value < 1 ? 1 : value; }
    TColor SecondaryColor() const { return FSecondaryColor; }
    void SetSecondaryColor(TColor value) { FSecondaryColor = value; }
    int SecondaryLength() const { return FSecondaryLength; }
    void SetSecondaryLength(int value) { FSecondaryLength = value < 1 ? 1 : value; }
    bool Print() const { return FPrint; }
    void SetPrint(bool value) { FPrint = value; }

private:
    bool FActive = false;
    TColor FPrimaryColor = clInfoBk;
    int FPrimaryLength = 1;
    TColor FSecondaryColor = clWindow;
    int FSecondaryLength = 1;
    bool FPrint = false;
};

// Text and background colour of numeric cells of one sign (clNone: unchanged).
struct TAutoColorItem {
    TColor TextColor = clNone;
    TColor BackgroundColor = clNone;
    bool IsSet() const { return TextColor != clNone || BackgroundColor != clNone; }
};

class TAutoColor {
public:
    TAutoColorItem& NegativeNumber() { return FNegativeNumber; }
    const TAutoColorItem& NegativeNumber() const { return FNegativeNumber; }
    TAutoColorItem& PositiveNumber() { return FPositiveNumber; }
    const TAutoColorItem& PositiveNumber() const { return FPositiveNumber; }
    bool Active() const { return FNegativeNumber.IsSet() || FPositiveNumber.IsSet(); }

private:
    TAutoColorItem FNegativeNumber;
    TAutoColorItem FPositiveNumber;
};

// The fixed-cell gradient colours as the host sets them. The grid keeps working
// copies (see TQelStringGrid::SetLook); writing here goes through the grid so that
// the working copies follow: a colour other than clNone is copied, mirror colours
// always.
class TQelStringGrid;
class TControlLook {
public:
    explicit TControlLook(TQelStringGrid* owner) : FOwner(owner) {}

    enum TColorItem : uint8_t {
        ciFixedGradientFrom,
        ciFixedGradientTo,
        ciFixedGradientMirrorFrom,
        ciFixedGradientMirrorTo,
        ciFixedGradientHoverFrom,
        ciFixedGradientHoverTo,
        ciFixedGradientHoverMirrorFrom,
        ciFixedGradientHoverMirrorTo,
        ciFixedGradientHoverBorder,
        ciFixedGradientDownFrom,
        ciFixedGradientDownTo,
        ciFixedGradientDownMirrorFrom,
        ciFixedGradientDownMirrorTo,
        ciFixedGradientDownBorder,
        ciColorCount
    };
    TColor Get(TColorItem item) const { return FColors[item]; }
    void Set(TColorItem item, TColor value);

    TColor FixedGradientFrom() const { return FColors[ciFixedGradientFrom]; }
    void SetFixedGradientFrom(TColor v) { Set(ciFixedGradientFrom, v); }
    TColor FixedGradientTo() const { return FColors[ciFixedGradientTo]; }
    void SetFixedGradientTo(TColor v) { Set(ciFixedGradientTo, v); }
    TColor FixedGradientMirrorFrom() const { return FColors[ciFixedGradientMirrorFrom]; }
    void SetFixedGradientMirrorFrom(TColor v) { Set(ciFixedGradientMirrorFrom, v); }
    TColor FixedGradientMirrorTo() const { return FColors[ciFixedGradientMirrorTo]; }
    void SetFixedGradientMirrorTo(TColor v) { Set(ciFixedGradientMirrorTo, v); }
    TColor FixedGradientHoverFrom() const { return FColors[ciFixedGradientHoverFrom]; }
    void SetFixedGradientHoverFrom(TColor v) { Set(ciFixedGradientHoverFrom, v); }
    TColor FixedGradientHoverTo() const { return FColors[ciFixedGradientHoverTo]; }
    void SetFixedGradientHoverTo(TColor v) { Set(ciFixedGradientHoverTo, v); }
    TColor FixedGradientHoverMirrorFrom() const { return FColors[ciFixedGradientHoverMirrorFrom]; }
    void SetFixedGradientHoverMirrorFrom(TColor v) { Set(ciFixedGradientHoverMirrorFrom, v); }
    TColor FixedGradientHoverMirrorTo() const { return FColors[ciFixedGradientHoverMirrorTo]; }
    void SetFixedGradientHoverMirrorTo(TColor v) { Set(ciFixedGradientHoverMirrorTo, v); }
    TColor FixedGradientHoverBorder() const { return FColors[ciFixedGradientHoverBorder]; }
    void SetFixedGradientHoverBorder(TColor v) { Set(ciFixedGradientHoverBorder, v); }
    TColor FixedGradientDownFrom() const { return FColors[ciFixedGradientDownFrom]; }
    void SetFixedGradientDownFrom(TColor v) { Set(ciFixedGradientDownFrom, v); }
    TColor FixedGradientDownTo() const { return FColors[ciFixedGradientDownTo]; }
    void SetFixedGradientDownTo(TColor v) { Set(ciFixedGradientDownTo, v); }
    TColor FixedGradientDownMirrorFrom() const { return FColors[ciFixedGradientDownMirrorFrom]; }
    void SetFixedGradientDownMirrorFrom(TColor v) { Set(ciFixedGradientDownMirrorFrom, v); }
    TColor FixedGradientDownMirrorTo() const { return FColors[ciFixedGradientDownMirrorTo]; }
    void SetFixedGradientDownMirrorTo(TColor v) { Set(ciFixedGradientDownMirrorTo, v); }
    TColor FixedGradientDownBorder() const { return FColors[ciFixedGradientDownBorder]; }
    void SetFixedGradientDownBorder(TColor v) { Set(ciFixedGradientDownBorder, v); }

private:
    TQelStringGrid* FOwner;
    TColor FColors[ciColorCount] = {clNone,
                                    clNone,
                                    clNone,
                                    clNone,
                                    RGBColor(255, 255, 255),
                                    RGBColor(128, 128, 128),
                                    clNone,
                                    clNone,
                                    RGBColor(192, 192, 192),
                                    RGBColor(192, 192, 192),
                                    RGBColor(128, 128, 128),
                                    clNone,
                                    clNone,
                                    RGBColor(128, 128, 128)};
};

// Which rows column auto-sizing measures.
class TColumnSize {
public:
    TAutoSizeRows Rows() const { return FRows; }
    void SetRows(TAutoSizeRows value) { FRows = value; }

private:
    TAutoSizeRows FRows = arAll;
};

// Resize the row (column) of the edited cell while the user types.
class TSizeWhileTyping {
public:
    bool Height() const { return FHeight; }
    void SetHeight(bool value) { FHeight = value; }
    bool Width() const { return FWidth; }
    void SetWidth(bool value) { FWidth = value; }

private:
    bool FHeight = false;
    bool FWidth = false;
};

// ---------------------------------------------------------------------------
// Colour helpers (system colour roles resolve through SystemPalette()).

// The RGB value of a colour (clNone stays clNone).
TColor ColorToRGB(TColor color);
// Selection colour mixed into a cell colour by factor percent; 100 or more gives
// the selection colour, 0 or less (or a clNone selection colour) the cell colour.
TColor MixColor(TColor selection, TColor cell, int factor);
// Each RGB channel halved.
TColor HalfBrightness(TColor color);
// Each RGB channel times 0.9, rounded.
TColor Darken10(TColor color);

// Fills r with bands from `from` to `to` (see the painting notes in QelGridPaint.cpp):
// n = min(maxSteps, extent - 1) (at least 1) steps, n + 1 bands. With either colour
// clNone the rectangle is filled plainly with `from` (or `to` when `from` is clNone).
void DrawGradient(TCanvas& canvas, TColor from, TColor to, bool horizontal, const TRect& r,
                  int maxSteps);
// A gradient with an optional mirror half: without mirror colours a plain fill (to
// clNone) or one 128-step gradient; with them the first half from -> to and the second
// mirrorFrom -> mirrorTo. A border colour other than clNone draws side lines (sideLines)
// or a one-pixel frame.
void DrawMirrorGradient(TCanvas& canvas, const TRect& r, TColor from, bool fill, bool sideLines,
                        TColor border, bool vertical, TColor mirrorTo, TColor mirrorFrom,
                        TColor to);
