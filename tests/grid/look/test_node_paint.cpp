// The painters of outline nodes on their own: where a level's glyph and tree lines land,
// what each glyph kind draws, and which pixels a click on the glyph takes.
#include "PaintTestSupport.h"
#include "look/NodePaint.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr TColor kTree = 0x0000C0;  // a red no other part of the drawing uses

QImage blank(int w = 120, int h = 24)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool treeInk(const QColor& c) { return QColorToColor(c) == kTree; }
bool notWhite(const QColor& c) { return c != QColor(Qt::white); }

QImage lines(const TNodeLook& look, const TNodeRowShape& shape)
{
    QImage image = blank();
    QPainter p(&image);
    PaintTreeLines(p, look, QRect(0, 0, 120, 24), shape);
    return image;
}

TEST(NodePaint, GlyphSitsInItsLevelsBandForEveryKind)
{
    QImage pic(10, 10, QImage::Format_ARGB32);
    pic.fill(Qt::blue);
    for (TNodeGlyphKind kind : {ngFlat, ng3D, ngImages, ngLeaf, ngNative}) {
        TNodeLook look;
        look.Kind = kind;
        look.ExpandGlyph = look.ContractGlyph = pic;
        const int band = NodeGlyphBand(look);
        for (int level : {1, 3})
            for (bool contracted : {false, true}) {
                QImage image = blank();
                QPainter p(&image);
                const QRect cell(0, 0, 120, 24);
                const QRect g = NodeGlyphRect(look, cell, level);
                PaintNodeGlyph(p, look, g, contracted);
                p.end();
                const QRect ink = InkBox(image, image.rect(), notWhite);
                ASSERT_FALSE(ink.isNull()) << kind << ' ' << level;
                // Inside the level's band (the platform's indicator may take two pixels
                // around the square) and centred on the row.
                EXPECT_GE(ink.left(), (level - 1) * band - 2) << kind << ' ' << level;
                EXPECT_LE(ink.right(), level * band + 1) << kind << ' ' << level;
                EXPECT_NEAR(ink.center().y(), 12, 2) << kind << ' ' << level;
                EXPECT_EQ(NodeTextIndent(look, level), level * band + 4);
            }
    }
}

TEST(NodePaint, PlusWhileContractedMinusWhileExpanded)
{
    TNodeLook look;
    look.Kind = ngFlat;
    const QRect cell(0, 0, 120, 24);
    const QRect g = NodeGlyphRect(look, cell, 1);
    auto draw = [&](bool contracted) {
        QImage image = blank();
        QPainter p(&image);
        PaintNodeGlyph(p, look, g, contracted);
        return image;
    };
    const QImage plus = draw(true), minus = draw(false);
    const QPoint mid = g.center();
    // The bar across is in both; the upright only in the plus.
    EXPECT_TRUE(Dark(plus.pixelColor(mid.x() - 2, mid.y())));
    EXPECT_TRUE(Dark(minus.pixelColor(mid.x() - 2, mid.y())));
    EXPECT_TRUE(Dark(plus.pixelColor(mid.x(), mid.y() - 2)));
    EXPECT_FALSE(Dark(minus.pixelColor(mid.x(), mid.y() - 2)));
}

TEST(NodePaint, PicturesShowTheActionTheClickWillTake)
{
    TNodeLook look;
    look.Kind = ngImages;
    look.ExpandGlyph = QImage(12, 12, QImage::Format_ARGB32);
    look.ExpandGlyph.fill(Qt::green);
    look.ContractGlyph = QImage(24, 24, QImage::Format_ARGB32);  // a picture for 2x screens
    look.ContractGlyph.setDevicePixelRatio(2.0);
    look.ContractGlyph.fill(Qt::blue);
    const QRect g = NodeGlyphRect(look, QRect(0, 0, 120, 24), 1);
    EXPECT_EQ(g.width(), 12);
    for (bool contracted : {true, false}) {
        QImage image = blank();
        QPainter p(&image);
        PaintNodeGlyph(p, look, g, contracted);
        p.end();
        EXPECT_EQ(image.pixelColor(g.center()), contracted ? QColor(Qt::green) : QColor(Qt::blue));
    }
}

TEST(NodePaint, GlyphIsSharpOnADenseScreen)
{
    // At twice the pixel density the plus is drawn with the screen's pixels: its bar is
    // two pixels thick and fully dark, no blurred edge.
    TNodeLook look;
    look.Kind = ngFlat;
    QImage image(240, 48, QImage::Format_RGB32);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::white);
    const QRect g = NodeGlyphRect(look, QRect(0, 0, 120, 24), 1);
    QPainter p(&image);
    PaintNodeGlyph(p, look, g, true);
    p.end();
    const int x = 2 * (g.center().x() - 2);
    const int y = 2 * g.center().y();
    EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(x, y + 1), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(x, y + 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(x, y - 1), QColor(Qt::white));
}

TEST(NodePaint, TreeLinesFollowTheRowsPlaceInTheOutline)
{
    TNodeLook look;
    look.TreeColor = kTree;
    const QRect cell(0, 0, 120, 24);
    const int x1 = NodeGlyphRect(look, cell, 1).center().x();
    const int x2 = NodeGlyphRect(look, cell, 2).center().x();
    const int mid = NodeGlyphRect(look, cell, 1).center().y();
    auto inked = [](const QImage& im, int x, int y) { return treeInk(im.pixelColor(x, y)); };
    struct Case {
        const char* name;
        bool full;
        TNodeRowShape shape;
        bool outerTop, outerBottom, ownTop, ownBottom;  // lines at x1 and x2
    };
    const Case cases[] = {
        // A row at level 2 with more rows after it, inside a level-1 node going on too.
        {"middle row", true, {2, false, false, {true, true}}, true, true, true, true},
        // The last row of its node: the line stops at the row's middle.
        {"last row", true, {2, false, false, {true, false}}, true, true, true, false},
        // The outer level ends here too: nothing of it is drawn.
        {"last of both", true, {2, false, false, {false, false}}, false, false, true, false},
        // Without the full tree only the row's own level has a line.
        {"not full", false, {2, false, false, {true, true}}, false, false, true, true},
        // An expanded node row at level 2: its parent's line at x1, its own rows below
        // its glyph at x2 (no line above the glyph).
        {"expanded node", true, {2, true, false, {true, true}}, true, true, false, true},
        // A contracted node: nothing below its glyph.
        {"contracted node", true, {2, true, true, {false, true}}, true, false, false, false},
    };
    for (const Case& c : cases) {
        look.ShowTreeFull = c.full;
        const QImage im = lines(look, c.shape);
        EXPECT_EQ(inked(im, x1, 1), c.outerTop) << c.name;
        EXPECT_EQ(inked(im, x1, 22), c.outerBottom) << c.name;
        EXPECT_EQ(inked(im, x2, 1), c.ownTop) << c.name;
        EXPECT_EQ(inked(im, x2, 22), c.ownBottom) << c.name;
        // A plain row's stub reaches right of its line.
        if (!c.shape.IsNode) {
            EXPECT_TRUE(inked(im, x2 + 3, mid)) << c.name;
        }
    }
    look.ShowTree = false;
    EXPECT_TRUE(InkBox(lines(look, {2, false, false, {true, true}}), QRect(0, 0, 120, 24), treeInk)
                    .isNull());
}

TEST(NodePaint, GlyphClickTakesItsLevelsBandOnly)
{
    TNodeLook look;  // 12 pixels a level
    const QRect cell(10, 0, 120, 24);
    struct Case {
        int level, x;
        bool hit;
    };
    const Case cases[] = {{1, 10, true},  {1, 21, true}, {1, 22, false}, {1, 9, false},
                          {2, 21, false}, {2, 22, true}, {2, 33, true},  {3, 34, true},
                          {3, 33, false}, {3, 45, true}, {3, 46, false}};
    for (const Case& c : cases)
        EXPECT_EQ(NodeGlyphHit(look, cell, c.level, c.x), c.hit) << c.level << ' ' << c.x;
}

}  // namespace

// ---------------------------------------------------------------------------
// Nodes in a grid: column 0 shows them; a contracted node's rows leave the picture.

namespace {

// Rows 1 to 4 under an outer node, rows 2 and 3 under a nested one; row 5 outside.
class OutlinePaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(3);
        g.SetRowCount(8);
        g.SetFixedRows(1);
        g.SetFixedCols(0);
        g.SetDefaultRowHeight(20);
        g.SetColWidths(0, 60);
        for (int r = 1; r < g.RowCount(); ++r)
            g.SetCells(1, r, QStringLiteral("row %1").arg(r));
        g.AddNode(1, 4);
        g.AddNode(2, 2);
        g.CellNode().SetNodeType(cnFlat);
        g.CellNode().SetTreeColor(kTree);
        g.SetOptions(g.Options() - goHorzLine - goVertLine);
    }
    QImage render() { return RenderGrid(g, 200, 200); }
    QRect cell(int col, int row) const
    {
        const TRect r = g.CellRect(col, row);
        return QRect(r.Left, r.Top, r.Width(), r.Height());
    }
    // The glyph's plus or minus: black pixels of column 0 in the row.
    QRect sign(const QImage& im, int row) const
    {
        return InkBox(im, cell(0, row), [](const QColor& c) { return c == QColor(Qt::black); });
    }
    TPaintGrid g;
};

TEST_F(OutlinePaint, GlyphSitsAtItsLevelsIndentAndTextFollowsIt)
{
    g.SetCells(0, 4, QStringLiteral("x"));
    const QImage im = render();
    SavePicture(im, "outline");
    for (int row : {1, 2}) {
        const int level = row;  // row 1 is the outer node, row 2 the nested one
        const QRect s = sign(im, row);
        ASSERT_FALSE(s.isNull()) << row;
        EXPECT_GE(s.left(), cell(0, row).left() + (level - 1) * 12) << row;
        EXPECT_LT(s.right(), cell(0, row).left() + level * 12) << row;
    }
    // Plain rows show no glyph; the text of a row at level 1 starts after the indent.
    EXPECT_TRUE(sign(im, 3).isNull());
    const QRect text = sign(im, 4);
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.left(), cell(0, 4).left() + 12 + 4);
    // Outside every node: nothing in column 0.
    EXPECT_TRUE(InkBox(im, cell(0, 5), notWhite).isNull());
}

TEST_F(OutlinePaint, TreeLinesInTreeColor)
{
    const QImage im = render();
    // The outer node's line runs under the middle of its glyph.
    const int x1 = sign(im, 1).center().x();
    auto tree = [&](int x, int y) { return treeInk(im.pixelColor(x, y)); };
    // The outer node's line runs down past the nested node to its last row, and stops
    // in that row's middle.
    for (int row : {2, 3})
        EXPECT_TRUE(tree(x1, cell(0, row).top()) && tree(x1, cell(0, row).bottom())) << row;
    EXPECT_TRUE(tree(x1, cell(0, 4).top()));
    EXPECT_FALSE(tree(x1, cell(0, 4).bottom()));
    EXPECT_TRUE(InkBox(im, cell(0, 5), treeInk).isNull());
    g.CellNode().SetShowTree(false);
    const QImage none = render();
    EXPECT_TRUE(InkBox(none, cell(0, 3), treeInk).isNull());
}

TEST_F(OutlinePaint, AContractedNodesRowsLeaveThePicture)
{
    const QImage open = render();
    const QRect was = cell(1, 5);
    g.ContractNode(1);
    const QImage closed = render();
    SavePicture(closed, "outline-contracted");
    ASSERT_EQ(g.RowCount(), 5);
    // Row 2 now shows what row 5 showed: the same pixels.
    EXPECT_EQ(closed.copy(cell(1, 2)), open.copy(was));
    // The glyph shows a plus: its upright crosses the bar.
    const QRect s = sign(closed, 1);
    ASSERT_FALSE(s.isNull());
    EXPECT_GT(s.height(), 1);
    g.ExpandNode(1);
    EXPECT_EQ(render(), open);
}

}  // namespace

namespace {

TEST_F(OutlinePaint, GroupHeaderAndSummaryLines)
{
    // Row 5 is a summary row below the outer node.
    auto* mark = new TCellGraphic;
    mark->FCellType = ctSummary;
    g.SetCellGraphic(0, 5, mark);
    g.Grouping().SetHeaderUnderline(true);
    g.Grouping().SetHeaderLineColor(0x00C00000);  // blue
    g.Grouping().SetHeaderLineWidth(2);
    g.Grouping().SetSummaryLine(true);
    g.Grouping().SetSummaryLineColor(0x0000C000);  // green
    g.Grouping().SetSummaryLineWidth(3);
    const QImage im = render();
    SavePicture(im, "outline-lines");
    const QColor blue = ColorToQColor(0x00C00000), green = ColorToQColor(0x0000C000);
    auto rows = [&](int row, const QColor& c) {
        // The pixel rows of column 1 in that colour.
        const QRect r = cell(1, row);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            n += im.pixelColor(r.left() + r.width() / 2, y) == c;
        return n;
    };
    // Both node rows carry the header line at their bottom; plain rows none.
    EXPECT_EQ(rows(1, blue), 2);
    EXPECT_EQ(rows(2, blue), 2);
    EXPECT_EQ(rows(3, blue), 0);
    EXPECT_EQ(im.pixelColor(cell(1, 1).center().x(), cell(1, 1).bottom() - 1), blue);
    EXPECT_EQ(rows(5, green), 3);
    // Just below the grid line above the row.
    EXPECT_EQ(im.pixelColor(cell(1, 5).center().x(), cell(1, 5).top() + 1), green);
    EXPECT_EQ(rows(4, green), 0);
    // Switched off: no lines.
    g.Grouping().SetHeaderUnderline(false);
    g.Grouping().SetSummaryLine(false);
    const QImage plain = render();
    EXPECT_EQ(plain.pixelColor(cell(1, 2).center().x(), cell(1, 2).bottom() - 1),
              QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(cell(1, 5).center().x(), cell(1, 5).top() + 1), QColor(Qt::white));
}

TEST_F(OutlinePaint, GroupCountFollowsTheHeaderText)
{
    g.SetCells(1, 1, QStringLiteral("Fruit"));
    EXPECT_EQ(g.GetDisplText(1, 1), QStringLiteral("Fruit"));
    g.Grouping().SetShowGroupCount(true);
    // Node 1 spans rows 1 to 4: three rows under its header.
    EXPECT_EQ(g.GetDisplText(1, 1), QStringLiteral("Fruit (3)"));
    g.Grouping().SetGroupCountFormat(QStringLiteral(" [%d rows]"));
    EXPECT_EQ(g.GetDisplText(1, 1), QStringLiteral("Fruit [3 rows]"));
    // Plain rows and other columns show their text only.
    EXPECT_EQ(g.GetDisplText(1, 3), QStringLiteral("row 3"));
    EXPECT_EQ(g.GetDisplText(2, 1), QString());
}

}  // namespace
