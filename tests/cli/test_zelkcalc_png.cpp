// zelkcalc --png end to end: the program draws a known sheet into a PNG picture without a
// display; the picture's size, its header cells, grid lines and the text of its cells.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The main sheet's sizes: every column 64 pixels wide, every row 21 pixels high.
constexpr int ColW = 64;
constexpr int RowH = 21;

class ZelkCalcPng : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile f(dir.filePath("sheet.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "Item,Qty,Price,Total\r\n"
            "Pens,2,1.5,=B2*C2\r\n"
            "Ink,10,0.25,=B3*C3\r\n");
    }
    // Runs the program without a display; returns its exit code.
    int Run(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZELKCALC_PATH), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        out = p.readAllStandardOutput();
        err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString Sheet() const { return dir.filePath("sheet.csv"); }
    QString Png() const { return dir.filePath("sheet.png"); }

    QTemporaryDir dir;
    QByteArray out, err;
};

// Dark (text) pixels inside a rectangle.
int inkIn(const QImage& image, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::max({c.red(), c.green(), c.blue()}) < 110;
        }
    return n;
}

// The horizontal extent of the ink inside a rectangle (left, right; -1 when none).
std::pair<int, int> inkColumns(const QImage& image, const QRect& r)
{
    int left = -1, right = -1;
    for (int x = r.left(); x <= r.right(); ++x)
        if (inkIn(image, QRect(x, r.top(), 1, r.height())) > 0) {
            if (left < 0)
                left = x;
            right = x;
        }
    return {left, right};
}

// A cell's rectangle in the picture: column and row count the fixed ones.
QRect cellRect(int col, int row) { return QRect(col * ColW, row * RowH, ColW, RowH); }

}  // namespace

TEST_F(ZelkCalcPng, DrawsTheWholeSheetWithHeaders)
{
    ASSERT_EQ(Run({"--png", Png(), Sheet()}), 0) << err.constData();
    EXPECT_TRUE(out.isEmpty()) << "the picture replaces the sheet on standard output";
    QImage image(Png());
    ASSERT_FALSE(image.isNull());
    // Fixed column and 4 columns; fixed row and 3 rows.
    EXPECT_EQ(image.size(), QSize(5 * ColW, 4 * RowH));
    if (!qEnvironmentVariableIsEmpty("ZELK_SAVE_PICTURES"))
        image.save(qEnvironmentVariable("ZELK_SAVE_PICTURES") + QStringLiteral("/zelkcalc.png"));

    // Header cells: the fixed-cell gradient (white at the top, towards the button face
    // lower down), a white line along the top, the fixed grid lines at the right and bottom.
    const QRect a = cellRect(1, 0);
    EXPECT_EQ(image.pixelColor(a.left() + 3, a.top()), QColor(255, 255, 255));
    const QColor low = image.pixelColor(a.left() + 3, a.bottom() - 3);
    EXPECT_EQ(low.red(), low.green());
    EXPECT_EQ(low.green(), low.blue());
    EXPECT_LT(low.red(), 250);
    EXPECT_GE(low.red(), 240);
    EXPECT_EQ(image.pixelColor(a.right(), a.top() + 5), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(a.left() + 5, a.bottom()), QColor(128, 128, 128));
    // The header labels: "A" .. "D" above, "1" .. "3" on the left.
    for (int c = 1; c <= 4; ++c)
        EXPECT_GT(inkIn(image, cellRect(c, 0)), 5) << "column header " << c;
    for (int r = 1; r <= 3; ++r)
        EXPECT_GT(inkIn(image, cellRect(0, r)), 5) << "row header " << r;
    EXPECT_EQ(inkIn(image, QRect(0, 0, ColW - 1, RowH - 1)), 0) << "the corner cell is empty";

    // Normal cells: white with light grey grid lines at their right and bottom edge.
    const QRect d2 = cellRect(4, 2);
    EXPECT_EQ(image.pixelColor(d2.left() + 1, d2.top() + 1), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(d2.right(), d2.top() + 3), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(d2.left() + 3, d2.bottom()), QColor(192, 192, 192));

    // Text in the cells that hold some: "Pens", the computed total "3.00" and so on.
    EXPECT_GT(inkIn(image, cellRect(1, 2)), 10);
    EXPECT_GT(inkIn(image, cellRect(4, 2)), 10);
    EXPECT_GT(inkIn(image, cellRect(4, 3)), 10);
    // The texts start at the left margin (2 pixels inside the 1-pixel line).
    const auto [pensLeft, pensRight] = inkColumns(image, cellRect(1, 2));
    EXPECT_GE(pensLeft, ColW + 2);
    EXPECT_LE(pensLeft, ColW + 5);
    EXPECT_LT(pensRight, 2 * ColW - 3);
}

TEST_F(ZelkCalcPng, DrawsARange)
{
    ASSERT_EQ(Run({"--png", Png(), "--range", "B2:C3", Sheet()}), 0) << err.constData();
    QImage image(Png());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(3 * ColW, 3 * RowH));
    // Column headers B and C, row headers 2 and 3; "2" and "1.5" in the first row.
    EXPECT_GT(inkIn(image, cellRect(1, 0)), 5);
    EXPECT_GT(inkIn(image, cellRect(0, 1)), 5);
    EXPECT_GT(inkIn(image, cellRect(1, 1)), 3);
    EXPECT_GT(inkIn(image, cellRect(2, 1)), 3);

    // A range past the loaded cells shows empty cells.
    ASSERT_EQ(Run({"--png", Png(), "--range", "E5:F6", Sheet()}), 0) << err.constData();
    image.load(Png());
    EXPECT_EQ(image.size(), QSize(3 * ColW, 3 * RowH));
    EXPECT_EQ(inkIn(image, QRect(ColW, RowH, 2 * ColW, 2 * RowH)), 0);
}

TEST_F(ZelkCalcPng, RefusesBadRequests)
{
    EXPECT_EQ(Run({"--png", Png(), "--range", "nonsense", Sheet()}), 2);
    EXPECT_TRUE(err.contains("--range")) << err.constData();
    EXPECT_EQ(Run({"--range", "A1:B2", Sheet()}), 2);
    // A picture bigger than can be drawn is refused before anything is allocated.
    EXPECT_EQ(Run({"--png", Png(), "--range", "A1:A100000", Sheet()}), 2);
    EXPECT_TRUE(err.contains("pixels")) << err.constData();
    EXPECT_EQ(Run({"--png", dir.filePath("no/such/dir/x.png"), Sheet()}), 2);
    EXPECT_TRUE(err.contains("cannot write")) << err.constData();
    EXPECT_FALSE(QFile::exists(Png()));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
