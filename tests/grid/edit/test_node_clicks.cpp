// Nodes under the mouse and the keys: a click on a node's glyph folds or unfolds it
// (asking the before-callbacks, telling the after-callbacks), the fixed row's glyph folds
// every node, '+'/'-' and Right/Left on a node row; a glyph click opens no editor.
#include "GridTestSupport.h"

#include <string>
#include <vector>

namespace {

// Rows 1..4 under node 1, rows 5..7 under node 5 (contracted at the start); row 8 is
// outside. Column 0 is 60 pixels wide; a level's glyph band is 12 pixels.
class NodeClickTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        FillNames(4, 9);
        grid->SetFixedCols(0);
        grid->SetFixedRows(1);
        grid->SetDefaultRowHeight(20);
        grid->SetColWidths(0, 60);
        grid->SetClientSize(400, 300);
        grid->AddNode(1, 4);
        grid->AddNode(5, 3);
        grid->ContractNode(5);
        grid->OnBeforeExpandNode = [this](TObject*, int row, int real, bool& allow) {
            log.push_back("before expand " + std::to_string(row) + "/" + std::to_string(real));
            allow = allowChange;
        };
        grid->OnExpandNode = [this](TObject*, int row, int) {
            log.push_back("expand " + std::to_string(row));
        };
        grid->OnBeforeContractNode = [this](TObject*, int row, int real, bool& allow) {
            log.push_back("before contract " + std::to_string(row) + "/" + std::to_string(real));
            allow = allowChange;
        };
        grid->OnContractNode = [this](TObject*, int row, int) {
            log.push_back("contract " + std::to_string(row));
        };
    }
    // A click dx pixels right of column 0's left edge in a row, in its middle.
    void Click(int row, int dx)
    {
        const TRect r = grid->CellRect(0, row);
        grid->MouseDown(mbLeft, {}, r.Left + dx, r.Top + 10);
        grid->MouseUp(mbLeft, {}, r.Left + dx, r.Top + 10);
    }
    bool Contracted(int row) const { return grid->GetNodeState(row); }
    std::vector<std::string> log;
    bool allowChange = true;
};

TEST_F(NodeClickTest, GlyphClickFoldsAndUnfoldsWithTheCallbacks)
{
    ASSERT_EQ(grid->RowCount(), 7);  // rows 6 and 7 folded away
    grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        log.push_back("mouse down");
    };
    grid->OnClickCell = [this](TObject*, int row, int col) {
        log.push_back("click " + std::to_string(col) + "," + std::to_string(row));
    };
    Click(5, 5);
    EXPECT_FALSE(Contracted(5));
    EXPECT_EQ(grid->RowCount(), 9);
    EXPECT_EQ(grid->Cells(1, 6), "A6");
    Click(1, 5);
    EXPECT_TRUE(Contracted(1));
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(grid->Cells(1, 2), "A5");
    // The displayed row, then the real one: node 5 shows at row 2 now.
    Click(2, 5);
    EXPECT_TRUE(Contracted(2));
    EXPECT_EQ(log, (std::vector<std::string>{"mouse down", "click 0,5", "before expand 5/5",
                                             "expand 5", "mouse down", "click 0,1",
                                             "before contract 1/1", "contract 1", "mouse down",
                                             "click 0,2", "before contract 2/5", "contract 2"}));
}

TEST_F(NodeClickTest, WhereAClickCounts)
{
    struct Case {
        const char* name;
        bool precise;
        int row, dx;
        bool toggles;
    };
    const Case cases[] = {
        {"on the glyph", true, 1, 5, true},
        {"right of the glyph's band", true, 1, 20, false},
        {"anywhere in column 0 without precise clicks", false, 1, 40, true},
        {"a plain row", true, 2, 5, false},
        {"a plain row, not precise", false, 2, 5, false},
        {"a row outside the outline", true, 8, 5, false},
    };
    for (const Case& c : cases) {
        SetUp();
        grid->MouseActions().SetPreciseNodeClick(c.precise);
        const int rows = grid->RowCount();
        Click(c.row, c.dx);
        EXPECT_EQ(grid->RowCount() != rows, c.toggles) << c.name;
    }
}

TEST_F(NodeClickTest, ARefusedChangeLeavesTheNodeAsItWas)
{
    allowChange = false;
    Click(1, 5);
    Click(5, 5);
    EXPECT_FALSE(Contracted(1));
    EXPECT_TRUE(Contracted(5));
    EXPECT_EQ(log, (std::vector<std::string>{"before contract 1/1", "before expand 5/5"}));
}

TEST_F(NodeClickTest, MoveRowOnNodeClickMakesTheRowCurrent)
{
    grid->FocusCell(2, 3, true);
    Click(5, 5);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    grid->MouseActions().SetMoveRowOnNodeClick(true);
    Click(1, 5);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(NodeClickTest, AGlyphClickOpensNoEditor)
{
    grid->SetOptions(grid->Options() + goEditing);
    grid->MouseActions().SetDirectEdit(true);
    grid->FocusCell(0, 1, true);
    Click(1, 5);
    EXPECT_FALSE(grid->EditorVisible());
    EXPECT_FALSE(grid->EditMode());
    // The second click of a double click folds back and opens nothing either.
    const TRect r = grid->CellRect(0, 1);
    grid->DblClick(mbLeft, {}, r.Left + 5, r.Top + 10);
    EXPECT_FALSE(Contracted(1));
    EXPECT_FALSE(grid->EditorVisible());
    // Beside the glyph the click edits as before.
    Click(1, 40);
    EXPECT_TRUE(grid->EditorVisible());
}

TEST_F(NodeClickTest, FixedRowGlyphFoldsEveryNode)
{
    grid->MouseActions().SetNodeAllExpandContract(true);
    Click(0, 5);  // not all contracted: contract all
    EXPECT_TRUE(Contracted(1));
    EXPECT_TRUE(Contracted(2));
    EXPECT_EQ(grid->RowCount(), 4);
    Click(0, 5);  // all contracted now: expand all
    EXPECT_EQ(grid->RowCount(), 9);
    EXPECT_FALSE(Contracted(1));
    EXPECT_FALSE(Contracted(5));
    // Without the setting the fixed row's column 0 is no glyph.
    grid->MouseActions().SetNodeAllExpandContract(false);
    Click(0, 5);
    EXPECT_EQ(grid->RowCount(), 9);
}

TEST_F(NodeClickTest, PlusMinusAndArrowsOnANodeRow)
{
    struct Step {
        const char* name;
        int col, row;
        TKey key;  // 0: type ch instead
        QChar ch;
        int rowsAfter;
        int colAfter;
    };
    const Step steps[] = {
        {"'-' contracts", 1, 1, 0, u'-', 4, 1},
        {"'-' again changes nothing", 1, 1, 0, u'-', 4, 1},
        {"'+' expands", 1, 1, 0, u'+', 7, 1},
        {"'+' on a plain row is just a key", 1, 2, 0, u'+', 7, 1},
        {"Left in column 0 contracts", 0, 1, VK_LEFT, QChar(), 4, 0},
        {"Right in column 0 expands", 0, 1, VK_RIGHT, QChar(), 7, 0},
        {"Right on an expanded node moves on", 0, 1, VK_RIGHT, QChar(), 7, 1},
        {"Left away from the node column moves", 2, 1, VK_LEFT, QChar(), 7, 1},
        {"Right on the contracted node 5 expands it", 0, 5, VK_RIGHT, QChar(), 9, 0},
    };
    for (const Step& s : steps) {
        grid->FocusCell(s.col, s.row, true);
        if (s.key != 0)
            Key(s.key);
        else
            grid->CharTyped(s.ch);
        EXPECT_EQ(grid->RowCount(), s.rowsAfter) << s.name;
        EXPECT_EQ(grid->Col(), s.colAfter) << s.name;
        EXPECT_FALSE(grid->EditorVisible()) << s.name;
    }
}

}  // namespace
