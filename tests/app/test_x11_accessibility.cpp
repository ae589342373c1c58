// End to end on X11 with the accessibility bus: zelkdemo starts on a private Xvfb display
// inside a private session bus (dbus-run-session) with the AT-SPI bus running and Qt's
// bridge switched on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1); x11_accessibility.py reads the
// main sheet's table through pyatspi as a screen reader would. Its row and column counts
// and the text of a few cells (texts, numbers, formula results with their formulas as
// descriptions) must equal what the sheet shows, here computed by the same window made
// offscreen in this process; Down and Right on the sheet focus the cells below and beside,
// and the status bar announces the current cell's name.
// Skipped when Xvfb, xdotool, dbus-run-session, the AT-SPI bus launcher or
// /usr/bin/python3 with pyatspi is missing.
#include "QelSprd.h"
#include "Uzelk.h"
#include "X11TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

bool pyatspiInstalled()
{
    QProcess p;
    p.start(QString::fromLatin1(kPython), {"-c", "import pyatspi"});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(X11Accessibility, AScreenReaderReadsTheMainSheetAsATable)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString dbusRun = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (xvfb.isEmpty() || xdotool.isEmpty() || dbusRun.isEmpty() ||
        !QFile::exists(QString::fromLatin1(kBusLauncher)) || !pyatspiInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, dbus-run-session, at-spi2-core or python3-pyatspi "
                        "is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZELK_APP_DIR "/spread.csv"),
                            dir.filePath(QStringLiteral("spread.csv"))));

    // What the sheet shows: the same window, offscreen, on the same file.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto form = std::make_unique<TForm1>();
    QDir::setCurrent(saved);
    TQelSpreadGrid& sheet = *form->QelSpreadGrid1;

    x11test::XvfbDisplay display;
    ASSERT_TRUE(display.Start(xvfb, 211, QStringLiteral("1024x768x24")))
        << "no Xvfb display could be started";
    QProcessEnvironment env = x11test::displayEnvironment(display.Display());
    // The bus is this test's own; nothing of the caller's session may leak in.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    env.remove(QStringLiteral("NO_AT_BRIDGE"));

    // Table coordinates: a text, a number, formula results, a text formula.
    const QList<QPair<int, int>> cells = {{0, 0}, {1, 0}, {1, 1}, {1, 3}, {2, 5}, {8, 3}, {12, 1}};
    QStringList args = {QString::fromLatin1(kPython), QStringLiteral(ZELK_A11Y_SCRIPT),
                        QStringLiteral(ZELKDEMO_PATH), dir.path()};
    for (const auto& [row, col] : cells)
        args << QStringLiteral("%1,%2").arg(row).arg(col);
    QProcess reader;
    reader.setProcessEnvironment(env);
    reader.start(dbusRun, QStringList{QStringLiteral("--")} + args);
    ASSERT_TRUE(reader.waitForStarted(10000));
    ASSERT_TRUE(reader.waitForFinished(120000)) << "the reader did not finish";
    const QByteArray err = reader.readAllStandardError();
    ASSERT_EQ(reader.exitCode(), 0) << err.toStdString();
    const QByteArray out = reader.readAllStandardOutput().trimmed();
    const QJsonObject result = QJsonDocument::fromJson(out.split('\n').last()).object();
    ASSERT_FALSE(result.isEmpty()) << out.toStdString() << err.toStdString();

    EXPECT_EQ(result.value("rows").toInt(), sheet.RowCount() - sheet.FixedRows());
    EXPECT_EQ(result.value("columns").toInt(), sheet.ColCount() - sheet.FixedCols());
    // Clients are told to ask for cells rather than walk every child of a large sheet.
    EXPECT_TRUE(result.value("manages_descendants").toBool());
    const QJsonObject read = result.value("cells").toObject();
    for (const auto& [row, col] : cells) {
        const QString key = QStringLiteral("%1,%2").arg(row).arg(col);
        const std::string where = key.toStdString();
        const int gridCol = col + sheet.FixedCols();
        const int gridRow = row + sheet.FixedRows();
        const QJsonObject cell = read.value(key).toObject();
        EXPECT_EQ(cell.value("name").toString(), sheet.GetShownText(gridCol, gridRow)) << where;
        const QString stored = sheet.Cells(gridCol, gridRow);
        if (stored.startsWith(u'=')) {
            EXPECT_EQ(cell.value("description").toString(), stored) << where;
        }
    }
    // A few literal checks, so that an empty sheet on both sides cannot pass.
    EXPECT_EQ(read.value("0,0").toObject().value("name").toString(), QStringLiteral("Item"));
    EXPECT_EQ(read.value("1,3").toObject().value("description").toString(),
              QStringLiteral("=B2*C2"));
    // Given the keyboard, the sheet focuses its current cell (the first data cell); Down
    // and Right move the focus to the cells below and beside.
    const QJsonArray focus = result.value("focus").toArray();
    ASSERT_GE(focus.size(), 2) << out.toStdString();
    const QJsonObject down = focus.at(focus.size() - 2).toObject();
    const QJsonObject right = focus.at(focus.size() - 1).toObject();
    EXPECT_EQ(down.value("name").toString(), sheet.GetShownText(1, 2));
    EXPECT_EQ(right.value("name").toString(), sheet.GetShownText(2, 2));
    EXPECT_EQ(right.value("role").toString(), QStringLiteral("table cell"));
    // The status bar announced the new current cell's name.
    form->UpdateStatusBar(2, 2);
    const QString cellName = form->StatusText(0);
    ASSERT_FALSE(cellName.isEmpty());
    const QJsonArray announced = result.value("announced").toArray();
    EXPECT_TRUE(announced.contains(cellName)) << out.toStdString();
}

}  // namespace
