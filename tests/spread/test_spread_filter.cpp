// Row filters on the spreadsheet grid: filtered rows leave the view but not the
// calculation (a sum over a filtered range still reads every row), and removing the
// filter brings back exactly the rows that were there, in their order.
#include "SpreadTestSupport.h"

#include <gtest/gtest.h>

namespace {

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

QStringList AllCells(const TQelSpreadGrid& g)
{
    QStringList cells;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            cells << g.Cells(c, r);
    return cells;
}

TEST(SpreadFilter, FilteredRowsStillCountAndComeBackInOrder)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, QString::fromLatin1(kSheet));
    const QStringList before = AllCells(g);
    const QStringList totals = {"A7", "B7", "C7", "D7", "E7"};
    const std::vector<double> expected = {15, 3, 7, 30, 5};

    // Keep the rows whose value in column A is over 3: A4, A5 and the totals (a formula).
    TFilterData& d = g.Filter().Add();
    d.SetColumn(At(g, "A1").X);
    d.SetData(fcCalculated);
    d.SetCondition(QStringLiteral(">3"));
    g.ApplyFilter();
    EXPECT_TRUE(g.IsHiddenRow(At(g, "A3").Y));
    EXPECT_FALSE(g.IsHiddenRow(At(g, "A4").Y));
    EXPECT_FALSE(g.IsHiddenRow(At(g, "A7").Y));
    for (int i = 0; i < totals.size(); ++i)
        EXPECT_EQ(RealValue(g, totals[i]), expected[size_t(i)]) << totals[i].toStdString();

    // An edit while filtered recalculates over every row, hidden ones included.
    const int a5 = g.DisplRowIndex(At(g, "A5").Y);
    g.WriteCellText(At(g, "A5").X, a5, QStringLiteral("50"));
    g.DoCellEdited(At(g, "A5").X, a5);
    EXPECT_EQ(RealValue(g, "A7"), 1 + 2 + 3 + 4 + 50);
    EXPECT_EQ(RealValue(g, "D7"), 2 * (1 + 2 + 3 + 4 + 50));
    g.WriteCellText(At(g, "A5").X, a5, QStringLiteral("5"));
    g.DoCellEdited(At(g, "A5").X, a5);

    EXPECT_FALSE(g.RemoveLastFilter());
    EXPECT_EQ(AllCells(g), before);
    for (int i = 0; i < totals.size(); ++i)
        EXPECT_EQ(RealValue(g, totals[i]), expected[size_t(i)]) << totals[i].toStdString();

    // Switched on and off as a whole, the same.
    g.SetFilterActive(true);
    EXPECT_EQ(RealValue(g, "A7"), 15);
    g.SetFilterActive(false);
    EXPECT_EQ(AllCells(g), before);
}

}  // namespace
