// The drop-down glyph of a header cell and the filter edit cell, painted: the glyph sits in
// the zone a click opens the list from, with the style's arrow or the plain one, it changes
// when the column is filtered, a user's picture replaces it, and on a high-DPI picture it
// is drawn at the device's resolution, not scaled up. A filter edit cell shows its colour
// and its kind's glyph, and its text starts after the glyph.
#include "PaintTestSupport.h"

#include "FilterPopup.h"
#include "look/FilterDropPaint.h"

namespace {

// A header row over three rows; columns of 100 pixels and rows of 24.
class FilterPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFilterPopupHost();
        g.SetColCount(3);
        g.SetRowCount(4);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        for (int c = 0; c < 3; ++c)
            g.SetColWidths(c, 100);
        for (int r = 0; r < 4; ++r)
            g.SetRowHeights(r, 24);
        g.SetCells(1, 0, QStringLiteral("Name"));
        for (int r = 1; r < 4; ++r)
            g.SetCells(1, r, QStringLiteral("v%1").arg(r));
    }
    // The glyph's place in header cell 1, painted at (0, 0) as a 100 × 24 picture.
    QRect Zone() const { return QRect(100 - 15, 0, 12, 19); }
    static bool Ink(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 100; }
    TPaintGrid g;
};

TEST_F(FilterPaintTest, GlyphSitsInTheClickZoneAndShowsTheFilteredState)
{
    const QImage off = RenderCell(g, 1, 0, 100, 24);
    EXPECT_TRUE(InkBox(off, Zone(), Ink).isNull()) << "no glyph while drop-downs are off";
    g.SetFilterDropDownAuto(true);
    const QImage plain = RenderCell(g, 1, 0, 100, 24);
    SavePicture(plain, "filter-glyph");
    const QRect arrow = InkBox(plain, Zone(), Ink);
    ASSERT_FALSE(arrow.isNull()) << "the style's arrow";
    // Every glyph pixel is inside the zone that opens the list.
    for (int x = arrow.left(); x <= arrow.right(); ++x)
        EXPECT_TRUE(FilterGlyphHit(QRect(0, 0, 100, 24), x, arrow.center().y())) << x;
    // The header's text keeps clear of the glyph.
    const QRect text = TextBox(plain, QRect(0, 0, 100 - 17, 24));
    ASSERT_FALSE(text.isNull());
    EXPECT_LT(text.right(), 100 - 17);
    // A filtered column's glyph looks different.
    g.Filter().ColumnFilter(1).SetCondition(QStringLiteral("v1"));
    g.SetFilterActive(true);
    const QImage active = RenderCell(g, 1, 0, 100, 24);
    EXPECT_NE(active.copy(Zone()), plain.copy(Zone()));
    // Normal rows carry no glyph.
    EXPECT_TRUE(InkBox(RenderCell(g, 1, 1, 100, 24), Zone(), Ink).isNull());
}

TEST_F(FilterPaintTest, PlainGlyphAndUserPictures)
{
    QImage image(16, 20, QImage::Format_RGB32);
    for (const bool active : {false, true}) {
        image.fill(Qt::white);
        {
            QPainter p(&image);
            DrawPlainFilterGlyph(p, QRect(2, 2, 11, 16), active);
        }
        const QRect ink = InkBox(image, image.rect(), [&](const QColor& c) {
            return active ? c.blue() > 150 && c.red() < 60 : Ink(c);
        });
        EXPECT_FALSE(ink.isNull()) << active;
        EXPECT_TRUE(QRect(2, 2, 11, 16).contains(ink)) << active;
    }
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    g.SetFilterDropDownAuto(true);
    g.FilterDropDown().SetGlyph(red);
    const QImage shown = RenderCell(g, 1, 0, 100, 24);
    const QRect pic = InkBox(shown, Zone(), [](const QColor& c) {
        return c.red() > 200 && c.green() < 50 && c.blue() < 50;
    });
    EXPECT_EQ(pic.size(), QSize(8, 8)) << "the picture at its own size";
}

TEST_F(FilterPaintTest, GlyphIsSharpOnHighDpi)
{
    g.SetFilterDropDownAuto(true);
    // The same cell on a picture of twice the resolution.
    QImage big(200, 48, QImage::Format_RGB32);
    big.setDevicePixelRatio(2.0);
    big.fill(Qt::magenta);
    {
        QPainter painter(&big);
        TCanvas canvas(&painter);
        g.PaintCell(canvas, 1, 0, TRect{0, 0, 100, 24}, {});
        g.NextPaintPass();
    }
    const QImage small = RenderCell(g, 1, 0, 100, 24);
    big.setDevicePixelRatio(1.0);
    const QRect a1 = InkBox(small, Zone(), Ink);
    const QRect a2 = InkBox(big, QRect(Zone().topLeft() * 2, Zone().size() * 2), Ink);
    ASSERT_FALSE(a1.isNull());
    ASSERT_FALSE(a2.isNull());
    // Drawn at the device's resolution: about twice the size, with more dark pixels than
    // a scaled-up picture of the small arrow would have edge pixels.
    EXPECT_NEAR(a2.width(), 2 * a1.width(), 2);
    EXPECT_NEAR(a2.height(), 2 * a1.height(), 2);
    int inkSmall = 0, inkBig = 0;
    for (int y = a1.top(); y <= a1.bottom(); ++y)
        for (int x = a1.left(); x <= a1.right(); ++x)
            inkSmall += Ink(small.pixelColor(x, y));
    for (int y = a2.top(); y <= a2.bottom(); ++y)
        for (int x = a2.left(); x <= a2.right(); ++x)
            inkBig += Ink(big.pixelColor(x, y));
    EXPECT_GE(inkBig, 3 * inkSmall);
}

TEST_F(FilterPaintTest, FilterEditCellShowsItsColourKindGlyphAndText)
{
    g.FilterEdit().SetEnabled(true);
    g.FilterEdit().SetColor(0x00E0FFFF);  // light yellow
    g.SetCells(1, 0, QStringLiteral("abc"));
    const QImage cell = RenderCell(g, 1, 0, 100, 24);
    SavePicture(cell, "filter-edit-cell");
    EXPECT_EQ(PixelAt(cell, 60, 20), Rgb(0x00E0FFFF)) << "the filter edit colour";
    const QRect glyph = InkBox(cell, QRect(0, 0, 17, 17),
                               [](const QColor& c) { return c.blue() > 120 && c.red() < 80; });
    EXPECT_FALSE(glyph.isNull()) << "the kind glyph in the top-left corner";
    const QRect text = TextBox(cell, QRect(17, 0, 80, 20));  // above the bottom line
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.left(), kFilterKindRoom);
    // The fixed column is no filter edit cell with the default columns.
    EXPECT_NE(PixelAt(RenderCell(g, 0, 0, 100, 24), 60, 20), Rgb(0x00E0FFFF));
}

// A filter edit cell left empty keeps a disabled condition on its column: whatever kind
// is chosen, the column's glyph shows it unfiltered until the cell holds a text.
TEST_F(FilterPaintTest, EmptyFilterEditCellLeavesTheGlyphUnfiltered)
{
    g.SetFilterDropDownAuto(true);
    g.FilterEdit().SetEnabled(true);
    g.SetCells(1, 0, QString());
    const QImage plain = RenderCell(g, 1, 0, 100, 24);
    for (const TFilterType kind : {ftContains, ftClear, ftStartsWith, ftNotEqual}) {
        g.FilterEditKindChosen(1, int(kind));
        ASSERT_TRUE(g.FilterActive());
        EXPECT_EQ(RenderCell(g, 1, 0, 100, 24).copy(Zone()), plain.copy(Zone())) << int(kind);
    }
    g.SetCells(1, 0, QStringLiteral("v1"));
    g.FilterEditKindChosen(1, int(ftEqual));
    EXPECT_NE(RenderCell(g, 1, 0, 100, 24).copy(Zone()), plain.copy(Zone()));
    g.FilterEditKindChosen(1, int(ftClear));
    EXPECT_EQ(RenderCell(g, 1, 0, 100, 24).copy(Zone()), plain.copy(Zone()));
}

}  // namespace
