/// @file
/// TPrintCanvas: the surface the page pass lays out and draws on, in print units.
///
/// Units and coordinates: 0.1 mm. x grows to the right from the left edge of the page's
/// printable area; y is 0 at its top edge and decreases downwards, so every y on a page is
/// 0 or negative. Rectangles passed here are TRect values with Top >= Bottom.
/// Fonts are TFont values whose Height is in units (negative: character height).
///
/// TQtPrintCanvas draws through a QPainter on any device (printer, PDF writer, picture,
/// image); a canvas without a painter measures only. Tests use a recording double.
///
/// QtCore and QtGui only.
#pragma once

#include "Canvas.h"
#include "Types.h"

#include <QFont>
#include <QHash>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

/// The surface the page pass lays out and draws on, in print units (see the file comment).
class TPrintCanvas {
public:
    virtual ~TPrintCanvas() = default;

    /// Device resolution (dots per inch) for converting device pixels to units.
    virtual double DpiX() const = 0;
    /// Vertical device resolution (dots per inch).
    virtual double DpiY() const = 0;
    /// The drawable area as (0, 0, width, -height) in units: a printer page's printable area.
    virtual TRect ClipRect() const = 0;
    /// False for a canvas that only measures.
    virtual bool CanDraw() const = 0;

    /// Makes `font` (Height in units) the font of the text calls that follow.
    virtual void SetFont(const TFont& font) = 0;
    /// Width of the text in units in the current font.
    virtual int TextWidth(const QString& text) = 0;
    /// Height of one line (ascent plus descent) in the current font.
    virtual int TextHeight(const QString& text) = 0;
    /// Height of the text wrapped at word boundaries into width.
    virtual int WrappedTextHeight(const QString& text, int width) = 0;
    /// The text with its top-left corner at (x, y), transparent, in the font's colour.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    /// The text laid out in r by the DT_ flags (alignment, word breaks, single line).
    virtual void DrawText(const QString& text, const TRect& r, uint32_t flags) = 0;
    /// Fills r with the colour.
    virtual void FillRect(const TRect& r, TColor color) = 0;
    /// A line from (x1, y1) to (x2, y2) with the pen (width in units).
    virtual void Line(int x1, int y1, int x2, int y2, const TPen& pen) = 0;
    /// The outline of r (no fill).
    virtual void FrameRect(const TRect& r, const TPen& pen) = 0;

    /// Runs f with the same surface as a device-pixel TCanvas, for callbacks written against
    /// the grid's canvas (OnCustomCellDraw); does nothing when there is no device.
    virtual void WithDeviceCanvas(const std::function<void(TCanvas&)>& f) { (void)f; }
    /// Units to device pixels of DeviceCanvas().
    virtual TRect UnitsToDevice(const TRect& r) const;
};

/// A TPrintCanvas on a QPainter of any device, or a measuring canvas without one.
class TQtPrintCanvas : public TPrintCanvas {
public:
    /// Measures only, at the given resolution.
    explicit TQtPrintCanvas(double dpi = 1200.0);
    /// Draws through painter (kept by the caller); origin is the device point of unit (0, 0);
    /// clip is the drawable area in device pixels.
    TQtPrintCanvas(QPainter* painter, double dpiX, double dpiY, QPointF origin, QRectF clip);
    ~TQtPrintCanvas() override;

    double DpiX() const override { return FDpiX; }
    double DpiY() const override { return FDpiY; }
    TRect ClipRect() const override;
    bool CanDraw() const override { return FPainter != nullptr; }
    void SetFont(const TFont& font) override;
    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    int WrappedTextHeight(const QString& text, int width) override;
    void TextOut(int x, int y, const QString& text) override;
    void DrawText(const QString& text, const TRect& r, uint32_t flags) override;
    void FillRect(const TRect& r, TColor color) override;
    void Line(int x1, int y1, int x2, int y2, const TPen& pen) override;
    void FrameRect(const TRect& r, const TPen& pen) override;
    void WithDeviceCanvas(const std::function<void(TCanvas&)>& f) override;
    TRect UnitsToDevice(const TRect& r) const override;

private:
    void applyUnits();
    void applyPen(const TPen& pen);
    void setTextPen();

    QPainter* FPainter = nullptr;
    double FDpiX, FDpiY;
    QPointF FOrigin;
    QRectF FClip;
    struct TFontEntry {
        static constexpr char16_t AdvanceSize = 0x250;
        TFontEntry() { std::fill(std::begin(Advance), std::end(Advance), -1.0f); }
        TFont Font;
        QFont QtFont;
        std::optional<QFontMetricsF> Metrics;
        float Advance[AdvanceSize];  // of the characters below U+0250; -1: not asked yet
    };
    std::vector<std::unique_ptr<TFontEntry>> FFonts;
    TFontEntry* FCurrent = nullptr;
    bool FFontOnPainter = false;
    // The pen last given to the painter (colour, width, style; width -1 for text).
    struct TPenKey {
        TColor Color = clNone;
        int Width = -2;
        int Style = -1;
        bool operator==(const TPenKey&) const = default;
    };
    TPenKey FPenKey;
};
