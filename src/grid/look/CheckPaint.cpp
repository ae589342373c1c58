// Check boxes and radio buttons in cells: where the glyph sits and how it is drawn.
#include "look/CheckPaint.h"

#include "QelGrid.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>

namespace {

// The installed painter lives in a function-local static, so it exists before the first draw; an
// empty painter leaves drawing to DrawPlainCheckGlyph.
TCheckGlyphPainter& store()
{
    static TCheckGlyphPainter painter;
    return painter;
}

// Declared ahead so that SetCheckGlyphPainter, above the key's definition, can empty the cache.
struct TGlyphKey;
std::map<TGlyphKey, QImage>& glyphCache();

}  // namespace

const TCheckGlyphPainter& CheckGlyphPainter() { return store(); }

void SetCheckGlyphPainter(TCheckGlyphPainter painter)
{
    store() = std::move(painter);
    // Cached pictures were made by the old painter, so they must go, or cells would keep showing
    // the old glyphs.
    glyphCache().clear();
}

namespace {

void drawUncached(QPainter& painter, const QRect& rect, bool radio, TCheckBoxState state,
                  bool enabled)
{
    // A custom painter that returns false has declined this glyph, and the plain drawing is used
    // instead.
    if (const TCheckGlyphPainter& p = store(); p && p(painter, rect, radio, state, enabled))
        return;
    DrawPlainCheckGlyph(painter, rect, radio, state, enabled);
}

// Glyphs drawn once per look and kept as pictures: a screen full of boxes costs a picture
// copy per cell instead of a path drawing. Only for pixel devices drawn without scaling;
// printers and scaled painters get the glyph drawn, so it stays sharp at any resolution.
// The key holds the device pixel ratio and the application palette, so a new palette or a
// high-DPI screen gets pictures of its own; installing a painter empties the cache.
struct TGlyphKey {
    bool Radio;
    TCheckBoxState State;
    bool Enabled;
    // Device pixel ratio times 100, rounded: 1.5 gives 150, 1.25 gives 125.
    int RatioPercent;
    // The application palette's cache key, or 0 when there is no GUI application.
    qint64 Palette;
    // The defaulted comparison orders keys field by field, which std::map needs.
    auto operator<=>(const TGlyphKey&) const = default;
};

std::map<TGlyphKey, QImage>& glyphCache()
{
    static std::map<TGlyphKey, QImage> cache;
    return cache;
}

bool cacheable(const QPainter& painter, const QRect& rect)
{
    const QPaintDevice* d = painter.device();
    // Only rects of exactly the glyph size are cached, because the picture is drawn at its own
    // size and is never stretched.
    if (!d || rect.width() != kCheckGlyphSize || rect.height() != kCheckGlyphSize)
        return false;
    const int t = d->devType();
    // Only pure translations qualify; a scaled or rotated painter would blur the picture.
    return (t == QInternal::Image || t == QInternal::Pixmap || t == QInternal::Widget) &&
           painter.worldTransform().type() <= QTransform::TxTranslate;
}

}  // namespace

void DrawCheckGlyph(QPainter& painter, const QRect& rect, bool radio, TCheckBoxState state,
                    bool enabled)
{
    if (!cacheable(painter, rect)) {
        drawUncached(painter, rect, radio, state, enabled);
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    // QGuiApplication::palette needs a GUI application, so a core-only application uses 0.
    const qint64 palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                               ? QGuiApplication::palette().cacheKey()
                               : 0;
    const TGlyphKey key{radio, state, enabled, int(std::lround(ratio * 100)), palette};
    auto& cache = glyphCache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        // At 64 entries the whole cache is emptied rather than trimmed; this bounds memory when
        // palettes or ratios keep changing.
        if (cache.size() >= 64)
            cache.clear();
        // Rounded up so the picture covers the glyph at high DPI: with a glyph of 13 at ratio 1.5,
        // 19.5 becomes 20 pixels.
        const int side = int(std::ceil(kCheckGlyphSize * ratio));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // The ratio makes drawImage place the picture at its logical size rather than its pixel
        // size.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            drawUncached(p, QRect(0, 0, kCheckGlyphSize, kCheckGlyphSize), radio, state, enabled);
        }
        it = cache.emplace(key, std::move(image)).first;
    }
    painter.drawImage(rect.topLeft(), it->second);
}

void DrawPlainCheckGlyph(QPainter& painter, const QRect& rect, bool radio, TCheckBoxState state,
                         bool enabled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor frame = enabled ? QColor(96, 96, 96) : QColor(160, 160, 160);
    const QColor mark = enabled ? QColor(32, 32, 32) : QColor(150, 150, 150);
    // The half-pixel inset puts the 1-pixel frame on pixel centres, so it stays sharp and inside
    // rect.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(frame, 1.0));
    painter.setBrush(enabled ? QColor(255, 255, 255) : QColor(240, 240, 240));
    if (radio) {
        painter.drawEllipse(r);
        if (state == cbChecked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(mark);
            // The dot's diameter is 45% of the box, centred on it.
            const qreal d = r.width() * 0.45;
            painter.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        }
    } else {
        painter.drawRoundedRect(r, 2.0, 2.0);
        const qreal w = r.width();
        if (state == cbChecked) {
            QPainterPath tick;
            // Tick points are fractions of the width on both axes, which assumes a square rect.
            tick.moveTo(r.left() + w * 0.22, r.top() + w * 0.52);
            tick.lineTo(r.left() + w * 0.42, r.top() + w * 0.72);
            tick.lineTo(r.left() + w * 0.78, r.top() + w * 0.28);
            painter.setBrush(Qt::NoBrush);
            // The pen is at least 1.5 wide; for a 14-wide box, 14 / 7 gives 2.
            painter.setPen(QPen(mark, std::max<qreal>(1.5, w / 7.0), Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            painter.drawPath(tick);
        } else if (state == cbGrayed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(mark);
            // The grayed mark is a bar half the width wide and 16% of it high, centred vertically.
            painter.drawRect(
                QRectF(r.left() + w * 0.25, r.center().y() - w * 0.08, w * 0.5, w * 0.16));
        }
    }
    painter.restore();
}

// Places the glyph in the cell and, when text is given, shrinks it to leave room; QRect's right()
// is left + width - 1, hence the +1 and -1 below.
QRect CheckGlyphRect(const QRect& cell, TCellHAlign hal, TCellVAlign val, QRect* text)
{
    const int s = kCheckGlyphSize;
    const int g = kCheckGlyphGap;
    int x = cell.left() + g;
    switch (hal) {
    case haRight:
    case haAfterText:
        // The glyph ends one gap before the cell's right edge: a cell from 0 to 99, with gap 2 and
        // size 13, gives x = 85.
        x = cell.right() + 1 - g - s;
        if (text)
            text->setRight(std::max(text->left(), x - 1));
        break;
    case haCenter:
    // Centred glyphs leave the text rect as it is; glyph and text overlap.
    case haFull: x = cell.left() + (cell.width() - s) / 2; break;
    default:
        if (text)
            text->setLeft(std::min(text->right(), x + s));
        break;
    }
    int y = cell.top() + (cell.height() - s) / 2;
    switch (val) {
    case vaTop: y = cell.top() + g; break;
    case vaBottom: y = cell.bottom() + 1 - g - s; break;
    case vaAboveText:
        y = cell.top() + g;
        if (text)
            text->setTop(y + s + g);
        break;
    case vaUnderText:
        y = cell.bottom() + 1 - g - s;
        if (text)
            text->setBottom(y - g - 1);
        break;
    default: break;
    }
    return QRect(x, y, s, s);
}

// ---------------------------------------------------------------------------
// The grid's part

namespace {

bool glyphKind(TCellType t) { return IsCheckBoxKind(t) || t == ctRadioButton; }

}  // namespace

// Returns the glyph rect with exclusive right and bottom, or an empty rect when the cell shows no
// check box or radio button.
TRect TQelStringGrid::CheckBoxRect(int ACol, int ARow, const TRect& ARect)
{
    const TCellGraphic* g = HasCellProps()
                                ? dynamic_cast<TCellGraphic*>(CellGraphic(RealColIndex(ACol), ARow))
                                : nullptr;
    if (!g || !glyphKind(g->FCellType))
        return TRect{0, 0, 0, 0};
    const QRect r = CheckGlyphRect(ToQRect(ARect), g->FCellHAlign, g->FCellVAlign);
    return TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Draws the glyph inside ATextRect and narrows ATextRect so the caller's text goes beside it;
// returns true only for data check box kinds.
bool TQelStringGrid::DrawCellCheck(TCanvas& ACanvas, int ACol, int ARow, TRect& ATextRect)
{
    if (!HasCellProps() || ARow < 0 || ARow >= RowCount())
        return false;
    const int realCol = RealColIndex(ACol);
    const TCellGraphic* g = dynamic_cast<TCellGraphic*>(CellGraphic(realCol, ARow));
    if (!g || !glyphKind(g->FCellType) || !ACanvas.Painter())
        return false;
    TCheckBoxState state = cbUnchecked;
    const bool radio = g->FCellType == ctRadioButton;
    // A radio button's state comes from its stored Boolean; a check box asks GetCheckBoxState and
    // draws nothing when that fails.
    if (radio)
        state = BoolToCheckBoxState(g->FCellBoolean);
    else if (!GetCheckBoxState(realCol, RealRowIndex(ARow), state))
        return false;
    QRect text = ToQRect(ATextRect);
    const QRect box = CheckGlyphRect(text, g->FCellHAlign, g->FCellVAlign, &text);
    const TCellProperties* props = FindCellProperties(realCol, ARow);
    // The glyph looks disabled when the row is disabled or the cell is read-only.
    const bool enabled = RowEnabled(ARow) && !(props && props->FReadOnly);
    DrawCheckGlyph(*ACanvas.Painter(), box, radio, state, enabled);
    // Converts back to exclusive right and bottom, matching the rect the caller passed in.
    ATextRect = TRect{text.left(), text.top(), text.right() + 1, text.bottom() + 1};
    return IsDataCheckBoxKind(g->FCellType);
}
