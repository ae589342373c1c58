// Column, row and block calculations and the footer row: the figures (tables of cases),
// the typed-read errors, the footer row's kinds, hidden rows, and the footer kept up to
// date while cells change (compared with a fresh calculation after every change).
#include "GridTestSupport.h"
#include "SysUtils.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>

namespace {

class Calc : public GridTest {
protected:
    // One fixed row and column; column c of normal row i holds column[c][i].
    void Make(const std::vector<QStringList>& columns)
    {
        int rows = 0;
        for (const auto& col : columns)
            rows = std::max(rows, int(col.size()));
        grid->SetColCount(int(columns.size()) + 1);
        grid->SetRowCount(rows + 1);
        for (size_t c = 0; c < columns.size(); ++c)
            for (int i = 0; i < columns[c].size(); ++i)
                grid->SetCells(int(c) + 1, i + 1, columns[c][i]);
    }
    // The grid with a footer row below `values` in column 1 (and a copy in column 2).
    void MakeWithFooter(const QStringList& values)
    {
        QStringList withFooter = values;
        withFooter << QString();
        Make({withFooter, withFooter});
        grid->FloatingFooter().SetVisible(true);
    }
    QString Footer(int col) const { return grid->Cells(col, grid->RowCount() - 1); }
};

TEST_F(Calc, ColumnFiguresOverTheNormalRows)
{
    // "x" reads as 0 by the typed read (decoration around no digits); "1.2.3" is no number.
    Make({{"1", "2", "x", "3.5"}, {"a", "A", "b", "a "}, {"2", "1.2.3", "-4", "6"}});
    EXPECT_DOUBLE_EQ(grid->ColumnSum(1, -1, -1), 6.5);
    EXPECT_DOUBLE_EQ(grid->ColumnAvg(1, -1, -1), 1.625);  // the text counts in the divisor
    EXPECT_DOUBLE_EQ(grid->ColumnMin(1, -1, -1), 0);
    EXPECT_DOUBLE_EQ(grid->ColumnSum(3, -1, -1), 4);  // the text adds nothing
    EXPECT_DOUBLE_EQ(grid->ColumnAvg(3, -1, -1), 1);
    EXPECT_DOUBLE_EQ(grid->ColumnMin(3, -1, -1), -4);
    EXPECT_DOUBLE_EQ(grid->ColumnMax(3, -1, -1), 6);
    EXPECT_THROW(grid->ColumnMin(3, 2, 4), EQelGridError);  // the first cell must be a number
    EXPECT_THROW(grid->ColumnStdDev(3, -1, -1), EQelGridError);
    EXPECT_DOUBLE_EQ(grid->ColumnMax(1, -1, -1), 3.5);
    EXPECT_EQ(grid->ColumnCount(1, 2, 5), 4);
    EXPECT_EQ(grid->ColumnCount(1, -1, -1), 4);
    EXPECT_EQ(grid->ColumnCount(1, 3, 2), 0);
    EXPECT_EQ(grid->ColumnDistinct(2, 1, 3), 2);  // "a" and "A" are one text
    EXPECT_EQ(grid->ColumnDistinct(2, 1, 4), 3);
    EXPECT_DOUBLE_EQ(grid->ColumnAvg(1, 3, 2), 0);
    // The custom calculation starts at 0 and asks the callback.
    EXPECT_DOUBLE_EQ(grid->ColumnCustomCalc(1, 1, 4), 0);
    grid->OnColumnCalc = [](TObject*, int col, int from, int to, double& res) {
        res += col * 100 + from * 10 + to;
    };
    EXPECT_DOUBLE_EQ(grid->ColumnCustomCalc(1, 2, 3), 123);
}

// The string grid's own class reads the store directly: the same counts as the walk.
TEST(CalcDistinct, PlainGridCountsAsTheWalk)
{
    const QStringList texts = {"a",
                               "A",
                               "b",
                               QString::fromUtf8("\xc3\xa9"),
                               QString::fromUtf8("\xc3\x89"),
                               "",
                               "Key-1",
                               "key-1",
                               "KEY-1",
                               "b "};
    TQelStringGrid plain;
    TTestGrid derived;
    for (TQelStringGrid* g :
         {static_cast<TQelStringGrid*>(&plain), static_cast<TQelStringGrid*>(&derived)}) {
        g->SetColCount(2);
        g->SetRowCount(int(texts.size()) + 1);
        for (int i = 0; i < texts.size(); ++i)
            g->SetCells(1, i + 1, texts[i]);
        EXPECT_EQ(g->ColumnDistinct(1, -1, -1), 6);  // a, b, e-acute, "", key-1, "b "
        EXPECT_EQ(g->ColumnDistinct(1, 1, 3), 2);
        EXPECT_EQ(g->ColumnDistinct(1, 2, 1), 0);
    }
}

TEST_F(Calc, RowAndBlockFigures)
{
    // Rows 1..3 of columns 1..4.
    Make({{"1", "4", "7"}, {"2", "1.2.3", "8"}, {"3", "6", "9"}, {"-1", "0", "2"}});
    struct Case {
        int row, from, to;
        double sum, avg, min, max;
    } cases[] = {
        {1, 1, 4, 5, 1.25, -1, 3},
        {2, 1, 4, 10, 2.5, 0, 6},  // "1.2.3" is skipped, yet counts in the average
        {3, 2, 2, 8, 8, 8, 8},
        {1, 3, 2, 0, 0, 0, 0},  // an empty range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 100 + c.from * 10 + c.to);
        EXPECT_DOUBLE_EQ(grid->RowSum(c.row, c.from, c.to), c.sum);
        EXPECT_DOUBLE_EQ(grid->RowAvg(c.row, c.from, c.to), c.avg);
        EXPECT_DOUBLE_EQ(grid->RowMin(c.row, c.from, c.to), c.min);
        EXPECT_DOUBLE_EQ(grid->RowMax(c.row, c.from, c.to), c.max);
    }
    // Blocks: corners in any order; every cell must hold a number.
    const TGridRect block = GridRect(3, 3, 1, 2);
    EXPECT_DOUBLE_EQ(grid->RectSum(GridRect(3, 1, 4, 3)), 3 + 6 + 9 - 1 + 0 + 2);
    EXPECT_DOUBLE_EQ(grid->RectMin(GridRect(4, 3, 3, 1)), -1);
    EXPECT_DOUBLE_EQ(grid->RectMax(GridRect(1, 1, 4, 1)), 3);
    EXPECT_DOUBLE_EQ(grid->RectAvg(GridRect(1, 1, 1, 3)), 4);
    EXPECT_THROW(grid->RectSum(block), EQelGridError);
    // A starting cell that is no number stops minima and maxima.
    EXPECT_THROW(grid->RowMin(2, 2, 4), EQelGridError);
    EXPECT_THROW(grid->RowMax(2, 2, 4), EQelGridError);
    EXPECT_DOUBLE_EQ(grid->RowSum(2, 2, 4), 6);
    // The selection's figures are the block's.
    grid->SetSelection(GridRect(1, 1, 1, 3));
    EXPECT_DOUBLE_EQ(grid->SelectionSum(), 12);
    EXPECT_DOUBLE_EQ(grid->SelectionAvg(), 4);
    EXPECT_DOUBLE_EQ(grid->SelectionMin(), 1);
    EXPECT_DOUBLE_EQ(grid->SelectionMax(), 7);
}

TEST_F(Calc, FooterRowKinds)
{
    MakeWithFooter({"1", "2", "1.2.3", "3.5"});
    EXPECT_EQ(grid->FixedFooters(), 1);
    grid->SetFloatFormat(QStringLiteral("%.3f"));
    grid->OnFooterCalc = [](TObject*, int col, int row, QString& v) {
        v = QStringLiteral("c%1r%2").arg(col).arg(row);
    };
    struct Case {
        TColumnCalcType kind;
        const char* shown;
    } cases[] = {
        {acSUM, "6.500"},  {acAVG, "1.625"},   {acMIN, "1.000"}, {acMAX, "3.500"},   {acCOUNT, "4"},
        {acDISTINCT, "4"}, {acCUSTOM, "c1r5"}, {acNONE, "keep"}, {acSPREAD, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        grid->SetCells(1, 5, QStringLiteral("keep"));
        grid->FloatingFooter().SetColumnCalc(1, c.kind);
        EXPECT_EQ(grid->FloatingFooter().ColumnCalc(1), c.kind);
        EXPECT_EQ(Footer(1), QString::fromLatin1(c.shown));
    }
    // The deviation reads every row: a text leaves the footer cell empty, no error.
    grid->FloatingFooter().SetColumnCalc(1, acSTDDEV);
    EXPECT_EQ(Footer(1), QString());
    grid->SetCells(1, 3, QStringLiteral("3"));
    grid->CalcFooter(1);
    // 1, 2, 3, 3.5: mean 2.375, population deviation.
    const double sd = std::sqrt((1.890625 + 0.140625 + 0.390625 + 1.265625) / 4);
    EXPECT_EQ(Footer(1), QString::number(sd, 'f', 3));
    // Without OnFooterCalc the footer's own callback answers; without either, nothing.
    grid->OnFooterCalc = nullptr;
    grid->FloatingFooter().OnCalcFooter = [](TObject*, int, int, QString& v) { v = "own"; };
    grid->FloatingFooter().SetColumnCalc(2, acCUSTOM);
    EXPECT_EQ(Footer(2), QStringLiteral("own"));
    grid->FloatingFooter().OnCalcFooter = nullptr;
    grid->CalcFooter(-1);
    EXPECT_EQ(Footer(2), QString());
}

// A footer figure keeps the form of its column's numbers: over whole numbers a sum, a
// minimum or a maximum stays whole (however large), and counts are whole; averages,
// deviations and figures over a column holding fractions take the float format.
TEST_F(Calc, FooterFiguresKeepTheColumnsNumberForm)
{
    struct Case {
        QStringList values;
        TColumnCalcType kind;
        const char* shown;
    } cases[] = {
        {{"1", "2", "3", "4"}, acSUM, "10"},
        {{"1", "2", "3", "4"}, acMIN, "1"},
        {{"-7", "2", "x"}, acMAX, "2"},
        {{"1", "2", "3", "4"}, acAVG, "2.50"},
        {{"2", "4"}, acSTDDEV, "1.00"},
        {{"a", "b", "A"}, acDISTINCT, "2"},
        {{"1", "2.5"}, acSUM, "3.50"},
        {{"0.5", "0.5"}, acSUM, "1.00"},
        {{"3000000000", "3000000000"}, acSUM, "6000000000"},
        {{"1e300", "1e300"}, acSUM, "2E300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.join(u',').toStdString() + " kind " + std::to_string(int(c.kind)));
        MakeWithFooter(c.values);
        grid->FloatingFooter().SetColumnCalc(1, c.kind);
        EXPECT_EQ(Footer(1), QString::fromLatin1(c.shown));
        grid->FloatingFooter().SetColumnCalc(1, acNONE);
    }
}

TEST_F(Calc, FooterRowOnlyWhenShownInLastRowStyleAndEnabled)
{
    MakeWithFooter({"1", "2"});
    grid->FloatingFooter().SetColumnCalc(1, acSUM);
    EXPECT_EQ(Footer(1), QStringLiteral("3"));
    grid->SetCells(1, 1, QStringLiteral("5"));
    grid->FloatingFooter().SetEnableCalculation(false);
    grid->CalcFooter(-1);
    EXPECT_EQ(Footer(1), QStringLiteral("3"));
    grid->FloatingFooter().SetEnableCalculation(true);
    grid->FloatingFooter().SetFooterStyle(fsColumnPreview);
    grid->CalcFooter(-1);
    EXPECT_EQ(Footer(1), QStringLiteral("3"));
    // FixedFooters follows the style only when Visible is set again.
    EXPECT_EQ(grid->FixedFooters(), 1);
    EXPECT_FALSE(grid->HideLastRow());
    grid->FloatingFooter().SetVisible(true);
    EXPECT_EQ(grid->FixedFooters(), 0);
    grid->FloatingFooter().SetFooterStyle(fsFixedLastRow);
    grid->FloatingFooter().SetVisible(true);
    grid->CalcFooter(1);
    EXPECT_EQ(Footer(1), QStringLiteral("7"));
    grid->FloatingFooter().SetVisible(false);
    EXPECT_EQ(grid->FixedFooters(), 0);
    EXPECT_FALSE(grid->HideLastRow());
}

TEST_F(Calc, FooterCountsHiddenRowsAsSet)
{
    MakeWithFooter({"1", "2", "4", "8"});
    grid->FloatingFooter().SetColumnCalc(1, acSUM);
    grid->FloatingFooter().SetColumnCalc(2, acCOUNT);
    grid->HideRow(2);
    EXPECT_EQ(Footer(1), QStringLiteral("15"));
    EXPECT_EQ(Footer(2), QStringLiteral("4"));
    grid->FloatingFooter().SetCalculateHiddenRows(false);
    grid->CalcFooter(-1);
    EXPECT_EQ(Footer(1), QStringLiteral("13"));
    EXPECT_EQ(Footer(2), QStringLiteral("3"));
}

TEST_F(Calc, FooterFollowsEditsAndNotifications)
{
    MakeWithFooter({"1", "2", "3"});
    grid->FloatingFooter().SetColumnCalc(1, acSUM);
    grid->FloatingFooter().SetColumnCalc(2, acMAX);
    grid->SetOptions(grid->Options() + goEditing);
    grid->SetFocus();
    // A committed edit.
    grid->FocusCell(1, 2, true);
    Type(QStringLiteral("40"));
    TKey enter = VK_RETURN;
    if (!grid->EditorKeyDown(enter, {}, 2, 0, 2)) {
        QChar cr = u'\r';
        grid->EditorKeyPress(cr);
    }
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("40"));
    EXPECT_EQ(Footer(1), QStringLiteral("44"));
    // A change the grid is told about.
    grid->SetCells(2, 3, QStringLiteral("9"));
    grid->NotifyCellsChanged(GridRect(2, 3, 2, 3));
    EXPECT_EQ(Footer(2), QStringLiteral("9"));
    // Rows inserted and removed: the footer row stays last and is recomputed.
    grid->InsertRows(1, 1);
    grid->SetCells(1, 1, QStringLiteral("100"));
    grid->NotifyCellsChanged(GridRect(1, 1, 1, 1));
    EXPECT_EQ(Footer(1), QStringLiteral("144"));
    grid->RemoveRows(2, 1);
    EXPECT_EQ(Footer(1), QStringLiteral("143"));
}

// Loading comma-separated text sets the footer row aside: it comes back last, whole, with
// its texts and its calculations, which then cover the loaded rows; a growing and a
// shrinking load, and rows inserted from a file.
TEST_F(Calc, CsvLoadsKeepTheFooterRowAndItsCalculations)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(",a,b\r\nx,10,20\r\ny,30,40\r\nz,5,6\r\n");
    file.close();
    for (int before : {1, 6}) {
        SCOPED_TRACE(before);
        QStringList values;
        for (int i = 0; i < before; ++i)
            values << QStringLiteral("7");
        MakeWithFooter(values);
        grid->FloatingFooter().SetColumnCalc(1, acSUM);
        grid->FloatingFooter().SetColumnCalc(2, acCOUNT);
        grid->SetCells(0, grid->RowCount() - 1, QStringLiteral("Total"));
        grid->LoadFromCSV(path);
        ASSERT_EQ(grid->RowCount(), 5);
        EXPECT_EQ(grid->FloatingFooter().ColumnCalc(1), acSUM);
        EXPECT_EQ(grid->FloatingFooter().ColumnCalc(2), acCOUNT);
        EXPECT_EQ(Footer(0), QStringLiteral("Total"));
        EXPECT_EQ(Footer(1), QStringLiteral("45"));
        EXPECT_EQ(Footer(2), QStringLiteral("3"));
        grid->InsertFromCSV(path);
        ASSERT_EQ(grid->RowCount(), 9);
        EXPECT_EQ(grid->FloatingFooter().ColumnCalc(1), acSUM);
        EXPECT_EQ(Footer(0), QStringLiteral("Total"));
        EXPECT_EQ(Footer(1), QStringLiteral("90"));
    }
}

// Random edits, notified or followed by a recomputation, interleaved with sorting, hiding
// and removing rows: the footer always shows what a fresh walk of the column gives.
TEST_F(Calc, FooterMatchesAFreshCalculationUnderRandomChanges)
{
    QStringList values;
    for (int i = 0; i < 40; ++i)
        values << QString::number(i % 7);
    MakeWithFooter(values);
    const TColumnCalcType kinds[] = {acSUM, acAVG};
    grid->FloatingFooter().SetColumnCalc(1, kinds[0]);
    grid->FloatingFooter().SetColumnCalc(2, kinds[1]);
    QRandomGenerator rng(7);
    for (int step = 0; step < 400; ++step) {
        const int last = grid->RowCount() - 2;
        const int row = 1 + int(rng.bounded(std::max(1, last)));
        const int col = 1 + int(rng.bounded(2));
        const int op = int(rng.bounded(6));
        switch (op) {
        case 0:
        case 1:
        case 2: {
            const QString text =
                rng.bounded(5) == 0 ? QStringLiteral("1.2.3") : QString::number(rng.bounded(50));
            grid->SetCells(col, row, text);
            grid->NotifyCellsChanged(GridRect(col, row, col, row));
            break;
        }
        case 3:
            grid->SortSettings().Column = col;
            grid->QSort();
            break;
        case 4:
            if (grid->NumHiddenRows() < 5)
                grid->HideRow(grid->RealRowIndex(row));
            else
                grid->UnHideRowsAll();
            break;
        case 5:
            if (last > 10)
                grid->RemoveRows(row, 1);
            break;
        }
        const int h = grid->NumHiddenRows();
        const int to = grid->RowCount() + h - 2;
        // Whole numbers and texts: the sum stays whole.
        ASSERT_EQ(Footer(1), FloatToStr(grid->ColumnSum(1, 1, to))) << step;
        ASSERT_EQ(Footer(2), QString::asprintf("%.2f", grid->ColumnAvg(2, 1, to))) << step;
    }
}

}  // namespace
