// Editing and navigation of the string grid without a window: the editor is the grid's
// own emulated one, keys arrive as a host would send them.
#include "edit/EditorFilter.h"
#include "GridTestSupport.h"
#include "QelGridUndo.h"

#include <QStringList>

#include <string>
#include <vector>

namespace {

// Each test starts on the cell (1, 1) of a grid filled by FillNames(5, 6), with editing on and the
// focus set; the tests expect texts such as "A1" at (1, 1) and "B3" at (2, 3).
class EditTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        FillNames(5, 6);
        grid->SetOptions(grid->Options() + goEditing);
        grid->SetFocus();
    }
    // A key pressed while the editor has the focus: the key, then its character.
    void EditorKey(TKey key, QChar ch = QChar(), TShiftState shift = {})
    {
        const int len = int(grid->InplaceEditorText().size());
        TKey k = key;
        if (grid->EditorKeyDown(k, shift, len, 0, len) || ch.isNull())
            return;
        QChar c = ch;
        grid->EditorKeyPress(c);
    }
    void Enter() { EditorKey(VK_RETURN, QChar(u'\r')); }
    // The key goes to the grid first, then the optional typed character.
    void GridKey(TKey key, TShiftState shift = {}, QChar ch = QChar())
    {
        TKey k = key;
        grid->KeyDown(k, shift);
        if (!ch.isNull())
            grid->CharTyped(ch);
    }
    QString Cell(int c, int r) { return grid->Cells(c, r); }
    // The cursor as column, then row.
    TGridCoord Cur() { return TGridCoord{grid->Col(), grid->Row()}; }
};

TEST_F(EditTest, TypingReplacesTheTextAndEnterCommits)
{
    std::vector<QString> changes;
    grid->OnEditChange = [&](TObject*, int, int, const QString& v) { changes.push_back(v); };
    // Typing starts the editor on (1, 1); OnEditChange fires per character, with "5" and then
    // "57".
    Type("57");
    ASSERT_TRUE(grid->EditMode());
    EXPECT_TRUE(grid->Editing());
    EXPECT_EQ(grid->InplaceEditorText(), "57");
    // The store follows the editor while typing; the cache keeps the earlier text.
    EXPECT_EQ(Cell(1, 1), "57");
    // CellCache keeps the text from before the edit; Escape restores from it.
    EXPECT_EQ(grid->CellCache(), "A1");
    EXPECT_EQ(changes, (std::vector<QString>{"5", "57"}));
    Enter();
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(grid->Editing());
    EXPECT_EQ(Cell(1, 1), "57");
    EXPECT_TRUE(grid->Modified());
    EXPECT_EQ(Cur(), (TGridCoord{1, 1}));  // no step without StepOnEnter
    // Enter on the grid opens the editor again, Enter closes it.
    GridKey(VK_RETURN, {}, QChar(u'\r'));
    EXPECT_TRUE(grid->EditMode());
    Enter();
    EXPECT_FALSE(grid->EditMode());
}

TEST_F(EditTest, EscapeRestoresCellAndEditor)
{
    Type("xyz");
    EXPECT_EQ(Cell(1, 1), "xyz");
    EditorKey(VK_ESCAPE, QChar(0x1B));
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(grid->Editing());
    // The cell is back to its text before the edit, and Modified stays false.
    EXPECT_EQ(Cell(1, 1), "A1");
    // The editor shows the restored text when it opens again.
    grid->ShowInplaceEdit();
    EXPECT_EQ(grid->InplaceEditorText(), "A1");
    EXPECT_FALSE(grid->Modified());
}

TEST_F(EditTest, UnchangedValueSkipsValidationUnlessAlwaysValidate)
{
    int calls = 0;
    grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) { ++calls; };
    grid->ShowInplaceEdit();
    // Enter without a change calls no validation; with AlwaysValidate it runs once, and an
    // unchanged value still leaves Modified false.
    Enter();
    EXPECT_EQ(calls, 0);
    grid->SetAlwaysValidate(true);
    grid->ShowInplaceEdit();
    Enter();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(grid->Modified());
}

TEST_F(EditTest, RefusalKeepsTheEditorOnTheCell)
{
    struct Case {
        const char* name;
        QString replacement;  // empty: refuse without changing the value
        QString expected;
    };
    const Case cases[] = {{"old text back", "", "A1"}, {"callback's value", "fixed", "fixed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the cell, the modified flag and the cursor, which the case before
        // changed.
        grid->Clear();
        grid->SetCells(1, 1, "A1");
        grid->SetModified(false);
        grid->FocusCell(1, 1, true);
        int seenCol = -1, seenRow = -1;
        grid->OnCellValidate = [&](TObject*, int col, int row, QString& value, bool& valid) {
            seenCol = col;
            seenRow = row;
            // An empty replacement leaves the value alone, so the cell and the editor show "A1"
            // again; a replacement is written into both and the editor stays open on (1, 1).
            if (!c.replacement.isEmpty())
                value = c.replacement;
            valid = false;
        };
        Type("bad");
        Enter();
        EXPECT_EQ(seenCol, 1);
        EXPECT_EQ(seenRow, 1);
        EXPECT_TRUE(grid->EditMode());
        EXPECT_TRUE(grid->Editing());
        EXPECT_EQ(Cur(), (TGridCoord{1, 1}));
        EXPECT_EQ(Cell(1, 1), c.expected);
        EXPECT_EQ(grid->InplaceEditorText(), c.expected);
        // A replacement changed the cell: the grid is modified (a save is due).
        EXPECT_EQ(grid->Modified(), !c.replacement.isEmpty());
        // Moving away by key with a new text validates again and is refused again.
        grid->EditorTextChanged("still bad");
        EditorKey(VK_DOWN);
        EXPECT_EQ(Cur(), (TGridCoord{1, 1}));
        // The callback is removed first, so Escape closes the editor before the next case.
        grid->OnCellValidate = nullptr;
        EditorKey(VK_ESCAPE, QChar(0x1B));
    }
}

TEST_F(EditTest, AcceptedEditIsRegisteredForUndoAndNotified)
{
    TQelGridUndoRedo undo;
    grid->SetUndoRedo(&undo);
    std::vector<TGridRect> changed;
    grid->OnCellsChanged = [&](TObject*, const TGridRect& r) { changed.push_back(r); };
    // The callback changes the value before it is stored, so undo records "NEW" and not the typed
    // "new".
    grid->OnCellValidate = [](TObject*, int, int, QString& value, bool&) {
        value = value.toUpper();
    };
    grid->FocusCell(2, 3, true);
    Type("new");
    Enter();
    EXPECT_EQ(Cell(2, 3), "NEW");
    ASSERT_EQ(undo.Count(), 1);
    EXPECT_EQ(undo.Items(0).OrigValue, "B3");
    EXPECT_EQ(undo.Items(0).Value, "NEW");
    ASSERT_EQ(changed.size(), 1u);
    // The single notice covers just the edited cell (2, 3).
    EXPECT_EQ(changed[0], GridRect(2, 3, 2, 3));
    undo.Undo();
    EXPECT_EQ(Cell(2, 3), "B3");
    // undo is local and grid lives on in the fixture, so the grid is detached before undo is
    // destroyed.
    grid->SetUndoRedo(nullptr);
}

TEST_F(EditTest, ChangingCallbacksAndRowUpdate)
{
    std::vector<std::string> log;
    grid->OnRowChanging = [&](TObject*, int o, int n, bool&) {
        log.push_back("row " + std::to_string(o) + ">" + std::to_string(n));
    };
    grid->OnColChanging = [&](TObject*, int o, int n, bool&) {
        log.push_back("col " + std::to_string(o) + ">" + std::to_string(n));
    };
    // The first two values after the sender go unused; only the new row and column are read, and
    // row 5 is refused.
    grid->OnCellChanging = [&](TObject*, int, int, int nr, int nc, bool& allow) {
        log.push_back("cell " + std::to_string(nc) + "," + std::to_string(nr));
        allow = nr != 5;
    };
    grid->OnRowUpdate = [&](TObject*, int o, int n) {
        log.push_back("update " + std::to_string(o) + ">" + std::to_string(n));
    };
    GridKey(VK_DOWN);
    GridKey(VK_RIGHT);
    // Down from (1, 1) logs row, cell, then the row update; right logs col and cell, with no
    // update since the row stays; the move to row 5 is refused after "row 2>5" and "cell 2,5", so
    // no update follows and the cursor stays at (2, 2).
    grid->FocusCell(2, 5, true);  // refused
    EXPECT_EQ(Cur(), (TGridCoord{2, 2}));
    EXPECT_EQ(log, (std::vector<std::string>{"row 1>2", "cell 1,2", "update 1>2", "col 1>2",
                                             "cell 2,2", "row 2>5", "cell 2,5"}));
}

// A host that holds the grid as the platform grid switches editing off for the grid:
// the string grid's SetOptions runs, so editing is off, not only off for the cell.
TEST_F(EditTest, OptionsSetThroughThePlatformGridReachTheStringGrid)
{
    grid->OnCanEditCell = [](TObject*, int row, int col, bool& can) {
        can = !(col == 2 && row == 1);
    };
    // On the read-only cell goEditing is off for that cell alone, so EditingEnabled still reports
    // true.
    GridKey(VK_RIGHT);  // onto the read-only cell: goEditing off for it alone
    ASSERT_TRUE(grid->EditingEnabled());
    TCustomGrid& platform = *grid;
    // The options are set through the TCustomGrid reference, as a host holding the platform grid
    // would set them.
    platform.SetOptions(grid->Options() - goEditing);
    EXPECT_FALSE(grid->EditingEnabled());
    GridKey(VK_RIGHT);  // a writable cell: editing stays off
    EXPECT_FALSE(grid->Options().Contains(goEditing));
}

TEST_F(EditTest, CanEditCellTakesEffectPerCell)
{
    grid->OnCanEditCell = [](TObject*, int row, int col, bool& can) {
        can = !(col == 2 && row == 1);
    };
    // The callback receives row before col; only (2, 1) is read-only.
    GridKey(VK_RIGHT);  // onto the read-only cell
    EXPECT_FALSE(grid->Options().Contains(goEditing));
    EXPECT_TRUE(grid->EditingEnabled());
    // Neither typing nor F2 opens an editor on the read-only cell, and its text stays "B1".
    Type("z");
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(Cell(2, 1), "B1");
    GridKey(VK_F2);
    EXPECT_FALSE(grid->EditMode());
    GridKey(VK_RIGHT);  // editing comes back on the next cell
    EXPECT_TRUE(grid->Options().Contains(goEditing));
    Type("z");
    EXPECT_TRUE(grid->EditMode());
    Enter();
    EXPECT_EQ(Cell(3, 1), "z");
    // A read-only property works the same way.
    grid->GetCellProperties(4, 1)->FReadOnly = true;
    GridKey(VK_RIGHT);
    EXPECT_FALSE(grid->IsEditable(4, 1));
    Type("q");
    EXPECT_EQ(Cell(4, 1), "D1");
}

TEST_F(EditTest, InsertAndDeleteRowKeys)
{
    grid->Navigation().SetAllowInsertRow(true);
    grid->Navigation().SetAllowDeleteRow(true);
    std::vector<std::string> log;
    grid->OnCanInsertRow = [&](TObject*, int r, bool&) {
        log.push_back("can insert " + std::to_string(r));
    };
    grid->OnAutoInsertRow = [&](TObject*, int r) {
        log.push_back("inserted " + std::to_string(r));
    };
    grid->OnCanDeleteRow = [&](TObject*, int r, bool& can) {
        log.push_back("can delete " + std::to_string(r));
        can = r != 2;
    };
    grid->OnAutoDeleteRow = [&](TObject*, int r) { log.push_back("deleted " + std::to_string(r)); };

    grid->FocusCell(1, 3, true);
    // The default position inserts before the cursor row: the new empty row is 3, the cursor stays
    // there and "A3" moves to row 4.
    GridKey(VK_INSERT);
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(Cell(1, 4), "A3");
    EXPECT_EQ(Cur(), (TGridCoord{1, 3}));
    grid->Navigation().SetInsertPosition(pInsertAfter);
    // With pInsertAfter the new row is 4 and the cursor moves onto it; the row count is now 8.
    GridKey(VK_INSERT);
    EXPECT_EQ(Cur(), (TGridCoord{1, 4}));
    EXPECT_EQ(Cell(1, 4), "");
    EXPECT_EQ(Cell(1, 5), "A3");
    EXPECT_TRUE(grid->Modified());
    // Ctrl+Insert is not the row key.
    GridKey(VK_INSERT, TShiftState{ssCtrl});
    EXPECT_EQ(grid->RowCount(), 8);

    grid->FocusCell(1, 2, true);
    // OnCanDeleteRow refuses row 2, so nothing is deleted and no "deleted" entry is logged.
    GridKey(VK_DELETE);  // refused
    EXPECT_EQ(grid->RowCount(), 8);
    grid->FocusCell(1, 5, true);
    // Row 5 goes and the row count drops from 8 to 7; "A4", moved to row 6 by the two inserts,
    // moves up to row 5.
    GridKey(VK_DELETE);
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(Cell(1, 5), "A4");
    EXPECT_EQ(log,
              (std::vector<std::string>{"can insert 3", "inserted 3", "can insert 3", "inserted 4",
                                        "can delete 2", "can delete 5", "deleted 5"}));

    // The last normal row: delete removes down to one row, which is then cleared.
    while (grid->RowCount() > 2) {
        grid->FocusCell(1, 1, true);
        GridKey(VK_DELETE);
    }
    log.clear();
    grid->OnCanDeleteRow = nullptr;
    grid->SetCells(1, 1, "last");
    grid->FocusCell(1, 1, true);
    // On the last normal row, Delete clears the row instead of removing it; the row count stays 2
    // and OnAutoDeleteRow still reports row 1.
    GridKey(VK_DELETE);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(log, (std::vector<std::string>{"deleted 1"}));
    // Insert on the last row.
    GridKey(VK_INSERT);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(Cur(), (TGridCoord{1, 2}));
}

TEST_F(EditTest, DeleteKeyFreesThePropertiesOfTheRowAndKeepsTheOthers)
{
    grid->Navigation().SetAllowDeleteRow(true);
    // NewProps counts the property objects made since before was created.
    TLiveObjects before;
    grid->GetCellProperties(1, 2)->FReadOnly = true;
    grid->GetCellProperties(4, 2)->FBrushColor = clRed;
    grid->GetCellProperties(3, 3)->FBrushColor = clBlue;
    // A column kept past the count holds a property object too.
    grid->SetColCount(4);
    EXPECT_EQ(before.NewProps(), 3);
    grid->FocusCell(2, 2, true);
    // Deleting row 2 frees both of its property objects, the one past the column count included;
    // the colour from (3, 3) moves with its row to (3, 2).
    GridKey(VK_DELETE);
    EXPECT_EQ(before.NewProps(), 1);
    ASSERT_TRUE(grid->HasCellProperties(3, 2));
    EXPECT_EQ(grid->GetCellProperties(3, 2)->FBrushColor, clBlue);
    EXPECT_EQ(Cell(1, 2), "A3");
}

TEST_F(EditTest, DeleteKeyDropsAPendingEditOfTheRow)
{
    grid->Navigation().SetAllowDeleteRow(true);
    grid->FocusCell(1, 2, true);
    Type("typed");
    EditorKey(VK_DELETE);  // Delete in the editor stays in the editor
    EXPECT_TRUE(grid->EditMode());
    Enter();
    EXPECT_EQ(Cell(1, 2), "typed");
    // Only on the grid does Delete remove row 2, so "A3" moves up and the committed "typed" goes
    // with the row.
    GridKey(VK_DELETE);
    EXPECT_EQ(Cell(1, 2), "A3");
    EXPECT_FALSE(grid->Editing());
}

// Where Enter goes from a corner of the 4 x 5 normal cells, per direction and setting.
TEST_F(EditTest, StepOnEnterDirections)
{
    struct Case {
        TAdvanceDirection dir;
        bool forward;
        bool loop;
        bool insert;
        TGridCoord from;
        TGridCoord to;
        // Each case resets the grid to 6 rows and 5 columns, since the insert cases grow it.
        int rows;  // RowCount afterwards
        int cols;
    };
    // From (4, 5): with loop the step goes to (1, 1); without loop it stays; with insert a row is
    // added, so the count goes from 6 to 7 and the cursor goes to (1, 6). Top-bottom with insert
    // adds a column instead, 5 to 6.
    const Case cases[] = {
        {adLeftRight, true, true, false, {2, 1}, {3, 1}, 6, 5},
        {adLeftRight, true, true, false, {4, 1}, {1, 2}, 6, 5},
        {adLeftRight, true, true, false, {4, 5}, {1, 1}, 6, 5},
        {adLeftRight, true, false, false, {4, 5}, {4, 5}, 6, 5},
        {adLeftRight, true, false, true, {4, 5}, {1, 6}, 7, 5},
        {adLeftRight, false, true, false, {1, 1}, {4, 5}, 6, 5},
        {adLeftRightInRow, true, true, false, {4, 3}, {1, 3}, 6, 5},
        {adLeftRightInRow, true, false, false, {4, 3}, {4, 3}, 6, 5},
        {adTopBottom, true, true, false, {2, 2}, {2, 3}, 6, 5},
        {adTopBottom, true, true, false, {2, 5}, {3, 1}, 6, 5},
        {adTopBottom, true, true, false, {4, 5}, {1, 1}, 6, 5},
        {adTopBottom, true, false, true, {4, 5}, {5, 1}, 6, 6},
        {adTopBottom, false, true, false, {3, 1}, {2, 5}, 6, 5},
        {adTopBottomInCol, true, true, false, {3, 5}, {3, 1}, 6, 5},
        {adTopBottomInCol, true, false, true, {3, 5}, {3, 6}, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "dir " << int(c.dir) << " forward " << c.forward << " loop " << c.loop
                     << " insert " << c.insert << " from " << c.from.X << "," << c.from.Y);
        grid->SetRowCount(6);
        grid->SetColCount(5);
        grid->Navigation().SetStepOnEnter(true);
        grid->Navigation().SetStepDirection(c.dir);
        grid->Navigation().SetStepOnEnterLoop(c.loop);
        grid->Navigation().SetStepInsert(c.insert);
        grid->FocusCell(c.from.X, c.from.Y, true);
        grid->StepToNextCell(c.from.X, c.from.Y, false, c.forward);
        EXPECT_EQ(Cur(), c.to);
        EXPECT_EQ(grid->RowCount(), c.rows);
        EXPECT_EQ(grid->ColCount(), c.cols);
    }
}

TEST_F(EditTest, EnterStepsSkipReadOnlyCellsAndOpenTheEditor)
{
    grid->Navigation().SetStepOnEnter(true);
    grid->OnCanEditCell = [](TObject*, int row, int col, bool& can) {
        can = !(row == 1 && col == 2);
    };
    std::vector<std::string> log;
    // The callback receives row before column; it logs column, row pairs.
    grid->OnAutoStep = [&](TObject*, int orow, int ocol, int& nrow, int& ncol, bool&) {
        log.push_back(std::to_string(ocol) + "," + std::to_string(orow) + ">" +
                      std::to_string(ncol) + "," + std::to_string(nrow));
    };
    Type("v");
    Enter();
    EXPECT_EQ(Cell(1, 1), "v");
    // (2, 1) is read-only, so the step from (1, 1) skips it and lands on (3, 1).
    EXPECT_EQ(Cur(), (TGridCoord{3, 1}));
    EXPECT_TRUE(grid->EditMode());  // StepAutoEdit
    EXPECT_EQ(log, (std::vector<std::string>{"1,1>3,1"}));
    // A veto keeps the cursor.
    grid->OnAutoStep = [](TObject*, int, int, int&, int&, bool& allow) { allow = false; };
    Enter();
    EXPECT_EQ(Cur(), (TGridCoord{3, 1}));
}

TEST_F(EditTest, TabMovesAndWraps)
{
    grid->SetOptions(grid->Options() + goTabs);
    grid->FocusCell(4, 1, true);
    // Tab from the last column 4 wraps to column 1 of the next row; Shift+Tab goes back.
    GridKey(VK_TAB);
    EXPECT_EQ(Cur(), (TGridCoord{1, 2}));
    GridKey(VK_TAB, TShiftState{ssShift});
    EXPECT_EQ(Cur(), (TGridCoord{4, 1}));
    // Column 1 loses its tab stop, so Tab from (4, 1) skips it and stops at (2, 2).
    grid->SetTabStops(1, false);
    GridKey(VK_TAB);
    EXPECT_EQ(Cur(), (TGridCoord{2, 2}));
    // Tab in the editor commits first.
    Type("t");
    // Tab in the editor commits "t" to (2, 2), moves to (3, 2) and leaves the editor closed.
    EditorKey(VK_TAB);
    EXPECT_EQ(Cell(2, 2), "t");
    EXPECT_EQ(Cur(), (TGridCoord{3, 2}));
    EXPECT_FALSE(grid->EditMode());
}

TEST_F(EditTest, HomeEndAndWrappingArrows)
{
    grid->FocusCell(2, 3, true);
    grid->Navigation().SetHomeEndKey(heFirstLastRow);
    // heFirstLastRow moves End to the last row of the column; heFirstLastCell moves Home to the
    // first normal cell.
    GridKey(VK_END);
    EXPECT_EQ(Cur(), (TGridCoord{2, 5}));
    grid->Navigation().SetHomeEndKey(heFirstLastCell);
    GridKey(VK_HOME);
    EXPECT_EQ(Cur(), (TGridCoord{1, 1}));
    grid->Navigation().SetCursorStep(caSnake);
    // With caSnake, left from the first cell wraps to the last one, (4, 5), and right from there
    // back to (1, 1); with caLoop, up from row 1 wraps to row 5 in the same column.
    GridKey(VK_LEFT);
    EXPECT_EQ(Cur(), (TGridCoord{4, 5}));
    GridKey(VK_RIGHT);
    EXPECT_EQ(Cur(), (TGridCoord{1, 1}));
    grid->Navigation().SetCursorStep(caLoop);
    GridKey(VK_UP);
    EXPECT_EQ(Cur(), (TGridCoord{1, 5}));
    grid->Navigation().SetAppendOnArrowDown(true);
    grid->Navigation().SetCursorStep(caDefault);
    int added = -1;
    grid->OnAutoAddRow = [&](TObject*, int r) { added = r; };
    // On the last row, AppendOnArrowDown adds row 6, reports it to OnAutoAddRow and moves onto it.
    GridKey(VK_DOWN);
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(added, 6);
    EXPECT_EQ(Cur(), (TGridCoord{1, 6}));
}

TEST_F(EditTest, ReentrantValidationStillKeepsTheUserInTheEditor)
{
    // The callback loses the focus to a dialog and moves the cursor; the refusal still wins.
    grid->OnCellValidate = [&](TObject*, int, int, QString&, bool& valid) {
        grid->EditorExit();
        grid->FocusCell(3, 3, true);
        // A nested ValidateCell during the callback returns false, so it cannot commit the value a
        // second time.
        EXPECT_FALSE(grid->ValidateCell("again"));  // blocked while running: no second commit
        valid = false;
    };
    Type("no");
    Enter();
    EXPECT_TRUE(grid->EditMode());
    EXPECT_TRUE(grid->Editing());
    EXPECT_EQ(Cur(), (TGridCoord{1, 1}));
    EXPECT_EQ(grid->InplaceEditorText(), "A1");
    EXPECT_EQ(Cell(1, 1), "A1");
}

TEST_F(EditTest, FocusLossCommitsAndReportsDone)
{
    std::vector<std::string> log;
    grid->OnEditingDone = [&](TObject*) { log.push_back("done"); };
    grid->OnEditCellDone = [&](TObject*, int c, int r) {
        log.push_back("cell done " + std::to_string(c) + "," + std::to_string(r));
    };
    grid->FocusCell(2, 2, true);
    Type("gone");
    // Losing the focus commits "gone"; OnEditingDone fires at once, while OnEditCellDone is posted
    // and runs only in ProcessPosted.
    grid->EditorExit();
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(grid->Editing());
    EXPECT_EQ(Cell(2, 2), "gone");
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    grid->ProcessPosted();
    EXPECT_EQ(log, (std::vector<std::string>{"done", "cell done 2,2"}));
    // A refusal on focus loss puts the old text back and closes the editor.
    grid->OnCellValidate = [](TObject*, int, int, QString&, bool& valid) { valid = false; };
    Type("nope");
    grid->EditorExit();
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(Cell(2, 2), "gone");
}

TEST_F(EditTest, MouseClicksMoveAndOpen)
{
    // A client size gives the cells screen rectangles to click in.
    grid->SetClientSize(400, 300);
    const TRect r = grid->CellRect(2, 2);
    std::vector<std::string> log;
    grid->OnClickCell = [&](TObject*, int row, int col) {
        log.push_back(std::to_string(col) + "," + std::to_string(row));
    };
    grid->MouseDown(mbLeft, {}, r.Left + 10, r.Top + 5);
    grid->MouseUp(mbLeft, {}, r.Left + 10, r.Top + 5);
    EXPECT_EQ(Cur(), (TGridCoord{2, 2}));
    EXPECT_FALSE(grid->EditMode());
    // The second click on the focused cell opens the editor.
    grid->MouseDown(mbLeft, {}, r.Left + 10, r.Top + 5);
    grid->MouseUp(mbLeft, {}, r.Left + 10, r.Top + 5);
    EXPECT_TRUE(grid->EditMode());
    // A click elsewhere commits the pending edit first.
    grid->EditorTextChanged("clicked");
    const TRect r2 = grid->CellRect(3, 3);
    // Clicking (3, 3) commits "clicked" to (2, 2) before moving; OnClickCell passes row before col
    // and logs every click, both clicks on (2, 2) included.
    grid->MouseDown(mbLeft, {}, r2.Left + 10, r2.Top + 5);
    grid->MouseUp(mbLeft, {}, r2.Left + 10, r2.Top + 5);
    EXPECT_EQ(Cell(2, 2), "clicked");
    EXPECT_EQ(Cur(), (TGridCoord{3, 3}));
    EXPECT_EQ(log, (std::vector<std::string>{"2,2", "2,2", "3,3"}));
    // DirectEdit opens on the first click; OnCanClickCell may refuse.
    grid->MouseActions().SetDirectEdit(true);
    const TRect r3 = grid->CellRect(1, 4);
    grid->MouseDown(mbLeft, {}, r3.Left + 10, r3.Top + 5);
    grid->MouseUp(mbLeft, {}, r3.Left + 10, r3.Top + 5);
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(Cur(), (TGridCoord{1, 4}));
    grid->OnCanClickCell = [](TObject*, int, int, bool& allow) { allow = false; };
    // OnCanClickCell refuses, so the click on (2, 2) leaves the cursor on (1, 4).
    grid->MouseDown(mbLeft, {}, r.Left + 10, r.Top + 5);
    EXPECT_EQ(Cur(), (TGridCoord{1, 4}));
}

TEST_F(EditTest, ColumnSizingCallbacks)
{
    grid->SetOptions(grid->Options() + goColSizing);
    grid->SetClientSize(400, 300);
    std::vector<std::string> log;
    grid->OnColumnSize = [&](TObject*, int c, bool& allow) {
        log.push_back("size " + std::to_string(c));
        allow = c != 1;
    };
    grid->OnColumnSizing = [&](TObject*, int c, int& w) {
        log.push_back("sizing " + std::to_string(c) + " " + std::to_string(w));
    };
    grid->OnEndColumnSize = [&](TObject*, int c) { log.push_back("end " + std::to_string(c)); };
    const TRect h1 = grid->CellRect(1, 0);
    // OnColumnSize is asked on the press at the column's right edge and refuses column 1, so the
    // drag leaves its width at 64.
    grid->MouseDown(mbLeft, {}, h1.Right - 1, 5);  // refused
    grid->MouseMove(TShiftState{ssLeft}, h1.Right + 20, 5);
    grid->MouseUp(mbLeft, {}, h1.Right + 20, 5);
    EXPECT_EQ(grid->ColWidths(1), 64);
    const TRect h2 = grid->CellRect(2, 0);
    // The drag runs from Right - 1 to Right + 10, 11 pixels, so column 2 grows from 64 to 75;
    // OnColumnSizing reports that width and OnEndColumnSize follows.
    grid->MouseDown(mbLeft, {}, h2.Right - 1, 5);
    grid->MouseMove(TShiftState{ssLeft}, h2.Right + 10, 5);
    grid->MouseUp(mbLeft, {}, h2.Right + 10, 5);
    EXPECT_EQ(grid->ColWidths(2), 75);
    EXPECT_EQ(log, (std::vector<std::string>{"size 1", "size 2", "sizing 2 75", "end 2"}));
    // A double click at a header's right edge sizes that column to its texts.
    grid->SetCells(3, 2, "a much longer text than the column");
    const TRect h3 = grid->CellRect(3, 0);
    // A double click at the header's right edge widens column 3 to fit the long text in row 2.
    grid->DblClick(mbLeft, TShiftState{ssDouble}, h3.Right - 2, 5);
    EXPECT_GT(grid->ColWidths(3), 64);
}

TEST_F(EditTest, HintsFollowThePointer)
{
    grid->SetShowHint(true);
    grid->SetClientSize(400, 300);
    grid->OnGridHint = [](TObject*, int row, int col, QString& hint) {
        hint = QStringLiteral("hint %1,%2").arg(col).arg(row);
    };
    const TRect a = grid->CellRect(1, 1);
    QString text;
    TPoint pos;
    // The hint is placed at the pointer's x and 6 pixels below the cell's bottom; LastHintPos
    // records the cell.
    ASSERT_TRUE(grid->HintRequest(a.Left + 5, a.Top + 5, text, pos));
    EXPECT_EQ(text, "hint 1,1");
    EXPECT_EQ(pos.X, a.Left + 5);
    EXPECT_EQ(pos.Y, a.Bottom + 6);
    EXPECT_EQ(grid->LastHintPos(), (TGridCoord{1, 1}));
    // A move within the same cell keeps the hint, while one to another cell cancels it and
    // LastHintPos becomes (-1, -1).
    grid->MouseMove({}, a.Left + 8, a.Top + 5);  // same cell: the hint stays
    EXPECT_EQ(grid->LastHintPos(), (TGridCoord{1, 1}));
    const TRect b = grid->CellRect(2, 3);
    grid->MouseMove({}, b.Left + 5, b.Top + 5);  // another cell: cancelled
    EXPECT_EQ(grid->LastHintPos(), (TGridCoord{-1, -1}));
    ASSERT_TRUE(grid->HintRequest(b.Left + 5, b.Top + 5, text, pos));
    EXPECT_EQ(text, "hint 2,3");
    // HintShowCells: the cell's own text at its top.
    grid->OnGridHint = nullptr;
    // With no OnGridHint and HintShowCells on, the hint is the cell's own text, shown at the
    // cell's top.
    grid->SetHintShowCells(true);
    ASSERT_TRUE(grid->HintRequest(b.Left + 5, b.Top + 5, text, pos));
    EXPECT_EQ(text, "B3");
    EXPECT_EQ(pos.Y, b.Top);
    // A mark-up text: without its tags, or as it is with HTMLHint.
    grid->SetCells(2, 3, "<b>bold</b> text");
    ASSERT_TRUE(grid->HintRequest(b.Left + 5, b.Top + 5, text, pos));
    EXPECT_EQ(text, "bold text");
    grid->SetHTMLHint(true);
    ASSERT_TRUE(grid->HintRequest(b.Left + 5, b.Top + 5, text, pos));
    EXPECT_EQ(text, "<b>bold</b> text");
    grid->SetShowHint(false);
    EXPECT_FALSE(grid->HintRequest(b.Left + 5, b.Top + 5, text, pos));
}

// ---- The editor types' character filters ----

TEST(EditorFilter, TypingThroughEachEditorType)
{
    struct Case {
        TEditorType type;
        QString start;
        QString typed;
        QString expected;
        int limit = 0;
    };
    const QChar bs(0x08);
    // edNumeric keeps a minus only as the first character: in "-12-3" the second minus goes, in
    // "1-2a3" the first as well. Two backspaces empty "-5" before "-7" is typed.
    const Case cases[] = {
        {edNormal, "", "Ab-1.x", "Ab-1.x"},
        {edNumeric, "", "-12-3", "-123"},
        {edNumeric, "", "1-2a3", "123"},
        {edNumeric, "-5", QString(bs) + QString(bs) + "-7", "-7"},
        {edPositiveNumeric, "", "-12.5x", "125"},
        {edFloat, "", "-1.5.2,3", "-1.523"},
        {edFloat, "", "3.1e2", "3.12"},
        {edCapital, "", "abc dEf", "ABC DEF"},
        {edUpperCase, "", "mixed Case", "MIXED CASE"},
        {edLowerCase, "", "MiXeD", "mixed"},
        {edMixedCase, "", "hello big world", "Hello Big World"},
        {edValidChars, "", "a1b2c3", "abc"},
        {edNormal, "", "abcdef", "abcd", 4},
        {edNumeric, "", "123456", "123", 3},
        {edPassword, "", "secret", "secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << int(c.type) << " typed " << c.typed.toStdString());
        TEditorFilterContext ctx;
        ctx.Type = c.type;
        ctx.ValidChars = QStringLiteral("abc");
        ctx.LengthLimit = c.limit;
        EXPECT_EQ(TypeIntoEditor(ctx, c.start, c.typed), c.expected);
    }
    // A selection replaced by the typed character: a second decimal separator replaces a
    // selected one; a full editor takes a character over a selection.
    TEditorFilterContext f;
    f.Type = edFloat;
    EXPECT_EQ(FilterEditorChar(f, u'.', "1.5", 1, 1), QChar(u'.'));
    EXPECT_TRUE(FilterEditorChar(f, u'.', "1.5", 3, 0).isNull());
    // With ',' as the separator the '.' is dropped, so "2,5.1" gives "2,51".
    f.DecimalSeparator = u',';
    EXPECT_EQ(TypeIntoEditor(f, "", "2,5.1"), "2,51");
    TEditorFilterContext n;
    n.LengthLimit = 2;
    // At its limit of 2 the editor still takes a character that replaces both selected ones, and a
    // backspace.
    EXPECT_EQ(FilterEditorChar(n, u'x', "ab", 0, 2), QChar(u'x'));
    EXPECT_EQ(FilterEditorChar(n, QChar(0x08), "ab", 2, 0), QChar(0x08));
    // With the last argument true, "zz" replaces "old" instead of being added to it.
    EXPECT_EQ(TypeIntoEditor(n, "old", "zz", true), "zz");
    EXPECT_TRUE(IsTextEditorType(edValidChars));
    EXPECT_FALSE(IsTextEditorType(edSpinEdit));
    EXPECT_FALSE(IsTextEditorType(edNone));
}

TEST_F(EditTest, StartCharacterIsFilteredByTheCellsEditorType)
{
    grid->SetDefaultEditor(edNumeric);
    // 'x' is refused by edNumeric, yet the editor opens and the cell keeps "A1".
    Type("x");
    // A refused first character still opens the editor, on an empty selection of the text.
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(Cell(1, 1), "A1");
    EditorKey(VK_ESCAPE, QChar(0x1B));
    // The editor type is chosen per column: upper case for column 1, so "q" is stored as "Q", and
    // edNone for column 2, where typing opens no editor.
    grid->OnGetEditorType = [](TObject*, int col, int, TEditorType& ed) {
        if (col == 1)
            ed = edUpperCase;
        if (col == 2)
            ed = edNone;
    };
    Type("q");
    EXPECT_EQ(Cell(1, 1), "Q");
    Enter();
    GridKey(VK_RIGHT);
    Type("w");
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(Cell(2, 1), "B1");
}

TEST_F(EditTest, AlwaysEditKeepsTheEditorOpenWhileMoving)
{
    for (const bool always : {false, true}) {
        SCOPED_TRACE(always ? "AlwaysEdit" : "default");
        grid->Navigation().SetAlwaysEdit(always);
        grid->FocusCell(1, 1, true);
        Type("m");
        // The arrow in the editor commits "m" to (1, 1) and moves to (1, 2); only with AlwaysEdit
        // is the editor open there, holding that cell's text and cache.
        EditorKey(VK_DOWN);  // commits, then the grid moves down
        EXPECT_EQ(Cell(1, 1), "m");
        EXPECT_EQ(Cur(), (TGridCoord{1, 2}));
        EXPECT_EQ(grid->EditMode(), always);
        if (always) {
            // The editor on the new cell edits that cell.
            EXPECT_EQ(grid->InplaceEditorText(), "A2");
            EXPECT_EQ(grid->CellCache(), "A2");
            grid->EditorTextChanged("n");
            Enter();
            EXPECT_EQ(Cell(1, 2), "n");
        }
        // A move that starts with no editor open does not open one.
        grid->HideEditor();
        GridKey(VK_DOWN);
        EXPECT_FALSE(grid->EditMode());
    }
}

namespace {

// A row filter as the grid sees it through its hooks: the level goes down while the Insert
// key switches it off and up again when it comes back on.
class TFilterHookGrid : public TQelStringGrid {
public:
    // Active decides whether SuspendFilter reports a suspension; Level falls by one on a
    // suspension and rises by one on a restore, so 1 after an insert means the two calls were
    // paired.
    bool Active = true;
    int Level = 1;
    std::vector<int> Kept;
    std::vector<int> ModifiedRows;
    bool SuspendFilter() override
    {
        // Returning false reports no suspension, and the test below expects no RestoreFilter call
        // then.
        if (!Active)
            return false;
        --Level;
        return true;
    }
    void RestoreFilter(int KeepRow) override
    {
        ++Level;
        // Kept records each row passed to RestoreFilter, the row the filter must keep.
        Kept.push_back(KeepRow);
    }
    void MarkRowModified(int ARow) override { ModifiedRows.push_back(ARow); }
    // The per-row lists (modified, enabled, selected) as the row keys keep them.
    std::vector<std::string> ListCalls;
    void InsertRowListEntries(int RowIndex, int RCount) override
    {
        ListCalls.push_back("insert " + std::to_string(RowIndex) + "+" + std::to_string(RCount));
    }
    void DeleteRowListEntries(int RowIndex, int RCount, bool AllLists) override
    {
        ListCalls.push_back("delete " + std::to_string(RowIndex) + "+" + std::to_string(RCount) +
                            (AllLists ? " all" : ""));
    }
};

}  // namespace

TEST(EditHooks, InsertUnderAFilterKeepsTheNewRowAndTheLevel)
{
    TFilterHookGrid g;
    g.SetColCount(3);
    g.SetRowCount(5);
    g.SetOptions(g.Options() + goEditing);
    g.Navigation().SetAllowInsertRow(true);
    for (int r = 1; r < 5; ++r)
        g.SetCells(1, r, QString::number(r));
    struct Case {
        TInsertPosition pos;
        int from;
        int row;  // the new row
    };
    // pInsertAfter on row 5 makes row 6 the new row; in each case the cursor moves onto it and it
    // is empty.
    const Case cases[] = {{pInsertBefore, 2, 2}, {pInsertAfter, 2, 3}, {pInsertAfter, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        g.Kept.clear();
        g.Navigation().SetInsertPosition(c.pos);
        g.FocusCell(1, c.from, true);
        TKey k = VK_INSERT;
        g.KeyDown(k, {});
        EXPECT_EQ(g.Level, 1);
        EXPECT_EQ(g.Kept, std::vector<int>{c.row});
        EXPECT_EQ(g.Row(), c.row);
        EXPECT_EQ(g.Cells(1, c.row), "");
    }
    // Without an active filter nothing is restored.
    g.Active = false;
    g.Kept.clear();
    TKey k = VK_INSERT;
    g.KeyDown(k, {});
    EXPECT_EQ(g.Level, 1);
    EXPECT_TRUE(g.Kept.empty());
    // A changed value marks its row modified (the grid has a fixed column).
    g.FocusCell(2, 3, true);
    // (2, 3) is a normal cell; a changed value reports row 3 through MarkRowModified, while the
    // same value again reports nothing.
    EXPECT_TRUE(g.ValidateCell("x"));
    EXPECT_EQ(g.ModifiedRows, std::vector<int>{3});
    EXPECT_TRUE(g.ValidateCell("x"));  // unchanged: no mark
    EXPECT_EQ(g.ModifiedRows, std::vector<int>{3});
    // The Insert and Delete keys keep every row list in step with the rows.
    g.ListCalls.clear();
    g.Navigation().SetAllowDeleteRow(true);
    g.Navigation().SetInsertPosition(pInsertBefore);
    g.FocusCell(1, 2, true);
    k = VK_INSERT;
    g.KeyDown(k, {});
    k = VK_DELETE;
    g.KeyDown(k, {});
    // Insert before row 2 adds one entry at 2 to the row lists; Delete then removes one entry at 2
    // from all of them.
    EXPECT_EQ(g.ListCalls, (std::vector<std::string>{"insert 2+1", "delete 2+1 all"}));
}

}  // namespace
