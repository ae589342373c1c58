// The grid widget as assistive technology sees it (offscreen): the accessible table that
// QAccessible::queryAccessibleInterface finds for a TQelGridWidget, its counts, cells,
// headers, merged extents, selection and read-only states, and the events the tables
// send as keys move the current cell and cells change (recorded through the event sink:
// offscreen, Qt itself drops accessibility events, see GridAccessible.h).
#include "GridAccessible.h"
#include "GridWidget.h"
#include "Grids.h"
#include "QelGridWidget.h"
#include "QelSprd.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Gives gtest a way to print a QString, so a failed EXPECT_EQ on two QStrings shows both texts in
// quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// What the update handler saw: the event type and, for events on a cell, its table
// position and name.
struct TSeenEvent {
    // Stays InvalidEvent only if recordEvent never assigns it; every recorded event overwrites it
    // with the event's own type.
    QAccessible::Event Type = QAccessible::InvalidEvent;
    // Stay -1 when the event's interface is not a table cell, for example the table itself or the
    // editor.
    int Row = -1, Column = -1;
    QString Name;
    // Filled only for TableModelChanged events; for every other type it keeps its zero value.
    QAccessibleTableModelChangeEvent::ModelChangeType Change = {};
    // The changed range: the row range if the event carries rows, else the column range; -1 for
    // events of other types.
    int First = -1, Last = -1;
};
// Every event the sink hands to recordEvent, in arrival order. Each test clears it just before the
// step it checks, so older events cannot satisfy a later check.
std::vector<TSeenEvent> gSeen;

// Turns one accessibility event into a TSeenEvent and appends it to gSeen.
void recordEvent(QAccessibleEvent* e)
{
    TSeenEvent seen;
    seen.Type = e->type();
    // An event with no interface is still recorded, with its type only.
    if (QAccessibleInterface* iface = e->accessibleInterface()) {
        if (QAccessibleTableCellInterface* cell = iface->tableCellInterface()) {
            seen.Row = cell->rowIndex();
            seen.Column = cell->columnIndex();
        }
        seen.Name = iface->text(QAccessible::Name);
    }
    if (e->type() == QAccessible::TableModelChanged) {
        auto* m = static_cast<QAccessibleTableModelChangeEvent*>(e);
        seen.Change = m->modelChangeType();
        // A model change names either rows or columns. The unused pair is negative, so the
        // non-negative one is taken. Example: rows 3..4 inserted give First 3 and Last 4.
        seen.First = m->firstRow() >= 0 ? m->firstRow() : m->firstColumn();
        seen.Last = m->lastRow() >= 0 ? m->lastRow() : m->lastColumn();
    }
    gSeen.push_back(seen);
}

// A 6 by 10 grid with one fixed row and one fixed column, so the accessible table is 9 rows by 5
// columns. Row 0 holds "H1".."H5", column 0 holds the row numbers, and each body cell reads
// "r<row>c<col>" in grid coordinates.
class GridAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(6);
        grid.SetRowCount(10);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        // goEditing keeps cells from reporting readOnly; the plain string grid test shows the
        // state without it.
        grid.SetOptions(grid.Options() + goEditing);
        grid.SetAutoRecalc(true);
        grid.Font().SetName(QStringLiteral("DejaVu Sans"));
        grid.Font().SetHeight(-13);
        for (int c = 1; c < grid.ColCount(); ++c)
            grid.SetCells(c, 0, QStringLiteral("H%1").arg(c));
        for (int r = 1; r < grid.RowCount(); ++r) {
            grid.SetCells(0, r, QString::number(r));
            for (int c = 1; c < grid.ColCount(); ++c)
                grid.SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
        }
        // The widget gets a pointer to the fixture's grid. It is reset in TearDown, so it never
        // outlives the grid.
        widget = std::make_unique<TQelGridWidget>(&grid);
        widget->setObjectName(QStringLiteral("Sheet"));
        widget->resize(480, 320);
        widget->show();
        widget->activateWindow();
        // Focus and key events only reach an active window, and the focus tests depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        // Offscreen, Qt drops accessibility events (no bridge is active): the tables'
        // events come to the recorder through the sink.
        SetGridAccessibleEventSink(recordEvent);
        // Drops whatever the setup itself caused, so no test sees events it did not trigger.
        gSeen.clear();
        iface = QAccessible::queryAccessibleInterface(widget.get());
        ASSERT_NE(iface, nullptr);
        // The checks below work through this table interface; it is valid as long as the widget
        // lives.
        table = iface->tableInterface();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        // The widget goes first, while the sink still points at recordEvent. Clearing the sink
        // afterwards keeps later tests, including those without this fixture, from writing into
        // gSeen.
        widget.reset();
        SetGridAccessibleEventSink(nullptr);
    }
    // Lets the widget's deferred look at the grid run.
    static void settle() { QCoreApplication::processEvents(); }
    // Copies the recorded events of one type, keeping their order.
    std::vector<TSeenEvent> seen(QAccessible::Event type) const
    {
        std::vector<TSeenEvent> out;
        for (const TSeenEvent& e : gSeen)
            if (e.Type == type)
                out.push_back(e);
        return out;
    }

    TQelSpreadGrid grid;
    std::unique_ptr<TQelGridWidget> widget;
    QAccessibleInterface* iface = nullptr;
    QAccessibleTableInterface* table = nullptr;
};

TEST_F(GridAccessibleTest, IsATableOfTheScrollableCellsWithTheFixedOnesAsHeaders)
{
    EXPECT_EQ(iface->role(), QAccessible::Table);
    // 10 grid rows minus the one fixed row give 9; 6 columns minus the fixed one give 5. Fixed
    // cells are headers, not table cells.
    EXPECT_EQ(table->rowCount(), 9);
    EXPECT_EQ(table->columnCount(), 5);
    // Adding the one fixed row and column to table (2, 3) gives grid column 4, row 3, so its name
    // is "r3c4".
    QAccessibleInterface* cell = table->cellAt(2, 3);  // grid cell (4, 3)
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("r3c4"));
    EXPECT_EQ(cell->parent(), iface);
    QAccessibleTableCellInterface* tc = cell->tableCellInterface();
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->rowIndex(), 2);
    EXPECT_EQ(tc->columnIndex(), 3);
    EXPECT_EQ(tc->table(), iface);
    // The headers come from the fixed row and column of the cell's own grid column and row: "H4"
    // above, "3" beside.
    const QList<QAccessibleInterface*> colHeaders = tc->columnHeaderCells();
    const QList<QAccessibleInterface*> rowHeaders = tc->rowHeaderCells();
    ASSERT_EQ(colHeaders.size(), 1);
    ASSERT_EQ(rowHeaders.size(), 1);
    EXPECT_EQ(colHeaders[0]->text(QAccessible::Name), QStringLiteral("H4"));
    EXPECT_EQ(colHeaders[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(rowHeaders[0]->text(QAccessible::Name), QStringLiteral("3"));
    EXPECT_EQ(rowHeaders[0]->role(), QAccessible::RowHeader);
    EXPECT_EQ(table->columnDescription(3), QStringLiteral("H4"));
    EXPECT_EQ(table->rowDescription(2), QStringLiteral("3"));
    // The same cell answers again (cached), and it is a child of the table by its index.
    EXPECT_EQ(table->cellAt(2, 3), cell);
    // Child indexes count every grid cell, fixed ones included, row by row: grid row 3 times 6
    // columns plus grid column 4 gives 22.
    const int index = iface->indexOfChild(cell);
    EXPECT_EQ(index, 3 * grid.ColCount() + 4);
    EXPECT_EQ(iface->child(index), cell);
    // 6 times 10 gives 60 children, headers included, while the table has only 45 cells.
    EXPECT_EQ(iface->childCount(), grid.ColCount() * grid.RowCount());
    // Outside the table: nothing.
    EXPECT_EQ(table->cellAt(9, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 5), nullptr);
    EXPECT_EQ(table->cellAt(-1, 0), nullptr);
}

TEST_F(GridAccessibleTest, LeavesHiddenRowsAndColumnsOut)
{
    // Grid row 3 and grid column 2 are hidden; the table drops them, leaving 8 rows and 4 columns.
    grid.HideRow(3);
    grid.HideColumn(2);
    // The widget looks at the grid's new shape only from the event loop, so the counts are checked
    // after it runs.
    settle();
    EXPECT_EQ(table->rowCount(), 8);
    EXPECT_EQ(table->columnCount(), 4);
    // Table row 2 is now grid row 4, table column 1 the third grid column.
    QAccessibleInterface* cell = table->cellAt(2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("r4c3"));
    EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().at(0)->text(QAccessible::Name),
              QStringLiteral("H3"));
    // The change of shape was announced (the hidden row and column came as one reset).
    EXPECT_FALSE(seen(QAccessible::TableModelChanged).empty());
}

// The merged range's top-left cell stands for the whole range, and its extents give its size in
// table cells.
TEST_F(GridAccessibleTest, AMergedRangeIsOneCellWithItsExtents)
{
    // Table cell (2, 1) is grid column 2, row 3: the range's top-left corner.
    grid.MergeCells(2, 3, 3, 2);  // grid columns 2..4, rows 3..4
    QAccessibleInterface* base = table->cellAt(2, 1);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->tableCellInterface()->columnExtent(), 3);
    EXPECT_EQ(base->tableCellInterface()->rowExtent(), 2);
    // Every position inside the range gives the base cell.
    EXPECT_EQ(table->cellAt(3, 3), base);
    EXPECT_EQ(table->cellAt(2, 2), base);
    // Table (0, 0) is grid (1, 1), outside the merge, so both its extents are 1.
    QAccessibleInterface* single = table->cellAt(0, 0);
    EXPECT_EQ(single->tableCellInterface()->columnExtent(), 1);
    EXPECT_EQ(single->tableCellInterface()->rowExtent(), 1);
}

TEST_F(GridAccessibleTest, AFormulaCellShowsItsResultAndDescribesItsFormula)
{
    // With "%g", the result 2 + 3 * 4 = 14 shows as "14", with no decimals.
    grid.SetFloatFormat(QStringLiteral("%g"));
    grid.SetCellFormat(QStringLiteral("%g"));
    grid.SetCells(2, 2, QStringLiteral("=2+3*4"));
    grid.Recalc();
    QAccessibleInterface* cell = table->cellAt(1, 1);
    ASSERT_NE(cell, nullptr);
    // The Name is what the grid shows, so it follows the cell format, not the stored formula text.
    EXPECT_EQ(cell->text(QAccessible::Name), grid.GetShownText(2, 2));
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("14"));
    EXPECT_EQ(cell->text(QAccessible::Value), QStringLiteral("14"));
    // The Description carries the formula text, while Name and Value carry its result.
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("=2+3*4"));
    // A cell holding plain text has no formula, so its Description is empty.
    EXPECT_TRUE(table->cellAt(0, 0)->text(QAccessible::Description).isEmpty());
}

TEST_F(GridAccessibleTest, ARecalculatedResultIsAnnounced)
{
    grid.SetFloatFormat(QStringLiteral("%g"));
    grid.SetCellFormat(QStringLiteral("%g"));
    grid.SetCells(1, 2, QStringLiteral("3"));
    // Grid column 3, row 2 reads A2, which holds 3 (grid column 1, row 2), so it shows 3 * 2 = 6.
    grid.SetCells(3, 2, QStringLiteral("=A2*2"));
    grid.Recalc();
    // Table (1, 2) is grid column 3, row 2: the formula's cell.
    QAccessibleInterface* result = table->cellAt(1, 2);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(QAccessible::Name), QStringLiteral("6"));
    settle();
    gSeen.clear();
    // An edit of the cell it reads: the formula's cell tells its new result.
    grid.FocusCell(1, 2, true);
    grid.SetCurrentCell(QStringLiteral("5"));
    grid.Recalc();
    settle();
    // Other NameChanged events may come along; the test only needs one of them to be the formula's
    // cell with "10".
    const std::vector<TSeenEvent> names = seen(QAccessible::NameChanged);
    EXPECT_NE(std::find_if(names.begin(), names.end(),
                           [](const TSeenEvent& e) {
                               return e.Row == 1 && e.Column == 2 && e.Name == "10";
                           }),
              names.end());
}

TEST_F(GridAccessibleTest, ReportsTheSelectionAndReadOnlyCells)
{
    // Only grid column 3 refuses editing; every other cell stays editable.
    grid.OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != 3; };
    // Left 1, top 2, right 5, bottom 3: grid columns 1..5 of rows 2..3, which are table rows 1..2.
    // That makes 2 times 5, or 10, cells.
    grid.SetSelection(TGridRect{1, 2, 5, 3});  // two whole rows of the scrollable area
    settle();
    EXPECT_EQ(table->selectedCellCount(), 10);
    EXPECT_EQ(table->selectedCells().size(), 10);
    EXPECT_EQ(table->selectedRows(), (QList<int>{1, 2}));
    EXPECT_TRUE(table->isRowSelected(1));
    EXPECT_FALSE(table->isRowSelected(0));
    // No column is fully selected, since only 2 of its 9 rows are.
    EXPECT_TRUE(table->selectedColumns().isEmpty());
    EXPECT_TRUE(table->cellAt(1, 0)->state().selected);
    EXPECT_FALSE(table->cellAt(0, 0)->state().selected);
    // Table column 2 is grid column 3, the one the handler refuses.
    EXPECT_TRUE(table->cellAt(1, 2)->state().readOnly);  // grid column 3
    EXPECT_FALSE(table->cellAt(1, 1)->state().readOnly);
    EXPECT_TRUE(table->cellAt(1, 1)->tableCellInterface()->isSelected());
    EXPECT_FALSE(seen(QAccessible::SelectionWithin).empty());
    // A client selects a column: the grid's selection follows.
    ASSERT_TRUE(table->selectColumn(2));
    EXPECT_EQ(grid.Selection(), (TGridRect{3, 1, 3, 9}));
    EXPECT_EQ(table->selectedColumns(), (QList<int>{2}));
}

TEST_F(GridAccessibleTest, KeysMoveTheFocusFromCellToCell)
{
    widget->setFocus();
    // Grid (1, 1) is table (0, 0), the first body cell.
    grid.FocusCell(1, 1, true);
    settle();
    gSeen.clear();
    struct TStep {
        Qt::Key Key;
        int Row, Column;
        const char* Name;
    };
    // Each step gives a key and the table position and name the single Focus event must carry.
    // Down from grid (1, 1) reaches grid (1, 2), which is table (1, 0), "r2c1".
    const TStep steps[] = {
        {Qt::Key_Down, 1, 0, "r2c1"},
        {Qt::Key_Right, 1, 1, "r2c2"},
        {Qt::Key_Right, 1, 2, "r2c3"},
        {Qt::Key_Up, 0, 2, "r1c3"},
    };
    for (const TStep& step : steps) {
        gSeen.clear();
        QTest::keyClick(widget.get(), step.Key);
        settle();
        const std::vector<TSeenEvent> focus = seen(QAccessible::Focus);
        // Exactly one Focus event per key press: a move announces only the cell it lands on.
        ASSERT_EQ(focus.size(), 1u) << step.Name;
        EXPECT_EQ(focus[0].Row, step.Row) << step.Name;
        EXPECT_EQ(focus[0].Column, step.Column) << step.Name;
        EXPECT_EQ(focus[0].Name, QString::fromLatin1(step.Name));
    }
    // After the moves, the table's focus child is the last cell reached, and it reports itself as
    // focused.
    QAccessibleInterface* focused = iface->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->state().focused);
    EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("r1c3"));
}

TEST_F(GridAccessibleTest, TheEditorIsAnEditableTextWithItsCaret)
{
    widget->setFocus();
    grid.FocusCell(2, 2, true);
    // F2 opens the in-place editor on the current cell without changing its text.
    QTest::keyClick(widget.get(), Qt::Key_F2);
    settle();
    auto* edit = qobject_cast<QLineEdit*>(widget->Editor());
    ASSERT_NE(edit, nullptr);
    // While an edit is open, the table's focus child is the line edit's own interface, not a cell.
    QAccessibleInterface* editor = iface->focusChild();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->object(), edit);
    ASSERT_NE(editor->textInterface(), nullptr);
    ASSERT_NE(editor->editableTextInterface(), nullptr);
    // Reads the whole editor text as the range from 0 to its character count.
    EXPECT_EQ(editor->textInterface()->text(0, editor->textInterface()->characterCount()),
              QStringLiteral("r2c2"));
    EXPECT_EQ(editor->textInterface()->cursorPosition(), edit->cursorPosition());
    // Escape ends the edit: the focus is back on the cell.
    gSeen.clear();
    QTest::keyClick(edit, Qt::Key_Escape);
    settle();
    // Escape closes the editor. The last Focus event goes back to the cell, so a screen reader
    // returns to it.
    const std::vector<TSeenEvent> focus = seen(QAccessible::Focus);
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back().Name, QStringLiteral("r2c2"));
}

TEST_F(GridAccessibleTest, AnnouncesChangedCellsAndInsertedOrRemovedRows)
{
    QAccessibleInterface* cell = table->cellAt(0, 0);
    ASSERT_NE(cell, nullptr);
    // The changed text is announced only after the event loop runs: one NameChanged and one
    // ValueChanged.
    grid.SetCells(1, 1, QStringLiteral("changed"));
    grid.RepaintCell(1, 1);
    settle();
    const std::vector<TSeenEvent> names = seen(QAccessible::NameChanged);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].Name, QStringLiteral("changed"));
    EXPECT_EQ(seen(QAccessible::ValueChanged).size(), 1u);

    struct TCase {
        const char* What;
        std::function<void()> Change;
        QAccessibleTableModelChangeEvent::ModelChangeType Type;
        int First, Last;
        int Rows;
    };
    // InsertRows(4, 2) adds grid rows 4..5, which are table rows 3..4, giving 11 rows.
    // RemoveRows(2, 1) drops grid row 2, table row 1, leaving 10 rows.
    const TCase cases[] = {
        {"insert two rows before grid row 4", [&] { grid.InsertRows(4, 2); },
         QAccessibleTableModelChangeEvent::RowsInserted, 3, 4, 11},
        {"remove a row at grid row 2", [&] { grid.RemoveRows(2, 1); },
         QAccessibleTableModelChangeEvent::RowsRemoved, 1, 1, 10},
    };
    for (const TCase& c : cases) {
        // Notes the id of a cell made before the change, to check afterwards that it is gone.
        const QAccessible::Id before = QAccessible::uniqueId(table->cellAt(5, 4));
        gSeen.clear();
        // The lambdas capture the fixture's grid by reference, so each case changes the live grid.
        c.Change();
        settle();
        const std::vector<TSeenEvent> changes = seen(QAccessible::TableModelChanged);
        ASSERT_EQ(changes.size(), 1u) << c.What;
        EXPECT_EQ(changes[0].Change, c.Type) << c.What;
        EXPECT_EQ(changes[0].First, c.First) << c.What;
        EXPECT_EQ(changes[0].Last, c.Last) << c.What;
        EXPECT_EQ(table->rowCount(), c.Rows) << c.What;
        // The cells made before are gone; a cell asked for now shows the new layout.
        EXPECT_EQ(QAccessible::accessibleInterface(before), nullptr) << c.What;
    }
    // The inserted rows moved from grid rows 4..5 to 3..4 when grid row 2 was removed. Table row 2
    // is grid row 3, an inserted and still empty row.
    EXPECT_EQ(table->cellAt(2, 0)->text(QAccessible::Name), QString());  // an inserted row
}

TEST(GridAccessiblePlain, APlainStringGridIsATableOfItsTexts)
{
    TStringGrid grid;
    grid.SetColCount(4);
    // 4 columns and 3 rows less the fixed ones give a table of 2 rows by 3 columns.
    grid.SetRowCount(3);  // one fixed row and column by default
    // Grid column 2 is table column 1, so its header text is that column's description.
    grid.SetCells(2, 0, QStringLiteral("Price"));
    grid.SetCells(2, 1, QStringLiteral("9.50"));
    TGridWidget widget(&grid);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(iface, nullptr);
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 3);
    QAccessibleInterface* cell = table->cellAt(0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("9.50"));
    EXPECT_EQ(table->columnDescription(1), QStringLiteral("Price"));
    // Without goEditing nothing can be edited.
    EXPECT_TRUE(cell->state().readOnly);
}

// With a million rows, cells must be made only when asked for; the table's cell-interface count
// shows how many exist.
TEST(GridAccessibleLarge, AMillionRowSheetMakesOnlyTheCellsAskedFor)
{
    TQelStringGrid grid;
    grid.SetColCount(20);
    // 1000001 grid rows less the one fixed row give 1000000 table rows.
    grid.SetRowCount(1000001);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    // Grid column 3, row 500001 is table (500000, 2).
    grid.SetCells(3, 500001, QStringLiteral("deep"));
    TQelGridWidget widget(&grid);
    widget.resize(400, 300);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(iface, nullptr);
    // The cast reaches TGridAccessible's own CellInterfaceCount, which the Qt interfaces do not
    // have.
    auto* table = static_cast<TGridAccessible*>(iface);
    EXPECT_EQ(table->rowCount(), 1000000);
    // The child count covers every grid cell, fixed ones included: 20 times 1000001. Counting them
    // does not make them.
    EXPECT_EQ(iface->childCount(), 20 * 1000001);
    QAccessibleInterface* cell = table->cellAt(500000, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("deep"));
    EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().size(), 1);
    // Two interfaces: the cell asked for and the column header made by columnHeaderCells.
    EXPECT_EQ(table->CellInterfaceCount(), 2);
}

}  // namespace
