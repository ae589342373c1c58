// griddemo's pages: each one starts, draws and writes its picture with --grab (on the
// offscreen platform); an unknown page is refused.
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The per-user configuration folder of every run (the Layout page keeps its layout
// there): a temporary one, never the user's.
const QTemporaryDir& ConfigHome()
{
    static const QTemporaryDir dir;
    return dir;
}

int RunDemo(const QStringList& args, QByteArray* output = nullptr)
{
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome().path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("Fusion"));
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(GRIDDEMO_PATH), args);
    if (!demo.waitForFinished(60000)) {
        demo.kill();
        demo.waitForFinished(2000);
        return -1;
    }
    if (output)
        *output = demo.readAll();
    return demo.exitCode();
}

TEST(GridDemo, EveryPageDrawsItsPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* page :
         {"grid", "navigation", "Decorations", "Outline", "Layout", "Filters", "Footer"}) {
        const QString png = dir.filePath(QString::fromLatin1(page) + QStringLiteral(".png"));
        QByteArray out;
        ASSERT_EQ(RunDemo({QStringLiteral("--page"), QString::fromLatin1(page),
                           QStringLiteral("--grab"), png},
                          &out),
                  0)
            << page << ": " << out.constData();
        const QImage image(png);
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_EQ(image.size(), QSize(900, 600)) << page;
        // Something is drawn: more than one colour.
        const QRgb first = image.pixel(5, 5);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 7)
            for (int x = 0; x < image.width() && !varied; x += 7)
                varied = image.pixel(x, y) != first;
        EXPECT_TRUE(varied) << page;
    }
    // The navigation page shows its links in the link colour (blue text in column D).
    const QImage nav(dir.filePath(QStringLiteral("navigation.png")));
    int blue = 0;
    for (int y = 0; y < nav.height(); ++y)
        for (int x = 360; x < 480 && x < nav.width(); ++x) {
            const QColor c = nav.pixelColor(x, y);
            blue += c.blue() > 150 && c.red() < 100 && c.green() < 100;
        }
    EXPECT_GT(blue, 100) << "link pixels";
    // The outline page shows its summary rows (light yellow) and node glyphs in column 0.
    const QImage outline(dir.filePath(QStringLiteral("Outline.png")));
    int summary = 0, glyphInk = 0;
    for (int y = 20; y < outline.height(); ++y) {
        for (int x = 50; x < 400; ++x)
            summary += outline.pixelColor(x, y) == QColor(245, 245, 220);
        for (int x = 2; x < 14; ++x)
            glyphInk += qGray(outline.pixel(x, y)) < 160;
    }
    EXPECT_GT(summary, 1000) << "summary rows";
    EXPECT_GT(glyphInk, 20) << "node glyphs and tree lines";
    // The filters page: the filter edit row (light yellow, row 1) under the header, and a
    // drop-down arrow at the right of each header cell (dark pixels in its last 16).
    const QImage filters(dir.filePath(QStringLiteral("Filters.png")));
    int editRow = 0, arrows = 0;
    for (int x = 0; x < 500; ++x)
        editRow += filters.pixelColor(x, 1 + 23 + 16) == QColor(255, 255, 230);
    for (const int right : {1 + 130, 1 + 240, 1 + 350, 1 + 460, 1 + 570})
        for (int y = 1; y < 20; ++y)
            for (int x = right - 16; x < right - 3; ++x)
                arrows += qGray(filters.pixel(x, y)) < 100;
    EXPECT_GT(editRow, 400) << "the filter edit row";
    EXPECT_GT(arrows, 5 * 6) << "the header's drop-down glyphs";
    QByteArray out;
    EXPECT_EQ(RunDemo({QStringLiteral("--page"), QStringLiteral("nope")}, &out), 2);
    EXPECT_TRUE(out.contains("no page")) << out.constData();
}

// The Layout page keeps its column widths and order in the per-user settings: what one
// run leaves there (a width changed, columns moved), the next run shows and keeps.
TEST(GridDemo, LayoutSurvivesARestart)
{
    const QString conf = ConfigHome().filePath(QStringLiteral("zelk/griddemo.conf"));
    QFile::remove(conf);
    QTemporaryDir dir;
    const QStringList grab = {QStringLiteral("--page"), QStringLiteral("Layout"),
                              QStringLiteral("--grab"), dir.filePath(QStringLiteral("a.png"))};
    QByteArray out;
    ASSERT_EQ(RunDemo(grab, &out), 0) << out.constData();
    {
        QSettings s(conf, QSettings::IniFormat);
        EXPECT_EQ(s.value(QStringLiteral("Layout/Col1")).toInt(), 110) << "saved when it ended";
        EXPECT_FALSE(s.contains(QStringLiteral("Layout/Pos0"))) << "never moved";
        // Between the runs: the product column wider, code and product swapped.
        s.setValue(QStringLiteral("Layout/Col0"), 300);
        const int order[] = {1, 0, 2, 3, 4, 5, 6, 7};
        for (int i = 0; i < 8; ++i)
            s.setValue(QStringLiteral("Layout/Pos%1").arg(i), order[i]);
    }
    ASSERT_EQ(RunDemo(grab, &out), 0) << out.constData();
    QSettings s(conf, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("Layout/Col0")).toInt(), 300);
    EXPECT_EQ(s.value(QStringLiteral("Layout/Pos0")).toInt(), 1);
    // The picture shows it: the header's first grid line stands past 300 pixels.
    const QImage image(dir.filePath(QStringLiteral("a.png")));
    ASSERT_FALSE(image.isNull());
    int firstDark = -1;
    // From past the row's text ("Apples", in the fixed column's bold).
    for (int x = 60; x < image.width() && firstDark < 0; ++x)
        if (qGray(image.pixel(x, 30)) < 170)
            firstDark = x;
    EXPECT_GT(firstDark, 280);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
