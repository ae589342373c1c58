// zelkcalc's conversions between comma-separated files and workbooks, and its
// delimiter detection.
#include "ZelkCalcTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ZelkCalcOffice : public ZelkCalcInProcess {};

TEST_F(ZelkCalcOffice, DetectsOrTakesTheDelimiter)
{
    // Without --delimiter the separator is taken from the input and the output uses commas; with
    // it, the given character is used both for reading and writing. Formula results print with two
    // decimals, so A2+B2 = 1+2 gives 3.00.
    const struct {
        const char* input;
        QStringList options;
        const char* output;
    } cases[] = {
        {"a;b;c\r\n1;2;=A2+B2\r\n", {}, "a,b,c\r\n1,2,3.00\r\n"},
        {"x\ty\r\n3\t4\r\n", {}, "x,y\r\n3,4\r\n"},
        {"p,q\r\n5,6\r\n", {}, "p,q\r\n5,6\r\n"},
        // One column of formulas, numbers and dates stays one column.
        {"=1+1+1+1\r\n=A1*2\r\n=SUM(A1;A2)\r\n-5\r\n2024-03-15\r\n",
         {},
         "4.00\r\n8.00\r\n12.00\r\n-5\r\n2024-03-15\r\n"},
        // Empty cells and formulas with ";" between their arguments.
        {"1,,=SUM(A1;2)\r\n,,=MAX(A1;7;2)\r\n", {}, "1,,3.00\r\n,,7.00\r\n"},
        {"a;b\r\n1;2\r\n", {"--delimiter", ";"}, "a;b\r\n1;2\r\n"},
        {"a;b,c\r\n", {"--delimiter", ","}, "a;b,c\r\n"},
        {"x\ty\r\n", {"--delimiter", "tab"}, "x\ty\r\n"},
    };
    // Each case overwrites the same in.csv. Semicolons inside formula parentheses do not count as
    // separators: in the one-column case =SUM(A1;A2) is 4+8 = 12, and in the empty-cell case
    // =MAX(A1;7;2) is 7.
    for (const auto& c : cases) {
        const QString in = Write("in.csv", c.input);
        ASSERT_EQ(Run(c.options + QStringList{in}), 0) << c.input << err.toStdString();
        EXPECT_EQ(out, QByteArray(c.output)) << c.input;
    }
    // A delimiter must be exactly one character; the word tab is accepted for the tab character.
    EXPECT_EQ(Run({"--delimiter", "ab", Write("in.csv", "a\r\n")}), 2);
    EXPECT_TRUE(err.contains("--delimiter needs one character"));
}

TEST_F(ZelkCalcOffice, ConvertsBetweenCsvAndWorkbooks)
{
    // The input is separated by semicolons, with the cell a;b quoted. Total is =B2*2 = 3*2 = 6,
    // and the empty last cell must come back as an empty field.
    const QString csv = Write("sheet.csv", "name;qty;total\r\ntea;3;=B2*2\r\n\"a;b\";-1.5;\r\n");
    for (const char* book : {"out.xlsx", "out.ods"}) {
        const QString path = dir.filePath(QString::fromLatin1(book));
        ASSERT_EQ(Run({csv, "-o", path}), 0) << err.toStdString();
        // The workbook is read back and written as CSV with commas; the total returns as 6,
        // without the two decimals that direct CSV output shows.
        ASSERT_EQ(Run({path, "-o", dir.filePath("back.csv")}), 0) << err.toStdString();
        EXPECT_EQ(Read("back.csv"), QByteArray("name,qty,total\r\ntea,3,6\r\na;b,-1.5,\r\n"))
            << book;
    }
    // Named sheets: written into one workbook side by side, read back by name.
    ASSERT_EQ(Run({csv, "--sheet", "First", "-o", dir.filePath("two.xlsx")}), 0);
    ASSERT_EQ(
        Run({Write("other.csv", "x\r\n"), "--sheet", "Second", "-o", dir.filePath("two.xlsx")}), 0);
    ASSERT_EQ(Run({dir.filePath("two.xlsx"), "--sheet", "First"}), 0);
    EXPECT_TRUE(out.startsWith("name,qty,total\r\n"));
    ASSERT_EQ(Run({dir.filePath("two.xlsx"), "--sheet", "Second"}), 0);
    EXPECT_EQ(out, QByteArray("x\r\n"));
}

TEST_F(ZelkCalcOffice, BadWorkbooksAreReported)
{
    // ok.xlsx is a valid workbook, so the first case can fail only on the missing sheet name.
    ASSERT_EQ(Run({Write("s.csv", "1\r\n"), "-o", dir.filePath("ok.xlsx")}), 0);
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{dir.filePath("ok.xlsx"), "--sheet", "Nope"}, "Excel worksheet Nope not found"},
        {{Write("bad.xlsx", "not a workbook")}, "cannot be opened: not a zip package"},
        {{Write("bad.ods", "PK\x03\x04garbage")}, "cannot be opened"},
        {{Write("s.csv", "1\r\n"), "--sheet", "a/b", "-o", dir.filePath("n.xlsx")},
         "cannot be written"},
        {{Write("s.csv", "1\r\n"), "-o", dir.filePath("x/y.ods")}, "cannot be written"},
    };
    // Each case must exit with 2 and an error holding its phrase: a text file that is no zip
    // package, a file that only starts like one, a sheet name holding a slash, and an output in a
    // folder that does not exist.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), 2) << c.message;
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    }
}

}  // namespace
