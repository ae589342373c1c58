// End to end on the real X11 platform: griddemo runs on a private Xvfb display, xdotool
// clicks a cell, types and presses Enter, and the cells the program saves on exit show the
// committed text. Skipped when Xvfb or xdotool is not installed.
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

#include <chrono>

namespace {

using x11test::run;
using x11test::XvfbDisplay;

// griddemo on a private Xvfb display, saving its cells on exit; the tests click B2,
// type and press keys the way a person does, then read the saved cells.
class X11Edit : public ::testing::Test {
protected:
    void Start(int displayNumber)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
        if (xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty())
            GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
        ASSERT_TRUE(display.Start(xvfb, displayNumber, QStringLiteral("1280x1024x24")))
            << "no Xvfb display could be started";
        ASSERT_TRUE(dir.isValid());
        saved = dir.filePath(QStringLiteral("cells.csv"));
        env = x11test::displayEnvironment(display.Display());
        demo.setProcessEnvironment(env);
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral(GRIDDEMO_PATH), {QStringLiteral("--save"), saved});
        ASSERT_TRUE(demo.waitForStarted(10000));
        // The window, once it is mapped.
        window = x11test::findWindow(xdotool, QStringLiteral("^griddemo$"), env);
        ASSERT_FALSE(window.isEmpty()) << demo.readAll().toStdString();
        // Mapped is not yet painted and ready for input on a busy machine: the grid drawn.
        ASSERT_FALSE(x11test::waitUntilPainted(import, window,
                                               dir.filePath(QStringLiteral("shown.png")), env,
                                               x11test::hasDrawing)
                         .isNull())
            << "griddemo never drew its grid";
    }
    // Cell B2: columns and rows of 64 x 24 pixels with one-pixel lines, one fixed of each.
    // The program takes the clicks and keys in the order they are sent, so they follow
    // each other without waits; the saved file shows the outcome.
    void ClickB2()
    {
        const int x = 2 * 65 + 20;
        const int y = 2 * 25 + 12;
        ASSERT_FALSE(run(xdotool,
                         {"mousemove", "--sync", "--window", window, QString::number(x),
                          QString::number(y), "click", "1"},
                         env)
                         .isNull());
    }
    void Send(const QStringList& args)
    {
        ASSERT_FALSE(run(xdotool, args, env).isNull()) << args.join(u' ').toStdString();
    }
    // Quits with Ctrl+Q: the lines of the saved cells.
    QStringList QuitAndReadSaved()
    {
        Send({"key", "ctrl+q"});
        if (!demo.waitForFinished(15000)) {
            demo.kill();
            demo.waitForFinished(2000);
            ADD_FAILURE() << "griddemo did not close: " << demo.readAll().toStdString();
            return {};
        }
        EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();
        QFile file(saved);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "griddemo saved nothing";
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    }

    XvfbDisplay display;
    QTemporaryDir dir;
    QString xdotool, saved, window;
    QProcessEnvironment env;
    QProcess demo;
};

TEST_F(X11Edit, ClickTypeEnterCommitsTheCell)
{
    ASSERT_NO_FATAL_FAILURE(Start(91));
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(ClickB2());
    ASSERT_NO_FATAL_FAILURE(Send({"type", "--delay", "40", "Zelk 42"}));
    ASSERT_NO_FATAL_FAILURE(Send({"key", "Return"}));
    // Escape on the grid afterwards changes nothing: the value is committed.
    ASSERT_NO_FATAL_FAILURE(Send({"key", "Escape"}));
    const QStringList lines = QuitAndReadSaved();
    ASSERT_GT(lines.size(), 3);
    const QStringList row2 = lines[2].split(u',');
    ASSERT_GT(row2.size(), 3);
    EXPECT_EQ(row2[2], QStringLiteral("Zelk 42"));
    EXPECT_EQ(row2[1], QStringLiteral("R2C1"));
    EXPECT_EQ(lines[1].split(u',').value(2), QStringLiteral("R1C2"));
}

TEST_F(X11Edit, WheelWhileEditingCommitsToTheEditedCell)
{
    ASSERT_NO_FATAL_FAILURE(Start(101));
    if (IsSkipped())
        return;
    // Type into B2, turn the wheel one notch down while the editor is open, then press
    // Down: the typed text stays in B2 and the cells the cursor passed keep theirs.
    ASSERT_NO_FATAL_FAILURE(ClickB2());
    ASSERT_NO_FATAL_FAILURE(Send({"type", "--delay", "40", "Wheel 7"}));
    ASSERT_NO_FATAL_FAILURE(Send({"click", "5"}));
    ASSERT_NO_FATAL_FAILURE(Send({"key", "Down"}));
    const QStringList lines = QuitAndReadSaved();
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[2].split(u',').value(2), QStringLiteral("Wheel 7"));
    for (int row = 3; row <= 8; ++row)
        EXPECT_EQ(lines[row].split(u',').value(2), QStringLiteral("R%1C2").arg(row)) << row;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
