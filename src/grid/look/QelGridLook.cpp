// Colour helpers and gradient fills of the grid's painting, and the ControlLook
// setting object.
#include "QelGridLook.h"

#include "Colors.h"
#include "QelGrid.h"

#include <algorithm>
#include <cmath>

// `clNone` and non-system colours pass through unchanged. System colours are resolved through
// `QColor`, so the results can be mixed channel by channel.
TColor ColorToRGB(TColor color)
{
    if (color == clNone || !IsSystemColor(color))
        return color;
    return QColorToColor(ColorToQColor(color));
}

namespace {

// Returns the byte at `shift`; shifts 0, 8 and 16 are the channels in the order `RGBColor` takes
// them.
int channel(TColor c, int shift) { return int((c >> shift) & 0xFF); }

TColor fromChannels(int r, int g, int b)
{
    // Each channel is clamped to 0..255, so sums that go negative or past 255 saturate instead of
    // wrapping into the next byte.
    auto clamp = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
    return RGBColor(clamp(r), clamp(g), clamp(b));
}

}  // namespace

// `factor` is the percentage of `selection` in the result. Example: 25 with selection channel 200
// and cell channel 0 gives round(0.25*200) = 50. At 0 or below the cell is kept; at 100 or above
// the selection is used.
TColor MixColor(TColor selection, TColor cell, int factor)
{
    if (selection == clNone || factor <= 0)
        return cell;
    if (factor >= 100)
        return selection;
    const TColor s = ColorToRGB(selection);
    const TColor c = ColorToRGB(cell);
    if (c == clNone)
        return selection;
    const double f = factor / 100.0;
    auto mix = [&](int shift) {
        return int(std::lround(f * channel(s, shift) + (1.0 - f) * channel(c, shift)));
    };
    return fromChannels(mix(0), mix(8), mix(16));
}

TColor HalfBrightness(TColor color)
{
    const TColor c = ColorToRGB(color);
    if (c == clNone)
        return c;
    // Integer halving truncates: 255 becomes 127.
    return fromChannels(channel(c, 0) / 2, channel(c, 8) / 2, channel(c, 16) / 2);
}

TColor Darken10(TColor color)
{
    const TColor c = ColorToRGB(color);
    if (c == clNone)
        return c;
    // Rounded, so 255 becomes round(229.5) = 230.
    auto d = [&](int shift) { return int(std::lround(channel(c, shift) * 0.9)); };
    return fromChannels(d(0), d(8), d(16));
}

void DrawGradient(TCanvas& canvas, TColor from, TColor to, bool horizontal, const TRect& r,
                  int maxSteps)
{
    if (r.IsEmpty())
        return;
    // Every way out of this function restores the caller's brush.
    TBrush saved = canvas.Brush();
    canvas.Brush().SetStyle(bsSolid);
    if (from == clNone || to == clNone) {
        canvas.Brush().SetColor(from == clNone ? to : from);
        canvas.FillRect(r);
        canvas.Brush() = saved;
        return;
    }
    const TColor a = ColorToRGB(from);
    const TColor b = ColorToRGB(to);
    if (a == b) {
        canvas.Brush().SetColor(a);
        canvas.FillRect(r);
        canvas.Brush() = saved;
        return;
    }
    const int extent = horizontal ? r.Width() : r.Height();
    // The gradient has n+1 bands, at most `maxSteps` of them and never more than one per pixel.
    // Example: extent 10 gives n = 9, step 1 and bands 2 pixels thick. Extent 300 with 128 steps
    // gives step about 2.34 and bands 3 thick starting at 0, 2, 4 and 7.
    const int n = std::max(1, std::min(maxSteps, extent - 1));
    // Band i starts at trunc(i * (extent - 1) / n) and is trunc((extent - 1) / n + 1)
    // pixels thick; later bands paint over the overlap, everything clipped to r.
    const double step = double(extent - 1) / n;
    const int thick = int(step + 1.0);
    for (int i = 0; i <= n; ++i) {
        auto ch = [&](int shift) {
            // Band i gets a + i*(b-a)/n, rounded, so the first band is exactly `from` and the last
            // exactly `to`. With extent 1, both bands start at 0 and `to` is what remains.
            return channel(a, shift) +
                   int(std::lround(double(i) * (channel(b, shift) - channel(a, shift)) / n));
        };
        canvas.Brush().SetColor(fromChannels(ch(0), ch(8), ch(16)));
        const int start = int(i * step);
        if (horizontal)
            canvas.FillRect(
                TRect{r.Left + start, r.Top, std::min(r.Right, r.Left + start + thick), r.Bottom});
        else
            canvas.FillRect(
                TRect{r.Left, r.Top + start, r.Right, std::min(r.Bottom, r.Top + start + thick)});
    }
    canvas.Brush() = saved;
}

void DrawMirrorGradient(TCanvas& canvas, const TRect& r, TColor from, bool fill, bool sideLines,
                        TColor border, bool vertical, TColor mirrorTo, TColor mirrorFrom, TColor to)
{
    if (fill && from != clNone) {
        if (mirrorFrom == clNone && mirrorTo == clNone) {
            // With no mirror colours, one gradient spans the whole rect. `vertical` means the
            // colour changes from top to bottom, so bands run horizontally and `!vertical` is
            // passed.
            DrawGradient(canvas, from, to, !vertical, r, 128);
        } else if (vertical) {
            const int mid = r.Top + r.Height() / 2;
            DrawGradient(canvas, from, to, false, TRect{r.Left, r.Top, r.Right, mid}, 128);
            // The second half goes from `mirrorFrom` to `mirrorTo`. If only one of them is
            // `clNone`, `DrawGradient` fills that half solid with the other colour.
            DrawGradient(canvas, mirrorFrom, mirrorTo, false, TRect{r.Left, mid, r.Right, r.Bottom},
                         128);
        } else {
            const int mid = r.Left + r.Width() / 2;
            DrawGradient(canvas, from, to, true, TRect{r.Left, r.Top, mid, r.Bottom}, 128);
            DrawGradient(canvas, mirrorFrom, mirrorTo, true, TRect{mid, r.Top, r.Right, r.Bottom},
                         128);
        }
    }
    if (border == clNone || r.IsEmpty())
        return;
    TBrush saved = canvas.Brush();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(border);
    // `sideLines` draws only the left and right one-pixel columns; otherwise the whole frame is
    // drawn.
    if (sideLines) {
        canvas.FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom});
        canvas.FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
    } else {
        canvas.FrameRect(r);
    }
    canvas.Brush() = saved;
}

void TControlLook::Set(TColorItem item, TColor value)
{
    // The value is always kept in the list, even with no owner grid to pass it to.
    FColors[item] = value;
    if (!FOwner)
        return;
    TQelGridCore& g = *FOwner;
    const bool mirror =
        item == ciFixedGradientMirrorFrom || item == ciFixedGradientMirrorTo ||
        item == ciFixedGradientHoverMirrorFrom || item == ciFixedGradientHoverMirrorTo ||
        item == ciFixedGradientDownMirrorFrom || item == ciFixedGradientDownMirrorTo;
    // For the non-mirror items, `clNone` leaves the grid's current value in place. Mirror items
    // are copied even as `clNone`, because `clNone` there turns the mirrored half off.
    if (!mirror && value == clNone)
        return;
    switch (item) {
    case ciFixedGradientFrom: g.FGradFrom = value; break;
    case ciFixedGradientTo: g.FGradTo = value; break;
    case ciFixedGradientMirrorFrom: g.FGradMirrorFrom = value; break;
    case ciFixedGradientMirrorTo: g.FGradMirrorTo = value; break;
    case ciFixedGradientHoverFrom: g.FGradHoverFrom = value; break;
    case ciFixedGradientHoverTo: g.FGradHoverTo = value; break;
    case ciFixedGradientHoverMirrorFrom: g.FGradHoverMirrorFrom = value; break;
    case ciFixedGradientHoverMirrorTo: g.FGradHoverMirrorTo = value; break;
    case ciFixedGradientHoverBorder: g.FGradHoverBorder = value; break;
    case ciFixedGradientDownFrom: g.FGradDownFrom = value; break;
    case ciFixedGradientDownTo: g.FGradDownTo = value; break;
    case ciFixedGradientDownMirrorFrom: g.FGradDownMirrorFrom = value; break;
    case ciFixedGradientDownMirrorTo: g.FGradDownMirrorTo = value; break;
    case ciFixedGradientDownBorder: g.FGradDownBorder = value; break;
    case ciColorCount: break;
    }
    // Every accepted change, including the `ciColorCount` item that sets no field, repaints the
    // grid.
    g.Invalidate();
}
