// End to end on the real X11 platform: text copied in griddemo is read by another
// program (xclip -o), and text another program put on the clipboard (LF line ends, a
// quoted multi-line cell) is pasted into the grid. Skipped when Xvfb, xdotool or xclip
// is not installed.
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using x11test::run;
using x11test::XvfbDisplay;

// Puts text on the clipboard with xclip, which stays behind to serve it.
bool xclipIn(const QString& xclip, const QByteArray& text, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(xclip,
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!p.waitForStarted(5000))
        return false;
    p.write(text);
    p.closeWriteChannel();
    return p.waitForFinished(15000) && p.exitCode() == 0;
}

TEST(X11Clipboard, TextGoesBothWaysWithOtherPrograms)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || xdotool.isEmpty() || xclip.isEmpty() || import.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool, xclip or import is not installed";
    XvfbDisplay display;
    ASSERT_TRUE(display.Start(xvfb, 131, QStringLiteral("1280x1024x24")))
        << "no Xvfb display could be started";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("cells.csv"));
    QProcessEnvironment env = x11test::displayEnvironment(display.Display());

    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(GRIDDEMO_PATH), {QStringLiteral("--save"), saved});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window = x11test::findWindow(xdotool, QStringLiteral("^griddemo$"), env);
    ASSERT_FALSE(window.isEmpty()) << demo.readAll().toStdString();
    // Ready for input once the grid is drawn.
    ASSERT_FALSE(x11test::waitUntilPainted(import, window,
                                           dir.filePath(QStringLiteral("shown.png")), env,
                                           x11test::hasDrawing)
                     .isNull())
        << "griddemo never drew its grid";
    // Columns and rows of 64 x 24 pixels with one-pixel lines, one fixed of each.
    const auto click = [&](int col, int row) {
        return !run(xdotool,
                    {"mousemove", "--window", window, QString::number(col * 65 + 20),
                     QString::number(row * 25 + 12), "click", "1"},
                    env)
                    .isNull();
    };

    // Another program's text: LF line ends, a quoted cell with a line break and quotes.
    ASSERT_TRUE(xclipIn(xclip, "x1\ty1\n\"multi\nline \"\"q\"\"\"\tz\n", env));
    ASSERT_TRUE(click(2, 3));
    ASSERT_FALSE(run(xdotool, {"key", "ctrl+v"}, env).isNull());

    // The pasted multi-line cell (one row down, with the keyboard), copied by the grid, as
    // another program reads it.
    // The keys reach the program in the order they are sent; the clipboard is read
    // until the copy has reached it.
    const auto key = [&](const char* k) { return !run(xdotool, {"key", k}, env).isNull(); };
    const auto clip = [&] {
        return run(
            xclip,
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, env);
    };
    const auto clipBecomes = [&](const QString& want) {
        QString last;
        x11test::waitUntil([&] { return (last = clip()) == want; }, 10000);
        return last;
    };
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(key("ctrl+c"));
    EXPECT_EQ(clipBecomes(QStringLiteral("\"multi\nline \"\"q\"\"\"")),
              QStringLiteral("\"multi\nline \"\"q\"\"\""));
    // A plain cell is copied as it is.
    ASSERT_TRUE(key("Right"));
    ASSERT_TRUE(key("ctrl+c"));
    EXPECT_EQ(clipBecomes(QStringLiteral("z")), QStringLiteral("z"));

    ASSERT_FALSE(run(xdotool, {"key", "ctrl+q"}, env).isNull());
    if (!demo.waitForFinished(15000)) {
        demo.kill();
        demo.waitForFinished(2000);
        FAIL() << "griddemo did not close: " << demo.readAll().toStdString();
    }
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "griddemo saved nothing";
    const QString csv = QString::fromUtf8(file.readAll());
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 5);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("3,R3C1,x1,y1,R3C4"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("4,R4C1,\"multi"))) << lines[4].toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"multi\r\nline \"\"q\"\"\",z,R4C4")))
        << csv.left(400).toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
