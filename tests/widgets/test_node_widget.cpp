// Outline nodes in the window, driven with QTest: a click on a node's glyph folds its
// rows away and unfolds them (the picture changes with it), '+' and '-' on the keyboard
// do the same, and the glyph is the style's branch indicator.
#include "QelGrid.h"
#include "QelGridWidget.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class NodeWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(3);
        grid.SetRowCount(12);
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
        grid.SetDefaultRowHeight(20);
        grid.SetColWidths(0, 48);
        grid.Font().SetName(QStringLiteral("DejaVu Sans"));
        grid.Font().SetHeight(-12);
        for (int r = 1; r < grid.RowCount(); ++r)
            grid.SetCells(1, r, QStringLiteral("row %1").arg(r));
        grid.AddNode(1, 5);  // rows 1..5
        grid.AddNode(6, 4);  // rows 6..9
        widget = std::make_unique<TQelGridWidget>(&grid);
        widget->resize(300, 300);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        widget->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        widget->SetGrid(nullptr);
        widget.reset();
    }
    // The middle of the glyph of an outermost node row.
    QPoint glyph(int row) const
    {
        const TRect r = grid.CellRect(0, row);
        return QPoint(r.Left + 6, (r.Top + r.Bottom) / 2);
    }
    QImage picture() const { return widget->viewport()->grab().toImage(); }

    TQelStringGrid grid;
    std::unique_ptr<TQelGridWidget> widget;
};

TEST_F(NodeWidgetTest, GlyphClickFoldsAndUnfoldsTheRows)
{
    const QImage open = picture();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, glyph(1));
    EXPECT_TRUE(grid.GetNodeState(1));
    EXPECT_EQ(grid.RowCount(), 8);
    EXPECT_EQ(grid.Cells(1, 2), QStringLiteral("row 6"));
    const QImage closed = picture();
    EXPECT_NE(closed, open);
    // The other node's row moved up to row 2: the rows below went with it.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, glyph(2));
    EXPECT_TRUE(grid.GetNodeState(2));
    EXPECT_EQ(grid.RowCount(), 5);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, glyph(2));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, glyph(1));
    EXPECT_EQ(grid.RowCount(), 12);
    EXPECT_EQ(picture(), open);
}

TEST_F(NodeWidgetTest, PlusAndMinusKeysOnANodeRow)
{
    grid.FocusCell(1, 6, true);
    QTest::keyClick(widget->viewport(), Qt::Key_Minus);
    EXPECT_TRUE(grid.GetNodeState(6));
    EXPECT_EQ(grid.RowCount(), 9);
    QTest::keyClick(widget->viewport(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(grid.GetNodeState(6));
    EXPECT_EQ(grid.RowCount(), 12);
    EXPECT_FALSE(widget->ActiveEditor() && widget->ActiveEditor()->isVisible());
}

TEST_F(NodeWidgetTest, TheNativeGlyphIsTheStylesBranchIndicator)
{
    // The style draws an indicator that differs between the two states.
    const TRect r = grid.CellRect(0, 1);
    const QRect box(r.Left, r.Top, 14, r.Height());
    const QImage open = picture().copy(box);
    grid.ContractNode(1);
    QApplication::processEvents();
    const QImage closed = picture().copy(box);
    EXPECT_NE(open, closed);
    int ink = 0;
    for (int y = 0; y < closed.height(); ++y)
        for (int x = 0; x < closed.width(); ++x)
            ink += qGray(closed.pixel(x, y)) < 200;
    EXPECT_GT(ink, 3);
}

}  // namespace
