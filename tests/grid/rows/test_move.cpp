// Moving and exchanging rows and columns: the order of the cells, what travels with a
// line (heights, widths, objects, hidden columns, hidden rows' texts, the sort column),
// the column order record, the callbacks, the coupled grid and header dragging.
#include "GridTestSupport.h"

#include "QelGridUndo.h"
#include "cells/MergeSpans.h"
#include "look/FloatingFooter.h"
#include "rows/GridFilter.h"

#include <QRandomGenerator>

#include <functional>
#include <numeric>

namespace {

class Move : public GridTest {
protected:
    // Six rows A .. F in column 0 (no fixed lines); column c of row r holds "<letter><c>".
    void MakeRows()
    {
        grid->SetColCount(3);
        grid->SetRowCount(6);
        grid->SetFixedRows(0);
        grid->SetFixedCols(0);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c)
                grid->SetCells(c, r, QString(QChar(u'A' + r)) + (c ? QString::number(c) : ""));
    }
    // Six columns with headers A .. F in row 0 and "<letter><row>" below (no fixed lines).
    void MakeCols(int rows = 4)
    {
        grid->SetColCount(6);
        grid->SetRowCount(rows);
        grid->SetFixedRows(0);
        grid->SetFixedCols(0);
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < rows; ++r)
                grid->SetCells(c, r, QString(QChar(u'A' + c)) + (r ? QString::number(r) : ""));
    }
    // Column 0 of the displayed rows (row 0 of the displayed columns; Cells takes real
    // columns), joined.
    std::string RowOrder() const
    {
        std::string s;
        for (int r = 0; r < grid->RowCount(); ++r)
            s += grid->Cells(0, r).toStdString().substr(0, 1);
        return s;
    }
    std::string ColOrder() const
    {
        std::string s;
        for (int c = 0; c < grid->ColCount(); ++c)
            s += grid->Cells(grid->RealColIndex(c), 0).toStdString().substr(0, 1);
        return s;
    }
    // Every row still holds its own texts across all columns.
    void ExpectRowsWhole()
    {
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString letter = grid->Cells(0, r);
            for (int c = 1; c < 3; ++c)
                EXPECT_EQ(grid->Cells(c, r), letter + QString::number(c)) << "row " << r;
        }
    }
};

struct TOrderCase {
    const char* name;
    std::function<void(TQelStringGrid&)> op;
    const char* order;
};

TEST_F(Move, RowOperationsGiveTheOrderOfTheirTable)
{
    const TOrderCase cases[] = {
        {"MoveRow down", [](TQelStringGrid& g) { g.MoveRow(2, 5); }, "ABDEFC"},
        {"MoveRow up", [](TQelStringGrid& g) { g.MoveRow(5, 2); }, "ABFCDE"},
        {"MoveRow there and back",
         [](TQelStringGrid& g) {
             g.MoveRow(2, 5);
             g.MoveRow(5, 2);
         },
         "ABCDEF"},
        {"MoveRow first to last", [](TQelStringGrid& g) { g.MoveRow(0, 5); }, "BCDEFA"},
        {"MoveRow last to first", [](TQelStringGrid& g) { g.MoveRow(5, 0); }, "FABCDE"},
        {"MoveRow same index", [](TQelStringGrid& g) { g.MoveRow(3, 3); }, "ABCDEF"},
        {"MoveRow from past the end", [](TQelStringGrid& g) { g.MoveRow(6, 1); }, "ABCDEF"},
        {"MoveRow to past the end", [](TQelStringGrid& g) { g.MoveRow(1, 6); }, "ABCDEF"},
        {"MoveRow negative", [](TQelStringGrid& g) { g.MoveRow(-1, 2); }, "ABCDEF"},
        {"MoveRows after the next rows", [](TQelStringGrid& g) { g.MoveRows(1, 4, 2); }, "ADBCEF"},
        {"MoveRows up", [](TQelStringGrid& g) { g.MoveRows(4, 1, 2); }, "AEFBCD"},
        {"MoveRows to the end", [](TQelStringGrid& g) { g.MoveRows(1, 6, 2); }, "ADEFBC"},
        {"MoveRows before the row after it", [](TQelStringGrid& g) { g.MoveRows(1, 3, 2); },
         "ABCDEF"},
        {"MoveRows into itself moves down", [](TQelStringGrid& g) { g.MoveRows(1, 2, 2); },
         "ADBCEF"},
        {"MoveRows past the end is cut", [](TQelStringGrid& g) { g.MoveRows(4, 0, 5); }, "EFABCD"},
        {"MoveRows count 0", [](TQelStringGrid& g) { g.MoveRows(1, 4, 0); }, "ABCDEF"},
        {"MoveRows same index", [](TQelStringGrid& g) { g.MoveRows(2, 2, 3); }, "ABCDEF"},
        {"MoveRows to beyond the end", [](TQelStringGrid& g) { g.MoveRows(1, 7, 2); }, "ABCDEF"},
        {"SwapRows", [](TQelStringGrid& g) { g.SwapRows(1, 3); }, "ADCBEF"},
        {"SwapRows neighbours", [](TQelStringGrid& g) { g.SwapRows(4, 3); }, "ABCEDF"},
        {"SwapRows first and last", [](TQelStringGrid& g) { g.SwapRows(0, 5); }, "FBCDEA"},
        {"SwapRows same", [](TQelStringGrid& g) { g.SwapRows(2, 2); }, "ABCDEF"},
        {"SwapRows out of range", [](TQelStringGrid& g) { g.SwapRows(2, 9); }, "ABCDEF"},
    };
    for (const TOrderCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        MakeRows();
        tc.op(*grid);
        EXPECT_EQ(RowOrder(), tc.order);
        ExpectRowsWhole();
    }
}

TEST_F(Move, ColumnOperationsGiveTheOrderOfTheirTable)
{
    const TOrderCase cases[] = {
        {"MoveColumn right", [](TQelStringGrid& g) { g.MoveColumn(1, 3); }, "ACDBEF"},
        {"MoveColumn left", [](TQelStringGrid& g) { g.MoveColumn(4, 1); }, "AEBCDF"},
        {"MoveColumn first to last", [](TQelStringGrid& g) { g.MoveColumn(0, 5); }, "BCDEFA"},
        {"MoveColumn last to first", [](TQelStringGrid& g) { g.MoveColumn(5, 0); }, "FABCDE"},
        {"MoveColumn same", [](TQelStringGrid& g) { g.MoveColumn(2, 2); }, "ABCDEF"},
        {"MoveColumn out of range", [](TQelStringGrid& g) { g.MoveColumn(2, 6); }, "ABCDEF"},
        {"SwapColumns", [](TQelStringGrid& g) { g.SwapColumns(4, 1); }, "AECDBF"},
        {"SwapColumns neighbours", [](TQelStringGrid& g) { g.SwapColumns(2, 3); }, "ABDCEF"},
        {"SwapColumns out of range", [](TQelStringGrid& g) { g.SwapColumns(-1, 3); }, "ABCDEF"},
    };
    for (const TOrderCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        MakeCols();
        tc.op(*grid);
        EXPECT_EQ(ColOrder(), tc.order);
        for (int c = 0; c < 6; ++c)
            for (int r = 1; r < grid->RowCount(); ++r)
                EXPECT_EQ(grid->Cells(c, r), grid->Cells(c, 0) + QString::number(r));
    }
}

TEST_F(Move, HeightsAndWidthsTravelWithEnhRowColMove)
{
    for (const bool enh : {true, false}) {
        SCOPED_TRACE(enh ? "EnhRowColMove on" : "EnhRowColMove off");
        grid = std::make_unique<TTestGrid>();
        MakeRows();
        grid->SetEnhRowColMove(enh);
        grid->SetRowHeights(2, 40);
        grid->MoveRow(2, 5);
        EXPECT_EQ(grid->RowHeights(5), enh ? 40 : grid->DefaultRowHeight());
        EXPECT_EQ(grid->RowHeights(2), enh ? grid->DefaultRowHeight() : 40);

        grid = std::make_unique<TTestGrid>();
        MakeCols();
        grid->SetEnhRowColMove(enh);
        grid->SetColWidths(1, 99);
        grid->MoveColumn(1, 4);
        EXPECT_EQ(grid->ColWidths(4), enh ? 99 : grid->DefaultColWidth());
        EXPECT_EQ(grid->ColWidths(1), enh ? grid->DefaultColWidth() : 99);
    }
}

TEST_F(Move, ExchangesTakeHeightsWidthsAndPropertiesAlong)
{
    MakeRows();
    grid->SetRowHeights(1, 33);
    grid->GetCellProperties(1, 1)->FBrushColor = TColor(0x123456);
    grid->AddCheckBox(2, 3, true, false);
    grid->SwapRows(1, 3);
    EXPECT_EQ(grid->RowHeights(3), 33);
    EXPECT_EQ(grid->RowHeights(1), grid->DefaultRowHeight());
    ASSERT_NE(grid->FindCellProperties(1, 3), nullptr);
    EXPECT_EQ(grid->FindCellProperties(1, 3)->FBrushColor, TColor(0x123456));
    EXPECT_TRUE(grid->HasCheckBox(2, 1));
    EXPECT_FALSE(grid->HasCheckBox(2, 3));
    // A moved row takes its box along too.
    grid->MoveRow(1, 4);
    EXPECT_TRUE(grid->HasCheckBox(2, 4));

    MakeCols();
    grid->SetColWidths(1, 80);
    grid->SwapColumns(1, 3);
    EXPECT_EQ(grid->ColWidths(3), 80);
    EXPECT_EQ(grid->ColWidths(1), grid->DefaultColWidth());

    // SwapCells exchanges texts and objects and nothing else.
    grid->SetRowHeights(1, 50);
    grid->GetCellProperties(0, 1)->FBrushColor = TColor(0x0000FF);
    grid->SwapCells(TGridCoord{0, 1}, TGridCoord{5, 2});
    EXPECT_EQ(grid->Cells(0, 1), "F2");
    EXPECT_EQ(grid->Cells(5, 2), "A1");
    EXPECT_EQ(grid->FindCellProperties(0, 1), nullptr);
    ASSERT_NE(grid->FindCellProperties(5, 2), nullptr);
    EXPECT_EQ(grid->FindCellProperties(5, 2)->FBrushColor, TColor(0x0000FF));
    EXPECT_EQ(grid->RowHeights(1), 50);
    grid->SwapCells(TGridCoord{0, 1}, TGridCoord{6, 1});  // outside: nothing
    EXPECT_EQ(grid->Cells(0, 1), "F2");
}

TEST_F(Move, ColumnOrderIsRecordedAndRestored)
{
    MakeCols();
    EXPECT_TRUE(grid->ColumnOrder().empty());
    EXPECT_EQ(grid->ColumnPosition(1), 1);  // nothing recorded
    grid->MoveColumn(1, 3);
    grid->MoveColumn(3, 1);
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    grid->MoveColumn(1, 3);
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 2, 3, 1, 4, 5}));
    EXPECT_EQ(grid->ColumnPosition(1), 3);
    EXPECT_EQ(grid->ColumnAtPosition(3), 1);
    grid->MoveColumn(5, 0);
    grid->SwapColumns(2, 4);
    EXPECT_EQ(grid->ColumnOrder().size(), 6u);
    grid->ResetColumnOrder();
    EXPECT_EQ(ColOrder(), "ABCDEF");
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    // A saved record put in place, then restored: every column goes to its position.
    grid->ClearColumnOrder();
    grid->AssignColumnOrder({3, 0, 1, 2, 4, 5});
    grid->ResetColumnOrder();
    EXPECT_EQ(ColOrder(), "BCDAEF");
    // A record read from elsewhere that is no permutation ends the passes all the same.
    grid->AssignColumnOrder({5, 5, 5, 0, 0, 9});
    grid->ResetColumnOrder();
    EXPECT_EQ(grid->ColCount(), 6);
}

TEST_F(Move, TheColumnOrderFollowsInsertedAndRemovedColumns)
{
    MakeCols();
    grid->MoveColumn(1, 3);  // A C D B E F, recorded 0 2 3 1 4 5
    grid->InsertCols(2, 1);  // A C - D B E F
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 2, 6, 3, 1, 4, 5}));
    grid->RemoveCols(1, 1);  // A - D B E F
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 5, 2, 1, 3, 4}));
    grid->SetColCount(8);  // two columns added at the end: recorded after the others
    grid->SwapColumns(0, 7);
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{7, 5, 2, 1, 3, 4, 6, 0}));
    grid->ResetColumnOrder();
    EXPECT_EQ(ColOrder().substr(0, 5), "ABDEF");
}

TEST_F(Move, TheSortColumnAndIndexesFollow)
{
    MakeCols();
    struct TCase {
        int sortCol, from, to, expected;
    } cases[] = {{1, 1, 4, 4}, {2, 1, 4, 1}, {4, 1, 4, 3},
                 {5, 1, 4, 5}, {1, 4, 1, 2}, {4, 4, 1, 1}};
    for (const TCase& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.sortCol << ": " << tc.from << " > " << tc.to);
        grid->SortSettings().Column = tc.sortCol;
        grid->MoveColumn(tc.from, tc.to);
        EXPECT_EQ(grid->SortSettings().Column, tc.expected);
    }
    grid->SortIndexes().clear();
    grid->SortIndexes().AddIndex(2, false);
    grid->SortIndexes().AddIndex(5, true);
    grid->MoveColumn(2, 5);
    ASSERT_EQ(grid->SortIndexes().size(), 2u);
    EXPECT_EQ(TSortIndexList::Column(grid->SortIndexes()[0]), 5);
    EXPECT_TRUE(TSortIndexList::Descending(grid->SortIndexes()[0]));
    EXPECT_EQ(TSortIndexList::Column(grid->SortIndexes()[1]), 4);
    EXPECT_FALSE(TSortIndexList::Descending(grid->SortIndexes()[1]));
    grid->SortSettings().Column = 1;
    grid->SwapColumns(1, 3);
    EXPECT_EQ(grid->SortSettings().Column, 3);
}

TEST_F(Move, TheCurrentColumnFollows)
{
    MakeCols();
    struct TCase {
        int current, from, to, expected;
    } cases[] = {{2, 2, 4, 4}, {3, 2, 4, 2}, {4, 2, 4, 3}, {5, 2, 4, 5},
                 {4, 4, 1, 1}, {1, 4, 1, 2}, {3, 4, 1, 4}, {0, 4, 1, 0}};
    for (const TCase& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.current << ": " << tc.from << " > " << tc.to);
        grid->SetCol(tc.current);
        grid->MoveColumn(tc.from, tc.to);
        EXPECT_EQ(grid->Col(), tc.expected);
    }
}

TEST_F(Move, HiddenColumnsStayHiddenWithTheirColumns)
{
    MakeCols();
    grid->HideColumn(2);  // C: displayed A B D E F
    EXPECT_EQ(ColOrder(), "ABDEF");
    grid->MoveColumn(1, 3);  // B after E
    EXPECT_EQ(ColOrder(), "ADEBF");
    grid->MoveColumn(3, 0);
    EXPECT_EQ(ColOrder(), "BADEF");
    grid->SwapColumns(0, 4);
    EXPECT_EQ(ColOrder(), "FADEB");
    EXPECT_EQ(grid->NumHiddenColumns(), 1);
    grid->UnHideColumnsAll();
    // C comes back between the columns it stood between.
    EXPECT_EQ(ColOrder(), "FACDEB");
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(grid->Cells(c, 2), grid->Cells(c, 0) + "2");
}

TEST_F(Move, HiddenRowsTextsAndObjectsMoveWithTheirColumns)
{
    MakeCols(6);
    grid->GetCellProperties(1, 3)->FBrushColor = TColor(0xABCDEF);
    grid->HideRows(2, 3);
    grid->MoveColumn(1, 4);
    grid->SwapColumns(0, 2);
    grid->UnHideRowsAll();
    EXPECT_EQ(ColOrder(), "DCAEBF");
    for (int r = 1; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(grid->Cells(c, r), grid->Cells(c, 0) + QString::number(r)) << c << "/" << r;
    ASSERT_NE(grid->FindCellProperties(4, 3), nullptr);
    EXPECT_EQ(grid->FindCellProperties(4, 3)->FBrushColor, TColor(0xABCDEF));
}

TEST_F(Move, RowMovesKeepHiddenRowsAmongTheirNeighbours)
{
    MakeRows();
    grid->HideRow(2);  // C hidden: A B D E F
    grid->MoveRow(1, 3);
    EXPECT_EQ(RowOrder(), "ADEBF");
    grid->MoveRows(0, 5, 2);  // A D to the end
    EXPECT_EQ(RowOrder(), "EBFAD");
    grid->UnHideRowsAll();
    // C was hidden between B and D; it comes back right before D.
    EXPECT_EQ(RowOrder(), "EBFACD");
    ExpectRowsWhole();
    EXPECT_EQ(grid->HiddenRows().CheckConsistency(), QString());
}

TEST_F(Move, CallbacksAndTheCoupledGrid)
{
    MakeRows();
    std::vector<std::string> calls;
    grid->OnRowMoved = [&](TObject*, int f, int t) {
        calls.push_back("row " + std::to_string(f) + ">" + std::to_string(t));
    };
    grid->OnColumnMoved = [&](TObject*, int f, int t) {
        calls.push_back("col " + std::to_string(f) + ">" + std::to_string(t));
    };
    auto other = std::make_unique<TTestGrid>();
    other->SetColCount(3);
    other->SetRowCount(6);
    other->SetFixedRows(0);
    other->SetFixedCols(0);
    for (int r = 0; r < 6; ++r)
        other->SetCells(0, r, QString(QChar(u'a' + r)));
    int otherMoves = 0;
    other->OnRowMoved = [&](TObject*, int, int) { ++otherMoves; };
    // Coupled both ways: each repeats the other's moves once, never echoes back.
    grid->SyncGrid().SetGrid(other.get());
    grid->SyncGrid().SetMoveRow(true);
    other->SyncGrid().SetGrid(grid.get());
    other->SyncGrid().SetMoveRow(true);
    grid->MoveRow(0, 2);
    grid->MoveColumn(0, 1);  // columns are not coupled
    EXPECT_EQ(calls, (std::vector<std::string>{"row 0>2", "col 0>1"}));
    EXPECT_EQ(otherMoves, 1);
    EXPECT_EQ(other->Cells(0, 2), "a");
    EXPECT_EQ(RowOrder(), "BCADEF");
    other->MoveRow(2, 0);
    EXPECT_EQ(RowOrder(), "ABCDEF");
    EXPECT_FALSE(grid->SyncedMove());
    // A coupled grid that goes away leaves no dangling reference behind.
    other.reset();
    EXPECT_EQ(grid->SyncGrid().Grid(), nullptr);
    grid->MoveRow(0, 1);
    EXPECT_EQ(RowOrder(), "BACDEF");
}

// Columns moved and exchanged at random against a model of the order; the record and the
// hidden-column store stay consistent and every column keeps its cells.
TEST_F(Move, RandomColumnMovesFollowAModel)
{
    QRandomGenerator rng(20261214);
    grid->SetColCount(9);
    grid->SetRowCount(3);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 3; ++r)
            grid->SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
    std::vector<int> model(9);
    std::iota(model.begin(), model.end(), 0);
    grid->SetColumnOrder();
    for (int step = 0; step < 400; ++step) {
        const int a = int(rng.bounded(9)), b = int(rng.bounded(9));
        if (rng.bounded(2)) {
            grid->MoveColumn(a, b);
            if (a != b) {
                const int v = model[size_t(a)];
                model.erase(model.begin() + a);
                model.insert(model.begin() + b, v);
            }
        } else {
            grid->SwapColumns(a, b);
            std::swap(model[size_t(a)], model[size_t(b)]);
        }
        ASSERT_EQ(std::vector<int32_t>(model.begin(), model.end()), grid->ColumnOrder())
            << "step " << step;
    }
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 3; ++r)
            ASSERT_EQ(grid->Cells(c, r), QStringLiteral("%1/%2").arg(model[size_t(c)]).arg(r));
    grid->ResetColumnOrder();
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(grid->Cells(c, 0), QStringLiteral("%1/0").arg(c));
}

// Dragging a header with the mouse moves the line where the options allow it.
TEST_F(Move, HeaderDragsMoveColumnsAndRows)
{
    grid->SetColCount(6);
    grid->SetRowCount(6);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetClientSize(600, 400);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
            grid->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(r));
    const auto at = [&](int col, int row) {
        const TRect rc = grid->CellRect(col, row);
        return TPoint{rc.Left + 5, rc.Top + 5};
    };
    const auto drag = [&](TPoint from, TPoint to) {
        grid->MouseDown(mbLeft, TShiftState{}, from.X, from.Y);
        grid->MouseMove(TShiftState{ssLeft}, to.X, to.Y);
        grid->MouseUp(mbLeft, TShiftState{}, to.X, to.Y);
    };
    int moves = 0;
    grid->OnColumnMoved = [&](TObject*, int, int) { ++moves; };
    // Without goColMoving nothing moves.
    drag(at(1, 0), at(4, 0));
    EXPECT_EQ(grid->Cells(1, 0), "B0");
    grid->SetOptions(grid->Options() + goColMoving + goRowMoving);
    drag(at(1, 0), at(4, 0));
    EXPECT_EQ(grid->Cells(4, 0), "B0");
    EXPECT_EQ(grid->Cells(4, 3), "B3");
    EXPECT_EQ(grid->Cells(1, 0), "C0");
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(grid->ColumnPosition(1), 4);
    // The fixed column neither moves nor takes a moved column.
    drag(at(0, 0), at(3, 0));
    EXPECT_EQ(grid->Cells(0, 0), "A0");
    drag(at(2, 0), at(0, 0));
    EXPECT_EQ(grid->Cells(0, 0), "A0");
    EXPECT_EQ(grid->Cells(1, 0), "D0");
    // Rows by their fixed cells.
    drag(at(0, 5), at(0, 1));
    EXPECT_EQ(grid->Cells(0, 1), "A5");
    EXPECT_EQ(grid->Cells(0, 2), "A1");
    EXPECT_EQ(grid->Cells(0, 0), "A0");
}

// State kept by line outside the cells' texts and objects follows moves and exchanges;
// a merged range stays whole where its lines stay together and is split where a change
// tears it apart.  Each case: set up on the rows A .. F (or columns A .. F), rearrange,
// then check.
struct TLineStateCase {
    const char* name;
    bool columns;
    std::function<void(TTestGrid&)> setup, op, check;
};

TEST_F(Move, StateKeptByLineFollowsTheLines)
{
    const auto merged = [](TTestGrid& g, int c, int r) { return g.IsMergedCell(c, r); };
    const TLineStateCase cases[] = {
        {"row mark, MoveRow", false, [](TTestGrid& g) { g.MarkRowModified(1); },
         [](TTestGrid& g) { g.MoveRow(1, 4); },
         [](TTestGrid& g) {
             EXPECT_TRUE(g.RowModified(4));
             EXPECT_FALSE(g.RowModified(1));
             EXPECT_EQ(g.ModifiedRowCount(), 1);
         }},
        {"row mark, MoveRows", false, [](TTestGrid& g) { g.MarkRowModified(2); },
         [](TTestGrid& g) { g.MoveRows(1, 5, 2); },  // B, C after E: A D E B C F
         [](TTestGrid& g) {
             EXPECT_TRUE(g.RowModified(4));
             EXPECT_EQ(g.ModifiedRowCount(), 1);
         }},
        {"row mark, SwapRows", false, [](TTestGrid& g) { g.MarkRowModified(5); },
         [](TTestGrid& g) { g.SwapRows(5, 0); },
         [](TTestGrid& g) {
             EXPECT_TRUE(g.RowModified(0));
             EXPECT_FALSE(g.RowModified(5));
         }},
        {"range moved whole with its row", false, [](TTestGrid& g) { g.MergeCells(0, 2, 2, 1); },
         [](TTestGrid& g) { g.MoveRow(2, 5); },
         [&](TTestGrid& g) {
             EXPECT_EQ(g.BaseCell(1, 5), (TGridCoord{0, 5}));
             EXPECT_FALSE(merged(g, 1, 2));
             EXPECT_EQ(g.MergeCount(), 1);
         }},
        {"range of two rows shifted", false, [](TTestGrid& g) { g.MergeCells(1, 3, 1, 2); },
         [](TTestGrid& g) { g.MoveRow(1, 5); },
         [&](TTestGrid& g) {
             EXPECT_EQ(g.BaseCell(1, 3), (TGridCoord{1, 2}));
             EXPECT_EQ(g.MergeCount(), 1);
         }},
        {"range torn by a row move", false, [](TTestGrid& g) { g.MergeCells(0, 1, 2, 2); },
         [](TTestGrid& g) { g.MoveRow(2, 5); },
         [&](TTestGrid& g) {
             for (int r : {1, 2, 5})
                 EXPECT_FALSE(merged(g, 1, r)) << r;
             EXPECT_EQ(g.MergeCount(), 0);
         }},
        {"range torn by a row swap", false, [](TTestGrid& g) { g.MergeCells(0, 3, 1, 2); },
         [](TTestGrid& g) { g.SwapRows(3, 4); },
         [&](TTestGrid& g) {
             EXPECT_FALSE(merged(g, 0, 3));
             EXPECT_FALSE(merged(g, 0, 4));
         }},
        {"range torn by a column move", true, [](TTestGrid& g) { g.MergeCells(1, 2, 2, 1); },
         [](TTestGrid& g) { g.MoveColumn(2, 4); },
         [&](TTestGrid& g) {
             for (int c : {1, 2, 4})
                 EXPECT_FALSE(merged(g, c, 2)) << c;
         }},
        {"ignored sort columns", true,
         [](TTestGrid& g) {
             g.IgnoreColumns() = {1, 4};
         },
         [](TTestGrid& g) { g.MoveColumn(1, 3); },  // A C D B E F
         [](TTestGrid& g) {
             EXPECT_EQ(g.IgnoreColumns(), (std::vector<int>{3, 4}));
         }},
        {"tab stop, SwapColumns", true, [](TTestGrid& g) { g.SetTabStops(1, false); },
         [](TTestGrid& g) { g.SwapColumns(1, 3); },
         [](TTestGrid& g) {
             EXPECT_FALSE(g.TabStops(3));
             EXPECT_TRUE(g.TabStops(1));
         }},
        {"previewed column, MoveColumn", true,
         [](TTestGrid& g) { g.FloatingFooter().SetColumn(2); },
         [](TTestGrid& g) { g.MoveColumn(2, 4); },
         [](TTestGrid& g) { EXPECT_EQ(g.FloatingFooter().Column(), 4); }},
        {"filter condition, SwapColumns", true,
         [](TTestGrid& g) { g.Filter().ColumnFilter(2).SetCondition(QStringLiteral("C*")); },
         [](TTestGrid& g) { g.SwapColumns(2, 5); },
         [](TTestGrid& g) {
             ASSERT_EQ(g.Filter().Count(), 1);
             EXPECT_EQ(g.Filter()[0].Column(), 5);
         }},
    };
    for (const TLineStateCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        grid = std::make_unique<TTestGrid>();
        if (tc.columns)
            MakeCols(6);
        else
            MakeRows();
        tc.setup(*grid);
        tc.op(*grid);
        tc.check(*grid);
        EXPECT_EQ(TMergeSpans(*grid).CheckConsistency(), QString());
    }
}

// With an undo list a move is a step of its own: undone, the lines go back, so that the
// steps registered before it find their cells again.
TEST_F(Move, AMoveIsAnUndoStepBetweenEdits)
{
    MakeRows();
    TQelGridUndoRedo undo;
    grid->SetUndoRedo(&undo);
    // An edit of C1 (row 2) as the editor registers it.
    undo.RegisterChange(1, 2, grid->Cells(1, 2), QStringLiteral("x"));
    grid->SetCells(1, 2, QStringLiteral("x"));
    grid->MoveRow(2, 5);
    grid->SwapRows(0, 1);
    EXPECT_EQ(RowOrder(), "BADEFC");
    undo.Undo();
    EXPECT_EQ(RowOrder(), "ABDEFC");
    undo.Undo();
    EXPECT_EQ(RowOrder(), "ABCDEF");
    undo.Undo();
    EXPECT_EQ(grid->Cells(1, 2), "C1");
    EXPECT_EQ(grid->Cells(1, 3), "D1");
    undo.Redo();
    undo.Redo();
    EXPECT_EQ(grid->Cells(1, 5), "x");
    EXPECT_EQ(RowOrder(), "ABDEFC");

    // A hidden row between: undone, the moved row goes back to its side of it.
    MakeRows();
    undo.Reset();
    grid->HideRow(3);  // D: A B C E F shown
    grid->MoveRow(2, 4);
    grid->MoveRows(0, 4, 2);
    undo.Undo();
    undo.Undo();
    grid->UnHideRowsAll();
    EXPECT_EQ(RowOrder(), "ABCDEF");
    ExpectRowsWhole();
    grid->HideRow(3);
    undo.Redo();
    undo.Redo();
    grid->UnHideRowsAll();
    const std::string redone = RowOrder();
    MakeRows();
    grid->SetUndoRedo(nullptr);
    grid->HideRow(3);
    grid->MoveRow(2, 4);
    grid->MoveRows(0, 4, 2);
    grid->UnHideRowsAll();
    EXPECT_EQ(redone, RowOrder());
    grid->SetUndoRedo(&undo);

    // Putting the columns back in order is one step however many moves it takes.
    MakeCols();
    undo.Reset();
    grid->MoveColumn(1, 4);
    grid->MoveColumn(0, 3);
    const std::string moved = ColOrder();
    const int steps = undo.Count();
    grid->ResetColumnOrder();
    EXPECT_EQ(ColOrder(), "ABCDEF");
    undo.Undo();
    EXPECT_EQ(ColOrder(), moved);
    EXPECT_EQ(undo.Level(), steps);
    grid->SetUndoRedo(nullptr);
}

// A hidden column next to where a column went: undone, the column goes back to its side
// of it; redone, to the same place again.
TEST_F(Move, AnUndoneColumnMoveKeepsHiddenColumnsInPlace)
{
    TQelGridUndoRedo undo;
    std::string redone;
    for (const bool withUndo : {true, false}) {
        grid = std::make_unique<TTestGrid>();
        MakeCols();
        grid->SetUndoRedo(withUndo ? &undo : nullptr);
        grid->HideColumn(2);  // C: A B D E F shown
        grid->MoveColumn(1, 2);
        grid->MoveColumn(3, 0);
        if (withUndo) {
            undo.Undo();
            undo.Undo();
            grid->UnHideColumnsAll();
            EXPECT_EQ(ColOrder(), "ABCDEF");
            grid->HideColumn(2);
            undo.Redo();
            undo.Redo();
            grid->UnHideColumnsAll();
            redone = ColOrder();
        } else {
            grid->UnHideColumnsAll();
            EXPECT_EQ(ColOrder(), redone);
        }
        grid->SetUndoRedo(nullptr);
    }
}

}  // namespace
