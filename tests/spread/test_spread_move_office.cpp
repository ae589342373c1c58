// Moved rows and columns against a second spreadsheet program: the same small sheet,
// a row, a block of rows and a column moved in the grid and, through office_replay.py,
// in LibreOffice Calc (there: lines inserted at the target, the cells moved into them,
// the emptied lines removed); every cell's formula text and value must agree.
// Skipped when /usr/bin/python3, its uno module or soffice is missing.
#include "QelSprd.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Six sheet columns A to F and seven rows; the seventh row stays empty, leaving a free line inside
// the sheet for the moves.
constexpr int kCols = 6, kRows = 7;

// Mixes relative, absolute and mixed references, single cells and ranges, so a move has to rewrite
// every kind of reference.
const char* const kStart[kRows][kCols] = {
    {"1", "10", "=A3*10", "=C3+A5", "", ""},
    {"2", "20", "=SUM(A1:A5)", "", "", "=SUM(A1:B6)"},
    {"3", "30", "=A1+A2", "", "", "=COUNT(C1:C4)"},
    {"4", "40", "=$A$4+B4", "", "", ""},
    {"5", "50", "", "=SUM(A2:B4)", "", "=A$3*$B2"},
    {"6", "60", "", "", "=B6-A6+D1", ""},
    {"", "", "", "", "", ""},
};

struct TCase {
    const char* id;
    std::function<void(TQelSpreadGrid&)> op;  // grid indices: sheet line n is index n
    QJsonObject step;                         // the same move for the replay
};

// For a move down or right, "before" is the target line plus one: MoveRow(3, 6) becomes a line
// inserted before row 7. The old row 3 lands there, and once the emptied row 3 is removed it ends
// up as row 6. For a move up or left, "before" is the target line itself.
QJsonObject Step(const char* op, int first, int count, int before)
{
    // Any operation name other than "movecols" is written with the row keys.
    const bool cols = QByteArray(op) == "movecols";
    QJsonObject s;
    s["op"] = op;
    s[cols ? "c1" : "r1"] = first;
    s[cols ? "dc1" : "dr1"] = before;
    s["count"] = count;
    return s;
}

void Load(TQelSpreadGrid& g)
{
    // One fixed header line comes before the sheet and one spare line after it, in each direction.
    g.SetColCount(kCols + 2);
    g.SetRowCount(kRows + 2);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    // The sheet's A1 goes to grid cell (1, 1), just past the fixed header row and column.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            g.SetCells(c + 1, r + 1, QString::fromLatin1(kStart[r][c]));
    // The values are calculated before the move, so the move has to carry calculated cells along.
    g.Recalc();
}

// Formula texts are compared without spaces and without regard to case.
QString Normal(QString f) { return f.remove(u' ').toUpper(); }

TEST(SpreadMoveOffice, MovedLinesAgreeWithTheOtherProgram)
{
    const std::vector<TCase> cases = {
        {"row down", [](TQelSpreadGrid& g) { g.MoveRow(3, 6); }, Step("moverows", 3, 1, 7)},
        {"row up", [](TQelSpreadGrid& g) { g.MoveRow(6, 1); }, Step("moverows", 6, 1, 1)},
        {"rows", [](TQelSpreadGrid& g) { g.MoveRows(1, 5, 2); }, Step("moverows", 1, 2, 5)},
        {"column right", [](TQelSpreadGrid& g) { g.MoveColumn(1, 3); }, Step("movecols", 1, 1, 4)},
        {"column left", [](TQelSpreadGrid& g) { g.MoveColumn(5, 2); }, Step("movecols", 5, 1, 2)},
    };
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "LibreOffice cannot be driven here: no " << python.toStdString();
    QJsonArray start;
    for (const auto& line : kStart) {
        QJsonArray row;
        for (const char* text : line)
            row.append(QString::fromLatin1(text));
        start.append(row);
    }
    QJsonArray sequences;
    for (const TCase& tc : cases) {
        QJsonObject seq;
        seq["id"] = tc.id;
        seq["cols"] = kCols;
        seq["rows"] = kRows;
        seq["start"] = start;
        // Each sequence holds exactly one step, so its last shot is the sheet after that move.
        seq["steps"] = QJsonArray{tc.step};
        sequences.append(seq);
    }
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("out.json"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            QJsonDocument(QJsonObject{{"cols", kCols}, {"rows", kRows}, {"sequences", sequences}})
                .toJson(QJsonDocument::Compact));
    }
    QProcess p;
    // The script gets the input and output file paths as its arguments.
    p.start(python, {QStringLiteral(ZELK_OFFICE_REPLAY_SCRIPT), in, out});
    ASSERT_TRUE(p.waitForStarted(30000));
    // Starting and running the office process may take minutes; the test fails if the replay takes
    // more than five.
    ASSERT_TRUE(p.waitForFinished(5 * 60 * 1000));
    // Exit code 77 from the replay means the office cannot be driven here; its standard error
    // gives the reason for the skip.
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 77)
        GTEST_SKIP() << "LibreOffice cannot be driven here: "
                     << p.readAllStandardError().trimmed().toStdString();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray results =
        QJsonDocument::fromJson(f.readAll()).object().value("results").toArray();
    // Results are matched to cases by position, so the replay must answer every case in order.
    ASSERT_EQ(results.size(), qsizetype(cases.size()));

    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& tc = cases[i];
        SCOPED_TRACE(tc.id);
        const QJsonObject res = results[qsizetype(i)].toObject();
        ASSERT_EQ(res.value("error").toString(), QString());
        // "f" and "v" hold one array per sheet row, each with one entry per column.
        const QJsonObject shot = res.value("shots").toArray().last().toObject();
        const QJsonArray formulas = shot.value("f").toArray();
        const QJsonArray values = shot.value("v").toArray();
        // Every case starts from a freshly loaded grid, so one move never affects the next.
        TQelSpreadGrid g;
        Load(g);
        tc.op(g);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                // One letter per column is enough for the six columns here: c = 2, r = 0 gives
                // "C1".
                const QString where = QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(r + 1);
                const QString theirs = formulas[r].toArray()[c].toString();
                const QString ours = g.Cells(c + 1, r + 1);
                EXPECT_EQ(Normal(ours), Normal(theirs)) << where.toStdString();
                const QJsonValue v = values[r].toArray()[c];
                // A value that is not a number (a text, an empty cell, or an error) is checked
                // only through its formula text.
                if (!v.isDouble())
                    continue;
                // A plain cell has no calculated value, so its text is read as the number.
                const double mine = g.HasFormula(c + 1, r + 1) ? g.GetCalcValue(c + 1, r + 1).Number
                                                               : ours.toDouble();
                // The tolerance is relative for large values: when mine = 100 it is 1e-7, and
                // below 1 it stays at 1e-9.
                EXPECT_NEAR(mine, v.toDouble(), 1e-9 * std::max(1.0, std::fabs(mine)))
                    << where.toStdString();
            }
    }
}

}  // namespace
