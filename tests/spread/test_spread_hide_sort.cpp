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
    g.QUnSort();
    EXPECT_EQ(g.Cells(1, 1), "3");
    EXPECT_EQ(g.Cells(3, 4), "=A4*B4");
    EXPECT_EQ(Value(g, "C4"), 80);
}

}  // namespace
