#include "WorkbenchIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 24;

// The colours of a glyph: as they are, or (grey) each as a grey of the same
// lightness, for the disabled state.
struct TGlyphColors {
    bool Grey = false;
    QColor operator()(QColor col) const
    {
        if (!Grey)
            return col;
        const int g = qGray(col.rgb()) / 2 + 96;
        return QColor(g, g, g, col.alpha());
    }
};

// A blank page with a folded corner.
void DrawNew(QPainter& p, const TGlyphColors& c)
{
    const QColor ink = c(QColor(40, 40, 48));
    QPainterPath page;
    page.moveTo(5.5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(5.5, 21.5);
    page.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(c(Qt::white));
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(14.5, 2.5);
    fold.lineTo(14.5, 7.5);
    fold.lineTo(19.5, 7.5);
    p.setBrush(c(QColor(214, 222, 235)));
    p.drawPath(fold);
    p.setPen(QPen(c(QColor(120, 150, 200)), 1));
    for (int y = 11; y <= 18; y += 3)
        p.drawLine(QPointF(8, y + 0.5), QPointF(17, y + 0.5));
}

// A yellow folder, its front flap open.
void DrawOpen(QPainter& p, const TGlyphColors& c)
{
    p.setPen(QPen(c(QColor(150, 110, 20)), 1));
    p.setBrush(c(QColor(236, 190, 70)));
    QPainterPath back;
    back.moveTo(2.5, 5.5);
    back.lineTo(8.5, 5.5);
    back.lineTo(10.5, 7.5);
    back.lineTo(19.5, 7.5);
    back.lineTo(19.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(c(QColor(252, 220, 110)));
    QPainterPath front;
    front.moveTo(2.5, 19.5);
    front.lineTo(6.5, 10.5);
    front.lineTo(22.5, 10.5);
    front.lineTo(19.5, 19.5);
    front.closeSubpath();
    p.drawPath(front);
}

// A diskette: blue body, metal shutter, white label.
void DrawSave(QPainter& p, const TGlyphColors& c)
{
    p.setPen(QPen(c(QColor(20, 50, 110)), 1));
    p.setBrush(c(QColor(50, 100, 190)));
    QPainterPath body;
    body.moveTo(3.5, 3.5);
    body.lineTo(18.5, 3.5);
    body.lineTo(20.5, 5.5);
    body.lineTo(20.5, 20.5);
    body.lineTo(3.5, 20.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(c(QColor(210, 215, 225)));
    p.drawRect(QRectF(7.5, 3.5, 9, 6));
    p.setBrush(c(QColor(40, 60, 100)));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(13, 4.5, 2, 4));
    p.setBrush(c(Qt::white));
    p.drawRect(QRectF(6, 13, 12, 6.5));
}

// A blue disc with a white question mark.
void DrawHelp(QPainter& p, const TGlyphColors& c)
{
    p.setPen(QPen(c(QColor(20, 60, 140)), 1));
    p.setBrush(c(QColor(60, 120, 215)));
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c(Qt::white));
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

// A name tag tied to a cell: a tag shape with a short label on it.
void DrawCellName(QPainter& p, const TGlyphColors& c)
{
    const QColor ink = c(QColor(40, 40, 48));
    p.setPen(QPen(c(QColor(120, 70, 20)), 1));
    p.setBrush(c(QColor(250, 200, 120)));
    QPainterPath tag;
    tag.moveTo(2.5, 7.5);
    tag.lineTo(15.5, 7.5);
    tag.lineTo(21.5, 12.5);
    tag.lineTo(15.5, 17.5);
    tag.lineTo(2.5, 17.5);
    tag.closeSubpath();
    p.drawPath(tag);
    p.setBrush(c(Qt::white));
    p.drawEllipse(QRectF(15, 11, 3, 3));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRectF(2, 7, 13, 11), Qt::AlignCenter, QStringLiteral("A1"));
}

// A sigma over a short column of cells.
void DrawInsertSum(QPainter& p, const TGlyphColors& c)
{
    p.setPen(QPen(c(QColor(150, 150, 160)), 1));
    p.setBrush(c(Qt::white));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(15.5, 3.5 + i * 5, 6, 5));
    p.setBrush(c(QColor(236, 160, 90)));
    p.drawRect(QRectF(15.5, 18.5, 6, 4));
    QPen pen(c(QColor(30, 110, 50)), 2.2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath sigma;
    sigma.moveTo(13, 4);
    sigma.lineTo(3.5, 4);
    sigma.lineTo(9, 12);
    sigma.lineTo(3.5, 20);
    sigma.lineTo(13, 20);
    p.drawPath(sigma);
}

// Draws one glyph on a 24 x 24 transparent picture; grey draws every colour as a grey of
// the same lightness (the disabled state).
QPixmap drawGlyph(TWorkbenchGlyph glyph, bool grey)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const TGlyphColors c{grey};
    switch (glyph) {
    case TWorkbenchGlyph::New: DrawNew(p, c); break;
    case TWorkbenchGlyph::Open: DrawOpen(p, c); break;
    case TWorkbenchGlyph::Save: DrawSave(p, c); break;
    case TWorkbenchGlyph::Help: DrawHelp(p, c); break;
    case TWorkbenchGlyph::CellName: DrawCellName(p, c); break;
    case TWorkbenchGlyph::InsertSum: DrawInsertSum(p, c); break;
    }
    return pm;
}

}  // namespace

QIcon WorkbenchGlyph(TWorkbenchGlyph glyph)
{
    QIcon icon;
    icon.addPixmap(drawGlyph(glyph, false), QIcon::Normal);
    icon.addPixmap(drawGlyph(glyph, true), QIcon::Disabled);
    return icon;
}
