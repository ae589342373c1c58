// Cell painting: the visual-properties chain, pixels of PaintCell and of whole paint
// passes (gradients, grid lines, selection, headers of the active cell, merged cells,
// text placement, focus rectangle, looks).
#include "PaintTestSupport.h"

#include "QelGridLook.h"
#include "GridWidget.h"
#include "QelSprd.h"
#include "ThemedHeader.h"

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>
#include <QStyleOptionHeader>

#include <functional>
#include <vector>

namespace {

constexpr TColor Red = RGBColor(255, 0, 0);
constexpr TColor Green = RGBColor(0, 255, 0);
constexpr TColor Blue = RGBColor(0, 0, 255);
constexpr TColor Yellow = RGBColor(255, 255, 0);

// A 6 x 8 grid of 60 x 20 cells with one fixed row and column, the current cell at (2, 2)
// and the focus.
class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(6);
        g.SetRowCount(8);
        for (int c = 0; c < g.ColCount(); ++c)
            g.SetColWidths(c, 60);
        for (int r = 0; r < g.RowCount(); ++r)
            g.SetRowHeights(r, 20);
        g.FocusChanged(true);
        g.FocusCell(2, 2, true);
    }
    TCellProperties& Props(int c, int r) { return *g.GetCellProperties(c, r); }
    TPaintGrid g;
};

// ---------------------------------------------------------------------------
// GetVisualProperties: each case sets the grid up and asks for one cell; the cases go
// through the chain's steps in order and show which later step wins over which earlier.

struct TVisualCase {
    const char* Name;
    std::function<void(TPaintGrid&)> Setup;
    int Col, Row;
    TColor Brush;
    TColor FontColor;
    bool Selected;
    bool Fixed;
    bool Print = false;
    bool Select = true;
};

// A cell's properties, created for the case.
TCellProperties& cellProps(TPaintGrid& g, int c, int r) { return *g.GetCellProperties(c, r); }

const TColor text = clWindowText;

// Steps 1 to 9: fonts and colours of the cell, its area, bands and colours by sign.
std::vector<TVisualCase> backgroundCases()
{
    return {
        // 1, 3, 6: a normal cell has the grid's colour and font.
        {"plain cell", [](TPaintGrid&) {}, 3, 3, clWindow, text, false, false},
        // 6, 7: fixed cells of the classic looks take FixedColor and FixedFont.
        {"fixed cell, glStandard",
         [](TPaintGrid& g) {
             g.SetLook(glStandard);
             g.FixedFont().SetColor(Blue);
         },
         3, 0, clBtnFace, Blue, false, true},
        // 7: the gradient looks start the fixed cell at the working gradient colour.
        {"fixed cell, glXP", [](TPaintGrid&) {}, 0, 3, RGBColor(255, 255, 255), text, false, true},
        // 4 before 6: a colour of the cell's own beats the bands.
        {"own colour over bands",
         [](TPaintGrid& g) {
             g.Bands().SetActive(true);
             g.Bands().SetPrimaryColor(Green);
             cellProps(g, 3, 3).FBrushColor = Yellow;
         },
         3, 3, Yellow, text, false, false},
        // 6: bands count from the first normal row: 2 rows primary, then 1 secondary.
        {"bands, primary",
         [](TPaintGrid& g) {
             g.Bands().SetActive(true);
             g.Bands().SetPrimaryColor(Green);
             g.Bands().SetPrimaryLength(2);
             g.Bands().SetSecondaryColor(Blue);
         },
         3, 2, Green, text, false, false},
        {"bands, secondary",
         [](TPaintGrid& g) {
             g.Bands().SetActive(true);
             g.Bands().SetPrimaryColor(Green);
             g.Bands().SetPrimaryLength(2);
             g.Bands().SetSecondaryColor(Blue);
         },
         3, 3, Blue, text, false, false},
        {"bands leave fixed columns alone",
         [](TPaintGrid& g) {
             g.SetLook(glStandard);
             g.Bands().SetActive(true);
             g.Bands().SetPrimaryColor(Green);
         },
         0, 3, clBtnFace, text, false, true},
        // 9 over 6: colours by sign replace the band colour; zero counts as positive.
        {"AutoColor over bands",
         [](TPaintGrid& g) {
             g.Bands().SetActive(true);
             g.Bands().SetPrimaryColor(Green);
             g.AutoColor().NegativeNumber() = {Red, Yellow};
             g.SetCells(3, 3, QStringLiteral("-5"));
         },
         3, 3, Yellow, Red, false, false},
        {"AutoColor, zero is positive",
         [](TPaintGrid& g) {
             g.AutoColor().NegativeNumber() = {Red, Yellow};
             g.AutoColor().PositiveNumber() = {Blue, clNone};
             g.SetCells(3, 3, QStringLiteral("0"));
         },
         3, 3, clWindow, Blue, false, false},
    };
}

// Steps 10 and 11: the active-cell headers, the cell's own colours and the colour hooks.
std::vector<TVisualCase> colourHookCases()
{
    return {
        // 10 over 9: the colour step puts the cell's own colours back over AutoColor (a
        // new cell's properties carry the font colour of the moment).
        {"own colours over AutoColor",
         [](TPaintGrid& g) {
             g.AutoColor().NegativeNumber() = {Red, Green};
             g.SetCells(3, 3, QStringLiteral("-2.5"));
             cellProps(g, 3, 3).FBrushColor = Yellow;
         },
         3, 3, Yellow, text, false, false},
        // 10 over 7: the headers of the active cell.
        {"active-cell column header",
         [](TPaintGrid& g) {
             g.SetActiveCellShow(true);
             g.SetActiveCellColor(Yellow);
             g.ActiveCellFont().SetColor(Red);
         },
         2, 0, Yellow, Red, false, true},
        {"active-cell row header",
         [](TPaintGrid& g) {
             g.SetActiveCellShow(true);
             g.SetActiveCellColor(Yellow);
             g.ActiveCellFont().SetColor(Red);
         },
         0, 2, Yellow, Red, false, true},
        {"other headers stay",
         [](TPaintGrid& g) {
             g.SetLook(glStandard);
             g.SetActiveCellShow(true);
             g.SetActiveCellColor(Yellow);
         },
         0, 3, clBtnFace, text, false, true},
        // OnGetCellColor comes last in step 10, after the cell's own colour.
        {"OnGetCellColor over own colour",
         [](TPaintGrid& g) {
             cellProps(g, 3, 3).FBrushColor = Yellow;
             g.OnGetCellColor = [](TObject*, int ARow, int ACol, TGridDrawState, TBrush& b,
                                   TFont& f) {
                 if (ARow == 3 && ACol == 3) {  // row first
                     b.SetColor(Green);
                     f.SetColor(Blue);
                 }
             };
         },
         3, 3, Green, Blue, false, false},
        // 11 over 10.
        {"OnGetCellGradient over OnGetCellColor",
         [](TPaintGrid& g) {
             g.OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush& b, TFont&) {
                 b.SetColor(Green);
             };
             g.OnGetCellGradient = [](TObject*, int, int, TColor& c, TColor&, TColor&, TColor&,
                                      TGradientDirection&) { c = Blue; };
         },
         3, 3, Blue, text, false, false},
    };
}

// Steps 13 to 17 and printing: selections, disabled text, disjunct rows and cells.
std::vector<TVisualCase> selectionCases()
{
    return {
        // 14 over 10: a selected cell shows the selection colour even with a colour of
        // its own, and the selection's text colour.
        {"selection over OnGetCellColor",
         [](TPaintGrid& g) {
             g.SetSelectionColor(Blue);
             g.SetSelectionTextColor(Yellow);
             g.OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush& b, TFont&) {
                 b.SetColor(Green);
             };
         },
         2, 2, Blue, Yellow, true, false},
        {"selection mixed into an own colour",
         [](TPaintGrid& g) {
             g.SetSelectionColor(Blue);
             g.SetSelectionColorMixer(true);
             cellProps(g, 2, 2).FBrushColor = Red;
         },
         2, 2, RGBColor(128, 0, 128), RGBColor(0, 0, 0), true, false},
        {"mixer on a cell of the grid's colour",
         [](TPaintGrid& g) {
             g.SetSelectionColor(Blue);
             g.SetSelectionColorMixer(true);
         },
         2, 2, Blue, RGBColor(0, 0, 0), true, false},
        {"selection text colour clNone keeps the font colour",
         [](TPaintGrid& g) {
             g.SetSelectionColor(Blue);
             g.SetSelectionTextColor(clNone);
             cellProps(g, 2, 2).FFontColor = Green;
         },
         2, 2, Blue, Green, true, false},
        {"AutoHideSelection without focus",
         [](TPaintGrid& g) {
             g.SetAutoHideSelection(true);
             g.FocusChanged(false);
         },
         2, 2, clWindow, text, false, false},
        {"ShowSelection off", [](TPaintGrid& g) { g.SetShowSelection(false); }, 2, 2, clWindow,
         text, false, false},
        {"Select off", [](TPaintGrid&) {}, 2, 2, clWindow, text, false, false, false, false},
        // Printing: no selection, the print colour hook instead of OnGetCellColor, and no
        // fixed-cell look (the fixed colour of step 6 stays).
        {"printing",
         [](TPaintGrid& g) {
             g.OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush& b, TFont&) {
                 b.SetColor(Green);
             };
             g.OnGetCellPrintColor = [](TObject*, int, int, TGridDrawState, TBrush& b, TFont&) {
                 b.SetColor(Red);
             };
         },
         2, 2, Red, text, false, false, true},
        {"printing a fixed cell", [](TPaintGrid& g) { g.SetLook(glStandard); }, 2, 0, clBtnFace,
         text, false, false, true},
        // 16 over 14.
        {"disabled grid",
         [](TPaintGrid& g) {
             g.SetSelectionColor(Blue);
             g.SetEnabled(false);
         },
         2, 2, Blue, RGBColor(192, 192, 192), true, false},
        // 13 and 17: disjunct rows; a selected row other than the current one is darker.
        {"disjunct rows, current row",
         [](TPaintGrid& g) {
             g.SetSelectionColor(RGBColor(100, 200, 50));
             g.DisjunctRows = std::set<int>{2, 4};
         },
         3, 2, RGBColor(100, 200, 50), RGBColor(0, 0, 0), true, false},
        {"disjunct rows, other row darkened",
         [](TPaintGrid& g) {
             g.SetSelectionColor(RGBColor(100, 200, 50));
             g.DisjunctRows = std::set<int>{2, 4};
         },
         3, 4, RGBColor(90, 180, 45), RGBColor(0, 0, 0), true, false},
        {"disjunct rows, row not in the list",
         [](TPaintGrid& g) { g.DisjunctRows = std::set<int>{4}; }, 2, 2, clWindow, text, false,
         false},
        // 15: disjunct cells; the current cell outside the list gets its colours back.
        {"disjunct cells, listed",
         [](TPaintGrid& g) {
             g.SetSelectionColor(Blue);
             g.DisjunctCells = std::set<std::pair<int, int>>{{3, 3}};
         },
         3, 3, Blue, RGBColor(0, 0, 0), true, false},
        {"disjunct cells, current cell not listed",
         [](TPaintGrid& g) {
             g.SetSelectionColor(Blue);
             g.DisjunctCells = std::set<std::pair<int, int>>{{3, 3}};
         },
         2, 2, clWindow, text, false, false},
    };
}

// Each case on a fresh 6 x 8 grid whose current cell is (2, 2) and which has the focus.
void checkVisualCases(const std::vector<TVisualCase>& cases)
{
    for (const TVisualCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaintGrid grid;
        grid.SetColCount(6);
        grid.SetRowCount(8);
        grid.FocusChanged(true);
        grid.FocusCell(2, 2, true);
        c.Setup(grid);
        const TQelStringGrid::TCellVisual v =
            grid.GetVisualProperties(c.Col, c.Row, TGridDrawState{}, c.Print, c.Select, true);
        EXPECT_EQ(v.Brush.Color(), c.Brush);
        EXPECT_EQ(v.Font.Color(), c.FontColor);
        EXPECT_EQ(v.State.Contains(gdSelected), c.Selected);
        EXPECT_EQ(v.State.Contains(gdFixed), c.Fixed);
    }
}

TEST_F(PaintTest, VisualPropertiesChainInStepOrder) { checkVisualCases(backgroundCases()); }

TEST_F(PaintTest, VisualPropertiesColourHooksInStepOrder) { checkVisualCases(colourHookCases()); }

TEST_F(PaintTest, VisualPropertiesSelectionInStepOrder) { checkVisualCases(selectionCases()); }

TEST_F(PaintTest, VisualPropertiesFontsGradientAndAlignment)
{
    g.Font().SetName(QStringLiteral("DejaVu Serif"));
    g.FixedFont().SetName(QStringLiteral("DejaVu Sans Mono"));
    // 1: the font by area; fixed cells of the gradient looks get the working gradient.
    TQelStringGrid::TCellVisual v = g.GetVisualProperties(3, 3, {}, false, true, true);
    EXPECT_EQ(v.Font.Name(), QStringLiteral("DejaVu Serif"));
    v = g.GetVisualProperties(3, 0, {}, false, true, true);
    EXPECT_EQ(v.Font.Name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(v.ColorTo, ColorToRGB(clBtnFace));
    // The active-cell font replaces the fixed font in the headers of the current cell.
    g.SetActiveCellShow(true);
    g.ActiveCellFont().SetName(QStringLiteral("DejaVu Serif"));
    v = g.GetVisualProperties(2, 0, {}, false, true, true);
    EXPECT_EQ(v.Font.Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(v.Font.Style().Contains(fsBold));
    // 4, 5: the cell's gradient end and direction; a selected state makes it vertical.
    Props(3, 3).FBrushColor = Red;
    Props(3, 3).FBrushColorTo = Blue;
    Props(3, 3).FGradientDirection = GradientHorizontal;
    v = g.GetVisualProperties(3, 3, {}, false, true, true);
    EXPECT_EQ(v.ColorTo, Blue);
    EXPECT_EQ(v.GD, GradientHorizontal);
    v = g.GetVisualProperties(3, 3, TGridDrawState{gdSelected}, false, false, true);
    EXPECT_EQ(v.GD, GradientVertical);
    // 14: the selection's gradient parts replace the cell's.
    g.SetSelectionColorTo(Green);
    v = g.GetVisualProperties(2, 2, {}, false, true, true);
    EXPECT_EQ(v.ColorTo, Green);
    // 18: alignment from the hook (row before column), word wrap from the cell.
    g.OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& ha, TVAlignment& va) {
        if (ARow == 4 && ACol == 3) {
            ha = taRightJustify;
            va = vtaBottom;
        }
    };
    Props(3, 4).FWordWrap = false;
    v = g.GetVisualProperties(3, 4, {}, false, true, true);
    EXPECT_EQ(v.HA, taRightJustify);
    EXPECT_EQ(v.VA, vtaBottom);
    EXPECT_FALSE(v.WW);
}

// ---------------------------------------------------------------------------
// Gradients: band counts and colours.

struct TGradientCase {
    int Extent;
    std::vector<int> Expected;  // the grey level of each pixel from the start
};

TEST(Gradient, BandsFollowTheStepRule)
{
    // n = min(64, extent - 1) steps, n + 1 bands; band i is from + round(i * (to - from) / n).
    const std::vector<TGradientCase> cases = {
        {10, {0, 28, 57, 85, 113, 142, 170, 198, 227, 255}},
        {2, {0, 255}},
        {1, {255}},  // both bands start on the one pixel; the last wins
    };
    for (const TGradientCase& c : cases) {
        SCOPED_TRACE(c.Extent);
        for (bool horizontal : {false, true}) {
            QImage image(horizontal ? c.Extent : 3, horizontal ? 3 : c.Extent,
                         QImage::Format_RGB32);
            image.fill(Qt::magenta);
            {
                QPainter painter(&image);
                TCanvas canvas(&painter);
                DrawGradient(canvas, clBlack, clWhite, horizontal,
                             TRect{0, 0, image.width(), image.height()}, 64);
            }
            for (int i = 0; i < c.Extent; ++i) {
                const TColor px = horizontal ? PixelAt(image, i, 1) : PixelAt(image, 1, i);
                EXPECT_EQ(px, RGBColor(c.Expected[i], c.Expected[i], c.Expected[i]))
                    << "pixel " << i;
            }
        }
    }
    // A tall rectangle has 65 bands at most, from exactly `from` to exactly `to`.
    QImage tall(2, 300, QImage::Format_RGB32);
    {
        QPainter painter(&tall);
        TCanvas canvas(&painter);
        DrawGradient(canvas, RGBColor(0, 0, 0), RGBColor(255, 255, 255), false, TRect{0, 0, 2, 300},
                     64);
    }
    std::set<TColor> bands;
    for (int y = 0; y < 300; ++y)
        bands.insert(PixelAt(tall, 0, y));
    EXPECT_EQ(bands.size(), 65u);
    EXPECT_EQ(PixelAt(tall, 0, 0), RGBColor(0, 0, 0));
    EXPECT_EQ(PixelAt(tall, 0, 299), RGBColor(255, 255, 255));
    // Without a second colour: a plain fill.
    QImage plain(4, 4, QImage::Format_RGB32);
    {
        QPainter painter(&plain);
        TCanvas canvas(&painter);
        DrawGradient(canvas, clNone, Red, false, TRect{0, 0, 4, 4}, 64);
    }
    EXPECT_EQ(PixelAt(plain, 0, 0), Red);
    EXPECT_EQ(PixelAt(plain, 3, 3), Red);
}

TEST_F(PaintTest, CellGradientShowsNineBandsAboveItsGridLine)
{
    // A 10-pixel cell from black to white: the gradient's bands 0..8 show, its last pixel
    // row is the grid line.
    g.SetRowHeights(3, 10);
    Props(3, 3).FBrushColor = clBlack;
    Props(3, 3).FBrushColorTo = clWhite;
    const QImage image = RenderCell(g, 3, 3, 60, 10);
    SavePicture(image.scaled(240, 40), "gradient_cell");
    const int expected[] = {0, 28, 57, 85, 113, 142, 170, 198, 227};
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(PixelAt(image, 30, y), RGBColor(expected[y], expected[y], expected[y])) << y;
    EXPECT_EQ(PixelAt(image, 30, 9), RGBColor(192, 192, 192));
    // Horizontal: the bands run across.
    Props(3, 3).FGradientDirection = GradientHorizontal;
    const QImage across = RenderCell(g, 3, 3, 60, 10);
    EXPECT_EQ(PixelAt(across, 0, 4), RGBColor(0, 0, 0));
    EXPECT_EQ(PixelAt(across, 58, 4), RGBColor(251, 251, 251));
}

// ---------------------------------------------------------------------------
// Selection colours in pixels.

TEST_F(PaintTest, SelectionColourAndTheMixer)
{
    g.SetSelectionColor(Blue);
    Props(2, 2).FBrushColor = Red;
    struct TCase {
        bool Mixer;
        int Factor;
        TColor Expected;
    };
    const TCase cases[] = {
        {false, 50, Blue},                  // without the mixer: the selection colour
        {true, 50, RGBColor(128, 0, 128)},  // the average
        {true, 25, RGBColor(191, 0, 64)},
        {true, 100, Blue},
        {true, 0, Red},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Factor);
        g.SetSelectionColorMixer(c.Mixer);
        g.SetSelectionColorMixerFactor(c.Factor);
        const QImage image = RenderCell(g, 2, 2, 60, 20);
        EXPECT_EQ(PixelAt(image, 40, 10), c.Expected);
    }
}

TEST_F(PaintTest, AutoHideSelectionFollowsTheFocus)
{
    g.SetSelectionColor(Blue);
    g.FocusCell(3, 3, false);  // selection (2, 2) .. (3, 3)
    g.SetAutoHideSelection(true);
    auto at33 = [&] { return PixelAt(RenderGrid(g, 300, 120), 3 * 60 + 30, 3 * 20 + 10); };
    EXPECT_EQ(at33(), Blue);
    g.FocusChanged(false);
    EXPECT_EQ(at33(), RGBColor(255, 255, 255));
    g.FocusChanged(true);
    EXPECT_EQ(at33(), Blue);
    // Without AutoHideSelection the selection stays without focus.
    g.SetAutoHideSelection(false);
    g.FocusChanged(false);
    EXPECT_EQ(at33(), Blue);
}

TEST_F(PaintTest, SelectionRectangleFramesTheRange)
{
    g.FocusCell(3, 3, false);  // (2, 2) .. (3, 3): pixels (120, 40) .. (239, 79)
    g.SetSelectionRectangle(true);
    g.SetSelectionRectangleColor(Red);
    QImage image = RenderGrid(g, 360, 160);
    for (const QPoint p : {QPoint(120, 40), QPoint(121, 41), QPoint(239, 79), QPoint(238, 78),
                           QPoint(180, 79), QPoint(120, 60)})
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), Red) << p.x() << "," << p.y();
    EXPECT_NE(PixelAt(image, 122, 50), Red);
    EXPECT_NE(PixelAt(image, 240, 60), Red);
    g.FocusChanged(false);
    g.SetAutoHideSelection(true);
    image = RenderGrid(g, 360, 160);
    EXPECT_NE(PixelAt(image, 120, 40), Red) << "no frame while the selection is hidden";
}

TEST_F(PaintTest, StyledSelectionAndPaintCellExt)
{
    g.SetSelectionStyle(ssVista);
    QImage image = RenderCell(g, 2, 2, 60, 20);
    // A framed gradient inside the cell (rounded off at both ends of a one-cell selection).
    EXPECT_EQ(PixelAt(image, 30, 1), RGBColor(125, 162, 206));
    EXPECT_EQ(PixelAt(image, 1, 10), RGBColor(125, 162, 206));
    EXPECT_EQ(PixelAt(image, 30, 2), RGBColor(218, 234, 252));  // band 1 of the fill
    // PaintCellExt: only background and lines, a selected cell in the active row colour.
    g.SetSelectionStyle(ssDefault);
    g.SetActiveRowColor(Yellow);
    g.SetCells(2, 2, QStringLiteral("MMMMMM"));
    image = QImage(60, 20, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.PaintCellExt(canvas, 2, 2, TRect{0, 0, 60, 20}, TGridDrawState{gdSelected});
    }
    EXPECT_EQ(PixelAt(image, 30, 10), Yellow);
    EXPECT_EQ(PixelAt(image, 59, 10), RGBColor(192, 192, 192));
    EXPECT_TRUE(TextBox(image, image.rect()).isNull());
}

TEST_F(PaintTest, HoverRowAndActiveRow)
{
    g.SetHoverRow(true);
    g.SetHoverRowColor(Yellow);
    // The mouse sets the hover row; leaving the grid clears it.
    g.SetClientSize(360, 160);
    g.MouseMove(TShiftState{}, 70, 3 * 20 + 5);
    EXPECT_EQ(g.HoverRowIdx(), 3);
    g.MouseLeave();
    EXPECT_EQ(g.HoverRowIdx(), -1);
    g.SetHoverRowIdx(4);
    EXPECT_EQ(PixelAt(RenderCell(g, 3, 4, 60, 20), 30, 10), Yellow);
    EXPECT_EQ(PixelAt(RenderCell(g, 3, 5, 60, 20), 30, 10), RGBColor(255, 255, 255));
    // Fixed cells only with hcFixed.
    g.SetLook(glStandard);
    EXPECT_EQ(PixelAt(RenderCell(g, 0, 4, 60, 20), 30, 10), Rgb(clBtnFace));
    g.SetHoverRowCells(THoverRowCells{hcNormal, hcSelected, hcFixed});
    EXPECT_EQ(PixelAt(RenderCell(g, 0, 4, 60, 20), 30, 10), Yellow);
    // The current row, except its current cell while the selection shows.
    g.SetActiveRowShow(true);
    g.SetActiveRowColor(Green);
    g.SetSelectionColor(Blue);
    EXPECT_EQ(PixelAt(RenderCell(g, 4, 2, 60, 20), 30, 10), Green);
    EXPECT_EQ(PixelAt(RenderCell(g, 2, 2, 60, 20), 30, 10), Blue);
}

// ---------------------------------------------------------------------------
// Grid lines

TEST_F(PaintTest, GridLinesByWidth)
{
    for (int width : {0, 1, 2, 3}) {
        SCOPED_TRACE(width);
        g.SetGridLineWidth(width);
        const QImage image = RenderCell(g, 3, 3, 60, 20);
        // The line takes the last `width` pixels at the right and bottom; with width 0
        // the cell's background shows there.
        for (int x = 50; x < 60; ++x)
            EXPECT_EQ(PixelAt(image, x, 5),
                      x >= 60 - width ? RGBColor(192, 192, 192) : RGBColor(255, 255, 255))
                << x;
        for (int y = 10; y < 20; ++y)
            EXPECT_EQ(PixelAt(image, 5, y),
                      y >= 20 - width ? RGBColor(192, 192, 192) : RGBColor(255, 255, 255))
                << y;
        // Fixed cells keep their one-pixel lines.
        const QImage fixed = RenderCell(g, 0, 3, 60, 20);
        EXPECT_EQ(PixelAt(fixed, 59, 5), RGBColor(128, 128, 128));
        EXPECT_EQ(PixelAt(fixed, 30, 19), RGBColor(128, 128, 128));
        EXPECT_NE(PixelAt(fixed, 58, 5), RGBColor(128, 128, 128));
    }
    // goVertLine and goHorzLine off: no lines between normal cells.
    g.SetGridLineWidth(1);
    g.SetOptions(g.Options() - goVertLine - goHorzLine);
    const QImage image = RenderCell(g, 3, 3, 60, 20);
    EXPECT_EQ(PixelAt(image, 59, 5), RGBColor(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 5, 19), RGBColor(255, 255, 255));
}

// ---------------------------------------------------------------------------
// Headers of the active cell

TEST_F(PaintTest, ActiveCellHeaders)
{
    g.SetActiveCellShow(true);
    g.SetActiveCellColor(RGBColor(244, 183, 121));
    g.ActiveCellFont().SetColor(clRed);
    g.SetCells(0, 5, QStringLiteral("5"));
    g.SetCells(3, 0, QStringLiteral("C"));
    g.SetCells(0, 4, QStringLiteral("4"));
    g.FocusCell(3, 5, true);
    QImage image = RenderGrid(g, 360, 160);
    SavePicture(image, "active_headers");
    const TColor header = RGBColor(244, 183, 121);
    EXPECT_EQ(PixelAt(image, 50, 5 * 20 + 10), header);
    EXPECT_EQ(PixelAt(image, 3 * 60 + 50, 10), header);
    EXPECT_NE(PixelAt(image, 50, 4 * 20 + 10), header);
    EXPECT_NE(PixelAt(image, 2 * 60 + 50, 10), header);
    // The look's edges stay: white along the top, half brightness at the inner bottom.
    EXPECT_EQ(PixelAt(image, 3 * 60 + 50, 0), RGBColor(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 3 * 60 + 50, 17), HalfBrightness(Rgb(clBtnFace)));
    // The header texts are in the active-cell font's red; other headers are not.
    auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    EXPECT_FALSE(InkBox(image, QRect(0, 5 * 20, 60, 20), red).isNull());
    EXPECT_FALSE(InkBox(image, QRect(3 * 60, 0, 60, 20), red).isNull());
    EXPECT_TRUE(InkBox(image, QRect(0, 4 * 20, 60, 20), red).isNull());
    EXPECT_FALSE(TextBox(image, QRect(0, 4 * 20, 60, 20)).isNull());

    // Without fixed columns only the column header lights up.
    g.SetFixedCols(0);
    g.FocusCell(3, 5, true);
    image = RenderGrid(g, 360, 160);
    SavePicture(image, "active_headers_no_fixed_cols");
    const int x3 = g.CellRect(3, 0).Left;
    const int x0 = g.CellRect(0, 5).Left;
    EXPECT_EQ(PixelAt(image, x3 + 50, 10), header);
    EXPECT_NE(PixelAt(image, x0 + 50, 5 * 20 + 10), header);
}

// ---------------------------------------------------------------------------
// Merged cells

TEST_F(PaintTest, MergedBlockIsPaintedOncePerPass)
{
    g.SetRowCount(20);
    for (int r = 0; r < g.RowCount(); ++r)
        g.SetRowHeights(r, 20);
    g.MergeCells(2, 3, 2, 3);  // columns 2..3, rows 3..5
    Props(2, 3).FBrushColor = Yellow;
    Props(2, 3).FAlignment = taCenter;
    g.SetCells(2, 3, QStringLiteral("merged"));
    std::vector<TRect> drawn;
    g.OnCustomCellDraw = [&](TObject*, TCanvas&, int ACol, int ARow, TGridDrawState, const TRect& r,
                             bool) {
        if (ACol >= 2 && ACol <= 3 && ARow >= 3 && ARow <= 5)
            drawn.push_back(r);
    };
    for (int pass = 0; pass < 2; ++pass) {
        drawn.clear();
        const QImage image = RenderGrid(g, 360, 200);
        if (pass == 0)
            SavePicture(image, "merged");
        ASSERT_EQ(drawn.size(), 1u) << "pass " << pass;
        // The content rectangle spans the whole block (inside its lines).
        EXPECT_EQ(drawn[0].Left, 2 * 60 + 1);
        EXPECT_EQ(drawn[0].Right, 4 * 60 - 1);
        EXPECT_EQ(drawn[0].Top, 3 * 20 + 1);
        EXPECT_EQ(drawn[0].Bottom, 6 * 20 - 1);
        // One background, no lines inside, the text centred over both columns.
        EXPECT_EQ(PixelAt(image, 3 * 60 - 1, 4 * 20 + 10), Yellow);
        EXPECT_EQ(PixelAt(image, 3 * 60 + 10, 4 * 20 - 1), Yellow);
        EXPECT_EQ(PixelAt(image, 4 * 60 - 1, 4 * 20 + 10), RGBColor(192, 192, 192));
        const QRect text = TextBox(image, QRect(2 * 60, 3 * 20, 120, 60));
        ASSERT_FALSE(text.isNull());
        EXPECT_NEAR(text.center().x(), 3 * 60, 2);
    }

    // The base cell scrolled out of view: the block is still painted once, from the
    // base cell's place above the visible rows, and never over the fixed row.
    g.SetTopRow(4);
    drawn.clear();
    const QImage image = RenderGrid(g, 360, 200);
    SavePicture(image, "merged_scrolled");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_LT(drawn[0].Top, 20);
    const int y4 = g.CellRect(2, 4).Top;
    EXPECT_EQ(y4, 20);
    EXPECT_EQ(PixelAt(image, 2 * 60 + 10, y4 + 10), Yellow);
    EXPECT_EQ(PixelAt(image, 2 * 60 + 10, y4 + 30), Yellow);
    EXPECT_NE(PixelAt(image, 2 * 60 + 10, 10), Yellow);
    // PaintCell outside a pass: NextPaintPass lets the block paint again.
    drawn.clear();
    RenderCell(g, 3, 4, 60, 20);
    RenderCell(g, 3, 4, 60, 20);
    EXPECT_EQ(drawn.size(), 2u);
}

// ---------------------------------------------------------------------------
// Text placement

TEST_F(PaintTest, AlignmentInTheCell)
{
    // A 100 x 40 cell: text rectangle (1 + 2, 1 + 2) .. (99 - 2, 39).
    g.SetColWidths(3, 100);
    g.SetRowHeights(3, 40);
    g.SetCells(3, 3, QStringLiteral("Wg"));
    TCanvas measure;
    measure.Font().Assign(g.Font());
    const int tw = measure.TextWidth(QStringLiteral("Wg"));
    const int th = measure.TextHeight(QStringLiteral("Wg"));
    struct TCase {
        TAlignment HA;
        TVAlignment VA;
        int BoxLeft, BoxTop;  // where the text's cell must lie
    };
    const TCase cases[] = {
        {taLeftJustify, vtaTop, 3, 3},
        {taRightJustify, vtaTop, 97 - tw, 3},
        {taCenter, vtaTop, 3 + (94 - tw) / 2, 3},
        {taLeftJustify, vtaCenter, 3, 3 + (36 - th) / 2},
        {taLeftJustify, vtaBottom, 3, 39 - th},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.HA) * 10 + int(c.VA));
        Props(3, 3).FAlignment = c.HA;
        g.SetVAlignment(c.VA);  // the grid's, not the cell's (the cell's is not consulted)
        Props(3, 3).FWordWrap = false;
        const QImage image = RenderCell(g, 3, 3, 100, 40);
        const QRect ink = TextBox(image, image.rect());
        ASSERT_FALSE(ink.isNull());
        EXPECT_TRUE(QRect(c.BoxLeft, c.BoxTop, tw, th).adjusted(-1, 0, 1, 0).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // The glyphs fill most of the text's width.
        EXPECT_GE(ink.width(), tw - 3);
    }
}

TEST_F(PaintTest, WordWrapAndMultiLineCells)
{
    TCanvas measure;
    measure.Font().Assign(g.Font());
    const int th = measure.TextHeight(QStringLiteral("gh"));
    g.SetColWidths(3, 80);
    g.SetRowHeights(3, 80);
    g.SetCells(3, 3, QStringLiteral("one two three four"));
    // Word-wrapped: lines one text height apart, each inside the margins.
    Props(3, 3).FWordWrap = true;
    QImage image = RenderCell(g, 3, 3, 80, 80);
    SavePicture(image, "wordwrap");
    int lines = 0;
    for (int i = 0; i < 4; ++i)
        lines += !TextBox(image, QRect(0, 3 + i * th, 80, th)).isNull();
    EXPECT_GE(lines, 2);
    EXPECT_LE(TextBox(image, image.rect()).right(), 80 - 1 - 2 - 1);
    // Not wrapped: one line, cut at the cell's text rectangle.
    Props(3, 3).FWordWrap = false;
    image = RenderCell(g, 3, 3, 80, 80);
    const QRect one = TextBox(image, image.rect());
    EXPECT_LT(one.bottom(), 3 + th);
    EXPECT_LE(one.right(), 80 - 1 - 2 - 1);
    // Multi-line cells: three lines as a block, centred vertically.
    g.SetMultilinecells(true);
    g.SetCells(3, 3, QStringLiteral("a\r\nb\r\nc"));
    g.SetVAlignment(vtaCenter);
    image = RenderCell(g, 3, 3, 80, 80);
    SavePicture(image, "multiline");
    const QRect block = TextBox(image, image.rect());
    const int top = 3 + (77 - 3 * th) / 2;
    EXPECT_GE(block.top(), top);
    EXPECT_LE(block.bottom(), top + 3 * th);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(TextBox(image, QRect(0, top + i * th, 80, th)).isNull()) << i;
}

TEST_F(PaintTest, EllipsisAndSortGlyph)
{
    g.SetEnhTextSize(true);
    g.SetCells(3, 3, QStringLiteral("a rather long text that does not fit"));
    Props(3, 3).FWordWrap = false;
    const QImage image = RenderCell(g, 3, 3, 60, 20);
    const QRect ink = TextBox(image, image.rect());
    // The text ends with an ellipsis inside the right margin instead of being cut there.
    EXPECT_LE(ink.right(), 60 - 1 - 2 - 1);
    const QRect tail = TextBox(image, QRect(ink.right() - 2, 0, 3, 20));
    EXPECT_LE(tail.height(), 3) << "dots at the end";
}

TEST_F(PaintTest, SortGlyphBesideTheHeaderText)
{
    g.SetLook(glStandard);
    g.SetColWidths(2, 100);
    g.SetCells(2, 0, QStringLiteral("Name"));
    g.SortCell = TGridCoord{2, 0};
    TCanvas measure;
    measure.Font().Assign(g.FixedFont());
    const int tw = measure.TextWidth(QStringLiteral("Name"));
    auto glyph = [](const QColor& c) { return c == QColor(128, 128, 128); };
    // Left-aligned text: the glyph 10 pixels right of the text, 8 pixels from the top.
    QImage image = RenderCell(g, 2, 0, 100, 20);
    SavePicture(image.scaled(400, 80), "sortglyph");
    QRect box = InkBox(image, QRect(0, 0, 98, 18), glyph);
    ASSERT_FALSE(box.isNull());
    // Text rectangle starts at 1 (grid line) + 2 (margin).
    EXPECT_GE(box.left(), 3 + tw + 10);
    EXPECT_LE(box.right(), 3 + tw + 10 + 7);
    EXPECT_GE(box.top(), 8 - 2);
    EXPECT_LE(box.bottom(), 8 + 2);
    // Descending: the glyph points the other way (widest row at the top).
    g.SortDirection = 2;
    image = RenderCell(g, 2, 0, 100, 20);
    box = InkBox(image, QRect(0, 0, 98, 18), glyph);
    ASSERT_FALSE(box.isNull());
    const QRect top = InkBox(image, QRect(0, box.top(), 98, 1), glyph);
    const QRect bottom = InkBox(image, QRect(0, box.bottom(), 98, 1), glyph);
    EXPECT_GT(top.width(), bottom.width());
}

TEST_F(PaintTest, PaintCellOnAPdfPage)
{
    // Any canvas will do: a PDF page at the screen's resolution gets the same cells.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.pdf"));
    g.SetCells(2, 2, QStringLiteral("On paper"));
    {
        QPdfWriter pdf(path);
        pdf.setResolution(96);
        QPainter painter(&pdf);
        ASSERT_TRUE(painter.isActive());
        TCanvas canvas(&painter);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                g.PaintCell(canvas, c, r, TRect{c * 60, r * 20, c * 60 + 60, r * 20 + 20}, {});
        g.NextPaintPass();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 1000);
}

TEST(PaintFonts, MissingFacesFallBackToInstalledOnes)
{
    for (const char* name : {"Tahoma", "MS Sans Serif", "Arial"}) {
        SCOPED_TRACE(name);
        TFont font;
        font.SetName(QString::fromLatin1(name));
        const QString family = QFontInfo(font.ToQFont()).family();
        EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
        TCanvas canvas;
        canvas.Font().Assign(font);
        EXPECT_GT(canvas.TextWidth(QStringLiteral("Hello")), 10);
    }
}

// ---------------------------------------------------------------------------
// Focus rectangle

TEST_F(PaintTest, FocusRectangleOnTheCurrentCellWhileFocused)
{
    g.SetSelectionColor(Blue);
    const QImage unfocused = [&] {
        g.FocusChanged(false);
        QImage i = RenderCell(g, 2, 2, 60, 20);
        g.FocusChanged(true);
        return i;
    }();
    const QImage focused = RenderCell(g, 2, 2, 60, 20);
    SavePicture(focused.scaled(240, 80), "focus");
    // Inner rectangle (1, 1) .. (59, 19) less one on the right and bottom: the dots lie on
    // the edge of (1, 1) .. (58, 18), every other pixel.
    const QRect frame(QPoint(1, 1), QPoint(57, 17));
    int dots = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool differs = focused.pixel(x, y) != unfocused.pixel(x, y);
            const bool onEdge = frame.contains(x, y) && (x == frame.left() || x == frame.right() ||
                                                         y == frame.top() || y == frame.bottom());
            if (differs) {
                ++dots;
                EXPECT_TRUE(onEdge) << x << "," << y;
            }
        }
    const int perimeter = 2 * (frame.width() + frame.height()) - 4;
    EXPECT_EQ(dots, perimeter / 2);
    EXPECT_NE(focused.pixel(1, 1), unfocused.pixel(1, 1));
    EXPECT_EQ(focused.pixel(2, 1), unfocused.pixel(2, 1));
    // Other cells, HideFocusRect and row selection: no focus rectangle.
    EXPECT_EQ(RenderCell(g, 3, 3, 60, 20), [&] {
        g.FocusChanged(false);
        QImage i = RenderCell(g, 3, 3, 60, 20);
        g.FocusChanged(true);
        return i;
    }());
    g.SetHideFocusRect(true);
    EXPECT_EQ(RenderCell(g, 2, 2, 60, 20), unfocused);
}

// ---------------------------------------------------------------------------
// Looks of fixed cells

TEST_F(PaintTest, EachLook)
{
    // A fixed cell of 60 x 20 without text: inner rectangle (0, 0) .. (59, 18).
    const TColor face = Rgb(clBtnFace);
    const TColor half = HalfBrightness(face);
    const TColor white = RGBColor(255, 255, 255);
    const TColor line = RGBColor(128, 128, 128);
    struct TPixel {
        int X, Y;
        TColor Color;
    };
    struct TLookCase {
        TGridLook Look;
        std::vector<TPixel> Pixels;
    };
    const std::vector<TLookCase> cases = {
        {glStandard,
         {{30, 0, face}, {0, 10, face}, {30, 10, face}, {59, 10, line}, {30, 19, line}}},
        {glSoft,
         {{30, 0, white},
          {0, 10, white},
          {30, 18, half},
          {58, 10, half},
          {59, 10, white},
          {30, 10, face}}},
        {glClassic,
         {{30, 0, white},
          {0, 10, white},
          {30, 16, Rgb(clBtnShadow)},
          {57, 10, Rgb(clBtnShadow)},
          {30, 17, RGBColor(0, 0, 0)},
          {58, 10, RGBColor(0, 0, 0)},
          {59, 10, line}}},
        {glXP,
         {{30, 0, white},
          {0, 10, white},
          {30, 1, RGBColor(254, 254, 254)},
          {30, 16, RGBColor(241, 241, 241)},
          {30, 17, half},
          {59, 10, line},
          {30, 19, line}}},
        {glVyk,
         {{30, 0, white}, {30, 16, RGBColor(196, 196, 196)}, {30, 17, HalfBrightness(face)}}},
        {glVista,
         {{0, 10, white},
          {58, 10, white},
          {30, 0, white},
          {30, 9, RGBColor(235, 238, 242)},
          {30, 17, RGBColor(222, 226, 232)},
          {59, 10, line}}},
        {glWin7,
         {{30, 0, white}, {30, 9, RGBColor(240, 242, 245)}, {30, 17, RGBColor(232, 235, 240)}}},
        {glOffice2007,
         {{30, 0, RGBColor(239, 245, 252)},
          {30, 9, RGBColor(214, 226, 241)},
          {30, 17, RGBColor(199, 215, 235)}}},
    };
    for (const TLookCase& c : cases) {
        SCOPED_TRACE(int(c.Look));
        TPaintGrid grid;
        grid.SetColWidths(2, 60);
        grid.SetRowHeights(0, 20);
        grid.SetLook(c.Look);
        const QImage image = RenderCell(grid, 2, 0, 60, 20);
        SavePicture(image.scaled(240, 80),
                    (std::string("look") + std::to_string(int(c.Look))).c_str());
        for (const TPixel& p : c.Pixels)
            EXPECT_EQ(PixelAt(image, p.X, p.Y), p.Color) << p.X << "," << p.Y;
    }
}

TEST_F(PaintTest, ListViewLookUsesTheStyleHeader)
{
    ASSERT_TRUE(bool(ThemedHeaderPainter()));
    g.SetLook(glListView);
    const QImage image = RenderCell(g, 2, 0, 60, 20);
    SavePicture(image.scaled(240, 80), "look5");
    // The same header item drawn by the style on the inner rectangle, with a white line on top.
    QImage expected(60, 20, QImage::Format_RGB32);
    expected.fill(Qt::magenta);
    {
        QPainter painter(&expected);
        QStyleOptionHeader option;
        option.rect = QRect(0, 0, 59, 18);
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal | QStyle::State_Raised;
        option.position = QStyleOptionHeader::Middle;
        QApplication::style()->drawControl(QStyle::CE_HeaderSection, &option, &painter);
        painter.fillRect(QRect(0, 0, 59, 1), Qt::white);
    }
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 59; ++x)
            ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(PixelAt(image, 59, 10), RGBColor(128, 128, 128));
    // Without a themed header painter: a button-face rectangle with a white outline.
    const TThemedHeaderPainter saved = ThemedHeaderPainter();
    SetThemedHeaderPainter(nullptr);
    const QImage plain = RenderCell(g, 2, 0, 60, 20);
    SetThemedHeaderPainter(saved);
    EXPECT_EQ(PixelAt(plain, 0, 5), RGBColor(255, 255, 255));
    EXPECT_EQ(PixelAt(plain, 58, 5), RGBColor(255, 255, 255));
    EXPECT_EQ(PixelAt(plain, 30, 10), Rgb(clBtnFace));
}

TEST_F(PaintTest, CustomLookPaintsTheHostGradient)
{
    g.SetLook(glCustom);
    g.ControlLook().SetFixedGradientFrom(Red);
    g.ControlLook().SetFixedGradientTo(Blue);
    const QImage image = RenderCell(g, 2, 0, 60, 20);
    EXPECT_EQ(PixelAt(image, 30, 0), Red);
    EXPECT_EQ(PixelAt(image, 30, 18), RGBColor(13, 0, 242));
    // Writing clNone leaves the working colour; mirror colours are always copied.
    g.ControlLook().SetFixedGradientFrom(clNone);
    EXPECT_EQ(PixelAt(RenderCell(g, 2, 0, 60, 20), 30, 0), Red);
}

TEST_F(PaintTest, LookSetterAppliesColours)
{
    g.SetLook(glStandard);
    EXPECT_EQ(g.SelectionColor(), clHighlight);
    EXPECT_EQ(g.SelectionTextColor(), clHighlightText);
    EXPECT_EQ(g.ActiveCellColor(), RGBColor(128, 128, 128));
    EXPECT_EQ(g.FixedColor(), clBtnFace);
    EXPECT_EQ(g.BorderColor(), RGBColor(127, 157, 185));
    g.SetLook(glVista);
    EXPECT_EQ(g.SelectionStyle(), ssVista);
    g.SetLook(glWin7);
    EXPECT_EQ(g.SelectionStyle(), ssWin7);
    g.SetLook(glOffice2007);
    EXPECT_EQ(g.SelectionStyle(), ssOffice2007);
    g.SetSelectionColor(Red);
    g.SetLook(glXP);
    EXPECT_EQ(g.SelectionStyle(), ssDefault);
    EXPECT_EQ(g.SelectionColor(), RGBColor(182, 202, 234));
    EXPECT_EQ(g.ActiveCellColor(), RGBColor(182, 202, 234));
    EXPECT_EQ(g.SelectionTextColor(), clBlack);
    EXPECT_EQ(g.GridLineColor(), RGBColor(192, 192, 192));
    EXPECT_EQ(g.GridFixedLineColor(), RGBColor(128, 128, 128));
    // glCustom keeps the selection colours and mirror colours and starts the gradient
    // from white to the button face, like the other plain looks.
    g.ControlLook().SetFixedGradientMirrorFrom(Green);
    g.SetSelectionColor(Red);
    g.SetSelectionStyle(ssWin7);
    g.SetLook(glCustom);
    EXPECT_EQ(g.SelectionStyle(), ssDefault);
    EXPECT_EQ(g.SelectionColor(), Red);
    EXPECT_EQ(g.GetVisualProperties(2, 0, {}, false, true, true).MirrorColor, Green);
    EXPECT_EQ(g.GetVisualProperties(2, 0, {}, false, true, true).Brush.Color(),
              RGBColor(255, 255, 255));
    g.SetLook(glXP);
    // Setting the same look again changes nothing.
    g.SetSelectionColor(Red);
    g.SetLook(glXP);
    EXPECT_EQ(g.SelectionColor(), Red);
}

TEST(PaintDefaults, SpreadsheetGridColoursItsActiveHeaders)
{
    TQelStringGrid plain;
    EXPECT_EQ(plain.ActiveCellColor(), RGBColor(128, 128, 128));
    TQelSpreadGrid sheet;
    EXPECT_EQ(sheet.ActiveCellColor(), RGBColor(255, 251, 240));
    EXPECT_EQ(sheet.Look(), glXP);
    EXPECT_EQ(sheet.SelectionColor(), RGBColor(182, 202, 234));
}

// ---------------------------------------------------------------------------
// The paint pass

TEST_F(PaintTest, EditorFrameAndCellBorders)
{
    // While the editor is open a frame closes round the current cell in the grid-line
    // colour: visible here where the vertical lines are off.
    g.SetOptions(g.Options() + goEditing - goVertLine);
    g.SetGridLineColor(Red);
    g.EditCell(2, 2);
    ASSERT_TRUE(g.EditorVisible());
    QImage image = RenderGrid(g, 360, 160);
    EXPECT_EQ(PixelAt(image, 119, 50), Red);
    EXPECT_EQ(PixelAt(image, 179, 50), Red);
    EXPECT_NE(PixelAt(image, 239, 50), Red);
    // Without any lines the frame takes the grid's colour.
    g.SetOptions(g.Options() - goHorzLine);
    image = RenderGrid(g, 360, 160);
    EXPECT_EQ(PixelAt(image, 119, 50), RGBColor(255, 255, 255));
    g.HideInplaceEdit();

    // Cell borders: the requested sides with the callback's pen, inside the cell.
    g.OnGetCellBorder = [](TObject*, int ARow, int ACol, TPen& APen, TCellBorders& Borders) {
        if (ARow == 3 && ACol == 4) {
            APen.SetColor(Blue);
            Borders = TCellBorders{cbLeft, cbTop};
        }
    };
    image = RenderCell(g, 4, 3, 60, 20);
    EXPECT_EQ(PixelAt(image, 1, 10), Blue);
    EXPECT_EQ(PixelAt(image, 30, 1), Blue);
    EXPECT_NE(PixelAt(image, 57, 10), Blue);
    EXPECT_NE(PixelAt(image, 30, 17), Blue);
    // OnGetCellBorderProp gives each side a pen of its own.
    g.OnGetCellBorderProp = [](TObject*, int, int, TPen& Left, TPen&, TPen&, TPen&) {
        Left.SetColor(Green);
    };
    image = RenderCell(g, 4, 3, 60, 20);
    EXPECT_EQ(PixelAt(image, 1, 10), Green);
    EXPECT_EQ(PixelAt(image, 30, 1), Blue);
}

TEST_F(PaintTest, PaintPassCountsAndReports)
{
    int painted = 0;
    g.OnPainted = [&](TObject*) { ++painted; };
    const int id = g.PaintID();
    RenderGrid(g, 300, 120);
    RenderGrid(g, 300, 120);
    EXPECT_EQ(painted, 2);
    EXPECT_EQ(g.PaintID(), id + 2);
    // Callbacks get the row before the column where the interface says so.
    std::vector<std::pair<int, int>> colorCalls;
    g.OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState, TBrush&, TFont&) {
        colorCalls.emplace_back(ARow, ACol);
    };
    RenderCell(g, 4, 3, 60, 20);
    ASSERT_FALSE(colorCalls.empty());
    EXPECT_EQ(colorCalls.front(), std::make_pair(3, 4));
}

// ---------------------------------------------------------------------------
// On screen: the widget's palette decides what the system colour roles look like.

TEST(PaintOnWidget, SystemColoursFollowTheWidgetPalette)
{
    TPaintGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetLook(glStandard);
    TGridWidget widget(&grid);
    widget.resize(300, 150);
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Base, QColor(250, 240, 200));
    pal.setColor(QPalette::Button, QColor(90, 100, 110));
    widget.setPalette(pal);
    widget.show();
    QApplication::processEvents();
    const QImage image = widget.viewport()->grab().toImage();
    const TRect normal = grid.CellRect(2, 2);
    const TRect fixed = grid.CellRect(2, 0);
    EXPECT_EQ(image.pixelColor(normal.Left + 10, normal.Top + 5), QColor(250, 240, 200));
    EXPECT_EQ(image.pixelColor(fixed.Left + 10, fixed.Top + 5), QColor(90, 100, 110));
    // Outside the widget's painting the pinned palette is back.
    EXPECT_EQ(ColorToQColor(clWindow), SystemPalette().color(QPalette::Base));
    EXPECT_NE(ColorToQColor(clWindow), QColor(250, 240, 200));
}

}  // namespace
