// TCanvas drawn into QImages and read back pixel by pixel.
#include "Canvas.h"
#include "Colors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kFont = QStringLiteral("DejaVu Sans");

// White RGB32 background, so any pixel that dark() or isColor() later finds was put there by the
// canvas.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Counts a pixel as ink only when all three channels are below 128. Black text and dark
// anti-aliased edges qualify, but pure blue (0,0,255) does not, because its blue channel is 255.
bool dark(const QImage& img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    return c.red() < 128 && c.green() < 128 && c.blue() < 128;
}

// Matches exactly after converting back to TColor, with no tolerance. Use it only on solid fills,
// never on anti-aliased glyph edges.
bool isColor(const QImage& img, int x, int y, TColor color)
{
    return QColorToColor(img.pixelColor(x, y)) == color;
}

// Bounding box of the dark ("ink") pixels of an image; empty when there is none.
QRect inkBox(const QImage& img, QRect area = QRect())
{
    // A null area, the default, means the whole image is scanned.
    if (area.isNull())
        area = img.rect();
    // The bounds start inverted. If no dark pixel is found, r stays -1, which is the signal to
    // return an empty rect.
    int l = INT32_MAX, t = INT32_MAX, r = -1, b = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (dark(img, x, y)) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    // The two-corner QRect constructor is inclusive, so a single ink pixel at (3,4) gives a 1x1
    // box.
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Fixes face, height and colour so text measurements repeat from run to run. The black colour is
// what makes glyphs register as dark(). The default height of -13 matches a size of 10 in
// FontSizeAndHeight.
void pinFont(TCanvas& c, int height = -13)
{
    c.Font().SetName(kFont);
    c.Font().SetHeight(height);
    c.Font().SetColor(clBlack);
}

}  // namespace

TEST(Canvas, FillRectExcludesRightAndBottom)
{
    QImage img = blank(20, 20);
    {
        // The canvas lives in its own block so it is destroyed before the image is read.
        TCanvas c(&img);
        c.Brush().SetColor(clRed);
        c.FillRect(Rect(0, 0, 10, 10));
    }
    // Rect(0, 0, 10, 10) fills pixels 0..9 on both axes. Right and bottom are exclusive, so column
    // 10 and row 10 stay white.
    EXPECT_TRUE(isColor(img, 0, 0, clRed));
    EXPECT_TRUE(isColor(img, 9, 9, clRed));
    EXPECT_TRUE(isColor(img, 10, 9, clWhite));
    EXPECT_TRUE(isColor(img, 9, 10, clWhite));
}

TEST(Canvas, LinesExcludeTheirEndPoint)
{
    struct Case {
        int x1, y1, x2, y2;
        std::vector<QPoint> drawn, undrawn;
    } cases[] = {
        {2, 5, 8, 5, {{2, 5}, {7, 5}}, {{1, 5}, {8, 5}, {7, 4}, {7, 6}}},
        {8, 5, 2, 5, {{8, 5}, {3, 5}}, {{9, 5}, {2, 5}}},
        {4, 1, 4, 9, {{4, 1}, {4, 8}}, {{4, 0}, {4, 9}, {3, 5}, {5, 5}}},
        {0, 0, 6, 6, {{0, 0}, {3, 3}, {5, 5}}, {{6, 6}}},
    };
    for (const Case& k : cases) {
        QImage img = blank(12, 12);
        {
            TCanvas c(&img);
            c.MoveTo(k.x1, k.y1);
            c.LineTo(k.x2, k.y2);
            // LineTo leaves the pen on the end point even though that pixel is not drawn.
            EXPECT_EQ(c.PenPos(), (TPoint{k.x2, k.y2}));
        }
        for (QPoint p : k.drawn)
            EXPECT_TRUE(dark(img, p.x(), p.y()))
                << k.x1 << "," << k.y1 << " at " << p.x() << "," << p.y();
        for (QPoint p : k.undrawn)
            EXPECT_FALSE(dark(img, p.x(), p.y()))
                << k.x1 << "," << k.y1 << " at " << p.x() << "," << p.y();
    }
}

TEST(Canvas, WidePenIsCentredOnTheLine)
{
    // Width 3 at y = 5 covers rows 4..6; width 2 covers rows 4..5.
    for (int w : {2, 3}) {
        QImage img = blank(12, 12);
        {
            TCanvas c(&img);
            c.Pen().SetWidth(w);
            c.MoveTo(0, 5);
            c.LineTo(10, 5);
        }
        EXPECT_FALSE(dark(img, 3, 3));
        EXPECT_TRUE(dark(img, 3, 4));
        EXPECT_TRUE(dark(img, 3, 5));
        // An even width puts its extra row above the line (row 4), not below. That is why row 6 is
        // dark only for width 3.
        EXPECT_EQ(dark(img, 3, 6), w == 3);
        EXPECT_FALSE(dark(img, 3, 7));
    }
}

// Rectangle(2,2,8,8) outlines pixels 2..7 with the pen and fills 3..6 with the brush, leaving 8
// untouched. FrameRect draws a one-pixel border in the brush colour, 10..15, and leaves its inside
// white.
TEST(Canvas, RectangleAndFrameStayInside)
{
    QImage img = blank(20, 20);
    {
        TCanvas c(&img);
        c.Pen().SetColor(clBlue);
        c.Brush().SetColor(clRed);
        c.Rectangle(2, 2, 8, 8);
        c.Brush().SetColor(clGreen);
        c.FrameRect(Rect(10, 10, 16, 16));
    }
    EXPECT_TRUE(isColor(img, 2, 2, clBlue));
    EXPECT_TRUE(isColor(img, 7, 7, clBlue));
    EXPECT_TRUE(isColor(img, 3, 3, clRed));
    EXPECT_TRUE(isColor(img, 6, 6, clRed));
    EXPECT_TRUE(isColor(img, 8, 8, clWhite));
    EXPECT_TRUE(isColor(img, 10, 10, clGreen));
    EXPECT_TRUE(isColor(img, 15, 15, clGreen));
    EXPECT_TRUE(isColor(img, 11, 11, clWhite));
    EXPECT_TRUE(isColor(img, 16, 15, clWhite));
}

// A system colour is resolved against SystemPalette's Button role when drawn, and Pixel reads the
// resolved value back. A clNone brush, a clear-style brush (even when red) and a clNone pen all
// leave the image white. Pixel outside the image gives clNone.
TEST(Canvas, ColoursResolveWhenDrawnAndNoneDrawsNothing)
{
    QImage img = blank(10, 10);
    {
        TCanvas c(&img);
        c.Brush().SetColor(clBtnFace);
        c.FillRect(Rect(0, 0, 5, 5));
        c.Brush().SetColor(clNone);
        c.FillRect(Rect(5, 5, 10, 10));
        c.Brush().SetColor(clRed);
        c.Brush().SetStyle(bsClear);
        c.FillRect(Rect(5, 0, 10, 5));
        c.Pen().SetColor(clNone);
        c.MoveTo(0, 8);
        c.LineTo(5, 8);
        EXPECT_EQ(c.Pixel(1, 1), QColorToColor(SystemPalette().color(QPalette::Button)));
        EXPECT_EQ(c.Pixel(-1, 1), clNone);
    }
    EXPECT_EQ(img.pixelColor(1, 1), SystemPalette().color(QPalette::Button));
    EXPECT_TRUE(isColor(img, 7, 7, clWhite));
    EXPECT_TRUE(isColor(img, 7, 2, clWhite));
    EXPECT_TRUE(isColor(img, 2, 8, clWhite));
}

// clBtnFace is resolved for each new canvas. The first fill uses the saved palette and the second
// uses the changed one. Setting the palette back afterwards does not alter pixels already drawn.
TEST(Canvas, SystemColoursFollowThePaletteOnTheNextCanvas)
{
    const QPalette saved = SystemPalette();
    QPalette changed = saved;
    changed.setColor(QPalette::Button, QColor(10, 200, 30));
    QImage img = blank(4, 4);
    {
        TCanvas c(&img);
        c.Brush().SetColor(clBtnFace);
        c.FillRect(Rect(0, 0, 2, 2));
    }
    SetSystemPalette(changed);
    {
        TCanvas c(&img);
        c.Brush().SetColor(clBtnFace);
        c.FillRect(Rect(2, 2, 4, 4));
    }
    // Puts the global palette back so later tests see the original Button colour.
    SetSystemPalette(saved);
    EXPECT_EQ(img.pixelColor(0, 0), saved.color(QPalette::Button));
    EXPECT_EQ(img.pixelColor(3, 3), QColor(10, 200, 30));
}

TEST(Canvas, DrawTextPlacesTextByAlignment)
{
    // The cell is 180 wide and 40 high. Centred text of width 20 is expected to start at 10 + (180
    // - 20) / 2 = 90.
    const TRect cell = Rect(10, 10, 190, 50);
    struct Case {
        uint32_t flags;
        const char* name;
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, "left top"},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, "centre"},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, "right bottom"},
        {DT_CENTER | DT_VCENTER, "multi-line ignores vertical"},
    };
    for (const Case& k : cases) {
        QImage img = blank(200, 60);
        int textW = 0, textH = 0;
        {
            TCanvas c(&img);
            pinFont(c);
            c.Brush().SetStyle(bsClear);
            textW = c.TextWidth("Wx");
            textH = c.TextHeight("Wx");
            // DrawText takes the rect by reference and can rewrite it, as DT_CALCRECT does, so a
            // copy is passed and cell stays intact.
            TRect r = cell;
            c.DrawText("Wx", r, k.flags);
        }
        const QRect ink = inkBox(img);
        ASSERT_FALSE(ink.isNull()) << k.name;
        EXPECT_TRUE(ToQRect(cell).contains(ink)) << k.name;
        // Without DT_SINGLELINE, the vertical flags are ignored and text starts at the top, which
        // is what the last case checks.
        const int expectX = (k.flags & DT_CENTER)  ? cell.Left + (cell.Width() - textW) / 2
                            : (k.flags & DT_RIGHT) ? cell.Right - textW
                                                   : cell.Left;
        const int expectY = !(k.flags & DT_SINGLELINE) ? cell.Top
                            : (k.flags & DT_VCENTER)   ? cell.Top + (cell.Height() - textH) / 2
                            : (k.flags & DT_BOTTOM)    ? cell.Bottom - textH
                                                       : cell.Top;
        // Ink lies within the text's cell box (glyph side bearings are small).
        EXPECT_GE(ink.left(), expectX - 1) << k.name;
        EXPECT_LE(ink.right(), expectX + textW) << k.name;
        // Allows up to three pixels of left side bearing before the first ink.
        EXPECT_LE(ink.left(), expectX + 3) << k.name;
        EXPECT_GE(ink.top(), expectY) << k.name;
        EXPECT_LE(ink.bottom(), expectY + textH) << k.name;
    }
}

TEST(Canvas, DrawTextClipsUnlessNoClip)
{
    const QString longText = QStringLiteral("A rather long text that overhangs");
    // The text is far wider than the 50-pixel rect. Ink at x >= 60 must appear only when DT_NOCLIP
    // is given.
    for (bool noclip : {false, true}) {
        QImage img = blank(300, 40);
        {
            TCanvas c(&img);
            pinFont(c);
            TRect r = Rect(10, 10, 60, 30);
            c.DrawText(longText, r, DT_SINGLELINE | DT_VCENTER | (noclip ? DT_NOCLIP : 0));
            // The clip of a draw is temporary.
            EXPECT_FALSE(c.HasClip());
        }
        const QRect outside = inkBox(img, QRect(60, 0, 240, 40));
        EXPECT_EQ(outside.isNull(), !noclip);
    }
}

// The full text is over 100 pixels wide, yet with DT_NOCLIP its ink still ends by x = 110. This
// shows the ellipsis shortens the text rather than relying on clipping.
TEST(Canvas, EndEllipsisFitsTheRectangle)
{
    QImage img = blank(300, 40);
    int fullWidth = 0;
    {
        TCanvas c(&img);
        pinFont(c);
        fullWidth = c.TextWidth("Many words that do not fit here");
        TRect r = Rect(10, 10, 110, 30);
        c.DrawText("Many words that do not fit here", r,
                   DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    }
    ASSERT_GT(fullWidth, 100);
    const QRect ink = inkBox(img);
    EXPECT_LE(ink.right(), 110);
    EXPECT_GT(ink.right(), 80);  // the ellipsis ends near the right edge
}

// With DT_CALCRECT, DrawText keeps Left and Top, sets Width and Height to the text's size, and
// returns that height. It draws nothing, as the final empty inkBox confirms. A width of -1 in a
// case means the width is not checked.
TEST(Canvas, CalcRectMeasuresWithoutDrawing)
{
    QImage img = blank(200, 200);
    TCanvas c(&img);
    pinFont(c);
    const int lineH = c.TextHeight("gh");
    const QString text = QStringLiteral("one two three four");
    struct Case {
        QString text;
        uint32_t flags;
        int width;
        int lines;
    } cases[] = {
        {text, DT_SINGLELINE, c.TextWidth(text), 1},
        {QStringLiteral("&Save"), DT_SINGLELINE, c.TextWidth("Save"), 1},
        {QStringLiteral("&Save"), DT_SINGLELINE | DT_NOPREFIX, c.TextWidth("&Save"), 1},
        {QStringLiteral("ab\r\ncd"), 0, -1, 2},
        {QStringLiteral("ab\rcd"), 0, -1, 2},
        {QStringLiteral("ab\ncd\nef"), 0, -1, 3},
        {QStringLiteral("ab\r\ncd"), DT_SINGLELINE, -1, 1},
    };
    for (const Case& k : cases) {
        // The starting height of 1 is replaced by the measured one.
        TRect r = Rect(5, 7, 500, 8);
        const int h = c.DrawText(k.text, r, k.flags | DT_CALCRECT);
        EXPECT_EQ(r.Left, 5);
        EXPECT_EQ(r.Top, 7);
        EXPECT_EQ(h, k.lines * lineH) << k.text.toStdString();
        EXPECT_EQ(r.Height(), k.lines * lineH) << k.text.toStdString();
        if (k.width >= 0) {
            EXPECT_EQ(r.Width(), k.width) << k.text.toStdString();
        }
    }
    // Tabs move to the next tab stop with DT_EXPANDTABS.
    {
        TRect tabbed = Rect(0, 0, 500, 0);
        c.DrawText("a\tb", tabbed, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
        EXPECT_GT(tabbed.Width(), c.TextWidth("a    b"));
    }
    // Word break wraps to the given width and keeps inside it.
    const int wordW = c.TextWidth("three");
    // The width fits "three" plus 4 pixels, so the four words need at least three lines, and the
    // measured width must stay inside the limit.
    TRect r = Rect(0, 0, wordW + 4, 0);
    c.DrawText(text, r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(r.Height(), 3 * lineH);
    EXPECT_LE(r.Width(), wordW + 4);
    EXPECT_TRUE(inkBox(img).isNull());
}

TEST(Canvas, WordBreakDrawsSeveralLines)
{
    QImage img = blank(100, 100);
    int lineH = 0;
    {
        TCanvas c(&img);
        pinFont(c);
        lineH = c.TextHeight("gh");
        // At the same narrow width, "one two three" must produce more than two lines of ink.
        TRect r = Rect(0, 0, c.TextWidth("three") + 4, 100);
        c.DrawText("one two three", r, DT_WORDBREAK);
    }
    const QRect ink = inkBox(img);
    EXPECT_GT(ink.height(), 2 * lineH);
}

TEST(Canvas, TextOutFillsWithSolidBrushAndAdvancesThePen)
{
    // With a solid brush, TextOut paints its background behind the glyphs. With a clear brush, the
    // top-left pixel is not yellow. In both cases the background ends at the text width, and the
    // pen moves right by that width on the same row.
    for (TBrushStyle style : {bsSolid, bsClear}) {
        QImage img = blank(100, 30);
        int w = 0;
        {
            TCanvas c(&img);
            pinFont(c);
            c.Brush().SetColor(clYellow);
            c.Brush().SetStyle(style);
            c.TextOut(5, 5, "Hi");
            w = c.TextWidth("Hi");
            EXPECT_EQ(c.PenPos(), (TPoint{5 + w, 5}));
        }
        EXPECT_EQ(isColor(img, 5, 5, clYellow), style == bsSolid);
        EXPECT_TRUE(isColor(img, 5 + w, 5, clWhite));
        EXPECT_FALSE(inkBox(img).isNull());
    }
}

// TextRect fills its whole rect, (10,5) through (29,24), with the brush. It draws text starting at
// 12,6, and ink never passes the right edge at x = 30.
TEST(Canvas, TextRectClipsToItsRectangle)
{
    QImage img = blank(200, 30);
    {
        TCanvas c(&img);
        pinFont(c);
        c.Brush().SetColor(clAqua);
        c.TextRect(Rect(10, 5, 30, 25), 12, 6, "Wide wide text");
    }
    EXPECT_TRUE(isColor(img, 10, 5, clAqua));
    EXPECT_TRUE(isColor(img, 29, 24, clAqua));
    EXPECT_TRUE(inkBox(img, QRect(30, 0, 170, 30)).isNull());
    EXPECT_FALSE(inkBox(img, QRect(10, 5, 20, 20)).isNull());
}

// TCanvasClip sets a clip for its scope only. Intersecting 20..24 with 22..29 leaves 22..24, which
// is blue. RestoreClip returns to 20..24, so 20,20 turns green, and RemoveClip then lets the fill
// at 0,29 through.
TEST(Canvas, ClipHelpersSetAndRestore)
{
    QImage img = blank(30, 30);
    {
        TCanvas c(&img);
        c.Brush().SetColor(clRed);
        {
            TCanvasClip clip(c, Rect(5, 5, 10, 10));
            EXPECT_TRUE(c.HasClip());
            c.FillRect(Rect(0, 0, 30, 30));
        }
        EXPECT_FALSE(c.HasClip());
        c.SetClipRect(Rect(20, 20, 25, 25));
        const TCanvas::TClipState saved = c.SaveClip();
        c.IntersectClipRect(Rect(22, 22, 30, 30));
        c.Brush().SetColor(clBlue);
        c.FillRect(Rect(0, 0, 30, 30));
        c.RestoreClip(saved);
        c.Brush().SetColor(clGreen);
        c.FillRect(Rect(20, 20, 21, 21));
        c.RemoveClip();
        c.FillRect(Rect(0, 29, 1, 30));
    }
    EXPECT_TRUE(isColor(img, 4, 4, clWhite));
    EXPECT_TRUE(isColor(img, 5, 5, clRed));
    EXPECT_TRUE(isColor(img, 9, 9, clRed));
    EXPECT_TRUE(isColor(img, 10, 10, clWhite));
    EXPECT_TRUE(isColor(img, 21, 21, clWhite));
    EXPECT_TRUE(isColor(img, 22, 22, clBlue));
    EXPECT_TRUE(isColor(img, 24, 24, clBlue));
    EXPECT_TRUE(isColor(img, 25, 25, clWhite));
    EXPECT_TRUE(isColor(img, 20, 20, clGreen));
    EXPECT_TRUE(isColor(img, 0, 29, clGreen));
}

// A canvas made on an existing QPainter must leave that painter's clip and pen as it found them.
TEST(Canvas, ExternalPainterStateIsRestored)
{
    QImage img = blank(20, 20);
    QPainter p(&img);
    p.setPen(QColor(Qt::green));
    {
        TCanvas c(&p);
        c.SetClipRect(Rect(0, 0, 2, 2));
        pinFont(c);
        c.TextOut(0, 0, "x");
    }
    EXPECT_FALSE(p.hasClipping());
    EXPECT_EQ(p.pen().color(), QColor(Qt::green));
}

// Height is negative pixels at 96 per inch. Size 8 gives 8 * 96 / 72 = 10.67, which rounds to -11,
// and size 10 gives 13.33, which rounds to -13. Setting the same style twice fires OnChange once,
// and copying a font copies its settings but not the handler.
TEST(Canvas, FontSizeAndHeight)
{
    TFont f;
    EXPECT_EQ(f.Height(), -11);
    EXPECT_EQ(f.Size(), 8);
    f.SetSize(10);
    EXPECT_EQ(f.Height(), -13);
    EXPECT_EQ(f.Size(), 10);
    int changes = 0;
    f.OnChange = [&] { ++changes; };
    f.SetStyle({fsBold});
    f.SetStyle({fsBold});
    EXPECT_EQ(changes, 1);
    TFont copy = f;
    EXPECT_TRUE(copy.SameAs(f));
    EXPECT_FALSE(copy.OnChange);
}

TEST(Canvas, TextSizeIsTheSameOnDevicesOfAnyResolution)
{
    // Fonts are pixel sized at 96 pixels per inch whatever the device reports.
    QImage low = blank(50, 50), high = blank(50, 50);
    // A DotsPerMeter value of 2835 is about 72 dpi and 11811 is about 300 dpi. `none` has no
    // device at all.
    low.setDotsPerMeterX(2835);
    low.setDotsPerMeterY(2835);  // 72 dpi
    high.setDotsPerMeterX(11811);
    high.setDotsPerMeterY(11811);  // 300 dpi
    TCanvas a(&low), b(&high), none;
    for (TCanvas* c : {&a, &b, &none})
        pinFont(*c);
    EXPECT_EQ(a.TextExtent("Hello"), b.TextExtent("Hello"));
    EXPECT_EQ(a.TextExtent("Hello"), none.TextExtent("Hello"));
    const int plain = a.TextWidth("Hello");
    a.Font().SetStyle({fsBold});
    EXPECT_GT(a.TextWidth("Hello"), plain);
    a.Font().SetHeight(-26);
    // Doubling the pixel height to -26 must make the first canvas's text taller than the second's
    // at -13.
    EXPECT_GT(a.TextHeight("Hello"), b.TextHeight("Hello"));
}

// Faces that may be absent on the machine must still measure as non-zero, so some substitute face
// is used.
TEST(Canvas, SubstitutesMissingFaces)
{
    TCanvas c;
    c.Font().SetName(QStringLiteral("Tahoma"));
    EXPECT_GT(c.TextWidth("Hello"), 0);
    c.Font().SetName(QStringLiteral("MS Sans Serif"));
    EXPECT_GT(c.TextHeight("Hello"), 0);
}

TEST(Canvas, DrawsOnPdfPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("page.pdf");
    {
        QPdfWriter pdf(path);
        TCanvas c(&pdf);
        ASSERT_TRUE(c.CanDraw());
        pinFont(c);
        c.Brush().SetColor(clSilver);
        c.Rectangle(10, 10, 200, 60);
        TRect r = Rect(10, 10, 200, 60);
        c.DrawText("On paper", r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_GT(f.size(), 500);
}

// Without a device, CanDraw is false and drawing calls do nothing. DrawText still returns a
// positive measured height, and Pixel gives clNone.
TEST(Canvas, DeviceLessCanvasMeasuresAndIgnoresDrawing)
{
    TCanvas c;
    EXPECT_FALSE(c.CanDraw());
    c.FillRect(Rect(0, 0, 10, 10));
    c.LineTo(5, 5);
    TRect r = Rect(0, 0, 100, 100);
    EXPECT_GT(c.DrawText("x", r, DT_SINGLELINE), 0);
    EXPECT_EQ(c.Pixel(0, 0), clNone);
}

// ---- one plain line drawn ----
// A single plain line is drawn on a short way; its pixels match those of the same line
// laid out by the general way (here forced by a trailing empty line), for every
// alignment, a wrapped line that fits, a solid background and a line too wide for its
// rectangle (clipped).
TEST(Canvas, PlainLineDrawsLikeTheGeneralLayout)
{
    struct Case {
        uint32_t flags;
        int width;
        bool solid;
        const char* name;
    } cases[] = {
        {DT_LEFT, 180, false, "left"},
        {DT_CENTER, 180, false, "centre"},
        {DT_RIGHT, 180, true, "right, solid background"},
        {DT_WORDBREAK | DT_RIGHT, 180, false, "wrapped line that fits"},
        {DT_LEFT, 30, false, "too wide: clipped"},
        {DT_RIGHT, 30, true, "too wide, right: clipped"},
    };
    for (const Case& k : cases) {
        QImage images[2];
        // Pass 1 appends a trailing newline to force the general layout, and both passes must
        // yield identical images. The 30-pixel width in the last two cases is narrower than the
        // text, so clipping is checked too.
        for (int general = 0; general < 2; ++general) {
            images[general] = blank(200, 60);
            TCanvas c(&images[general]);
            pinFont(c);
            c.Brush().SetStyle(k.solid ? bsSolid : bsClear);
            c.Brush().SetColor(clYellow);
            TRect r = Rect(10, 10, 10 + k.width, 50);
            c.DrawText(general ? QStringLiteral("Wx 12.5\n") : QStringLiteral("Wx 12.5"), r,
                       k.flags | DT_NOPREFIX);
        }
        EXPECT_FALSE(inkBox(images[0]).isNull()) << k.name;
        EXPECT_EQ(images[0], images[1]) << k.name;
    }
}

// Falls back to the offscreen platform only when QT_QPA_PLATFORM is unset, so the tests run
// without a display. The QGuiApplication must exist before any test uses fonts or painters.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
