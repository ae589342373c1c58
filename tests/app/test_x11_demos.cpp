// End to end on the real X11 platform: zelkdemo starts on a private Xvfb display with
// each demonstration run (--demo NAME); a screenshot of the window shows the page with a
// result cell filled, an empty cell beside it, and the status bar naming the current
// cell. Skipped when Xvfb, xdotool or import is missing.
#include "WorkbenchScreenshots.h"
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using x11test::darkIn;
using x11test::findHighlightedHeaders;
using x11test::findWindow;
using x11test::HeaderSpots;
using x11test::run;
using x11test::XvfbDisplay;

TEST(X11Demonstrations, EachPageShowsItsResultsAndTheStatusBar)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    XvfbDisplay display;
    ASSERT_TRUE(display.Start(xvfb, 211, QStringLiteral("1024x768x24")))
        << "no Xvfb display could be started";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZELK_APP_DIR "/spread.csv"),
                            dir.filePath(QStringLiteral("spread.csv"))));
    QProcessEnvironment env = x11test::displayEnvironment(display.Display());
    env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("Fusion"));

    // The current cell (col, row) of the page's grid after the demonstration, a result
    // cell and an empty cell of the same row, as steps from the current cell; columns
    // are colStep pixels apart, rows 22 (21 and a line) except the string page's first
    // row of 40.
    struct Case {
        const char* demo;
        int colStep;
        int resultDx, resultDy;
        int emptyDx;
        int firstRowExtra;  // added to a move down from row 1
    };
    const Case cases[] = {
        {"name", 65, 1, 2, 3, 0},       // B3 "115.00" from A1; D3 empty
        {"range", 65, 1, 0, 7, 0},      // B2 "5050.00" from A2; H2 empty
        {"intergrid", 97, 1, 5, 2, 0},  // B6 "21.00" from A1; C6 empty
        {"library", 97, 1, 4, 4, 0},    // B5 "3.00" from A1; E5 empty
        {"string", 97, 2, 1, 5, 9},     // C2 "bmw" from A1 (row 1 is 40 high); F2 empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demo);
        QProcess demo;
        demo.setProcessEnvironment(env);
        demo.setWorkingDirectory(dir.path());
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral(ZELKDEMO_PATH),
                   {QStringLiteral("--demo"), QString::fromLatin1(c.demo)});
        ASSERT_TRUE(demo.waitForStarted(10000));
        auto stopDemo = [&demo] {
            if (demo.state() != QProcess::NotRunning) {
                demo.terminate();
                if (!demo.waitForFinished(5000))
                    demo.kill();
                demo.waitForFinished(2000);
            }
        };
        const QString window =
            findWindow(xdotool, QStringLiteral("^TQelSpreadGrid 2\\.\\.3 demo$"), env);
        if (window.isEmpty()) {
            stopDemo();
            FAIL() << "no main window: " << demo.readAll().toStdString();
        }
        // Screenshots until the page shows the demonstration's result (a fast machine
        // is done at once, a slow one gets the time); the last one is judged.
        const QString shot =
            dir.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(c.demo)));
        const int rowStep = 22;
        const int half = c.colStep / 2 - 4;
        struct Look {
            int headers = 0, result = 0, empty = 0, status = 0;
        };
        const auto look = [&](const QImage& img) {
            Look l;
            const HeaderSpots spots = findHighlightedHeaders(img);
            l.headers = spots.count;
            if (spots.count <= 200)
                return l;
            const int resultX = spots.colHeader.x() + c.resultDx * c.colStep;
            const int resultY =
                spots.rowHeader.y() + c.resultDy * rowStep + (c.resultDy > 0 ? c.firstRowExtra : 0);
            const int emptyX = spots.colHeader.x() + c.emptyDx * c.colStep;
            l.result = darkIn(img, resultX, resultY, half, 6);
            l.empty = darkIn(img, emptyX, resultY, half, 6);
            // The status bar (the bottom strip) names the current cell.
            l.status = darkIn(img, 100, img.height() - 11, 98, 7);
            return l;
        };
        x11test::waitUntilPainted(import, window, shot, env, [&](const QImage& img) {
            const Look l = look(img);
            return l.headers > 200 && l.result > 10 && l.status > 10;
        });
        stopDemo();
        const QImage img(shot);
        ASSERT_FALSE(img.isNull());
        const Look l = look(img);
        ASSERT_GT(l.headers, 200) << "highlighted header pixels";
        EXPECT_GT(l.result, 10) << "result cell";
        EXPECT_EQ(l.empty, 0) << "empty cell";
        EXPECT_GT(l.status, 10) << "status bar";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
