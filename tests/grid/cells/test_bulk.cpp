// Bulk cell utilities: fills, running numbers, trimming, colouring, removing listed and
// duplicate rows, distinct values, modified rows, header texts, and undo of each as one
// step.
#include "GridTestSupport.h"
#include "QelGridUndo.h"
#include "SysUtils.h"

#include <QStringList>

namespace {

// Column reads one column from top to bottom, fixed rows included, so every expected list starts
// with the header row.
class Bulk : public GridTest {
protected:
    // Cell (c, r) as text, for every row of a column.
    QStringList Column(int c) const
    {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r)
            out << grid->Cells(c, r);
        return out;
    }
};

TEST_F(Bulk, FillsCoverTheNormalCellsOrEveryCell)
{
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetCells(0, 0, QStringLiteral("corner"));
    // LinearFill(false) writes "col:row" into the normal cells only, leaving the fixed corner and
    // the fixed column as they were.
    grid->LinearFill(false);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1:1"));
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("2:1"));
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("corner"));
    EXPECT_EQ(grid->Cells(0, 1), QString());
    // With true, every cell is filled, fixed ones too, so the corner becomes "0:0"; the %d pair
    // takes the column first, then the row.
    grid->FormatFill(true, QStringLiteral("%d:%d"));
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("0:0"));
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("2:1"));
    // Only normal cells this time, so the fixed column keeps the "0:2" the full fill wrote.
    grid->TextFill(false, QStringLiteral("t"));
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("t"));
    EXPECT_EQ(grid->Cells(0, 2), QStringLiteral("0:2"));
    // Random values lie in 0 .. 4 for a limit of 5.
    grid->RandomFill(false, 5);
    for (int r = 1; r < 3; ++r)
        for (int c = 1; c < 3; ++c) {
            const int v = grid->Cells(c, r).toInt();
            EXPECT_TRUE(v >= 0 && v < 5) << v;
        }
    // A format that does not take two numbers changes nothing.
    const QString before = grid->Cells(1, 1);
    EXPECT_THROW(grid->FormatFill(false, QStringLiteral("%s and %s")), EQelGridError);
    EXPECT_EQ(grid->Cells(1, 1), before);
}

TEST_F(Bulk, RunningNumbers)
{
    // The numbers run from start + 1 to the last row (3 .. 5 for start 2), each raised by the
    // offset (11 .. 15 for offset 10). Ascending, they sit on the bottom rows; descending, they
    // are written from row 1 downwards in reverse. Rows not reached keep "x", and header row 0 is
    // never numbered.
    struct Case {
        int start, offset;
        TSortDirection dir;
        QStringList expected;  // column 1, rows 0..5
    } cases[] = {
        {0, 0, sdAscending, {"h", "1", "2", "3", "4", "5"}},
        {0, 0, sdDescending, {"h", "5", "4", "3", "2", "1"}},
        {2, 0, sdAscending, {"h", "x", "x", "3", "4", "5"}},
        {0, 10, sdAscending, {"h", "11", "12", "13", "14", "15"}},
        {2, 0, sdDescending, {"h", "5", "4", "3", "x", "x"}},
    };
    for (const Case& c : cases) {
        // The trace packs start, offset and direction into one number so the cases can be told
        // apart.
        SCOPED_TRACE(c.start * 100 + c.offset + int(c.dir) * 1000);
        grid->SetColCount(3);
        grid->SetRowCount(6);
        grid->SetCells(1, 0, QStringLiteral("h"));
        for (int r = 1; r < 6; ++r)
            grid->SetCells(1, r, QStringLiteral("x"));
        grid->SetAutoNumberStart(c.start);
        grid->SetAutoNumberOffset(c.offset);
        grid->SetAutoNumberDirection(c.dir);
        grid->AutoNumberCol(1);
        EXPECT_EQ(Column(1), c.expected);
    }
    // The settings go back to their plain values, so AutoNumberRow numbers by column index and
    // column 3 gets "3".
    grid->SetAutoNumberStart(0);
    grid->SetAutoNumberOffset(0);
    grid->SetAutoNumberDirection(sdAscending);
    grid->SetColCount(4);
    grid->AutoNumberRow(2);
    EXPECT_EQ(grid->Cells(0, 2), QString());  // the fixed column keeps out
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("1"));
    EXPECT_EQ(grid->Cells(3, 2), QStringLiteral("3"));
}

TEST_F(Bulk, TrimmingAndColouring)
{
    grid->SetColCount(3);
    grid->SetRowCount(3);
    // TrimAll trims a normal and a fixed cell alike. Tabs, line breaks and blanks go from both
    // ends, inner blanks stay, and all-blank text becomes empty.
    const QString cases[][2] = {
        {"  x\t", "x"}, {"\r\n a b \r\n", "a b"}, {"", ""}, {"   ", ""}, {"y", "y"}};
    for (const auto& c : cases) {
        grid->SetCells(1, 1, c[0]);
        grid->SetCells(0, 0, c[0]);
        grid->TrimAll();
        EXPECT_EQ(grid->Cells(1, 1), c[1]);
        EXPECT_EQ(grid->Cells(0, 0), c[1]);
    }
    grid->SetCells(2, 2, QStringLiteral(" z "));
    // TrimRow(1) does not reach row 2; only TrimColumn(2) trims that cell.
    grid->TrimRow(1);
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral(" z "));
    grid->TrimColumn(2);
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("z"));

    grid->ColorRect(1, 1, 2, 2, clRed);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(grid->FindCellProperties(c, r)->FBrushColor, clRed);
    // Cells outside the coloured rectangle get no property object at all.
    EXPECT_EQ(grid->FindCellProperties(0, 0), nullptr);
}

TEST_F(Bulk, RemoveRowListKeepsHeightsAndObjects)
{
    grid->SetColCount(2);
    grid->SetRowCount(8);
    for (int r = 0; r < 8; ++r) {
        grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
        grid->SetRowHeights(r, 20 + r);
    }
    grid->ColorRect(1, 6, 1, 6, clBlue);
    grid->ColorRect(1, 5, 1, 5, clRed);  // removed with its row
    // Rows 2 and 5 go, and the rows below move up. Old row 6 becomes row 4 with its height 26 and
    // its blue property, while the red property leaves with row 5.
    grid->RemoveRowList({2, 5});
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(Column(1), (QStringList{"r0", "r1", "r3", "r4", "r6", "r7"}));
    EXPECT_EQ(grid->RowHeights(4), 26);
    ASSERT_NE(grid->FindCellProperties(1, 4), nullptr);
    EXPECT_EQ(grid->FindCellProperties(1, 4)->FBrushColor, clBlue);
    // A list out of order, repeated or outside the grid is put right.
    grid->RemoveRowList({5, 99, 1, 1, -3});
    // Of the current rows r0 r1 r3 r4 r6 r7, only indices 1 and 5 are valid, so r1 and r7 go. The
    // 99 and the -3 are dropped, and the repeated 1 counts once.
    EXPECT_EQ(Column(1), (QStringList{"r0", "r3", "r4", "r6"}));
}

TEST_F(Bulk, DuplicatesAndDistinctValues)
{
    grid->SetColCount(3);
    const QStringList texts = {"a", "A", "b", "a", "B ", "c"};
    grid->SetRowCount(int(texts.size()) + 2);
    for (int i = 0; i < texts.size(); ++i) {
        grid->SetCells(1, i + 1, texts[i]);
        grid->SetCells(2, i + 1, QString::number(i));
    }
    // With the floating footer visible, the last row takes no part: its "a" is neither listed nor
    // removed.
    grid->FloatingFooter().SetVisible(true);
    grid->SetCells(1, grid->RowCount() - 1, QStringLiteral("a"));  // the footer row stays
    // "a" and "A" count as equal, but "B " and "b" differ by the trailing blank. The first of each
    // text stays, in the order met, and the empty header row is not listed.
    EXPECT_EQ(grid->DistinctValues(1, false), (QStringList{"a", "b", "B ", "c"}));
    grid->RemoveDuplicates(1, false);
    EXPECT_EQ(Column(1), (QStringList{"", "a", "b", "B ", "c", "a"}));
    // Rows go whole, so the second column keeps only the numbers 0, 2, 4 and 5 of the kept rows.
    EXPECT_EQ(Column(2), (QStringList{"", "0", "2", "4", "5", ""}));
}

// The string grid's own class reads the store directly: the same rows go.
TEST(BulkPlain, RemoveDuplicatesOnThePlainGrid)
{
    TQelStringGrid g;
    g.SetColCount(2);
    const QStringList texts = {
        "a", "A", QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("\xc3\x89"), "b", "", "B", ""};
    g.SetRowCount(int(texts.size()) + 1);
    for (int i = 0; i < texts.size(); ++i) {
        g.SetCells(0, i + 1, texts[i]);
        g.SetCells(1, i + 1, QString::number(i));
    }
    // With the flag true, "A", "É", "B" and the second empty text go as repeats of earlier rows,
    // so case is folded beyond ASCII. The empty text of row 6 is kept even though row 0 is empty
    // too, so row 0 takes no part.
    g.RemoveDuplicates(0, true);
    QStringList kept;
    for (int r = 1; r < g.RowCount(); ++r)
        kept << g.Cells(1, r);
    EXPECT_EQ(kept, (QStringList{"0", "2", "4", "5"}));
}

TEST_F(Bulk, ModifiedRowsAndHeaders)
{
    grid->SetColCount(3);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + goEditing);
    grid->SetFocus();
    grid->FocusCell(1, 2, true);
    Type(QStringLiteral("new"));
    TKey enter = VK_RETURN;
    // Enter ends the edit. Where the editor's key handler does not take it, the carriage return is
    // sent as a typed character instead.
    if (!grid->EditorKeyDown(enter, {}, 3, 0, 3)) {
        QChar cr = u'\r';
        grid->EditorKeyPress(cr);
    }
    EXPECT_EQ(grid->ModifiedRowCount(), 1);
    EXPECT_TRUE(grid->RowModified(2));
    // The modified mark follows its row: an insert above moves it to row 3, and the removal brings
    // it back to row 2.
    grid->InsertRows(1, 1);
    EXPECT_TRUE(grid->RowModified(3));
    grid->RemoveRows(1, 1);
    EXPECT_TRUE(grid->RowModified(2));
    grid->ClearModifiedRows();
    EXPECT_EQ(grid->ModifiedRowCount(), 0);

    // Headers fill row 0 from column 0, and a written "\n" turns into CR LF.
    grid->SetColumnHeaders({"Name", "Two\\nlines", "x", "beyond"});
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Two\r\nlines"));
    EXPECT_EQ(grid->Cells(2, 0), QStringLiteral("x"));
    // Row headers fill column 0 from row 0, so the leading empty text keeps the corner blank.
    grid->SetRowHeaders({"", "r1", "r2"});
    EXPECT_EQ(grid->Cells(0, 2), QStringLiteral("r2"));
    grid->ClearColumnHeaders();
    EXPECT_EQ(grid->Cells(1, 0), QString());
    grid->ClearRowHeaders();
    EXPECT_EQ(grid->Cells(0, 1), QString());

    grid->SetSelection(GridRect(1, 1, 2, 3));
    grid->ClearSelectedCells();
    // After clearing, the selection collapses onto its top row at column 1.
    EXPECT_EQ(grid->Selection().Left, 1);
    EXPECT_EQ(grid->Selection().Bottom, 1);
}

TEST_F(Bulk, EachOperationIsOneUndoStep)
{
    TQelGridUndoRedo undo;
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetCells(1, 1, QStringLiteral(" a "));
    grid->SetUndoRedo(&undo);
    grid->LinearFill(false);
    grid->TrimAll();  // nothing to trim after the fill: no step
    grid->AutoNumberCol(2);
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("3"));
    // Undo goes back one operation at a time: first the numbering, then the whole fill, which also
    // restores the " a " it overwrote. Had TrimAll made a step, the second undo would have reached
    // only that step.
    undo.Undo();
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("2:3"));
    undo.Undo();
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral(" a "));
    EXPECT_EQ(grid->Cells(2, 3), QString());
    undo.Redo();
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("2:3"));
    grid->SetUndoRedo(nullptr);
}

// Removing listed or duplicate rows is one undo step that brings the rows back whole,
// where they were: texts, property objects (colours, merged areas), heights, modified
// marks, with hidden rows below keeping their places; redo removes them again. The rows
// held for undo are freed with the list (the fixture checks for leaks).
TEST_F(Bulk, RemovedRowsComeBackWholeInOneUndoStep)
{
    TQelGridUndoRedo undo;
    grid->SetColCount(3);
    grid->SetRowCount(9);
    grid->SetFixedRows(1);
    const QStringList keys = {"", "a", "b", "A", "c", "b", "d", "a", "e"};
    for (int r = 0; r < 9; ++r) {
        grid->SetCells(1, r, keys[r]);
        grid->SetCells(2, r, QStringLiteral("r%1").arg(r));
        grid->SetRowHeights(r, 20 + r);
    }
    grid->ColorRect(2, 3, 2, 3, clRed);  // on a removed row
    grid->ColorRect(2, 4, 2, 4, clBlue);
    grid->MarkRowModified(5);
    grid->HideRow(8);
    grid->SetUndoRedo(&undo);
    // Each row is recorded as key, text, height, brush colour (or -1) and modified mark. The last
    // entry holds the real index of the last visible row and whether row 8 is still hidden.
    auto snapshot = [&] {
        QStringList s;
        for (int r = 0; r < grid->RowCount(); ++r) {
            const TCellProperties* p = grid->FindCellProperties(2, r);
            s << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(grid->Cells(1, r), grid->Cells(2, r))
                     .arg(grid->RowHeights(r))
                     .arg(p ? int(p->FBrushColor) : -1)
                     .arg(grid->RowModified(r));
        }
        return s << QString::number(grid->RealRowIndex(grid->RowCount() - 1)) +
                        (grid->IsHiddenRow(8) ? QStringLiteral(" hidden 8") : QString());
    };
    const QStringList before = snapshot();
    // Rows 3 ("A"), 5 (the second "b") and 7 (the second "a") go. Hidden row 8 is not counted in
    // RowCount, so the column ends at r6.
    grid->RemoveDuplicates(1, false);
    EXPECT_EQ(Column(2), (QStringList{"r0", "r1", "r2", "r4", "r6"}));
    const QStringList removed = snapshot();
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_EQ(snapshot(), before);
    // The whole removal was the only step, so nothing remains to undo.
    EXPECT_FALSE(undo.CanUndo());
    undo.Redo();
    EXPECT_EQ(snapshot(), removed);
    undo.Undo();
    EXPECT_EQ(snapshot(), before);
    // A list of rows likewise; the rows held go with the list.
    grid->RemoveRowList({1, 4, 7});
    EXPECT_EQ(Column(2), (QStringList{"r0", "r2", "r3", "r5", "r6"}));
    undo.Undo();
    EXPECT_EQ(snapshot(), before);
    undo.Redo();
    // The last redo leaves the removed rows held by the list. The fixture's counts after the test
    // show whether they were freed with it.
    grid->SetUndoRedo(nullptr);
    undo.Reset();
}

}  // namespace
