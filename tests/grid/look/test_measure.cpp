// Measuring cell texts, auto-sizing, zoom and the wheel.
#include "PaintTestSupport.h"

#include "cells/QelRichText.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QStyleHints>

#include <functional>
#include <optional>
#include <vector>

namespace {

// A 5 x 6 grid of 60 x 20 cells, one fixed row and column.
class MeasureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(5);
        g.SetRowCount(6);
        for (int c = 0; c < g.ColCount(); ++c)
            g.SetColWidths(c, 60);
        for (int r = 0; r < g.RowCount(); ++r)
            g.SetRowHeights(r, 20);
    }
    // Width and height of a text in a font, as the canvas lays it out.
    static int WidthOf(const TFont& font, const QString& text)
    {
        TCanvas c;
        c.Font().Assign(font);
        return c.TextWidth(text);
    }
    static int LineHeight(const TFont& font)
    {
        TCanvas c;
        c.Font().Assign(font);
        return c.TextHeight(QStringLiteral("gh"));
    }
    TPaintGrid g;
};

TEST_F(MeasureTest, ClampToLimits)
{
    struct TCase {
        int Value, Min, Max, Expected;
    };
    const TCase cases[] = {
        {5, 10, 0, 10}, {500, 10, 0, 500}, {500, 10, 300, 300},
        {5, 0, 300, 5}, {5, 20, 20, 5},  // equal limits keep the value
        {-3, 0, 0, -3},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TQelStringGrid::ClampToLimits(c.Value, c.Min, c.Max), c.Expected)
            << c.Value << " " << c.Min << " " << c.Max;
}

// ---------------------------------------------------------------------------
// Column widths

struct TColumnCase {
    const char* Name;
    std::function<void(TPaintGrid&)> Setup;
    std::function<int(int)> Expected;  // from the longest text's width
};

// A cell's font comes from its properties the same way for painting and for measuring,
// in the normal and the fixed area.
TEST_F(MeasureTest, MeasuringTakesTheCellFontPaintingUses)
{
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    const QString text = QStringLiteral("Wide text");
    for (const TGridCoord cell : {TGridCoord{2, 3}, TGridCoord{2, 0}}) {
        SCOPED_TRACE(cell.Y);
        g.SetCells(cell.X, cell.Y, text);
        TCellProperties* p = g.GetCellProperties(cell.X, cell.Y);
        p->FFontName = QStringLiteral("DejaVu Serif");
        p->FFontSize = 20;
        p->FFontStyle = TFontStyles{fsBold};
        p->FFontColor = RGBColor(0, 0, 255);
        const TFont painted = g.GetVisualProperties(cell.X, cell.Y, {}, false, false, true).Font;
        EXPECT_EQ(painted.Name(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(painted.Size(), 20);
        EXPECT_TRUE(painted.Style().Contains(fsBold));
        EXPECT_EQ(g.GetCellTextSize(cell.X, cell.Y, false, false).cx, WidthOf(painted, text));
    }
}

TEST_F(MeasureTest, ColumnWidthFromTextWidth)
{
    const QString longText = QStringLiteral("Quarterly total");
    const int w = WidthOf(g.Font(), longText);
    const std::vector<TColumnCase> cases = {
        // width + margins (2 x 2) + grid lines (2 x 1) + 2
        {"default", [](TPaintGrid&) {}, [](int w) { return w + 8; }},
        {"wider margins",
         [](TPaintGrid& g) {
             g.SetXYOffset(TPoint{5, 1});
         },
         [](int w) { return w + 14; }},
        {"left margin only", [](TPaintGrid& g) { g.SetXYOffsetTopLeftOnly(true); },
         [](int w) { return w + 6; }},
        {"no grid lines", [](TPaintGrid& g) { g.SetGridLineWidth(0); },
         [](int w) { return w + 6; }},
        {"wide grid lines", [](TPaintGrid& g) { g.SetGridLineWidth(3); },
         [](int w) { return w + 12; }},
        {"grow only, wider column stays",
         [](TPaintGrid& g) {
             g.SetSizeGrowOnly(true);
             g.SetColWidths(2, 200);
         },
         [](int) { return 200; }},
        {"grow only, narrower column grows",
         [](TPaintGrid& g) {
             g.SetSizeGrowOnly(true);
             g.SetColWidths(2, 10);
         },
         [](int w) { return w + 8; }},
        {"maximum", [](TPaintGrid& g) { g.SetMaxColWidth(50); }, [](int) { return 50; }},
        {"minimum below", [](TPaintGrid& g) { g.SetMinColWidth(10); }, [](int w) { return w + 8; }},
        {"callback before the limits",
         [](TPaintGrid& g) {
             g.SetMaxColWidth(300);
             g.OnUpdateColumnSize = [](TObject*, int ACol, int& AWidth) {
                 if (ACol == 2)
                     AWidth = 1000;
             };
         },
         [](int) { return 300; }},
        {"callback",
         [](TPaintGrid& g) {
             g.OnUpdateColumnSize = [](TObject*, int, int& AWidth) { AWidth += 7; };
         },
         [](int w) { return w + 15; }},
        {"zoomed font", [](TPaintGrid& g) { g.Zoom(4); },
         [&](int) {
             TFont f = g.Font();
             f.SetSize(f.Size() + 4);
             return WidthOf(f, longText) + 8;
         }},
    };
    for (const TColumnCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaintGrid grid;
        grid.SetColCount(5);
        grid.SetRowCount(6);
        grid.SetCells(2, 1, QStringLiteral("short"));
        grid.SetCells(2, 3, longText);
        grid.SetCells(2, 4, QStringLiteral("mid length"));
        c.Setup(grid);
        grid.AutoSizeCol(2);
        EXPECT_EQ(grid.ColWidths(2), c.Expected(w));
    }
    // Padding is added after the limits and limited again.
    g.SetCells(2, 3, longText);
    g.AutoSizeCol(2, 4);
    EXPECT_EQ(g.ColWidths(2), w + 12);
    g.SetMaxColWidth(w + 10);
    g.AutoSizeCol(2, 4);
    EXPECT_EQ(g.ColWidths(2), w + 10);
    // An empty column: 0 + 8, raised to MinColWidth.
    g.SetMinColWidth(10);
    g.AutoSizeCol(3);
    EXPECT_EQ(g.ColWidths(3), 10);
}

TEST_F(MeasureTest, ColumnWidthCountsFontsLinesAndMergedCells)
{
    // Fixed cells measure in the fixed font (bold here).
    g.SetCells(2, 0, QStringLiteral("Header"));
    g.AutoSizeCol(2);
    EXPECT_EQ(g.ColWidths(2), WidthOf(g.FixedFont(), QStringLiteral("Header")) + 8);
    // The cell's own font.
    g.SetCells(3, 2, QStringLiteral("Styled"));
    TCellProperties* p = g.GetCellProperties(3, 2);
    p->FFontSize = 20;
    p->FFontStyle = TFontStyles{fsItalic};
    TFont styled = g.Font();
    styled.SetSize(20);
    styled.SetStyle(TFontStyles{fsItalic});
    g.AutoSizeCol(3);
    EXPECT_EQ(g.ColWidths(3), WidthOf(styled, QStringLiteral("Styled")) + 8);
    // Multi-line cells: the widest line, with Multilinecells; otherwise the first line.
    g.SetCells(4, 2, QStringLiteral("ab\r\nmuch longer line"));
    g.AutoSizeCol(4);
    EXPECT_EQ(g.ColWidths(4), WidthOf(g.Font(), QStringLiteral("ab")) + 8);
    g.SetMultilinecells(true);
    g.AutoSizeCol(4);
    EXPECT_EQ(g.ColWidths(4), WidthOf(g.Font(), QStringLiteral("much longer line")) + 8);
    // A merged cell spanning columns does not size its columns.
    g.SetCells(1, 4, QStringLiteral("a very long merged text"));
    g.MergeCells(1, 4, 2, 1);
    g.AutoSizeCol(1);
    EXPECT_EQ(g.ColWidths(1), WidthOf(g.Font(), QStringLiteral("a very long merged text")) + 8);
    g.SetColWidths(2, 60);
    g.AutoSizeCol(2);
    EXPECT_LT(g.ColWidths(2), 60);
}

TEST_F(MeasureTest, FixedOnlyAndNormalOnlyMeasuring)
{
    g.SetFixedFooters(1);
    g.SetCells(2, 0, QStringLiteral("H"));
    g.SetCells(2, 2, QStringLiteral("normal text"));
    g.SetCells(2, 5, QStringLiteral("the footer's much longer text"));
    struct TCase {
        TAutoSizeRows Rows;
        int Expected;
    };
    const TCase cases[] = {
        {arAll, WidthOf(g.Font(), QStringLiteral("the footer's much longer text")) + 8},
        {arNormal, WidthOf(g.Font(), QStringLiteral("normal text")) + 8},
        {arFixed, WidthOf(g.FixedFont(), QStringLiteral("H")) + 8},
    };
    for (const TCase& c : cases) {
        g.ColumnSize().SetRows(c.Rows);
        g.AutoSizeCol(2);
        EXPECT_EQ(g.ColWidths(2), c.Expected) << int(c.Rows);
    }
    // AutoSizeColumns without the fixed columns leaves column 0 and the fixed right ones.
    g.ColumnSize().SetRows(arAll);
    g.SetFixedRightCols(1);
    g.SetCells(0, 2, QStringLiteral("row header text"));
    g.SetCells(4, 2, QStringLiteral("right"));
    g.SetCells(1, 2, QStringLiteral("x"));
    g.AutoSizeColumns(false);
    EXPECT_EQ(g.ColWidths(0), 60);
    EXPECT_EQ(g.ColWidths(4), 60);
    EXPECT_EQ(g.ColWidths(1), WidthOf(g.Font(), QStringLiteral("x")) + 8);
    g.AutoSizeColumns(true);
    EXPECT_EQ(g.ColWidths(0), WidthOf(g.FixedFont(), QStringLiteral("row header text")) + 8);
}

TEST_F(MeasureTest, AutoSizedColumnShowsItsWholeText)
{
    // Measuring and painting lay text out alike: after auto-sizing, the text paints
    // exactly as in a wide cell, not cut.
    const QString text = QStringLiteral("Wellington Mkt");
    g.SetCells(2, 2, text);
    g.SetColWidths(2, 300);
    const QRect wide = TextBox(RenderCell(g, 2, 2, 300, 20), QRect(0, 0, 300, 20));
    g.AutoSizeCol(2);
    const int w = g.ColWidths(2);
    const QImage image = RenderCell(g, 2, 2, w, 20);
    SavePicture(image.scaled(w * 4, 80), "autosized");
    const QRect fitted = TextBox(image, QRect(0, 0, w, 20));
    EXPECT_EQ(fitted, wide);
    EXPECT_LE(fitted.right(), w - 1 - 2);
}

TEST_F(MeasureTest, AutoSizedRichTextShowsItsWholeText)
{
    // Mark-up is measured by the renderer that draws it: the sized column shows it uncut.
    const QString text = QStringLiteral("<b>Bold</b> and <i>italic</i>");
    g.SetCells(2, 2, text);
    g.GetCellProperties(2, 2)->FWordWrap = false;
    g.SetColWidths(2, 300);
    const QRect wide = TextBox(RenderCell(g, 2, 2, 300, 20), QRect(0, 0, 300, 20));
    g.AutoSizeCol(2);
    const int w = g.ColWidths(2);
    EXPECT_LT(w, 300);
    const QRect fitted = TextBox(RenderCell(g, 2, 2, w, 20), QRect(0, 0, w, 20));
    EXPECT_EQ(fitted, wide);
    EXPECT_LE(fitted.right(), w - 1 - 2);
}

// ---------------------------------------------------------------------------
// Row heights

TEST_F(MeasureTest, RowHeights)
{
    const int th = LineHeight(g.Font());
    g.SetMultilinecells(true);
    g.SetWordWrap(false);
    g.SetCells(2, 2, QStringLiteral("a\r\nb\r\nc"));
    g.SetCells(3, 2, QStringLiteral("one line"));
    // Text height + margins (2 x 2) + grid lines (2 x 1).
    g.AutoSizeRow(2);
    EXPECT_EQ(g.RowHeights(2), 3 * th + 6);
    g.SetXYOffsetTopLeftOnly(true);
    g.AutoSizeRow(2);
    EXPECT_EQ(g.RowHeights(2), 3 * th + 2 + 2 + 2);
    g.SetXYOffsetTopLeftOnly(false);
    // Word-wrapped: the height of the text wrapped into the column's width.
    g.SetWordWrap(true);
    g.SetCells(4, 3, QStringLiteral("words that wrap"));
    g.SetColWidths(4, 50);
    const TSize wrapped = g.GetCellTextSize(4, 3, true, false);
    EXPECT_GE(wrapped.cy, 2 * th);
    EXPECT_EQ(wrapped.cx, 50 - 4 - 4);
    g.AutoSizeRow(3);
    EXPECT_EQ(g.RowHeights(3), wrapped.cy + 6);
    // Limits, grow-only and padding.
    g.SetMaxRowHeight(30);
    g.AutoSizeRow(2);
    EXPECT_EQ(g.RowHeights(2), 30);
    g.SetMaxRowHeight(0);
    g.SetSizeGrowOnly(true);
    g.SetRowHeights(2, 200);
    g.AutoSizeRow(2);
    EXPECT_EQ(g.RowHeights(2), 200);
    g.SetSizeGrowOnly(false);
    g.AutoSizeRow(2, 5);
    EXPECT_EQ(g.RowHeights(2), 3 * th + 6 + 5);
}

TEST_F(MeasureTest, AutoSizeRowsWithoutWordWrap)
{
    const int th = LineHeight(g.Font());
    g.SetWordWrap(false);
    g.SetMultilinecells(true);
    g.SetCells(2, 2, QStringLiteral("a\r\nb\r\nc"));
    // Each row: (line height + 2) x lines + padding, limited, + XYOffset.Y.
    g.AutoSizeRows(false, 1);
    EXPECT_EQ(g.RowHeights(1), (th + 2) + 1 + 2);
    EXPECT_EQ(g.RowHeights(2), (th + 2) * 3 + 1 + 2);
    EXPECT_EQ(g.RowHeights(0), 20) << "fixed rows only on request";
    // The limit holds for the result with the offset in it.
    g.SetMaxRowHeight(40);
    g.AutoSizeRows(true, 0);
    EXPECT_EQ(g.RowHeights(2), 40);
    EXPECT_EQ(g.RowHeights(0), std::min(40, LineHeight(g.FixedFont()) + 2 + 2));
}

TEST_F(MeasureTest, CellTextSize)
{
    const int th = LineHeight(g.Font());
    g.SetCells(2, 2, QStringLiteral("Text"));
    TSize s = g.GetCellTextSize(2, 2);
    EXPECT_EQ(s.cx, WidthOf(g.Font(), QStringLiteral("Text")));
    EXPECT_EQ(s.cy, th);
    // VS: the cell's width less margins and 2 on each side; SB keeps 17 pixels more.
    s = g.GetCellTextSize(2, 2, true, false);
    EXPECT_EQ(s.cx, 60 - 4 - 4);
    s = g.GetCellTextSize(2, 2, true, true);
    EXPECT_EQ(s.cx, 60 - 4 - 4 - 17);
    // Addresses lose their protocol part for display.
    g.SetURLShow(true);
    g.SetCells(3, 2, QStringLiteral("http://example.org"));
    EXPECT_EQ(g.GetCellTextSize(3, 2).cx, WidthOf(g.Font(), QStringLiteral("example.org")));
    // Mark-up: measured by the rich-text renderer, plus 2 each way.
    g.SetCells(4, 2, QStringLiteral("<b>bold</b> text"));
    TFont font = g.Font();
    const TSize rich = MeasureRichText(QStringLiteral("<b>bold</b> text"), ckHTML, font, -1);
    s = g.GetCellTextSize(4, 2);
    EXPECT_EQ(s.cx, rich.cx + 2);
    EXPECT_EQ(s.cy, rich.cy + 2);
    EXPECT_GT(rich.cx, WidthOf(g.Font(), QStringLiteral("bold text")));
}

// ---------------------------------------------------------------------------
// Zoom

TEST_F(MeasureTest, ZoomStepsAndLimits)
{
    g.SetColWidths(3, 3);
    g.SetColWidths(4, 0);
    g.Zoom(5);
    EXPECT_EQ(g.ZoomFactor(), 5);
    EXPECT_EQ(g.ColWidths(1), 65);
    EXPECT_EQ(g.RowHeights(1), 25);
    EXPECT_EQ(g.ColWidths(3), 8);
    EXPECT_EQ(g.ColWidths(4), 0) << "hidden sizes stay";
    g.Zoom(-10);
    EXPECT_EQ(g.ZoomFactor(), -5);
    EXPECT_EQ(g.ColWidths(1), 55);
    EXPECT_EQ(g.ColWidths(3), 8) << "a size that would reach 0 stays";
    // -20 .. 20: a step beyond does nothing at all.
    g.Zoom(25);
    EXPECT_EQ(g.ZoomFactor(), 20);
    EXPECT_EQ(g.ColWidths(1), 80);
    g.Zoom(1);
    EXPECT_EQ(g.ZoomFactor(), 20);
    EXPECT_EQ(g.ColWidths(1), 80);
    g.Zoom(-40);
    EXPECT_EQ(g.ZoomFactor(), -20);
    g.Zoom(-1);
    EXPECT_EQ(g.ZoomFactor(), -20);
    // The zoom adds points to the font for painting and measuring.
    g.Zoom(30);
    g.SetCells(2, 2, QStringLiteral("Zoom"));
    TFont big = g.Font();
    big.SetSize(big.Size() + 10);
    EXPECT_EQ(g.GetCellTextSize(2, 2).cx, WidthOf(big, QStringLiteral("Zoom")));
}

// ---------------------------------------------------------------------------
// The wheel

class WheelTest : public MeasureTest {
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        g.SetRowCount(40);
        g.SetClientSize(300, 200);
        g.FocusChanged(true);
        g.FocusCell(2, 10, true);
        savedLines = QGuiApplication::styleHints()->wheelScrollLines();
    }
    void TearDown() override { QGuiApplication::styleHints()->setWheelScrollLines(savedLines); }
    void SystemLines(int lines)
    {
        QGuiApplication::styleHints()->setWheelScrollLines(lines);
        g.ReadSystemWheelStep();
    }
    // One notch; towards the user moves down.
    bool Notch(bool towardsUser, TShiftState shift = {})
    {
        return g.DoMouseWheel(shift, towardsUser ? -120 : 120, TPoint{10, 10});
    }
    int savedLines = 3;
};

TEST_F(WheelTest, StepFollowsTheSystemSetting)
{
    struct TCase {
        int Lines, Increment, Rows;
    };
    const TCase cases[] = {
        {3, 0, 2},             // lines per notch less one
        {1, 0, 1},             // at least one row
        {5, 0, 4}, {3, 4, 4},  // WheelIncrement wins when at least 1
        {1, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines * 10 + c.Increment);
        SystemLines(c.Lines);
        g.MouseActions().SetWheelIncrement(c.Increment);
        g.FocusCell(2, 10, true);
        EXPECT_TRUE(Notch(true));
        EXPECT_EQ(g.Row(), 10 + c.Rows);
        EXPECT_TRUE(Notch(false));
        EXPECT_TRUE(Notch(false));
        EXPECT_EQ(g.Row(), 10 - c.Rows);
        EXPECT_EQ(g.Col(), 2);
    }
}

TEST_F(WheelTest, CtrlZoomsByTheSystemStep)
{
    SystemLines(3);
    EXPECT_TRUE(Notch(true, TShiftState{ssCtrl}));
    EXPECT_EQ(g.ZoomFactor(), 2);
    EXPECT_EQ(g.Row(), 10);
    EXPECT_TRUE(Notch(false, TShiftState{ssCtrl}));
    EXPECT_TRUE(Notch(false, TShiftState{ssCtrl}));
    EXPECT_EQ(g.ZoomFactor(), -2);
    // One line per notch still zooms one step.
    SystemLines(1);
    EXPECT_TRUE(Notch(true, TShiftState{ssCtrl}));
    EXPECT_EQ(g.ZoomFactor(), -1);
    // Without IntelliZoom Ctrl+wheel moves the cursor.
    g.SetIntelliZoom(false);
    Notch(true, TShiftState{ssCtrl});
    EXPECT_EQ(g.ZoomFactor(), -1);
    EXPECT_EQ(g.Row(), 11);
}

TEST_F(WheelTest, ScrollMoveLimitsAndSwitches)
{
    SystemLines(3);
    // waScroll: the top row moves, the current cell stays.
    g.MouseActions().SetWheelAction(waScroll);
    const int top = g.TopRow();
    Notch(true);
    EXPECT_EQ(g.TopRow(), top + 2);
    EXPECT_EQ(g.Row(), 10);
    g.MouseActions().SetWheelAction(waMoveSelection);
    // Clamped to the normal rows, footer rows excluded.
    g.SetFixedFooters(2);
    g.FocusCell(2, 36, true);
    Notch(true);
    EXPECT_EQ(g.Row(), 37);
    Notch(true);
    EXPECT_EQ(g.Row(), 37);
    g.FocusCell(2, 2, true);
    Notch(false);
    EXPECT_EQ(g.Row(), 1);
    // A refused move tries half the distance.
    g.FocusCell(2, 10, true);
    g.OnSelectCell = [](TObject*, int, int ARow, bool& CanSelect) { CanSelect = ARow != 12; };
    Notch(true);
    EXPECT_EQ(g.Row(), 11);
    g.OnSelectCell = nullptr;
    // EnableWheel off: nothing moves; waMouseOver: only over the grid.
    g.SetEnableWheel(false);
    EXPECT_FALSE(Notch(true));
    EXPECT_EQ(g.Row(), 11);
    g.SetEnableWheel(true);
    g.MouseActions().SetWheelActive(waMouseOver);
    EXPECT_FALSE(g.DoMouseWheel({}, -120, TPoint{500, 10}));
    EXPECT_EQ(g.Row(), 11);
    EXPECT_TRUE(g.DoMouseWheel({}, -120, TPoint{10, 10}));
    EXPECT_EQ(g.Row(), 13);
    // A container may claim the notch first.
    g.OnWheelQuery = [](TObject*, bool& Handled) { Handled = true; };
    EXPECT_TRUE(Notch(true));
    EXPECT_EQ(g.Row(), 13);
}

// ---------------------------------------------------------------------------
// Rich texts

TEST_F(MeasureTest, RichTextsDrawInTheirColoursClippedToTheCell)
{
    g.SetColWidths(2, 120);
    g.SetRowHeights(2, 40);
    g.SetURLColor(RGBColor(0, 160, 0));
    g.SetCells(2, 2,
               QStringLiteral("<font color=\"#FF0000\">red</font> <a href=\"x\">link</a> "
                              "<b>a long tail that leaves the cell</b>"));
    g.GetCellProperties(2, 2)->FWordWrap = false;
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.PaintCell(canvas, 2, 2, TRect{10, 10, 130, 50}, {});
    }
    SavePicture(image.scaled(800, 240), "richtext");
    auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    auto green = [](const QColor& c) { return c.green() > 110 && c.red() < 90 && c.blue() < 90; };
    EXPECT_FALSE(InkBox(image, QRect(10, 10, 120, 40), red).isNull());
    EXPECT_FALSE(InkBox(image, QRect(10, 10, 120, 40), green).isNull());
    // Nothing outside the cell.
    auto notMagenta = [](const QColor& c) { return c != QColor(Qt::magenta); };
    EXPECT_TRUE(InkBox(image, QRect(130, 0, 70, 60), notMagenta).isNull());
    EXPECT_TRUE(InkBox(image, QRect(0, 50, 200, 10), notMagenta).isNull());
    // Without word wrap the text stays on one line.
    const int th = LineHeight(g.Font());
    const QRect ink = TextBox(image, QRect(10, 10, 119, 39));
    EXPECT_LE(ink.height(), th);
    // Word-wrapped, it breaks at words within the cell.
    g.GetCellProperties(2, 2)->FWordWrap = true;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.PaintCell(canvas, 2, 2, TRect{10, 10, 130, 50}, {});
    }
    EXPECT_GT(TextBox(image, QRect(10, 10, 119, 39)).height(), th);

    // <FONT> sizes are points and colour names are understood; measuring follows.
    const TFont font = g.Font();
    const TSize plain = MeasureRichText(QStringLiteral("<b>X</b>"), ckHTML, font, -1);
    const TSize big =
        MeasureRichText(QStringLiteral("<font size=\"24\"><b>X</b></font>"), ckHTML, font, -1);
    EXPECT_GT(big.cy, 2 * plain.cy);
    QImage blue(60, 40, QImage::Format_RGB32);
    blue.fill(Qt::white);
    {
        QPainter painter(&blue);
        TCanvas canvas(&painter);
        DrawRichText(canvas, QStringLiteral("<font color=\"clBlue\" face=\"DejaVu Sans\">W</font>"),
                     ckHTML, TRect{0, 0, 60, 40}, font, clNone, taLeftJustify);
    }
    auto isBlue = [](const QColor& c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; };
    EXPECT_FALSE(InkBox(blue, blue.rect(), isBlue).isNull());
    // Rich text shows its plain text.
    EXPECT_EQ(RichTextToPlainText(QStringLiteral(
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b bold}\\par next}")),
              QStringLiteral("bold\r\nnext"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Sizing after loading

namespace {

void LoadCsv(TQelStringGrid& grid, const QByteArray& text)
{
    QBuffer buffer;
    buffer.setData(text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    grid.LoadFromCSVStream(buffer);
}

}  // namespace

TEST_F(MeasureTest, LoadingSetsTheLimitsOnceWhereUnset)
{
    struct TCase {
        const char* Name;
        int MinCol, MinRow;            // set by the host before the load
        int ExpectedCol, ExpectedRow;  // after the load
    };
    const TCase cases[] = {
        {"unset", 0, 0, 10, -1},  // -1: the default row height
        {"host values stay", 30, 12, 30, 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaintGrid grid;
        grid.SetMinColWidth(c.MinCol);
        grid.SetMinRowHeight(c.MinRow);
        EXPECT_EQ(grid.MinColWidth(), c.MinCol);  // nothing changes before a load
        LoadCsv(grid, "a,b\nc,d\n");
        EXPECT_EQ(grid.MinColWidth(), c.ExpectedCol);
        EXPECT_EQ(grid.MinRowHeight(), c.ExpectedRow < 0 ? grid.DefaultRowHeight() : c.ExpectedRow);
    }
    // The defaults are set once: limits the host clears afterwards stay cleared.
    TPaintGrid grid;
    LoadCsv(grid, "a,b\n");
    grid.SetMinColWidth(0);
    grid.SetMinRowHeight(0);
    LoadCsv(grid, "c,d\n");
    EXPECT_EQ(grid.MinColWidth(), 0);
    EXPECT_EQ(grid.MinRowHeight(), 0);
    // The new minimum bounds auto-sizing: an empty column is 10 wide, not 4.
    TPaintGrid sized;
    LoadCsv(sized, "a,,b\n");
    sized.SetColCount(4);
    sized.AutoSizeCol(3);
    EXPECT_EQ(sized.ColWidths(3), 10);
}

TEST_F(MeasureTest, AutoSizeSizesTheNormalColumnsAfterLoading)
{
    const QByteArray csv = "x,y,z\nshort,a much longer text,mid text\nlonger text,b,\n";
    for (bool autoSize : {false, true}) {
        SCOPED_TRACE(autoSize);
        TPaintGrid grid;
        grid.SetColCount(4);
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.SetColWidths(c, 60);
        grid.SetAutoSize(autoSize);
        LoadCsv(grid, csv);
        ASSERT_GE(grid.ColCount(), 4);
        EXPECT_EQ(grid.ColWidths(0), 60);  // the fixed column is not sized
        for (int c = 1; c < grid.ColCount(); ++c) {
            int text = 0;
            for (int r = 0; r < grid.RowCount(); ++r)
                if (!grid.Cells(c, r).isEmpty())
                    text = std::max(text, WidthOf(grid.Font(), grid.Cells(c, r)));
            // Margins 2 x 2, grid lines 2 x 1, 2 more, and the padding of 4.
            const int sized = std::max(10, text + 4 + 2 + 2) + 4;
            EXPECT_EQ(grid.ColWidths(c), autoSize ? sized : 60) << c;
        }
    }
}

// ---------------------------------------------------------------------------
// Sizing while typing

class TypingSizeTest : public MeasureTest {
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        g.SetOptions(g.Options() + goEditing);
        g.SetWordWrap(true);
        // All six rows (20 pixels and a grid line each) just fit.
        g.SetClientSize(400, 6 * 21 + 4);
        g.FocusChanged(true);
        g.OnGetEditText = [this](TObject*, int, int, QString&) { ++opened; };
    }
    // Opens the editor on a cell and types a whole text into it.
    void TypeInto(int col, int row, const QString& text)
    {
        g.FocusCell(col, row, true);
        g.ShowEditor();
        ASSERT_TRUE(g.EditorVisible());
        g.EditorTextChanged(text);
    }
    int opened = 0;
};

TEST_F(TypingSizeTest, RowAndColumnFollowTheTypedText)
{
    const QString threeLines = QStringLiteral("one\ntwo\nthree");
    const QString wide = QStringLiteral("a rather long line of text");
    const int lines3 = 3 * LineHeight(g.Font());
    // Off: nothing is sized.
    TypeInto(2, 2, threeLines);
    EXPECT_EQ(g.RowHeights(2), 20);
    g.EditorTextChanged(wide);
    EXPECT_EQ(g.ColWidths(2), 60);
    // Height on: the row grows with the lines typed and shrinks again.
    g.SizeWhileTyping().SetHeight(true);
    g.EditorTextChanged(threeLines);
    EXPECT_GE(g.RowHeights(2), lines3);
    EXPECT_LE(g.RowHeights(2), lines3 + 12);
    EXPECT_EQ(g.ColWidths(2), 60);
    g.EditorTextChanged(QStringLiteral("one"));
    EXPECT_LT(g.RowHeights(2), 2 * LineHeight(g.Font()) + 8);
    // A trailing line feed counts as a line of its own while typing.
    const int oneLine = g.RowHeights(2);
    g.EditorTextChanged(QStringLiteral("one\n"));
    EXPECT_GE(g.RowHeights(2), oneLine + LineHeight(g.Font()));
    // Width on: the column grows to the typed text.
    g.SizeWhileTyping().SetHeight(false);
    g.SizeWhileTyping().SetWidth(true);
    g.EditorTextChanged(wide);
    EXPECT_GE(g.ColWidths(2), WidthOf(g.Font(), wide) + 8);
    EXPECT_TRUE(g.EditorVisible());
    EXPECT_EQ(g.InplaceEditorText(), wide);
    EXPECT_EQ(g.Cells(2, 2), wide);
}

TEST_F(TypingSizeTest, GrowthThatScrollsReopensTheEditorWithTheCaretAtTheEnd)
{
    g.SizeWhileTyping().SetHeight(true);
    const QString text = QStringLiteral("1\n2\n3\n4");
    // A middle row: the grid need not scroll for it; the editor stays as it is.
    TypeInto(2, 2, QStringLiteral("x"));
    const int openedBefore = opened;
    g.EditorTextChanged(QStringLiteral("x\ny"));
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(opened, openedBefore);
    g.HideEditor();
    // The last row grows out of the client area: the grid scrolls it into view and
    // the editor opens there again, holding the typed text with the caret at its end.
    g.SetRowHeights(2, 20);
    TypeInto(2, 5, QStringLiteral("x"));
    const int openedLast = opened;
    g.EditorTextChanged(text);
    EXPECT_GT(g.TopRow(), 1);
    EXPECT_EQ(opened, openedLast + 1);
    ASSERT_TRUE(g.EditorVisible());
    EXPECT_EQ(g.InplaceRow(), 5);
    EXPECT_EQ(g.InplaceEditorText(), text);
    EXPECT_EQ(g.EditorSelStart(), text.size());
    EXPECT_EQ(g.EditorSelLength(), 0);
    EXPECT_EQ(g.Cells(2, 5), text);
}

// ---------------------------------------------------------------------------
// The wheel and the disjunct row selection

namespace {

class TDisjunctGrid : public TPaintGrid {
public:
    std::optional<std::vector<int>> Rows;  // the mode is on while present
    int Cleared = 0;

protected:
    bool DisjunctRowSelection(std::vector<int>& rows) override
    {
        if (!Rows)
            return false;
        rows = *Rows;
        return true;
    }
    void ClearRowSelect() override
    {
        ++Cleared;
        if (Rows)
            Rows->clear();
    }
};

}  // namespace

TEST_F(WheelTest, MovingTheRowClearsTheDisjunctRowSelection)
{
    SystemLines(3);
    TDisjunctGrid d;
    d.SetRowCount(40);
    d.SetClientSize(300, 200);
    d.FocusChanged(true);
    d.FocusCell(1, 10, true);
    auto notch = [&](bool towardsUser) {
        return d.DoMouseWheel({}, towardsUser ? -120 : 120, {10, 10});
    };
    // Mode off: nothing to clear.
    EXPECT_TRUE(notch(true));
    EXPECT_EQ(d.Row(), 12);
    EXPECT_EQ(d.Cleared, 0);
    // Mode on: the selection is cleared as the row moves.
    d.Rows = std::vector<int>{3, 5, 7};
    EXPECT_TRUE(notch(true));
    EXPECT_EQ(d.Row(), 14);
    EXPECT_EQ(d.Cleared, 1);
    EXPECT_TRUE(d.Rows->empty());
    // At the last row the notch moves nothing and the selection stays.
    d.Rows = std::vector<int>{3, 5};
    d.FocusCell(1, 39, true);
    EXPECT_TRUE(notch(true));
    EXPECT_EQ(d.Row(), 39);
    EXPECT_EQ(d.Cleared, 1);
    EXPECT_EQ(d.Rows->size(), 2u);
    // waScroll leaves the current row, and so the selection, alone.
    d.MouseActions().SetWheelAction(waScroll);
    EXPECT_TRUE(notch(false));
    EXPECT_EQ(d.Cleared, 1);
}
