// TQelStringGrid in a TQelGridWidget on the offscreen platform, driven with QTest: the
// in-place editor as a person uses it (typing, Enter, Escape, refusals, editor types,
// masks, the caret at the click), the special editors and the hint window.
#include "FormatSettings.h"
#include "QelGrid.h"
#include "QelGridWidget.h"
#include "QelInplaceEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

class InplaceEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(6);
        grid.SetRowCount(20);
        grid.SetOptions(grid.Options() + goEditing);
        grid.Font().SetName(QStringLiteral("DejaVu Sans"));
        grid.Font().SetHeight(-13);
        for (int r = 1; r < 20; ++r)
            for (int c = 1; c < 6; ++c)
                grid.SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'A' + c - 1)).arg(r));
        widget = std::make_unique<TQelGridWidget>(&grid);
        widget->resize(460, 320);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        widget->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { widget.reset(); }

    QPoint cellPoint(int col, int row, int dx = -1) const
    {
        const TRect r = grid.CellRect(col, row);
        return QPoint(dx >= 0 ? r.Left + dx : (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    QLineEdit* edit() const { return qobject_cast<QLineEdit*>(widget->Editor()); }
    void typeOnGrid(const QString& text)
    {
        // The first character opens the editor; the rest go to the editor itself.
        QTest::keyClicks(widget.get(), text.left(1));
        QApplication::processEvents();
        if (text.size() > 1 && edit())
            QTest::keyClicks(edit(), text.mid(1));
        QApplication::processEvents();
    }
    void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(target, k, mods);
        QApplication::processEvents();
    }

    TQelStringGrid grid;
    std::unique_ptr<TQelGridWidget> widget;
};

TEST_F(InplaceEditTest, TypeOverEnterAndEscape)
{
    grid.FocusCell(2, 3, true);
    typeOnGrid("hi there");
    ASSERT_NE(edit(), nullptr);
    EXPECT_NE(dynamic_cast<TQelInplaceEdit*>(edit()), nullptr);
    EXPECT_TRUE(edit()->hasFocus());
    EXPECT_EQ(edit()->text(), "hi there");
    EXPECT_EQ(grid.Cells(2, 3), "hi there");  // the store follows the editor
    key(edit(), Qt::Key_Return);
    EXPECT_EQ(widget->Editor(), nullptr);
    EXPECT_EQ(grid.Cells(2, 3), "hi there");
    EXPECT_TRUE(widget->hasFocus());
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 3);

    // Escape after typing puts the old text back in the cell and in the editor.
    typeOnGrid("zz");
    ASSERT_NE(edit(), nullptr);
    key(edit(), Qt::Key_Escape);
    EXPECT_EQ(widget->Editor(), nullptr);
    EXPECT_EQ(grid.Cells(2, 3), "hi there");
    key(widget.get(), Qt::Key_F2);
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(edit()->text(), "hi there");
    // F2 in the editor leaves the caret at the end without a selection.
    EXPECT_TRUE(edit()->hasSelectedText());
    key(edit(), Qt::Key_F2);
    EXPECT_FALSE(edit()->hasSelectedText());
    EXPECT_EQ(edit()->cursorPosition(), 8);
}

// Keys typed quickly: the ones after the key that opens the editor reach the editor
// before the program gets round to anything it posted meanwhile.  The text keeps
// the order it was typed in.
TEST_F(InplaceEditTest, FastTypingKeepsTheOrderOfTheKeys)
{
    grid.FocusCell(2, 3, true);
    QTest::keyClick(widget.get(), 'Z');
    ASSERT_NE(edit(), nullptr);
    QTest::keyClicks(edit(), QStringLiteral("elk 42"));
    QTest::keyClick(edit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(widget->Editor(), nullptr);
    EXPECT_EQ(grid.Cells(2, 3), QStringLiteral("Zelk 42"));
}

TEST_F(InplaceEditTest, RefusalKeepsTheUserInTheEditorWithTheTextSelected)
{
    int calls = 0;
    grid.OnCellValidate = [&](TObject*, int, int, QString& value, bool& valid) {
        ++calls;
        valid = value.toInt() > 0;
    };
    grid.FocusCell(1, 1, true);
    typeOnGrid("abc");
    key(edit(), Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(edit(), nullptr);
    EXPECT_TRUE(edit()->isVisible());
    EXPECT_TRUE(edit()->hasFocus());
    EXPECT_EQ(edit()->text(), "A1");
    EXPECT_EQ(edit()->selectedText(), "A1");
    EXPECT_EQ(grid.Cells(1, 1), "A1");
    // Typing replaces the selection; a good value goes through.
    QTest::keyClicks(edit(), "42");
    key(edit(), Qt::Key_Return);
    EXPECT_EQ(widget->Editor(), nullptr);
    EXPECT_EQ(grid.Cells(1, 1), "42");
    // A click on another cell commits too, and a refusal keeps the cursor.
    typeOnGrid("x");
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, cellPoint(3, 4));
    QApplication::processEvents();
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(grid.Cells(1, 1), "42");
}

TEST_F(InplaceEditTest, ReentrantValidationWithADialogTakingTheFocus)
{
    QLineEdit dialog;
    grid.OnCellValidate = [&](TObject*, int, int, QString&, bool& valid) {
        // A message window takes the focus while the value is checked, then goes away.
        dialog.show();
        dialog.activateWindow();
        dialog.setFocus();
        QApplication::processEvents();
        dialog.hide();
        valid = false;
    };
    grid.FocusCell(2, 2, true);
    typeOnGrid("bad");
    key(edit(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(edit(), nullptr);
    EXPECT_TRUE(edit()->isVisible());
    EXPECT_TRUE(grid.Editing());
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(edit()->text(), "B2");
    EXPECT_EQ(grid.Cells(2, 2), "B2");
}

TEST_F(InplaceEditTest, EditorTypesFilterRealKeys)
{
    struct Case {
        TEditorType type;
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {edNumeric, "-12-3", "-123"},
        {edFloat, "1.2.5x", "1.25"},
        {edUpperCase, "abc", "ABC"},
        {edLowerCase, "AbC", "abc"},
        {edMixedCase, "big red dog", "Big Red Dog"},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        grid.SetDefaultEditor(c.type);
        grid.FocusCell(1, row, true);
        typeOnGrid(c.typed);
        ASSERT_NE(edit(), nullptr);
        EXPECT_EQ(edit()->text(), c.expected);
        key(edit(), Qt::Key_Return);
        EXPECT_EQ(grid.Cells(1, row), c.expected);
        ++row;
    }
    // The password type hides the text.
    grid.SetDefaultEditor(edPassword);
    grid.FocusCell(2, 1, true);
    typeOnGrid("pw");
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(edit()->echoMode(), QLineEdit::Password);
    key(edit(), Qt::Key_Escape);
}

TEST_F(InplaceEditTest, EditMaskAndLengthLimit)
{
    grid.OnGetEditMask = [](TObject*, int col, int, QString& mask) {
        if (col == 3)
            mask = QStringLiteral("99-99");
    };
    grid.FocusCell(3, 2, true);
    typeOnGrid("1a234");
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(edit()->inputMask(), "99-99");
    EXPECT_EQ(edit()->text(), "12-34");
    key(edit(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(3, 2), "12-34");
    grid.SetMaxEditLength(3);
    grid.FocusCell(4, 2, true);
    typeOnGrid("abcdef");
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(edit()->inputMask(), "");
    EXPECT_EQ(edit()->text(), "abc");
    key(edit(), Qt::Key_Escape);
    // StepAuto: a full editor commits and goes on to the next cell, editing there.
    grid.Navigation().SetStepAuto(true);
    grid.FocusCell(4, 3, true);
    typeOnGrid("xyz");
    QApplication::processEvents();
    EXPECT_EQ(grid.Cells(4, 3), "xyz");
    EXPECT_EQ(grid.Col(), 5);
    EXPECT_EQ(grid.Row(), 3);
    ASSERT_NE(edit(), nullptr);
    EXPECT_TRUE(edit()->isVisible());
    key(edit(), Qt::Key_Escape);
}

TEST_F(InplaceEditTest, ClickOnTheCurrentCellPutsTheCaretWhereClicked)
{
    grid.SetColWidths(2, 200);
    grid.SetCells(2, 5, "abcdefghijklmnop");
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, cellPoint(2, 5, 40));
    EXPECT_EQ(widget->Editor(), nullptr);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, cellPoint(2, 5, 40));
    QApplication::processEvents();
    ASSERT_NE(edit(), nullptr);
    EXPECT_FALSE(edit()->hasSelectedText());
    const int pos = edit()->cursorPosition();
    EXPECT_GT(pos, 1);
    EXPECT_LT(pos, 16);
    QTest::keyClicks(edit(), "X");
    EXPECT_EQ(edit()->text(), QString("abcdefghijklmnop").insert(pos, u'X'));
    key(edit(), Qt::Key_Escape);
}

TEST_F(InplaceEditTest, SpecialEditorsCommitThroughValidation)
{
    QStringList validated;
    grid.OnCellValidate = [&](TObject*, int, int, QString& value, bool&) { validated << value; };
    grid.OnGetEditorType = [](TObject*, int col, int, TEditorType& ed) {
        if (col == 1)
            ed = edSpinEdit;
        else if (col == 2)
            ed = edComboList;
        else if (col == 3)
            ed = edDateEdit;
    };
    grid.SetSpinRange(0, 10);
    grid.ComboItems() = QStringList{"red", "green", "blue"};

    grid.SetCells(1, 2, "4");
    grid.FocusCell(1, 2, true);
    key(widget.get(), Qt::Key_F2);
    auto* spin = qobject_cast<QSpinBox*>(widget->SpecialEditor());
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->isVisible());
    EXPECT_EQ(spin->value(), 4);
    key(spin, Qt::Key_Up);
    EXPECT_EQ(grid.Cells(1, 2), "5");
    key(spin, Qt::Key_Return);
    EXPECT_FALSE(spin->isVisible());
    EXPECT_EQ(grid.Cells(1, 2), "5");

    grid.SetCells(2, 2, "green");
    grid.FocusCell(2, 2, true);
    key(widget.get(), Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(widget->SpecialEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "green");
    combo->setCurrentIndex(2);
    key(combo, Qt::Key_Return);
    EXPECT_EQ(grid.Cells(2, 2), "blue");

    // Escape in a special editor restores the cell.
    grid.FocusCell(1, 3, true);
    grid.SetCells(1, 3, "7");
    key(widget.get(), Qt::Key_F2);
    spin = qobject_cast<QSpinBox*>(widget->SpecialEditor());
    ASSERT_NE(spin, nullptr);
    key(spin, Qt::Key_Down);
    EXPECT_EQ(grid.Cells(1, 3), "6");
    key(spin, Qt::Key_Escape);
    EXPECT_EQ(grid.Cells(1, 3), "7");

    // A text the control cannot show stays when the editor is closed without a change.
    grid.SetCells(1, 4, "many");
    grid.FocusCell(1, 4, true);
    key(widget.get(), Qt::Key_F2);
    ASSERT_NE(widget->SpecialEditor(), nullptr);
    key(widget->SpecialEditor(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(1, 4), "many");
    grid.SetCells(2, 4, "purple");
    grid.FocusCell(2, 4, true);
    key(widget.get(), Qt::Key_F2);
    ASSERT_NE(widget->SpecialEditor(), nullptr);
    key(widget->SpecialEditor(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(2, 4), "purple");

    grid.SetCells(3, 2, "");
    grid.FocusCell(3, 2, true);
    key(widget.get(), Qt::Key_F2);
    auto* date = qobject_cast<QDateEdit*>(widget->SpecialEditor());
    ASSERT_NE(date, nullptr);
    date->setDate(QDate(2024, 2, 29));
    key(date, Qt::Key_Return);
    EXPECT_FALSE(grid.Cells(3, 2).isEmpty());
    EXPECT_EQ(validated, (QStringList{"5", "blue", grid.Cells(3, 2)}));
}

TEST_F(InplaceEditTest, HintWindowShowsTheCellsHintAndFollowsThePointer)
{
    grid.SetShowHint(true);
    grid.OnGridHint = [](TObject*, int row, int col, QString& hint) {
        hint = QStringLiteral("cell %1,%2").arg(col).arg(row);
    };
    auto hintAt = [&](QPoint p) {
        QTest::mouseMove(widget->viewport(), p);
        QHelpEvent e(QEvent::ToolTip, p, widget->viewport()->mapToGlobal(p));
        QApplication::sendEvent(widget->viewport(), &e);
        QApplication::processEvents();
    };
    hintAt(cellPoint(2, 3));
    ASSERT_NE(widget->HintWindow(), nullptr);
    EXPECT_TRUE(widget->HintWindow()->isVisible());
    EXPECT_EQ(widget->HintWindow()->Text(), "cell 2,3");
    const TRect r = grid.CellRect(2, 3);
    EXPECT_EQ(widget->HintWindow()->geometry().top(),
              widget->viewport()->mapToGlobal(QPoint(0, r.Bottom + 6)).y());
    // Into another cell: the hint goes, and the next one is that cell's.
    QTest::mouseMove(widget->viewport(), cellPoint(4, 6));
    QApplication::processEvents();
    EXPECT_FALSE(widget->HintWindow()->isVisible());
    hintAt(cellPoint(4, 6));
    EXPECT_TRUE(widget->HintWindow()->isVisible());
    EXPECT_EQ(widget->HintWindow()->Text(), "cell 4,6");
    QImage shot = widget->HintWindow()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(InplaceEditTest, InputMethodsTypeIntoTheCell)
{
    // Committed text on the grid opens the editor over the cell's text.
    grid.FocusCell(2, 2, true);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00e9t\u00e9"));
    QApplication::sendEvent(widget.get(), &commit);
    QApplication::processEvents();
    ASSERT_NE(edit(), nullptr);
    ASSERT_TRUE(edit()->isVisible());
    EXPECT_EQ(edit()->text(), QStringLiteral("\u00e9t\u00e9"));
    key(edit(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(2, 2), QStringLiteral("\u00e9t\u00e9"));

    // A composition opens the editor and goes on in it; its result replaces the text.
    grid.FocusCell(3, 2, true);
    QInputMethodEvent preedit(QStringLiteral("\u00b4"), {});
    QApplication::sendEvent(widget.get(), &preedit);
    QApplication::processEvents();
    ASSERT_TRUE(edit()->isVisible());
    EXPECT_EQ(grid.CellCache(), "C2");  // Escape would bring it back
    QInputMethodEvent done;
    done.setCommitString(QStringLiteral("\u00e1"));
    QApplication::sendEvent(edit(), &done);
    key(edit(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(3, 2), QStringLiteral("\u00e1"));

    // The editor type filters committed text as it filters keys.
    grid.SetDefaultEditor(edNumeric);
    grid.FocusCell(4, 2, true);
    key(widget.get(), Qt::Key_F2);
    ASSERT_TRUE(edit()->isVisible());
    edit()->selectAll();
    QInputMethodEvent digits;
    digits.setCommitString(QStringLiteral("1a2"));
    QApplication::sendEvent(edit(), &digits);
    EXPECT_EQ(edit()->text(), "12");
    key(edit(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(4, 2), "12");
}

// ---- sizing while typing ----
// In the real editor: the column grows with the text typed into the line editor, and
// the editor widget follows it; a word-wrapped last row that grows out of the window
// scrolls the grid, and the editor opens there again holding the text, caret at the end.
TEST_F(InplaceEditTest, RowsAndColumnsSizeWhileTyping)
{
    grid.SizeWhileTyping().SetWidth(true);
    grid.FocusCell(2, 3, true);
    const int before = grid.ColWidths(2);
    typeOnGrid(QStringLiteral("a much longer text than the column"));
    ASSERT_TRUE(edit());
    EXPECT_GT(grid.ColWidths(2), before + 100);
    EXPECT_GE(edit()->width(), grid.ColWidths(2) - 2);
    key(edit(), Qt::Key_Escape);
    QApplication::processEvents();

    grid.SizeWhileTyping().SetWidth(false);
    grid.SizeWhileTyping().SetHeight(true);
    grid.SetWordWrap(true);
    grid.SetMultilinecells(true);  // the multi-line editor
    grid.SetRowCount(6);           // all rows show
    grid.FocusCell(1, 5, true);
    QTest::keyClicks(widget.get(), QStringLiteral("w"));
    QApplication::processEvents();
    auto* memo = qobject_cast<QPlainTextEdit*>(widget->Editor());
    ASSERT_TRUE(memo);
    const QString words = QStringLiteral("word ").repeated(40);
    QTest::keyClicks(memo, words);
    QApplication::processEvents();
    EXPECT_GT(grid.RowHeights(5), 200);
    EXPECT_GT(grid.TopRow(), 1);
    memo = qobject_cast<QPlainTextEdit*>(widget->Editor());
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("w") + words);
    EXPECT_EQ(memo->textCursor().position(), memo->toPlainText().size());
}

TEST(HintWindowRect, KeptInsideTheMonitor)
{
    const QRect monitor(0, 0, 800, 600);
    EXPECT_EQ(HintWindowRect(QPoint(100, 100), QSize(50, 14), false, monitor),
              QRect(100, 100, 66, 18));
    EXPECT_EQ(HintWindowRect(QPoint(100, 100), QSize(50, 14), true, monitor),
              QRect(100, 100, 58, 18));
    // Past the right edge: moved left to end 2 pixels inside; past the bottom: moved up.
    EXPECT_EQ(HintWindowRect(QPoint(780, 590), QSize(50, 14), false, monitor),
              QRect(732, 580, 66, 18));
    // A second monitor to the right.
    const QRect second(800, 0, 1024, 768);
    EXPECT_EQ(HintWindowRect(QPoint(1800, 10), QSize(100, 14), false, second),
              QRect(1706, 10, 116, 18));
    // Wider than the monitor: its left edge stays on the monitor.
    EXPECT_EQ(HintWindowRect(QPoint(10, 10), QSize(900, 14), false, monitor).left(), 0);
    // The formula hint: above the caret's character, kept on the monitor at the top too.
    EXPECT_EQ(EditHintRect(QPoint(100, 300), QSize(200, 30), monitor), QRect(100, 262, 216, 34));
    EXPECT_EQ(EditHintRect(QPoint(700, 300), QSize(200, 30), monitor), QRect(582, 262, 216, 34));
    EXPECT_EQ(EditHintRect(QPoint(100, 20), QSize(200, 30), monitor).top(), 0);
}

}  // namespace

// ---- the wheel, the keypad's decimal key and hints of mark-up ----

namespace {

void wheelOn(QWidget* viewport, QPoint p, int delta)
{
    QWheelEvent e(p, viewport->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &e);
    QApplication::processEvents();
}

}  // namespace

TEST_F(InplaceEditTest, WheelCommitsTheEditAndGivesTheKeysBackToTheGrid)
{
    grid.SetSystemWheelStep(2);
    grid.FocusCell(2, 3, true);
    typeOnGrid("wheel");
    ASSERT_NE(edit(), nullptr);
    ASSERT_TRUE(edit()->hasFocus());
    wheelOn(widget->viewport(), cellPoint(2, 3), -120);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.Cells(2, 3), "wheel");
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(widget->Editor(), nullptr);
    EXPECT_TRUE(widget->hasFocus());
    // The next keys move on from the new row and leave both cells as they are.
    key(widget.get(), Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_EQ(grid.Cells(2, 3), "wheel");
    EXPECT_EQ(grid.Cells(2, 5), "B5");
}

TEST_F(InplaceEditTest, KeypadDecimalKeyTypesTheLocaleSeparator)
{
    TFormatSettingsGuard guard;
    FormatSettings().DecimalSeparator = u',';
    grid.SetExcelStyleDecimalSeparator(true);
    grid.FocusCell(1, 2, true);
    QTest::keyClick(widget.get(), Qt::Key_1);
    QApplication::processEvents();
    ASSERT_NE(edit(), nullptr);
    QTest::keyClick(edit(), Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(edit(), Qt::Key_5);
    QTest::keyClick(edit(), Qt::Key_Period);  // the main keyboard's full stop stays one
    QApplication::processEvents();
    EXPECT_EQ(edit()->text(), "1,5.");
}

TEST_F(InplaceEditTest, MarkupHintsUseTheGridsHintWindowOnlyWhenAsked)
{
    grid.SetShowHint(true);
    grid.OnGridHint = [](TObject*, int, int, QString& hint) { hint = "<b>bold</b> hint"; };
    auto hintAt = [&](QPoint p) {
        QTest::mouseMove(widget->viewport(), p);
        QHelpEvent e(QEvent::ToolTip, p, widget->viewport()->mapToGlobal(p));
        QApplication::sendEvent(widget->viewport(), &e);
        QApplication::processEvents();
    };
    hintAt(cellPoint(2, 3));
    ASSERT_NE(widget->HintWindow(), nullptr);
    EXPECT_TRUE(widget->HintWindow()->isVisible());
    EXPECT_EQ(widget->HintWindow()->Text(), "<b>bold</b> hint");
    // Off: the platform's tool tip shows the text as it is, tags and all.
    grid.SetUseInternalHintClass(false);
    QTest::mouseMove(widget->viewport(), cellPoint(4, 6));
    hintAt(cellPoint(4, 6));
    EXPECT_FALSE(widget->HintWindow()->isVisible());
    EXPECT_TRUE(QToolTip::text().contains("&lt;b&gt;bold&lt;/b&gt; hint"))
        << QToolTip::text().toStdString();
    QToolTip::hideText();
}
