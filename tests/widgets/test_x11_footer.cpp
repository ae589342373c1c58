// End to end on the real X11 platform: griddemo's Footer page on a private Xvfb display.
// Paging down to the middle of its 500 rows scrolls the cells while the footer strip stays
// at the bottom unchanged; a number typed into a middle row and committed changes the
// strip (its sum); the cells saved on exit hold the number, and the footer row's sum is
// the sum of the saved column. Skipped when Xvfb, xdotool or import is not installed.
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using x11test::run;

// Pixels of the screenshot over the grid's columns: the rows y - half .. y + half (a row's
// height by default, so that some of them cross cell texts).
QList<QRgb> Line(const QImage& img, int y, int half = 11)
{
    QList<QRgb> line;
    for (int yy = std::max(0, y - half); yy <= y + half && yy < img.height(); ++yy)
        for (int x = 0; x < 610 && x < img.width(); ++x)
            line << img.pixel(x, yy);
    return line;
}

TEST(X11Footer, StaysAtTheBottomAndFollowsTyping)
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
    const QString saved = dir.filePath(QStringLiteral("cells.csv"));
    const QProcessEnvironment env = x11test::displayEnvironment(display.Display());
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(GRIDDEMO_PATH), {QStringLiteral("--page"), QStringLiteral("Footer"),
                                               QStringLiteral("--save"), saved});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window = x11test::findWindow(xdotool, QStringLiteral("^griddemo - Footer$"), env);
    ASSERT_FALSE(window.isEmpty()) << demo.readAll().toStdString();
    const QImage first = x11test::waitUntilPainted(import, window, shot, env, x11test::hasDrawing);
    ASSERT_FALSE(first.isNull()) << "griddemo never drew its grid";
    // The strip: the bottom pixels of the window; the cells: a line in the middle.
    // The strip is a row high less one pixel: its middle rows only.
    const int stripY = first.height() - 11;
    const int stripHalf = 6;
    const int cellsY = first.height() / 2;
    const QList<QRgb> strip = Line(first, stripY, stripHalf);
    const QList<QRgb> cells = Line(first, cellsY);

    // Click a Qty cell near the top, then page down to the middle of the rows.
    ASSERT_FALSE(
        run(xdotool, {"mousemove", "--sync", "--window", window, "110", "120", "click", "1"}, env)
            .isNull());
    for (int i = 0; i < 10; ++i)
        ASSERT_FALSE(run(xdotool, {"key", "Next"}, env).isNull());
    const QImage scrolled = x11test::waitUntilPainted(
        import, window, shot, env, [&](const QImage& img) { return Line(img, cellsY) != cells; });
    ASSERT_FALSE(scrolled.isNull()) << "the cells did not scroll";
    EXPECT_EQ(Line(scrolled, stripY, stripHalf), strip) << "the footer strip moved or changed";

    // A number typed into the current (middle) row and committed changes the strip.
    ASSERT_FALSE(run(xdotool, {"type", "--delay", "20", "1000"}, env).isNull());
    ASSERT_FALSE(run(xdotool, {"key", "Return"}, env).isNull());
    EXPECT_FALSE(x11test::waitUntilPainted(
                     import, window, shot, env,
                     [&](const QImage& img) { return Line(img, stripY, stripHalf) != strip; })
                     .isNull())
        << "the footer did not change";

    ASSERT_FALSE(run(xdotool, {"key", "ctrl+q"}, env).isNull());
    if (!demo.waitForFinished(15000)) {
        demo.kill();
        demo.waitForFinished(2000);
        FAIL() << "griddemo did not close";
    }
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();

    // The saved cells: header row, 500 orders, the footer row.
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 502);
    double sum = 0;
    int typedRow = -1;
    for (int r = 1; r <= 500; ++r) {
        const QByteArray qty = lines[r].trimmed().split(',').value(1);
        sum += qty.toDouble();
        if (qty == "1000")
            typedRow = r;
    }
    EXPECT_GT(typedRow, 100) << "the typed number is not in a middle row";
    const QList<QByteArray> footer = lines[501].trimmed().split(',');
    ASSERT_GE(footer.size(), 2);
    EXPECT_EQ(footer[0], "Total");
    EXPECT_DOUBLE_EQ(footer[1].toDouble(), sum);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
