// Moved and exchanged rows and columns in a spreadsheet grid: formulas elsewhere follow
// the moved cells, moved formulas keep reading the cells they read, ranges lose the
// lines moved out of them, names follow their cells, the values agree with a fresh
// calculation, and with an undo list each move is one step.
#include "SpreadTestSupport.h"

#include "QelGridUndo.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A1:A6 = 1..6, B1:B6 = 10..60, and formulas around them.
void Sheet(TQelSpreadGrid& g)
{
    SetupSheet(g, 8, 10);
    for (int r = 1; r <= 6; ++r) {
        g.SetCells(1, r, QString::number(r));
        g.SetCells(2, r, QString::number(10 * r));
    }
    g.SetCells(3, 1, u"=A3*10"_s);
    g.SetCells(3, 2, u"=SUM(A1:A5)"_s);
    g.SetCells(3, 3, u"=A1+A2"_s);
    g.SetCells(3, 4, u"=$A$4+B4"_s);
    g.SetCells(4, 1, u"=C3+A5"_s);
    g.SetCells(4, 5, u"=SUM(A2:B4)"_s);
    g.SetCells(5, 6, u"=B6-A6+D1"_s);
    g.Recalc();
}

QString Text(TQelSpreadGrid& g, const QString& name)
{
    const TGridCoord c = At(g, name);
    return g.Cells(c.X, c.Y);
}

std::vector<QString> AllTexts(TQelSpreadGrid& g)
{
    std::vector<QString> out;
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c)
            out.push_back(g.Cells(c, r));
    return out;
}

struct TMoveCase {
    const char* name;
    std::function<void(TQelSpreadGrid&)> op;
    std::vector<std::pair<QString, QString>> texts;  // cell name, text after the move
};

TEST(SpreadMove, FormulasFollowMovedAndExchangedLines)
{
    const TMoveCase cases[] = {
        // Row 3 to row 6: rows 4..6 move up.
        {"MoveRow down",
         [](TQelSpreadGrid& g) { g.MoveRow(3, 6); },
         {{u"C1"_s, u"=A6*10"_s},
          {u"C2"_s, u"=SUM(A1:A4)"_s},  // the moved row left the range
          {u"C6"_s, u"=A1+A2"_s},       // the moved formula reads what it read
          {u"C3"_s, u"=$A$3+B3"_s},
          {u"D1"_s, u"=C6+A4"_s},
          {u"D4"_s, u"=SUM(A2:B3)"_s},
          {u"E5"_s, u"=B5-A5+D1"_s}}},
        {"MoveRow up",
         [](TQelSpreadGrid& g) { g.MoveRow(6, 1); },
         {{u"C2"_s, u"=A4*10"_s},
          {u"C3"_s, u"=SUM(A2:A6)"_s},
          {u"C4"_s, u"=A2+A3"_s},
          {u"C5"_s, u"=$A$5+B5"_s},
          {u"E1"_s, u"=B1-A1+D2"_s}}},
        {"MoveRows block",
         [](TQelSpreadGrid& g) { g.MoveRows(1, 5, 2); },
         {{u"C3"_s, u"=A1*10"_s}, {u"C1"_s, u"=A3+A4"_s}, {u"D3"_s, u"=C1+A5"_s}}},
        {"MoveColumn right",
         [](TQelSpreadGrid& g) { g.MoveColumn(1, 3); },
         {{u"B1"_s, u"=C3*10"_s},
          {u"B2"_s, u"=SUM(C1:C5)"_s},
          {u"B4"_s, u"=$C$4+A4"_s},
          {u"D1"_s, u"=B3+C5"_s},
          {u"D5"_s, u"=SUM(A2:A4)"_s}}},  // A left the range A:B, B stays
        {"SwapRows",
         [](TQelSpreadGrid& g) { g.SwapRows(1, 4); },
         {{u"C1"_s, u"=$A$1+B1"_s},
          {u"C4"_s, u"=A3*10"_s},
          {u"C3"_s, u"=A4+A2"_s},
          {u"C2"_s, u"=SUM(A1:A5)"_s},  // both inside: the range stays
          {u"D4"_s, u"=C3+A5"_s}}},
        {"SwapColumns",
         [](TQelSpreadGrid& g) { g.SwapColumns(1, 2); },
         {{u"C1"_s, u"=B3*10"_s}, {u"C4"_s, u"=$B$4+A4"_s}, {u"D5"_s, u"=SUM(A2:B4)"_s}}},
    };
    for (const TMoveCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        TQelSpreadGrid g;
        Sheet(g);
        tc.op(g);
        for (const auto& [cell, text] : tc.texts)
            EXPECT_EQ(Text(g, cell), text) << cell.toStdString();
        ExpectSameAsFresh(g);
    }
}

TEST(SpreadMove, FormulasWhoseValuesTheMoveChangesAreEvaluatedAgain)
{
    // A move leaves most values as they were (the formulas read the same cells), not
    // these: a moved formula that reads its own row or column, and a formula that reads
    // a range by position (INDEX) whose lines the move rearranged.
    const TMoveCase cases[] = {
        {"moved formula reads its row",
         [](TQelSpreadGrid& g) { g.MoveRow(1, 4); },
         {{u"F4"_s, u"=ROW*100+COL+A4"_s}, {u"G4"_s, u"=INDEX(A1:A6;1;2)"_s}}},
        {"moved formula reads its column",
         [](TQelSpreadGrid& g) { g.MoveColumn(6, 2); },
         {{u"B1"_s, u"=ROW*100+COL+A1"_s}}},
        {"lines rearranged inside a range",
         [](TQelSpreadGrid& g) { g.MoveRow(2, 5); },
         {{u"G1"_s, u"=INDEX(A1:A6;1;2)"_s}}},
        {"lines exchanged inside a range",
         [](TQelSpreadGrid& g) { g.SwapRows(2, 6); },
         {{u"G1"_s, u"=INDEX(A1:A6;1;2)"_s}}},
    };
    for (const TMoveCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        TQelSpreadGrid g;
        Sheet(g);
        g.SetCells(6, 1, u"=ROW*100+COL+A1"_s);
        g.SetCells(7, 1, u"=INDEX(A1:A6;1;2)"_s);
        tc.op(g);
        for (const auto& [cell, text] : tc.texts)
            EXPECT_EQ(Text(g, cell), text) << cell.toStdString();
        ExpectSameAsFresh(g);
    }
}

TEST(SpreadMove, ValuesTravelWithTheirCellsAndNamesFollow)
{
    TQelSpreadGrid g;
    Sheet(g);
    g.SetCellName(3, 3, u"total"_s);  // C3
    g.SetCells(6, 1, u"=total*2"_s);
    g.Recalc();
    const double c3 = Value(g, u"C3"_s), d1 = Value(g, u"D1"_s), f1 = Value(g, u"F1"_s);
    g.MoveRow(3, 1);
    EXPECT_EQ(Value(g, u"C1"_s), c3);
    EXPECT_EQ(Value(g, u"D2"_s), d1);
    EXPECT_EQ(Value(g, u"F2"_s), f1);
    const TCellNameList& names = g.GridFormula().CellNameList();
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names.Cell(0), (TGridCoord{3, 1}));
    g.MoveColumn(3, 6);
    EXPECT_EQ(names.Cell(0), (TGridCoord{6, 1}));
    EXPECT_EQ(Value(g, u"E2"_s), f1);
    ExpectSameAsFresh(g);
}

TEST(SpreadMove, EachMoveIsOneUndoStep)
{
    const std::function<void(TQelSpreadGrid&)> ops[] = {
        [](TQelSpreadGrid& g) { g.MoveRow(2, 5); },
        [](TQelSpreadGrid& g) { g.MoveColumn(4, 1); },
        [](TQelSpreadGrid& g) { g.MoveRows(4, 1, 3); },
        [](TQelSpreadGrid& g) { g.SwapRows(1, 6); },
        [](TQelSpreadGrid& g) { g.SwapColumns(2, 5); },
    };
    for (size_t i = 0; i < std::size(ops); ++i) {
        SCOPED_TRACE(i);
        TQelSpreadGrid g;
        Sheet(g);
        TQelGridUndoRedo undo;
        g.SetUndoRedo(&undo);
        const std::vector<QString> before = AllTexts(g);
        ops[i](g);
        const std::vector<QString> after = AllTexts(g);
        ASSERT_NE(after, before);
        EXPECT_EQ(undo.Level(), undo.Count());
        undo.Undo();
        EXPECT_FALSE(undo.CanUndo());
        g.Recalc();
        EXPECT_EQ(AllTexts(g), before);
        ExpectSameAsFresh(g);
        undo.Redo();
        g.Recalc();
        EXPECT_EQ(AllTexts(g), after);
        g.SetUndoRedo(nullptr);
    }
}

// What a cell and a line hold besides the texts: check boxes, cell colours, heights,
// nodes, widths and hidden columns, one text per item in displayed order.
std::vector<QString> LineState(TQelSpreadGrid& g)
{
    std::vector<QString> out = AllTexts(g);
    for (int r = 0; r < g.RowCount(); ++r) {
        out.push_back(
            u"h%1 node %2 %3"_s.arg(g.RowHeights(r)).arg(g.GetNodeSpan(r)).arg(g.GetNodeState(r)));
        for (int c = 0; c < g.ColCount(); ++c) {
            bool state = false;
            if (g.GetCheckBoxState(c, r, state))
                out.push_back(u"box %1,%2 %3"_s.arg(c).arg(r).arg(state));
            if (const TCellProperties* p = g.FindCellProperties(g.RealColIndex(c), r))
                out.push_back(u"colour %1,%2 %3"_s.arg(c).arg(r).arg(p->FBrushColor));
        }
    }
    for (int c = 0; c < g.TotalColCount(); ++c)
        out.push_back(u"w%1 %2"_s.arg(g.IsHiddenColumn(c) ? -1 : g.ColWidths(g.DisplColIndex(c)))
                          .arg(g.Cells(c, 1)));
    return out;
}

// Undone, a move brings back everything that travelled with the lines, not only the
// texts; redone, it moves them again.
TEST(SpreadMove, UndoAndRedoTakeWhatTravelsWithTheLines)
{
    const std::function<void(TQelSpreadGrid&)> ops[] = {
        [](TQelSpreadGrid& g) { g.MoveRow(2, 5); },     [](TQelSpreadGrid& g) { g.MoveRow(6, 1); },
        [](TQelSpreadGrid& g) { g.MoveRows(1, 5, 2); }, [](TQelSpreadGrid& g) { g.SwapRows(2, 6); },
        [](TQelSpreadGrid& g) { g.MoveColumn(2, 5); },  // across the hidden column
        [](TQelSpreadGrid& g) { g.SwapColumns(5, 2); },
    };
    for (size_t i = 0; i < std::size(ops); ++i) {
        SCOPED_TRACE(i);
        TQelSpreadGrid g;
        Sheet(g);
        g.AddCheckBox(2, 2, true, false);
        g.GetCellProperties(5, 3)->FBrushColor = TColor(0x123456);
        g.SetRowHeights(2, 40);
        g.SetColWidths(2, 90);
        g.HideColumn(4);
        g.AddNode(5, 2);
        TQelGridUndoRedo undo;
        g.SetUndoRedo(&undo);
        const std::vector<QString> before = LineState(g);
        ops[i](g);
        const std::vector<QString> after = LineState(g);
        ASSERT_NE(after, before);
        undo.Undo();
        EXPECT_EQ(LineState(g), before);
        EXPECT_FALSE(undo.CanUndo());
        undo.Redo();
        EXPECT_EQ(LineState(g), after);
        undo.Undo();
        g.Recalc();
        ExpectSameAsFresh(g);
        g.SetUndoRedo(nullptr);
    }
}

TEST(SpreadMove, SwappedCellsAreReadAfresh)
{
    TQelSpreadGrid g;
    Sheet(g);
    // The formula goes to F1 as written; what read C3 now reads an empty cell.
    g.SwapCells(At(g, u"C3"_s), At(g, u"F1"_s));
    EXPECT_EQ(Text(g, u"F1"_s), u"=A1+A2"_s);
    EXPECT_EQ(Text(g, u"C3"_s), QString());
    EXPECT_EQ(Value(g, u"F1"_s), 3);
    EXPECT_EQ(Value(g, u"D1"_s), 5);
    ExpectSameAsFresh(g);
}

TEST(SpreadMove, ReferencesFromABoundGridFollow)
{
    TQelSpreadGrid a, b;
    Sheet(a);
    SetupSheet(b, 4, 4);
    TGridBinder binder;
    binder.AddGrid("Data", &a);
    binder.AddGrid("Other", &b);
    a.SetBinder(&binder);
    b.SetBinder(&binder);
    b.SetCells(1, 1, u"=Data!A2+1"_s);
    b.Recalc();
    EXPECT_EQ(Value(b, u"A1"_s), 3);
    a.MoveRow(2, 5);
    EXPECT_EQ(Text(b, u"A1"_s), u"=Data!A5+1"_s);
    EXPECT_EQ(Value(b, u"A1"_s), 3);
    a.SetBinder(nullptr);
    b.SetBinder(nullptr);
}

}  // namespace
