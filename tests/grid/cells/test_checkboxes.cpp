// Check boxes and radio buttons in cells: adding, reading, setting and toggling each kind,
// the check texts and their callbacks, radio button groups, the column operations, the
// interactive toggles (refused where the cell may not be edited), hidden rows, and the
// boxes' way through cell files, cell blocks, sorting and undo.
#include "GridTestSupport.h"

#include "QelGridUndo.h"
#include "SysUtils.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <vector>

namespace {

// A grid whose rows 5 and up are disabled, with the protected interactive forms opened.
class TCheckGrid : public TTestGrid {
public:
    using TQelStringGrid::CheckSpaceKey;
    using TQelStringGrid::SelectRadioButtonInteractive;
    using TQelStringGrid::ToggleCheckBoxInteractive;
    // Rows from this index on count as disabled. The default lies far beyond any test grid, so
    // every row is enabled until a case lowers it.
    int FirstDisabledRow = 1 << 30;

protected:
    bool RowEnabled(int ARow) override { return ARow < FirstDisabledRow; }
};

// Each test starts on a 4 × 10 grid with editing on, and every OnCheckBoxChange call is logged in
// order in changes. Tests that call SetUp again get a fresh grid, the old one freed by the
// unique_ptr, while the log and the live counts carry on.
class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g = std::make_unique<TCheckGrid>();
        g->SetColCount(4);
        g->SetRowCount(10);
        g->SetOptions(g->Options() + goEditing);
        g->OnCheckBoxChange = [this](TObject*, int c, int r, bool s) {
            changes.push_back({c, r, s});
        };
    }
    void TearDown() override
    {
        g.reset();
        EXPECT_EQ(live_.NewProps(), 0);
        EXPECT_EQ(live_.NewGraphics(), 0);
    }
    // Returns null when the cell has no graphic or its graphic is not a TCellGraphic.
    TCellGraphic* Graphic(int c, int r)
    {
        return dynamic_cast<TCellGraphic*>(g->CellGraphic(c, r));
    }
    struct TChange {
        int Col, Row;
        bool State;
        // Defaulted equality lets whole logs be compared with EXPECT_EQ.
        bool operator==(const TChange&) const = default;
    };
    TLiveObjects live_;
    std::unique_ptr<TCheckGrid> g;
    std::vector<TChange> changes;
};

// ---------------------------------------------------------------------------
// Adding

TEST_F(CheckBoxTest, AddCheckBoxPlacesAndStoresEachKind)
{
    // The grid's bottom alignment carries into each new box. Every kind is placed before the text
    // and drawn transparent.
    g->SetVAlignment(vtaBottom);
    // The overload picks the kind: two booleans (state, data) give a plain or data box, while a
    // TCheckBoxState gives a tri-state box.
    g->AddCheckBox(1, 1, true, false);
    g->AddCheckBox(1, 2, cbGrayed);
    g->AddRadioButtonGroup(1, 3, rgRow, true);
    for (int r = 1; r <= 3; ++r) {
        const TCellGraphic* gr = Graphic(1, r);
        ASSERT_NE(gr, nullptr);
        EXPECT_EQ(gr->FCellHAlign, haBeforeText);
        EXPECT_EQ(gr->FCellVAlign, vaBottom);
        EXPECT_TRUE(gr->FCellTransparent);
    }
    EXPECT_EQ(Graphic(1, 1)->FCellType, ctCheckBox);
    EXPECT_TRUE(Graphic(1, 1)->FCellBoolean);
    EXPECT_EQ(Graphic(1, 2)->FCellType, ctTriStateCheckBox);
    EXPECT_EQ(Graphic(1, 2)->FCellCheckBoxState, cbGrayed);
    EXPECT_EQ(Graphic(1, 3)->FCellType, ctRadioButton);
    EXPECT_EQ(Graphic(1, 3)->FCellAngle, rgRow);
    // A new box replaces the old graphic (the old one is freed: the fixture counts).
    g->AddCheckBox(1, 3, false, false);
    EXPECT_EQ(Graphic(1, 3)->FCellType, ctCheckBox);
    EXPECT_TRUE(changes.empty()) << "adding raises no callback";
}

TEST_F(CheckBoxTest, DataCheckBoxTextDecidesOrTakesTheState)
{
    struct TCase {
        const char* Text;
        bool State;
        const char* TextAfter;
        bool Checked;
    };
    // A data box takes a "Y" or "N" already in the cell as its state and leaves the text alone.
    // Any other text, the empty one included, is replaced by the check text of the given state.
    const TCase cases[] = {
        {"abc", true, "Y", true}, {"abc", false, "N", false}, {"", true, "Y", true},
        {"N", true, "N", false},  {"Y", false, "Y", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Text).arg(c.State).toStdString());
        g->SetCells(2, 2, QString::fromUtf8(c.Text));
        g->AddCheckBox(2, 2, c.State, true);
        EXPECT_EQ(g->Cells(2, 2), QString::fromUtf8(c.TextAfter));
        EXPECT_EQ(g->IsChecked(2, 2), c.Checked);
        EXPECT_TRUE(g->HasDataCheckBox(2, 2));
    }
}

TEST_F(CheckBoxTest, AddingOutsideTheStoreRaisesInvalidCell)
{
    // Column 4 and row 10 lie one past the 4 × 10 store, and -1 lies before it.
    for (auto [c, r] : {std::pair{4, 1}, std::pair{1, 10}, std::pair{-1, 1}}) {
        try {
            g->AddCheckBox(c, r, true, false);
            ADD_FAILURE() << "no exception for " << c << "," << r;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid cell"));
        }
        EXPECT_THROW(g->AddRadioButton(c, r, true), Exception);
    }
    // Failed adds leave no property object behind.
    EXPECT_FALSE(g->HasCellProps());
}

// ---------------------------------------------------------------------------
// Reading and setting

TEST_F(CheckBoxTest, ReadingAndSettingByKind)
{
    // Rows 1 .. 4 hold the four check box sorts: plain, data, tri-state and virtual, whose state
    // is its cell text (here "N"). Row 5 holds a radio button.
    g->AddCheckBox(1, 1, false, false);
    g->AddCheckBox(1, 2, false, true);
    g->AddCheckBox(1, 3, cbUnchecked);
    g->AddVirtCheckBox(1, 4);
    g->SetCells(1, 4, QStringLiteral("N"));
    g->AddRadioButton(1, 5, false);
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(g->HasCheckBox(1, r));
        EXPECT_FALSE(g->IsChecked(1, r));
        EXPECT_TRUE(g->SetCheckBoxState(1, r, true));
        EXPECT_TRUE(g->IsChecked(1, r));
        TCheckBoxState s = cbUnchecked;
        EXPECT_TRUE(g->GetCheckBoxState(1, r, s));
        EXPECT_EQ(s, cbChecked);
    }
    // Data and virtual boxes keep their state as the cell text, so setting them wrote "Y".
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("Y"));
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("Y"));
    EXPECT_TRUE(changes.empty()) << "setting raises no callback";
    // The three-state form sets tri-state boxes only.
    EXPECT_TRUE(g->SetCheckBoxState(1, 3, cbGrayed));
    EXPECT_EQ(Graphic(1, 3)->FCellCheckBoxState, cbGrayed);
    // A plain box refuses the three-state setter and stays checked from the loop.
    EXPECT_FALSE(g->SetCheckBoxState(1, 1, cbUnchecked));
    EXPECT_TRUE(g->IsChecked(1, 1));
    // No box: nothing is read or set.
    bool b = true;
    // On a cell without a box, every call answers false.
    EXPECT_FALSE(g->GetCheckBoxState(2, 2, b));
    EXPECT_FALSE(g->IsChecked(2, 2));
    EXPECT_FALSE(g->SetCheckBoxState(2, 2, true));
    EXPECT_FALSE(g->HasCheckBox(1, 5)) << "a radio button is no check box";
    EXPECT_FALSE(g->SetCheckBoxState(1, 5, true));
    EXPECT_EQ(TQelStringGrid::BoolToCheckBoxState(true), cbChecked);
    EXPECT_EQ(TQelStringGrid::BoolToCheckBoxState(false), cbUnchecked);
}

TEST_F(CheckBoxTest, CheckTextCallbacksDecideDataBoxesPerCell)
{
    // The callbacks may replace the check texts per cell. Only column 2 uses "1" and "0"; the
    // other columns keep "Y" and "N".
    g->OnGetCheckTrue = [](TObject*, int c, int, QString& v) {
        if (c == 2)
            v = QStringLiteral("1");
    };
    g->OnGetCheckFalse = [](TObject*, int c, int, QString& v) {
        if (c == 2)
            v = QStringLiteral("0");
    };
    g->SetCells(2, 1, QStringLiteral("Y"));
    g->AddCheckBox(2, 1, true, true);  // "Y" is the grid's own text: it stays
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("Y"));
    EXPECT_FALSE(g->IsChecked(2, 1)) << "column 2 checks with \"1\"";
    // Setting and toggling write the column's own texts.
    EXPECT_TRUE(g->SetCheckBoxState(2, 1, true));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("1"));
    EXPECT_TRUE(g->ToggleCheckBox(2, 1));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("0"));
    g->AddCheckBox(1, 1, true, true);
    EXPECT_TRUE(g->IsChecked(1, 1)) << "other columns keep Y";
}

// ---------------------------------------------------------------------------
// Toggling

TEST_F(CheckBoxTest, ToggleEachKindAndReportTheNewState)
{
    // The boxes are a plain unchecked box, a data box checked with "Y", and a virtual box over
    // empty text.
    g->AddCheckBox(1, 1, false, false);
    g->AddCheckBox(1, 2, true, true);
    g->AddVirtCheckBox(1, 3);
    EXPECT_TRUE(g->ToggleCheckBox(1, 1));
    EXPECT_TRUE(g->ToggleCheckBox(1, 2));
    EXPECT_TRUE(g->ToggleCheckBox(1, 3));  // empty text differs from Y: checked
    // The second toggle unchecks the virtual box and writes "N".
    EXPECT_TRUE(g->ToggleCheckBox(1, 3));
    EXPECT_FALSE(g->ToggleCheckBox(2, 2)) << "no box";
    g->AddRadioButton(2, 2);
    EXPECT_FALSE(g->ToggleCheckBox(2, 2)) << "a radio button does not toggle";
    // Only the toggles that happened are logged, each with the state it produced.
    const std::vector<TChange> want{{1, 1, true}, {1, 2, false}, {1, 3, true}, {1, 3, false}};
    EXPECT_EQ(changes, want);
    EXPECT_TRUE(g->IsChecked(1, 1));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("N"));
    EXPECT_EQ(g->Cells(1, 3), QStringLiteral("N"));
}

TEST_F(CheckBoxTest, TriStateCyclesOutsideNodeRows)
{
    g->AddCheckBox(1, 1, cbUnchecked);
    // Starting from unchecked, a tri-state box cycles through grayed, checked, unchecked and
    // grayed again.
    const TCheckBoxState cycle[] = {cbGrayed, cbChecked, cbUnchecked, cbGrayed};
    for (TCheckBoxState want : cycle) {
        EXPECT_TRUE(g->ToggleCheckBox(1, 1));
        TCheckBoxState s = cbUnchecked;
        ASSERT_TRUE(g->GetCheckBoxState(1, 1, s));
        EXPECT_EQ(s, want);
    }
    for (const TChange& c : changes)
        EXPECT_FALSE(c.State) << "outside node rows the new state is reported as false";
    // With the second argument true, the cycle skips grayed: checked and unchecked flip, and
    // grayed goes to checked, as node rows toggle in ColumnWithNodeAndSummaryRows.
    EXPECT_EQ(NextTriState(cbUnchecked, true), cbChecked);
    EXPECT_EQ(NextTriState(cbChecked, true), cbUnchecked);
    EXPECT_EQ(NextTriState(cbGrayed, true), cbChecked);
}

TEST_F(CheckBoxTest, ToggleOfADataBoxIsOneUndoStep)
{
    TQelGridUndoRedo undo;
    g->SetUndoRedo(&undo);
    g->AddCheckBox(1, 1, false, true);
    ASSERT_TRUE(g->ToggleCheckBox(1, 1));
    // One toggle of a data box records exactly one step, and undoing it restores "N" and the
    // unchecked state.
    ASSERT_EQ(undo.Count(), 1);
    undo.Undo();
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("N"));
    EXPECT_FALSE(g->IsChecked(1, 1));
    g->SetUndoRedo(nullptr);
}

// The interactive form asks whether the cell may be edited (unless CheckAlwaysActive) and
// never works a disabled row.
TEST_F(CheckBoxTest, InteractiveToggleIsRefusedWhereTheCellMayNotBeEdited)
{
    struct TCase {
        const char* Name;
        std::function<void(TCheckGrid&)> Setup;
        bool Toggles;
    };
    // Each case names a setup and whether both the check box and the radio button beside it may be
    // worked interactively.
    const TCase cases[] = {
        {"editable", [](TCheckGrid&) {}, true},
        {"read-only cells",
         [](TCheckGrid& g) {
             g.GetCellProperties(1, 1)->FReadOnly = true;
             g.GetCellProperties(2, 1)->FReadOnly = true;
         },
         false},
        {"no editing", [](TCheckGrid& g) { g.SetOptions(g.Options() - goEditing); }, false},
        {"OnCanEditCell refuses",
         [](TCheckGrid& g) { g.OnCanEditCell = [](TObject*, int, int, bool& c) { c = false; }; },
         false},
        {"refused but CheckAlwaysActive",
         [](TCheckGrid& g) {
             g.OnCanEditCell = [](TObject*, int, int, bool& c) { c = false; };
             g.ControlLook().SetCheckAlwaysActive(true);
         },
         true},
        {"disabled row", [](TCheckGrid& g) { g.FirstDisabledRow = 1; }, false},
        {"disabled row and CheckAlwaysActive",
         [](TCheckGrid& g) {
             g.FirstDisabledRow = 1;
             g.ControlLook().SetCheckAlwaysActive(true);
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh grid per case keeps the setups from piling up.
        SetUp();
        g->AddCheckBox(1, 1, false, false);
        g->AddRadioButton(2, 1, false);
        c.Setup(*g);
        // Both start unchecked, so a working toggle leaves each one checked and a refused one
        // changes nothing.
        EXPECT_EQ(g->ToggleCheckBoxInteractive(1, 1, false), c.Toggles);
        EXPECT_EQ(g->IsChecked(1, 1), c.Toggles);
        EXPECT_EQ(g->ToggleCheckBoxInteractive(2, 1, false), c.Toggles);
        EXPECT_EQ(g->IsRadioButtonChecked(2, 1), c.Toggles);
        EXPECT_TRUE(g->ToggleCheckBox(1, 1)) << "the programmatic toggle asks nothing";
    }
}

TEST_F(CheckBoxTest, SpaceKeyWorksTheCurrentCellsBox)
{
    g->AddCheckBox(2, 3, false, true);
    g->AddRadioButton(1, 3, false);
    g->AddRadioButton(1, 4, true);
    // Focus goes to the data box. The space should be consumed and flip its text from "N" to "Y".
    g->FocusCell(2, 3, true);
    TKey k = VK_SPACE;
    g->KeyDown(k, {});
    EXPECT_EQ(k, 0) << "the key was taken";
    EXPECT_EQ(g->Cells(2, 3), QStringLiteral("Y"));
    QChar ch = u' ';
    // The press and typed character of that same space must not open the editor, which a typed
    // character otherwise would where editing is on.
    g->KeyPress(ch);
    g->CharTyped(u' ');
    EXPECT_FALSE(g->EditorVisible()) << "the space opens no editor";
    g->FocusCell(1, 3, true);
    k = VK_SPACE;
    g->KeyDown(k, {});
    // Selecting (1, 3) unchecks the checked button at (1, 4) below it.
    EXPECT_TRUE(g->IsRadioButtonChecked(1, 3));
    EXPECT_FALSE(g->IsRadioButtonChecked(1, 4));
    g->FocusCell(3, 3, true);  // no box: the key goes on
    k = VK_SPACE;
    g->KeyDown(k, {});
    EXPECT_EQ(k, VK_SPACE);
}

// ---------------------------------------------------------------------------
// Radio buttons

TEST_F(CheckBoxTest, RadioButtonStatesAndColumnIndex)
{
    // Every normal row of column 1 gets a column-group button, none of them checked, so the column
    // index is -1.
    g->AddRadioButtonColumn(1);
    EXPECT_TRUE(g->HasRadioButtonGroup(1, 1, rgCol));
    EXPECT_FALSE(g->HasRadioButton(1, 0)) << "the fixed row gets none";
    EXPECT_EQ(g->GetRadioButtonColumnIndex(1), -1);
    g->SetRadioButtonState(1, 2, true);
    g->SetRadioButtonState(1, 4, true);
    EXPECT_TRUE(g->IsRadioButtonChecked(1, 2)) << "SetRadioButtonState touches no other";
    // With rows 2 and 4 both checked, the index is the first checked row, 2.
    EXPECT_EQ(g->GetRadioButtonColumnIndex(1), 2);
    // SetRadioButtonColumnIndex checks row 4 and unchecks every other row of the column.
    g->SetRadioButtonColumnIndex(1, 4);
    for (int r = 1; r < 10; ++r)
        EXPECT_EQ(g->IsRadioButtonChecked(1, r), r == 4) << r;
    EXPECT_FALSE(g->SetRadioButtonState(2, 2, true)) << "no button";
    g->AddRadioButtonGroupColumn(2);
    EXPECT_TRUE(g->HasRadioButtonGroup(2, 5, rgRow));
    g->RemoveRadioButtonColumn(2);
    EXPECT_FALSE(g->HasRadioButton(2, 5));
    g->RemoveRadioButton(1, 4);
    EXPECT_FALSE(g->HasRadioButton(1, 4));
    // The index setter unchecked row 2, so with row 4 gone no button is checked.
    EXPECT_EQ(g->GetRadioButtonColumnIndex(1), -1);
}

TEST_F(CheckBoxTest, SelectingAButtonUnchecksTheRunOfItsGroup)
{
    struct TCase {
        TRadioButtonGroup Group;
        std::vector<std::pair<int, int>> Cells;  // (col, row), all checked at first
        std::pair<int, int> Clicked;
        std::vector<std::pair<int, int>> StayChecked;
    };
    // In a column group, the walk from the clicked row goes up and down through adjoining buttons
    // and unchecks them, stopping at the first row without one. A row group unchecks buttons of
    // its own row only, and rgNone unchecks nothing.
    const TCase cases[] = {
        // Rows 2..6 of column 1 hold buttons, row 7 none, row 8 one: the walk stops at 7.
        {rgCol, {{1, 2}, {1, 3}, {1, 5}, {1, 6}, {1, 8}}, {1, 4}, {{1, 4}, {1, 8}}},
        {rgRow, {{0, 4}, {2, 4}, {1, 3}}, {1, 4}, {{1, 4}, {1, 3}}},
        {rgNone, {{1, 3}, {1, 5}}, {1, 4}, {{1, 3}, {1, 4}, {1, 5}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Group));
        SetUp();
        int clicks = 0;
        g->OnRadioButtonClick = [&](TObject*, int col, int row) {
            ++clicks;
            EXPECT_EQ(std::pair(col, row), c.Clicked);
        };
        for (auto [col, row] : c.Cells)
            g->AddRadioButtonGroup(col, row, c.Group, true);
        // The clicked button is added last and unchecked, so selecting it is a real change.
        g->AddRadioButtonGroup(c.Clicked.first, c.Clicked.second, c.Group, false);
        ASSERT_TRUE(g->SelectRadioButtonInteractive(c.Clicked.first, c.Clicked.second));
        for (auto cell : c.Cells) {
            const bool stays =
                std::find(c.StayChecked.begin(), c.StayChecked.end(), cell) != c.StayChecked.end();
            EXPECT_EQ(g->IsRadioButtonChecked(cell.first, cell.second), stays)
                << cell.first << "," << cell.second;
        }
        EXPECT_TRUE(g->IsRadioButtonChecked(c.Clicked.first, c.Clicked.second));
        // A checked button stays checked.
        EXPECT_TRUE(g->SelectRadioButtonInteractive(c.Clicked.first, c.Clicked.second));
        EXPECT_TRUE(g->IsRadioButtonChecked(c.Clicked.first, c.Clicked.second));
        // Selecting an already checked button raises no second click.
        EXPECT_EQ(clicks, 1);
    }
}

// ---------------------------------------------------------------------------
// Column operations

TEST_F(CheckBoxTest, ColumnOperations)
{
    g->AddCheckBoxColumn(1, false, false);
    EXPECT_FALSE(g->HasCheckBox(1, 0)) << "from the first normal row";
    for (int r = 1; r < 10; ++r)
        EXPECT_TRUE(g->HasCheckBox(1, r));
    // Row 3 is checked beforehand, so CheckAll changes 8 of the 9 boxes and UnCheckAll then
    // changes all 9.
    g->SetCheckBoxState(1, 3, true);
    g->CheckAll(1);
    EXPECT_EQ(changes.size(), 8u) << "only the boxes that changed report";
    for (int r = 1; r < 10; ++r)
        EXPECT_TRUE(g->IsChecked(1, r));
    changes.clear();
    g->UnCheckAll(1);
    EXPECT_EQ(changes.size(), 9u);
    g->RemoveCheckBoxColumn(1);
    EXPECT_FALSE(g->HasCheckBox(1, 5));

    g->MouseActions().SetCheckAllCheck(true);
    // In a data column, every box writes "Y" for its checked state.
    g->AddCheckBoxColumn(2, true, true);
    EXPECT_TRUE(g->HasDataCheckBox(2, 0)) << "CheckAllCheck starts at row 0";
    EXPECT_EQ(g->Cells(2, 5), QStringLiteral("Y"));
    // The tri-state column also reaches row 0 and starts grayed.
    g->AddTriStateCheckBoxColumn(3, cbGrayed);
    TCheckBoxState s = cbUnchecked;
    EXPECT_TRUE(g->GetCheckBoxState(3, 0, s));
    EXPECT_EQ(s, cbGrayed);
    changes.clear();
    g->CheckAll(3);  // tri-state boxes change silently
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(g->IsChecked(3, 4));
}

TEST_F(CheckBoxTest, ColumnWithNodeAndSummaryRows)
{
    // Column 0 marks row 2 as a node and row 4 as a summary row (as the outline does).
    for (auto [row, kind] : {std::pair{2, ctNode}, std::pair{4, ctSummary}}) {
        // The property objects take the graphics over. The leak check in TearDown expects them
        // freed with the grid.
        auto* gr = new TCellGraphic();
        gr->FCellType = kind;
        g->GetCellProperties(0, row)->FGraphicObject = gr;
    }
    // A node row gets a tri-state box set to checked, a summary row gets none, and every other row
    // gets a plain box.
    g->AddCheckBoxColumn(1, true, false);
    EXPECT_EQ(Graphic(1, 2)->FCellType, ctTriStateCheckBox);
    EXPECT_EQ(Graphic(1, 2)->FCellCheckBoxState, cbChecked);
    EXPECT_FALSE(g->HasCheckBox(1, 4));
    EXPECT_EQ(Graphic(1, 3)->FCellType, ctCheckBox);
    // A node row's tri-state box flips between checked and unchecked.
    EXPECT_TRUE(g->ToggleCheckBox(1, 2));
    EXPECT_EQ(Graphic(1, 2)->FCellCheckBoxState, cbUnchecked);
    // From grayed, a node box goes to checked and, unlike outside node rows, reports true.
    g->SetCheckBoxState(1, 2, cbGrayed);
    EXPECT_TRUE(g->ToggleCheckBox(1, 2));
    EXPECT_EQ(Graphic(1, 2)->FCellCheckBoxState, cbChecked);
    EXPECT_EQ(changes.back(), (TChange{1, 2, true}));
}

TEST_F(CheckBoxTest, RemoveCheckedRows)
{
    // Rows 3, 6 and 9 are checked.
    for (int r = 1; r < 10; ++r) {
        g->SetCells(2, r, QString::number(r));
        g->AddCheckBox(1, r, r % 3 == 0, false);
    }
    // The true form removes the three checked rows, leaving 7.
    g->RemoveCheckedRows(1, true);
    ASSERT_EQ(g->RowCount(), 7);
    QStringList left;
    for (int r = 1; r < g->RowCount(); ++r)
        left << g->Cells(2, r);
    EXPECT_EQ(left, QStringList({"1", "2", "4", "5", "7", "8"}));
    // The false form removes the unchecked rows, which are now all six normal rows, so only row 0
    // remains.
    g->RemoveCheckedRows(1, false);
    EXPECT_EQ(g->RowCount(), 1);
}

TEST_F(CheckBoxTest, RemoveCheckBoxKeepsTheTextAndOtherGraphics)
{
    g->AddCheckBox(1, 1, true, true);
    g->RemoveCheckBox(1, 1);
    EXPECT_FALSE(g->HasCheckBox(1, 1));
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("Y"));
    g->AddRadioButton(1, 2, true);
    g->RemoveCheckBox(1, 2);
    EXPECT_TRUE(g->HasRadioButton(1, 2)) << "not a check box: left alone";
    g->AddVirtCheckBox(1, 3);
    g->RemoveCheckBox(1, 3);
    EXPECT_TRUE(g->HasCheckBox(1, 3)) << "virtual boxes are not removed this way";
}

// ---------------------------------------------------------------------------
// Hidden rows: the saved row is read and written

TEST_F(CheckBoxTest, BoxesOfHiddenRowsLiveInTheirSavedRows)
{
    // Once row 4 is hidden, reads, writes and new boxes go to its saved row, and they show when it
    // is unhidden.
    g->AddCheckBox(1, 4, false, true);
    g->HideRow(4);
    ASSERT_TRUE(g->IsHiddenRow(4));
    EXPECT_TRUE(g->HasCheckBox(1, 4));
    EXPECT_FALSE(g->IsChecked(1, 4));
    EXPECT_TRUE(g->SetCheckBoxState(1, 4, true));
    EXPECT_TRUE(g->IsChecked(1, 4));
    g->AddCheckBox(2, 4, true, false);  // a box added to a hidden row
    g->UnHideRow(4);
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("Y"));
    EXPECT_TRUE(g->IsChecked(2, 4));
    EXPECT_EQ(Graphic(2, 4)->FCellType, ctCheckBox);
}

// ---------------------------------------------------------------------------
// Files, blocks and sorting

TEST_F(CheckBoxTest, EveryKindRoundTripsThroughABinaryFileAndABlock)
{
    g->AddCheckBox(1, 1, true, false);
    g->AddCheckBox(1, 2, false, true);
    g->AddCheckBox(1, 3, cbGrayed);
    g->AddRadioButtonGroup(1, 4, rgRow, true);
    g->AddRadioButton(1, 5, false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("boxes.bin"));
    // Two routes are checked. The whole grid goes through a binary file into another grid at the
    // same column. The block of column 1, rows 1 .. 5, is pasted at column 2 of a third grid.
    g->SaveToBinFile(file);
    TCheckGrid other;
    other.SetColCount(4);
    other.SetRowCount(10);
    other.LoadFromBinFile(file);
    TCheckGrid pasted;
    pasted.SetColCount(4);
    pasted.SetRowCount(10);
    pasted.LoadAtPointFromBinBytes(TGridCoord{2, 1}, g->SaveRectToBinBytes(GridRect(1, 1, 1, 5)));
    // Each box must keep its kind, boolean, tri-state state, group and alignment, and each cell
    // must keep its text.
    for (auto [grid, col] : {std::pair<TCheckGrid*, int>{&other, 1}, {&pasted, 2}}) {
        for (int r = 1; r <= 5; ++r) {
            SCOPED_TRACE(r);
            const auto* a = Graphic(1, r);
            const auto* b = dynamic_cast<TCellGraphic*>(grid->CellGraphic(col, r));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->FCellType, a->FCellType);
            EXPECT_EQ(b->FCellBoolean, a->FCellBoolean);
            EXPECT_EQ(b->FCellCheckBoxState, a->FCellCheckBoxState);
            EXPECT_EQ(b->FCellAngle, a->FCellAngle);
            EXPECT_EQ(b->FCellHAlign, a->FCellHAlign);
            EXPECT_EQ(grid->Cells(col, r), g->Cells(1, r));
        }
        // Row 1 is a checked plain box and row 2 an unchecked data box.
        EXPECT_TRUE(grid->IsChecked(col, 1));
        EXPECT_FALSE(grid->IsChecked(col, 2));
    }
}

// The cell file carries every box's state; a box gains no text on the way (an empty plain
// or tri-state box once came back with its check text beside it), a text beside a box stays,
// and a data box's state is its text.
TEST_F(CheckBoxTest, CellFileCarriesTheStatesAndNoTextIsAdded)
{
    g->AddCheckBox(1, 1, true, false);
    g->AddCheckBox(1, 2, false, false);
    g->AddCheckBox(2, 1, true, true);
    g->AddCheckBox(3, 1, cbChecked);
    g->AddCheckBox(3, 2, cbUnchecked);
    g->SetCells(1, 3, QStringLiteral("Y"));
    g->AddCheckBox(1, 3, false, false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("boxes.cells"));
    g->SaveToFile(file);
    TCheckGrid other;
    other.SetColCount(4);
    other.SetRowCount(10);
    other.LoadFromFile(file);
    // Plain and tri-state boxes come back with empty text. (1, 3) keeps its "Y" yet stays
    // unchecked, so a plain box's state does not come from its text.
    EXPECT_EQ(other.Cells(1, 1), QString());
    EXPECT_EQ(other.Cells(1, 2), QString());
    EXPECT_EQ(other.Cells(3, 1), QString());
    EXPECT_EQ(other.Cells(3, 2), QString());
    EXPECT_EQ(other.Cells(1, 3), QStringLiteral("Y")) << "a text of its own stays";
    EXPECT_EQ(other.Cells(2, 1), QStringLiteral("Y"));
    EXPECT_TRUE(other.IsChecked(1, 1));
    EXPECT_FALSE(other.IsChecked(1, 2));
    EXPECT_FALSE(other.IsChecked(1, 3));
    EXPECT_TRUE(other.IsChecked(2, 1));
    TCheckBoxState state = cbUnchecked;
    ASSERT_TRUE(other.GetCheckBoxState(3, 1, state));
    EXPECT_EQ(state, cbChecked);
    // Saved again, the file is the same: nothing accumulates over round trips.
    const QString again = dir.filePath(QStringLiteral("again.cells"));
    other.SaveToFile(again);
    QFile a(file), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(CheckBoxTest, DataBoxesSortByTheirTextAndKeepTheirRows)
{
    const char* texts[] = {"N", "Y", "N", "Y"};
    for (int r = 1; r <= 4; ++r) {
        g->SetCells(1, r, QString::fromUtf8(texts[r - 1]));
        g->AddCheckBox(1, r, false, true);
        g->SetCells(2, r, QString::number(r));
    }
    // Shrinking to 5 rows drops rows 5 .. 9 before sorting, so only rows 1 .. 4 are sorted.
    g->SetRowCount(5);
    g->SortSettings().Column = 1;
    g->QSort();
    QStringList order;
    for (int r = 1; r <= 4; ++r) {
        order << g->Cells(1, r) + g->Cells(2, r);
        EXPECT_TRUE(g->HasDataCheckBox(1, r));
        EXPECT_EQ(g->IsChecked(1, r), g->Cells(1, r) == QStringLiteral("Y"));
    }
    // Equal texts keep their first order (N1 before N3), and each box went with its row.
    EXPECT_EQ(order, QStringList({"N1", "N3", "Y2", "Y4"}));
}

TEST_F(CheckBoxTest, HtmlExportWritesADisabledInputPerBox)
{
    g->AddCheckBox(1, 1, true, false);  // no text of its own: the mark alone
    g->SetCells(2, 1, QStringLiteral("N"));
    g->AddCheckBox(2, 1, false, true);  // a data box: the mark alone
    g->SetCells(3, 1, QStringLiteral("Low"));
    g->AddRadioButton(3, 1, true);
    g->AddCheckBox(1, 2, cbGrayed);
    g->SetCells(2, 2, QStringLiteral("a < b"));
    g->AddCheckBox(2, 2, false, false);
    // Each box comes out as a disabled input, with checked when set. A grayed box gets a title, a
    // text of its own follows after a space and is escaped, and a data box's Y or N is not
    // written.
    const QString html = g->SaveToHTMLString();
    EXPECT_TRUE(html.contains(QStringLiteral("<input type=\"checkbox\" disabled checked></td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<input type=\"checkbox\" disabled></td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<input type=\"radio\" disabled checked> Low")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<input type=\"checkbox\" disabled title=\"grayed\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<input type=\"checkbox\" disabled> a &lt; b")));
    EXPECT_FALSE(html.contains(QStringLiteral(">Y<")));
    EXPECT_FALSE(html.contains(QStringLiteral(">N<")));
}

}  // namespace
