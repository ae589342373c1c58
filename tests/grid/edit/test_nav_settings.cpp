// Navigation settings of the string grid without a window: moving rows with Ctrl+arrows,
// the search in a sorted column, row-select scrolling, the horizontal scroll kept on
// vertical moves, fixed cells jumped over, mark-up controls, the wheel and the multi-line
// clipboard form.
#include "GridTestSupport.h"

#include <QStringList>

namespace {

class NavTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        FillNames(6, 8);
        grid->SetClientSize(400, 300);
        grid->SetFocus();
    }
    // Column 1 of rows 1 .. 7, top to bottom.
    QStringList Column1()
    {
        QStringList out;
        for (int r = 1; r < grid->RowCount(); ++r)
            out << grid->Cells(1, r);
        return out;
    }
    TGridCoord Cur() { return TGridCoord{grid->Col(), grid->Row()}; }
};

TEST_F(NavTest, CtrlArrowsMoveTheSelectedRowsWithTheirSelection)
{
    grid->SetOptions(grid->Options() + goRangeSelect);
    grid->FocusCell(2, 2, true);
    grid->FocusCell(3, 3, false);  // rows 2 and 3 selected
    // Off: Ctrl+Down only scrolls.
    Key(VK_DOWN, TShiftState{ssCtrl});
    EXPECT_EQ(Column1(), (QStringList{"A1", "A2", "A3", "A4", "A5", "A6", "A7"}));

    grid->Navigation().SetCursorMoveRows(true);
    grid->SetModified(false);
    Key(VK_DOWN, TShiftState{ssCtrl});
    EXPECT_EQ(Column1(), (QStringList{"A1", "A4", "A2", "A3", "A5", "A6", "A7"}));
    EXPECT_EQ(grid->Cells(5, 2), "E4");  // whole rows move
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 3, 4}));
    EXPECT_TRUE(grid->Modified());
    Key(VK_UP, TShiftState{ssCtrl});
    Key(VK_UP, TShiftState{ssCtrl});
    EXPECT_EQ(Column1(), (QStringList{"A2", "A3", "A1", "A4", "A5", "A6", "A7"}));
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 3, 2}));
    // At the top edge nothing moves.
    Key(VK_UP, TShiftState{ssCtrl});
    EXPECT_EQ(Column1(), (QStringList{"A2", "A3", "A1", "A4", "A5", "A6", "A7"}));
    // A single current row moves down to the last row and stops there.
    grid->FocusCell(1, 6, true);
    Key(VK_DOWN, TShiftState{ssCtrl});
    Key(VK_DOWN, TShiftState{ssCtrl});
    EXPECT_EQ(Column1(), (QStringList{"A2", "A3", "A1", "A4", "A5", "A7", "A6"}));
    EXPECT_EQ(Cur(), (TGridCoord{1, 7}));
}

TEST_F(NavTest, TypingJumpsToTheMatchingRowOfTheSortedColumn)
{
    const QStringList fruit{"cherry",  "banana", "Apple",     "blueberry",
                            "avocado", "date",   "blackberry"};
    for (int r = 1; r < 8; ++r)
        grid->SetCells(2, r, fruit[r - 1]);
    grid->Sort(2, sdAscending);
    grid->SortSettings().Column = 2;
    ASSERT_EQ(grid->Cells(2, 3), "banana");
    grid->FocusCell(1, 1, true);
    struct Case {
        bool incremental;
        QString typed;
        QString expected;  // text of the sorted column in the row reached
    };
    const Case cases[] = {
        {false, "b", "banana"},
        {false, "bl", "banana"},  // "l" alone matches nothing: the cursor stays
        {false, "bc", "cherry"},
        {false, "A", "Apple"},  // case does not matter
        {true, "bl", "blackberry"},
        {true, "blu", "blueberry"},
        {true, "blx", "blackberry"},  // no row for "blx": "x" alone finds nothing either
        {true, "bld", "date"},        // "bld" matches nothing: a new search for "d"
        {true, QStringLiteral("blu") + QChar(0x08), "blackberry"},  // Backspace shortens it
    };
    grid->Navigation().SetAutoGotoWhenSorted(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        grid->Navigation().SetAutoGotoIncremental(c.incremental);
        grid->FocusCell(1, 7, true);
        Key(VK_HOME);  // a navigation key starts a new search
        grid->FocusCell(1, 7, true);
        Type(c.typed);
        EXPECT_EQ(grid->Cells(2, grid->Row()), c.expected);
        EXPECT_EQ(grid->Col(), 1);
    }
    // Off, or in an editing grid, typing does not search.
    grid->FocusCell(1, 7, true);
    grid->Navigation().SetAutoGotoWhenSorted(false);
    Type("b");
    EXPECT_EQ(grid->Row(), 7);
    grid->Navigation().SetAutoGotoWhenSorted(true);
    grid->SetOptions(grid->Options() + goEditing);
    Type("b");
    EXPECT_EQ(grid->Row(), 7);
    EXPECT_TRUE(grid->EditMode());
}

TEST_F(NavTest, RowSelectLeftRightScrollOnlyWithCtrl)
{
    grid->SetColCount(20);
    grid->SetOptions(grid->Options() + goRowSelect);
    grid->FocusCell(1, 2, true);
    ASSERT_EQ(grid->LeftCol(), 1);
    Key(VK_RIGHT);
    EXPECT_EQ(grid->LeftCol(), 1);
    Key(VK_RIGHT, TShiftState{ssCtrl});
    Key(VK_RIGHT, TShiftState{ssCtrl});
    EXPECT_EQ(grid->LeftCol(), 3);
    Key(VK_LEFT, TShiftState{ssCtrl});
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_EQ(grid->Row(), 2);
    // Without LeftRightRowSelect the plain keys scroll.
    grid->Navigation().SetLeftRightRowSelect(false);
    Key(VK_RIGHT);
    EXPECT_EQ(grid->LeftCol(), 3);
    Key(VK_LEFT);
    EXPECT_EQ(grid->LeftCol(), 2);
}

TEST_F(NavTest, VerticalMovesKeepTheHorizontalScroll)
{
    grid->SetColCount(20);
    grid->SetRowCount(40);
    grid->SetOptions(grid->Options() + goRowSelect);
    struct Case {
        const char* name;
        bool keep;
        int expectedLeft;
    };
    for (const Case& c : {Case{"off", false, 1}, Case{"on", true, 6}}) {
        SCOPED_TRACE(c.name);
        grid->Navigation().SetKeepHorizScroll(c.keep);
        grid->FocusCell(1, 2, true);
        grid->SetLeftCol(6);
        Key(VK_DOWN);
        EXPECT_EQ(grid->Row(), 3);
        EXPECT_EQ(grid->LeftCol(), c.expectedLeft);
        grid->SetLeftCol(6);
        Key(VK_NEXT);
        EXPECT_GT(grid->Row(), 3);
        EXPECT_EQ(grid->LeftCol(), c.expectedLeft);
        // The wheel moves the current row the same way.
        grid->SetLeftCol(6);
        const int row = grid->Row();
        grid->DoMouseWheel({}, -120, TPoint{50, 50});
        EXPECT_GT(grid->Row(), row);
        EXPECT_EQ(grid->LeftCol(), c.expectedLeft);
    }
}

TEST_F(NavTest, ArrowsJumpOverCellsTheHostDeclaresFixed)
{
    // Column 3 and row 4 are fixed for the host; column 5 only in row 2.
    grid->OnIsFixedCell = [](TObject*, int row, int col, bool& fixed) {
        fixed = col == 3 || row == 4 || (col == 5 && row == 2);
    };
    struct Case {
        TGridCoord from;
        TKey key;
        TGridCoord expected;
    };
    const Case cases[] = {
        {{2, 2}, VK_RIGHT, {4, 2}}, {{4, 2}, VK_RIGHT, {4, 2}},  // only fixed cells beyond: stay
        {{4, 2}, VK_LEFT, {2, 2}},  {{2, 3}, VK_DOWN, {2, 5}},  {{2, 5}, VK_UP, {2, 3}},
        {{2, 5}, VK_RIGHT, {4, 5}}, {{2, 6}, VK_DOWN, {2, 7}},  // an ordinary move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.X << "," << c.from.Y << " key " << int(c.key));
        grid->FocusCell(c.from.X, c.from.Y, true);
        Key(c.key);
        EXPECT_EQ(Cur(), c.expected);
    }
}

TEST_F(NavTest, MarkupControlCellsAreNotEditedByKeys)
{
    grid->SetOptions(grid->Options() + goEditing);
    grid->SetCells(2, 2, "<control type=\"CHECK\" id=\"c1\"> accept");
    grid->FocusCell(2, 2, true);
    Type("x");
    EXPECT_FALSE(grid->EditMode());
    Key(VK_F2);
    EXPECT_FALSE(grid->EditMode());
    Key(VK_RETURN);
    Type("\r");
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Cells(2, 2), "<control type=\"CHECK\" id=\"c1\"> accept");
    // Other cells still open on the same keys.
    grid->FocusCell(3, 2, true);
    Key(VK_F2);
    EXPECT_TRUE(grid->EditMode());
}

TEST_F(NavTest, TheWheelCommitsTheEditAndOpensNoEditor)
{
    grid->SetOptions(grid->Options() + goEditing);
    grid->MouseActions().SetWheelIncrement(2);
    grid->MouseActions().SetDirectEdit(true);
    // Rows 4 and 5 of column 1 are one merged cell.
    grid->MergeCells(1, 4, 1, 2);
    grid->FocusCell(1, 3, true);
    Type("typed");
    ASSERT_TRUE(grid->EditMode());
    grid->SetEditorFocused(true);  // as a window reports it
    grid->DoMouseWheel({}, -120, TPoint{50, 50});
    EXPECT_EQ(grid->Cells(1, 3), "typed");
    EXPECT_FALSE(grid->Editing());
    EXPECT_EQ(grid->Row(), 4);  // the merged cell's base
    EXPECT_FALSE(grid->EditMode());
    EXPECT_TRUE(grid->MouseActions().DirectEdit());
}

TEST_F(NavTest, MultiLineCellsCopyInTheSpreadsheetForm)
{
    grid->SetOptions(grid->Options() + goEditing);  // pasted cells must be editable
    grid->SetCells(1, 1, "line1\r\nline2");
    grid->SetCells(2, 1, "say \"hi\"\r\nthere");
    grid->SetCells(3, 1, "trailing\r\n");
    grid->SetCells(4, 1, "plain");
    const TGridRect block{1, 1, 4, 1};
    const QString vt(QChar(0x0B));
    struct Case {
        bool multiline, excel;
        QString expected;
    };
    const QString usual = "\"line1\nline2\"\t\"say \"\"hi\"\"\nthere\"\t\"trailing\n\"\tplain";
    const Case cases[] = {
        {false, false, usual},
        {true, false, usual},
        {false, true, usual},
        {true, true,
         "\"line1" + vt + "line2\"\t\"say \"\"hi\"\"" + vt + "there\"\t\"trailing\n\"\tplain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiline << c.excel);
        grid->SetMultilinecells(c.multiline);
        grid->SetExcelClipboardFormat(c.excel);
        const QString text = grid->RangeAsText(block, false);
        EXPECT_EQ(text, c.expected);
        // Either form reads back as the same cells.
        int rows = 0, cols = 0;
        grid->PasteTextAt(1, 3, text, rows, cols);
        for (int col = 1; col <= 4; ++col)
            EXPECT_EQ(grid->Cells(col, 3), grid->Cells(col, 1)) << col;
    }
}

}  // namespace
