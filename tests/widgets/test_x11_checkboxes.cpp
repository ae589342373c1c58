// End to end on the real X11 platform: griddemo's Decorations page on a private Xvfb
// display; xdotool clicks a check box, presses Space on a radio button and clicks the fourth
// star of a rating; the screen shows the new states and the cells saved on exit hold the
// box's check text and the rating. Skipped when Xvfb,
// xdotool or ImageMagick's import is not installed.
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using x11test::run;
using x11test::XvfbDisplay;

// Dark pixels in a square of the picture around (x, y): a radio button's dot.
int DarkAround(const QImage& img, int x, int y, int half)
{
    int n = 0;
    for (int yy = y - half; yy <= y + half; ++yy)
        for (int xx = x - half; xx <= x + half; ++xx)
            n += img.valid(xx, yy) && qGray(img.pixel(xx, yy)) < 100;
    return n;
}

// The x of the middle of each run of the rating's fill colour along the row at y, from x0
// on for `width` pixels: the filled stars.
std::vector<int> FilledStars(const QImage& img, int x0, int width, int y)
{
    std::vector<int> centres;
    int start = -1;
    for (int x = x0; x <= x0 + width; ++x) {
        const QRgb p = img.valid(x, y) ? img.pixel(x, y) : 0;
        const bool fill = qRed(p) > 220 && qGreen(p) > 150 && qGreen(p) < 220 && qBlue(p) < 80;
        if (fill && start < 0)
            start = x;
        if (!fill && start >= 0) {
            centres.push_back((start + x - 1) / 2);
            start = -1;
        }
    }
    return centres;
}

TEST(X11CheckBoxes, ClickABoxAndSpaceOnARadioButton)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    XvfbDisplay display;
    ASSERT_TRUE(display.Start(xvfb, 113, QStringLiteral("1280x1024x24")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("cells.csv"));
    const QProcessEnvironment env = x11test::displayEnvironment(display.Display());
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(
        QStringLiteral(GRIDDEMO_PATH),
        {QStringLiteral("--page"), QStringLiteral("Decorations"), QStringLiteral("--save"), saved});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window =
        x11test::findWindow(xdotool, QStringLiteral("^griddemo - Decorations$"), env);
    ASSERT_FALSE(window.isEmpty()) << demo.readAll().toStdString();
    const QImage before = x11test::waitUntilPainted(
        import, window, dir.filePath(QStringLiteral("before.png")), env, x11test::hasDrawing);
    ASSERT_FALSE(before.isNull()) << "griddemo never drew its grid";
    auto send = [&](const QStringList& args) {
        ASSERT_FALSE(run(xdotool, args, env).isNull()) << args.join(u' ').toStdString();
    };
    auto click = [&](int x, int y) {
        send({"mousemove", "--sync", "--window", window, QString::number(x), QString::number(y),
              "click", "1"});
    };
    // The page's columns are 40, 200 and 150 pixels wide and its rows 26 high, each with a
    // one-pixel line; a glyph sits 2 pixels into the cell, centred in the row.
    const int col2 = 40 + 1 + 200 + 1, col3 = col2 + 150 + 1;
    auto glyphY = [](int row) { return row * 27 + 13; };
    ASSERT_NO_FATAL_FAILURE(click(col2 + 10, glyphY(1)));   // the unchecked box of row 1
    ASSERT_NO_FATAL_FAILURE(click(col3 + 100, glyphY(5)));  // beside "Low": selects the cell
    ASSERT_NO_FATAL_FAILURE(send({"key", "space"}));
    // The screen: "Low" has its dot, "Normal" lost it.
    const int radioX = col3 + 10;
    const QImage after = x11test::waitUntilPainted(
        import, window, dir.filePath(QStringLiteral("after.png")), env, [&](const QImage& img) {
            return DarkAround(img, radioX, glyphY(5), 4) > 4 &&
                   DarkAround(img, radioX, glyphY(6), 4) < 2;
        });
    EXPECT_FALSE(after.isNull()) << "the radio buttons did not change on screen";
    EXPECT_LT(DarkAround(before, radioX, glyphY(5), 4), 2);
    EXPECT_GT(DarkAround(before, radioX, glyphY(6), 4), 4);
    // The rating of row 17 in column 3 shows 2 of 5 stars; a click on the fourth makes it 4.
    // Its line is found on the screen (rows are 26 or 27 pixels apart, as the style draws
    // the grid lines): the first line through the two filled stars.
    int ratingY = -1;
    for (int y = 17 * 25; y < 18 * 28 && ratingY < 0; ++y)
        if (FilledStars(before, col3, 150, y).size() == 2)
            ratingY = y + 3;
    ASSERT_GE(ratingY, 0) << "the rating's stars are not on screen";
    const std::vector<int> stars = FilledStars(before, col3, 150, ratingY);
    ASSERT_EQ(stars.size(), 2u) << "the rating's two filled stars are not on screen";
    const int fourth = stars[0] + 3 * (stars[1] - stars[0]);
    ASSERT_NO_FATAL_FAILURE(click(fourth, ratingY));
    const QImage rated = x11test::waitUntilPainted(
        import, window, dir.filePath(QStringLiteral("rated.png")), env,
        [&](const QImage& img) { return FilledStars(img, col3, 150, ratingY).size() == 4; });
    EXPECT_FALSE(rated.isNull()) << "the rating did not change on screen";
    // "Press me" in column 2 of row 15 counts its click beside itself. Its 22 pixels high
    // hold y 410 whether rows are 26 or 27 pixels apart.
    ASSERT_NO_FATAL_FAILURE(click(col2 + 40, 410));
    // The cells: the clicked box saves its check text, the rating its value, the button its count.
    send({"key", "ctrl+q"});
    if (!demo.waitForFinished(15000)) {
        demo.kill();
        demo.waitForFinished(2000);
        FAIL() << "griddemo did not close: " << demo.readAll().toStdString();
    }
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "griddemo saved nothing";
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[1].split(u',').value(2), QStringLiteral("Y")) << lines[1].toStdString();
    EXPECT_EQ(lines[1].split(u',').value(3), QStringLiteral("Y")) << lines[1].toStdString();
    ASSERT_GT(lines.size(), 17);
    EXPECT_EQ(lines[17].split(u',').value(3), QStringLiteral("4")) << lines[17].toStdString();
    EXPECT_EQ(lines[15].split(u',').value(2), QStringLiteral("\u00D71")) << lines[15].toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
