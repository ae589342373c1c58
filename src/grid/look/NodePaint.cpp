/*
 * Draws the outline parts of a column-0 cell: the expand/contract glyph of a node row and the tree
 * lines that join nodes to their rows. Every position comes from one layout rule: each level gets
 * a band `NodeGlyphBand` pixels wide, level 1 starting at the cell's left edge. The glyph square
 * is centred in its level's band, the tree lines run through the middle of the band, and text
 * starts right after the last band. The glyph itself is drawn by one painter per `TNodeGlyphKind`.
 * For `ngNative`, an installable branch painter, held in one function-local static shared by every
 * caller, is tried before the drawn fallback.
 */
#include "look/NodePaint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The glyph of the drawn kinds: an odd size, so its middle falls on a pixel.
constexpr int kBoxGlyph = 9;
// Pictures are scaled down to at most this size.
constexpr int kMaxPictureGlyph = 16;

// The logical size of a picture (pictures for high-density screens are larger in pixels).
int pictureSize(const QImage& image)
{
    // A null picture measures 0, so `glyphSize` can tell when neither picture is set.
    if (image.isNull())
        return 0;
    // A ratio of 0 or below is treated as 1. Example: a 32x32 picture with ratio 2 measures 16.
    const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    return int(std::max(image.width(), image.height()) / ratio + 0.5);
}

// The drawn kinds always use 9. Pictures use the larger of the two sizes, capped at 16, or 9 when
// both are null. Example: a 20-pixel picture gives 16.
int glyphSize(const TNodeLook& look)
{
    if (look.Kind != ngImages)
        return kBoxGlyph;
    const int size = std::max(pictureSize(look.ExpandGlyph), pictureSize(look.ContractGlyph));
    return size == 0 ? kBoxGlyph : std::min(size, kMaxPictureGlyph);
}

// Level 1 and level 0 both start at the cell's left edge; each further level is one band to the
// right.
int bandLeft(const TNodeLook& look, const QRect& cell, int level)
{
    return cell.left() + std::max(0, level - 1) * NodeGlyphBand(look);
}

// The middle of level k's band, where its vertical line runs.
int lineX(const TNodeLook& look, const QRect& cell, int level)
{
    return NodeGlyphRect(look, cell, level).center().x();
}

// Both line helpers fill the half-open range x1..x2-1 (or y1..y2-1) one pixel thick. An empty or
// reversed range draws nothing.
void hLine(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    if (x2 > x1)
        p.fillRect(QRect(x1, y, x2 - x1, 1), c);
}

void vLine(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    if (y2 > y1)
        p.fillRect(QRect(x, y1, 1, y2 - y1), c);
}

// A plus (contracted) or a minus (expanded) inside a box glyph.
void paintSign(QPainter& p, const QRect& box, bool contracted, const QColor& c)
{
    // For the 9-pixel box, `center()` falls on pixel 4, so the sign is symmetric.
    const QPoint mid = box.center();
    // Example: a 9-wide box gives an arm of 2, so each bar is 5 pixels long. Tiny boxes still get
    // an arm of 1.
    const int arm = std::max(1, box.width() / 2 - 2);
    p.fillRect(QRect(mid.x() - arm, mid.y(), 2 * arm + 1, 1), c);
    if (contracted)
        p.fillRect(QRect(mid.x(), mid.y() - arm, 1, 2 * arm + 1), c);
}

void paintFlat(QPainter& p, const TNodeLook& look, const QRect& box, bool contracted)
{
    p.fillRect(box, Qt::white);
    const QColor frame = ColorToQColor(look.TreeColor);
    // `QRect::right()` and `bottom()` are the last pixel inside the box, so +1 makes the half-open
    // helpers include them.
    hLine(p, box.left(), box.right() + 1, box.top(), frame);
    hLine(p, box.left(), box.right() + 1, box.bottom(), frame);
    vLine(p, box.left(), box.top(), box.bottom() + 1, frame);
    vLine(p, box.right(), box.top(), box.bottom() + 1, frame);
    paintSign(p, box, contracted, ColorToQColor(look.NodeColor));
}

void paint3D(QPainter& p, const TNodeLook& look, const QRect& box, bool contracted)
{
    // White highlight on the top and left, a black outer edge and a darker inner shadow on the
    // bottom and right give the raised look.
    p.fillRect(box, ColorToQColor(look.Color));
    const QColor light = Qt::white;
    const QColor shadow = ColorToQColor(look.Color).darker(160);
    hLine(p, box.left(), box.right(), box.top(), light);
    vLine(p, box.left(), box.top(), box.bottom(), light);
    hLine(p, box.left(), box.right() + 1, box.bottom(), Qt::black);
    vLine(p, box.right(), box.top(), box.bottom() + 1, Qt::black);
    hLine(p, box.left() + 1, box.right(), box.bottom() - 1, shadow);
    vLine(p, box.right() - 1, box.top() + 1, box.bottom(), shadow);
    // The sign is centred in the box minus its one-pixel black right and bottom edge.
    paintSign(p, box.adjusted(0, 0, -1, -1), contracted, ColorToQColor(look.NodeColor));
}

// Without the platform's indicator: a rounded box with a soft fill.
void paintDrawnNative(QPainter& p, const TNodeLook& look, const QRect& box, bool contracted)
{
    // The save/restore keeps antialiasing, brush and pen from leaking into later drawing. The sign
    // is painted after the restore.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(1, QColor(198, 206, 218));
    p.setBrush(fill);
    p.setPen(QPen(QColor(120, 152, 181), 1));
    // The half-pixel inset puts the 1-pixel pen on pixel centres, so the outline stays inside the
    // box.
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.restore();
    paintSign(p, box, contracted, ColorToQColor(look.NodeColor));
}

// A solid triangle pointing right (contracted) or down (expanded).
void paintLeaf(QPainter& p, const TNodeLook& look, const QRect& box, bool contracted)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5);
    QPolygonF tri;
    if (contracted)
        tri << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    else
        tri << r.topLeft() << r.topRight() << QPointF(r.center().x(), r.bottom());
    p.setPen(Qt::NoPen);
    p.setBrush(ColorToQColor(look.NodeColor));
    p.drawPolygon(tri);
    p.restore();
}

void paintPicture(QPainter& p, const TNodeLook& look, const QRect& box, bool contracted)
{
    // A contracted node shows `ExpandGlyph`, the picture of what a click does. A missing picture
    // falls back to the flat box.
    const QImage& image = contracted ? look.ExpandGlyph : look.ContractGlyph;
    if (image.isNull()) {
        paintFlat(p, look, box, contracted);
        return;
    }
    // Kept in proportion, centred in the square; drawn from all its pixels, so a
    // picture made for a dense screen stays sharp there.
    QSizeF size =
        QSizeF(image.size()) / (image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0);
    // Example: a 32x32 picture at ratio 2 is 16x16 logically. In a 9x9 box it scales to 9x9; a
    // 16x8 picture there becomes 9x4.5, centred vertically.
    size.scale(QSizeF(box.size()), Qt::KeepAspectRatio);
    const QRectF target(box.left() + (box.width() - size.width()) / 2,
                        box.top() + (box.height() - size.height()) / 2, size.width(),
                        size.height());
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, image);
    p.restore();
}

TNodeBranchPainter& branchPainter()
{
    // Constructed on first use, so installing and reading the painter work no matter in which
    // order statics start up.
    static TNodeBranchPainter painter;
    return painter;
}

}  // namespace

// Example: the default indent 12 with the 9-pixel box gives 12. A 16-pixel picture widens the band
// to 19.
int NodeGlyphBand(const TNodeLook& look) { return std::max({look.Indent, glyphSize(look) + 3, 1}); }

QRect NodeGlyphRect(const TNodeLook& look, const QRect& cell, int level)
{
    const int g = glyphSize(look);
    // Example: band 12, glyph 9 gives a left offset of (12-9)/2 = 1. In a 20-pixel-high cell the
    // top is (20-9)/2 = 5.
    const int left = bandLeft(look, cell, level) + (NodeGlyphBand(look) - g) / 2;
    const int top = cell.top() + (cell.height() - g) / 2;
    return QRect(left, top, g, g);
}

int NodeTextIndent(const TNodeLook& look, int level)
{
    // Example: level 2 with a band of 12 starts the text at 28. The extra 4 pixels keep the text
    // off the last band.
    return std::max(0, level) * NodeGlyphBand(look) + 4;
}

bool NodeGlyphHit(const TNodeLook& look, const QRect& cell, int level, int x)
{
    // The level's band, and the two pixels of margin right of a wide picture.
    const int left = bandLeft(look, cell, level);
    // Example: band 19 for pictures gives a hit range of 21 pixels from the band's left edge.
    const int right = left + NodeGlyphBand(look) + (look.Kind == ngImages ? 2 : 0);
    return x >= left && x < right;
}

void PaintNodeGlyph(QPainter& painter, const TNodeLook& look, const QRect& glyph, bool contracted)
{
    switch (look.Kind) {
    case ngFlat: paintFlat(painter, look, glyph, contracted); break;
    case ng3D: paint3D(painter, look, glyph, contracted); break;
    case ngImages: paintPicture(painter, look, glyph, contracted); break;
    case ngLeaf: paintLeaf(painter, look, glyph, contracted); break;
    case ngNative:
        // The indicator gets the square grown by 2 pixels on each side, and `open` is the inverse
        // of contracted. If no painter is installed, or it returns false, the drawn rounded box is
        // used instead.
        if (const TNodeBranchPainter& native = NodeBranchPainter();
            !native || !native(painter, glyph.adjusted(-2, -2, 2, 2), !contracted))
            paintDrawnNative(painter, look, glyph, contracted);
        break;
    }
}

void PaintTreeLines(QPainter& painter, const TNodeLook& look, const QRect& cell,
                    const TNodeRowShape& shape)
{
    if (!look.ShowTree || shape.Level <= 0)
        return;
    const QColor c = ColorToQColor(look.TreeColor);
    const int top = cell.top();
    const int bottom = cell.bottom() + 1;
    const int mid = NodeGlyphRect(look, cell, shape.Level).center().y();
    // Levels outside `Continues` count as not continuing, so a short or empty vector is allowed.
    auto continues = [&](int level) {
        return level >= 1 && level <= int(shape.Continues.size()) && shape.Continues[level - 1];
    };
    // The level whose line this row hangs on: the row's own node for a plain row, the
    // parent for a node row (0: none).
    const int hang = shape.IsNode ? shape.Level - 1 : shape.Level;
    // With `ShowTreeFull`, each outer level whose node still has rows below gets a full-height
    // line. Lines of levels that end above this row are left out.
    if (look.ShowTreeFull)
        for (int k = 1; k < hang; ++k)
            if (continues(k))
                vLine(painter, lineX(look, cell, k), top, bottom, c);
    if (hang >= 1) {
        const int x = lineX(look, cell, hang);
        // When the hang level stops at this row, its line ends at the branch height (`mid + 1`
        // includes that pixel) and forms an elbow. Example: a node row at level 2 hangs on level
        // 1's line and branches right to its own glyph.
        vLine(painter, x, top, continues(hang) ? bottom : mid + 1, c);
        const int branchEnd = shape.IsNode ? NodeGlyphRect(look, cell, shape.Level).left()
                                           : bandLeft(look, cell, hang) + NodeGlyphBand(look);
        hLine(painter, x + 1, branchEnd, mid, c);
    }
    // An expanded node joins its first row below.
    if (shape.IsNode && !shape.Contracted && continues(shape.Level)) {
        const QRect g = NodeGlyphRect(look, cell, shape.Level);
        vLine(painter, g.center().x(), g.bottom() + 1, bottom, c);
    }
}

const TNodeBranchPainter& NodeBranchPainter() { return branchPainter(); }

// The painter is moved in; passing an empty function removes the installed one.
void SetNodeBranchPainter(TNodeBranchPainter painter) { branchPainter() = std::move(painter); }
