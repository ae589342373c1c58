// zelkcalc end to end: through its library entry point, and once as a process.
#include "ZelkCalcTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

class ZelkCalc : public ZelkCalcInProcess {
protected:
    QString Sheet(const QByteArray& csv, const QString& name = "sheet.csv")
    {
        return Write(name, csv);
    }
};

}  // namespace

TEST_F(ZelkCalc, WritesResults)
{
    const QString s = Sheet("a,2,=B1*3\r\nb,=SUM(B1:C1),\"=CONCATENATE(\"\"x\"\";A1)\"\r\n");
    ASSERT_EQ(Run({"--format", "%g", s}), 0);
    EXPECT_EQ(out, QByteArray("a,2,6\r\nb,8,xa\r\n"));
    EXPECT_TRUE(err.isEmpty()) << err.constData();
    ASSERT_EQ(Run({s}), 0);
    EXPECT_EQ(out, QByteArray("a,2,6.00\r\nb,8.00,xa\r\n"));
}

TEST_F(ZelkCalc, FormulasRoundTrip)
{
    const QByteArray csv = "1,=A1+1\r\n\"=LEN(\"\"a,b\"\")\",=A2*B1\r\n";
    const QString s = Sheet(csv);
    ASSERT_EQ(Run({"--formulas", s}), 0);
    const QString again = Sheet(out, "again.csv");
    const QByteArray first = out;
    ASSERT_EQ(Run({"--formulas", again}), 0);
    EXPECT_EQ(out, first);
    ASSERT_EQ(Run({"--format", "%g", again}), 0);
    EXPECT_EQ(out, QByteArray("1,2\r\n3,6\r\n"));
}

TEST_F(ZelkCalc, SetThenGet)
{
    const QString s = Sheet("1,=A1*10\r\n=B1+A1,\r\n");
    ASSERT_EQ(
        Run({"--format", "%g", "--set", "A1=4", "--get", "B1", "--get", "A2", "--get", "a1", s}),
        0);
    EXPECT_EQ(out, QByteArray("40\n44\n4\n"));
    // A formula set later reads the earlier sets; R1C1 references work too.
    const QString rc = Sheet("1,=R1C1*10\r\n", "rc.csv");
    ASSERT_EQ(Run({"--rc", "--format", "%g", "--set", "R1C1=2", "--set", "R2C2==R1C2*2", "--get",
                   "R2C2", rc}),
              0);
    EXPECT_EQ(out, QByteArray("40\n"));
}

// --sort orders the rows by what the cells show: numbers as numbers, formulas by
// their values, several keys in turn; formulas follow their rows.
TEST_F(ZelkCalc, SortsByWhatTheCellsShow)
{
    const QString s = Sheet("b,10,=B1*2\r\na,9,=B2*2\r\nb,100,=B3*2\r\na,=1+1,=B4*2\r\n");
    ASSERT_EQ(Run({"--format", "%g", "--sort", "C", s}), 0);
    EXPECT_EQ(out, QByteArray("a,2,4\r\na,9,18\r\nb,10,20\r\nb,100,200\r\n"));
    ASSERT_EQ(Run({"--format", "%g", "--sort", "A:desc", "--sort", "B:asc", s}), 0);
    EXPECT_EQ(out, QByteArray("b,10,20\r\nb,100,200\r\na,2,4\r\na,9,18\r\n"));
    ASSERT_EQ(Run({"--formulas", "--sort", "B:desc", s}), 0);
    EXPECT_EQ(out, QByteArray("b,100,=B1*2\r\nb,10,=B2*2\r\na,9,=B3*2\r\na,=1+1,=B4*2\r\n"));
    // A header row of texts and the rows below the first empty row stay in place.
    const QString t = Sheet(
        "Item,Qty,Amount\r\nb,10,=B2*2\r\na,9,=B3*2\r\n,,\r\nTotal,=SUM(B2:B3),=SUM(C2:C3)\r\n",
        "totals.csv");
    ASSERT_EQ(Run({"--format", "%g", "--sort", "A", t}), 0);
    EXPECT_EQ(out, QByteArray("Item,Qty,Amount\r\na,9,18\r\nb,10,20\r\n,,\r\nTotal,19,38\r\n"));
    EXPECT_EQ(Run({"--sort", "C:up", s}), 2);
    EXPECT_EQ(Run({"--sort", "ZZ", s}), 2);
}

TEST_F(ZelkCalc, ErrorsGoToStandardErrorOncePerCell)
{
    const QString s = Sheet("=1/0,=C1+1,=B1\r\n=,5,=A1\r\n");
    ASSERT_EQ(Run({"--format", "%g", s}), 0);
    const QList<QByteArray> lines = err.trimmed().split('\n');
    EXPECT_EQ(lines.size(), 4) << err.constData();
    EXPECT_TRUE(lines.contains("A1: Division by zero")) << err.constData();
    EXPECT_TRUE(lines.contains("B1: Circular reference")) << err.constData();
    EXPECT_TRUE(lines.contains("C1: Circular reference")) << err.constData();
    EXPECT_TRUE(lines.contains("A2: No formula")) << err.constData();
    // Cells in error show their formula, or the error text when asked.
    EXPECT_TRUE(out.startsWith("=1/0,=C1+1,=B1\r\n")) << out.constData();
    ASSERT_EQ(Run({"--error-text", "#ERR", s}), 0);
    EXPECT_TRUE(out.startsWith("#ERR,#ERR,#ERR\r\n")) << out.constData();
    // An edit that heals a cell takes its report back.
    ASSERT_EQ(Run({"--set", "C1=1", s}), 0);
    EXPECT_FALSE(err.contains("B1:")) << err.constData();
}

TEST_F(ZelkCalc, BadUsageAndMissingFilesExitWithTwo)
{
    EXPECT_EQ(Run({dir.filePath("missing.csv")}), 2);
    EXPECT_TRUE(err.contains("cannot read")) << err.constData();
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"--bogus", Sheet("1\r\n")}), 2);
    EXPECT_EQ(Run({"--format"}), 2);
    EXPECT_EQ(Run({"--set", "nonsense", Sheet("1\r\n")}), 2);
    EXPECT_EQ(Run({"--get", "B", Sheet("1\r\n")}), 2);
    EXPECT_EQ(Run({dir.path()}), 2);
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_TRUE(out.contains("usage: zelkcalc")) << out.constData();
}

TEST_F(ZelkCalc, WritesToAFileAndReportsStatistics)
{
    const QString s = Sheet("1,=A1+1\r\n");
    const QString o = dir.filePath("out.csv");
    ASSERT_EQ(Run({"--stats", "-o", o, s}), 0);
    EXPECT_TRUE(out.isEmpty());
    QFile f(o);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1,2.00\r\n"));
    EXPECT_TRUE(err.contains("recalc: ")) << err.constData();
    EXPECT_TRUE(err.contains("formulas: 1")) << err.constData();
    EXPECT_EQ(Run({"-o", dir.filePath("no/such/dir/out.csv"), s}), 2);
}

TEST_F(ZelkCalc, LibrariesOnRequest)
{
    // GAMMA comes from the maths library;
    // UPPER is a built-in and works either way.
    const QString s = Sheet("=GAMMA(5),=UPPER(\"a\")\r\n");
    ASSERT_EQ(Run({"--libs", "--format", "%g", s}), 0);
    EXPECT_EQ(out, QByteArray("24,A\r\n"));
    EXPECT_TRUE(err.isEmpty()) << err.constData();
    // Without the libraries the name is unknown: the cell is in error.
    ASSERT_EQ(Run({"--format", "%g", s}), 0);
    EXPECT_EQ(out, QByteArray("=GAMMA(5),A\r\n"));
    EXPECT_EQ(err, QByteArray("A1: Invalid qualifier\n"));  // the message of error 13
}

TEST_F(ZelkCalc, ProgramExitStatus)
{
    const QString exe = QStringLiteral(ZELKCALC_PATH);
    QProcess p;
    p.start(exe, {"--format", "%g", "--get", "B1", Sheet("2,=A1^2\r\n")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("4\n"));
    p.start(exe, {dir.filePath("missing.csv")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// ---- grouping ----
namespace {

// The fixture's rows as fields.
QList<QStringList> FixtureRows(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QList<QStringList> rows;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            rows << QString::fromUtf8(line.trimmed()).split(u',');
    return rows;
}

}  // namespace

// --group puts a header row before each region's rows and takes the region column
// out; --summary fills a row under each group.  The sums, counts and averages are
// checked against ones computed here from the fixture's own numbers.
TEST_F(ZelkCalc, GroupsWithSummaries)
{
    const QString fixture = QStringLiteral(ZELK_TEST_DATA_DIR "/cli/group-sales.csv");
    struct TExpected {
        double Qty = 0, Amount = 0;
        int Rows = 0;
        QStringList Items;
    };
    std::map<QString, TExpected> want;  // by region, in sorted order
    for (const QStringList& f : FixtureRows(fixture)) {
        TExpected& e = want[f[0]];
        e.Qty += f[2].toDouble();
        e.Amount += f[2].toDouble() * 2.5;
        ++e.Rows;
        e.Items << f[1];
    }
    ASSERT_EQ(want.size(), 3u);

    ASSERT_EQ(Run({"--format", "%g", "--group", "A", "--summary", "count:B", "--summary", "sum:C",
                   "--summary", "avg:D", fixture}),
              0)
        << err.constData();
    QList<QStringList> rows;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            rows << QString::fromUtf8(line.trimmed()).split(u',');
    int r = 0;
    for (const auto& [region, e] : want) {
        SCOPED_TRACE(region.toStdString());
        ASSERT_LT(r + e.Rows + 1, rows.size());
        EXPECT_EQ(rows[r][0], region);  // the header row
        ++r;
        QStringList items;
        for (int i = 0; i < e.Rows; ++i, ++r) {
            ASSERT_EQ(rows[r].size(), 3);
            items << rows[r][0];
            EXPECT_DOUBLE_EQ(rows[r][2].toDouble(), rows[r][1].toDouble() * 2.5);
        }
        items.sort();
        QStringList expectedItems = e.Items;
        expectedItems.sort();
        EXPECT_EQ(items, expectedItems);
        // The summary row: count of items, sum of quantities, average amount.
        ASSERT_EQ(rows[r].size(), 3);
        EXPECT_DOUBLE_EQ(rows[r][0].toDouble(), e.Rows);
        EXPECT_DOUBLE_EQ(rows[r][1].toDouble(), e.Qty);
        EXPECT_NEAR(rows[r][2].toDouble(), e.Amount / e.Rows, 0.005);
        ++r;
    }
    EXPECT_EQ(r, rows.size());

    // Any output format: the JSON holds the headers and a summary.
    const QString json = dir.filePath(QStringLiteral("grouped.json"));
    ASSERT_EQ(Run({"--group", "A", "--summary", "max:C", "-o", json, fixture}), 0)
        << err.constData();
    const QByteArray written = Read(QStringLiteral("grouped.json"));
    for (const char* text : {"north", "south", "east", "12"})
        EXPECT_TRUE(written.contains(text)) << text << written.constData();
    EXPECT_FALSE(written.contains("\"apple\",\"north\"")) << written.constData();
}

// A file's header line stays on top, out of the groups, without the grouped column;
// formulas still read their own rows after the header line left and came back.
TEST_F(ZelkCalc, GroupKeepsTheHeaderLineOnTop)
{
    const QString csv = dir.filePath(QStringLiteral("header.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Region,Qty,Twice\nnorth,1,=B2*2\nsouth,2,=B3*2\nnorth,3,=B4*2\n");
    f.close();
    ASSERT_EQ(Run({"--format", "%g", "--group", "A", "--summary", "sum:B", csv}), 0)
        << err.constData();
    QStringList lines;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromUtf8(line.trimmed());
    const QStringList want = {"Qty,Twice", "north,", "1,2", "3,6",
                              "4.00,",     "south,", "2,4", "2.00,"};
    EXPECT_EQ(lines, want) << out.constData();
}

// A summary that needs a number where a group holds a text says which summary stopped.
TEST_F(ZelkCalc, GroupSummaryOnATextNamesTheSummary)
{
    const QString csv = dir.filePath(QStringLiteral("texts.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Region,Value\nnorth,5\nnorth,Price\nsouth,3\n");
    f.close();
    EXPECT_EQ(Run({"--group", "A", "--summary", "stddev:B", csv}), 2);
    EXPECT_TRUE(err.contains("--summary stddev:B: ")) << err.constData();
    EXPECT_EQ(Run({"--group", "A", "--summary", "sum:B", csv}), 0) << err.constData();
}

TEST_F(ZelkCalc, GroupUsageErrors)
{
    const QString fixture = QStringLiteral(ZELK_TEST_DATA_DIR "/cli/group-sales.csv");
    const QList<QStringList> bad = {
        {"--group", "ZZ", fixture},                         // no such column
        {"--group", "A", "--summary", "total:C", fixture},  // no such kind
        {"--group", "A", "--summary", "sum", fixture},      // no column
        {"--group", "A", "--summary", "sum:ZZ", fixture},   // no such column
        {"--group", "A", "--summary", "sum:A", fixture},    // the grouped column
        {"--group", "A", "--summary", "sum:C", "--summary", "max:C", fixture},
        {"--summary", "sum:C", fixture},  // without --group
        {"--group"},
    };
    for (const QStringList& args : bad) {
        EXPECT_EQ(Run(args), 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(err.isEmpty());
        EXPECT_TRUE(out.isEmpty());
    }
    ASSERT_EQ(Run({"--help"}), 0);
    EXPECT_TRUE(out.contains("--group COL"));
    EXPECT_TRUE(out.contains("--summary KIND:COL"));
}

// ---- row filters ----
namespace {

struct TPerson {
    QString Name, City;
    double Age = 0;
};

// The fixture's people, read here on their own (the score column is twice the age).
std::vector<TPerson> People(const QString& path)
{
    std::vector<TPerson> people;
    const QList<QStringList> rows = FixtureRows(path);
    for (qsizetype i = 1; i < rows.size(); ++i)
        people.push_back({rows[i][0], rows[i][1], rows[i][2].toDouble()});
    return people;
}

}  // namespace

// --filter writes the header line and the rows that pass; several --filter options must
// all pass. Each case's rows are also selected here, from the fixture's own fields.
TEST_F(ZelkCalc, FiltersRows)
{
    const QString fixture = QStringLiteral(ZELK_TEST_DATA_DIR "/cli/filter-people.csv");
    const std::vector<TPerson> people = People(fixture);
    ASSERT_EQ(people.size(), 9u);
    const auto startsB = [](const TPerson& p) {
        return p.City.startsWith(u'b', Qt::CaseInsensitive);
    };
    const struct {
        std::vector<const char*> Filters;
        std::function<bool(const TPerson&)> Keep;
    } cases[] = {
        {{"C:>30"}, [](const TPerson& p) { return p.Age > 30; }},
        {{"B:b*", "C:>=30"}, [&](const TPerson& p) { return startsB(p) && p.Age >= 30; }},
        // Left to right: (score > 60 and score < 100) or score < 40.
        {{"D:>60&<100|<40"},
         [](const TPerson& p) { return (p.Age * 2 > 60 && p.Age * 2 < 100) || p.Age * 2 < 40; }},
        {{"A:(a*|e*);h*"},
         [](const TPerson& p) {
             return p.Name.startsWith(u'a', Qt::CaseInsensitive) ||
                    p.Name.startsWith(u'e', Qt::CaseInsensitive) ||
                    p.Name.startsWith(u'h', Qt::CaseInsensitive);
         }},
        {{"B:!*r*"}, [](const TPerson& p) { return !p.City.contains(u'r', Qt::CaseInsensitive); }},
        {{"B:*\"new york\"*"}, [](const TPerson& p) { return p.City == u"new york"; }},
        {{"C:>100"}, [](const TPerson&) { return false; }},
        {{"C:!>30"}, [](const TPerson& p) { return !(p.Age > 30); }},
        {{"C:<>30"}, [](const TPerson& p) { return p.Age != 30; }},
        {{"C:!=30", "A:!<=c"},
         [](const TPerson& p) { return p.Age != 30 && p.Name.toUpper() > u"C"; }},
    };
    for (const auto& c : cases) {
        QStringList args = {"--format", "%g"};
        for (const char* f : c.Filters)
            args << "--filter" << f;
        args << fixture;
        SCOPED_TRACE(args.join(u' ').toStdString());
        ASSERT_EQ(Run(args), 0) << err.constData();
        QByteArray want = "name,city,age,score\r\n";
        for (const TPerson& p : people)
            if (c.Keep(p))
                want += QStringLiteral("%1,%2,%3,%4\r\n")
                            .arg(p.Name, p.City)
                            .arg(p.Age)
                            .arg(p.Age * 2)
                            .toUtf8();
        EXPECT_EQ(out, want);
    }
}

// A condition that cannot be read is a usage error naming it; so is a column that the
// sheet does not have.
TEST_F(ZelkCalc, FilterRefusesBadConditions)
{
    const QString fixture = QStringLiteral(ZELK_TEST_DATA_DIR "/cli/filter-people.csv");
    for (const char* bad :
         {"C:(>30", "C:>30)", "C:>30&", "C:&", "C:a|(b", "C:(a)b", "C:>=", "C:=", "C:<>"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Run({"--filter", bad, fixture}), 2);
        const QString condition = QString::fromUtf8(bad).mid(2);
        EXPECT_TRUE(err.contains(("\"" + condition + "\"").toUtf8())) << err.constData();
        EXPECT_TRUE(out.isEmpty());
    }
    EXPECT_EQ(Run({"--filter", ">30", fixture}), 2);
    EXPECT_TRUE(err.contains("COL:CONDITION")) << err.constData();
    EXPECT_EQ(Run({"--filter", "Q:>30", fixture}), 2);
    EXPECT_TRUE(err.contains("\"Q\" is no column")) << err.constData();
}
