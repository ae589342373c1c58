/// @file
/// Look settings that a colour scheme carries besides the ones painting reads already:
/// the balloon hint colours, the scroll bar colour, the search and floating footer
/// colours and the background picture's placement and gradient. They are stored, saved
/// and loaded with the visual properties file (SaveVisualProps) and copied, so a scheme
/// keeps them between runs and grids; painting does not read them yet.
#pragma once

#include "Types.h"

#include <cstdint>

/// Colours and transparency of balloon hints.
class TBalloonSettings {
public:
    /// The balloon's background.
    TColor BackgroundColor() const { return FBackgroundColor; }
    /// Sets BackgroundColor().
    void SetBackgroundColor(TColor value) { FBackgroundColor = value; }
    /// The balloon's text colour.
    TColor TextColor() const { return FTextColor; }
    /// Sets TextColor().
    void SetTextColor(TColor value) { FTextColor = value; }
    /// 0 (opaque) to 255 (fully transparent).
    int Transparency() const { return FTransparency; }
    /// Sets Transparency(), kept within 0 .. 255.
    void SetTransparency(int value) { FTransparency = value < 0 ? 0 : value > 255 ? 255 : value; }

private:
    TColor FBackgroundColor = clInfoBk;
    TColor FTextColor = clInfoText;
    int FTransparency = 0;
};

/// How the background picture covers the grid.
enum TBackgroundDisplay : uint8_t { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
/// Which cells show the background.
enum TBackgroundCells : uint8_t { bcNormal, bcFixed, bcAll };

/// Where the background picture stands and the colours of a background gradient.
class TBackGround {
public:
    /// The picture's top edge in pixels (bdFixed).
    int Top() const { return FTop; }
    /// Sets Top().
    void SetTop(int value) { FTop = value; }
    /// The picture's left edge in pixels (bdFixed).
    int Left() const { return FLeft; }
    /// Sets Left().
    void SetLeft(int value) { FLeft = value; }
    /// How the background covers the grid.
    TBackgroundDisplay Display() const { return FDisplay; }
    /// Sets Display().
    void SetDisplay(TBackgroundDisplay value) { FDisplay = value; }
    /// Which cells show the background.
    TBackgroundCells Cells() const { return FCells; }
    /// Sets Cells().
    void SetCells(TBackgroundCells value) { FCells = value; }
    /// The gradient's start colour.
    TColor Color() const { return FColor; }
    /// Sets Color().
    void SetColor(TColor value) { FColor = value; }
    /// The gradient's end colour.
    TColor ColorTo() const { return FColorTo; }
    /// Sets ColorTo().
    void SetColorTo(TColor value) { FColorTo = value; }

private:
    int FTop = 0;
    int FLeft = 0;
    TBackgroundDisplay FDisplay = bdTile;
    TBackgroundCells FCells = bcNormal;
    TColor FColor = clWhite;
    TColor FColorTo = clBtnFace;
};

/// The colours of a footer bar (the search footer, the floating footer).
class TFooterColors {
public:
    /// The footer's background (the gradient's start colour).
    TColor Color() const { return FColor; }
    /// Sets Color().
    void SetColor(TColor value) { FColor = value; }
    /// The gradient's end colour (clNone: plain).
    TColor ColorTo() const { return FColorTo; }
    /// Sets ColorTo().
    void SetColorTo(TColor value) { FColorTo = value; }

private:
    TColor FColor = clBtnFace;
    TColor FColorTo = clNone;
};

/// The scheme settings above, as the grid holds them (the grid derives from this class,
/// so they are reached on the grid: Grid.Balloon().SetTextColor(clRed)).
class TQelGridVisualSettings {
public:
    /// Balloon hint colours.
    TBalloonSettings& Balloon() { return FBalloon; }
    /// Balloon hint colours (read only).
    const TBalloonSettings& Balloon() const { return FBalloon; }
    /// The colour of the grid's scroll bars (clNone: the system's).
    TColor ScrollColor() const { return FScrollColor; }
    /// Sets ScrollColor().
    void SetScrollColor(TColor value) { FScrollColor = value; }
    /// The search footer's colours.
    TFooterColors& SearchFooterColors() { return FSearchFooter; }
    /// The search footer's colours (read only).
    const TFooterColors& SearchFooterColors() const { return FSearchFooter; }
    /// The floating footer's colours (ColorTo unused).
    TFooterColors& FloatingFooterColors() { return FFloatingFooter; }
    /// The floating footer's colours (read only).
    const TFooterColors& FloatingFooterColors() const { return FFloatingFooter; }
    /// The background picture's placement and gradient.
    TBackGround& BackGround() { return FBackGround; }
    /// The background picture's placement and gradient (read only).
    const TBackGround& BackGround() const { return FBackGround; }

protected:
    TQelGridVisualSettings() = default;
    ~TQelGridVisualSettings() = default;

private:
    TBalloonSettings FBalloon;
    TColor FScrollColor = clNone;
    TFooterColors FSearchFooter;
    TFooterColors FFloatingFooter;
    TBackGround FBackGround;
};
