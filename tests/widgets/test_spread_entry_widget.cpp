// The spreadsheet grid in a TQelGridWidget on the offscreen platform, driven with QTest as a
// person types formulas: the parameter hint beside the caret, clicks that add cell names,
// Control-click insertion, and a committed edit recalculating the cells that read it.
#include "QelGridWidget.h"
#include "QelInplaceEdit.h"
#include "QelSprd.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SpreadWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(8);
        grid.SetRowCount(12);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        grid.SetSaveFixedCells(false);
        grid.SetDelimiter(u',');
        grid.SetOptions(grid.Options() + goEditing);
        grid.Font().SetName(QStringLiteral("DejaVu Sans"));
        grid.Font().SetHeight(-13);
        QByteArray csv("5,=A1*2,=B1+1\r\n");
        QBuffer buf(&csv);
        buf.open(QIODevice::ReadOnly);
        grid.LoadFromCSVStream(buf);
        // The load sized the grid to the file: room to edit.
        grid.SetColCount(8);
        grid.SetRowCount(12);
        widget = std::make_unique<TQelGridWidget>(&grid);
        widget->resize(600, 320);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        widget->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { widget.reset(); }

    QLineEdit* edit() const { return qobject_cast<QLineEdit*>(widget->Editor()); }
    QPoint cellPoint(const QString& name) const
    {
        const TGridCoord c = grid.NameToCell(name);
        const TRect r = grid.CellRect(c.X, c.Y);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void go(const QString& name)
    {
        const TGridCoord c = grid.NameToCell(name);
        grid.FocusCell(c.X, c.Y, true);
        QApplication::processEvents();
    }
    // The first character opens the editor on the grid, the others are typed into it.
    void type(const QString& text)
    {
        if (!edit() || !edit()->isVisible()) {
            QTest::keyClicks(widget.get(), text.left(1));
            QApplication::processEvents();
            ASSERT_NE(edit(), nullptr);
            if (text.size() > 1)
                QTest::keyClicks(edit(), text.mid(1));
        } else {
            QTest::keyClicks(edit(), text);
        }
        QApplication::processEvents();
    }
    void click(const QString& name, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, mods, cellPoint(name));
        QApplication::processEvents();
    }
    QString shown(const QString& name)
    {
        const TGridCoord c = grid.NameToCell(name);
        return grid.GetDisplText(c.X, c.Y);
    }

    TQelSpreadGrid grid;
    std::unique_ptr<TQelGridWidget> widget;
};

TEST_F(SpreadWidgetTest, ACommittedEditRecalculatesItsDependents)
{
    EXPECT_EQ(shown("B1"), "10.00");
    EXPECT_EQ(shown("C1"), "11.00");
    go("A1");
    type("7");
    QTest::keyClick(edit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.Cells(1, 1), "7");
    EXPECT_EQ(shown("B1"), "14.00");
    EXPECT_EQ(shown("C1"), "15.00");
    // A formula typed in the widget is evaluated at once and feeds the cells that read it.
    go("B1");
    type("=A1*3");
    QTest::keyClick(edit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetCalcState(2, 1), 1);
    EXPECT_EQ(shown("B1"), "21.00");
    EXPECT_EQ(shown("C1"), "22.00");
}

TEST_F(SpreadWidgetTest, TheParameterHintFollowsTheTyping)
{
    grid.SetEditHint(true);
    go("D9");
    type("=CHOOSE(1;");
    THintWindow* hint = widget->EditHintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), grid.FunctionHint("CHOOSE", 1));
    // Above the caret, in the hint colour, the mark-up drawn (a rule and bold text take
    // more than one line of the plain text's height).
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint caretTop = edit()->mapToGlobal(caret.topLeft());
    EXPECT_LE(hint->geometry().bottom(), caretTop.y());
    EXPECT_GE(hint->geometry().left(), caretTop.x() - 1);
    EXPECT_GT(hint->TextSize().height(), QFontMetrics(hint->font()).height());
    const QImage shot = hint->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    int ink = 0;
    for (int y = 2; y < shot.height() - 2; ++y)
        for (int x = 2; x < shot.width() - 2; ++x)
            ink += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(ink, 20);
    type("2;");
    EXPECT_EQ(hint->Text(), grid.FunctionHint("CHOOSE", 2));
    type("3)");
    EXPECT_FALSE(hint->isVisible());
    type("+EQ(");
    EXPECT_TRUE(hint->isVisible());
    QTest::keyClick(edit(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(SpreadWidgetTest, ClickingACellAddsItsName)
{
    go("D4");
    type("=A1+");
    EXPECT_TRUE(grid.CellSelectorMode());
    QTest::mouseMove(widget->viewport(), cellPoint("B3"));
    QApplication::processEvents();
    EXPECT_EQ(widget->viewport()->cursor().shape(), Qt::PointingHandCursor);
    click("B2");
    EXPECT_EQ(edit()->text(), "=A1+B2");
    EXPECT_EQ(edit()->cursorPosition(), 6);
    EXPECT_TRUE(edit()->hasFocus());
    EXPECT_EQ(grid.Col(), grid.NameToCell("D4").X);
    EXPECT_EQ(grid.Row(), grid.NameToCell("D4").Y);
    // Typing goes on in the editor.
    QTest::keyClicks(edit(), "*2");
    QTest::keyClick(edit(), Qt::Key_Return);
    QApplication::processEvents();
    const TGridCoord d4 = grid.NameToCell("D4");
    EXPECT_EQ(grid.Cells(d4.X, d4.Y), "=A1+B2*2");
    EXPECT_EQ(shown("D4"), "5.00");
    QTest::mouseMove(widget->viewport(), cellPoint("B4"));
    QApplication::processEvents();
    EXPECT_NE(widget->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(SpreadWidgetTest, ControlClickInsertsAtTheCaret)
{
    go("E5");
    type("=SUM()");
    edit()->setCursorPosition(5);
    click("A1", Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "=SUM(A1)");
    EXPECT_EQ(edit()->selectedText(), "A1");
    click("C1", Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "=SUM(C1)");
    EXPECT_EQ(edit()->selectedText(), "C1");
    QTest::keyClick(edit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(shown("E5"), "11.00");
}

}  // namespace
