// Cell decorations: their layout and their drawing (see DecorationPaint.h).
#include "look/DecorationPaint.h"

#include "Colors.h"
#include "QelGrid.h"
#include "SysUtils.h"
#include "look/CheckPaint.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Holds the installed style painter in a function-local static, so it exists on first use and is
// shared by every caller in this file; it stays empty until SetDecorationStylePainter fills it.
TDecorationStylePainter& styleStore()
{
    static TDecorationStylePainter painter;
    return painter;
}

// Gives the fallback when the colour is clNone or converts to an invalid QColor, so a missing
// colour never draws as black by accident.
QColor colorOf(TColor c, QColor fallback)
{
    const QColor q = c == clNone ? QColor() : ColorToQColor(c);
    return q.isValid() ? q : fallback;
}

// Marks drawn once per look and size and kept as pictures, as the check glyphs are: a
// screen full of stars or shapes costs a picture copy per cell instead of antialiased
// paths. Only for pixel devices drawn without scaling (the key holds the device pixel
// ratio); printers and scaled painters get the mark drawn.
// The key of a cached mark: its kind and numbers as raw bytes (cheap to build per cell).
class TMarkKey {
public:
    // The kind character comes first, so two mark kinds whose numbers happen to match still get
    // different keys.
    explicit TMarkKey(char kind)
    {
        FBytes.reserve(64);
        FBytes.append(kind);
    }
    // Each number goes in as the raw bytes of a qint64, so all numbers take the same width and a
    // key cannot shift.
    TMarkKey& operator<<(qint64 v)
    {
        FBytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    // The length goes in before the characters, so "ab" then "c" and "a" then "bc" give different
    // keys; each QChar is two bytes, hence size() * 2.
    TMarkKey& operator<<(const QString& s)
    {
        *this << qint64(s.size());
        FBytes.append(reinterpret_cast<const char*>(s.constData()), s.size() * 2);
        return *this;
    }
    const QByteArray& Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

// Draws the mark into a cached image the first time and copies that image on later calls. The mark
// is drawn straight onto the painter when there is no device, the rect is empty or larger than
// 512x256, the device is not an image, pixmap or widget, or the transform does more than
// translate. `text` adds the font's key, and `opaque` keeps an RGB32 picture on white.
template <class Draw>
void drawCached(QPainter& painter, const QRect& rect, TMarkKey key, Draw draw, bool text = false,
                bool opaque = false)
{
    const QPaintDevice* d = painter.device();
    const int t = d ? d->devType() : 0;
    if (!d || rect.isEmpty() || rect.width() > 512 || rect.height() > 256 ||
        !(t == QInternal::Image || t == QInternal::Pixmap || t == QInternal::Widget) ||
        painter.worldTransform().type() > QTransform::TxTranslate) {
        draw(painter, rect);
        return;
    }
    static QHash<QByteArray, QImage> cache;
    const qreal ratio = d->devicePixelRatioF();
    // The size and the device pixel ratio times 100 finish the key. For example, a 20x14 rect at
    // ratio 1.5 adds 20, 14 and 150, and its image is 30x21 device pixels.
    key << rect.width() << rect.height() << qint64(std::lround(ratio * 100));
    if (text) {
        // A font's key is costly to build: the last one is kept.
        static QFont lastFont;
        // Only the last font and its key are kept, so a run of cells in one font builds the key
        // once.
        static QString lastKey = lastFont.key();
        if (!(painter.font() == lastFont)) {
            lastFont = painter.font();
            lastKey = lastFont.key();
        }
        key << lastKey;
    }
    auto it = cache.find(key.Bytes());
    if (it == cache.end()) {
        // The whole cache is dropped once it reaches 1024 pictures, which bounds its memory
        // without per-entry bookkeeping.
        if (cache.size() >= 1024)
            cache.clear();
        // An opaque mark is kept without alpha, so drawing it is a copy, not a blend.
        QImage image(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio)),
                     opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        // With the ratio set on the image, the draw callback works in logical pixels, and
        // drawImage later maps it back to rect's size.
        image.setDevicePixelRatio(ratio);
        image.fill(opaque ? Qt::white : Qt::transparent);
        {
            QPainter p(&image);
            // The picture gets the caller's font so text in a cached mark matches text drawn
            // directly.
            p.setFont(painter.font());
            // The callback draws at the origin, not at rect's position, so one picture serves the
            // mark wherever it sits.
            draw(p, QRect(QPoint(0, 0), rect.size()));
        }
        it = cache.insert(key.Bytes(), std::move(image));
    }
    painter.drawImage(rect.topLeft(), *it);
}

// A rectangle of size s placed in `cell` by the graphic's placement; `text` loses the room
// the mark takes beside, above or below it.
QRect place(const QRect& cell, QSize s, TCellHAlign hal, TCellVAlign val, QRect* text)
{
    // The mark keeps 2 pixels from the cell edge and from the text. A size larger than the cell is
    // first cut down to the cell.
    const int gap = 2;
    s = s.boundedTo(cell.size());
    int x = cell.left() + gap;
    switch (hal) {
    case haRight:
    case haAfterText:
        // Right-aligned example: a cell from x 0 to 99 and a 16-wide mark give x = 100 - 2 - 16 =
        // 82, and the text's right edge becomes 79. The text's right edge never moves left of its
        // own left edge.
        x = cell.right() + 1 - gap - s.width();
        if (text)
            text->setRight(std::max(text->left(), x - gap - 1));
        break;
    case haCenter:
    // A centred or full mark overlaps the text, so the text rect is not narrowed.
    case haFull: x = cell.left() + (cell.width() - s.width()) / 2; break;
    default:
        // Every other horizontal placement, including haLeft and haBeforeText, puts the mark at
        // the left and moves the text's left edge past it plus the gap.
        if (text)
            text->setLeft(std::min(text->right(), x + s.width() + gap));
        break;
    }
    // Vertical centring is the default; only the four cases below move the mark, and only the
    // text-relative two shrink the text.
    int y = cell.top() + (cell.height() - s.height()) / 2;
    switch (val) {
    case vaTop: y = cell.top() + gap; break;
    case vaBottom: y = cell.bottom() + 1 - gap - s.height(); break;
    case vaAboveText:
        y = cell.top() + gap;
        if (text)
            text->setTop(y + s.height() + gap);
        break;
    case vaUnderText:
        y = cell.bottom() + 1 - gap - s.height();
        if (text)
            text->setBottom(y - gap - 1);
        break;
    default: break;
    }
    // The top is clamped to the cell, so a mark taller than the cell never starts above it.
    return QRect(QPoint(x, std::max(cell.top(), y)), s);
}

// The rectangles of n items side by side (across) or one under another.
std::vector<QRect> split(const QRect& area, int n, bool across, int itemSize)
{
    std::vector<QRect> items;
    if (n <= 0)
        return items;
    // The step is the area's share per item, at least 1. Example: height 100 with 3 items gives a
    // step of 33, and with itemSize 20 the items sit at 0, 33 and 66, each 20 high.
    const int step = across ? std::max(1, area.width() / n) : std::max(1, area.height() / n);
    for (int i = 0; i < n; ++i) {
        if (across)
            items.emplace_back(area.left() + i * step, area.top(), std::min(step, itemSize),
                               area.height());
        else
            items.emplace_back(area.left(), area.top() + i * step, area.width(),
                               std::min(step, itemSize));
    }
    return items;
}

}  // namespace

void SetDecorationStylePainter(TDecorationStylePainter painter)
{
    styleStore() = std::move(painter);
}

const TDecorationStylePainter& DecorationStylePainter() { return styleStore(); }

namespace {

TDecorationScrollGeometry& scrollGeometryStore()
{
    static TDecorationScrollGeometry geometry;
    return geometry;
}

// The plain painter's scroll bar: the whole rectangle is the groove; the thumb's length is
// the page's share of range and page, at least 8 pixels.
TScrollBarParts plainScrollBarParts(const QRect& rect, const TStyleDecorationState& state)
{
    // A negative range counts as 0, and a 0 range gives a thumb that fills the track at the top.
    // Otherwise, for track 100, range 100 and page 25, the thumb is 100 * 25 / 125 = 20, and value
    // 50 puts it at (100 - 20) * 50 / 100 = 40.
    const int range = std::max(0, state.Maximum - state.Minimum);
    const int track = rect.height();
    const int page = std::max(1, state.PageStep);
    const int thumb =
        range == 0 ? track
                   : std::min(track, std::max(8, int(double(track) * page / (range + page))));
    const int value = std::clamp(state.Value, state.Minimum, state.Minimum + range);
    const int y = range == 0 ? 0 : (track - thumb) * (value - state.Minimum) / range;
    // The thumb is inset 2 pixels on each side inside the groove.
    return TScrollBarParts{rect, QRect(rect.left() + 2, rect.top() + y, rect.width() - 4, thumb)};
}

}  // namespace

// Installs the style's groove and thumb layout for cell scroll bars; ScrollBarParts uses it only
// while a style painter is installed too.
void SetDecorationScrollGeometry(TDecorationScrollGeometry geometry)
{
    scrollGeometryStore() = std::move(geometry);
}

// Falls back to the plain layout when no style painter is installed, when no geometry is
// installed, or when the geometry call returns false, so the layout always matches whoever draws
// the bar.
TScrollBarParts ScrollBarParts(const QRect& rect, const TStyleDecorationState& state)
{
    TScrollBarParts parts;
    // The style's layout goes with the style's picture only.
    if (styleStore() && scrollGeometryStore() && scrollGeometryStore()(rect, state, parts))
        return parts;
    return plainScrollBarParts(rect, state);
}

// Reads the scroll bar's numbers out of the graphic's fields: FCellErrFrom is the maximum,
// FCellAngle the page step and FCellIndex the position; Minimum keeps the type's default.
TStyleDecorationState ScrollBarState(const TCellGraphic& g)
{
    TStyleDecorationState st;
    st.Maximum = g.FCellErrFrom;
    st.PageStep = g.FCellAngle;
    st.Value = g.FCellIndex;
    return st;
}

namespace {
void drawStyleUncached(QPainter& painter, const QRect& rect, TStyleDecoration kind,
                       const TStyleDecorationState& state);
}  // namespace

// Draws a button, progress bar or scroll bar through the picture cache, with the installed style
// painter first and the plain drawing as the fallback.
void DrawStyleDecoration(QPainter& painter, const QRect& rect, TStyleDecoration kind,
                         const TStyleDecorationState& state)
{
    // The key holds the installed painter's presence and the palette, so a style painter
    // or a new palette gets pictures of its own.
    const qint64 palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                               ? QGuiApplication::palette().cacheKey()
                               : 0;
    // Every state field that changes the picture is part of the key; leaving one out would let two
    // different states share one cached picture.
    TMarkKey key('s');
    key << int(kind) << state.Caption << int(state.Pushed) << state.Minimum << state.Maximum
        << state.Value << state.PageStep << int(state.Enabled) << palette
        << int(bool(styleStore()));
    // The font is keyed whenever there is a caption, and for progress bars too, because text in
    // those pictures depends on the font.
    drawCached(
        painter, rect, key,
        [&](QPainter& p, const QRect& r) { drawStyleUncached(p, r, kind, state); },
        !state.Caption.isEmpty() || kind == sdProgressBar);
}

namespace {
void drawStyleUncached(QPainter& painter, const QRect& rect, TStyleDecoration kind,
                       const TStyleDecorationState& state)
{
    // A style painter that returns false leaves the job to the plain drawing below, as does no
    // painter at all.
    if (const auto& p = styleStore(); p && p(painter, rect, kind, state))
        return;
    painter.save();
    // Antialiasing is off and the rect is moved in by half a pixel, so 1-pixel lines fall on whole
    // device pixels and stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (kind) {
    case sdPushButton:
        painter.setPen(QColor(118, 118, 118));
        painter.setBrush(state.Pushed ? QColor(205, 205, 205) : QColor(236, 236, 236));
        painter.drawRoundedRect(r, 2, 2);
        painter.setPen(state.Enabled ? Qt::black : QColor(128, 128, 128));
        // A pushed button moves its caption one pixel right and down, so it reads as pressed in.
        painter.drawText(rect.translated(state.Pushed ? 1 : 0, state.Pushed ? 1 : 0),
                         Qt::AlignCenter, state.Caption);
        break;
    case sdProgressBar: {
        painter.setPen(QColor(160, 160, 160));
        painter.setBrush(Qt::white);
        painter.drawRect(r);
        // The span is at least 1, so equal minimum and maximum cannot divide by zero. Example:
        // minimum 0, maximum 200, value 50 gives f = 0.25, and the fill covers a quarter of the
        // inside.
        const int span = std::max(1, state.Maximum - state.Minimum);
        const double f = std::clamp(double(state.Value - state.Minimum) / span, 0.0, 1.0);
        painter.fillRect(QRectF(r.left() + 1, r.top() + 1, (r.width() - 2) * f, r.height() - 2),
                         QColor(48, 140, 198));
        break;
    }
    case sdScrollBar:
        painter.fillRect(rect, QColor(234, 234, 234));
        painter.fillRect(plainScrollBarParts(rect, state).Thumb, QColor(150, 150, 150));
        break;
    }
    painter.restore();
}
}  // namespace

// Draws a five-pointed star in the largest square that fits rect, with no outline when line is
// clNone and no fill when fill is clNone.
void DrawStar(QPainter& painter, const QRectF& rect, TColor fill, TColor line)
{
    const double side = std::min(rect.width(), rect.height());
    const QPointF c = rect.center();
    const double ro = side / 2.0;
    const double ri = ro * 0.45;
    QPolygonF star;
    // The ten points alternate between the outer radius and an inner radius of 0.45 times it. They
    // start straight up at -90 degrees and step 36 degrees each.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? ri : ro;
        star << QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    }
    painter.setPen(line == clNone ? Qt::NoPen : QPen(colorOf(line, Qt::black), 1));
    painter.setBrush(colorOf(fill, Qt::transparent));
    painter.drawPolygon(star);
}

// Draws one of the cell shapes; most use the square `sq` centred in the rect, while rectangle,
// ellipse, round rect and the two lines fill the whole rect.
void DrawCellShape(QPainter& painter, const QRect& rect, int shape, TColor fill, TColor line)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const double side = std::min(r.width(), r.height());
    const QRectF sq(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    painter.setPen(line == clNone ? Qt::NoPen : QPen(colorOf(line, Qt::black), 1));
    painter.setBrush(colorOf(fill, Qt::transparent));
    const auto poly = [&](std::initializer_list<QPointF> pts) {
        painter.drawPolygon(QPolygonF(pts));
    };
    // q is a quarter of the square's side and sets the width of the arrow shafts.
    const double l = sq.left(), t = sq.top(), rr = sq.right(), b = sq.bottom();
    const double mx = sq.center().x(), my = sq.center().y(), q = side / 4;
    switch (shape) {
    case csRectangle: painter.drawRect(r); break;
    case csCircle: painter.drawEllipse(sq); break;
    case csTriangleLeft: poly({{rr, t}, {rr, b}, {l, my}}); break;
    case csTriangleRight: poly({{l, t}, {l, b}, {rr, my}}); break;
    case csTriangleUp: poly({{l, b}, {rr, b}, {mx, t}}); break;
    case csTriangleDown: poly({{l, t}, {rr, t}, {mx, b}}); break;
    case csDiamond: poly({{mx, t}, {rr, my}, {mx, b}, {l, my}}); break;
    case csLineVert:
        // A line has no inside, so it takes the fill colour when one is set and otherwise the line
        // colour, 2 pixels wide.
        painter.setPen(QPen(colorOf(fill != clNone ? fill : line, Qt::black), 2));
        painter.drawLine(QPointF(mx, r.top()), QPointF(mx, r.bottom()));
        break;
    case csLineHorz:
        painter.setPen(QPen(colorOf(fill != clNone ? fill : line, Qt::black), 2));
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case csRoundRect: painter.drawRoundedRect(r, 4, 4); break;
    case csEllips: painter.drawEllipse(r); break;
    case csSquare: painter.drawRect(sq); break;
    case csRoundSquare: painter.drawRoundedRect(sq, 3, 3); break;
    case csStar: DrawStar(painter, sq, fill, line); break;
    case csArrowUp:
        poly({{mx, t}, {rr, my}, {mx + q, my}, {mx + q, b}, {mx - q, b}, {mx - q, my}, {l, my}});
        break;
    case csArrowDown:
        poly({{mx, b}, {rr, my}, {mx + q, my}, {mx + q, t}, {mx - q, t}, {mx - q, my}, {l, my}});
        break;
    case csArrowLeft:
        poly({{l, my}, {mx, t}, {mx, my - q}, {rr, my - q}, {rr, my + q}, {mx, my + q}, {mx, b}});
        break;
    case csArrowRight:
        poly({{rr, my}, {mx, t}, {mx, my - q}, {l, my - q}, {l, my + q}, {mx, my + q}, {mx, b}});
        break;
    case csArrowUpDown:
        poly({{mx, t},
              {rr, t + 2 * q},
              {mx + q / 2, t + 2 * q},
              {mx + q / 2, b - 2 * q},
              {rr, b - 2 * q},
              {mx, b},
              {l, b - 2 * q},
              {mx - q / 2, b - 2 * q},
              {mx - q / 2, t + 2 * q},
              {l, t + 2 * q}});
        break;
    // Any unknown shape number draws a left-right double arrow.
    default:
        poly({{l, my},
              {l + 2 * q, t},
              {l + 2 * q, my - q / 2},
              {rr - 2 * q, my - q / 2},
              {rr - 2 * q, t},
              {rr, my},
              {rr - 2 * q, b},
              {rr - 2 * q, my + q / 2},
              {l + 2 * q, my + q / 2},
              {l + 2 * q, b}});
        break;
    }
    painter.restore();
}

// Works out the mark's rect, its item rects and the room left for the text, from the graphic's
// kind and placement and from `content`, the picture size found by the caller.
TDecorationLayout LayoutDecoration(const TCellGraphic& g, const QRect& inner, QSize content)
{
    TDecorationLayout out;
    out.Text = inner;
    // The pie's side is the inner height minus 4, kept between 4 and 16: 30 gives 16, 10 gives 6.
    const int side = std::max(4, std::min(16, inner.height() - 4));
    switch (g.FCellType) {
    case ctBitmap:
    case ctIcon:
    case ctImageList:
    case ctDataImage:
    case ctPicture:
    case ctFilePicture:
    case ctImages: out.Mark = place(inner, content, g.FCellHAlign, g.FCellVAlign, &out.Text); break;
    case ctButton:
    case ctBitButton: {
        const int bw = ButtonWidthOf(g.FCellIndex);
        const int bh = ButtonHeightOf(g.FCellIndex);
        // A button width or height of 0 or less means the button fills the inner rect less 2
        // pixels on each side.
        const QSize s(bw > 0 ? bw : inner.width() - 4, bh > 0 ? bh : inner.height() - 4);
        out.Mark = place(inner, s, g.FCellHAlign, g.FCellVAlign, &out.Text);
        break;
    }
    case ctProgress:
    case ctXPProgress:
    // Bars take the whole inner rect less 2 pixels each side and leave the text rect whole, since
    // their label is drawn inside the bar.
    case ctRangeIndicator: out.Mark = inner.adjusted(2, 2, -2, -2); break;
    case ctProgressPie:
        out.Mark = place(inner, QSize(side, side), g.FCellHAlign, g.FCellVAlign, &out.Text);
        break;
    case ctShape: {
        const int s = std::max(4, std::min(inner.width(), inner.height()) - 4);
        out.Mark = place(inner, QSize(s, s), g.FCellHAlign, g.FCellVAlign, &out.Text);
        break;
    }
    case ctRating: {
        // FCellAngle is the star count, kept to 1..100. Example: inner 100x20 with 5 stars gives a
        // side of min(16, 96 / 5 = 19) = 16, and a mark 80 wide made of five 16x16 items.
        const int scale = std::clamp(g.FCellAngle, 1, 100);
        const int star = std::max(4, std::min(inner.height() - 4, (inner.width() - 4) / scale));
        out.Mark =
            QRect(inner.left() + 2, inner.top() + (inner.height() - star) / 2, star * scale, star);
        for (int i = 0; i < scale; ++i)
            out.Items.emplace_back(out.Mark.left() + i * star, out.Mark.top(), star, star);
        break;
    }
    case ctRadio: {
        // The options are the strings of the graphic's TCellStrings; with none, n is 0 and split
        // returns no items.
        const auto* sl = dynamic_cast<const TCellStrings*>(g.FCellBitmap);
        const int n = sl ? int(sl->Strings.size()) : 0;
        out.Mark = inner.adjusted(2, 2, -2, -2);
        // FCellBoolean lays the options side by side across the full width; otherwise they stack
        // down, each at most 20 pixels high.
        out.Items = split(out.Mark, n, g.FCellBoolean, g.FCellBoolean ? out.Mark.width() : 20);
        break;
    }
    case ctScrollbar:
        // The scroll bar takes a strip at the cell's right edge, and the text ends one pixel
        // before it.
        out.Mark = QRect(inner.right() + 1 - kCellScrollBarWidth, inner.top(), kCellScrollBarWidth,
                         inner.height());
        out.Text.setRight(out.Mark.left() - 1);
        break;
    case ctExpand:
        out.Mark = place(inner, QSize(kExpandMarkSize, kExpandMarkSize), haRight, vaTop, &out.Text);
        break;
    case ctComment:
    case ctBalloon:
        // Comment and balloon marks sit over the top-right corner without narrowing the text, so
        // the text keeps its full width under them.
        out.Mark = QRect(inner.right() + 1 - kCommentMarkSize, inner.top(), kCommentMarkSize,
                         kCommentMarkSize);
        break;
    default: break;
    }
    return out;
}

// ---------------------------------------------------------------------------
// The grid's part

namespace {

// Check boxes, radio buttons and the listed kinds get no mark from this file.
bool decoratedKind(TCellType t)
{
    switch (t) {
    case ctNone:
    case ctNode:
    case ctValue:
    case ctSummary:
    case ctInterface: return false;
    default: return !IsCheckBoxKind(t) && t != ctRadioButton;
    }
}

// A file picture's image, read once per file and kept (a screen repaints it often).
const QImage& filePicture(const QString& name)
{
    // Cached by file name and dropped wholesale past 64 entries. A file that fails to load is kept
    // as a null image until the cache is dropped. The returned reference must be used before the
    // next call, since an insert can move entries.
    static QHash<QString, QImage> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(name, QImage(name));
    }
    return *it;
}

// Text that does not parse, after trimming, counts as 0.
double cellNumber(const QString& text)
{
    double v = 0;
    return TryStrToFloat(text.trimmed(), v) ? v : 0.0;
}

}  // namespace

namespace {

// What a painter of one kind needs besides the graphic.
struct TDecorationPaint {
    // Holds references, so a TDecorationPaint must not outlive the painter, graphic or layout it
    // was built from.
    QPainter& P;
    const TCellGraphic& G;
    const TDecorationLayout& L;
    QString Text;  // the cell's raw text
    bool Enabled = true;
};

void drawImage(QPainter& p, const QRect& r, const QImage& image)
{
    if (image.isNull() || r.isEmpty())
        return;
    p.save();
    // Smooth scaling is switched on only when the image is stretched; at its own size it is a
    // plain copy.
    p.setRenderHint(QPainter::SmoothPixmapTransform, image.size() != r.size());
    p.drawImage(r, image);
    p.restore();
}

void drawProgress(const TDecorationPaint& d)
{
    const TCellGraphic& g = d.G;
    const double v = cellNumber(d.Text);
    // The range is FCellErrFrom to FCellErrLen, at least 1 wide. Example: range 0..200 and text
    // "50" give f = 0.25 and the label "25%"; in an 80-pixel mark the bar is 20 pixels.
    const double span = std::max(1, g.FCellErrLen - g.FCellErrFrom);
    const double f = std::clamp((v - g.FCellErrFrom) / span, 0.0, 1.0);
    QString label;
    // FCellText, when set, is a format given the rounded value; if it is empty or does not format,
    // the percentage is shown.
    if (g.FCellText.isEmpty() || !TryFormat(label, g.FCellText, {int(std::lround(v))}))
        label = QStringLiteral("%1%").arg(int(std::lround(f * 100)));
    const int fill = int(std::lround(d.L.Mark.width() * f));
    TMarkKey key('p');
    // The key holds the bar's width in pixels, not the value, so values that fill the same number
    // of pixels share one picture.
    key << g.FCellBitmapColor << g.FCellIconColor << int(g.FCellBoolean) << g.FCellIndex
        << g.FCellAngle << fill << label;
    drawCached(
        d.P, d.L.Mark, key,
        [&](QPainter& p, const QRect& r) {
            const QRect bar(r.left(), r.top(), fill, r.height());
            const QRect rest(r.left() + fill, r.top(), r.width() - fill, r.height());
            p.fillRect(rest, colorOf(TColor(g.FCellIconColor), Qt::white));
            p.fillRect(bar, colorOf(TColor(g.FCellBitmapColor), QColor(0, 120, 215)));
            p.setPen(QColor(128, 128, 128));
            p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
            const QColor onBar =
                g.FCellBoolean ? colorOf(TColor(g.FCellIndex), Qt::white) : Qt::white;
            const QColor onBack =
                g.FCellBoolean ? colorOf(TColor(g.FCellAngle), Qt::black) : Qt::black;
            // The label is drawn twice, clipped to the bar and then to the rest, so its colour
            // changes exactly at the bar's edge.
            p.setClipRect(bar);
            p.setPen(onBar);
            p.drawText(r, Qt::AlignCenter, label);
            p.setClipRect(rest);
            p.setPen(onBack);
            p.drawText(r, Qt::AlignCenter, label);
        },
        true, true);
}

void drawRangeIndicator(const TDecorationPaint& d)
{
    const TCellGraphic& g = d.G;
    const QRect r = d.L.Mark;
    // The indicator is symmetric about the middle, with range |FCellIndex| but at least 1.
    // Example: width 100, range 10 and value -5 give a 25-pixel bar from x 25 to 50 in the
    // negative colour.
    const double range = std::max(1, std::abs(g.FCellIndex));
    const double v = std::clamp(cellNumber(d.Text), -range, range);
    const int mid = r.left() + r.width() / 2;
    const int len = int(std::lround(r.width() / 2.0 * std::abs(v) / range));
    const QRect bar = v < 0 ? QRect(mid - len, r.top() + 2, len, r.height() - 4)
                            : QRect(mid, r.top() + 2, len, r.height() - 4);
    d.P.fillRect(bar, v < 0 ? colorOf(TColor(g.FCellBitmapColor), Qt::red)
                            : colorOf(TColor(g.FCellIconColor), Qt::darkGreen));
    d.P.setPen(QColor(96, 96, 96));
    // The centre line is drawn after the bar, so it stays visible over it.
    d.P.drawLine(mid, r.top(), mid, r.bottom());
}

void drawPie(const TDecorationPaint& d)
{
    // FCellAngle is the filled share in percent, kept to 0..100.
    const int percent = std::clamp(d.G.FCellAngle, 0, 100);
    TMarkKey key('c');
    key << d.G.FCellBitmapColor << percent;
    drawCached(d.P, d.L.Mark, key, [&](QPainter& p, const QRect& mark) {
        const QRectF r = QRectF(mark).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor c = colorOf(TColor(d.G.FCellBitmapColor), QColor(0, 120, 215));
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(r);
        p.setBrush(c);
        // Qt measures these angles in sixteenths of a degree: the pie starts at 12 o'clock, and a
        // negative span runs clockwise, so 25% gives -1440, a quarter turn.
        p.drawPie(r, 90 * 16, -percent * 360 * 16 / 100);
    });
}

// Draws the option list as radio glyphs with captions, with the option at index FCellIndex
// checked.
void drawOptions(const TDecorationPaint& d)
{
    const auto* sl = dynamic_cast<const TCellStrings*>(d.G.FCellBitmap);
    if (!sl || d.L.Items.empty())
        return;
    TMarkKey key('o');
    key << d.G.FCellIndex << int(d.Enabled) << int(d.G.FCellBoolean) << qint64(d.L.Items.size());
    for (const QString& option : sl->Strings)
        key << option;
    const QPoint origin = d.L.Mark.topLeft();
    drawCached(
        d.P, d.L.Mark, key,
        [&](QPainter& p, const QRect&) {
            for (size_t i = 0; i < d.L.Items.size() && i < size_t(sl->Strings.size()); ++i) {
                // The cached picture starts at 0,0, so each item is moved by the mark's origin
                // before drawing.
                const QRect item = d.L.Items[i].translated(-origin);
                const int s = std::min(kCheckGlyphSize, item.height());
                const QRect glyph(item.left(), item.top() + (item.height() - s) / 2, s, s);
                DrawCheckGlyph(p, glyph, true, d.G.FCellIndex == int(i) ? cbChecked : cbUnchecked,
                               d.Enabled);
                p.setPen(d.Enabled ? Qt::black : QColor(128, 128, 128));
                // The caption starts 3 pixels after the glyph, whose side is the glyph size or the
                // item height if that is smaller.
                p.drawText(item.adjusted(s + 3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           sl->Strings[qsizetype(i)]);
            }
        },
        true);
}

void drawRating(const TDecorationPaint& d)
{
    // The number of filled stars is the cell's number, rounded and kept to 0..star count; for
    // example "3.6" with five stars fills 4.
    const int stars = std::clamp(int(std::lround(cellNumber(d.Text))), 0, int(d.L.Items.size()));
    if (d.L.Items.empty())
        return;
    const int side = d.L.Items[0].width();
    TMarkKey key('r');
    key << d.G.FCellIndex << d.G.FCellBitmapColor << qint64(d.L.Items.size()) << stars;
    drawCached(d.P, d.L.Mark, key, [&](QPainter& p, const QRect& r) {
        p.setRenderHint(QPainter::Antialiasing, true);
        for (int i = 0; i < int(d.L.Items.size()); ++i) {
            const bool filled = i < stars;
            // Filled stars use FCellIndex for fill and outline; empty ones use FCellBitmapColor
            // with a gray outline.
            const TColor fill = filled ? TColor(d.G.FCellIndex) : TColor(d.G.FCellBitmapColor);
            DrawStar(p, QRectF(r.left() + i * side, r.top(), side, side).adjusted(1, 1, -1, -1),
                     fill, filled ? TColor(d.G.FCellIndex) : TColor(0x808080));
        }
    });
}

// Fills the triangle in the mark's top-right corner. QRect's right() and bottom() are inclusive,
// hence the +1 to reach the outer edges.
void drawCornerMark(const TDecorationPaint& d, QColor color)
{
    const QRect m = d.L.Mark;
    d.P.save();
    d.P.setRenderHint(QPainter::Antialiasing, false);
    d.P.setPen(Qt::NoPen);
    d.P.setBrush(color);
    d.P.drawPolygon(QPolygon(
        {m.topLeft(), QPoint(m.right() + 1, m.top()), QPoint(m.right() + 1, m.bottom() + 1)}));
    d.P.restore();
}

void drawExpand(const TDecorationPaint& d)
{
    const QRectF m = QRectF(d.L.Mark).adjusted(0.5, 0.5, -0.5, -0.5);
    d.P.save();
    d.P.setPen(QColor(96, 96, 96));
    d.P.setBrush(Qt::white);
    d.P.drawRect(m);
    const double cx = m.center().x(), cy = m.center().y();
    QPolygonF arrow;
    // FCellVar picks the arrow: set draws it pointing up, unset pointing down.
    if (d.G.FCellVar)  // expanded: points up
        arrow << QPointF(cx - 3, cy + 1.5) << QPointF(cx + 3, cy + 1.5) << QPointF(cx, cy - 1.5);
    else
        arrow << QPointF(cx - 3, cy - 1.5) << QPointF(cx + 3, cy - 1.5) << QPointF(cx, cy + 1.5);
    d.P.setBrush(Qt::black);
    d.P.setPen(Qt::NoPen);
    d.P.drawPolygon(arrow);
    d.P.restore();
}

// Draws the kind's mark; true when the cell text is not drawn beside it.
bool paintKind(const TDecorationPaint& d, const QImage& image, const std::vector<QImage>& images,
               const TCanvas& canvas)
{
    const TCellGraphic& g = d.G;
    const QRect m = d.L.Mark;
    switch (g.FCellType) {
    case ctBitmap:
    case ctIcon:
    case ctImageList:
    case ctPicture:
    case ctFilePicture: drawImage(d.P, m, image); return false;
    case ctDataImage: drawImage(d.P, m, image); return true;
    case ctImages: {
        int x = m.left(), y = m.top();
        for (const QImage& im : images) {
            // Each image is cut to the mark, and the next one starts one pixel past it: to the
            // right when FCellBoolean is set, below otherwise.
            drawImage(d.P, QRect(QPoint(x, y), im.size()).intersected(m), im);
            (g.FCellBoolean ? x : y) += (g.FCellBoolean ? im.width() : im.height()) + 1;
        }
        return false;
    }
    case ctButton:
    case ctBitButton: {
        TStyleDecorationState st;
        st.Caption = g.FCellText;
        st.Pushed = g.FCellBoolean;
        st.Enabled = d.Enabled;
        // A bit button with an image draws the plain button without a caption, then its image 4
        // pixels in and the caption centred in the room to its right.
        if (g.FCellType == ctBitButton && !image.isNull()) {
            DrawStyleDecoration(d.P, m, sdPushButton, TStyleDecorationState{{}, st.Pushed});
            const int s = std::min(image.height(), m.height() - 4);
            const QRect glyph(m.left() + 4, m.top() + (m.height() - s) / 2, s, s);
            drawImage(d.P, glyph, image);
            d.P.setPen(d.Enabled ? Qt::black : QColor(128, 128, 128));
            d.P.drawText(m.adjusted(s + 6, 0, 0, 0), Qt::AlignCenter, st.Caption);
        } else {
            DrawStyleDecoration(d.P, m, sdPushButton, st);
        }
        return false;
    }
    case ctProgress: drawProgress(d); return true;
    case ctXPProgress: {
        TStyleDecorationState st;
        st.Minimum = g.FCellErrFrom;
        st.Maximum = g.FCellErrLen;
        // The cell's number, rounded, is the bar's value, between FCellErrFrom and FCellErrLen.
        st.Value = int(std::lround(cellNumber(d.Text)));
        st.Enabled = d.Enabled;
        DrawStyleDecoration(d.P, m, sdProgressBar, st);
        return true;
    }
    case ctProgressPie: drawPie(d); return false;
    // A range indicator hides the cell text unless FCellBoolean is set.
    case ctRangeIndicator: drawRangeIndicator(d); return !g.FCellBoolean;
    case ctShape:
        drawCached(d.P, m, TMarkKey('h') << g.FCellAngle << g.FCellIndex << g.FCellBitmapColor,
                   [&](QPainter& p, const QRect& r) {
                       DrawCellShape(p, r, g.FCellAngle, TColor(g.FCellIndex),
                                     TColor(g.FCellBitmapColor));
                   });
        return false;
    case ctRating: drawRating(d); return true;
    case ctRadio: drawOptions(d); return true;
    case ctScrollbar: {
        TStyleDecorationState st = ScrollBarState(g);
        st.Enabled = d.Enabled;
        DrawStyleDecoration(d.P, m, sdScrollBar, st);
        // The text runs from the cell's top, every line of it, moved up by the position
        // (in pixels) and kept within the cell: unscrolled it starts where a scroll
        // begins, so the first step moves it by a pixel, not from the middle to the top.
        if (d.Text.isEmpty())
            return false;
        // The bottom is pushed out 4096 pixels, so wrapped lines below the cell are still laid out
        // and moved up by the position before the clip cuts them.
        const QRect text = d.L.Text.adjusted(2, 0, -1, 0);
        d.P.save();
        d.P.setClipRect(text);
        d.P.setFont(canvas.Font().ToQFont());
        d.P.setPen(colorOf(canvas.Font().Color(), Qt::black));
        d.P.drawText(text.adjusted(0, -g.FCellIndex, 0, 4096),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QString(d.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        d.P.restore();
        return true;
    }
    case ctExpand:
        // The expand box is cached by its direction only. It is drawn through drawExpand with a
        // layout whose mark is the picture's own rect.
        drawCached(d.P, m, TMarkKey('e') << int(g.FCellVar), [&](QPainter& p, const QRect& r) {
            drawExpand(TDecorationPaint{p, g, TDecorationLayout{r, r, {}}, {}, d.Enabled});
        });
        return false;
    case ctComment: drawCornerMark(d, colorOf(TColor(g.FCellIndex), Qt::red)); return false;
    case ctBalloon: {
        const int icon = g.FCellIndex;
        drawCornerMark(d, icon == biError     ? QColor(200, 0, 0)
                          : icon == biWarning ? QColor(230, 160, 0)
                                              : QColor(0, 100, 200));
        return false;
    }
    case ctRotated: {
        // The text turned about the cell's centre, counter-clockwise as angles go, kept
        // within the cell.
        d.P.save();
        d.P.setFont(canvas.Font().ToQFont());
        drawCached(
            d.P, d.L.Text, TMarkKey('t') << g.FCellAngle << int(d.Enabled) << d.Text,
            [&](QPainter& p, const QRect& cell) {
                p.setPen(d.Enabled ? Qt::black : QColor(128, 128, 128));
                p.translate(QRectF(cell).center());
                p.rotate(-g.FCellAngle);
                // Angles whose remainder mod 180 lies between 45 and 135, such as 90 or 270, turn
                // the text nearly upright, so its box swaps width and height. Negative angles give
                // negative remainders and keep the box as it is.
                const bool upright = (g.FCellAngle % 180) > 45 && (g.FCellAngle % 180) < 135;
                const QSize box = upright ? QSize(cell.height(), cell.width()) : cell.size();
                p.drawText(QRect(QPoint(-box.width() / 2, -box.height() / 2), box), Qt::AlignCenter,
                           d.Text);
            },
            true);
        d.P.restore();
        return true;
    }
    default: return false;
    }
}
}  // namespace

// Draws a cell's error underline and its graphic's mark, and narrows ATextRect to the room left
// for the text. It returns true when the cell text must not be drawn.
bool TQelStringGrid::DrawCellDecoration(TCanvas& ACanvas, int ACol, int ARow, TRect& ATextRect)
{
    // There is nothing to draw without cell properties, with a row out of range or with no
    // painter, and the text rect is left as it was.
    if (!HasCellProps() || ARow < 0 || ARow >= RowCount() || !ACanvas.Painter())
        return false;
    // Column numbers are mapped to the real column before the graphic, text and properties are
    // looked up.
    const int realCol = RealColIndex(ACol);
    const TCellGraphic* g = dynamic_cast<TCellGraphic*>(CellGraphic(realCol, ARow));
    if (!g)
        return false;
    QPainter& p = *ACanvas.Painter();
    const QRect inner = ToQRect(ATextRect);
    const QString text = ReadRawCellText(realCol, ARow);
    bool hideText = false;
    // Error marks go under the text of any cell that carries a graphic.
    if (g->FCellErrLen > 0 && g->FCellType != ctProgress && g->FCellType != ctXPProgress &&
        g->FCellType != ctScrollbar) {
        const QFontMetrics fm(ACanvas.Font().ToQFont());
        // The underline starts under the character at FCellErrFrom and spans the error's text, at
        // least 4 pixels. It sits one line below the text's top, kept inside the cell.
        const int x0 = inner.left() + 2 + fm.horizontalAdvance(text.left(g->FCellErrFrom));
        const int w = std::max(4, fm.horizontalAdvance(text.mid(g->FCellErrFrom, g->FCellErrLen)));
        const int y = std::min(inner.bottom() - 1, inner.top() + 2 + fm.height());
        p.save();
        p.setPen(QPen(Qt::red, 1));
        for (int x = x0; x < x0 + w; x += 2)
            p.drawLine(x, y + ((x - x0) / 2) % 2, x + 2, y + ((x - x0) / 2 + 1) % 2);
        p.restore();
    }
    // The underline is drawn even for kinds without a mark; only after it do those cells return.
    if (!decoratedKind(g->FCellType))
        return false;
    QSize content;
    QImage image;
    std::vector<QImage> images;
    const auto listImage = [&](int index) {
        // An index outside the grid's image list, or no list at all, gives a null image.
        return FGridImages && index >= 0 && index < FGridImages->Count() ? FGridImages->Image(index)
                                                                         : QImage();
    };
    switch (g->FCellType) {
    case ctBitmap:
    case ctBitButton:
        if (const auto* b = dynamic_cast<const TCellBitmap*>(g->FCellBitmap))
            image = b->Image;
        break;
    case ctIcon:
        if (const auto* i = dynamic_cast<const TCellIcon*>(g->FCellIcon))
            image = i->Image;
        break;
    case ctImageList: image = listImage(g->FCellIndex); break;
    case ctDataImage: {
        bool ok = false;
        // A data image shows the list image numbered by the cell text, or by FCellIndex when the
        // text is not a number. The text itself is always hidden.
        const int index = text.trimmed().toInt(&ok);
        image = listImage(ok ? index : g->FCellIndex);
        hideText = true;
        break;
    }
    case ctImages:
        if (const auto* list = dynamic_cast<const TCellIntegers*>(g->FCellBitmap)) {
            for (int32_t index : list->Items)
                if (QImage im = listImage(index); !im.isNull())
                    images.push_back(std::move(im));
            int w = 0, h = 0;
            for (const QImage& im : images) {
                // Side by side, the widths add up with a 1-pixel gap and the height is the
                // tallest; stacked, the other way round. This matches the spacing in paintKind.
                w = g->FCellBoolean ? w + im.width() + 1 : std::max(w, im.width());
                h = g->FCellBoolean ? std::max(h, im.height()) : h + im.height() + 1;
            }
            content = QSize(w, h);
        }
        break;
    case ctPicture:
        if (const auto* pic = dynamic_cast<const TCellPicture*>(g->FCellBitmap))
            image = pic->Image;
        content = GetPictureSize(*g, inner.width(), inner.height());
        break;
    case ctFilePicture:
        if (const auto* f = dynamic_cast<const TCellFilePicture*>(g->FCellBitmap))
            image = filePicture(f->Filename);
        content = GetPictureSize(*g, inner.width(), inner.height());
        break;
    default: break;
    }
    // A picture with no size of its own takes the image's size; a bit button is left out, since
    // its size comes from the button.
    if (!image.isNull() && content.isEmpty() && g->FCellType != ctBitButton)
        content = image.size();
    const TDecorationLayout layout = LayoutDecoration(*g, inner, content);
    const TCellProperties* props = FindCellProperties(realCol, ARow);
    // A cell is drawn disabled when its row is disabled or its properties mark it read-only.
    const bool enabled = RowEnabled(ARow) && !(props && props->FReadOnly);
    const TDecorationPaint d{p, *g, layout, text, enabled};
    hideText = paintKind(d, image, images, ACanvas) || hideText;
    // QRect's right and bottom are inclusive, hence the +1 when the text rect is turned back into
    // a TRect.
    ATextRect = TRect{layout.Text.left(), layout.Text.top(), layout.Text.right() + 1,
                      layout.Text.bottom() + 1};
    return hideText;
}

bool TQelStringGrid::PaintDecoration(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect)
{
    // Works on a copy, so the caller's rect is not narrowed.
    TRect text = ARect;
    return DrawCellDecoration(ACanvas, ACol, ARow, text);
}
