// TGridWidget on the offscreen platform, driven with QTest: clicks, typing into the
// in-place editor, scrolling by keys, wheel and scroll bar, and the painted picture.
#include "Canvas.h"
#include "GridWidget.h"
#include "Grids.h"
#include "QelGrid.h"

#include <QApplication>
#include <QImage>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A string grid with a hint for every cell and a switch for the multi-line editor.
class TTestGrid : public TStringGrid {
public:
    // Finds the cell under the point through MouseToCell and names it in the hint, shown 20 pixels
    // lower. It returns false, so no hint shows, when the point is on no cell and MouseToCell
    // leaves -1 in either coordinate.
    bool HintRequest(int x, int y, QString& text, TPoint& pos) override
    {
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        text = QStringLiteral("cell %1,%2").arg(col).arg(row);
        pos = TPoint{x, y + 20};
        return col >= 0 && row >= 0;
    }
    // Read by CreateEditor each time an editor is made, so set it before the edit opens.
    bool WrapEditor = false;

protected:
    // Keeps the string grid's editor spec and only sets word wrap. A wrapping spec gives a
    // QPlainTextEdit instead of a QLineEdit.
    TInplaceEditorSpec CreateEditor() override
    {
        TInplaceEditorSpec spec = TStringGrid::CreateEditor();
        spec.WordWrap = WrapEditor;
        return spec;
    }
};

// A 10 by 100 editable grid in a 420 by 320 widget, so both scroll bars have room to move.
// OnSetEditText keeps the last edit's position and text for the checks.
class GridWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(10);
        grid.SetRowCount(100);
        grid.SetOptions(grid.Options() + goEditing);
        grid.Font().SetName(QStringLiteral("DejaVu Sans"));
        grid.Font().SetHeight(-13);
        // Called for each change of the editor text, including on commit, so lastSetText holds the
        // latest text.
        grid.OnSetEditText = [this](TObject*, int col, int row, const QString& value) {
            lastSet = {col, row};
            lastSetText = value;
        };
        widget = std::make_unique<TGridWidget>(&grid);
        widget->resize(420, 320);
        widget->show();
        widget->activateWindow();
        // Keys reach the widget only once its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        widget->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { widget.reset(); }

    // The middle of the cell's rectangle, in the viewport's coordinates, where the clicks are
    // sent.
    QPoint cellCenter(int col, int row) const
    {
        const TRect r = grid.CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Null both when no edit is open and when the editor is not a line edit.
    QLineEdit* lineEditor() const { return qobject_cast<QLineEdit*>(widget->Editor()); }
    // Clicks the key on the target, then runs the event loop.
    void typeChar(QWidget* target, char ch)
    {
        QTest::keyClick(target, ch);
        QApplication::processEvents();  // the editor gets the character queued
    }

    TTestGrid grid;
    std::unique_ptr<TGridWidget> widget;
    // Stays -1, -1 until OnSetEditText is called.
    TGridCoord lastSet{-1, -1};
    QString lastSetText;
};

TEST_F(GridWidgetTest, ClickSelectsTheCellUnderThePointer)
{
    // The click goes to the viewport, where the cells are drawn, not to the scroll area.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, cellCenter(3, 4));
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_TRUE(widget->hasFocus());
}

TEST_F(GridWidgetTest, TypingOpensTheEditorAndEnterCommits)
{
    grid.FocusCell(2, 3, true);
    // A printable key on the grid opens the editor and gives it that character as its whole text.
    typeChar(widget.get(), 'k');
    QLineEdit* editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->text(), QStringLiteral("k"));
    // The editor sits on the cell.
    const TRect cell = grid.CellRect(2, 3);
    // The editor starts at the cell's top-left corner and ends before the cell's right edge.
    EXPECT_EQ(editor->geometry().topLeft(), QPoint(cell.Left, cell.Top));
    EXPECT_LE(editor->geometry().right(), cell.Right - 1);

    typeChar(editor, 'x');
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.Cells(2, 3), QStringLiteral("kx"));
    // Enter reports the final text through OnSetEditText and stores it in the cell.
    EXPECT_EQ(lastSet, (TGridCoord{2, 3}));
    EXPECT_EQ(lastSetText, QStringLiteral("kx"));
    // Editor() is null after the commit, yet the old line edit still exists and only stops being
    // visible.
    EXPECT_EQ(widget->Editor(), nullptr);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(widget->hasFocus());
}

TEST_F(GridWidgetTest, EscapeCancelsTheEdit)
{
    grid.SetCells(4, 2, QStringLiteral("old"));
    grid.FocusCell(4, 2, true);
    typeChar(widget.get(), 'n');
    ASSERT_NE(lineEditor(), nullptr);
    EXPECT_EQ(lineEditor()->text(), QStringLiteral("n"));
    // Escape closes the editor and leaves the cell's old text as it was.
    QTest::keyClick(lineEditor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(grid.Cells(4, 2), QStringLiteral("old"));
    EXPECT_EQ(widget->Editor(), nullptr);
}

TEST_F(GridWidgetTest, PageDownScrollsAndTheScrollBarFollows)
{
    QScrollBar* bar = widget->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // The scroll bar counts in rows: from the first scrollable row to the largest top row, one
    // page being the visible row count.
    EXPECT_EQ(bar->minimum(), grid.FixedRows());
    EXPECT_EQ(bar->maximum(), grid.MaxTopLeft().Y);
    EXPECT_EQ(bar->pageStep(), grid.VisibleRowCount());
    const int top = grid.TopRow();
    QTest::keyClick(widget.get(), Qt::Key_PageDown);
    EXPECT_GT(grid.TopRow(), top);
    // The scroll bar's value follows a scroll made by keys.
    EXPECT_EQ(bar->value(), grid.TopRow());
}

TEST_F(GridWidgetTest, AWheelNotchScrolls)
{
    // With the current cell on the last fully visible row, one notch down moves the top row by
    // exactly one.
    grid.FocusCell(1, grid.LastFullVisibleRow(), true);
    const int top = grid.TopRow();
    const QPoint pos = cellCenter(2, 2);
    // An angle delta of -120 is one standard notch toward the end.
    QWheelEvent wheel(pos, widget->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget->viewport(), &wheel);
    EXPECT_EQ(grid.TopRow(), top + 1);
    EXPECT_EQ(widget->verticalScrollBar()->value(), grid.TopRow());
}

TEST_F(GridWidgetTest, MovingTheScrollBarScrollsTheGrid)
{
    // Setting the scroll bar value moves the grid's top row to the same value.
    widget->verticalScrollBar()->setValue(40);
    EXPECT_EQ(grid.TopRow(), 40);
    widget->horizontalScrollBar()->setValue(widget->horizontalScrollBar()->maximum());
    EXPECT_EQ(grid.LeftCol(), grid.MaxTopLeft().X);
}

TEST_F(GridWidgetTest, ThumbDragsFollowGoThumbTracking)
{
    for (bool tracking : {false, true}) {
        // Each pass starts from the top row 1, so the drag to 30 is a change in both passes.
        grid.SetTopRow(1);
        grid.SetOptions(tracking ? grid.Options() + goThumbTracking
                                 : grid.Options() - goThumbTracking);
        QScrollBar* bar = widget->verticalScrollBar();
        bar->setSliderDown(true);
        bar->setValue(30);
        // Without goThumbTracking, the top row waits while the thumb is held down; with it, the
        // top row follows at once.
        EXPECT_EQ(grid.TopRow(), tracking ? 30 : 1) << tracking;
        bar->setSliderDown(false);  // the thumb is let go
        EXPECT_EQ(grid.TopRow(), 30) << tracking;
        EXPECT_EQ(bar->value(), 30);
    }
}

TEST_F(GridWidgetTest, TheEditorFollowsScrollingAndNeverCoversFixedCells)
{
    grid.FocusCell(2, 5, true);
    typeChar(widget.get(), 'q');
    QLineEdit* editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    // With top row 3, row 5 is still on screen, so the editor moves up with its cell.
    grid.SetTopRow(3);
    EXPECT_EQ(editor->geometry().top(), grid.CellRect(2, 5).Top);
    // With top row 5, row 5 is the first row under the fixed one, so the editor's top is the fixed
    // height.
    grid.SetTopRow(5);
    EXPECT_EQ(editor->geometry().top(), grid.FixedHeight());
    // Scrolled away under the fixed row: nothing of the editor shows there, and it
    // keeps the keyboard.
    grid.SetTopRow(6);
    const QRect fixedRows(0, 0, widget->viewport()->width(), grid.FixedHeight());
    // An empty mask means the whole editor shows; otherwise the mask, moved to the editor's place,
    // is what shows.
    const QRegion shown = editor->mask().isEmpty() ? QRegion(editor->geometry())
                                                   : editor->mask().translated(editor->pos());
    EXPECT_FALSE(shown.intersects(fixedRows));
    EXPECT_TRUE(editor->hasFocus());
    grid.SetTopRow(4);
    EXPECT_EQ(editor->geometry().top(), grid.CellRect(2, 5).Top);
    // Back in full view, the mask is cleared again, and the typed text is still there.
    EXPECT_TRUE(editor->mask().isEmpty());
    EXPECT_EQ(editor->text(), QStringLiteral("q"));
}

TEST_F(GridWidgetTest, HintsShowAsToolTips)
{
    const QPoint pos = cellCenter(3, 4);
    // A ToolTip help event on the viewport goes through HintRequest, so the tip names the cell.
    QHelpEvent help(QEvent::ToolTip, pos, widget->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(widget->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("cell 3,4"));
    QToolTip::hideText();
}

TEST_F(GridWidgetTest, WordWrappedCellsEditInAPlainTextEdit)
{
    grid.WrapEditor = true;
    // The cell stores CRLF line breaks; the plain-text editor shows LF breaks, and
    // InplaceEditorText gives CRLF back.
    grid.SetCells(2, 3, QStringLiteral("ab\r\ncd"));
    grid.FocusCell(2, 3, true);
    grid.SetEditorMode(true);
    auto* memo = qobject_cast<QPlainTextEdit*>(widget->Editor());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab\ncd"));
    EXPECT_EQ(grid.InplaceEditorText(), QStringLiteral("ab\r\ncd"));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "e");
    // Each key in the editor reports the whole text at once, with its line breaks again as CRLF.
    EXPECT_EQ(lastSetText, QStringLiteral("ab\r\ncde"));
}

TEST_F(GridWidgetTest, PostedNotificationsRunFromTheEventLoop)
{
    int ran = 0;
    // Post only queues the call; it runs when the event loop does.
    grid.Post([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    QApplication::processEvents();
    EXPECT_EQ(ran, 1);
    // Detaching the grid drops what was posted for it.
    grid.Post([&] { ++ran; });
    // Detaching the grid drops its queued call and clears its host.
    widget->SetGrid(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(grid.Host(), nullptr);
}

TEST_F(GridWidgetTest, DraggingBelowTheCellsScrollsUntilTheButtonIsReleased)
{
    grid.SetOptions(grid.Options() - goEditing);  // editing grids do not drag-select
    QWidget* vp = widget->viewport();
    const QPoint start = cellCenter(2, 2);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    const int top = grid.TopRow();
    const QPoint below(start.x(), vp->height() + 20);
    // A move with the left button held and no button changed; the pointer lies 20 pixels below the
    // viewport.
    QMouseEvent move(QEvent::MouseMove, below, vp->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    const int moved = grid.TopRow();
    EXPECT_GE(moved, top);
    // The pointer stays below the cells: the grid keeps scrolling while the button is down.
    QTest::qWait(300);
    EXPECT_GT(grid.TopRow(), moved);
    // The selection drawn by the drag reaches past the row where the press started.
    EXPECT_GT(grid.Selection().Bottom, 2);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
    const int after = grid.TopRow();
    // After the release, the top row stays where it was.
    QTest::qWait(200);
    EXPECT_EQ(grid.TopRow(), after);
}

// The grid's client size follows the viewport, not the whole widget with its scroll bars.
TEST_F(GridWidgetTest, ResizingSetsTheClientSize)
{
    widget->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.ClientWidth(), widget->viewport()->width());
    EXPECT_EQ(grid.ClientHeight(), widget->viewport()->height());
}

TEST_F(GridWidgetTest, TheGrabShowsTextsInTheirCells)
{
    grid.SetCells(2, 3, QStringLiteral("WMW"));
    grid.SetCells(3, 4, QStringLiteral("0"));
    QApplication::processEvents();
    const QImage image = widget->viewport()->grab().toImage();
    // Counts the dark pixels inside one cell's rectangle. Cells with text have some; empty cells
    // have none, so text never spills into a neighbour.
    auto darkIn = [&](int col, int row) {
        const TRect r = grid.CellRect(col, row);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() < 110 && c.green() < 110 && c.blue() < 110)
                    ++n;
            }
        return n;
    };
    EXPECT_GT(darkIn(2, 3), 10);
    EXPECT_GT(darkIn(3, 4), 3);
    EXPECT_EQ(darkIn(3, 3), 0);
    EXPECT_EQ(darkIn(2, 4), 0);
}

// Qt keys map to the grid's virtual keys: Enter on the keypad counts as Return, Backtab as Tab,
// keypad plus as VK_ADD.
TEST(GridWidgetKeys, QtKeysMapToVirtualKeys)
{
    struct Case {
        int qt;
        Qt::KeyboardModifiers mods;
        TKey vk;
    } cases[] = {
        {Qt::Key_A, {}, 'A'},
        {Qt::Key_Z, {}, 'Z'},
        {Qt::Key_5, {}, '5'},
        {Qt::Key_F2, {}, VK_F2},
        {Qt::Key_Return, {}, VK_RETURN},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Escape, {}, VK_ESCAPE},
        {Qt::Key_PageDown, {}, VK_NEXT},
        {Qt::Key_PageUp, {}, VK_PRIOR},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_Delete, {}, VK_DELETE},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Left, {}, VK_LEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TGridWidget::KeyToVirtualKey(c.qt, c.mods), c.vk) << c.qt;
    // Modifiers and the mouse button merge into one shift state.
    EXPECT_EQ(TGridWidget::ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton),
              (TShiftState{ssShift, ssCtrl, ssLeft}));
}

}  // namespace

// Destroying the grid first leaves the widget without one, and Grid() reports null.
TEST(GridWidgetLifetime, GridDestroyedBeforeWidgetDetachesItself)
{
    auto grid = std::make_unique<TStringGrid>();
    grid->SetOptions(grid->Options() + goEditing);
    TGridWidget widget(grid.get());
    widget.resize(200, 150);
    widget.show();
    grid.reset();
    EXPECT_EQ(widget.Grid(), nullptr);
    // Painting and input after the grid is gone must not reach it.
    widget.repaint();
    // A click and a key after the grid is gone must run without reaching it.
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::keyClick(&widget, Qt::Key_Down);
}

// A click on a cell's check box toggles it (a click beside the box only selects the cell),
// the Space key works the current cell's box or radio button, and the screen follows.
class CheckWidgetTest : public ::testing::Test {
protected:
    // A 6 by 8 editable TQelStringGrid in a focused window; its check boxes and radio buttons are
    // added by the test.
    void SetUp() override
    {
        grid.SetColCount(6);
        grid.SetRowCount(8);
        grid.SetOptions(grid.Options() + goEditing);
        widget = std::make_unique<TGridWidget>(&grid);
        widget->resize(420, 320);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        widget->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { widget.reset(); }
    QPoint cellCenter(int col, int row) const
    {
        const TRect r = grid.CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    TQelStringGrid grid;
    std::unique_ptr<TGridWidget> widget;
};

TEST_F(CheckWidgetTest, ClickOnABoxAndTheSpaceKeyWorkCheckBoxesAndRadioButtons)
{
    // Grid (2, 3) gets an unchecked check box; (4, 3) an unchecked radio button and (4, 4) a
    // checked one.
    grid.AddCheckBox(2, 3, false, false);
    grid.AddRadioButton(4, 3, false);
    grid.AddRadioButton(4, 4, true);
    int clicks = 0, ups = 0, radios = 0;
    grid.OnCheckBoxClick = [&](TObject*, int c, int r, bool s) {
        ++clicks;
        EXPECT_EQ(c, 2);
        EXPECT_EQ(r, 3);
        EXPECT_TRUE(s);
    };
    grid.OnCheckBoxMouseUp = [&](TObject*, int, int, bool) { ++ups; };
    grid.OnRadioButtonClick = [&](TObject*, int, int) { ++radios; };
    // CheckBoxRect is given the cell rectangle with the grid line width taken off each side, and
    // returns where the box is drawn.
    const int lw = grid.GridLineWidth();
    const TRect cell = grid.CellRectEx(2, 3);
    const TRect box = grid.CheckBoxRect(
        2, 3, TRect{cell.Left + lw, cell.Top + lw, cell.Right - lw, cell.Bottom - lw});
    const QPoint boxCenter((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
    QWidget* vp = widget->viewport();
    const QImage before = vp->grab().toImage();
    // A click on the box's middle checks it, calls OnCheckBoxClick once with state true, and calls
    // OnCheckBoxMouseUp once.
    QTest::mouseClick(vp, Qt::LeftButton, {}, boxCenter);
    QApplication::processEvents();
    EXPECT_TRUE(grid.IsChecked(2, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);
    const QImage after = vp->grab().toImage();
    const QRect glyph(box.Left, box.Top, box.Width(), box.Height());
    EXPECT_NE(before.copy(glyph), after.copy(glyph)) << "the box shows its new state";
    // Six pixels inside the cell's right edge is beside the box, so this click only selects grid
    // column 2.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(cell.Right - 6, boxCenter.y()));
    EXPECT_TRUE(grid.IsChecked(2, 3)) << "beside the box: no toggle";
    EXPECT_EQ(grid.Col(), 2);
    // Space on the current cell clears the box again and opens no editor.
    QTest::keyClick(widget.get(), Qt::Key_Space);
    EXPECT_FALSE(grid.IsChecked(2, 3));
    EXPECT_FALSE(grid.EditorVisible()) << "the space opens no editor";
    // The click makes (4, 3) current. Space then checks its radio button and clears the one at (4,
    // 4); the radio handler fires once over both steps.
    QTest::mouseClick(vp, Qt::LeftButton, {}, cellCenter(4, 3));
    QTest::keyClick(widget.get(), Qt::Key_Space);
    EXPECT_TRUE(grid.IsRadioButtonChecked(4, 3));
    EXPECT_FALSE(grid.IsRadioButtonChecked(4, 4));
    EXPECT_EQ(radios, 1);
}
