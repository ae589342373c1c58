// Grouping a spreadsheet grid keeps its formulas right: a sheet of a few hundred
// formulas is grouped, contracted and ungrouped, and at each step every formula's
// value equals that of a copy calculated from scratch and the value it had before
// grouping; UnGroup gives back every formula text and the row order exactly.
#include "SpreadTestSupport.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr int kRows = 120;

// Column A the group key, B a number, C..E formulas over the row, F the row's id.
QString SheetText()
{
    QStringList lines;
    for (int i = 1; i <= kRows; ++i) {
        const int r = i;  // the sheet's row name
        lines << QStringLiteral("k%1,%2,=B%3*2,=C%3+B%3-1,=SUM(B%3:D%3),id%4")
                     .arg((i * 7) % 5)
                     .arg((i * 37) % 101)
                     .arg(r)
                     .arg(i);
    }
    return lines.join(u'\n') + u'\n';
}

// Every formula's value by the id in its row (column `idCol`) and its column.
QHash<QString, double> ValuesById(TQelSpreadGrid& g, int idCol, int firstFormulaCol)
{
    QHash<QString, double> out;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        const QString id = g.Cells(idCol, r);
        if (!id.startsWith(u"id"))
            continue;
        for (int c = firstFormulaCol; c < firstFormulaCol + 3; ++c) {
            EXPECT_TRUE(g.HasFormula(c, r)) << r << " " << c;
            out.insert(id + u'/' + QString::number(c - firstFormulaCol),
                       g.GetCalcValue(c, r).Number);
        }
    }
    return out;
}

// The displayed formula cells equal a copy holding the texts `texts` (by real row,
// every row shown) calculated from scratch.
void ExpectSameAsFreshByRealRow(TQelSpreadGrid& g, const std::vector<QStringList>& texts)
{
    TQelSpreadGrid fresh;
    SetupSheet(fresh, g.ColCount(), int(texts.size()));
    for (int r = 1; r < int(texts.size()); ++r)
        for (int c = 1; c < texts[size_t(r)].size(); ++c)
            fresh.WriteCellText(c, r, texts[size_t(r)][c]);
    fresh.Recalc();
    int compared = 0;  // (a fully contracted outline shows no formula)
    for (int d = 1; d < g.RowCount(); ++d) {
        const int real = g.RealRowIndex(d);
        for (int c = 1; c < g.ColCount(); ++c) {
            if (!g.HasFormula(c, d))
                continue;
            ++compared;
            ASSERT_EQ(g.GetCalcState(c, d), fresh.GetCalcState(c, real))
                << g.CellToName(c, d).toStdString();
            EXPECT_DOUBLE_EQ(g.GetCalcValue(c, d).Number, fresh.GetCalcValue(c, real).Number)
                << g.CellToName(c, d).toStdString();
        }
    }
    (void)compared;
}

std::vector<QStringList> Texts(TQelSpreadGrid& g)
{
    std::vector<QStringList> out(size_t(g.RowCount()));
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            out[size_t(r)] << g.Cells(c, r);
    return out;
}

TEST(SpreadGroup, FormulasKeepTheirValuesThroughGroupContractAndUnGroup)
{
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "with summaries" : "without summaries");
        TQelSpreadGrid g;
        SetupSheet(g, 7, kRows + 1);
        LoadText(g, SheetText());
        ASSERT_EQ(g.RowCount(), kRows + 1);
        const std::vector<QStringList> before = Texts(g);
        const QHash<QString, double> values = ValuesById(g, 6, 3);
        ASSERT_EQ(values.size(), kRows * 3);

        g.Grouping().SetSummary(summary);
        g.Group(1);
        ASSERT_EQ(g.GroupColumn(), 1);
        EXPECT_EQ(g.RowCount(), kRows + 1 + 5 * (summary ? 2 : 1));
        // Column A is gone: the ids are in E, the formulas in B..D.
        EXPECT_EQ(ValuesById(g, 5, 2), values);
        ExpectSameAsFresh(g);
        // A formula stays on its own row: it reads the B of the row it stands in.
        for (int r = 1; r < g.RowCount(); ++r) {
            if (g.HasFormula(2, r)) {
                EXPECT_EQ(g.Cells(2, r), QStringLiteral("=A%1*2").arg(r)) << r;
            }
        }
        // Row labels follow the layout.
        EXPECT_EQ(g.Cells(0, g.RowCount() - 1), QString::number(g.RowCount() - 1));
        g.GroupSum(2);  // numbers into the summary or header rows: formulas unaffected
        ExpectSameAsFresh(g);

        const std::vector<QStringList> grouped = Texts(g);
        g.ContractNode(1);
        g.ContractAll();
        ASSERT_GT(g.NumHiddenRows(), 0);
        ExpectSameAsFreshByRealRow(g, grouped);
        g.ExpandNode(g.RealRowIndex(1));
        ExpectSameAsFreshByRealRow(g, Texts(g));

        g.UnGroup();
        EXPECT_EQ(g.GroupColumn(), -1);
        EXPECT_EQ(Texts(g), before);
        EXPECT_EQ(ValuesById(g, 6, 3), values);
        ExpectSameAsFresh(g);
    }
}

TEST(SpreadGroup, AFormulaEditedWhileGroupedKeepsTheEdit)
{
    TQelSpreadGrid g;
    SetupSheet(g, 7, kRows + 1);
    LoadText(g, SheetText());
    g.Group(1);
    // The first data row's C (now B): a new formula.
    const int row = 2;
    ASSERT_TRUE(g.HasFormula(2, row));
    const QString id = g.Cells(5, row);
    g.WriteCellText(2, row, QStringLiteral("=A%1*3").arg(row));
    g.DoCellEdited(2, row);
    g.UnGroup();
    for (int r = 1; r < g.RowCount(); ++r) {
        if (g.Cells(6, r) == id) {
            EXPECT_EQ(g.Cells(3, r), QStringLiteral("=B%1*3").arg(r));
            EXPECT_DOUBLE_EQ(g.GetCalcValue(3, r).Number, g.GetCellAsFloat(2, r) * 3);
        }
    }
    ExpectSameAsFresh(g);
}

// Rows in order already: the sort moves nothing, and UnGroup has no order to undo.
TEST(SpreadGroup, SortedSheetComesBackAsItWas)
{
    TQelSpreadGrid g;
    SetupSheet(g, 4, 7);
    LoadText(g, QStringLiteral(
                    "a,1,=B1*2\na,2,=B2+C1\nb,3,=SUM(B$1:B3)\nb,4,=C3*2\nc,5,=B5\nc,6,=C5+1\n"));
    const std::vector<QStringList> before = Texts(g);
    for (bool summary : {false, true}) {
        g.Grouping().SetSummary(summary);
        g.Group(1);
        ExpectSameAsFresh(g);
        g.UnGroup();
        EXPECT_EQ(Texts(g), before);
        ExpectSameAsFresh(g);
    }
}

// Column and group calculations count a formula cell with its value.
TEST(SpreadGroup, CalculationsReadFormulaValues)
{
    TQelSpreadGrid g;
    SetupSheet(g, 4, 5);
    LoadText(g, QStringLiteral("a,1,=B1*10\na,2,=B2*10\nb,4,=B3*10\nb,8,=1/0\n"));
    EXPECT_DOUBLE_EQ(g.ColumnSum(3, 1, 3), 70);
    EXPECT_DOUBLE_EQ(g.ColumnMax(3, 1, 3), 40);
    EXPECT_EQ(g.ColumnDistinct(3, 1, 3), 3);
    g.Grouping().SetSummary(true);
    g.Group(1);
    g.GroupSum(2);
    EXPECT_DOUBLE_EQ(g.GetCellAsFloat(2, 4), 30);  // the summary row of group a
}

TEST(SpreadGroup, RowsDeletedWhileGroupedStayWhereTheyAre)
{
    TQelSpreadGrid g;
    SetupSheet(g, 7, kRows + 1);
    LoadText(g, SheetText());
    g.Group(1);
    g.DeleteRows(2, 1);  // a data row
    g.UnGroup();
    EXPECT_EQ(g.RowCount(), kRows);
    ExpectSameAsFresh(g);
}

}  // namespace
