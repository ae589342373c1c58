// End to end on the real X11 platform: griddemo shows its Outline page on a private Xvfb
// display, xdotool clicks the glyph of the first group's node, and the screenshots show
// the group's rows gone (the summary row moves up under the header) and, after a second
// click, back in place. Skipped when Xvfb, xdotool or import is not installed.
#include "X11TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using x11test::run;

// The Outline page: one-pixel frame, rows of 22 pixels plus a one-pixel line, the node
// column 44 pixels wide. Row 1 is the "Fruit" header; rows 2 to 7 its items and nested
// node; row 8 its summary row, light yellow.
constexpr int kFrame = 1;
constexpr int kRowPitch = 23;
int rowMiddle(int row) { return kFrame + row * kRowPitch + 11; }
const QColor kSummary(245, 245, 220);

// The background of column 1 ("Item") in a row: a pixel right of its text.
QColor itemBackground(const QImage& img, int row)
{
    return img.pixelColor(kFrame + 44 + 120, rowMiddle(row));
}

TEST(X11Outline, GlyphClickHidesTheGroupsRowsAndShowsThemAgain)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    x11test::XvfbDisplay display;
    ASSERT_TRUE(display.Start(xvfb, 151, QStringLiteral("1280x1024x24")))
        << "no Xvfb display could be started";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    const QProcessEnvironment env = x11test::displayEnvironment(display.Display());
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(GRIDDEMO_PATH),
               {QStringLiteral("--page"), QStringLiteral("Outline")});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window =
        x11test::findWindow(xdotool, QStringLiteral("^griddemo - Outline$"), env);
    ASSERT_FALSE(window.isEmpty()) << demo.readAll().toStdString();

    // Shown with the group open: the first item row is white, the summary row yellow.
    auto open = [](const QImage& img) {
        return itemBackground(img, 2) == QColor(Qt::white) && itemBackground(img, 8) == kSummary;
    };
    auto folded = [](const QImage& img) { return itemBackground(img, 2) == kSummary; };
    ASSERT_FALSE(x11test::waitUntilPainted(import, window, shot, env, open).isNull())
        << "griddemo never drew its outline";
    // The pointer goes to the glyph first (once there, a move to the same place would
    // never report back), then clicks.
    ASSERT_FALSE(run(xdotool,
                     {"mousemove", "--sync", "--window", window, QString::number(kFrame + 6),
                      QString::number(rowMiddle(1))},
                     env)
                     .isNull());
    auto clickGlyph = [&] { return !run(xdotool, {"click", "1"}, env).isNull(); };
    ASSERT_TRUE(clickGlyph());
    EXPECT_FALSE(x11test::waitUntilPainted(import, window, shot, env, folded).isNull())
        << "the group's rows did not disappear";
    ASSERT_TRUE(clickGlyph());
    EXPECT_FALSE(x11test::waitUntilPainted(import, window, shot, env, open).isNull())
        << "the group's rows did not come back";

    ASSERT_FALSE(run(xdotool, {"key", "ctrl+q"}, env).isNull());
    if (!demo.waitForFinished(15000)) {
        demo.kill();
        demo.waitForFinished(2000);
        FAIL() << "griddemo did not close";
    }
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();
}

// Typing a new quantity into an item row: the row's total and its group's sums follow,
// as the file written on closing shows.
TEST(X11Outline, EditedQuantitiesUpdateTheTotalsAndSums)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    x11test::XvfbDisplay display;
    ASSERT_TRUE(display.Start(xvfb, 152, QStringLiteral("1280x1024x24")))
        << "no Xvfb display could be started";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    const QString saved = dir.filePath(QStringLiteral("saved.csv"));
    const QProcessEnvironment env = x11test::displayEnvironment(display.Display());
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(GRIDDEMO_PATH), {QStringLiteral("--page"), QStringLiteral("Outline"),
                                               QStringLiteral("--save"), saved});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window =
        x11test::findWindow(xdotool, QStringLiteral("^griddemo - Outline$"), env);
    ASSERT_FALSE(window.isEmpty()) << demo.readAll().toStdString();
    auto open = [](const QImage& img) { return itemBackground(img, 8) == kSummary; };
    ASSERT_FALSE(x11test::waitUntilPainted(import, window, shot, env, open).isNull())
        << "griddemo never drew its outline";
    // The Qty cell of "Apples" (row 2): column 2 starts after 44 + 140 pixels.
    ASSERT_FALSE(run(xdotool,
                     {"mousemove", "--sync", "--window", window, QString::number(kFrame + 44 + 170),
                      QString::number(rowMiddle(2))},
                     env)
                     .isNull());
    ASSERT_FALSE(run(xdotool, {"click", "1"}, env).isNull());
    ASSERT_FALSE(run(xdotool, {"type", "--delay", "50", "2"}, env).isNull());
    ASSERT_FALSE(run(xdotool, {"key", "Return", "sleep", "0.5", "key", "ctrl+q"}, env).isNull());
    if (!demo.waitForFinished(15000)) {
        demo.kill();
        demo.waitForFinished(2000);
        FAIL() << "griddemo did not close";
    }
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing saved";
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QRegularExpression("\\r?\\n"));
    // Apples: 2 at 0.45; the Fruit group: 2 + 8 + 6 + 9 + 20 pieces, 17.30 in all.
    EXPECT_TRUE(lines.contains(QStringLiteral("\"\",Apples,2,0.45,0.90")))
        << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\"\",Sum,45,\"\",17.30")))
        << lines.join(u'|').toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
