/// @file
/// Look of the grid component: the enumerations and setting objects that cell
/// painting and measuring read (fixed-cell looks, selection styles, bands,
/// colours by sign, the fixed-cell gradient colours of ControlLook, column
/// sizing and wheel settings), the colour helpers and the gradient fills.
#pragma once

#include "Canvas.h"
#include "ThemedHeader.h"
#include "Types.h"

#include <cstdint>

/// Fixed-cell styles.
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

/// Styled selections (ssDefault: plain selection colours).
enum TGridSelectionStyle : uint8_t { ssDefault, ssVista, ssWin7, ssOffice2007 };

/// Which cells the hover-row tint may cover.
enum THoverRowCell : uint8_t { hcNormal, hcSelected, hcFixed };
/// A set of THoverRowCell values.
using THoverRowCells = TSet<THoverRowCell>;

/// Which fixed cells show the hover gradient while the mouse is over them.
enum THoverFixedCells : uint8_t { hfNone, hfAll, hfFixedRows, hfFixedColumns };

/// Sides of a cell border.
enum TCellBorder : uint8_t { cbLeft, cbTop, cbRight, cbBottom };
/// A set of cell border sides.
using TCellBorders = TSet<TCellBorder>;

/// Rows measured by column auto-sizing.
enum TAutoSizeRows : uint8_t { arAll, arNormal, arFixed };

/// Banded row colours.
class TBands {
public:
    /// Whether the rows are banded.
    bool Active() const { return FActive; }
    /// Sets Active().
    void SetActive(bool value) { FActive = value; }
    /// The colour of the first band.
    TColor PrimaryColor() const { return FPrimaryColor; }
    /// Sets PrimaryColor().
    void SetPrimaryColor(TColor value) { FPrimaryColor = value; }
    /// The rows in the first band, at least 1.
    int PrimaryLength() const { return FPrimaryLength; }
    /// Sets PrimaryLength().
    void SetPrimaryLength(int value) { FPrimaryLength = value < 1 ? 1 : value; }
    /// The colour of the second band.
    TColor SecondaryColor() const { return FSecondaryColor; }
    /// Sets SecondaryColor().
    void SetSecondaryColor(TColor value) { FSecondaryColor = value; }
    /// The rows in the second band, at least 1.
    int SecondaryLength() const { return FSecondaryLength; }
    /// Sets SecondaryLength().
    void SetSecondaryLength(int value) { FSecondaryLength = value < 1 ? 1 : value; }
    /// Whether printing shows the bands.
    bool Print() const { return FPrint; }
    /// Sets Print().
    void SetPrint(bool value) { FPrint = value; }

private:
    bool FActive = false;
    TColor FPrimaryColor = clInfoBk;
    int FPrimaryLength = 1;
    TColor FSecondaryColor = clWindow;
    int FSecondaryLength = 1;
    bool FPrint = false;
};

/// Text and background colour of numeric cells of one sign (clNone: unchanged).
struct TAutoColorItem {
    /// The text colour.
    TColor TextColor = clNone;
    /// The background colour.
    TColor BackgroundColor = clNone;
    /// Whether either colour is set.
    bool IsSet() const { return TextColor != clNone || BackgroundColor != clNone; }
};

/// Colours that numeric cells get by their sign.
class TAutoColor {
public:
    /// The colours of negative numbers.
    TAutoColorItem& NegativeNumber() { return FNegativeNumber; }
    /// The colours of negative numbers (read only).
    const TAutoColorItem& NegativeNumber() const { return FNegativeNumber; }
    /// The colours of positive numbers.
    TAutoColorItem& PositiveNumber() { return FPositiveNumber; }
    /// The colours of positive numbers (read only).
    const TAutoColorItem& PositiveNumber() const { return FPositiveNumber; }
    /// Whether any colour is set.
    bool Active() const { return FNegativeNumber.IsSet() || FPositiveNumber.IsSet(); }

private:
    TAutoColorItem FNegativeNumber;
    TAutoColorItem FPositiveNumber;
};

class TQelGridCore;
/// The fixed-cell gradient colours as the host sets them. The grid keeps working
/// copies (see TQelStringGrid::SetLook); writing here goes through the grid so that
/// the working copies follow: a colour other than clNone is copied, mirror colours
/// always.
class TControlLook {
public:
    /// The colours of `owner` (not owned).
    explicit TControlLook(TQelGridCore* owner) : FOwner(owner) {}

    /// The colours, by name; ciColorCount counts them.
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
    /// One colour.
    TColor Get(TColorItem item) const { return FColors[item]; }
    /// Sets one colour (and the grid's working copy, see above).
    void Set(TColorItem item, TColor value);

    /// The start colour of the fixed cells' gradient.
    TColor FixedGradientFrom() const { return FColors[ciFixedGradientFrom]; }
    /// Sets FixedGradientFrom().
    void SetFixedGradientFrom(TColor v) { Set(ciFixedGradientFrom, v); }
    /// The end colour of the fixed cells' gradient.
    TColor FixedGradientTo() const { return FColors[ciFixedGradientTo]; }
    /// Sets FixedGradientTo().
    void SetFixedGradientTo(TColor v) { Set(ciFixedGradientTo, v); }
    /// The start colour of the lower half of the fixed cells' gradient.
    TColor FixedGradientMirrorFrom() const { return FColors[ciFixedGradientMirrorFrom]; }
    /// Sets FixedGradientMirrorFrom().
    void SetFixedGradientMirrorFrom(TColor v) { Set(ciFixedGradientMirrorFrom, v); }
    /// The end colour of the lower half of the fixed cells' gradient.
    TColor FixedGradientMirrorTo() const { return FColors[ciFixedGradientMirrorTo]; }
    /// Sets FixedGradientMirrorTo().
    void SetFixedGradientMirrorTo(TColor v) { Set(ciFixedGradientMirrorTo, v); }
    /// The start colour of the fixed cells' gradient while the mouse is over them.
    TColor FixedGradientHoverFrom() const { return FColors[ciFixedGradientHoverFrom]; }
    /// Sets FixedGradientHoverFrom().
    void SetFixedGradientHoverFrom(TColor v) { Set(ciFixedGradientHoverFrom, v); }
    /// The end colour of the fixed cells' gradient while the mouse is over them.
    TColor FixedGradientHoverTo() const { return FColors[ciFixedGradientHoverTo]; }
    /// Sets FixedGradientHoverTo().
    void SetFixedGradientHoverTo(TColor v) { Set(ciFixedGradientHoverTo, v); }
    /// The start colour of the lower half of the fixed cells' gradient while the mouse is over
    /// them.
    TColor FixedGradientHoverMirrorFrom() const { return FColors[ciFixedGradientHoverMirrorFrom]; }
    /// Sets FixedGradientHoverMirrorFrom().
    void SetFixedGradientHoverMirrorFrom(TColor v) { Set(ciFixedGradientHoverMirrorFrom, v); }
    /// The end colour of the lower half of the fixed cells' gradient while the mouse is over them.
    TColor FixedGradientHoverMirrorTo() const { return FColors[ciFixedGradientHoverMirrorTo]; }
    /// Sets FixedGradientHoverMirrorTo().
    void SetFixedGradientHoverMirrorTo(TColor v) { Set(ciFixedGradientHoverMirrorTo, v); }
    /// The border colour of fixed cells while the mouse is over them.
    TColor FixedGradientHoverBorder() const { return FColors[ciFixedGradientHoverBorder]; }
    /// Sets FixedGradientHoverBorder().
    void SetFixedGradientHoverBorder(TColor v) { Set(ciFixedGradientHoverBorder, v); }
    /// The start colour of the fixed cells' gradient while pressed.
    TColor FixedGradientDownFrom() const { return FColors[ciFixedGradientDownFrom]; }
    /// Sets FixedGradientDownFrom().
    void SetFixedGradientDownFrom(TColor v) { Set(ciFixedGradientDownFrom, v); }
    /// The end colour of the fixed cells' gradient while pressed.
    TColor FixedGradientDownTo() const { return FColors[ciFixedGradientDownTo]; }
    /// Sets FixedGradientDownTo().
    void SetFixedGradientDownTo(TColor v) { Set(ciFixedGradientDownTo, v); }
    /// The start colour of the lower half of the fixed cells' gradient while pressed.
    TColor FixedGradientDownMirrorFrom() const { return FColors[ciFixedGradientDownMirrorFrom]; }
    /// Sets FixedGradientDownMirrorFrom().
    void SetFixedGradientDownMirrorFrom(TColor v) { Set(ciFixedGradientDownMirrorFrom, v); }
    /// The end colour of the lower half of the fixed cells' gradient while pressed.
    TColor FixedGradientDownMirrorTo() const { return FColors[ciFixedGradientDownMirrorTo]; }
    /// Sets FixedGradientDownMirrorTo().
    void SetFixedGradientDownMirrorTo(TColor v) { Set(ciFixedGradientDownMirrorTo, v); }
    /// The border colour of fixed cells while pressed.
    TColor FixedGradientDownBorder() const { return FColors[ciFixedGradientDownBorder]; }
    /// Sets FixedGradientDownBorder().
    void SetFixedGradientDownBorder(TColor v) { Set(ciFixedGradientDownBorder, v); }
    /// Clicks and the Space key toggle check boxes also in cells that may not be edited.
    bool CheckAlwaysActive() const { return FCheckAlwaysActive; }
    /// Sets CheckAlwaysActive().
    void SetCheckAlwaysActive(bool value) { FCheckAlwaysActive = value; }

private:
    TQelGridCore* FOwner;
    bool FCheckAlwaysActive = false;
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

/// Which rows column auto-sizing measures.
class TColumnSize {
public:
    /// Which rows are measured.
    TAutoSizeRows Rows() const { return FRows; }
    /// Sets Rows().
    void SetRows(TAutoSizeRows value) { FRows = value; }

private:
    TAutoSizeRows FRows = arAll;
};

/// Resize the row (column) of the edited cell while the user types.
class TSizeWhileTyping {
public:
    /// Resize the row of the edited cell.
    bool Height() const { return FHeight; }
    /// Sets Height().
    void SetHeight(bool value) { FHeight = value; }
    /// Resize the column of the edited cell.
    bool Width() const { return FWidth; }
    /// Sets Width().
    void SetWidth(bool value) { FWidth = value; }

private:
    bool FHeight = false;
    bool FWidth = false;
};

// ---------------------------------------------------------------------------
// Colour helpers (system colour roles resolve through SystemPalette()).

/// The RGB value of a colour (clNone stays clNone).
TColor ColorToRGB(TColor color);
/// Selection colour mixed into a cell colour by factor percent; 100 or more gives
/// the selection colour, 0 or less (or a clNone selection colour) the cell colour.
TColor MixColor(TColor selection, TColor cell, int factor);
/// Each RGB channel halved.
TColor HalfBrightness(TColor color);
/// Each RGB channel times 0.9, rounded.
TColor Darken10(TColor color);

/// Fills r with bands from `from` to `to` (see the painting notes in QelGridPaint.cpp):
/// n = min(maxSteps, extent - 1) (at least 1) steps, n + 1 bands. With either colour
/// clNone the rectangle is filled plainly with `from` (or `to` when `from` is clNone).
void DrawGradient(TCanvas& canvas, TColor from, TColor to, bool horizontal, const TRect& r,
                  int maxSteps);
/// A gradient with an optional mirror half: without mirror colours a plain fill (to
/// clNone) or one 128-step gradient; with them the first half from -> to and the second
/// mirrorFrom -> mirrorTo. A border colour other than clNone draws side lines (sideLines)
/// or a one-pixel frame.
void DrawMirrorGradient(TCanvas& canvas, const TRect& r, TColor from, bool fill, bool sideLines,
                        TColor border, bool vertical, TColor mirrorTo, TColor mirrorFrom,
                        TColor to);
