// Check boxes and radio buttons painted in cells: the style's indicators (installed by the
// test's main, as the widget installs them) and the plain glyphs drawn without a style,
// their place beside the text, and their pixels on a high-DPI picture.
#include "PaintTestSupport.h"

#include "look/CheckPaint.h"

namespace {

// A grid of 100 x 24 cells with no focus, so no focus rectangle crosses the glyphs.
class CheckPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(3);
        g.SetRowCount(4);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        for (int c = 0; c < 3; ++c)
            g.SetColWidths(c, 100);
        for (int r = 0; r < 4; ++r)
            g.SetRowHeights(r, 24);
        g.SetVAlignment(vtaCenter);
    }
    // The glyph's rectangle within a cell painted at (0, 0).
    QRect Glyph(int col, int row)
    {
        const TRect r = g.CheckBoxRect(col, row, TRect{1, 1, 99, 23});
        return QRect(r.Left, r.Top, r.Width(), r.Height());
    }
    // Dark pixels inside the glyph, away from its frame: the tick, the dash or the dot.
    int MarkPixels(const QImage& image, const QRect& glyph)
    {
        int n = 0;
        const QRect inside = glyph.adjusted(3, 3, -3, -3);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                n += std::max({image.pixelColor(x, y).red(), image.pixelColor(x, y).green(),
                               image.pixelColor(x, y).blue()}) < 160;
        return n;
    }
    TPaintGrid g;
};

// The same cases with the style's indicators and with the plain glyphs.
void CheckMarks(CheckPaintTest& t, TPaintGrid& g,
                const std::function<int(const QImage&, const QRect&)>& mark,
                const std::function<QRect(int, int)>& glyph)
{
    g.AddCheckBox(0, 0, false, false);
    g.AddCheckBox(0, 1, true, false);
    g.AddRadioButton(1, 0, false);
    g.AddRadioButton(1, 1, true);
    g.AddCheckBox(2, 0, cbGrayed);
    g.AddCheckBox(2, 1, cbChecked);
    const QRect box = glyph(0, 0);
    ASSERT_EQ(box.size(), QSize(kCheckGlyphSize, kCheckGlyphSize));
    EXPECT_EQ(box.left(), 1 + kCheckGlyphGap);
    EXPECT_EQ(box.top(), (24 - kCheckGlyphSize) / 2) << "centred by the grid's VAlignment";
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(col);
        const QImage off = RenderCell(g, col, 0, 100, 24);
        const QImage on = RenderCell(g, col, 1, 100, 24);
        SavePicture(on, "check-on");
        if (col < 2)
            EXPECT_EQ(mark(off, box), 0) << "unchecked: no mark";
        else
            EXPECT_GT(mark(off, box), 0) << "grayed: a mark";
        EXPECT_GT(mark(on, box), 4) << "checked: a mark";
        EXPECT_NE(off, on);
        // Nothing is drawn outside the glyph in an empty cell.
        EXPECT_EQ(PixelAt(on, 60, 12), PixelAt(on, 90, 12));
    }
    (void)t;
}

TEST_F(CheckPaintTest, StyleIndicatorsShowEachState)
{
    ASSERT_TRUE(CheckGlyphPainter()) << "the test's main installs the style painter";
    CheckMarks(
        *this, g, [this](const QImage& i, const QRect& r) { return MarkPixels(i, r); },
        [this](int c, int r) { return Glyph(c, r); });
}

TEST_F(CheckPaintTest, PlainGlyphsShowEachStateWithoutAStyle)
{
    const TCheckGlyphPainter saved = CheckGlyphPainter();
    SetCheckGlyphPainter({});
    CheckMarks(
        *this, g, [this](const QImage& i, const QRect& r) { return MarkPixels(i, r); },
        [this](int c, int r) { return Glyph(c, r); });
    SetCheckGlyphPainter(saved);
}

TEST_F(CheckPaintTest, TextStartsRightOfTheBoxAndDataBoxesShowNoText)
{
    g.SetCells(0, 0, QStringLiteral("Hello"));
    g.SetCells(0, 1, QStringLiteral("Hello"));
    const QRect plain = TextBox(RenderCell(g, 0, 0, 100, 24), QRect(0, 0, 100, 24));
    g.AddCheckBox(0, 0, false, false);
    const QRect glyph = Glyph(0, 0);
    const QRect text = TextBox(RenderCell(g, 0, 0, 100, 24), QRect(glyph.right() + 1, 0, 60, 24));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.left(), glyph.right() + kCheckGlyphGap);
    EXPECT_EQ(text.left() - plain.left(), kCheckGlyphSize + kCheckGlyphGap);
    g.SetCells(0, 1, QStringLiteral("N"));
    g.AddCheckBox(0, 1, false, true);
    const QImage data = RenderCell(g, 0, 1, 100, 24);
    EXPECT_TRUE(TextBox(data, QRect(glyph.right() + 2, 0, 60, 24)).isEmpty())
        << "a data box's text is its state";
}

TEST_F(CheckPaintTest, GlyphIsDrawnAtDevicePixelsOnAHighDpiPicture)
{
    g.AddCheckBox(0, 1, true, false);
    QImage image(200, 48, QImage::Format_RGB32);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.PaintCell(canvas, 0, 1, TRect{0, 0, 100, 24}, TGridDrawState{});
    }
    SavePicture(image, "check-hidpi");
    const QRect glyph = Glyph(0, 1);
    const QRect device(glyph.topLeft() * 2, glyph.size() * 2);
    // The frame spans the glyph's side in device pixels, and the tick has ink at device
    // pixels that a doubled low-resolution picture would not give: some dark pixel whose
    // 2 x 2 block is mixed.
    const QRect ink = InkBox(image, device.adjusted(-2, -2, 2, 2),
                             [](const QColor& c) { return c != QColor(Qt::white); });
    EXPECT_GE(ink.width(), 2 * kCheckGlyphSize - 2);
    EXPECT_LE(ink.width(), 2 * kCheckGlyphSize + 2);
    int mixed = 0;
    for (int y = device.top(); y < device.bottom(); y += 2)
        for (int x = device.left(); x < device.right(); x += 2) {
            const QColor a = image.pixelColor(x, y), b = image.pixelColor(x + 1, y + 1);
            mixed += std::abs(a.red() - b.red()) > 60;
        }
    EXPECT_GT(mixed, 0);
}

}  // namespace
