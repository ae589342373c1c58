// Copy, cut and paste in a spreadsheet grid through the clipboard, as a user
// does them: each pasted formula is relocated once, from the cell it was copied
// from to the cell it lands in (plain pastes, fills, repeats); a text from
// another program is pasted as written; a cut moves its cells and the
// references to them; every paste is one undo step; the values agree with a
// sheet recalculated from scratch.  Expected texts were checked against a
// desktop spreadsheet doing the same steps.
#include "SpreadTestSupport.h"

#include "QelGridUndo.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Text(TQelSpreadGrid& g, const QString& name)
{
    const TGridCoord c = At(g, name);
    return g.Cells(c.X, c.Y);
}

// A sheet like the workbench's main sheet: A1:A12 = 1..12, B1 "=A1*2",
// B2 "=A2*2", C1 "=B1+A1", editing on, the smart clipboard as asked.
void Sheet(TQelSpreadGrid& g, bool smart = true)
{
    SetupSheet(g, 10, 14);
    g.SetOptions(g.Options() + goEditing + goRangeSelect);
    g.Navigation().SetAllowSmartClipboard(smart);
    for (int r = 1; r <= 12; ++r)
        g.SetCells(1, r, QString::number(r));
    g.SetCells(2, 1, u"=A1*2"_s);
    g.SetCells(2, 2, u"=A2*2"_s);
    g.SetCells(3, 1, u"=B1+A1"_s);
    g.Recalc();
    QGuiApplication::clipboard()->clear();
}

void Select(TQelSpreadGrid& g, const QString& range)
{
    if (range.contains(u':')) {
        g.SetSelection(g.NameToRange(range));
        return;
    }
    const TGridCoord c = At(g, range);
    g.SetSelection(GridRect(c.X, c.Y, c.X, c.Y));
}

void CopyPaste(TQelSpreadGrid& g, const QString& from, const QString& to)
{
    Select(g, from);
    g.CopySelectionToClipboard();
    Select(g, to);
    g.PasteSelectionFromClipboard();
}

TEST(SpreadPaste, EachPastedFormulaIsRelocatedOnce)
{
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    const std::vector<Case> cases = {
        // one cell into one cell
        {"B1", "D3", {{"D3", "=C3*2"}}},
        // one cell filled down a column
        {"B2", "D5:D8", {{"D5", "=C5*2"}, {"D6", "=C6*2"}, {"D7", "=C7*2"}, {"D8", "=C8*2"}}},
        {"B1", "B2:B4", {{"B2", "=A2*2"}, {"B3", "=A3*2"}, {"B4", "=A4*2"}}},
        // one cell across a row
        {"B1", "D3:F3", {{"D3", "=C3*2"}, {"E3", "=D3*2"}, {"F3", "=E3*2"}}},
        // two cells repeated down a column
        {"B1:B2", "C5:C8", {{"C5", "=B5*2"}, {"C6", "=B6*2"}, {"C7", "=B7*2"}, {"C8", "=B8*2"}}},
        // two cells repeated along a row
        {"B1:C1", "D3:G3", {{"D3", "=C3*2"}, {"E3", "=D3+C3"}, {"F3", "=E3*2"}, {"G3", "=F3+E3"}}},
        // one row repeated over a block
        {"B1:C1",
         "D4:E6",
         {{"D4", "=C4*2"},
          {"E4", "=D4+C4"},
          {"D5", "=C5*2"},
          {"E5", "=D5+C5"},
          {"D6", "=C6*2"},
          {"E6", "=D6+C6"}}},
    };
    for (const Case& k : cases) {
        TQelSpreadGrid g;
        Sheet(g);
        CopyPaste(g, QString::fromLatin1(k.from), QString::fromLatin1(k.to));
        const std::string what = std::string(k.from) + " -> " + k.to;
        for (const auto& [cell, text] : k.expected)
            EXPECT_EQ(Text(g, QString::fromLatin1(cell)), QString::fromLatin1(text))
                << what << " at " << cell;
        ExpectSameAsFresh(g);
    }
    // Without the smart clipboard the copied block lands once, at the top left.
    TQelSpreadGrid g;
    Sheet(g, false);
    CopyPaste(g, u"B1:C1"_s, u"D4:E6"_s);
    EXPECT_EQ(Text(g, u"D4"_s), u"=C4*2"_s);
    EXPECT_EQ(Text(g, u"E4"_s), u"=D4+C4"_s);
    EXPECT_EQ(Text(g, u"D5"_s), QString());
    ExpectSameAsFresh(g);
}

TEST(SpreadPaste, TextFromAnotherProgramIsPastedAsWritten)
{
    TQelSpreadGrid g;
    Sheet(g);
    // The grid copied something before; the clipboard now holds another text.
    Select(g, u"B2"_s);
    g.CopySelectionToClipboard();
    QGuiApplication::clipboard()->setText(u"=A2\t=B2*2"_s);
    Select(g, u"H8"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(Text(g, u"H8"_s), u"=A2"_s);
    EXPECT_EQ(Text(g, u"I8"_s), u"=B2*2"_s);
    EXPECT_EQ(Value(g, u"I8"_s), 8.0);

    // The grid's own copy is still recognised, pasted twice.
    Select(g, u"B2"_s);
    g.CopySelectionToClipboard();
    Select(g, u"E3"_s);
    g.PasteSelectionFromClipboard();
    Select(g, u"E4"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(Text(g, u"E3"_s), u"=D3*2"_s);
    EXPECT_EQ(Text(g, u"E4"_s), u"=D4*2"_s);
    // Asking for the selection's text is no copy: the source stays B2.
    Select(g, u"A9"_s);
    (void)g.GetSelectionAsText();
    Select(g, u"E5"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(Text(g, u"E5"_s), u"=D5*2"_s);
    ExpectSameAsFresh(g);
}

TEST(SpreadPaste, FormulasAreNeverTakenForASeries)
{
    // "=A1/B1/2" has two date separators and "=SUM(A1:A2)" a time separator:
    // they are repeated, relocated, not read as dates.
    TQelSpreadGrid g;
    Sheet(g);
    g.SetCells(5, 1, u"=A1/B1/2"_s);
    g.SetCells(5, 2, u"=SUM(A1:A2)"_s);
    CopyPaste(g, u"E1:E2"_s, u"F1:F4"_s);
    EXPECT_EQ(Text(g, u"F1"_s), u"=B1/C1/2"_s);
    EXPECT_EQ(Text(g, u"F2"_s), u"=SUM(B1:B2)"_s);
    EXPECT_EQ(Text(g, u"F3"_s), u"=B3/C3/2"_s);
    EXPECT_EQ(Text(g, u"F4"_s), u"=SUM(B3:B4)"_s);
    ExpectSameAsFresh(g);
}

TEST(SpreadPaste, EveryPasteIsOneUndoStep)
{
    struct Case {
        const char* name;
        const char* from;  // null: the clipboard holds "5" from elsewhere
        const char* to;
    };
    const std::vector<Case> cases = {
        {"value filled", nullptr, "D2:D6"}, {"formula filled", "B1", "D2:D6"},
        {"repeat", "B1:B2", "D2:D6"},       {"row over a block", "B1:C1", "D2:E6"},
        {"series", "A1:A2", "D2:D6"},
    };
    // Through the text form and through the private cell format.
    for (const bool cellFormat : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(cellFormat ? "cell format" : "text");
            TQelSpreadGrid g;
            Sheet(g);
            g.Navigation().SetAllowFmtClipboard(cellFormat);
            TQelGridUndoRedo undo;
            g.SetUndoRedo(&undo);
            for (int r = 2; r <= 6; ++r) {
                g.SetCells(4, r, u"old"_s);
                g.SetCells(5, r, u"old"_s);
            }
            if (k.from) {
                Select(g, QString::fromLatin1(k.from));
                g.CopySelectionToClipboard();
            } else {
                QGuiApplication::clipboard()->setText(u"5"_s);
            }
            Select(g, QString::fromLatin1(k.to));
            g.PasteSelectionFromClipboard();
            EXPECT_NE(g.Cells(4, 6), u"old"_s) << k.name;
            undo.Undo();
            for (int r = 2; r <= 6; ++r) {
                EXPECT_EQ(g.Cells(4, r), u"old"_s) << k.name << " row " << r;
                EXPECT_EQ(g.Cells(5, r), u"old"_s) << k.name << " row " << r;
            }
            // Redo ends where the paste ended: formulas relocated as they were.
            undo.Redo();
            if (k.from && QByteArray(k.from) == "B1") {
                EXPECT_EQ(g.Cells(4, 6), u"=C6*2"_s) << k.name;
            }
            g.SetUndoRedo(nullptr);
        }
}

TEST(SpreadPaste, APrivateFormatPasteEndsCalculatedWithoutAutoRecalc)
{
    TQelSpreadGrid g;
    Sheet(g, false);
    g.Navigation().SetAllowFmtClipboard(true);
    g.SetCells(2, 1, u"=A1*3"_s);
    g.Recalc();
    g.SetAutoRecalc(false);
    CopyPaste(g, u"B1"_s, u"B5"_s);
    EXPECT_EQ(Text(g, u"B5"_s), u"=A5*3"_s);
    EXPECT_EQ(State(g, u"B5"_s), 1);
    EXPECT_EQ(Value(g, u"B5"_s), 15.0);
    EXPECT_EQ(Shown(g, u"B5"_s), u"15.00"_s);
    // The other cells keep their values.
    EXPECT_EQ(Value(g, u"B1"_s), 3.0);
    EXPECT_EQ(Value(g, u"C1"_s), 4.0);
}

TEST(SpreadPaste, ACutMovesItsCellsAndTheReferencesToThem)
{
    TQelSpreadGrid g;
    Sheet(g);
    g.SetCells(4, 1, u"=A1+1"_s);        // D1 reads the moved cell
    g.SetCells(4, 2, u"=SUM(A1:A2)"_s);  // a range wholly inside the block
    g.SetCells(4, 3, u"=SUM(A1:A3)"_s);  // a range partly inside: stays
    g.SetCells(4, 4, u"=$A$1*10"_s);     // absolute or not, it follows
    g.Recalc();
    Select(g, u"A1:B2"_s);
    g.CutSelectionToClipboard();
    // The emptied cells read as empty at once.
    EXPECT_EQ(Value(g, u"D1"_s), 1.0);
    ExpectSameAsFresh(g);
    Select(g, u"F5"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(Text(g, u"F5"_s), u"1"_s);
    // The moved formulas read the moved cells.
    EXPECT_EQ(Text(g, u"G5"_s), u"=F5*2"_s);
    EXPECT_EQ(Text(g, u"G6"_s), u"=F6*2"_s);
    EXPECT_EQ(Text(g, u"D1"_s), u"=F5+1"_s);
    EXPECT_EQ(Text(g, u"D2"_s), u"=SUM(F5:F6)"_s);
    EXPECT_EQ(Text(g, u"D3"_s), u"=SUM(A1:A3)"_s);
    EXPECT_EQ(Text(g, u"D4"_s), u"=$F$5*10"_s);
    EXPECT_EQ(Text(g, u"C1"_s), u"=G5+F5"_s);
    EXPECT_EQ(Value(g, u"D1"_s), 2.0);
    EXPECT_EQ(Value(g, u"C1"_s), 3.0);
    ExpectSameAsFresh(g);

    // A moved formula keeps reading cells outside the block.
    Select(g, u"C1"_s);
    g.CutSelectionToClipboard();
    Select(g, u"H1"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(Text(g, u"H1"_s), u"=G5+F5"_s);
    // Pasted again, a cut is a copy of what was cut.
    Select(g, u"H2"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(Text(g, u"H2"_s), u"=L6+K6"_s);  // relative to where it was cut from
    ExpectSameAsFresh(g);
}

// A cut and paste takes the names of the cut cells to their new cells; a copy leaves
// them where they are.  Formulas that use a name read the moved cell.
TEST(SpreadPaste, ACutMovesCellNamesWithTheirCells)
{
    TQelSpreadGrid g;
    Sheet(g);
    ASSERT_TRUE(g.SetCellName(1, 2, u"PRICE"_s));  // A2 = 2
    ASSERT_TRUE(g.SetCellName(1, 3, u"TAX"_s));    // A3 = 3, outside the cut block
    g.SetCells(5, 1, u"=PRICE*10"_s);              // E1
    g.Recalc();
    EXPECT_EQ(Value(g, u"E1"_s), 20.0);

    Select(g, u"A1:B2"_s);
    g.CopySelectionToClipboard();
    Select(g, u"F8"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(g.FindCellName(u"PRICE"_s), At(g, u"A2"_s));

    Select(g, u"A1:B2"_s);
    g.CutSelectionToClipboard();
    Select(g, u"F5"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(g.FindCellName(u"PRICE"_s), At(g, u"F6"_s));
    EXPECT_EQ(g.CellName(At(g, u"F6"_s).X, At(g, u"F6"_s).Y), u"PRICE"_s);
    EXPECT_EQ(g.CellName(At(g, u"A2"_s).X, At(g, u"A2"_s).Y), QString());
    EXPECT_EQ(g.FindCellName(u"TAX"_s), At(g, u"A3"_s));
    EXPECT_EQ(Text(g, u"E1"_s), u"=PRICE*10"_s);
    EXPECT_EQ(Value(g, u"E1"_s), 20.0);
    // The name follows the cell: a new value there is what the formula reads.
    g.SetCells(At(g, u"F6"_s).X, At(g, u"F6"_s).Y, u"7"_s);
    g.Recalc();
    EXPECT_EQ(Value(g, u"E1"_s), 70.0);
    ExpectSameAsFresh(g);
}

TEST(SpreadPaste, ACutAndPasteIsUndoneWhole)
{
    TQelSpreadGrid g;
    Sheet(g);
    TQelGridUndoRedo undo;
    g.SetUndoRedo(&undo);
    g.SetCells(4, 1, u"=A1+1"_s);
    Select(g, u"A1"_s);
    g.CutSelectionToClipboard();
    Select(g, u"F5"_s);
    g.PasteSelectionFromClipboard();
    EXPECT_EQ(Text(g, u"D1"_s), u"=F5+1"_s);
    undo.Undo();  // the paste, with the rewritten reference
    EXPECT_EQ(Text(g, u"D1"_s), u"=A1+1"_s);
    EXPECT_EQ(Text(g, u"F5"_s), QString());
    undo.Undo();  // the cut
    EXPECT_EQ(Text(g, u"A1"_s), u"1"_s);
    g.SetUndoRedo(nullptr);
}

}  // namespace
