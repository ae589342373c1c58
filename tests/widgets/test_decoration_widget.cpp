// Cell decorations in a window on the offscreen platform, driven with QTest: a push button
// drawn sunken while the mouse holds it, a scroll bar's thumb dragged, a titled balloon in a
// balloon window.
#include "BalloonWindow.h"
#include "QelGrid.h"
#include "QelGridWidget.h"
#include "QelInplaceEdit.h"
#include "look/DecorationPaint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The union of what a widget was asked to paint.
class TPaintedRegion : public QObject {
public:
    QRegion Region;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Region += static_cast<QPaintEvent*>(e)->region();
        return QObject::eventFilter(o, e);
    }
};

class DecorationWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(4);
        grid.SetRowCount(6);
        grid.SetDefaultRowHeight(30);
        grid.SetColWidths(1, 160);
        grid.SetOptions(grid.Options() + goEditing);
        widget = std::make_unique<TQelGridWidget>(&grid);
        widget->resize(480, 320);
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        widget->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { widget.reset(); }
    // Where the painter put the cell's decoration.
    TDecorationLayout layout(int col, int row)
    {
        const TRect r = grid.CellRectEx(col, row);
        const int lw = grid.GridLineWidth();
        const QRect inner(r.Left + lw, r.Top + lw, r.Width() - 2 * lw, r.Height() - 2 * lw);
        auto* g = dynamic_cast<TCellGraphic*>(grid.CellGraphic(col, row));
        return g ? LayoutDecoration(*g, inner) : TDecorationLayout{};
    }
    QImage shot(const QRect& r)
    {
        QApplication::processEvents();
        return widget->viewport()->grab().toImage().copy(r);
    }
    // The mean lightness of a picture.
    static double lightness(const QImage& im)
    {
        double sum = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                sum += QColor(im.pixel(x, y)).lightnessF();
        return sum / std::max(1, im.width() * im.height());
    }
    TQelStringGrid grid;
    std::unique_ptr<TQelGridWidget> widget;
};

// Held down, the button is drawn sunken (darker than raised); the release over it clicks it,
// a release after the pointer left it does not, and the button is raised again.
TEST_F(DecorationWidgetTest, AButtonIsSunkenWhileHeldAndClicksOnReleaseOverIt)
{
    int clicks = 0;
    grid.OnButtonClick = [&](TObject*, int, int) { ++clicks; };
    grid.AddButton(1, 2, 100, 24, QStringLiteral("Press"), haLeft, vaCenter);
    const QRect button = layout(1, 2).Mark;
    const QPoint away(button.right() + 30, button.center().y());
    QWidget* vp = widget->viewport();
    // The cell is made current first, so the pictures differ by the button alone.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(button.right() + 20, button.center().y()));
    ASSERT_EQ(clicks, 0);
    const QImage raised = shot(button);
    QTest::mousePress(vp, Qt::LeftButton, {}, button.center());
    const QImage held = shot(button);
    EXPECT_LT(lightness(held), lightness(raised) - 0.01) << "sunken while held";
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, button.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shot(button), raised);

    QTest::mousePress(vp, Qt::LeftButton, {}, button.center());
    QTest::mouseMove(vp, away);
    EXPECT_EQ(shot(button), raised) << "raised while the pointer is away";
    QTest::mouseRelease(vp, Qt::LeftButton, {}, away);
    EXPECT_EQ(clicks, 1) << "released away from the button";
    EXPECT_EQ(shot(button), raised);
}

// The thumb follows the pointer: dragged to the groove's end it reaches the range's end,
// dragged back up by half the travel it is half-way; a click in the groove below the thumb
// pages down. The cell is two merged rows: all of it is drawn again as the text moves.
TEST_F(DecorationWidgetTest, DraggingTheThumbSetsTheScrollPosition)
{
    grid.SetRowHeights(2, 60);
    grid.SetRowHeights(3, 60);
    grid.MergeCells(1, 2, 1, 2);
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    grid.SetCells(1, 2, lines.join(QStringLiteral("\r\n")));
    grid.AddScrollBar(1, 2, false);
    grid.SetScrollProp(1, 2, TScrollProp{200, 50});
    std::vector<int> reported;
    grid.OnScrollCell = [&](TObject*, int, int, int pos) { reported.push_back(pos); };
    const QRect bar = layout(1, 2).Mark;
    TStyleDecorationState st;
    st.Maximum = 200;
    st.PageStep = 50;
    const TScrollBarParts parts = ScrollBarParts(bar, st);
    ASSERT_TRUE(bar.contains(parts.Thumb)) << "the style's thumb lies in the bar";
    const int travel = parts.Groove.height() - parts.Thumb.height();
    ASSERT_GT(travel, 10);
    QWidget* vp = widget->viewport();
    const QPoint grab = parts.Thumb.center();
    const QImage before = shot(bar);
    const TRect lower = grid.CellRect(1, 3);
    const QRect lowerText(lower.Left, lower.Top, bar.left() - lower.Left, lower.Height());
    const QImage lowerBefore = shot(lowerText);
    TPaintedRegion painted;
    vp->installEventFilter(&painted);
    QTest::mousePress(vp, Qt::LeftButton, {}, grab);
    QTest::mouseMove(vp, grab + QPoint(0, travel + 40));
    EXPECT_EQ(grid.GetScrollPosition(1, 2), 200) << "kept within the range";
    QTest::mouseMove(vp, grab + QPoint(0, travel / 2));
    EXPECT_NEAR(grid.GetScrollPosition(1, 2), 100, 200.0 / travel + 1);
    QApplication::processEvents();
    vp->removeEventFilter(&painted);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, grab + QPoint(0, travel / 2));
    const int released = grid.GetScrollPosition(1, 2);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), released);
    EXPECT_NE(shot(bar), before) << "the thumb is drawn where it went";
    EXPECT_NE(shot(lowerText), lowerBefore);
    EXPECT_TRUE(painted.Region.contains(lowerText)) << "the merged cell's second row is redrawn";
    QTest::mouseMove(vp, grab + QPoint(0, travel));
    EXPECT_EQ(grid.GetScrollPosition(1, 2), released) << "the drag ended with the release";
    EXPECT_EQ(grid.Col(), 1) << "the drag selected no other cell";

    grid.SetScrollPosition(1, 2, 0);
    const TScrollBarParts top = ScrollBarParts(bar, st);
    QTest::mouseClick(
        vp, Qt::LeftButton, {},
        QPoint(top.Thumb.center().x(), (top.Thumb.bottom() + top.Groove.bottom()) / 2));
    EXPECT_EQ(grid.GetScrollPosition(1, 2), 50) << "a page down";
}

// A balloon with a title shows in a balloon window: the title in bold over the text. A click
// closes it, and so does its time running out; an untitled balloon stays a plain hint.
TEST_F(DecorationWidgetTest, ATitledBalloonShowsInABalloonWindow)
{
    grid.SetCells(1, 1, QStringLiteral("cell"));
    grid.AddBalloon(1, 1, QStringLiteral("Heads up"), QStringLiteral("Read this first"), biWarning);
    grid.AddBalloon(2, 1, QString(), QStringLiteral("just a hint"), biNone);
    const auto hover = [&](int col, int row) {
        const TRect r = grid.CellRect(col, row);
        const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QHelpEvent e(QEvent::ToolTip, p, widget->viewport()->mapToGlobal(p));
        QApplication::sendEvent(widget->viewport(), &e);
        QApplication::processEvents();
    };
    hover(1, 1);
    TBalloonWindow* balloon = widget->BalloonWindow();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->Title(), QStringLiteral("Heads up"));
    EXPECT_EQ(balloon->Text(), QStringLiteral("Read this first"));
    const QList<QLabel*> labels = balloon->findChildren<QLabel*>();
    bool boldTitle = false, plainText = false;
    for (const QLabel* l : labels) {
        boldTitle |= l->text() == QStringLiteral("Heads up") && l->font().bold() && l->isVisible();
        plainText |=
            l->text() == QStringLiteral("Read this first") && !l->font().bold() && l->isVisible();
    }
    EXPECT_TRUE(boldTitle);
    EXPECT_TRUE(plainText);
    EXPECT_TRUE(balloon->geometry().contains(widget->viewport()->mapToGlobal(
        QPoint(grid.CellRect(1, 1).Right, grid.CellRect(1, 1).Top + 12))))
        << "the balloon hangs from the cell";

    QTest::mouseClick(balloon, Qt::LeftButton, {}, balloon->rect().center());
    EXPECT_FALSE(balloon->isVisible()) << "a click closes it";

    balloon->SetTimeout(30);
    hover(1, 1);
    ASSERT_TRUE(balloon->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !balloon->isVisible(); }, 5000))
        << "its time runs out";

    balloon->SetTimeout(60000);
    hover(1, 1);
    ASSERT_TRUE(balloon->isVisible());
    hover(2, 1);
    EXPECT_FALSE(balloon->isVisible()) << "no title: a plain hint takes its place";
    ASSERT_NE(widget->HintWindow(), nullptr);
    EXPECT_TRUE(widget->HintWindow()->isVisible());
    EXPECT_EQ(widget->HintWindow()->Text(), QStringLiteral("just a hint"));
}

}  // namespace
