// Cell decorations painted in cells: per kind, pixels where the mark, bar, star, shape or
// picture must be (and the text left out where the decoration shows the value), the
// layout the mouse shares with the painter, and a high-DPI picture drawn at device pixels.
#include "PaintTestSupport.h"

#include "look/DecorationPaint.h"

#include <functional>
#include <vector>

namespace {

// Every cell here is kW by kH logical pixels: SetUp sizes the cell from them and each case renders
// at that size, so the regions the checks count are measured from these two numbers.
constexpr int kW = 120;
constexpr int kH = 30;

// Colours within a tolerance.
bool Near(QColor c, QColor want, int tolerance = 40)
{
    // Each channel is compared on its own, so a colour passes only when all three are close; with
    // the default 40, (220, 30, 30) is near red but (200, 0, 0) is not.
    return std::abs(c.red() - want.red()) <= tolerance &&
           std::abs(c.green() - want.green()) <= tolerance &&
           std::abs(c.blue() - want.blue()) <= tolerance;
}
// Predicates for Count. notWhite uses a tolerance of 8, so even a light frame such as (240, 240,
// 240) counts as ink.
bool red(QColor c) { return Near(c, Qt::red); }
bool blue(QColor c) { return Near(c, Qt::blue); }
bool yellow(QColor c) { return Near(c, Qt::yellow); }
bool dark(QColor c) { return Dark(c); }
bool notWhite(QColor c) { return !Near(c, Qt::white, 8); }

// One case of a kind: how it is added and what its picture must show.
struct TKindCase {
    // Shown by SCOPED_TRACE when a check fails, and used as the saved picture's name.
    const char* name;
    // add decorates cell (0, 0) after Run has emptied it; check then tests the picture rendered
    // from it.
    std::function<void()> add;
    std::function<void(const QImage&)> check;
};

class DecorationPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(1);
        g.SetRowCount(2);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.SetColWidths(0, kW);
        g.SetRowHeights(0, kH);
        g.SetVAlignment(vtaCenter);
        // The two pictures are added in this order, so list index 0 is red and index 1 is blue.
        // The image-list, data-image and multi-image cases rely on these indices to know which
        // colour to look for.
        QImage red(10, 10, QImage::Format_ARGB32);
        red.fill(Qt::red);
        images.Add(red);
        QImage blue(10, 10, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        images.Add(blue);
        // The grid keeps the list's address. images is declared before g, so it is destroyed after
        // the grid that refers to it.
        g.SetGridImages(&images);
    }
    // r is clipped to the picture first, so a region that reaches past the cell counts only the
    // pixels inside it. QRect's bottom() and right() are inclusive, so the loops cover every pixel
    // of r.
    static int Count(const QImage& image, const QRect& r, const std::function<bool(QColor)>& f)
    {
        int n = 0;
        const QRect inside = r.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                n += f(image.pixelColor(x, y));
        return n;
    }
    // Each case on a fresh cell.
    void Run(const std::vector<TKindCase>& cases)
    {
        for (const TKindCase& k : cases) {
            SCOPED_TRACE(k.name);
            // The whole cell is reset before every case, so the decoration or text left by the
            // previous case cannot show in the next picture.
            g.ClearAll();
            g.RemoveCellGraphic(0, 0);
            g.SetCells(0, 0, QString());
            k.add();
            const QImage image = RenderCell(g, 0, 0, kW, kH);
            SavePicture(image, k.name);
            k.check(image);
        }
    }
    TGridImageList images;
    TPaintGrid g;
};

TEST_F(DecorationPaintTest, PicturesAndBarsDrawTheirMarks)
{
    Run({
        {"bitmap before the text",
         [&] {
             QImage im(10, 10, QImage::Format_ARGB32);
             im.fill(Qt::red);
             g.CreateBitmap(0, 0, false, haBeforeText, vaCenter)->Image = im;
             g.SetCells(0, 0, QStringLiteral("text"));
         },
         [&](const QImage& im) {
             // The 10 by 10 red picture has 100 pixels; asking for more than 60 in the first 16
             // columns leaves room for its edges while still proving it is there.
             EXPECT_GT(Count(im, QRect(0, 0, 16, kH), red), 60);
             EXPECT_GT(Count(im, QRect(16, 0, 60, kH), dark), 5) << "the text beside it";
         }},
        {"image list entry", [&] { g.AddImageIdx(0, 0, 1, haRight, vaCenter); },
         [&](const QImage& im) { EXPECT_GT(Count(im, QRect(kW - 16, 0, 16, kH), blue), 60); }},
        {"data image: the text is the index and is not drawn",
         [&] {
             g.SetCells(0, 0, QStringLiteral("0"));
             g.AddDataImage(0, 0, 1, haLeft, vaCenter);
         },
         [&](const QImage& im) {
             EXPECT_GT(Count(im, QRect(0, 0, 16, kH), red), 60);
             // No dark pixel to the right of the picture shows that the cell's text "0" was not
             // drawn.
             EXPECT_EQ(Count(im, QRect(16, 0, kW - 16, kH), dark), 0);
         }},
        {"multi-image side by side",
         [&] {
             TCellIntegers* l = g.AddMultiImage(0, 0, 0, haLeft, vaCenter);
             l->Add(0);
             l->Add(1);
         },
         [&](const QImage& im) {
             // The two regions overlap at columns 12 and 13, so red must fill the left and blue
             // must follow it: the images sit side by side, not on top of each other.
             EXPECT_GT(Count(im, QRect(0, 0, 14, kH), red), 60);
             EXPECT_GT(Count(im, QRect(12, 0, 16, kH), blue), 60);
         }},
        {"progress bar half full, its value as the label",
         [&] {
             g.SetCells(0, 0, QStringLiteral("50"));
             g.AddProgress(0, 0, clRed, clWhite);
         },
         [&](const QImage& im) {
             // A value of 50 fills half the bar, so red must show in the left 50 columns and none
             // at x 90 to 109 (kW / 2 + 30 = 90, width 20).
             EXPECT_GT(Count(im, QRect(4, 4, 50, kH - 8), red), 300);
             EXPECT_EQ(Count(im, QRect(kW / 2 + 30, 4, 20, kH - 8), red), 0);
         }},
        {"style progress bar",
         [&] {
             g.SetCells(0, 0, QStringLiteral("100"));
             g.AddQelProgress(0, 0, 0, 100);
         },
         [&](const QImage& im) {
             EXPECT_GT(Count(im, QRect(4, 4, kW - 8, kH - 8), notWhite), 400);
         }},
        {"progress pie", [&] { g.AddProgressPie(0, 0, clBlue, 100); },
         [&](const QImage& im) { EXPECT_GT(Count(im, QRect(0, 0, 22, kH), blue), 40); }},
        {"range indicator below zero",
         [&] {
             g.SetCells(0, 0, QStringLiteral("-5"));
             g.AddRangeIndicator(0, 0, 10, clRed, clBlue, false);
         },
         [&](const QImage& im) {
             // With a value of -5, red must fill the quarter left of the centre, x 30 to 57 (kW /
             // 4 = 30). No blue may show right of the centre, x 62 to 113.
             EXPECT_GT(Count(im, QRect(kW / 4, 4, kW / 4 - 2, kH - 8), red), 100);
             EXPECT_EQ(Count(im, QRect(kW / 2 + 2, 4, kW / 2 - 6, kH - 8), blue), 0);
         }},
    });
}

TEST_F(DecorationPaintTest, MarksShapesAndTextsDrawTheirMarks)
{
    Run({
        {"comment mark in the corner", [&] { g.AddColorComment(0, 0, QStringLiteral("c"), clRed); },
         [&](const QImage& im) {
             // The mark must be red in the 8 by 8 top-right corner, and no red may show anywhere
             // left of x 110.
             EXPECT_GT(Count(im, QRect(kW - 8, 0, 8, 8), red), 8);
             EXPECT_EQ(Count(im, QRect(0, 0, kW - 10, kH), red), 0);
         }},
        {"shape", [&] { g.AddShape(0, 0, csCircle, clBlue, clNone, haCenter, vaCenter); },
         [&](const QImage& im) {
             // A centred circle covers the middle pixel but not x 4, near the left edge.
             EXPECT_TRUE(blue(im.pixelColor(kW / 2, kH / 2)));
             EXPECT_FALSE(blue(im.pixelColor(4, kH / 2)));
         }},
        {"rating of 2 of 5: the value is not drawn as text",
         [&] {
             g.SetCells(0, 0, QStringLiteral("2"));
             g.AddRating(0, 0, 5, clYellow, clWhite);
         },
         [&](const QImage& im) {
             // The stars are found through the same layout the painter uses. A value of 2 must
             // fill items 0 and 1, so the second star is yellow and the third is not.
             const TDecorationLayout l = LayoutDecoration(*g.GetCellProperties(0, 0)->Graphic(),
                                                          QRect(1, 1, kW - 2, kH - 2));
             ASSERT_EQ(l.Items.size(), 5u);
             EXPECT_TRUE(yellow(im.pixelColor(l.Items[1].center())));
             EXPECT_FALSE(yellow(im.pixelColor(l.Items[2].center())));
         }},
        {"push button", [&] { g.AddButton(0, 0, 60, 20, QStringLiteral("Go"), haLeft, vaCenter); },
         [&](const QImage& im) {
             // The 60-pixel button, set to the left, must draw ink in x 2 to 61. No dark text may
             // appear from x 70 on.
             EXPECT_GT(Count(im, QRect(2, 5, 60, 20), notWhite), 100);
             EXPECT_EQ(Count(im, QRect(70, 0, 40, kH), dark), 0);
         }},
        {"scroll bar at the right",
         [&] {
             g.AddScrollBar(0, 0, false);
             g.SetScrollProp(0, 0, TScrollProp{100, 10});
         },
         [&](const QImage& im) {
             // The bar is a strip kCellScrollBarWidth wide, ending two pixels before the cell's
             // right edge.
             EXPECT_GT(Count(im, QRect(kW - kCellScrollBarWidth - 2, 0, kCellScrollBarWidth, kH),
                             notWhite),
                       100);
         }},
        {"expand mark", [&] { g.AddExpand(0, 0, 60); },
         [&](const QImage& im) { EXPECT_GT(Count(im, QRect(kW - 16, 0, 16, 16), dark), 6); }},
        {"option group across: the chosen option has its dot",
         [&] {
             g.CreateRadio(0, 0, 1, 1)->Strings = {QStringLiteral("a"), QStringLiteral("b")};
         },
         [&](const QImage& im) {
             const TDecorationLayout l = LayoutDecoration(*g.GetCellProperties(0, 0)->Graphic(),
                                                          QRect(1, 1, kW - 2, kH - 2));
             ASSERT_EQ(l.Items.size(), 2u);
             // Each option's dot area is taken as a 6 by 5 box, 4 pixels in from the item's left
             // and centred on its height. The chosen option must hold more dark pixels there than
             // the other.
             const auto glyph = [&](int i) {
                 const QRect it = l.Items[size_t(i)];
                 return QRect(it.left() + 4, it.center().y() - 2, 6, 5);
             };
             EXPECT_GT(Count(im, glyph(1), dark), Count(im, glyph(0), dark));
         }},
        {"rotated text stands upright", [&] { g.AddRotated(0, 0, 90, QStringLiteral("Rotated")); },
         [&](const QImage& im) {
             const QRect ink = TextBox(im, QRect(0, 0, kW, kH));
             // Text turned by 90 degrees leaves ink that is taller than it is wide.
             EXPECT_GT(ink.height(), ink.width());
         }},
        {"error mark under the text",
         [&] {
             g.SetCells(0, 0, QStringLiteral("a wrnog word"));
             g.AddMarker(0, 0, 2, 5);
         },
         [&](const QImage& im) { EXPECT_GT(Count(im, QRect(0, 0, kW, kH), red), 6); }},
    });
}

// A scrolled cell shows its text moved up by the position, within the cell.
TEST_F(DecorationPaintTest, ScrollBarMovesTheText)
{
    // The row is 40 pixels high and the four CR LF lines are scrolled within it. The text region
    // below leaves out the scroll bar strip and 4 more pixels.
    g.SetRowHeights(0, 40);
    g.SetCells(0, 0, QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
    g.AddScrollBar(0, 0, false);
    g.SetScrollProp(0, 0, TScrollProp{60, 20});
    const QRect text(0, 0, kW - kCellScrollBarWidth - 4, 40);
    const QImage top = RenderCell(g, 0, 0, kW, 40);
    g.SetScrollPosition(0, 0, 30);
    const QImage scrolled = RenderCell(g, 0, 0, kW, 40);
    SavePicture(scrolled, "scrolled");
    // Both the text's ink box and the pixels must change once the position moves to 30.
    EXPECT_NE(TextBox(top, text), TextBox(scrolled, text));
    EXPECT_NE(top.copy(text), scrolled.copy(text)) << "other lines show";
}

// Pictures drawn for a device of twice the pixels keep edges on device pixels: the star
// and the progress bar are drawn, not scaled up from a screen picture.
TEST_F(DecorationPaintTest, HighDpiPicturesAreDrawnAtDevicePixels)
{
    g.SetCells(0, 0, QStringLiteral("50"));
    g.AddProgress(0, 0, clRed, clWhite);
    // The picture has twice the pixels at a device pixel ratio of 2.0. The painter still works in
    // kW by kH logical coordinates, but its ink falls on 240 by 60 device pixels.
    QImage image(kW * 2, kH * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.PaintCell(canvas, 0, 0, TRect{0, 0, kW, kH}, {});
    }
    // Along a line above the label the bar turns from red to white in one step between two
    // device pixels: nothing blended, as a picture scaled up from screen pixels would be.
    const int y = 10;
    int reds = 0, blended = 0;
    // The scan runs along device row 10 (logical row 5), skipping 20 device pixels at each end. At
    // most one pixel may be neither red nor white: the single step between the red and white parts
    // of the bar.
    for (int x = 20; x < 2 * kW - 20; ++x) {
        const QColor c = image.pixelColor(x, y);
        reds += Near(c, Qt::red, 10);
        blended += !Near(c, Qt::red, 10) && !Near(c, Qt::white, 10);
    }
    EXPECT_GT(reds, 60);
    EXPECT_LE(blended, 1);
}

}  // namespace
