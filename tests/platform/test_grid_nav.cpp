// Key navigation, the SelectCell veto, the anchor and scroll clamping of TCustomGrid.
#include "Grids.h"

#include <gtest/gtest.h>

namespace {

// 10 x 100 cells, one fixed row and column, 400 x 300 client: columns are 64 + 1 pixels,
// rows 24 + 1, so columns 1-5 and rows 1-11 are fully visible at the top-left.
struct TNavGrid : TStringGrid {
    TNavGrid()
    {
        SetColCount(10);
        SetRowCount(100);
        SetClientSize(400, 300);
    }
};

// Describes one key press: the extra options, the start cell and top row, the key and its shift
// state, and the expected current cell, TopRow, LeftCol and selection.
struct TNavCase {
    const char* name;
    TGridOptions extra;
    TGridCoord start;
    int startTop;
    TKey key;
    TShiftState shift;
    TGridCoord cur;
    int top;
    int left;
    TGridRect sel;  // Left < 0: the collapsed current cell (row-select: whole row)
};

class GridNav : public ::testing::TestWithParam<TNavCase> {};

TEST_P(GridNav, KeyMovesCurrentCellAndScrolls)
{
    const TNavCase& tc = GetParam();
    TNavGrid g;
    g.SetOptions(g.Options() + tc.extra);
    g.FocusCell(tc.start.X, tc.start.Y, true);
    // FocusCell may scroll to show the start cell, so the top row is set explicitly afterwards.
    g.SetTopRow(tc.startTop);
    // KeyDown takes the key by reference, so a copy of the case's key is passed.
    TKey key = tc.key;
    g.KeyDown(key, tc.shift);
    EXPECT_EQ(g.Col(), tc.cur.X);
    EXPECT_EQ(g.Row(), tc.cur.Y);
    EXPECT_EQ(g.TopRow(), tc.top);
    EXPECT_EQ(g.LeftCol(), tc.left);
    TGridRect sel = tc.sel;
    if (sel.Left < 0) {
        sel = TGridRect{g.Col(), g.Row(), g.Col(), g.Row()};
        // In row-select mode the selection spans all non-fixed columns, 1 to 9, of the current
        // row.
        if (tc.extra.Contains(goRowSelect))
            sel = TGridRect{1, g.Row(), 9, g.Row()};
    }
    EXPECT_EQ(g.Selection(), sel);
}

const TShiftState none{};
const TShiftState shift{ssShift};
const TShiftState ctrl{ssCtrl};
const TGridOptions rowSel{goRowSelect};
const TGridOptions tabs{goTabs};
// A Left of -1 marks the expected selection as the collapsed current cell.
const TGridRect collapsed{-1, -1, -1, -1};

// With TopRow 10 and 11 visible rows, rows 10 to 20 are fully visible. Page keys move 11 rows: 15
// + 11 = 26, TopRow 10 + 11 = 21. 89 = 100 - 11 is the highest TopRow and 5 = 10 - 5 the highest
// LeftCol, so CtrlRight scrolls one page of five columns and stops at 5. Ctrl+PageUp and
// Ctrl+PageDown go to the first and last fully visible rows, 10 and 20.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridNav,
    ::testing::Values(
        TNavCase{"Up", {}, {3, 15}, 10, VK_UP, none, {3, 14}, 10, 1, collapsed},
        TNavCase{"Down", {}, {3, 15}, 10, VK_DOWN, none, {3, 16}, 10, 1, collapsed},
        TNavCase{"DownScrolls", {}, {3, 20}, 10, VK_DOWN, none, {3, 21}, 11, 1, collapsed},
        TNavCase{"UpAtFirstRowStays", {}, {3, 1}, 1, VK_UP, none, {3, 1}, 1, 1, collapsed},
        TNavCase{"Left", {}, {3, 15}, 10, VK_LEFT, none, {2, 15}, 10, 1, collapsed},
        TNavCase{"LeftAtFirstColStays", {}, {1, 15}, 10, VK_LEFT, none, {1, 15}, 10, 1, collapsed},
        TNavCase{"Right", {}, {3, 15}, 10, VK_RIGHT, none, {4, 15}, 10, 1, collapsed},
        TNavCase{"RightScrolls", {}, {5, 15}, 10, VK_RIGHT, none, {6, 15}, 10, 2, collapsed},
        TNavCase{"PageDown", {}, {3, 15}, 10, VK_NEXT, none, {3, 26}, 21, 1, collapsed},
        TNavCase{"PageUp", {}, {3, 15}, 10, VK_PRIOR, none, {3, 4}, 1, 1, collapsed},
        TNavCase{"PageDownAtEnd", {}, {3, 95}, 89, VK_NEXT, none, {3, 99}, 89, 1, collapsed},
        TNavCase{"Home", {}, {3, 15}, 10, VK_HOME, none, {1, 15}, 10, 1, collapsed},
        TNavCase{"End", {}, {3, 15}, 10, VK_END, none, {9, 15}, 10, 5, collapsed},
        TNavCase{"CtrlHome", {}, {3, 15}, 10, VK_HOME, ctrl, {1, 1}, 1, 1, collapsed},
        TNavCase{"CtrlEnd", {}, {3, 15}, 10, VK_END, ctrl, {9, 99}, 89, 5, collapsed},
        TNavCase{"CtrlPageUp", {}, {3, 15}, 10, VK_PRIOR, ctrl, {3, 10}, 10, 1, collapsed},
        TNavCase{"CtrlPageDown", {}, {3, 15}, 10, VK_NEXT, ctrl, {3, 20}, 10, 1, collapsed},
        TNavCase{"CtrlUpScrollsOnly", {}, {3, 15}, 10, VK_UP, ctrl, {3, 15}, 9, 1, collapsed},
        TNavCase{"CtrlDownScrollsOnly", {}, {3, 15}, 10, VK_DOWN, ctrl, {3, 15}, 11, 1, collapsed},
        TNavCase{"CtrlRightPage", {}, {3, 15}, 10, VK_RIGHT, ctrl, {8, 15}, 10, 5, collapsed},
        TNavCase{"CtrlLeftPage", {}, {8, 15}, 10, VK_LEFT, ctrl, {3, 15}, 10, 1, collapsed},
        TNavCase{
            "ShiftDownStretches", {}, {3, 15}, 10, VK_DOWN, shift, {3, 16}, 10, 1, {3, 15, 3, 16}},
        TNavCase{
            "ShiftLeftStretches", {}, {3, 15}, 10, VK_LEFT, shift, {2, 15}, 10, 1, {2, 15, 3, 15}},
        TNavCase{"ShiftEnd", {}, {3, 15}, 10, VK_END, shift, {9, 15}, 10, 5, {3, 15, 9, 15}},
        TNavCase{
            "ShiftCtrlHome", {}, {3, 15}, 10, VK_HOME, ctrl + ssShift, {1, 1}, 1, 1, {1, 1, 3, 15}},
        TNavCase{"TabWithoutGoTabsDoesNothing",
                 {},
                 {3, 15},
                 10,
                 VK_TAB,
                 none,
                 {3, 15},
                 10,
                 1,
                 collapsed},
        TNavCase{"Tab", tabs, {3, 15}, 10, VK_TAB, none, {4, 15}, 10, 1, collapsed},
        TNavCase{"ShiftTabGoesBackWithoutStretching",
                 tabs,
                 {3, 15},
                 10,
                 VK_TAB,
                 shift,
                 {2, 15},
                 10,
                 1,
                 collapsed},
        TNavCase{"TabWrapsToNextRow", tabs, {9, 15}, 10, VK_TAB, none, {1, 16}, 10, 1, collapsed},
        TNavCase{"ShiftTabWrapsToPreviousRow",
                 tabs,
                 {1, 15},
                 10,
                 VK_TAB,
                 shift,
                 {9, 14},
                 10,
                 5,
                 collapsed},
        TNavCase{"TabWrapsAtGridEnd", tabs, {9, 99}, 89, VK_TAB, none, {1, 1}, 1, 1, collapsed},
        TNavCase{"RowSelectDown", rowSel, {3, 15}, 10, VK_DOWN, none, {1, 16}, 10, 1, collapsed},
        TNavCase{"RowSelectRightScrolls",
                 rowSel,
                 {3, 15},
                 10,
                 VK_RIGHT,
                 none,
                 {1, 15},
                 10,
                 2,
                 collapsed},
        TNavCase{
            "RowSelectLeftAtStart", rowSel, {3, 15}, 10, VK_LEFT, none, {1, 15}, 10, 1, collapsed},
        TNavCase{"RowSelectHome", rowSel, {3, 15}, 10, VK_HOME, none, {1, 1}, 1, 1, collapsed},
        TNavCase{"RowSelectEnd", rowSel, {3, 15}, 10, VK_END, none, {1, 99}, 89, 1, collapsed},
        TNavCase{"RowSelectShiftDown",
                 rowSel,
                 {3, 15},
                 10,
                 VK_DOWN,
                 shift,
                 {1, 16},
                 10,
                 1,
                 {1, 15, 9, 16}},
        TNavCase{"RowSelectCtrlRightDoesNothing",
                 rowSel,
                 {3, 15},
                 10,
                 VK_RIGHT,
                 ctrl,
                 {1, 15},
                 10,
                 1,
                 collapsed},
        TNavCase{"RowSelectCtrlEnd", rowSel, {3, 15}, 10, VK_END, ctrl, {1, 99}, 89, 1, collapsed}),
    [](const ::testing::TestParamInfo<TNavCase>& info) { return std::string(info.param.name); });

TEST(GridNavRules, WithoutRangeSelectShiftDoesNotStretch)
{
    TNavGrid g;
    g.SetOptions(g.Options() - goRangeSelect);
    g.FocusCell(3, 5, true);
    TKey key = VK_DOWN;
    g.KeyDown(key, TShiftState{ssShift});
    // Without goRangeSelect, Shift has no effect: the selection collapses onto the new cell (3,
    // 6).
    EXPECT_EQ(g.Selection(), (TGridRect{3, 6, 3, 6}));
}

TEST(GridNavRules, AnchorStaysWhileShiftMovesAndPlainMoveCollapses)
{
    TNavGrid g;
    g.FocusCell(3, 5, true);
    for (TKey k : {VK_DOWN, VK_DOWN, VK_RIGHT}) {
        TKey key = k;
        g.KeyDown(key, TShiftState{ssShift});
    }
    // The three Shift moves from (3, 5) end at (4, 7) while the anchor stays at the start.
    EXPECT_EQ(g.Anchor(), (TGridCoord{3, 5}));
    EXPECT_EQ(g.Selection(), (TGridRect{3, 5, 4, 7}));
    TKey up = VK_UP;
    // Up and then two Lefts take the current cell to (2, 6), left of anchor column 3. The
    // rectangle therefore runs over columns 2 to 3 and rows 5 to 6.
    g.KeyDown(up, TShiftState{ssShift});
    TKey left = VK_LEFT;
    g.KeyDown(left, TShiftState{ssShift});
    TKey left2 = VK_LEFT;
    g.KeyDown(left2, TShiftState{ssShift});
    EXPECT_EQ(g.Selection(), (TGridRect{2, 5, 3, 6}));  // crossing the anchor flips the rectangle
    TKey down = VK_DOWN;
    // A move without Shift collapses the selection and moves the anchor along with it.
    g.KeyDown(down, TShiftState{});
    EXPECT_EQ(g.Selection(), (TGridRect{2, 7, 2, 7}));
    EXPECT_EQ(g.Anchor(), (TGridCoord{2, 7}));
}

TEST(GridNavRules, SelectCellVetoKeepsTheCurrentCellForEveryKindOfMove)
{
    TNavGrid g;
    std::vector<TGridCoord> asked;
    // Refuses every cell in column 4 or row 8, and records every target it is asked about.
    g.OnSelectCell = [&](TObject*, int c, int r, bool& can) {
        asked.push_back({c, r});
        can = c != 4 && r != 8;
    };
    g.FocusCell(3, 5, true);
    TKey right = VK_RIGHT;
    g.KeyDown(right, TShiftState{});
    EXPECT_EQ(g.Col(), 3);
    // The handler was asked about (4, 5) and refused it, so the column stays at 3.
    EXPECT_EQ(asked.back(), (TGridCoord{4, 5}));
    g.SetRow(8);
    // A refused SetRow leaves Row at 5.
    EXPECT_EQ(g.Row(), 5);
    g.SetCol(2);
    EXPECT_EQ(g.Col(), 2);
    // The mouse: a click on a refused cell does not move either.
    const TRect r = g.CellRect(4, 6);
    // Cell (4, 6) lies in the refused column 4.
    g.MouseDown(mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
    g.MouseUp(mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 5);
    // The wheel asks too.
    g.FocusCell(2, 7, true);
    // The wheel's target, row 8, is refused, so the row stays at 7.
    g.DoMouseWheel(TShiftState{}, -120, TPoint{10, 10});
    EXPECT_EQ(g.Row(), 7);
}

TEST(GridNavRules, SelectCellMaySwitchEditingForTheTarget)
{
    TNavGrid g;
    // The handler switches goEditing from inside the select-cell notification, so editing is on
    // only while the target is in column 2.
    g.OnSelectCell = [&](TObject*, int c, int, bool&) {
        TGridOptions o = g.Options();
        if (c == 2)
            o.Include(goEditing);
        else
            o.Exclude(goEditing);
        g.SetOptions(o);
    };
    g.SetFocus();
    g.FocusCell(2, 3, true);
    EXPECT_TRUE(g.Options().Contains(goEditing));
    // Typing on an editable cell opens the editor with the typed character.
    g.CharTyped(QChar('a'));
    EXPECT_TRUE(g.EditorVisible());
    TKey right = VK_RIGHT;
    g.KeyDown(right, TShiftState{});
    EXPECT_FALSE(g.Options().Contains(goEditing));
    EXPECT_FALSE(g.EditorVisible());
    // Moving away closes the editor and keeps its text in the cell.
    EXPECT_EQ(g.Cells(2, 3), "a");
}

TEST(GridNavRules, ScrollPositionsAreClamped)
{
    TNavGrid g;
    g.SetTopRow(-5);
    // The value is clamped up to 1, the first non-fixed row.
    EXPECT_EQ(g.TopRow(), 1);
    g.SetTopRow(1000);
    // The value is clamped to 89 = 100 - 11 visible rows, which keeps the last page full.
    EXPECT_EQ(g.TopRow(), 89);
    EXPECT_EQ(g.MaxTopLeft(), (TGridCoord{5, 89}));
    EXPECT_EQ(g.VisibleRowCount(), 11);
    g.SetLeftCol(50);
    EXPECT_EQ(g.LeftCol(), 5);
    EXPECT_EQ(g.VisibleColCount(), 5);
    // Growing the client area pulls the top back so the last page stays full.
    g.SetClientSize(400, 600);
    // (600 - 25) / 25 = 23 rows fit, so TopRow becomes 100 - 23 = 77.
    EXPECT_EQ(g.TopRow(), 100 - 23);
    // Shrinking the row count clamps top row and current row.
    g.FocusCell(3, 90, true);
    g.SetRowCount(20);
    // Row 90 is past the new last row, 19. The 23 rows that fit hold all 19 scrollable rows, so
    // TopRow returns to 1.
    EXPECT_EQ(g.Row(), 19);
    EXPECT_EQ(g.TopRow(), 1);
    int notified = 0;
    g.OnTopLeftChanged = [&](TObject*) { ++notified; };
    g.SetClientSize(400, 300);
    g.SetTopRow(5);
    g.SetTopRow(5);
    // TopRow stays 1 through the resize, and the second SetTopRow(5) changes nothing, so only the
    // first SetTopRow is notified.
    EXPECT_EQ(notified, 1);
}

TEST(GridNavRules, MovesNeverLandOnFixedCells)
{
    TNavGrid g;
    g.SetFixedCols(2);
    g.SetFixedRows(3);
    // Adding fixed columns and rows pushes the current cell to the first scrollable cell, (2, 3).
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 3);
    g.FocusCell(0, 0, true);
    EXPECT_EQ(g.Col(), 0);  // code may go anywhere; keys move back into the scrollable cells
    TKey down = VK_DOWN;
    // From a fixed cell, a key move lands in the first scrollable cell, (2, 3).
    g.KeyDown(down, TShiftState{});
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 3);
}

TEST(GridNavRules, KeyConsumedByOnKeyDownDoesNotMove)
{
    TNavGrid g;
    g.OnKeyDown = [](TObject*, TKey& k, TShiftState) {
        // Setting the key to 0 consumes it, so the grid's own handling of VK_DOWN is skipped.
        if (k == VK_DOWN)
            k = 0;
    };
    TKey down = VK_DOWN;
    g.KeyDown(down, TShiftState{});
    EXPECT_EQ(g.Row(), 1);
    TKey up = VK_RIGHT;
    g.KeyDown(up, TShiftState{});
    // Only VK_DOWN is consumed, so VK_RIGHT still moves the column from 1 to 2.
    EXPECT_EQ(g.Col(), 2);
}

TEST(GridNavRules, TabSkipsColumnsWithoutTabStop)
{
    TNavGrid g;
    g.SetOptions(g.Options() + goTabs);
    g.SetTabStops(4, false);
    g.SetTabStops(5, false);
    g.FocusCell(3, 2, true);
    TKey tab = VK_TAB;
    g.KeyDown(tab, TShiftState{});
    // Columns 4 and 5 have no tab stop, so Tab goes from column 3 to 6.
    EXPECT_EQ(g.Col(), 6);
}

TEST(GridNavRules, GridWithOnlyFixedRowsIgnoresNavigation)
{
    TNavGrid g;
    g.SetRowCount(1);
    // With one row, that row is fixed and no scrollable row exists.
    EXPECT_EQ(g.FixedRows(), 1);
    for (TKey k : {VK_DOWN, VK_UP, VK_NEXT, VK_END, VK_TAB}) {
        TKey key = k;
        // Each key is tried both with and without Ctrl.
        g.KeyDown(key, TShiftState{ssCtrl});
        g.KeyDown(key, TShiftState{});
    }
    EXPECT_EQ(g.Row(), 0);
}

}  // namespace
