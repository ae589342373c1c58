// End to end on the real X11 platform: griddemo shows its Layout page on a private Xvfb
// display, xdotool drags the "Product" header onto the "Price" header, a screenshot
// taken during the drag shows the drop marker at the right edge of "Price", and the
// screenshot after the drop shows the columns in their new order: "Category" and
// "Price" where "Product" was, "Product" after them, each with its own pixels.  Then a
// row is dragged by its code (the fixed column) three rows down: the marker stands under
// the row it will follow, and the rows show in their new order.
// Skipped when Xvfb, xdotool or import is not installed.
#include "X11TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using x11test::run;

// The Layout page: a one-pixel frame, the fixed column of codes, columns of 60, 110, 90, 70 ...
// pixels (their grid line the last of them), rows of 22 pixels; row 0 holds the headers.
constexpr int kFrame = 1;
constexpr int kWidths[] = {60, 110, 90, 70, 80};
constexpr int kRowPitch = 22;
int colLeft(int col)
{
    int x = kFrame;
    for (int c = 0; c < col; ++c)
        x += kWidths[c];
    return x;
}
int rowTop(int row) { return kFrame + row * kRowPitch; }
int rowMiddle(int row) { return rowTop(row) + 11; }

// The share of pixels of a column's body (rows 2 to 12: row 1 is the current row) that
// are the same in `a` at xa and in `b` at xb, over `width` pixels.
double sameShare(const QImage& a, int xa, const QImage& b, int xb, int width)
{
    int same = 0, all = 0;
    for (int y = kFrame + 2 * kRowPitch; y < kFrame + 13 * kRowPitch; ++y)
        for (int dx = 0; dx < width; ++dx, ++all)
            same += a.pixel(xa + dx, y) == b.pixel(xb + dx, y);
    return all ? double(same) / all : 0;
}

// The share of pixels of a row's body (columns 1 to 4) that are the same in `a` at row ra
// and in `b` at row rb.
double sameRowShare(const QImage& a, int ra, const QImage& b, int rb)
{
    int same = 0, all = 0;
    for (int dy = 0; dy < kRowPitch; ++dy)
        for (int x = colLeft(1); x < colLeft(5); ++x, ++all)
            same += a.pixel(x, rowTop(ra) + dy) == b.pixel(x, rowTop(rb) + dy);
    return all ? double(same) / all : 0;
}

// A horizontal run of dark pixels near y across the body: the drop marker of a row.
bool rowMarkerNear(const QImage& img, int y)
{
    for (int cy = y - 3; cy <= y + 3; ++cy) {
        int dark = 0, all = 0;
        for (int x = colLeft(1) + 5; x < colLeft(5) - 5; x += 10, ++all)
            dark += qGray(img.pixel(x, cy)) < 40;
        if (dark == all)
            return true;
    }
    return false;
}

// A vertical run of dark pixels near x across the body: the drop marker.
bool markerNear(const QImage& img, int x)
{
    for (int cx = x - 3; cx <= x + 3; ++cx) {
        int dark = 0;
        for (int row = 2; row < 12; ++row)
            dark += qGray(img.pixel(cx, rowMiddle(row))) < 40;
        if (dark == 10)
            return true;
    }
    return false;
}

TEST(X11Move, DraggingHeadersMovesColumnsAndRows)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    x11test::XvfbDisplay display;
    ASSERT_TRUE(display.Start(xvfb, 171, QStringLiteral("1280x1024x24")))
        << "no Xvfb display could be started";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    QProcessEnvironment env = x11test::displayEnvironment(display.Display());
    // The page keeps its layout in the user's settings: a folder of the test's own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(GRIDDEMO_PATH), {QStringLiteral("--page"), QStringLiteral("Layout")});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window = x11test::findWindow(xdotool, QStringLiteral("^griddemo - Layout$"), env);
    ASSERT_FALSE(window.isEmpty()) << demo.readAll().toStdString();

    // Drawn: the body of column 2 ("Category") differs from that of column 1.
    const QImage before = x11test::waitUntilPainted(import, window, shot, env, [](const QImage& i) {
        return x11test::hasDrawing(i) && sameShare(i, colLeft(1), i, colLeft(2), 90) < 0.98;
    });
    ASSERT_FALSE(before.isNull()) << "griddemo never drew its Layout page";

    const auto moveTo = [&](int x, int y) {
        return !run(xdotool,
                    {"mousemove", "--sync", "--window", window, QString::number(x),
                     QString::number(y)},
                    env)
                    .isNull();
    };
    const int headerY = rowMiddle(0);
    ASSERT_TRUE(moveTo(colLeft(1) + 40, headerY));
    ASSERT_FALSE(run(xdotool, {"mousedown", "1"}, env).isNull());
    // In steps, so that the grid sees the pointer travel over the headers.
    for (int x = colLeft(1) + 60; x < colLeft(3) + 35; x += 25)
        ASSERT_TRUE(moveTo(x, headerY));
    ASSERT_TRUE(moveTo(colLeft(3) + 35, headerY));
    // The marker stands at the right edge of "Price", where the column will go.
    const int markerX = colLeft(3) + kWidths[3];
    const QImage dragging = x11test::waitUntilPainted(
        import, window, shot, env, [&](const QImage& i) { return markerNear(i, markerX); });
    EXPECT_FALSE(dragging.isNull()) << "no drop marker was drawn during the drag";
    ASSERT_FALSE(run(xdotool, {"mouseup", "1"}, env).isNull());

    // Dropped: Code, Category, Price, Product, In stock; widths go with their columns.
    const int productAfter = colLeft(0) + kWidths[0] + kWidths[2] + kWidths[3];
    const QImage after = x11test::waitUntilPainted(import, window, shot, env, [&](const QImage& i) {
        return sameShare(i, productAfter, before, colLeft(1), kWidths[1]) > 0.99;
    });
    ASSERT_FALSE(after.isNull()) << "the Product column did not move after Price";
    EXPECT_GT(sameShare(after, colLeft(1), before, colLeft(2), kWidths[2]), 0.99)
        << "Category is not where Product was";
    EXPECT_GT(sameShare(after, colLeft(1) + kWidths[2], before, colLeft(3), kWidths[3]), 0.99)
        << "Price is not after Category";
    EXPECT_GT(sameShare(after, colLeft(4), before, colLeft(4), kWidths[4]), 0.99)
        << "In stock moved";
    EXPECT_FALSE(markerNear(after, markerX)) << "the drop marker stayed";

    // A right click on Category opens the page's context menu; its "Swap with the column on
    // the right", chosen by its mnemonic, puts Price before Category.
    const int categoryX = colLeft(1);
    ASSERT_TRUE(moveTo(categoryX + 20, rowMiddle(3)));
    // The menu is a window of the program's own besides the grid's.
    const QString pid = QString::number(demo.processId());
    const auto windows = [&] {
        return run(xdotool, {"search", "--onlyvisible", "--pid", pid}, env)
            .split(u'\n', Qt::SkipEmptyParts)
            .size();
    };
    const qsizetype shown = windows();
    ASSERT_FALSE(run(xdotool, {"click", "3"}, env).isNull());
    EXPECT_TRUE(x11test::waitUntil([&] { return windows() > shown; }))
        << "no context menu opened on a right click";
    ASSERT_FALSE(run(xdotool, {"key", "r"}, env).isNull());
    const QImage swapped =
        x11test::waitUntilPainted(import, window, shot, env, [&](const QImage& i) {
            return sameShare(i, categoryX, before, colLeft(3), kWidths[3]) > 0.99;
        });
    EXPECT_FALSE(swapped.isNull()) << "the menu's swap did not put Price before Category";

    // Row 2 dragged by its code onto row 5: rows 3 to 5 move up, the row goes after them.
    const QImage rowsBefore = swapped.isNull() ? before : swapped;
    const int codeX = colLeft(0) + 20;
    ASSERT_TRUE(moveTo(codeX, rowMiddle(2)));
    ASSERT_FALSE(run(xdotool, {"mousedown", "1"}, env).isNull());
    for (int y = rowMiddle(2) + 8; y < rowMiddle(5); y += 8)
        ASSERT_TRUE(moveTo(codeX, y));
    ASSERT_TRUE(moveTo(codeX, rowMiddle(5)));
    // The marker stands under row 5, where the row will go.
    const QImage rowDragging = x11test::waitUntilPainted(
        import, window, shot, env, [&](const QImage& i) { return rowMarkerNear(i, rowTop(6)); });
    EXPECT_FALSE(rowDragging.isNull()) << "no drop marker was drawn during the row drag";
    ASSERT_FALSE(run(xdotool, {"mouseup", "1"}, env).isNull());
    const QImage rowsAfter = x11test::waitUntilPainted(
        import, window, shot, env,
        [&](const QImage& i) { return sameRowShare(i, 5, rowsBefore, 2) > 0.99; });
    ASSERT_FALSE(rowsAfter.isNull()) << "the dragged row did not go to row 5";
    for (int row = 2; row < 5; ++row)
        EXPECT_GT(sameRowShare(rowsAfter, row, rowsBefore, row + 1), 0.99)
            << "row " << row + 1 << " did not move up";
    EXPECT_GT(sameRowShare(rowsAfter, 6, rowsBefore, 6), 0.99) << "row 6 moved";
    EXPECT_FALSE(rowMarkerNear(rowsAfter, rowTop(6))) << "the row drop marker stayed";

    ASSERT_FALSE(run(xdotool, {"key", "ctrl+q"}, env).isNull());
    if (!demo.waitForFinished(15000)) {
        demo.kill();
        demo.waitForFinished(2000);
        FAIL() << "griddemo did not close";
    }
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
