// Column filter drop-downs in the window, driven with QTest: a click on a header glyph
// opens a popup window with the column's values; a click on a value closes it and filters
// the rows; Escape and a click outside close it without a choice; a check list stays open
// while values are checked. The filter edit row opens a text editor whose Enter applies
// the typed condition, and a menu of the condition kinds.
#include "FilterPopup.h"
#include "QelGrid.h"
#include "QelGridWidget.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture of three columns and seven rows, with row 0 as the only fixed (header) row and six data
// rows below it; column 2 stays empty. Auto drop-downs are turned on before the widget is built,
// so the header cells answer clicks on the filter glyph.
class FilterPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(3);
        grid.SetRowCount(7);
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
        grid.SetDefaultRowHeight(20);
        for (int c = 0; c < 3; ++c)
            grid.SetColWidths(c, 90);
        grid.SetCells(0, 0, QStringLiteral("Fruit"));
        grid.SetCells(1, 0, QStringLiteral("Qty"));
        // Qty holds numbers as text, with 9 and 10 each twice, so the popup list shows whether
        // duplicates merge and whether values sort as numbers: numeric order is 9, 10, 20, 100,
        // text order would be 10, 100, 20, 9.
        const QStringList fruit = {"pear", "apple", "fig", "apple", "pear", "plum"};
        const QStringList qty = {"10", "9", "100", "9", "20", "10"};
        for (int r = 1; r < 7; ++r) {
            grid.SetCells(0, r, fruit[r - 1]);
            grid.SetCells(1, r, qty[r - 1]);
        }
        grid.SetFilterDropDownAuto(true);
        // Records each column passed to OnFilterClose, in order, so a test can count closings.
        grid.OnFilterClose = [this](TObject*, int col) { closed.push_back(col); };
        widget = std::make_unique<TQelGridWidget>(&grid);
        widget->resize(400, 300);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The grid is detached from the widget before the widget is destroyed.
        widget->SetGrid(nullptr);
        widget.reset();
    }
    // The point 8 pixels in from the header cell's right and top edges, where the tests click the
    // glyph.
    QPoint glyph(int col) const
    {
        const TRect r = grid.CellRect(col, 0);
        return QPoint(r.Right - 8, r.Top + 8);
    }
    void clickGlyph(int col)
    {
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, glyph(col));
        QApplication::processEvents();
    }
    // Null when the filter host is not a TFilterPopupHost or has no popup, so tests assert it
    // before using it.
    TFilterPopup* popup()
    {
        auto* host = dynamic_cast<TFilterPopupHost*>(grid.FilterHost());
        return host ? host->Popup() : nullptr;
    }
    // Expects an open popup: it dereferences popup() without a check.
    QStringList items()
    {
        QStringList out;
        for (int i = 0; i < popup()->List()->count(); ++i)
            out << popup()->List()->item(i)->text();
        return out;
    }
    // Reads only the rows from FixedRows to RowCount; the assertions rely on rows hidden by a
    // filter falling outside that range.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
            out << grid.Cells(col, r);
        return out;
    }
    // The item's rectangle is in the list viewport's coordinates, so the click goes to the
    // viewport, not the list.
    void clickItem(int index)
    {
        QListWidget* list = popup()->List();
        const QRect r = list->visualItemRect(list->item(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }

    TQelStringGrid grid;
    std::unique_ptr<TQelGridWidget> widget;
    std::vector<int> closed;
};

// After the choice of 10 only rows 1 and 6 (pear, plum) remain; the Fruit list is then built from
// those two rows alone.
TEST_F(FilterPopupTest, ClickOnAValueFiltersTheRows)
{
    clickGlyph(1);
    ASSERT_NE(popup(), nullptr);
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_TRUE(popup()->windowFlags().testFlag(Qt::Popup));
    // Index 0 is "(All)", followed by the distinct values: 9 and 10 appear once each although each
    // is in two rows.
    EXPECT_EQ(items(), (QStringList{"(All)", "9", "10", "20", "100"})) << "numbers as numbers";
    // Placed under the glyph: the cell's right edge − 16, its top + 16.
    const TRect cell = grid.CellRect(1, 0);
    EXPECT_EQ(popup()->geometry().topLeft(),
              widget->viewport()->mapToGlobal(QPoint(cell.Right - 16, cell.Top + 16)));
    clickItem(2);  // "10"
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(column(1), (QStringList{"10", "10"}));
    EXPECT_EQ(column(0), (QStringList{"pear", "plum"}));
    // The other column narrows further; its list holds only what is left.
    clickGlyph(0);
    EXPECT_EQ(items(), (QStringList{"(All)", "pear", "plum"}));
    clickItem(2);
    EXPECT_EQ(column(0), (QStringList{"plum"}));
    // "(All)" on the first column gives its rows back.
    clickGlyph(1);
    clickItem(0);
    EXPECT_EQ(column(1), (QStringList{"10"}));
    // Only the Fruit = plum condition is left, because "(All)" removed the Qty condition alone.
    EXPECT_EQ(grid.Filter().Count(), 1);
}

// Both ways of closing report column 0 through OnFilterClose and leave no condition and no open
// filter column, shown by FilterCol being -1.
TEST_F(FilterPopupTest, EscapeAndAClickOutsideCloseWithoutAChoice)
{
    clickGlyph(0);
    ASSERT_TRUE(popup()->isVisible());
    QTest::keyClick(popup()->List(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(closed, (std::vector<int>{0}));
    EXPECT_EQ(grid.FilterCol(), -1);
    EXPECT_EQ(grid.Filter().Count(), 0);

    clickGlyph(0);
    ASSERT_TRUE(popup()->isVisible());
    // A press outside the popup (on the grid's lower right corner) closes it.
    const QPoint outside = widget->viewport()->mapToGlobal(QPoint(380, 280));
    ASSERT_FALSE(popup()->geometry().contains(outside));
    // A Qt::Popup window receives mouse presses outside itself, so the click is sent to the popup
    // at the outside point mapped into its coordinates.
    QTest::mouseClick(popup(), Qt::LeftButton, {}, popup()->mapFromGlobal(outside));
    QApplication::processEvents();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(closed, (std::vector<int>{0, 0}));
    // No choice was made, so all six data rows remain.
    EXPECT_EQ(column(0).size(), 6);
}

TEST_F(FilterPopupTest, EnterChoosesTheCurrentValue)
{
    clickGlyph(0);
    // The list starts on "(All)"; Down moves to index 1, "apple", the first of the sorted values
    // apple, fig, pear, plum.
    QTest::keyClick(popup()->List(), Qt::Key_Down);
    QTest::keyClick(popup()->List(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(column(0), (QStringList{"apple", "apple"}));
}

// In check mode the first entry is the given check-all text; each click toggles a box, and the
// rows follow the set of checked values at once.
TEST_F(FilterPopupTest, CheckListStaysOpenWhileCheckingAndUncheckAllWorks)
{
    grid.SetFilterDropDownCheck(true);
    grid.SetFilterDropDownCheckUnCheckAll(QStringLiteral("(Select all)"));
    clickGlyph(0);
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(items(), (QStringList{"(Select all)", "apple", "fig", "pear", "plum"}));
    clickItem(2);  // fig
    clickItem(4);  // plum
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->List()->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(column(0), (QStringList{"fig", "plum"}));
    clickItem(0);  // every value
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(popup()->List()->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_EQ(column(0).size(), 6);
    // Space on the current entry works its box too: unchecking "apple" leaves the rest.
    popup()->List()->setCurrentRow(1);
    QTest::keyClick(popup()->List(), Qt::Key_Space);
    EXPECT_EQ(popup()->List()->item(1)->checkState(), Qt::Unchecked);
    // The remaining rows keep their grid order (pear, fig, pear, plum), not the list's order.
    EXPECT_EQ(column(0), (QStringList{"pear", "fig", "pear", "plum"}));
    QTest::keyClick(popup()->List(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(popup()->isVisible());
}

TEST_F(FilterPopupTest, FilterEditRowTakesATypedConditionAndAKind)
{
    // Row 1 is inserted under the header and made fixed as the filter edit row, so the data moves
    // down to rows 2 through 7.
    grid.SetFilterDropDownAuto(false);
    grid.SetFixedRows(2);
    grid.InsertRows(1, 1);
    grid.SetFixedRows(2);
    grid.FilterEdit().SetEnabled(true);
    grid.FilterEdit().SetRow(1);
    grid.FilterEdit().SetColumns(fdAll);
    widget->viewport()->update();
    QApplication::processEvents();
    const TRect cell = grid.CellRect(0, 1);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      QPoint(cell.Left + 40, (cell.Top + cell.Bottom) / 2));
    QApplication::processEvents();
    auto* host = dynamic_cast<TFilterPopupHost*>(grid.FilterHost());
    ASSERT_NE(host, nullptr);
    QLineEdit* editor = host->FilterEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    // The editor starts 19 pixels into the cell; the strip on its left (clicked below at Left + 6)
    // opens the kind menu instead.
    EXPECT_EQ(editor->geometry().left(), cell.Left + 19);
    QTest::keyClicks(editor, QStringLiteral("p"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("p"));
    // The default kind is "contains": every row with a p stays, and only fig is dropped.
    EXPECT_EQ(column(0), (QStringList{"pear", "apple", "apple", "pear", "plum"})) << "contains p";
    // The kind menu: "Starts with".
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, QPoint(cell.Left + 6, cell.Top + 6));
    QApplication::processEvents();
    QMenu* menu = host->KindMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    // Seven kinds; index 2 is checked because "contains" is the current kind, and index 0 switches
    // the condition to starts with.
    ASSERT_EQ(menu->actions().size(), 7);
    EXPECT_TRUE(menu->actions()[2]->isChecked()) << "contains is the kind now";
    menu->actions()[0]->trigger();
    menu->hide();
    QApplication::processEvents();
    // With starts with, only the two pear rows and plum begin with p.
    EXPECT_EQ(column(0), (QStringList{"pear", "pear", "plum"}));
}

// Alt+Down opens the current column's list in its popup; the filter text editor stays on
// its cell while the grid scrolls sideways.
TEST_F(FilterPopupTest, AltDownOpensTheListAndTheEditorFollowsAScroll)
{
    // Column 1 (Qty) becomes current, so Alt+Down opens the same list as a click on its glyph.
    grid.FocusCell(1, 2, true);
    widget->setFocus();
    QTest::keyClick(widget->viewport(), Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_NE(popup(), nullptr);
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(items(), (QStringList{"(All)", "9", "10", "20", "100"}));
    QTest::keyClick(popup()->List(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(popup()->isVisible());

    grid.SetFilterDropDownAuto(false);
    // Eight columns of 90 pixels are wider than the 400-pixel window, so the grid can scroll
    // sideways.
    grid.SetColCount(8);
    for (int c = 3; c < 8; ++c)
        grid.SetColWidths(c, 90);
    grid.FilterEdit().SetEnabled(true);
    grid.FilterEdit().SetRow(0);
    grid.FilterEdit().SetColumns(fdAll);
    grid.OpenFilterEditor(2);
    auto* host = dynamic_cast<TFilterPopupHost*>(grid.FilterHost());
    ASSERT_NE(host, nullptr);
    QLineEdit* editor = host->FilterEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry().left(), grid.CellRect(2, 0).Left + 19);
    // Scrolling one column moves column 2 to the left. The editor is expected to stay at its
    // cell's new Left + 19 and to remain open on column 2.
    grid.SetLeftCol(1);
    QApplication::processEvents();
    ASSERT_EQ(grid.LeftCol(), 1);
    EXPECT_EQ(editor->geometry().left(), grid.CellRect(2, 0).Left + 19);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(grid.FilterEditCol(), 2);
}

}  // namespace
