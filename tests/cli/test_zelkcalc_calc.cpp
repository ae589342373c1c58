// zelkcalc --column-stats, --dedupe and --trim on a fixture of orders: the figures are
// checked against ones computed here from the fixture's own numbers, the kept rows
// against a plain first-seen walk of the fixture.
#include "ZelkCalcTestSupport.h"

#include <QFile>
#include <QSet>

#include <cmath>
#include <map>

namespace {

// The path is built from ZELK_TEST_DATA_DIR, which the build supplies, and every test in this file
// reads this same orders fixture.
const QString kOrders = QStringLiteral(ZELK_TEST_DATA_DIR "/cli/stats-orders.csv");

// The fixture's lines as fields, the header line first.
QList<QStringList> Lines(const QString& path)
{
    QFile f(path);
    // EXPECT rather than ASSERT: a fixture that cannot be opened reports its path, and the
    // function goes on to return no rows.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QList<QStringList> rows;
    // Blank lines are dropped and each line is trimmed first, so the carriage return of a CRLF
    // line end never reaches the last field; fields are then cut at every comma.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            rows << QString::fromUtf8(line.trimmed()).split(u',');
    return rows;
}

// "name: value" lines into a map.
std::map<QString, double> Figures(const QByteArray& out)
{
    std::map<QString, double> m;
    for (const QByteArray& line : out.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            m[QString::fromUtf8(line.left(colon))] = line.mid(colon + 1).trimmed().toDouble();
    }
    return m;
}

class ZelkCalcRows : public ZelkCalcInProcess {};

}  // namespace

TEST_F(ZelkCalcRows, ColumnStatsMatchTheFixture)
{
    const QList<QStringList> lines = Lines(kOrders);
    // Columns 2 and 3 are passed to the program as letters (u'A' + 2 is C, u'A' + 3 is D), and the
    // figures are recomputed here from the same cells.
    for (int col : {2, 3}) {
        SCOPED_TRACE(col);
        std::vector<double> v;
        QSet<QString> distinct;
        // Row 0 is the header line, so the walk starts at 1. Distinct counts cell texts rather
        // than values, so "1" and "1.0" would count as two.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            v.push_back(lines[i][col].toDouble());
            distinct.insert(lines[i][col]);
        }
        double sum = 0;
        for (double x : v)
            sum += x;
        const double avg = sum / double(v.size());
        double sq = 0;
        for (double x : v)
            sq += (x - avg) * (x - avg);
        const double sd = std::sqrt(sq / double(v.size()));  // population deviation
        const QString letter = QString(QChar(u'A' + col));
        ASSERT_EQ(Run({"--column-stats", letter, kOrders}), 0) << err.constData();
        const auto f = Figures(out);
        // Exactly seven figures are expected, so any extra output line holding a colon after its
        // first character fails here before the single figures are compared.
        ASSERT_EQ(f.size(), 7u) << out.constData();
        EXPECT_NEAR(f.at("sum"), sum, 1e-9);
        EXPECT_NEAR(f.at("average"), avg, 1e-9);
        EXPECT_DOUBLE_EQ(f.at("min"), *std::min_element(v.begin(), v.end()));
        EXPECT_DOUBLE_EQ(f.at("max"), *std::max_element(v.begin(), v.end()));
        // Count and distinct are whole numbers, so they are compared exactly instead of within a
        // tolerance.
        EXPECT_EQ(f.at("count"), double(v.size()));
        EXPECT_EQ(f.at("distinct"), double(distinct.size()));
        EXPECT_NEAR(f.at("stddev"), sd, 1e-9);
    }
    // The figures go to -o instead of standard output.
    const QString file = dir.filePath(QStringLiteral("stats.txt"));
    ASSERT_EQ(Run({"--column-stats", "C", "-o", file, kOrders}), 0);
    // With -o nothing reaches standard output, and the written file opens with the sum line.
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(Read(QStringLiteral("stats.txt")).startsWith("sum: "));
}

TEST_F(ZelkCalcRows, DedupeKeepsTheFirstOfEachKey)
{
    const QList<QStringList> lines = Lines(kOrders);
    struct Case {
        QStringList args;
        std::vector<int> cols;
    } cases[] = {
        {{"--dedupe", "A"}, {0}},
        {{"--dedupe", "A,B"}, {0, 1}},
        {{"--dedupe"}, {0, 1, 2, 3}},
    };
    // The last case gives no column list, so every one of the four columns makes up the key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QSet<QString> seen;
        QByteArray want;
        for (const QStringList& f : lines) {
            QString key;
            for (int col : c.cols)
                key += f[col].toCaseFolded() + u'\x1f';
            if (seen.contains(key))
                continue;
            seen.insert(key);
            // The header line takes part in the walk too; only its first appearance is kept, like
            // any other row.
            want += f.join(u',').toUtf8() + "\r\n";
        }
        // The expected rows are the fixture's own text joined by commas with CRLF ends, so the
        // program must print each cell exactly as the fixture writes it.
        ASSERT_EQ(Run(QStringList(c.args) << "--format"
                                          << "%g" << kOrders),
                  0)
            << err.constData();
        EXPECT_EQ(out, want);
    }
}

TEST_F(ZelkCalcRows, TrimThenDedupe)
{
    // The first two rows differ only by spaces and a tab around a. Once trimmed, both become a,1,
    // and " 2 " becomes 2.
    const QString s = Write("blanks.csv", "\"  a \",1\r\n\"a\t\",1\r\nb,\" 2 \"\r\n");
    ASSERT_EQ(Run({"--trim", "--format", "%g", s}), 0) << err.constData();
    EXPECT_EQ(out, QByteArray("a,1\r\na,1\r\nb,2\r\n"));
    // Dedupe compares the trimmed cells: the first two rows, equal only after trimming, collapse
    // to one, leaving two rows.
    ASSERT_EQ(Run({"--trim", "--dedupe", "--format", "%g", s}), 0) << err.constData();
    EXPECT_EQ(out, QByteArray("a,1\r\nb,2\r\n"));
}

TEST_F(ZelkCalcRows, UsageErrors)
{
    const QString texts = Write("texts.csv", "x,1\r\n1.2.3,2\r\n");
    // Each request must exit with 2, print a message starting with "zelkcalc: " and write nothing
    // to standard output. ZZ names a column that the four-column fixture lacks, and the last
    // request has neither a column nor a file.
    const QStringList bad[] = {
        {"--column-stats", "ZZ", kOrders},
        {"--dedupe", "A,ZZ", kOrders},
        {"--column-stats", "A", texts},  // min starts from a cell that is no number
        {"--column-stats"},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        EXPECT_EQ(Run(args), 2);
        EXPECT_TRUE(err.startsWith("zelkcalc: ")) << err.constData();
        EXPECT_TRUE(out.isEmpty());
    }
}
