// Tree nodes: node rows with their levels, spans and sub-node counts; contracting and
// expanding (nested nodes, all at once, one at a time); rows inserted and removed
// inside an outline; bad rows doing nothing.
#include "GridTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class Nodes : public GridTest {
protected:
    // A grid of `rows` rows (one fixed row, one fixed column) and 3 columns; column 1
    // holds "r<real row>", column 2 a colour of its own on every row.
    void Make(int rows)
    {
        grid->SetColCount(3);
        grid->SetRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
            grid->SetCells(2, r, QStringLiteral("x%1").arg(r));
            grid->GetCellProperties(2, r)->FBrushColor = TColor(0x100 + r);
        }
    }
    // The outline most cases use: an outer node at 2 over rows 2..7 and an inner one
    // at 3 over rows 3..5, in 10 rows.
    void MakeNested()
    {
        Make(10);
        grid->AddNode(2, 6);
        grid->AddNode(3, 3);
    }
    // Column 1 of the displayed rows, joined; "-" for an empty text.
    std::string Shown() const
    {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r)
            out << (grid->Cells(1, r).isEmpty() ? QStringLiteral("-") : grid->Cells(1, r));
        return out.join(u' ').toStdString();
    }
    // The column-0 level of every displayed row.
    std::string Levels() const
    {
        std::string out;
        for (int r = 0; r < grid->RowCount(); ++r) {
            const TCellProperties* p = grid->FindCellProperties(0, r);
            out += std::to_string(p ? p->FNodeLevel : 0);
        }
        return out;
    }
    // "+" for an expanded node row, "-" for a contracted one, "." for any other row.
    std::string States() const
    {
        std::string out;
        for (int r = 0; r < grid->RowCount(); ++r)
            out += !grid->IsNode(r) ? '.' : grid->GetNodeState(r) ? '-' : '+';
        return out;
    }
    // Every shown row still carries its own colour in column 2 (nothing moved apart).
    void ExpectRowsIntact()
    {
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString text = grid->Cells(2, r);
            if (text.isEmpty())
                continue;
            const int n = text.mid(1).toInt();
            const TCellProperties* p = grid->FindCellProperties(2, r);
            ASSERT_NE(p, nullptr) << "row " << r;
            EXPECT_EQ(p->FBrushColor, TColor(0x100 + n)) << "row " << r;
        }
        EXPECT_EQ(grid->HiddenRows().CheckConsistency(), QString());
    }
};

TEST_F(Nodes, AddNodeContractAndExpandInPlace)
{
    Make(8);
    grid->SetFixedCols(0);
    grid->SetCol(0);
    grid->AddNode(2, 3);
    EXPECT_TRUE(grid->IsNode(2));
    EXPECT_FALSE(grid->IsNode(3));
    EXPECT_EQ(grid->NumNodes(), 1);
    EXPECT_EQ(grid->GetNodeSpan(2), 3);
    EXPECT_EQ(grid->GetNodeLevel(2), 1);
    EXPECT_EQ(grid->GetSubNodeCount(2), 0);
    EXPECT_FALSE(grid->GetNodeState(2));
    EXPECT_EQ(Levels(), "00111000");
    EXPECT_EQ(grid->Col(), 1);  // column 0 holds the glyphs: the current cell leaves it
    const TCellGraphic* g = grid->FindCellProperties(0, 2)->Graphic();
    EXPECT_EQ(g->FCellHAlign, haBeforeText);
    EXPECT_EQ(g->FCellVAlign, vaCenter);
    EXPECT_EQ(g->FCellAngle, 2);

    grid->ContractNode(2);
    EXPECT_TRUE(grid->GetNodeState(2));
    EXPECT_EQ(Shown(), "r0 r1 r2 r5 r6 r7");
    EXPECT_EQ(grid->ReadRealCellText(1, 3), "r3");
    grid->ExpandNode(2);
    EXPECT_FALSE(grid->GetNodeState(2));
    EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7");
    EXPECT_EQ(Levels(), "00111000");
    ExpectRowsIntact();
}

// Sequences of operations on the nested outline, with the rows shown and the node
// states after them.
TEST_F(Nodes, NestedContractAndExpand)
{
    struct Case {
        const char* name;
        std::function<void(TQelStringGrid&)> ops;
        const char* shown;
        const char* states;
    };
    const std::vector<Case> cases = {
        {"outer only", [](TQelStringGrid& g) { g.ContractNode(2); }, "r0 r1 r2 r8 r9", "..-.."},
        {"inner only", [](TQelStringGrid& g) { g.ContractNode(3); }, "r0 r1 r2 r3 r6 r7 r8 r9",
         "..+-...."},
        {"inner then outer: one block",
         [](TQelStringGrid& g) {
             g.ContractNode(3);
             g.ContractNode(2);
         },
         "r0 r1 r2 r8 r9", "..-.."},
        {"inner, outer, outer open: inner comes back open",
         [](TQelStringGrid& g) {
             g.ContractNode(3);
             g.ContractNode(2);
             g.ExpandNode(2);
         },
         "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9", "..++......"},
        {"contract all", [](TQelStringGrid& g) { g.ContractAll(); }, "r0 r1 r2 r8 r9", "..-.."},
        {"contract all, expand all",
         [](TQelStringGrid& g) {
             g.ContractNode(3);
             g.ContractAll();
             g.ExpandAll();
         },
         "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9", "..++......"},
        {"contract all, open outer: inner stays open",
         [](TQelStringGrid& g) {
             g.ContractAll();
             g.ExpandNode(2);
         },
         "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9", "..++......"},
        {"inner contracted, expand all",
         [](TQelStringGrid& g) {
             g.ContractNode(3);
             g.ExpandAll();
         },
         "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9", "..++......"},
        {"node state setter",
         [](TQelStringGrid& g) {
             g.SetNodeState(3, true);
             g.SetNodeState(3, true);  // no change
             g.SetNodeState(2, true);
             g.SetNodeState(2, false);
             g.SetNodeState(3, true);
         },
         "r0 r1 r2 r3 r6 r7 r8 r9", "..+-...."},
        {"a hidden inner node is not opened",
         [](TQelStringGrid& g) {
             g.ContractNode(2);
             g.ExpandNode(3);
         },
         "r0 r1 r2 r8 r9", "..-.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid = std::make_unique<TTestGrid>();
        MakeNested();
        c.ops(*grid);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(States(), c.states);
        ExpectRowsIntact();
        // However it was folded, opening everything gives the grid back as it was.
        grid->ExpandAll();
        EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
        EXPECT_EQ(Levels(), "0012221100");
        EXPECT_EQ(grid->NumHiddenRows(), 0);
    }
}

TEST_F(Nodes, ParentRowsLevelsAndTreeShapes)
{
    MakeNested();
    EXPECT_EQ(Levels(), "0012221100");
    // Displayed row -> parent node row, for the open outline.
    const std::vector<std::pair<int, int>> parents = {{0, -1}, {1, -1}, {2, 2}, {3, 2},  {4, 3},
                                                      {5, 3},  {6, 2},  {7, 2}, {8, -1}, {9, -1}};
    for (auto [row, parent] : parents)
        EXPECT_EQ(grid->GetParentRow(row), parent) << "row " << row;
    EXPECT_EQ(grid->GetNodeLevel(3), 2);
    // 0: node row; 2: the next row is nested as deep; 1: the last row of its level.
    const std::vector<std::pair<int, int>> shapes = {{2, 0}, {3, 0}, {4, 2}, {5, 1},
                                                     {6, 2}, {7, 1}, {8, 2}, {9, 1}};
    for (auto [row, shape] : shapes)
        EXPECT_EQ(grid->GetNodeSpanType(row), shape) << "row " << row;

    // With the inner node folded, displayed row 4 is real row 6: still under the outer node.
    grid->ContractNode(3);
    EXPECT_EQ(grid->GetParentRow(4), 2);
    EXPECT_EQ(grid->GetParentRow(5), 2);
    EXPECT_EQ(grid->GetParentRow(6), -1);
}

TEST_F(Nodes, SpanZeroReachesToTheNextNode)
{
    Make(10);
    grid->AddNode(2, 0);
    grid->AddNode(6, 2);
    grid->ContractNode(2);
    EXPECT_EQ(Shown(), "r0 r1 r2 r6 r7 r8 r9");
    grid->ContractAll();
    EXPECT_EQ(Shown(), "r0 r1 r2 r6 r8 r9");
    grid->ExpandAll();
    EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
    ExpectRowsIntact();
}

// Child rows change the spans and sub-node counts of their node and of every ancestor.
TEST_F(Nodes, ChildRowsWidenAndNarrowTheNodeAndItsParents)
{
    struct Case {
        int row, insertAt;  // InsertChildRow arguments (real row)
        int newRow;         // where the empty row lands
        int outer, inner;   // spans afterwards
        int outerSub, innerSub;
        const char* levels;  // column-0 levels afterwards
    };
    const std::vector<Case> cases = {
        // Under the level-2 node: it and its level-1 parent both grow.
        {4, 1, 5, 7, 4, 1, 1, "00122221100"},
        {4, 0, 4, 7, 4, 1, 1, "00122221100"},
        // Under the outer node only.
        {6, 1, 7, 7, 3, 1, 0, "00122211100"},
        // On the outer node row itself: a child under it; the row's texts move down.
        {2, 1, 3, 7, 3, 1, 0, "00112221100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " at " << c.insertAt);
        grid = std::make_unique<TTestGrid>();
        MakeNested();
        const int innerRow = c.newRow <= 3 ? 4 : 3;
        grid->InsertChildRow(c.row, c.insertAt);
        EXPECT_EQ(grid->Cells(1, c.newRow), "");
        EXPECT_EQ(grid->GetNodeSpan(2), c.outer);
        EXPECT_EQ(grid->GetNodeSpan(innerRow), c.inner);
        EXPECT_EQ(grid->GetSubNodeCount(2), c.outerSub);
        EXPECT_EQ(grid->GetSubNodeCount(innerRow), c.innerSub);
        EXPECT_EQ(Levels(), c.levels);
        // Folding the outer node takes the new row with it.
        grid->ContractNode(2);
        EXPECT_EQ(Shown(), "r0 r1 r2 r8 r9");
        grid->ExpandNode(2);
        // Removing the row again gives the outline back.
        grid->RemoveChildRow(c.newRow);
        EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
        EXPECT_EQ(grid->GetNodeSpan(2), 6);
        EXPECT_EQ(grid->GetNodeSpan(3), 3);
        EXPECT_EQ(grid->GetSubNodeCount(2), 0);
        EXPECT_EQ(grid->GetSubNodeCount(3), 0);
        EXPECT_EQ(Levels(), "0012221100");
        ExpectRowsIntact();
    }
}

TEST_F(Nodes, ChildRowAtANodeRowTakesItsContent)
{
    MakeNested();
    grid->GetCellProperties(1, 3)->FObject = 42;
    grid->InsertChildRow(3, 0);
    EXPECT_TRUE(grid->IsNode(3));
    EXPECT_EQ(grid->Cells(1, 3), "");
    EXPECT_EQ(grid->Cells(1, 4), "r3");
    EXPECT_EQ(grid->Cells(2, 4), "x3");
    EXPECT_EQ(grid->FindCellProperties(1, 3)->FObject, 0);
    EXPECT_EQ(grid->FindCellProperties(1, 4)->FObject, 42);
    // The row goes under the node itself, so the node and its parent both grow.
    EXPECT_EQ(grid->GetNodeSpan(3), 4);
    EXPECT_EQ(grid->GetSubNodeCount(3), 1);
    EXPECT_EQ(grid->GetNodeSpan(2), 7);
    EXPECT_EQ(Levels(), "00122221100");
}

// Rows inserted or removed above a folded node keep its hidden rows at their places.
TEST_F(Nodes, HiddenRowsComeBackInPlaceAfterRowsMove)
{
    struct Case {
        const char* name;
        std::function<void(TQelStringGrid&)> ops;
        const char* shown;  // after opening everything
    };
    const std::vector<Case> cases = {
        {"normal row above", [](TQelStringGrid& g) { g.InsertNormalRow(1); },
         "r0 - r1 r2 r3 r4 r5 r6 r7 r8 r9"},
        {"normal row removed above", [](TQelStringGrid& g) { g.RemoveNormalRow(1); },
         "r0 r2 r3 r4 r5 r6 r7 r8 r9"},
        {"child row in the other node", [](TQelStringGrid& g) { g.InsertChildRow(3, 1); },
         "r0 r1 r2 r3 - r4 r5 r6 r7 r8 r9"},
        {"child row removed from the other node", [](TQelStringGrid& g) { g.RemoveChildRow(3); },
         "r0 r1 r2 r4 r5 r6 r7 r8 r9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid = std::make_unique<TTestGrid>();
        Make(10);
        grid->AddNode(2, 3);
        grid->AddNode(6, 3);
        grid->ContractNode(6);
        c.ops(*grid);
        ExpectRowsIntact();
        grid->ExpandAll();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(grid->NumHiddenRows(), 0);
        ExpectRowsIntact();
    }
}

TEST_F(Nodes, RemovingNodesOpensThemAndLowersLevels)
{
    MakeNested();
    grid->ContractNode(3);
    grid->RemoveNode(3);
    EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
    EXPECT_EQ(Levels(), "0011111100");
    EXPECT_EQ(grid->NumNodes(), 1);
    EXPECT_FALSE(grid->IsNode(3));

    grid->AddNode(3, 3);
    grid->ContractAll();
    grid->RemoveAllNodes();
    EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
    EXPECT_EQ(Levels(), "0000000000");
    EXPECT_EQ(grid->NumNodes(), 0);
    EXPECT_EQ(States(), "..........");

    // A node made twice over the same row is still one node.
    grid->AddNode(2, 2);
    grid->AddNode(2, 3);
    EXPECT_EQ(grid->NumNodes(), 1);
    EXPECT_EQ(Levels(), "0011100000");
    // A normal row removal of a node row takes the node with it.
    grid->ContractNode(2);
    grid->RemoveNormalRow(2);
    EXPECT_EQ(grid->NumNodes(), 0);
    EXPECT_EQ(Shown(), "r0 r1 r3 r4 r5 r6 r7 r8 r9");
    ExpectRowsIntact();
}

// ContractAll hides its rows as one filter level; once they are all back (ExpandAll,
// RemoveAllNodes, the last RemoveNode) the level is given back, so a filter applied
// afterwards and UnHideRowList work on the level they expect.
TEST_F(Nodes, ContractAllGivesItsLevelBack)
{
    const std::vector<std::pair<const char*, std::function<void(TQelStringGrid&)>>> openings = {
        {"ExpandAll", [](TQelStringGrid& g) { g.ExpandAll(); }},
        {"ContractAll twice, then ExpandAll",
         [](TQelStringGrid& g) {
             g.ContractAll();
             g.ExpandAll();
         }},
        {"RemoveAllNodes", [](TQelStringGrid& g) { g.RemoveAllNodes(); }},
        {"RemoveNode of both",
         [](TQelStringGrid& g) {
             g.RemoveNode(2);
             g.RemoveNode(3);
         }},
    };
    for (const auto& [name, open] : openings) {
        SCOPED_TRACE(name);
        grid = std::make_unique<TTestGrid>();
        MakeNested();
        grid->ContractAll();
        EXPECT_EQ(grid->FilterLevel(), 1);
        open(*grid);
        EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
        EXPECT_EQ(grid->FilterLevel(), 0);
        // A filter level on top now is the first one: taking it away shows its rows.
        grid->HideRowList({8, 9});
        EXPECT_EQ(grid->FilterLevel(), 1);
        grid->UnHideRowList();
        EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
    }
    // A filter applied over the contracted outline keeps its level: the outline's
    // level is not taken from under it.
    grid = std::make_unique<TTestGrid>();
    MakeNested();
    grid->ContractAll();
    grid->HideRowList({grid->RowCount() - 1});
    grid->ExpandAll();
    EXPECT_EQ(grid->FilterLevel(), 2);
    ExpectRowsIntact();
}

TEST_F(Nodes, ClearingTheGridRemovesNodes)
{
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        grid = std::make_unique<TTestGrid>();
        MakeNested();
        grid->ContractNode(2);
        if (how == 0) {
            grid->Clear();
        } else if (how == 1) {
            grid->ClearAll();
        } else {
            grid->SetFixedCols(0);
            grid->ClearNormalCells();
        }
        EXPECT_EQ(grid->NumNodes(), 0);
        EXPECT_EQ(grid->NumHiddenRows(), 0);
        EXPECT_EQ(States(), "..........");
    }
}

// A node row cleared, removed or deleted by the plain row operations is no node any
// more: the count follows, so the grid does not go on behaving as an outline.
TEST_F(Nodes, PlainRowOperationsOnNodeRowsKeepTheCount)
{
    const std::vector<std::pair<const char*, std::function<void(TQelStringGrid&)>>> ops = {
        {"ClearRows", [](TQelStringGrid& g) { g.ClearRows(3, 1); }},
        {"ClearRect from column 0", [](TQelStringGrid& g) { g.ClearRect(0, 3, 1, 3); }},
        {"RemoveRows", [](TQelStringGrid& g) { g.RemoveRows(3, 1); }},
        {"DeleteRows", [](TQelStringGrid& g) { g.DeleteRows(3, 1); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        grid = std::make_unique<TTestGrid>();
        MakeNested();
        op(*grid);
        EXPECT_EQ(grid->NumNodes(), 1);
        grid->ClearRows(2, 1);
        EXPECT_EQ(grid->NumNodes(), 0);
        EXPECT_EQ(grid->GetParentRow(4), -1);
        // Clearing other columns leaves nodes alone.
        grid->AddNode(5, 2);
        grid->ClearRect(1, 0, 2, grid->RowCount() - 1);
        EXPECT_EQ(grid->NumNodes(), 1);
    }
}

TEST_F(Nodes, ExpandOneClosesTheOthers)
{
    Make(12);
    grid->AddNode(1, 3);
    grid->AddNode(4, 6);
    grid->AddNode(5, 2);
    grid->ContractAll();
    grid->CellNode().SetExpandOne(true);
    grid->ExpandNode(1);
    EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r10 r11");
    grid->ExpandNode(4);
    EXPECT_EQ(Shown(), "r0 r1 r4 r5 r6 r7 r8 r9 r10 r11");
    // The nested node opens inside its open parent; the parent stays open.
    grid->ContractNode(5);
    grid->ExpandNode(5);
    EXPECT_EQ(Shown(), "r0 r1 r4 r5 r6 r7 r8 r9 r10 r11");
    ExpectRowsIntact();
}

// Rows outside the grid and rows that are not nodes: nothing changes, queries answer
// their "not a node" values.
TEST_F(Nodes, BadRowsDoNothing)
{
    MakeNested();
    grid->ContractNode(3);
    const std::string shown = Shown();
    const std::string levels = Levels();
    const std::string states = States();
    const std::vector<std::pair<const char*, std::function<void(TQelStringGrid&, int)>>> ops = {
        {"AddNode", [](TQelStringGrid& g, int r) { g.AddNode(r, -1); }},
        {"RemoveNode", [](TQelStringGrid& g, int r) { g.RemoveNode(r); }},
        {"ExpandNode", [](TQelStringGrid& g, int r) { g.ExpandNode(r); }},
        {"ContractNode", [](TQelStringGrid& g, int r) { g.ContractNode(r); }},
        {"SetNodeState", [](TQelStringGrid& g, int r) { g.SetNodeState(r, true); }},
        {"SetNodeSpan", [](TQelStringGrid& g, int r) { g.SetNodeSpan(r, 9); }},
        {"UpdateNodeSpan", [](TQelStringGrid& g, int r) { g.UpdateNodeSpan(r, 1); }},
        {"UpdateSubNodeCount", [](TQelStringGrid& g, int r) { g.UpdateSubNodeCount(r, 1); }},
    };
    for (int row : {-5, -1, 1, 6, 7, 40, 1 << 30}) {
        for (const auto& [name, op] : ops) {
            SCOPED_TRACE(testing::Message() << name << " " << row);
            if (std::string(name) == "AddNode" || !grid->IsNode(row))
                op(*grid, row);
            EXPECT_EQ(Shown(), shown);
            EXPECT_EQ(Levels(), levels);
            EXPECT_EQ(States(), states);
            EXPECT_EQ(grid->NumNodes(), 2);
        }
        if (row < 0 || row >= grid->RowCount()) {
            grid->InsertChildRow(row, 0);
            grid->RemoveChildRow(row);
            grid->RemoveNormalRow(row);
            EXPECT_EQ(Shown(), shown);
        }
        EXPECT_FALSE(grid->IsNode(row));
        EXPECT_FALSE(grid->IsSummary(row));
        EXPECT_FALSE(grid->GetNodeState(row));
        EXPECT_EQ(grid->GetNodeLevel(row), -1);
        EXPECT_EQ(grid->GetNodeSpan(row), -1);
        EXPECT_EQ(grid->GetSubNodeCount(row), 0);
        if (row < 0 || row >= grid->RowCount()) {
            EXPECT_EQ(grid->GetParentRow(row), -1);
        }
    }
    // No nodes at all: nothing has a parent, and folding everything does nothing.
    grid->RemoveAllNodes();
    EXPECT_EQ(grid->GetParentRow(4), -1);
    grid->ContractAll();
    EXPECT_EQ(grid->NumHiddenRows(), 0);
    EXPECT_EQ(grid->FilterLevel(), 0);
}

}  // namespace
