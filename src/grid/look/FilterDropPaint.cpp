// The filter glyph of a header cell and the kind glyph of a filter edit cell.
#include "look/FilterDropPaint.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A function-local static holds the one installed glyph painter; it is created on first use and
// shared by FilterGlyphPainter, SetFilterGlyphPainter and DrawFilterGlyph.
TFilterGlyphPainter& store()
{
    static TFilterGlyphPainter painter;
    return painter;
}

}  // namespace

bool FilterGlyphHit(const QRect& cell, int x, int y)
{
    const int right = cell.left() + cell.width();
    // Both x bounds are strict, so a cell at left 0 with width 100 answers for x from 85 to 96 and
    // for its first 19 rows.
    return x > right - 16 && x < right - 3 && y >= cell.top() && y < cell.top() + 19;
}

QRect FilterGlyphRect(const QRect& cell)
{
    const int right = cell.left() + cell.width();
    // 11 pixels wide inside the zone, also when drawn in a fixed cell's inner rectangle
    // (one pixel narrower); at most 16 high, centred in the zone's 19 rows.
    const int h = std::clamp(std::min(cell.height(), 19) - 4, 6, 16);
    // The glyph is centred in the zone's rows: a 30-pixel cell gives h = 15 and a top offset of 2,
    // while an 8-pixel cell gives h = 6 and an offset of 1.
    const int top = cell.top() + (std::min(cell.height(), 19) - h) / 2;
    // Columns right − 14 to right − 4 lie inside the hit zone, so a click on the drawn glyph opens
    // the list.
    return QRect(right - 14, top, 11, h);
}

const TFilterGlyphPainter& FilterGlyphPainter() { return store(); }

void SetFilterGlyphPainter(TFilterGlyphPainter painter) { store() = std::move(painter); }

void DrawFilterGlyph(QPainter& painter, const QRect& rect, bool active, const QImage& glyph,
                     const QImage& glyphActive)
{
    const QImage& picture = active ? glyphActive : glyph;
    if (!picture.isNull()) {
        // The picture keeps its proportions, centred in the glyph's place.
        QSizeF size = picture.deviceIndependentSize();
        // Bounding by the picture's own size means a small picture is never enlarged; only a
        // larger one shrinks to fit rect.
        size.scale(QSizeF(rect.size()).boundedTo(size), Qt::KeepAspectRatio);
        // QRect::center() counts the inclusive right edge, so adding 0.5 reaches the true middle:
        // left 0 and width 11 give 5 + 0.5 = 5.5.
        const QRectF target(rect.center().x() + 0.5 - size.width() / 2,
                            rect.center().y() + 0.5 - size.height() / 2, size.width(),
                            size.height());
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, picture);
        painter.restore();
        return;
    }
    // An installed painter that returns false falls through to the plain glyph.
    if (const TFilterGlyphPainter& p = store(); p && p(painter, rect, active))
        return;
    DrawPlainFilterGlyph(painter, rect, active);
}

void DrawPlainFilterGlyph(QPainter& painter, const QRect& rect, bool active)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the one-pixel pen on pixel centres, so the outline stays inside
    // rect and sharp.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(128, 128, 128), 1.0));
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRoundedRect(r, 2.0, 2.0);
    const qreal cx = r.center().x();
    const qreal cy = r.center().y();
    // The mark spans 60% of the shorter side: an 11 by 15 rect gives r 10 by 14 and w = 6.
    const qreal w = std::min(r.width(), r.height()) * 0.6;
    QPainterPath mark;
    if (active) {
        // A funnel: the column is filtered.
        mark.moveTo(cx - w / 2, cy - w / 2);
        mark.lineTo(cx + w / 2, cy - w / 2);
        mark.lineTo(cx + w / 8, cy);
        mark.lineTo(cx + w / 8, cy + w / 2);
        mark.lineTo(cx - w / 8, cy + w / 2 - w / 8);
        mark.lineTo(cx - w / 8, cy);
        mark.closeSubpath();
        painter.setBrush(QColor(0, 90, 200));
    } else {
        mark.moveTo(cx - w / 2, cy - w / 4);
        mark.lineTo(cx + w / 2, cy - w / 4);
        mark.lineTo(cx, cy + w / 4);
        mark.closeSubpath();
        painter.setBrush(QColor(32, 32, 32));
    }
    painter.setPen(Qt::NoPen);
    painter.drawPath(mark);
    painter.restore();
}

QRect FilterKindGlyphRect(const QRect& cell)
{
    // For a cell shorter than 17 pixels the square shrinks to the cell's height less 2; an empty
    // result makes DrawFilterKindGlyph draw nothing.
    return QRect(cell.left() + 1, cell.top() + 1, 15, std::min(15, cell.height() - 2));
}

bool FilterKindHit(const QRect& cell, int x, int y)
{
    return x >= cell.left() && x < cell.left() + 16 && y >= cell.top() && y < cell.top() + 16;
}

void DrawFilterKindGlyph(QPainter& painter, const QRect& rect, int kind)
{
    static const char16_t* const marks[] = {u"a*", u"*a",     u"*a*",   u"!a",
                                            u"=",  u"\u2260", u"\u00D7"};
    // Only kinds 0 to 6 have an entry in marks.
    if (kind < 0 || kind > 6 || rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(150, 150, 150), 1.0));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    // The mark fits the box: the font shrinks for the wider marks.
    const QString mark = QString::fromUtf16(marks[kind]);
    QFont font = painter.font();
    font.setBold(kind >= 4);
    // Sizes drop from the box height less 4 until the mark fits the width less 2; a 15-pixel box
    // starts at 11 px, and if nothing fits the font stays at 7 px.
    for (int px = std::max(7, rect.height() - 4); px >= 7; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(mark) <= rect.width() - 2)
            break;
    }
    painter.setFont(font);
    painter.setPen(QColor(0, 70, 160));
    painter.drawText(rect, Qt::AlignCenter, mark);
    painter.restore();
}
