// CellRect and MouseCoord of TCustomGrid: fixed, visible and off-screen cells, grid lines,
// variable sizes, and the sizing zones.
#include "Grids.h"

#include <gtest/gtest.h>

namespace {

// With the default 64 by 24 pixel cells, a 1 pixel grid line and one fixed row and column, each
// column starts at a multiple of 65 and each row at a multiple of 25. For example, column 3 starts
// at 3 * 65 = 195 and ends at 195 + 64 = 259.
TEST(GridGeometry, DefaultLayout)
{
    TStringGrid g;
    g.SetColCount(10);
    g.SetRowCount(50);
    g.SetClientSize(400, 300);
    EXPECT_EQ(g.CellRect(0, 0), (TRect{0, 0, 64, 24}));
    EXPECT_EQ(g.CellRect(1, 1), (TRect{65, 25, 129, 49}));
    EXPECT_EQ(g.CellRect(3, 2), (TRect{195, 50, 259, 74}));
    g.SetTopRow(10);
    g.SetLeftCol(3);
    EXPECT_EQ(g.CellRect(0, 0), (TRect{0, 0, 64, 24}));  // fixed cells never scroll
    // With TopRow 10, row 10 is drawn straight after the fixed row, at y 25.
    EXPECT_EQ(g.CellRect(0, 10), (TRect{0, 25, 64, 49}));
    EXPECT_EQ(g.CellRect(3, 10), (TRect{65, 25, 129, 49}));
    // Column 1 lies two columns left of LeftCol 3, so it starts at 65 - 2 * 65 = -65. Row 5 lies
    // five rows above TopRow 10, so it starts at 25 - 5 * 25 = -100.
    EXPECT_EQ(g.CellRect(1, 5), (TRect{-65, -100, -1, -76}));   // scrolled out: negative
    // Here x is 65 + (9 - 3) * 65 = 455 and y is 25 + (40 - 10) * 25 = 775, both past the 400 by
    // 300 client area.
    EXPECT_EQ(g.CellRect(9, 40), (TRect{455, 775, 519, 799}));  // beyond the client area
    // ColCount is 10, so the valid columns are 0 to 9, and any column outside that range gives an
    // empty rectangle.
    EXPECT_TRUE(g.CellRect(10, 0).IsEmpty());
    EXPECT_TRUE(g.CellRect(-1, 0).IsEmpty());
    // The fixed extents include the grid line after the fixed cells: 64 + 1 and 24 + 1.
    EXPECT_EQ(g.FixedWidth(), 65);
    EXPECT_EQ(g.FixedHeight(), 25);
}

// One layout per case: the grid line width, the fixed column and row counts, the LeftCol and
// TopRow to scroll to, and whether columns and rows get varied sizes.
struct TGeomCase {
    const char* name;
    int lineWidth;
    int fixedCols, fixedRows;
    int left, top;
    bool varySizes;
};

class GridGeometryRoundTrip : public ::testing::TestWithParam<TGeomCase> {};

TEST_P(GridGeometryRoundTrip, EveryCellMapsBackFromItsCornersAndGridLine)
{
    const TGeomCase& tc = GetParam();
    TStringGrid g;
    g.SetColCount(12);
    g.SetRowCount(40);
    g.SetFixedCols(tc.fixedCols);
    g.SetFixedRows(tc.fixedRows);
    g.SetGridLineWidth(tc.lineWidth);
    g.SetClientSize(300, 200);
    // Widths run from 20 to 49 and heights from 10 to 26. For example, column 5 gets 20 + 35 % 30
    // = 25 and row 4 gets 10 + 20 % 17 = 13.
    if (tc.varySizes) {
        for (int c = 0; c < 12; ++c)
            g.SetColWidths(c, 20 + (c * 7) % 30);
        for (int r = 0; r < 40; ++r)
            g.SetRowHeights(r, 10 + (r * 5) % 17);
    }
    g.SetLeftCol(tc.left);
    g.SetTopRow(tc.top);
    int checked = 0;
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 12; ++c) {
            const TRect rc = g.CellRect(c, r);
            // CellRect leaves out the grid line, so its extents equal the column width and row
            // height, even for cells scrolled out or lying beyond the client area.
            ASSERT_EQ(rc.Width(), g.ColWidths(c));
            ASSERT_EQ(rc.Height(), g.RowHeights(r));
            // Cells scrolled behind the fixed area have no point of their own.
            const bool behindX =
                c >= g.FixedCols() && c < g.LeftCol() && rc.Right + tc.lineWidth > 0;
            const bool behindY =
                r >= g.FixedRows() && r < g.TopRow() && rc.Bottom + tc.lineWidth > 0;
            // A scrolled-out cell that lies wholly at negative coordinates is still checked, and
            // it must map back from its negative corners.
            if (behindX || behindY)
                continue;
            // Both the top-left pixel and the bottom-right pixel of the cell must map to that
            // cell.
            EXPECT_EQ(g.MouseCoord(rc.Left, rc.Top), (TGridCoord{c, r}))
                << tc.name << " " << c << "," << r;
            EXPECT_EQ(g.MouseCoord(rc.Right - 1, rc.Bottom - 1), (TGridCoord{c, r}));
            if (tc.lineWidth > 0) {  // the grid line after a cell belongs to it
                EXPECT_EQ(g.MouseCoord(rc.Right + tc.lineWidth - 1, rc.Bottom + tc.lineWidth - 1),
                          (TGridCoord{c, r}));
            }
            ++checked;
        }
    }
    // This guards against the skip rule excluding nearly every one of the 12 * 40 = 480 cells.
    EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridGeometryRoundTrip,
                         ::testing::Values(TGeomCase{"plain", 1, 1, 1, 1, 1, false},
                                           TGeomCase{"scrolled", 1, 1, 1, 4, 15, false},
                                           TGeomCase{"noFixedScrolled", 1, 0, 0, 5, 20, false},
                                           TGeomCase{"thickLines", 3, 2, 2, 5, 9, true},
                                           TGeomCase{"noLines", 0, 1, 2, 3, 12, true},
                                           TGeomCase{"varied", 1, 1, 1, 2, 7, true}),
                         [](const ::testing::TestParamInfo<TGeomCase>& info) {
                             // Each case's name becomes the suffix of its test name.
                             return std::string(info.param.name);
                         });

TEST(GridGeometry, PointsOutsideTheCells)
{
    TStringGrid g;  // 5 x 5: the cells end at 5 * 65 = 325 by 5 * 25 = 125
    g.SetClientSize(400, 300);
    // Past the last column the column index is -1, while the row can still be found.
    EXPECT_EQ(g.MouseCoord(330, 10).X, -1);
    EXPECT_EQ(g.MouseCoord(10, 200).Y, -1);
    // The point (324, 124) is the grid line pixel after cell (4, 4), and that line belongs to the
    // cell.
    EXPECT_EQ(g.MouseCoord(324, 124), (TGridCoord{4, 4}));
    EXPECT_EQ(g.MouseCoord(-1, -1), (TGridCoord{-1, -1}));  // nothing scrolled out
    int c = 0, r = 0;
    // x 70 lies in column 1 (65 to 129) and y 30 lies in row 1 (25 to 49).
    g.MouseToCell(70, 30, c, r);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
}

TEST(GridGeometry, VisibleCountsAndLastCells)
{
    TStringGrid g;
    g.SetColCount(20);
    g.SetRowCount(20);
    g.SetClientSize(400, 300);
    // The 400 - 65 = 335 pixels after the fixed column hold five whole 65 pixel columns (325
    // pixels). So LastFullVisibleCol is 1 + 5 - 1 = 5, and the 10 leftover pixels show part of
    // column 6.
    EXPECT_EQ(g.VisibleColCount(), 5);
    EXPECT_EQ(g.LastFullVisibleCol(), 5);
    EXPECT_EQ(g.LastVisibleCol(), 6);  // partly visible
    EXPECT_EQ(g.VisibleRowCount(), 11);
    EXPECT_EQ(g.LastVisibleRow(), 11);  // 25 + 11 * 25 = 300 exactly: no partial row
    g.SetClientSize(30, 10);            // smaller than the fixed area
    EXPECT_EQ(g.VisibleColCount(), 0);
    // Even when no row fits, LastFullVisibleRow equals TopRow rather than TopRow - 1.
    EXPECT_EQ(g.LastFullVisibleRow(), g.TopRow());
}

TEST(GridGeometry, SizingZonesOnlyInTheFixedAreaAndWithTheOption)
{
    TStringGrid g;
    g.SetClientSize(400, 300);
    int index = -1;
    // x 64 is the grid line after fixed column 0, but without goColSizing no sizing zone is
    // reported.
    EXPECT_EQ(g.SizingZone(64, 10, &index), gsNormal);  // no goColSizing yet
    g.SetOptions(g.Options() + goColSizing + goRowSizing);
    EXPECT_EQ(g.SizingZone(64, 10, &index), gsColSizing);
    EXPECT_EQ(index, 0);
    // x 131 is two pixels past column 1's line at 129 and still counts as its sizing zone, while x
    // 100 in the middle of the column does not.
    EXPECT_EQ(g.SizingZone(131, 5, &index), gsColSizing);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(g.SizingZone(100, 5), gsNormal);
    EXPECT_EQ(g.SizingZone(64, 40), gsNormal);  // below the fixed rows
    // y 49 is the line after row 1, inside fixed column 0, so it is the row sizing zone of row 1.
    EXPECT_EQ(g.SizingZone(10, 49, &index), gsRowSizing);
    EXPECT_EQ(index, 1);
}

}  // namespace
