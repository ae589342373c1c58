// zelkcalc --pdf as a process: the sheet printed to a PDF, with and without a print-settings
// file, and the failures it reports. Checked with poppler-utils when they are installed.
#include "CliTestFiles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Unlike the in-process fixtures, this one starts the built program as its own process and checks
// the PDFs it writes with pdfinfo and pdftotext.
class ZelkCalcPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp skips the whole test, so machines without poppler-utils report these
        // tests as skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils not found";
        // C2 = B2*2 = 6 and C3 = B3*2 = 10, so a printed 10.00 can only come from a computed
        // formula.
        sheet = Write(QStringLiteral("sheet.csv"),
                      "Item,Qty,Price\r\nApples,3,=B2*2\r\nPears,5,=B3*2\r\n");
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        return WriteTestFile(dir, name, bytes);
    }
    // Waits up to two minutes, then keeps both output streams in out and err for the checks and
    // returns the process's exit code.
    int Run(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(ZELKCALC_PATH), args);
        p.waitForFinished(120000);
        out = p.readAllStandardOutput();
        err = p.readAllStandardError();
        return p.exitCode();
    }
    // Only the tool's standard output is kept, as UTF-8 text; its errors are dropped.
    static QString Tool(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir dir;
    QString sheet;
    QByteArray out, err;
};

}  // namespace

TEST_F(ZelkCalcPdf, PrintsTheSheet)
{
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // -o sends the sheet's own output to o.csv, while --pdf writes the printed copy beside it.
    ASSERT_EQ(Run({QStringLiteral("--pdf"), pdf, QStringLiteral("-o"),
                   dir.filePath(QStringLiteral("o.csv")), sheet}),
              0)
        << err.constData();
    const QString info = Tool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))))
        << info.toStdString();
    // 595 x 842 points is A4 in portrait; the title is expected to be sheet, the input's name
    // without its extension.
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +sheet\n"))))
        << info.toStdString();
    // -layout keeps each row's cells on one line, and the final "-" sends the text to standard
    // output for Tool to capture.
    const QString text =
        Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Apples"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10.00")))
        << text.toStdString();  // the formula's result
}

TEST_F(ZelkCalcPdf, PrintSettingsFromAFile)
{
    // Orientation=1 is expected to turn the page to landscape, which pdfinfo shows as 842 x 595,
    // and TitleText must appear in the page's text.
    const QString ini =
        Write(QStringLiteral("p.ini"),
              "[Print]\r\nOrientation=1\r\nTitle=3\r\nTitleText=Fruit list\r\nPageNr=0\r\n");
    const QString pdf = dir.filePath(QStringLiteral("landscape.pdf"));
    ASSERT_EQ(Run({QStringLiteral("--pdf"), pdf, QStringLiteral("--print-settings"), ini, sheet}),
              0)
        << err.constData();
    EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595 pts")));
    EXPECT_TRUE(Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("Fruit list")));
}

TEST_F(ZelkCalcPdf, Failures)
{
    // A PDF path inside a folder that does not exist fails with exit code 2, and the message names
    // the path.
    EXPECT_EQ(Run({QStringLiteral("--pdf"), QStringLiteral("/nonexistent-dir/x.pdf"), sheet}), 2);
    EXPECT_TRUE(err.contains("cannot write /nonexistent-dir/x.pdf")) << err.constData();
    EXPECT_EQ(Run({QStringLiteral("--pdf"), dir.filePath(QStringLiteral("y.pdf")),
                   QStringLiteral("--print-settings"), dir.filePath(QStringLiteral("missing.ini")),
                   sheet}),
              2);
    // A settings file that does not exist fails the run, and the error names the file.
    EXPECT_TRUE(err.contains("missing.ini")) << err.constData();
    // p.ini was never written in this test, so the run must fail on the missing --pdf.
    EXPECT_EQ(
        Run({QStringLiteral("--print-settings"), dir.filePath(QStringLiteral("p.ini")), sheet}), 2);
    EXPECT_TRUE(err.contains("--print-settings needs --pdf")) << err.constData();
    // --pdf with no file after it is a usage error and exits with 2.
    EXPECT_EQ(Run({QStringLiteral("--pdf")}), 2);
}
