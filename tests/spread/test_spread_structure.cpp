// Structural edits of the spreadsheet grid: formulas before and after
// inserting and removing rows and columns (A1 and R1C1), invalid references,
// names following their cells, references from other grids, moved and pasted
// formulas, clears, and a random check that the dependency index and the
// values after each edit equal those of the same sheet built afresh.
#include "SpreadTestSupport.h"

#include "QelGridUndo.h"
#include "cells/TextHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <tuple>

namespace {

QString Text(TQelSpreadGrid& g, const QString& name)
{
    const TGridCoord c = At(g, name);
    return g.Cells(c.X, c.Y);
}

struct FormulaCase {
    const char* cell;  // where the formula is before the edit
    const char* before;
    const char* moved;  // where it is after the edit
    const char* after;
};

// A sheet with numbers 1..8 in A1:A8 and B1:B8 = 10 * row, then the formulas.
void Fill(TQelSpreadGrid& g, std::initializer_list<FormulaCase> cases)
{
    for (int r = 1; r <= 8; ++r) {
        g.SetCells(1, r, QString::number(r));
        g.SetCells(2, r, QString::number(10 * r));
    }
    for (const FormulaCase& c : cases) {
        const TGridCoord at = At(g, QString::fromLatin1(c.cell));
        g.WriteCellText(at.X, at.Y, QString::fromUtf8(c.before));
    }
    g.Recalc();
}

void Check(TQelSpreadGrid& g, std::initializer_list<FormulaCase> cases)
{
    for (const FormulaCase& c : cases)
        EXPECT_EQ(Text(g, QString::fromLatin1(c.moved)), QString::fromUtf8(c.after)) << c.before;
}

}  // namespace

TEST(SpreadStructure, InsertRowsA1)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    const auto cases = {
        FormulaCase{"D1", "=A1+A2", "D1", "=A1+A3"},
        FormulaCase{"D2", "=SUM(A1:A5)", "D3", "=SUM(A1:A6)"},
        FormulaCase{"D3", "=$A$2", "D4", "=$A$3"},
        FormulaCase{"D4", "=A$2*$A2", "D5", "=A$3*$A3"},
        FormulaCase{"E1", "=SUM(A2:B3)", "E1", "=SUM(A3:B4)"},
        FormulaCase{"E2", "=LEN(\"A1\")+LOG10(A8)", "E3", "=LEN(\"A1\")+LOG10(A9)"}};
    Fill(g, cases);
    const double sum = Value(g, "D2");
    g.InsertRows(2, 1);
    Check(g, cases);
    EXPECT_EQ(g.RowCount(), 13);
    EXPECT_EQ(Value(g, "D3"), sum);
    EXPECT_EQ(Value(g, "D4"), 2.0);
    EXPECT_EQ(Value(g, "E1"), 2 + 3 + 20 + 30.0);
    // The header column is labelled anew.
    EXPECT_EQ(g.Cells(0, 12), QStringLiteral("12"));
    ExpectSameAsFresh(g);
}

TEST(SpreadStructure, RemoveRowsA1)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    TErrorLog log;
    log.Attach(g);
    const auto cases = {FormulaCase{"D3", "=A3", "D2", "=A2"},
                        FormulaCase{"D4", "=A2", "D3", "=#REF!"},
                        FormulaCase{"D5", "=SUM(A2:A5)", "D4", "=SUM(A2:A4)"},
                        FormulaCase{"D6", "=SUM($A$1:$A$8)", "D5", "=SUM($A$1:$A$7)"},
                        FormulaCase{"D1", "=SUM(A2:A2)+1", "D1", "=SUM(#REF!)+1"},
                        FormulaCase{"E1", "=D4*2", "E1", "=D3*2"}};
    Fill(g, cases);
    log.Items.clear();
    g.RemoveRows(2, 1);
    Check(g, cases);
    EXPECT_EQ(Value(g, "D4"), 3 + 4 + 5.0);
    EXPECT_EQ(Value(g, "D5"), 36 - 2.0);
    // The invalid references: error 4, reported once each; nothing else reported.
    EXPECT_EQ(State(g, "D3"), 2);
    EXPECT_EQ(State(g, "D1"), 2);
    EXPECT_EQ(log.Count(feInvalidCellRef), 2);
    EXPECT_EQ(log.Items.size(), 2u);
    EXPECT_EQ(Shown(g, "D3"), QStringLiteral("=#REF!"));
    ExpectSameAsFresh(g);
}

TEST(SpreadStructure, ColumnsA1)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    const auto cases = {FormulaCase{"F1", "=B1", "G1", "=C1"},
                        FormulaCase{"F2", "=SUM(B1:D1)", "G2", "=SUM(C1:E1)"},
                        FormulaCase{"F3", "=SUM(C1:D1)", "G3", "=SUM(D1:E1)"},
                        FormulaCase{"F4", "=SUM(A1:B2)", "G4", "=SUM(A1:C2)"},
                        FormulaCase{"A9", "=$B$3+A1", "A9", "=$C$3+A1"}};
    Fill(g, cases);
    g.InsertCols(2, 1);
    Check(g, cases);
    EXPECT_EQ(Value(g, "G4"), 1 + 2 + 10 + 20.0);
    ExpectSameAsFresh(g);
    g.RemoveCols(3, 1);  // the column that was B
    const auto removed = {
        FormulaCase{"", "", "F1", "=#REF!"}, FormulaCase{"", "", "F2", "=SUM(C1:D1)"},
        FormulaCase{"", "", "F4", "=SUM(A1:B2)"}, FormulaCase{"", "", "A9", "=#REF!+A1"}};
    Check(g, removed);
    EXPECT_EQ(Value(g, "F4"), 3.0);
    ExpectSameAsFresh(g);
}

TEST(SpreadStructure, RcNotation)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    g.SetCellNameMode(nmRC);
    const auto cases = {FormulaCase{"R1C4", "=R1C1", "R2C4", "=R2C1"},
                        FormulaCase{"R3C4", "=SUM(R1C1:R5C2)", "R4C4", "=SUM(R2C1:R6C2)"},
                        FormulaCase{"R5C5", "=R2C1*R3C1", "R6C5", "=R3C1*R4C1"}};
    Fill(g, cases);
    g.InsertRows(1, 1);
    Check(g, cases);
    EXPECT_EQ(Value(g, "R4C4"), 15 + 150.0);
    g.RemoveRows(3, 1);  // R3
    EXPECT_EQ(Text(g, "R5C5"), QStringLiteral("=#REF!*R3C1"));
    EXPECT_EQ(Text(g, "R3C4"), QStringLiteral("=SUM(R2C1:R5C2)"));
    EXPECT_EQ(Value(g, "R3C4"), 15 - 2 + 150 - 20.0);
    ExpectSameAsFresh(g);
}

TEST(SpreadStructure, NamesFollowTheirCells)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, "1\r\n2\r\n3\r\n");
    ASSERT_TRUE(g.SetCellName(1, 1, QStringLiteral("FIRST")));
    ASSERT_TRUE(g.SetCellName(1, 2, QStringLiteral("PRICE")));
    ASSERT_TRUE(g.SetCellName(1, 3, QStringLiteral("TAX_2")));
    g.SetCells(3, 1, QStringLiteral("=PRICE*TAX_2+FIRST"));
    EXPECT_EQ(Value(g, "C1"), 7.0);
    g.InsertRows(2, 1);
    EXPECT_EQ(g.FindCellName(QStringLiteral("FIRST")), (TGridCoord{1, 1}));
    EXPECT_EQ(g.FindCellName(QStringLiteral("PRICE")), (TGridCoord{1, 3}));
    EXPECT_EQ(g.CellName(1, 4), QStringLiteral("TAX_2"));
    EXPECT_EQ(Text(g, "C1"), QStringLiteral("=PRICE*TAX_2+FIRST"));
    Edit(g, "A3", "5");
    EXPECT_EQ(Value(g, "C1"), 16.0);
    // A name whose cell is removed is gone; its formulas read #REF!.
    g.RemoveRows(3, 1);
    EXPECT_EQ(g.FindCellName(QStringLiteral("PRICE")).X, -1);
    EXPECT_EQ(g.CellName(1, 3), QStringLiteral("TAX_2"));
    EXPECT_EQ(Text(g, "C1"), QStringLiteral("=#REF!*TAX_2+FIRST"));
    EXPECT_EQ(State(g, "C1"), 2);
    ExpectSameAsFresh(g);
}

TEST(SpreadStructure, InvalidReferenceSurvivesSaveAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, "1,=A2*2,=SUM(A1:A2)\r\n2\r\n");
    g.RemoveRows(2, 1);
    EXPECT_EQ(Text(g, "B1"), QStringLiteral("=#REF!*2"));
    EXPECT_EQ(Text(g, "C1"), QStringLiteral("=SUM(A1:A1)"));
    const QString file = dir.filePath(QStringLiteral("ref.csv"));
    g.SaveToCSV(file);
    TQelSpreadGrid h;
    SetupSheet(h);
    TErrorLog log;
    log.Attach(h);
    h.LoadFromCSV(file);
    EXPECT_EQ(Text(h, "B1"), QStringLiteral("=#REF!*2"));
    EXPECT_EQ(State(h, "B1"), 2);
    EXPECT_TRUE(log.Has(2, 1, feInvalidCellRef));
    EXPECT_EQ(Value(h, "C1"), 1.0);
}

TEST(SpreadStructure, ConstantsAndFunctionNamesStay)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    // PI2 lies far beyond the grid's columns: it is a constant, not a reference.
    LoadText(g, "4,=LOG10(A1)+PI*0,=LN(A1)\r\n");
    g.InsertRows(1, 2);
    EXPECT_EQ(Text(g, "B3"), QStringLiteral("=LOG10(A3)+PI*0"));
    EXPECT_EQ(Text(g, "C3"), QStringLiteral("=LN(A3)"));
    EXPECT_NEAR(Value(g, "B3"), std::log10(4.0), 1e-12);
}

TEST(SpreadStructure, ReferencesFromAnotherGridFollow)
{
    TQelSpreadGrid a, b;
    SetupSheet(a);
    SetupSheet(b);
    TGridBinder binder;
    binder.AddGrid("Sheet1", &a);
    binder.AddGrid("Sheet2", &b);
    a.SetBinder(&binder);
    b.SetBinder(&binder);
    LoadText(b, "1\r\n2\r\n3\r\n=A1*100\r\n");
    LoadText(a, "=Sheet2!A2*10,=SUM(Sheet2!A1:A3),=sheet2!a4+A1\r\n");
    EXPECT_EQ(Value(a, "A1"), 20.0);
    EXPECT_EQ(Value(a, "C1"), 120.0);
    b.InsertRows(1, 1);
    EXPECT_EQ(Text(a, "A1"), QStringLiteral("=Sheet2!A3*10"));
    EXPECT_EQ(Text(a, "B1"), QStringLiteral("=SUM(Sheet2!A2:A4)"));
    EXPECT_EQ(Text(a, "C1"), QStringLiteral("=sheet2!a5+A1"));
    EXPECT_EQ(Text(b, "A5"), QStringLiteral("=A2*100"));
    Edit(b, "A3", "7");
    EXPECT_EQ(Value(a, "A1"), 70.0);
    EXPECT_EQ(Value(a, "B1"), 11.0);
    // Rows of the other grid move; this grid's own references stay.
    a.InsertRows(1, 1);
    EXPECT_EQ(Text(a, "A2"), QStringLiteral("=Sheet2!A3*10"));
    EXPECT_EQ(Text(a, "C2"), QStringLiteral("=sheet2!a5+A2"));
    b.RemoveRows(3, 1);
    EXPECT_EQ(Text(a, "A2"), QStringLiteral("=#REF!*10"));
    EXPECT_EQ(Text(a, "B2"), QStringLiteral("=SUM(Sheet2!A2:A3)"));
    EXPECT_EQ(Value(a, "B2"), 4.0);
    EXPECT_EQ(a.GetCalcState(1, 2), 2);
    ASSERT_TRUE(a.DependencyIndex().CheckConsistency());
    ASSERT_TRUE(b.DependencyIndex().CheckConsistency());
    a.SetBinder(nullptr);
    b.SetBinder(nullptr);
}

TEST(SpreadStructure, MoveFormulaAndRelocateFormula)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, "1,=A1*2\r\n2\r\n3\r\n");
    g.WriteCellText(2, 2, QStringLiteral("=A1*2"));
    g.MoveFormula(TGridCoord{2, 2}, TGridCoord{4, 5});
    EXPECT_EQ(Text(g, "D5"), QStringLiteral("=C4*2"));
    EXPECT_EQ(Text(g, "B2"), QStringLiteral("=A1*2"));
    EXPECT_EQ(g.OffsetFormula(QStringLiteral("=SUM(A1:A3)"), 2, 3), QStringLiteral("=SUM(C4:C6)"));
    EXPECT_EQ(g.OffsetFormula(QStringLiteral("=$A$1+A$1+$A1"), 1, 1),
              QStringLiteral("=$A$1+B$1+$A2"));
    EXPECT_EQ(g.OffsetFormula(QStringLiteral("=A1+A2"), 0, -1), QStringLiteral("=#REF!+A1"));
    EXPECT_EQ(g.OffsetFormula(QStringLiteral("plain A1"), 1, 1), QStringLiteral("plain A1"));
    // The general form: parts at or after the limits move.
    EXPECT_EQ(g.RelocateFormula(QStringLiteral("=SUM(B1:D1)+A1"), 2, 0, 1, 0, 1, 0),
              QStringLiteral("=SUM(C1:E1)+A1"));
    // A sort moving a row down by 2 rows.
    EXPECT_EQ(g.OffsetFormula(QStringLiteral("=A1*$B$1+C$1"), 0, 2),
              QStringLiteral("=A3*$B$1+C$1"));
}

TEST(SpreadStructure, PastedFormulasAreRelocated)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, "1,=A1*2,=SUM(A1:A2)\r\n2,=A2*2,=$A$1+B1\r\n");
    g.SetRowCount(12);  // room for the pasted blocks
    g.SetColCount(12);
    // The string grid pasted B1:C2 at D4 (copy): texts as copied.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            g.WriteCellText(4 + c, 4 + r, g.Cells(2 + c, 1 + r));
    g.RelocatePastedCells(TGridCoord{2, 1}, GridRect(4, 4, 5, 5), false);
    EXPECT_EQ(Text(g, "D4"), QStringLiteral("=C4*2"));
    EXPECT_EQ(Text(g, "E4"), QStringLiteral("=SUM(C4:C5)"));
    EXPECT_EQ(Text(g, "E5"), QStringLiteral("=$A$1+D4"));
    Edit(g, "C4", "10");
    EXPECT_EQ(Value(g, "D4"), 20.0);
    EXPECT_EQ(Value(g, "E5"), 21.0);
    ExpectSameAsFresh(g);

    // A cut of B1 (named) to B6: the source is empty when the paste ends.
    ASSERT_TRUE(g.SetCellName(2, 1, QStringLiteral("DOUBLE")));
    g.WriteCellText(7, 1, QStringLiteral("=DOUBLE+1"));
    g.Recalc();
    g.WriteCellText(2, 6, g.Cells(2, 1));
    g.WriteCellText(2, 1, QString());
    g.RelocatePastedCells(TGridCoord{2, 1}, GridRect(2, 6, 2, 6), true);
    // A moved formula keeps reading the cells it read.
    EXPECT_EQ(Text(g, "B6"), QStringLiteral("=A1*2"));
    EXPECT_EQ(g.FindCellName(QStringLiteral("DOUBLE")), (TGridCoord{2, 6}));
    Edit(g, "A1", "4");
    EXPECT_EQ(Value(g, "G1"), 9.0);
    ExpectSameAsFresh(g);
}

TEST(SpreadStructure, ClearRectUpdatesDependents)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, "1,=A1*2,=B1+1\r\n2,=A2*2,=SUM(B1:B2)\r\n");
    g.ClearRect(2, 1, 2, 1);
    EXPECT_FALSE(g.DependencyIndex().HasFormula(2, 1));
    EXPECT_EQ(Value(g, "C1"), 1.0);
    EXPECT_EQ(Value(g, "C2"), 4.0);
    g.ClearRect(1, 2, 1, 2);
    EXPECT_EQ(Value(g, "B2"), 0.0);
    EXPECT_EQ(Value(g, "C2"), 0.0);
    ExpectSameAsFresh(g);
}

// The range demonstration of the workbench: formulas over the rest of a
// column, then one row inserted at the top.
TEST(SpreadStructure, RangeDemoSheet)
{
    const int n = 100;
    TQelSpreadGrid g;
    SetupSheet(g, 7, n + 1);
    g.SetAutoRecalc(false);
    g.SetCellNameMode(nmRC);
    for (int i = 1; i <= n; ++i) {
        g.SetCellAsInteger(1, i, i);
        const QString range = QStringLiteral("(R%1C1:R%2C1)").arg(i).arg(n);
        g.SetCells(2, i, "=SUM" + range);
        g.SetCells(3, i, "=AVERAGE" + range);
        g.SetCells(4, i, "=MIN" + range);
        g.SetCells(5, i, "=MAX" + range);
        if (i < n)
            g.SetCells(6, i, "=STDEV" + range);
    }
    g.InsertRows(1, 1, true);
    g.SetCells(2, 1, QStringLiteral("SUM"));
    g.SetCells(3, 1, QStringLiteral("AVERAGE"));
    g.SetCells(4, 1, QStringLiteral("MIN"));
    g.SetCells(5, 1, QStringLiteral("MAX"));
    g.SetCells(6, 1, QStringLiteral("STDEV"));
    g.Recalc();
    g.SetAutoRecalc(true);
    EXPECT_EQ(g.RowCount(), 102);
    EXPECT_EQ(g.Cells(2, 2), QStringLiteral("=SUM(R2C1:R101C1)"));
    EXPECT_EQ(g.Cells(6, 100), QStringLiteral("=STDEV(R100C1:R101C1)"));
    EXPECT_TRUE(g.Cells(6, 101).isEmpty());
    for (int r = 2; r <= 101; ++r) {
        const int k = r - 1;  // the number in this row; the rows hold k .. n
        EXPECT_EQ(g.Cells(1, r), QString::number(k));
        EXPECT_EQ(g.GetCalcValue(2, r).Number, double((k + n) * (n - k + 1) / 2)) << r;
        EXPECT_DOUBLE_EQ(g.GetCalcValue(3, r).Number, (k + n) / 2.0) << r;
        EXPECT_EQ(g.GetCalcValue(4, r).Number, double(k)) << r;
        EXPECT_EQ(g.GetCalcValue(5, r).Number, double(n)) << r;
    }
}

// A sheet large enough that the states and the index move on a second thread while
// the texts are rewritten: a running chain and row sums over 7,000 rows.
TEST(SpreadStructure, LargeSheetEditsMatchAFreshSheet)
{
    TQelSpreadGrid g;
    SetupSheet(g, 6, 7001);
    for (int r = 1; r <= 7000; ++r) {
        const QString n = QString::number(r);
        g.WriteCellText(1, r, QString::number(r % 97));
        g.WriteCellText(2, r, "=A" + n + "*2");
        g.WriteCellText(3, r,
                        r == 1 ? QStringLiteral("=B1") : "=C" + QString::number(r - 1) + "+B" + n);
        g.WriteCellText(4, r, "=SUM(A" + n + ":C" + n + ")+$A$1");
    }
    g.Recalc();
    ASSERT_GE(g.DependencyIndex().FormulaCount(), 20'000);
    const double total = g.GetCalcValue(3, 7000).Number;
    g.InsertRows(1, 2);
    EXPECT_EQ(g.Cells(3, 3), QStringLiteral("=B3"));
    EXPECT_EQ(g.GetCalcValue(3, 7002).Number, total);
    ExpectSameAsFresh(g);
    g.RemoveRows(3500, 3);
    ExpectSameAsFresh(g);
    g.InsertCols(2, 1);
    ExpectSameAsFresh(g);
}

// Random sheets and random structural edits: after each edit the sheet must be
// what it would be if loaded with the rewritten texts.
TEST(SpreadStructure, RandomEditsMatchAFreshSheet)
{
    std::mt19937 rng(20);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 16; ++round) {
        TQelSpreadGrid g;
        SetupSheet(g, 8, 16);
        g.SetCellNameMode(round % 3 == 2 ? nmRC : nmA1);
        auto ref = [&](bool allowAbsolute) {
            const int c = pick(1, 7), r = pick(1, 15);
            QString s = g.CellToName(c, r);
            if (allowAbsolute && g.CellNameMode() == nmA1 && pick(0, 3) == 0)
                s = "$" + s;
            return s;
        };
        for (int c = 1; c < 8; ++c)
            for (int r = 1; r < 16; ++r) {
                const int kind = pick(0, 9);
                if (kind < 4)
                    g.WriteCellText(c, r, QString::number(pick(1, 50)));
                else if (kind < 6)
                    g.WriteCellText(c, r, "=" + ref(true) + "+" + ref(true) + "*2");
                else if (kind < 8)
                    g.WriteCellText(c, r, "=SUM(" + ref(false) + ":" + ref(false) + ")");
                else if (kind == 8)
                    g.WriteCellText(c, r,
                                    "=COUNT(" + ref(false) + ":" + ref(false) + ")+" + ref(true));
            }
        if (round % 2 == 0)
            g.SetCellName(pick(1, 7), pick(1, 15), QStringLiteral("NAMED"));
        if (round % 2 == 0 && g.CellName(1, 1).isEmpty())
            g.WriteCellText(1, 15, QStringLiteral("=NAMED*3"));
        g.Recalc();
        for (int step = 0; step < 6; ++step) {
            const int op = pick(0, 3);
            const int count = pick(1, 3);
            switch (op) {
            case 0: g.InsertRows(pick(1, g.RowCount()), count); break;
            case 1:
                // The row-removal hook (deleting selected rows) relocates as RemoveRows does.
                if (g.RowCount() > 6 && step % 2 == 0)
                    g.RemoveRows(pick(1, g.RowCount() - 2), count);
                else if (g.RowCount() > 6)
                    g.DeleteRows(pick(1, g.RowCount() - 2), count);
                break;
            case 2: g.InsertCols(pick(1, g.ColCount()), count); break;
            default:
                if (g.ColCount() > 5)
                    g.RemoveCols(pick(1, g.ColCount() - 2), count);
                break;
            }
            ExpectSameAsFresh(g);
            // An edit afterwards reaches the dependents through the moved index.
            const int c = pick(1, g.ColCount() - 1), r = pick(1, g.RowCount() - 1);
            if (!g.HasFormula(c, r)) {
                g.WriteCellText(c, r, QString::number(pick(1, 50)));
                g.DoCellEdited(c, r);
                ExpectSameAsFresh(g);
            }
            if (HasFailure())
                return;
        }
    }
}

// A running total down a column, as in the W1 workload: removing its first
// row breaks the chain's first link and re-evaluates everything after it.
TEST(SpreadStructure, RunningTotalAfterRemovingItsFirstRow)
{
    TQelSpreadGrid g;
    SetupSheet(g, 4, 22);
    TErrorLog log;
    log.Attach(g);
    g.SetAutoRecalc(false);
    for (int r = 1; r <= 20; ++r) {
        g.WriteCellText(1, r, QString::number(r));
        g.WriteCellText(
            2, r, r == 1 ? QStringLiteral("=A1") : QStringLiteral("=B%1+A%2").arg(r - 1).arg(r));
    }
    g.WriteCellText(3, 21, QStringLiteral("=SUM(B1:B20)"));
    g.SetAutoRecalc(true);
    g.Recalc();
    EXPECT_EQ(g.GetCalcValue(2, 20).Number, 210.0);
    log.Items.clear();
    g.RemoveRows(1, 1);
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("=#REF!+A1"));
    EXPECT_EQ(g.Cells(3, 20), QStringLiteral("=SUM(B1:B19)"));
    EXPECT_EQ(log.Count(feInvalidCellRef), 1);
    ExpectSameAsFresh(g);
    // Mended by hand, the chain is whole again.
    g.SetCells(2, 1, QStringLiteral("=A1"));
    EXPECT_EQ(g.GetCalcValue(2, 19).Number, 209.0);
    ExpectSameAsFresh(g);
}

// Wide-encoded formulas are relocated like any other and stored decoded.
TEST(SpreadStructure, WideEncodedFormulaIsRelocated)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    g.WriteCellText(1, 2, QStringLiteral("4"));
    g.WriteRawCellText(2, 2, EncodeWideText(QStringLiteral("=A2*2")));
    g.Recalc();
    EXPECT_EQ(g.GetCalcValue(2, 2).Number, 8.0);
    g.InsertRows(1, 1);
    EXPECT_EQ(g.Cells(2, 3), QStringLiteral("=A3*2"));
    EXPECT_EQ(g.GetCalcValue(2, 3).Number, 8.0);
}

namespace {

// Every stored text of the sheet, row by row.
QStringList AllTexts(TQelSpreadGrid& g)
{
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            out << g.Cells(c, r);
    return out;
}

}  // namespace

// Removing listed (or duplicate) rows from a spreadsheet relocates its formulas as
// deleting those rows does: references to removed rows become invalid, the others follow
// their cells. Undone in one step, the rows and every formula text come back and the
// values are those of a fresh calculation.
TEST(SpreadStructure, RemovingListedRowsRelocatesAsDeletingRowsDoes)
{
    const auto cases = {FormulaCase{"D3", "=A3", "D2", "=A2"},
                        FormulaCase{"D4", "=A2", "D3", "=#REF!"},
                        FormulaCase{"D6", "=SUM(A2:A6)", "D4", "=SUM(A2:A4)"},
                        FormulaCase{"D8", "=A8+B5*2", "D6", "=A6+#REF!*2"},
                        FormulaCase{"E1", "=D6+A7", "E1", "=D4+A5"}};
    TQelSpreadGrid listed, deleted;
    for (TQelSpreadGrid* g : {&listed, &deleted}) {
        SetupSheet(*g);
        Fill(*g, cases);
    }
    const QStringList before = AllTexts(listed);
    TQelGridUndoRedo undo;
    listed.SetUndoRedo(&undo);
    listed.RemoveRowList({2, 5});  // rows 2 and 5 of the sheet
    deleted.RemoveRows(5, 1);
    deleted.RemoveRows(2, 1);
    Check(listed, cases);
    EXPECT_EQ(AllTexts(listed), AllTexts(deleted));
    EXPECT_EQ(Value(listed, "D4"), Value(deleted, "D4"));
    EXPECT_EQ(Value(listed, "E1"), Value(deleted, "E1"));
    ExpectSameAsFresh(listed);
    undo.Undo();
    EXPECT_EQ(AllTexts(listed), before);
    EXPECT_EQ(Value(listed, "D6"), 2 + 3 + 4 + 5 + 6.0);
    ExpectSameAsFresh(listed);
    undo.Redo();
    EXPECT_EQ(AllTexts(listed), AllTexts(deleted));
    ExpectSameAsFresh(listed);
    listed.SetUndoRedo(nullptr);
}

TEST(SpreadStructure, FormulasThatReadTheirOwnPlaceFollowInsertedAndRemovedLines)
{
    // ROW and COL give the formula's own row and column: a formula that moves with
    // inserted or removed lines has a new value, and so has what reads it.
    const std::function<void(TQelSpreadGrid&)> edits[] = {
        [](TQelSpreadGrid& g) { g.InsertRows(1, 2, false); },
        [](TQelSpreadGrid& g) { g.RemoveRows(1, 1); },
        [](TQelSpreadGrid& g) { g.InsertCols(1, 1); },
        [](TQelSpreadGrid& g) { g.RemoveCols(1, 1); },
    };
    for (size_t i = 0; i < std::size(edits); ++i) {
        SCOPED_TRACE(i);
        TQelSpreadGrid g;
        SetupSheet(g, 8, 10);
        g.SetCells(3, 4, QStringLiteral("=ROW*100+COL"));
        g.SetCells(4, 5, QStringLiteral("=C4+1"));
        g.Recalc();
        edits[i](g);
        ExpectSameAsFresh(g);
    }
}
