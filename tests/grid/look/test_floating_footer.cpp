// The floating footer: what showing it changes in the grid (FixedFooters, the hidden last
// row, the strip's pixels set aside below the cells), the strip's pictures in its styles,
// the template of the custom preview (a table of cases), the pointer over the strip, and
// the spreadsheet grid's footer step that does nothing.
#include "PaintTestSupport.h"

#include "QelSprd.h"

namespace {

class Footer : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(4);
        g.SetRowCount(40);
        g.SetDefaultRowHeight(20);
        for (int c = 0; c < 4; ++c)
            g.SetColWidths(c, 80);
        for (int r = 1; r < 39; ++r)
            for (int c = 1; c < 4; ++c)
                g.SetCells(c, r, QString::number(r * c));
    }
    TPaintGrid g;
};

TEST(FooterTemplate, Placeholders)
{
    const QString row[] = {"zero", "A", "17", "three"};
    auto cell = [&](int c) { return c >= 0 && c < 4 ? row[c] : QString(); };
    const struct {
        const char* tmpl;
        const char* shown;
    } cases[] = {
        {"Total: <#2> items", "Total: 17 items"},
        {"<#1> / <#x>", "A / "},
        {"<#1><#3>", "Athree"},
        {"no placeholders", "no placeholders"},
        {"", ""},
        {"<#99>!", "!"},
        {"open <#2 and no end", "open <#2 and no end"},  // plain text, no endless loop
        {"<#2> then <#1", "17 then <#1"},
        {"<# 2>", "17"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandFooterTemplate(QString::fromLatin1(c.tmpl), cell),
                  QString::fromLatin1(c.shown))
            << c.tmpl;
}

TEST_F(Footer, ShowingItSetsTheLastRowAsideBelowTheCells)
{
    g.SetClientSize(400, 300);
    EXPECT_EQ(g.ClientHeight(), 300);
    g.FloatingFooter().SetVisible(true);
    EXPECT_EQ(g.FixedFooters(), 1);
    EXPECT_TRUE(g.HideLastRow());
    EXPECT_EQ(g.FloatingFooter().Height(), 19);
    EXPECT_EQ(g.ClientHeight(), 300 - 19);
    EXPECT_EQ(g.FooterRect().Top, 281);
    EXPECT_EQ(g.FooterRect().Bottom, 300);
    // The strip follows DefaultRowHeight.
    g.SetDefaultRowHeight(30);
    EXPECT_EQ(g.FloatingFooter().Height(), 29);
    RenderGrid(g, 400, 300);
    EXPECT_EQ(g.ClientHeight(), 300 - 29);
    // The preview styles hide no row; FixedFooters follows at the next Visible.
    g.FloatingFooter().SetFooterStyle(fsColumnPreview);
    EXPECT_FALSE(g.HideLastRow());
    EXPECT_EQ(g.FixedFooters(), 1);
    g.FloatingFooter().SetVisible(true);
    EXPECT_EQ(g.FixedFooters(), 0);
    g.FloatingFooter().SetVisible(false);
    EXPECT_EQ(g.ClientHeight(), 300);
    EXPECT_TRUE(g.FooterRect().IsEmpty());
    // Navigation stops above the footer row, and Assign copies the settings.
    TPaintGrid other;
    g.FloatingFooter().SetFooterStyle(fsFixedLastRow);
    g.FloatingFooter().SetColor(clYellow);
    g.FloatingFooter().SetCustomTemplate(QStringLiteral("<#1>"));
    g.FloatingFooter().SetVisible(true);
    other.FloatingFooter().Assign(g.FloatingFooter());
    EXPECT_TRUE(other.FloatingFooter().Visible());
    EXPECT_EQ(other.FloatingFooter().Color(), clYellow);
    EXPECT_EQ(other.FloatingFooter().CustomTemplate(), QStringLiteral("<#1>"));
    EXPECT_EQ(other.FixedFooters(), 1);
}

TEST_F(Footer, TheLastRowStaysInTheStripWhereverTheCellsScroll)
{
    g.SetCells(1, 39, QStringLiteral("FOOT"));
    g.FloatingFooter().SetBorderColor(clRed);
    g.FloatingFooter().SetVisible(true);
    const QImage top = RenderGrid(g, 400, 300);
    g.SetTopRow(20);
    const QImage middle = RenderGrid(g, 400, 300);
    g.SetTopRow(g.MaxTopLeft().Y);
    const QImage bottom = RenderGrid(g, 400, 300);
    const QRect strip(0, 281, 400, 19);
    EXPECT_EQ(top.copy(strip), middle.copy(strip));
    EXPECT_EQ(top.copy(strip), bottom.copy(strip));
    EXPECT_NE(top.copy(0, 100, 400, 100), middle.copy(0, 100, 400, 100));
    // Text in the strip's first normal column, the border line along its top.
    EXPECT_FALSE(TextBox(top, QRect(81, 282, 79, 17)).isEmpty());
    EXPECT_EQ(PixelAt(top, 200, 281), Rgb(clRed));
    // Scrolled to the end, the last row's place in the cell area is plain background.
    const TRect lastInCells = g.CellRect(1, 39);
    if (!lastInCells.IsEmpty() && lastInCells.Top < 281) {
        const QRect place(lastInCells.Left, lastInCells.Top, 79,
                          std::min(lastInCells.Height(), 281 - lastInCells.Top));
        EXPECT_TRUE(TextBox(bottom, place).isEmpty());
    }
}

TEST_F(Footer, PreviewStylesAndCustomPaint)
{
    g.SetCells(2, 5, QStringLiteral("PREVIEW"));
    g.FocusCell(2, 5, true);
    g.FloatingFooter().SetColor(clYellow);
    g.FloatingFooter().SetFooterStyle(fsColumnPreview);
    g.FloatingFooter().SetColumn(2);
    g.FloatingFooter().SetVisible(true);
    QImage img = RenderGrid(g, 400, 300);
    // The frame's white top edge, the cell's text inside.
    EXPECT_EQ(PixelAt(img, 100, 281), Rgb(clWhite));
    EXPECT_FALSE(TextBox(img, QRect(2, 283, 78, 15)).isEmpty());
    g.FloatingFooter().SetFooterStyle(fsCustomPreview);
    g.FloatingFooter().SetCustomTemplate(QStringLiteral("Row: <#2>"));
    EXPECT_EQ(g.FooterPreviewText(), QStringLiteral("Row: PREVIEW"));
    img = RenderGrid(g, 400, 300);
    EXPECT_EQ(PixelAt(img, 300, 290), Rgb(clYellow));
    EXPECT_FALSE(TextBox(img, QRect(2, 283, 200, 15)).isEmpty());
    // Custom painting: the callback alone, with the strip's rectangle.
    TRect painted;
    int column = -1;
    g.OnFooterPaint = [&](TObject* sender, int col, TCanvas&, const TRect& r) {
        EXPECT_EQ(sender, &g.FloatingFooter());
        painted = r;
        column = col;
    };
    g.FloatingFooter().SetFooterStyle(fsCustomPaint);
    RenderGrid(g, 400, 300);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(painted.Top, 281);
    EXPECT_EQ(painted.Right, 400);
}

// Where the vertical grid lines (either colour) end in one pixel row: the last x of each.
std::vector<int> LineColumns(const QImage& img, int y, int right)
{
    std::vector<int> xs;
    auto line = [&](int x) {
        const TColor c = PixelAt(img, x, y);
        return c == Rgb(clRed) || c == Rgb(clBlue);
    };
    for (int x = 0; x < right; ++x)
        if (line(x) && (x + 1 == right || !line(x + 1)))
            xs.push_back(x);
    return xs;
}

// The strip's cells stand under the grid's columns: its separators fall on the grid's
// vertical lines at every column, scrolled or not, whatever the widths and line width.
TEST_F(Footer, StripColumnsLineUpWithTheGridColumns)
{
    g.SetColCount(9);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    const int widths[] = {45, 60, 73, 50, 88, 64, 57, 70, 52};
    for (int c = 0; c < 9; ++c)
        g.SetColWidths(c, widths[c]);
    g.SetGridLineColor(clRed);
    g.SetGridFixedLineColor(clBlue);
    g.FloatingFooter().SetVisible(true);
    for (int left : {1, 3}) {
        for (int line : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "left " << left << " line " << line);
            g.SetGridLineWidth(line);
            g.SetLeftCol(left);
            const QImage img = RenderGrid(g, 400, 300);
            const int right = std::min(img.width(), g.CellRect(g.LastVisibleCol(), 5).Right);
            const TRect cell = g.CellRect(1, 5);
            const std::vector<int> grid = LineColumns(img, (cell.Top + cell.Bottom) / 2, right);
            const std::vector<int> strip = LineColumns(img, 290, right);
            ASSERT_GE(grid.size(), 4u);
            EXPECT_EQ(strip, grid);
        }
    }
}

// A figure in the strip stands where the column's numbers stand: to the right with
// AutoNumAlign (the footer cell's properties, which hold its calculation, do not make
// it left-aligned); an alignment given to the cell itself still counts.
TEST_F(Footer, FiguresAreAlignedLikeTheirColumn)
{
    g.SetAutoNumAlign(true);
    g.FloatingFooter().SetVisible(true);
    g.FloatingFooter().SetColumnCalc(1, acSUM);
    const TRect cell = g.CellRect(1, 5);
    QImage img = RenderGrid(g, 400, 300);
    QRect ink = TextBox(img, QRect(cell.Left + 2, 284, cell.Width() - 5, 12));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.right(), cell.Right - 10);
    g.GetCellProperties(1, g.RowCount() - 1)->FAlignment = taCenter;
    img = RenderGrid(g, 400, 300);
    ink = TextBox(img, QRect(cell.Left + 2, 284, cell.Width() - 5, 12));
    EXPECT_LT(std::abs((ink.left() + ink.right()) / 2 - (cell.Left + cell.Right) / 2), 4);
}

// Page Down, Down and Ctrl+End stop on the last row above the footer row.
TEST_F(Footer, KeysStopAboveTheFooterRow)
{
    g.FloatingFooter().SetVisible(true);
    RenderGrid(g, 400, 300);
    for (TKey key : {TKey(VK_NEXT), TKey(VK_DOWN), TKey(VK_END)}) {
        g.FocusCell(1, 30, true);
        for (int i = 0; i < 12; ++i) {
            TKey k = key;
            g.KeyDown(k, key == VK_END ? TShiftState{ssCtrl} : TShiftState{});
        }
        EXPECT_EQ(g.Row(), 38) << key;
    }
}

// Wheel steps down move the current row, and the cells scroll so that it stays whole in
// view above the strip (never under it), down to the last row above the footer row; the
// footer row itself is never the current one. Client heights that cut a row in two, and
// steps of several rows, included.
TEST_F(Footer, WheelStepsDownKeepTheCurrentRowInViewAboveTheStrip)
{
    g.FloatingFooter().SetVisible(true);
    for (int height : {250, 287, 300}) {
        for (int inc : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "height " << height << " step " << inc);
            g.MouseActions().SetWheelIncrement(inc);
            g.SetTopRow(1);
            RenderGrid(g, 400, height);
            g.FocusCell(1, 5, true);
            for (int i = 0; i < 40; ++i) {
                g.DoMouseWheel({}, -120, TPoint{100, 100});
                RenderGrid(g, 400, height);
                ASSERT_LE(g.Row(), 38);
                const TRect cell = g.CellRect(1, g.Row());
                ASSERT_FALSE(cell.IsEmpty()) << g.Row();
                ASSERT_LE(cell.Bottom, g.FooterRect().Top) << g.Row();
            }
            EXPECT_EQ(g.Row(), 38);
        }
    }
}

TEST_F(Footer, PointerOverTheStrip)
{
    g.FloatingFooter().SetVisible(true);
    RenderGrid(g, 400, 300);
    struct {
        int x, col;
    } cases[] = {{5, 0}, {85, 1}, {250, 3}, {330, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(g.FooterColumnAt(c.x), c.col) << c.x;
    std::vector<std::pair<int, int>> clicks;
    g.OnClickCell = [&](TObject*, int row, int col) { clicks.emplace_back(row, col); };
    g.MouseDown(mbLeft, {}, 90, 290);
    g.MouseUp(mbLeft, {}, 90, 290);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(39, 1));
    // Hints over the strip come from OnGridHint with the footer row.
    g.FloatingFooter().SetShowHint(true);
    g.OnGridHint = [](TObject*, int row, int col, QString& hint) {
        hint = QStringLiteral("r%1c%2").arg(row).arg(col);
    };
    QString hint;
    TPoint pos;
    EXPECT_TRUE(g.HintRequest(170, 290, hint, pos));
    EXPECT_EQ(hint, QStringLiteral("r39c2"));
}

TEST(SpreadFooter, TheFooterStepDoesNothing)
{
    TQelSpreadGrid sheet;
    sheet.SetColCount(3);
    sheet.SetRowCount(5);
    sheet.SetCells(1, 1, QStringLiteral("2"));
    sheet.SetCells(1, 2, QStringLiteral("3"));
    sheet.FloatingFooter().SetVisible(true);
    sheet.FloatingFooter().SetColumnCalc(1, acSUM);
    sheet.CalcFooter(-1);
    EXPECT_EQ(sheet.Cells(1, 4), QString());
}

}  // namespace
