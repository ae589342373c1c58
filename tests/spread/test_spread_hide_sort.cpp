// Hidden rows and sorting on the spreadsheet grid: hiding rows never changes a
// result, edits while rows are hidden recalculate without false cycles, and a
// sorted sheet's formulas follow their rows and keep the same totals.
#include "SpreadTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The value of the cell named in A1 notation by real row, wherever it is shown.
double RealValue(TQelSpreadGrid& g, const QString& name)
{
    const TGridCoord c = At(g, name);
    return g.GetCalcValue(c.X, g.DisplRowIndex(c.Y)).Number;
}

const char* const kSheet =
    "1,=A1*2\n"
    "2,=A2*2\n"
    "3,=A3*2\n"
    "4,=A4*2\n"
    "5,=A5*2\n"
    ",\n"
    "=SUM(A1:A5),=A3,=B3+1,=SUM(B1:B5),=COUNT(A1:A5)\n";

TEST(SpreadHidden, HidingRowsNeverChangesAResult)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, QString::fromLatin1(kSheet));
    const QStringList cells = {"A7", "B7", "C7", "D7", "E7"};
    const std::vector<double> expected = {15, 3, 7, 30, 5};
    for (int i = 0; i < cells.size(); ++i)
        ASSERT_EQ(RealValue(g, cells[i]), expected[size_t(i)]) << cells[i].toStdString();
    for (auto [from, to] : {std::pair{2, 4}, std::pair{3, 3}, std::pair{1, 5}}) {
        g.HideRows(from, to);
        for (int i = 0; i < cells.size(); ++i)
            EXPECT_EQ(RealValue(g, cells[i]), expected[size_t(i)])
                << cells[i].toStdString() << " with rows " << from << "-" << to << " hidden";
        g.UnHideRowsAll();
        for (int i = 0; i < cells.size(); ++i)
            EXPECT_EQ(RealValue(g, cells[i]), expected[size_t(i)]) << cells[i].toStdString();
        EXPECT_EQ(g.Cells(2, 3), "=A3*2");
    }
}

TEST(SpreadHidden, EditsWhileRowsAreHiddenRecalculate)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, QString::fromLatin1(kSheet));
    TErrorLog log;
    log.Attach(g);
    g.HideRows(2, 2);
    // A5 is shown at row 4; the totals at row 6.
    g.WriteCellText(1, g.DisplRowIndex(5), "50");
    g.DoCellEdited(1, g.DisplRowIndex(5));
    EXPECT_EQ(RealValue(g, "A7"), 1 + 2 + 3 + 4 + 50);
    EXPECT_EQ(RealValue(g, "D7"), 2 * (1 + 2 + 3 + 4 + 50));
    EXPECT_EQ(RealValue(g, "B5"), 100);
    EXPECT_TRUE(log.Items.empty());
    g.UnHideRowsAll();
    EXPECT_EQ(RealValue(g, "A7"), 60);
    EXPECT_EQ(RealValue(g, "B2"), 4);
}

// A hidden cell is still a cell: its formula follows its precedents and what
// reads it sees its new value (a desktop spreadsheet shows 1027 and 1001 here).
TEST(SpreadHidden, FormulasInHiddenRowsFollowTheirPrecedents)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, QStringLiteral("1,=SUM(A1:A6)\n2,=A3+1\n=A1*100\n4,=A3*2\n5,=B4\n6,\n"));
    g.HideRows(3, 3);
    TErrorLog log;
    log.Attach(g);
    g.WriteCellText(1, 1, QStringLiteral("10"));
    g.DoCellEdited(1, 1);
    EXPECT_EQ(RealValue(g, "B1"), 1027);
    EXPECT_EQ(RealValue(g, "B2"), 1001);
    EXPECT_EQ(RealValue(g, "B4"), 2000);
    g.Recalc();
    EXPECT_EQ(RealValue(g, "B1"), 1027);
    EXPECT_EQ(RealValue(g, "B4"), 2000);
    // A chain through hidden rows: C6 (shown) <- hidden B5 <- shown B4 <- hidden A3.
    g.SetCells(3, g.DisplRowIndex(6), QStringLiteral("=B5+1"));
    g.HideRows(5, 5);  // real rows
    g.SetCells(2, g.DisplRowIndex(4), QStringLiteral("=A3*3"));
    EXPECT_EQ(RealValue(g, "B4"), 3000);
    EXPECT_EQ(RealValue(g, "C6"), 3001);
    for (const auto& item : log.Items)
        ADD_FAILURE() << "error at " << item.Col << "," << item.Row << ": "
                      << item.Message.toStdString();
    // Rows inserted above hidden formulas: they follow their precedents still.
    g.InsertRows(1, 1);
    g.WriteCellText(1, 2, QStringLiteral("7"));
    g.DoCellEdited(1, 2);
    g.UnHideRowsAll();
    EXPECT_EQ(Value(g, "A4"), 700);
    EXPECT_EQ(Value(g, "B5"), 2100);
    EXPECT_EQ(Value(g, "C7"), 2101);
    ExpectSameAsFresh(g);
}

// Rows inserted or removed while rows are hidden: formulas name real rows, so once
// everything is shown again the sheet equals one that had the same real rows
// inserted or removed with nothing hidden (hidden formulas rewritten too).
TEST(SpreadHidden, StructuralEditsWhileRowsAreHiddenFollowRealRows)
{
    auto build = [](TQelSpreadGrid& g) {
        SetupSheet(g, 6, 14);
        for (int r = 1; r <= 12; ++r) {
            const QString n = QString::number(r);
            g.WriteCellText(1, r, n);
            g.WriteCellText(2, r, "=A" + n + "*2");
            g.WriteCellText(
                3, r, r == 1 ? QStringLiteral("=B1") : "=C" + QString::number(r - 1) + "+B" + n);
        }
        g.WriteCellText(4, 1, "=SUM(A2:A7)");
        g.WriteCellText(4, 2, "=A5+A4");
        g.WriteCellText(4, 3, "=A3");  // in a row that is hidden below
        g.SetCellName(1, 9, QStringLiteral("NINE"));
        g.WriteCellText(5, 1, "=NINE*10");
        g.Recalc();
    };
    auto same = [](TQelSpreadGrid& a, TQelSpreadGrid& b, const char* what) {
        ASSERT_EQ(a.RowCount(), b.RowCount()) << what;
        for (int r = 1; r < a.RowCount(); ++r)
            for (int c = 1; c < a.ColCount(); ++c) {
                EXPECT_EQ(a.Cells(c, r), b.Cells(c, r)) << what << " at " << c << "," << r;
                ASSERT_EQ(a.GetCalcState(c, r), b.GetCalcState(c, r))
                    << what << " at " << c << "," << r;
                if (a.GetCalcState(c, r) == 1) {
                    EXPECT_EQ(a.GetCalcValue(c, r).Number, b.GetCalcValue(c, r).Number)
                        << what << " at " << c << "," << r;
                }
            }
    };
    {
        TQelSpreadGrid shown, hidden;
        build(shown);
        build(hidden);
        hidden.HideRows(3, 3);
        hidden.HideRows(5, 5);
        hidden.InsertRows(4, 2);  // displayed row 4 is real row 6
        shown.InsertRows(6, 2);
        EXPECT_EQ(hidden.Cells(4, 2), "=A5+A4");
        hidden.UnHideRowsAll();
        same(hidden, shown, "insert");
        EXPECT_EQ(hidden.Cells(5, 1), "=NINE*10");
        EXPECT_EQ(hidden.GetCalcValue(5, 1).Number, 90.0);
    }
    {
        TQelSpreadGrid shown, hidden;
        build(shown);
        build(hidden);
        hidden.HideRows(3, 3);
        hidden.HideRows(5, 5);
        hidden.RemoveRows(2, 3);  // displayed rows 2-4 are real rows 2, 4 and 6
        for (int real : {6, 4, 2})
            shown.RemoveRows(real, 1);
        hidden.UnHideRowsAll();
        same(hidden, shown, "remove");
        EXPECT_EQ(hidden.Cells(4, 1), "=SUM(A2:A4)");
    }
    {
        TQelSpreadGrid shown, hidden;
        build(shown);
        build(hidden);
        hidden.HideRows(3, 3);
        hidden.InsertCols(2, 1);  // columns: hidden rows' formulas follow as well
        shown.InsertCols(2, 1);
        hidden.UnHideRowsAll();
        same(hidden, shown, "insert column");
        EXPECT_EQ(hidden.Cells(3, 3), "=A3*2");
    }
}

TEST(SpreadSort, SortedRowsKeepTheirFormulasAndTotals)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, QStringLiteral("3,10,=A1*B1,=C1*$E$6\n"
                               "1,20,=A2*B2,=C2*$E$6\n"
                               "4,30,=A3*B3,=C3*$E$6\n"
                               "2,40,=A4*B4,=C4*$E$6\n"
                               ",\n"
                               ",,=SUM(C1:C4),=SUM(D1:D4),0.5\n"));
    ASSERT_TRUE(g.SetCellName(At(g, "C1").X, At(g, "C1").Y, "FIRST"));
    ASSERT_EQ(Value(g, "C6"), 30 + 20 + 120 + 80);
    g.SortSettings().Direction = sdDescending;
    g.QuickSort(1, 1, 4);
    EXPECT_EQ(g.Cells(1, 1), "4");
    EXPECT_EQ(g.Cells(3, 1), "=A1*B1");
    EXPECT_EQ(g.Cells(4, 1), "=C1*$E$6");
    EXPECT_EQ(Value(g, "C1"), 120);
    EXPECT_EQ(Value(g, "D4"), 10);
    EXPECT_EQ(Value(g, "C6"), 250);
    EXPECT_EQ(Value(g, "D6"), 125);
    // The name went with its row (qty 3 is now the second row).
    const TCellNameList& names = g.GridFormula().CellNameList();
    ASSERT_GE(names.IndexOf(u"FIRST"), 0);
    EXPECT_EQ(names.Cell(names.IndexOf(u"FIRST")).Y, 2);
    EXPECT_EQ(g.CellName(3, 2), "FIRST");  // the look-up by cell follows too
    EXPECT_EQ(g.CellName(3, 1), QString());
    g.QUnSort();
    EXPECT_EQ(g.Cells(1, 1), "3");
    EXPECT_EQ(g.Cells(3, 4), "=A4*B4");
    EXPECT_EQ(Value(g, "C4"), 80);
}

// With a row hidden, sorted formulas and names move by real rows, and the hidden
// row stays where it is.
TEST(SpreadSort, SortingWhileARowIsHiddenKeepsRealRows)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, QStringLiteral("3,=A1*2\n"
                               "9,=A2*2\n"
                               "1,=A3*2\n"
                               "4,=A4*2\n"
                               "2,=A5*2\n"));
    ASSERT_TRUE(g.SetCellName(1, 4, "FOUR"));  // the cell holding 4
    g.HideRows(2, 2);                          // 9 leaves the sort
    g.SortSettings().Direction = sdAscending;
    g.QuickSort(1, 1, 4);
    g.UnHideRowsAll();
    const QStringList values = {"1", "9", "2", "3", "4"};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(g.Cells(1, r), values[r - 1]) << r;
        EXPECT_EQ(g.Cells(2, r), QStringLiteral("=A%1*2").arg(r)) << r;
        EXPECT_EQ(g.GetCalcValue(2, r).Number, 2 * values[r - 1].toDouble()) << r;
    }
    EXPECT_EQ(g.CellName(1, 5), "FOUR");
}

}  // namespace

namespace {

// Sorting a spreadsheet on a column of formulas orders the rows by what the
// cells show (numbers as numbers, then texts, then errors), not by the
// formula texts; a column of plain values sorts as before.
TEST(SpreadSort, FormulaColumnsSortByTheirValues)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, QStringLiteral("9,=A1*1\n10,=A2*1\n1,=A3*1\n0,=1/A4\n2,=\"x\"\n"));
    g.QuickSort(2, 1, 5);
    QStringList order;
    for (int r = 1; r <= 5; ++r)
        order << g.Cells(1, r);
    // 1, 2... by value: 1 (=A*1 -> 1), 9, 10, then the text "x", then the error.
    EXPECT_EQ(order, (QStringList{"1", "9", "10", "2", "0"}));
    ExpectSameAsFresh(g);
    g.SortSettings().Direction = sdDescending;
    g.QuickSort(2, 1, 5);
    order.clear();
    for (int r = 1; r <= 5; ++r)
        order << g.Cells(1, r);
    EXPECT_EQ(order, (QStringList{"0", "2", "10", "9", "1"}));
}

}  // namespace
