/*
 * Implements the print-unit canvas over a QPainter. The painter constructor saves the painter
 * state and installs a world transform from 0.1 mm units to device pixels, and the destructor
 * restores that state. Each drawing method negates y, turning the layout's downward-negative
 * coordinates into the painter's downward-positive ones. Fonts are cached with their metrics and
 * per-character advances. Two flags, whether the current font is already on the painter and which
 * pen was last set, let repeated calls skip painter changes; calls that change the painter behind
 * them clear them. Without a painter, measuring still works and drawing methods return at once.
 */
#include "PrintCanvas.h"

#include "Colors.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

TRect TPrintCanvas::UnitsToDevice(const TRect& r) const
{
    // 254 units make an inch (25.4 mm in tenths), so x scales by dpi/254 and is rounded to the
    // nearest pixel: at 600 dpi, x = 254 gives 600 pixels.
    auto dx = [&](int x) { return int(std::lround(x * DpiX() / 254.0)); };
    // y is negated so the layout's downward-negative values become downward-positive pixels: at
    // 1200 dpi, y = -100 gives lround(472.44) = 472.
    auto dy = [&](int y) { return int(std::lround(-y * DpiY() / 254.0)); };
    return TRect{dx(r.Left), dy(r.Top), dx(r.Right), dy(r.Bottom)};
}

TQtPrintCanvas::TQtPrintCanvas(double dpi) : FDpiX(dpi), FDpiY(dpi) {}

TQtPrintCanvas::TQtPrintCanvas(QPainter* painter, double dpiX, double dpiY, QPointF origin,
                               QRectF clip)
    : FPainter(painter), FDpiX(dpiX), FDpiY(dpiY), FOrigin(origin), FClip(clip)
{
    // This save is paired with the restore in the destructor, so the painter's transform, font and
    // pen return to the caller's state when the canvas goes; a null painter skips both.
    if (FPainter) {
        FPainter->save();
        applyUnits();
        FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    }
}

TQtPrintCanvas::~TQtPrintCanvas()
{
    if (FPainter)
        FPainter->restore();
}

void TQtPrintCanvas::applyUnits()
{
    // One unit is 0.1 mm; drawing calls pass -y, so the page's y grows downwards on the
    // device while the layout counts it negative.
    QTransform t;
    t.translate(FOrigin.x(), FOrigin.y());
    // With this scale, every coordinate and pen width given to the painter is in units; at 600 dpi
    // one unit is about 2.36 pixels.
    t.scale(FDpiX / 254.0, FDpiY / 254.0);
    FPainter->setWorldTransform(t);
}

TRect TQtPrintCanvas::ClipRect() const
{
    // The clip is held in device pixels and is converted back to units: a 4800-pixel width at 600
    // dpi gives 4800 * 254 / 600 = 2032.
    const int w = int(std::lround(FClip.width() * 254.0 / FDpiX));
    const int h = int(std::lround(FClip.height() * 254.0 / FDpiY));
    // The height is returned negative to follow the page's y convention, so the area runs from Top
    // 0 down to Bottom -h.
    return TRect{0, 0, w, -h};
}

void TQtPrintCanvas::SetFont(const TFont& font)
{
    // Setting the font that is already current changes nothing, so the painter font and pen caches
    // stay valid.
    if (FCurrent && font.SameAs(FCurrent->Font))
        return;
    // Cells switch between a few fonts (fixed and normal cells): each keeps its Qt font,
    // metrics and advances.
    for (auto& e : FFonts) {
        // A cached entry is reused together with its advances. The painter font and the text pen
        // are marked stale because the previous font may differ in face or colour.
        if (e->Font.SameAs(font)) {
            FCurrent = e.get();
            FFontOnPainter = false;
            FPenKey = {};
            return;
        }
    }
    // The cache holds at most 32 fonts; when it is full, the oldest inserted entry is dropped with
    // its advances. FCurrent is set to the new entry below.
    if (FFonts.size() >= 32)
        FFonts.erase(FFonts.begin());
    auto e = std::make_unique<TFontEntry>();
    e->Font.Assign(font);
    e->QtFont = e->Font.ToQFont();
    // The font is sized in units: its pixel size is the unit height.
    e->QtFont.setPixelSize(std::max(1, std::abs(font.Height())));
    e->QtFont.setHintingPreference(QFont::PreferNoHinting);
    // No kerning or ligatures: simple texts then skip the shaper when measured and drawn.
    e->QtFont.setKerning(false);
    e->QtFont.setStyleStrategy(QFont::PreferNoShaping);
    // Metrics are built from the finished QFont, after size, hinting, kerning and shaping are set,
    // so measuring uses the same font that drawing puts on the painter.
    e->Metrics.emplace(e->QtFont);
    FCurrent = e.get();
    FFonts.push_back(std::move(e));
    FFontOnPainter = false;
    FPenKey = {};
}

int TQtPrintCanvas::TextWidth(const QString& text)
{
    // Measuring before any SetFont falls back to a default TFont, so a measuring canvas needs no
    // setup.
    if (!FCurrent)
        SetFont(TFont());
    // Shaping a text costs microseconds, and a print job measures every cell. Texts of
    // Latin letters, digits and punctuation are measured as the sum of their characters'
    // advances (print fonts use no kerning or ligatures, so this is the drawn width); other
    // texts are shaped.
    double w = 0;
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        // A control character (below U+0020) or any character at or above AdvanceSize sends the
        // whole text to shaped measurement, not just that character.
        if (c < 0x20 || c >= TFontEntry::AdvanceSize)
            return int(std::ceil(FCurrent->Metrics->horizontalAdvance(text)));
        // Advances are filled in lazily per font entry; -1 marks a character not yet measured, so
        // each character is measured at most once while its entry lives.
        float& a = FCurrent->Advance[c];
        if (a < 0)
            a = float(FCurrent->Metrics->horizontalAdvance(QChar(c)));
        w += a;
    }
    // The epsilon keeps float error from adding a unit: a sum of 120.0000001 gives 120, not 121,
    // while a real fraction still rounds up.
    return int(std::ceil(w - 1e-6));
}

int TQtPrintCanvas::TextHeight(const QString&)
{
    if (!FCurrent)
        SetFont(TFont());
    // The text is ignored: every line takes the font's height, rounded up.
    return int(std::ceil(FCurrent->Metrics->height()));
}

int TQtPrintCanvas::WrappedTextHeight(const QString& text, int width)
{
    if (!FCurrent)
        SetFont(TFont());
    // A width below 1 is raised to 1, and the 1e7-unit height leaves room for any number of lines,
    // so only the width decides the wrapping.
    const QRectF r = FCurrent->Metrics->boundingRect(QRectF(0, 0, std::max(1, width), 1e7),
                                                     Qt::TextWordWrap | Qt::TextExpandTabs, text);
    // The result is never less than one line, so an empty text still takes one line's height.
    return int(std::ceil(std::max(r.height(), FCurrent->Metrics->height())));
}

void TQtPrintCanvas::TextOut(int x, int y, const QString& text)
{
    if (!FPainter || text.isEmpty())
        return;
    // The font goes onto the painter only after SetFont or a device callback has marked it stale.
    if (!FFontOnPainter) {
        FPainter->setFont(FCurrent->QtFont);
        FFontOnPainter = true;
    }
    setTextPen();
    // drawText at a point places the baseline, so the ascent is added to the negated top: y = -50
    // with ascent 30 puts the baseline at 80.
    FPainter->drawText(QPointF(x, -y + FCurrent->Metrics->ascent()), text);
}

void TQtPrintCanvas::DrawText(const QString& text, const TRect& r, uint32_t flags)
{
    if (!FPainter || text.isEmpty())
        return;
    if (!FFontOnPainter) {
        FPainter->setFont(FCurrent->QtFont);
        FFontOnPainter = true;
    }
    setTextPen();
    // Rectangles keep Top >= Bottom, so -Top is the device-side top and Top - Bottom is the
    // positive height.
    const QRectF qr(r.Left, -r.Top, r.Right - r.Left, r.Top - r.Bottom);
    // Only text without word breaks, line feeds or tabs takes the measured path. Anything else
    // goes to the painter's own layout below.
    if (!(flags & DT_WORDBREAK) && !text.contains(u'\n') && !text.contains(u'\t')) {
        // One line: placed here from the measured width, which is much cheaper than the
        // painter's text layout; clipped only when it does not fit.
        const double w = TextWidth(text);
        double x = qr.left();
        if (flags & DT_RIGHT)
            x = qr.right() - w;
        else if (flags & DT_CENTER)
            x = qr.left() + (qr.width() - w) / 2;
        double top = qr.top();
        const double h = FCurrent->Metrics->height();
        if (flags & DT_BOTTOM)
            top = qr.bottom() - h;
        else if (flags & DT_VCENTER)
            top = qr.top() + (qr.height() - h) / 2;
        // The 0.01-unit tolerance keeps text that exactly fills the rectangle from being clipped
        // over float error; DT_NOCLIP always counts as fitting.
        const bool fits =
            (flags & DT_NOCLIP) || (x >= qr.left() - 0.01 && x + w <= qr.right() + 0.01 &&
                                    top >= qr.top() - 0.01 && top + h <= qr.bottom() + 0.01);
        // The clip is set between save and restore, so it ends with this text, and the font and
        // pen set before the save remain on the painter.
        if (!fits) {
            FPainter->save();
            FPainter->setClipRect(qr, Qt::IntersectClip);
        }
        FPainter->drawText(QPointF(x, top + FCurrent->Metrics->ascent()), text);
        if (!fits)
            FPainter->restore();
        return;
    }
    int qf = 0;
    qf |= (flags & DT_RIGHT)    ? Qt::AlignRight
          : (flags & DT_CENTER) ? Qt::AlignHCenter
                                : Qt::AlignLeft;
    // Bottom and centre alignment apply only together with DT_SINGLELINE; other text always starts
    // at the top of the rectangle.
    if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM))
        qf |= Qt::AlignBottom;
    else if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER))
        qf |= Qt::AlignVCenter;
    else
        qf |= Qt::AlignTop;
    if (flags & DT_WORDBREAK)
        qf |= Qt::TextWordWrap;
    if (flags & DT_EXPANDTABS)
        qf |= Qt::TextExpandTabs;
    if (flags & DT_SINGLELINE)
        qf |= Qt::TextSingleLine;
    FPainter->save();
    if (!(flags & DT_NOCLIP))
        FPainter->setClipRect(qr, Qt::IntersectClip);
    FPainter->drawText(qr, qf, text);
    FPainter->restore();
    FPenKey = {};
}

void TQtPrintCanvas::FillRect(const TRect& r, TColor color)
{
    // clNone means no fill, so nothing is drawn; Line and FrameRect likewise skip a pen of colour
    // clNone.
    if (!FPainter || color == clNone)
        return;
    FPenKey = {};
    FPainter->fillRect(QRectF(r.Left, -r.Top, r.Right - r.Left, r.Top - r.Bottom),
                       ColorToQColor(color));
}

void TQtPrintCanvas::setTextPen()
{
    // Width -1 marks the plain pen used for text, so its key differs from that of a line pen of
    // the same colour with a non-negative width.
    const TPenKey key{FCurrent->Font.Color(), -1, 0};
    if (key == FPenKey)
        return;
    FPainter->setPen(ColorToQColor(FCurrent->Font.Color()));
    FPenKey = key;
}

void TQtPrintCanvas::applyPen(const TPen& pen)
{
    // Pens repeat cell after cell: the painter is told only about changes.
    const TPenKey key{pen.Color(), pen.Width(), int(pen.Style())};
    if (key == FPenKey)
        return;
    FPenKey = key;
    // Styles not listed, psSolid among them, draw solid lines; psClear draws nothing.
    Qt::PenStyle st = Qt::SolidLine;
    switch (pen.Style()) {
    case psDash: st = Qt::DashLine; break;
    case psDot: st = Qt::DotLine; break;
    case psDashDot: st = Qt::DashDotLine; break;
    case psDashDotDot: st = Qt::DashDotDotLine; break;
    case psClear: st = Qt::NoPen; break;
    default: break;
    }
    QPen p(ColorToQColor(pen.Color()));
    p.setStyle(st);
    p.setWidthF(pen.Width());
    // A square cap extends each line end by half the pen width, so lines meeting at a cell corner
    // close that corner.
    p.setCapStyle(Qt::SquareCap);
    FPainter->setPen(p);
    // With no brush, FrameRect draws only the outline.
    FPainter->setBrush(Qt::NoBrush);
}

void TQtPrintCanvas::Line(int x1, int y1, int x2, int y2, const TPen& pen)
{
    if (!FPainter || pen.Color() == clNone)
        return;
    applyPen(pen);
    FPainter->drawLine(QPointF(x1, -y1), QPointF(x2, -y2));
}

void TQtPrintCanvas::FrameRect(const TRect& r, const TPen& pen)
{
    if (!FPainter || pen.Color() == clNone)
        return;
    applyPen(pen);
    FPainter->drawRect(QRectF(r.Left, -r.Top, r.Right - r.Left, r.Top - r.Bottom));
}

void TQtPrintCanvas::WithDeviceCanvas(const std::function<void(TCanvas&)>& f)
{
    if (!FPainter)
        return;
    FPainter->save();
    // The unit transform is dropped and only the origin is kept, so the callback draws in device
    // pixels with (0, 0) at the page's unit origin, the space UnitsToDevice converts to.
    FPainter->resetTransform();
    FPainter->translate(FOrigin);
    {
        // The device TCanvas lives in its own scope, so it is destroyed before the painter is
        // restored.
        TCanvas device(FPainter);
        f(device);
    }
    FPainter->restore();
    // The callback may change the font and pen, so both caches are cleared and the next text or
    // line sets them again.
    FFontOnPainter = false;
    FPenKey = {};
}

// Forwards to the base conversion, which uses this canvas's DpiX and DpiY.
TRect TQtPrintCanvas::UnitsToDevice(const TRect& r) const { return TPrintCanvas::UnitsToDevice(r); }
