// End to end on the real X11 platform: zelkdemo starts on a private Xvfb display in a
// folder holding the shipped spread.csv; a screenshot of its window shows the main sheet
// with the current cell's headers highlighted; xdotool types a formula into a cell and
// presses Enter, saves through the File menu and the save dialog, and exits through the
// menu; the saved file holds the formula. A second run drives the Edit menu and its keys
// (copy, paste and cut of the selection, undo) and Tab in the cell editor, read back
// through xclip and a saved file. A third starts it on a workbook named on its command
// line. Skipped when Xvfb, xdotool or import (or xclip) is missing.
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

// Texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using x11test::findHighlightedHeaders;
using x11test::findWindow;
using x11test::HeaderSpots;
using x11test::run;
using x11test::XvfbDisplay;

// The workbench on a private Xvfb display, in a folder holding a copy of the shipped
// spread.csv, once its first paint shows the current cell's headers highlighted.
class X11Workbench : public ::testing::Test {
protected:
    // args: zelkdemo's command line; withSheet: spread.csv is in its folder.
    void Start(int displayNumber, bool withXclip, const QStringList& args = {},
               bool withSheet = true)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        import = QStandardPaths::findExecutable(QStringLiteral("import"));
        xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        if (xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty() ||
            (withXclip && xclip.isEmpty()))
            GTEST_SKIP() << "Xvfb, xdotool, import or xclip is not installed";
        ASSERT_TRUE(display.Start(xvfb, displayNumber, QStringLiteral("1024x768x24")))
            << "no Xvfb display could be started";
        ASSERT_TRUE(dir.isValid());
        if (withSheet) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZELK_APP_DIR "/spread.csv"),
                                    dir.filePath(QStringLiteral("spread.csv"))));
        }
        env = x11test::displayEnvironment(display.Display());
        env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("Fusion"));
        demo.setProcessEnvironment(env);
        demo.setWorkingDirectory(dir.path());
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral(ZELKDEMO_PATH), args);
        ASSERT_TRUE(demo.waitForStarted(10000));
        window = findWindow(xdotool, QStringLiteral("^TQelSpreadGrid 2\\.\\.3 demo$"), env);
        ASSERT_FALSE(window.isEmpty()) << "no main window: " << demo.readAll().toStdString();
        // The screenshot: the sheet is there with the current cell's headers highlighted
        // (taken again until it is, or the time is up).
        shot = dir.filePath(QStringLiteral("main.png"));
        x11test::waitUntilPainted(import, window, shot, env, [](const QImage& i) {
            return findHighlightedHeaders(i).count > 400;
        });
    }
    void TearDown() override
    {
        if (demo.state() != QProcess::NotRunning) {
            demo.kill();
            demo.waitForFinished(2000);
        }
    }
    // Keys to the window (without a window manager the keyboard focus is given by hand).
    void Keys(const QStringList& keys)
    {
        run(xdotool, {"windowfocus", "--sync", window}, env);
        for (const QString& key : keys)
            ASSERT_FALSE(run(xdotool, {"key", key}, env).isNull()) << key.toStdString();
    }
    // File, Save: the save dialog takes the file's name; saved, and the dialog gone.
    void SaveAs(const QString& path)
    {
        ASSERT_NO_FATAL_FAILURE(Keys({"alt+f", "s"}));
        const QString dialog = findWindow(xdotool, QStringLiteral("^Save$"), env);
        ASSERT_FALSE(dialog.isEmpty()) << "no save dialog: " << demo.readAll().toStdString();
        ASSERT_TRUE(x11test::waitForDialog(xdotool, import, dialog,
                                           dir.filePath(QStringLiteral("save.png")), env))
            << "the save dialog never took the keyboard";
        ASSERT_FALSE(run(xdotool, {"type", "--delay", "20", path}, env).isNull());
        ASSERT_FALSE(run(xdotool, {"key", "Return"}, env).isNull());
        EXPECT_TRUE(x11test::waitUntil([&] {
            return QFile::exists(path) &&
                   !x11test::windowShown(xdotool, QStringLiteral("^Save$"), env);
        }));
    }
    // File, Exit: the program ends with status 0.
    void Exit()
    {
        ASSERT_NO_FATAL_FAILURE(Keys({"alt+f", "x"}));
        ASSERT_TRUE(demo.waitForFinished(15000))
            << "zelkdemo did not close: " << demo.readAll().toStdString();
        EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();
    }

    // Dark (text) pixels in the sheet's first rows and columns of the screenshot.
    int DarkPixelsInSheet() const
    {
        const QImage img(shot);
        const HeaderSpots spots = findHighlightedHeaders(img);
        int dark = 0;
        for (int y = spots.rowHeader.y(); y < std::min(img.height(), spots.rowHeader.y() + 120);
             ++y)
            for (int x = spots.colHeader.x() - 30;
                 x < std::min(img.width(), spots.colHeader.x() + 300); ++x)
                dark += qGray(img.pixel(x, y)) < 80;
        return dark;
    }

    XvfbDisplay display;
    QTemporaryDir dir;
    QProcessEnvironment env;
    QProcess demo;
    QString xdotool, import, xclip, window, shot;
};

TEST_F(X11Workbench, StartsShowsTheSheetTakesAFormulaAndSavesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(171, false));
    if (IsSkipped())
        return;
    const QString saved = dir.filePath(QStringLiteral("saved.csv"));
    QImage img(shot);
    ASSERT_FALSE(img.isNull());
    const HeaderSpots spots = findHighlightedHeaders(img);
    EXPECT_GT(spots.count, 400) << "highlighted header pixels";
    ASSERT_GT(spots.colHeader.x(), spots.rowHeader.x());
    ASSERT_GT(spots.rowHeader.y(), spots.colHeader.y());
    // Dark text in the sheet below the headers (the loaded cells).
    EXPECT_GT(DarkPixelsInSheet(), 100) << "no text in the sheet";

    // Cell A8 (the empty row of the shipped sheet): rows are 21 pixels and a line apart.
    const int x = spots.colHeader.x();
    const int y = spots.rowHeader.y() + 7 * 22;
    // The program takes clicks and keys in the order they are sent: no waits between them.
    ASSERT_FALSE(
        run(xdotool,
            {"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"},
            env)
            .isNull());
    ASSERT_FALSE(run(xdotool, {"type", "--delay", "40", "=BFS(21)"}, env).isNull());
    ASSERT_FALSE(run(xdotool, {"key", "Return"}, env).isNull());

    ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
    ASSERT_NO_FATAL_FAILURE(Exit());

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing saved";
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Item,Quantity,"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("=BFS(21),"))) << lines[7].toStdString();
}

// A workbook named on the command line (as a desktop's "open with" does) is the main
// sheet: in a folder without spread.csv the sheet shows its cells.
TEST_F(X11Workbench, OpensAWorkbookNamedOnTheCommandLine)
{
    QTemporaryDir books;
    ASSERT_TRUE(books.isValid());
    const QString book = books.filePath(QStringLiteral("book.xlsx"));
    QProcess calc;
    calc.start(QStringLiteral(ZELKCALC_PATH),
               {QStringLiteral(ZELK_APP_DIR "/spread.csv"), QStringLiteral("-o"), book});
    ASSERT_TRUE(calc.waitForFinished(30000));
    ASSERT_EQ(calc.exitCode(), 0) << calc.readAllStandardError().toStdString();

    ASSERT_NO_FATAL_FAILURE(Start(173, false, {book}, false));
    if (IsSkipped())
        return;
    EXPECT_GT(DarkPixelsInSheet(), 100) << "the workbook's cells are not shown";
    ASSERT_NO_FATAL_FAILURE(Exit());
}

TEST_F(X11Workbench, EditMenuWorksOnTheSelectionAndTabEndsTheEdit)
{
    ASSERT_NO_FATAL_FAILURE(Start(241, true));
    if (IsSkipped())
        return;
    const QString saved = dir.filePath(QStringLiteral("edited.csv"));
    const HeaderSpots spots = findHighlightedHeaders(QImage(shot));
    ASSERT_GT(spots.count, 400) << "highlighted header pixels";

    // Cells by column and row (A1 is the current cell at start): columns are 64 pixels
    // apart, rows 22.
    auto click = [&](int col, int row) {
        const int x = spots.colHeader.x() + (col - 1) * 64;
        const int y = spots.rowHeader.y() + (row - 1) * 22;
        run(xdotool,
            {"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"},
            env);
    };
    // Clicks and keys reach the program in the order they are sent: no waits between them.
    // The clipboard, read until it holds `want` (the copy has reached it) or the time is up.
    auto clipboardBecomes = [&](const QString& want) {
        QString last;
        x11test::waitUntil(
            [&] {
                return (last = run(xclip, {"-o", "-selection", "clipboard"}, env)) == want;
            },
            10000);
        return last;
    };

    // Edit, Copy on B2: the cell's text alone goes to the clipboard.
    click(2, 2);
    Keys({"alt+e", "c"});
    EXPECT_EQ(clipboardBecomes(QStringLiteral("12")), QStringLiteral("12"));
    // Edit, Paste on A8 (the empty row): the text lands there, not at A1.
    click(1, 8);
    Keys({"alt+e", "p"});
    // Ctrl+X on C2: only that cell is emptied; Ctrl+Z brings it back.
    click(3, 2);
    Keys({"ctrl+x"});
    EXPECT_EQ(clipboardBecomes(QStringLiteral("0.45")), QStringLiteral("0.45"));
    Keys({"ctrl+z"});
    // Ctrl+C on C10: the formula's text, not its value.
    click(3, 10);
    Keys({"ctrl+c"});
    EXPECT_EQ(clipboardBecomes(QStringLiteral("=AVERAGE(C2:C7)")),
              QStringLiteral("=AVERAGE(C2:C7)"));

    // Tab in the cell editor commits the text and moves the focus on: what is typed
    // afterwards does not reach the cell.
    click(2, 8);
    run(xdotool, {"type", "--delay", "40", "abc"}, env);
    Keys({"Tab"});
    run(xdotool, {"type", "--delay", "40", "xyz"}, env);

    ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
    ASSERT_NO_FATAL_FAILURE(Exit());

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing saved";
    const QStringList lines =
        QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 12);
    // The first seven fields of a saved row (an empty field may be written as "").
    auto fields = [](const QString& line) {
        QStringList f = line.split(u',').mid(0, 7);
        for (QString& x : f)
            if (x == QStringLiteral("\"\""))
                x.clear();
        return f.join(u',');
    };
    EXPECT_EQ(fields(lines[0]),
              QStringLiteral("Item,Quantity,Unit price,Amount,VAT,Total,Delivery"));
    EXPECT_EQ(fields(lines[1]), QStringLiteral("Pencils,12,0.45,=B2*C2,=D2*$C$12,=D2+E2,=46357"));
    EXPECT_EQ(fields(lines[7]), QStringLiteral("12,abc,,,,,"));
    EXPECT_EQ(
        fields(lines[8]),
        QStringLiteral("Totals,=SUM(B2:B7),,=SUM(D2:D7),=SUM(E2:E7),=SUM(F2:F7),=MAX(G2:G7)"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
