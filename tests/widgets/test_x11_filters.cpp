// End to end on the real X11 platform: griddemo shows its Filters page on a private Xvfb
// display; xdotool clicks the drop-down glyph of the City header, picks "Oslo" in the popup
// list with the mouse, and the rows of other cities go; then it types into the Customer
// cell of the filter edit row, and only the Oslo customers whose names contain the text
// are left; Alt+Down opens the current column's list and Escape closes it. The cells saved
// on exit are exactly those rows. Skipped when Xvfb, xdotool or import is not installed.
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using x11test::run;

// The page: a one-pixel frame; columns of 130, 110, 110, ... pixels and rows of 22, their
// lines included. Row 0 is the header with the glyphs, row 1 the filter edit row.
constexpr int kFrame = 1;
constexpr int kRowPitch = 22;
int rowMiddle(int row) { return kFrame + row * kRowPitch + 11; }
constexpr int kCityRight = kFrame + 130 + 110;  // the City column's right edge

// Dark (text) pixels in the Customer column of a row.
int textInk(const QImage& img, int row)
{
    int n = 0;
    for (int y = rowMiddle(row) - 6; y <= rowMiddle(row) + 6; ++y)
        for (int x = kFrame + 4; x < kFrame + 120; ++x)
            n += qGray(img.pixel(x, y)) < 110;
    return n;
}

TEST(X11Filters, DropDownPicksAValueAndTheFilterEditRowNarrowsFurther)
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
    demo.start(QStringLiteral(GRIDDEMO_PATH), {QStringLiteral("--page"), QStringLiteral("Filters"),
                                               QStringLiteral("--save"), saved});
    ASSERT_TRUE(demo.waitForStarted(10000));
    const QString window =
        x11test::findWindow(xdotool, QStringLiteral("^griddemo - Filters$"), env);
    ASSERT_FALSE(window.isEmpty()) << demo.readAll().toStdString();
    // 18 customers: rows 2 to 19 hold text.
    ASSERT_FALSE(x11test::waitUntilPainted(import, window, shot, env,
                                           [](const QImage& img) { return textInk(img, 19) > 10; })
                     .isNull())
        << "griddemo never drew its rows";
    auto send = [&](const QStringList& args) {
        ASSERT_FALSE(run(xdotool, args, env).isNull()) << args.join(u' ').toStdString();
    };
    auto click = [&](int x, int y) {
        send({"mousemove", "--sync", "--window", window, QString::number(x), QString::number(y)});
        send({"click", "1"});
    };

    // The City glyph opens the list under it: (All), Bergen, Oslo, Stavanger, Tromso, its
    // top-left 16 pixels left of the column's right edge and 16 below the header's top.
    // The first entry is highlighted: its band gives the entries' height.
    ASSERT_NO_FATAL_FAILURE(click(kCityRight - 8, kFrame + 8));
    const QString screen = dir.filePath(QStringLiteral("screen.png"));
    const QString geometry = run(xdotool, {"getwindowgeometry", "--shell", window}, env);
    auto field = [&](const char* name) {
        for (const QString& line : geometry.split(u'\n'))
            if (line.startsWith(QLatin1String(name) + u'='))
                return line.mid(int(qstrlen(name)) + 1).toInt();
        return 0;
    };
    const QPoint origin(field("X"), field("Y"));
    const int listX = kCityRight - 16 + 30;
    int bandTop = -1, bandBottom = -1;
    // Whether a popup list under a header shows its highlighted first entry at x.
    const auto listShown = [&](int x) {
        if (run(import, {"-window", "root", screen}, env).isNull())
            return false;
        const QImage img(screen);
        bandTop = bandBottom = -1;
        for (int y = kFrame + 16; y < kFrame + 16 + 60 && !img.isNull(); ++y) {
            const QColor c = img.pixelColor(origin.x() + x, origin.y() + y);
            const bool highlight = c.blue() > 150 && c.red() < 120 && c.blue() - c.red() > 60;
            if (highlight && bandTop < 0)
                bandTop = y;
            if (highlight)
                bandBottom = y;
        }
        return bandTop >= 0 && bandBottom - bandTop >= 8;
    };
    ASSERT_TRUE(x11test::waitUntil([&] { return listShown(listX); }))
        << "the popup list did not show its highlighted first entry";
    const int itemHeight = bandBottom - bandTop + 1;
    // The third entry, Oslo, in its middle.
    ASSERT_NO_FATAL_FAILURE(click(listX, bandTop + 2 * itemHeight + itemHeight / 2));
    // Six Oslo customers are left: rows 2 to 7 hold text, row 8 on none.
    const QImage filtered =
        x11test::waitUntilPainted(import, window, shot, env, [](const QImage& img) {
            return textInk(img, 7) > 10 && textInk(img, 8) == 0 && textInk(img, 19) == 0;
        });
    ASSERT_FALSE(filtered.isNull()) << "the other cities' rows did not go";

    // The filter edit cell of Customer: "ri" keeps Dmitri and Maria.
    ASSERT_NO_FATAL_FAILURE(click(kFrame + 60, rowMiddle(1)));
    ASSERT_NO_FATAL_FAILURE(send({"type", "--delay", "50", "ri"}));
    ASSERT_NO_FATAL_FAILURE(send({"key", "Return"}));
    EXPECT_FALSE(x11test::waitUntilPainted(
                     import, window, shot, env,
                     [](const QImage& img) { return textInk(img, 3) > 10 && textInk(img, 4) == 0; })
                     .isNull())
        << "the filter edit row did not narrow the rows";

    // Alt+Down opens the current column's (Customer's) list under its glyph; Escape
    // closes it without a choice.
    const int customerListX = kFrame + 130 - 16 + 30;
    ASSERT_FALSE(listShown(customerListX));
    ASSERT_NO_FATAL_FAILURE(send({"key", "alt+Down"}));
    EXPECT_TRUE(x11test::waitUntil([&] { return listShown(customerListX); }))
        << "Alt+Down did not open the Customer list";
    ASSERT_NO_FATAL_FAILURE(send({"key", "Escape"}));
    EXPECT_TRUE(x11test::waitUntil([&] { return !listShown(customerListX); }))
        << "Escape did not close the list";

    send({"key", "ctrl+q"});
    if (!demo.waitForFinished(15000)) {
        demo.kill();
        demo.waitForFinished(2000);
        FAIL() << "griddemo did not close: " << demo.readAll().toStdString();
    }
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "griddemo saved nothing";
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Customer,City")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("ri,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Dmitri,Oslo,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Maria,Oslo,"))) << lines[3].toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
