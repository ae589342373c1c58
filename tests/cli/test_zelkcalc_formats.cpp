// zelkcalc with the exchange formats: output by the file's extension, XML input.
#include "../formats/ExternalCheck.h"
#include "ZelkCalcTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ZelkCalcFormats : public ZelkCalcInProcess {};

}  // namespace

TEST_F(ZelkCalcFormats, WritesByExtension)
{
    // C1 is =B1*3 = 2*3 = 6, so every format must show 6. The cell a<b checks that formats needing
    // escapes write the less-than sign as &lt;.
    const QString sheet = Write("s.csv", "a<b,2,=B1*3\r\n");
    struct Case {
        const char* file;
        QByteArray expected;
    } cases[] = {
        {"o.json", "{\"grid\":[[\"a<b\",\"2\",\"6\"]\r\n]}\r\n"},
        {"o.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" "
         "?>\r\n<sheet>\r\n<row>\r\n<FIELD0>a&lt;b</FIELD0>\r\n"
         "<FIELD1>2</FIELD1>\r\n<FIELD2>6</FIELD2>\r\n</row>\r\n</sheet>\r\n"},
        {"o.txt", "a<b 2 6 \r\n"},
    };
    // Only the -o file's extension selects the format. JSON keeps every cell as a string, XML
    // names each column FIELD0, FIELD1 and so on, and plain text puts a space after each cell.
    for (const Case& c : cases) {
        ASSERT_EQ(Run({"--format", "%g", "-o", dir.filePath(c.file), sheet}), 0) << err.constData();
        EXPECT_EQ(Read(c.file), c.expected) << c.file;
    }
    EXPECT_VALID_JSON(Read("o.json"));
    EXPECT_WELL_FORMED_XML(Read("o.xml"));
    ASSERT_EQ(Run({"--format", "%g", "-o", dir.filePath("o.html"), sheet}), 0) << err.constData();
    const QByteArray html = Read("o.html");
    // The HTML starts with the UTF-8 byte order mark, then a style block before the table.
    EXPECT_TRUE(html.startsWith("\xef\xbb\xbf<style>"));
    EXPECT_TRUE(html.contains(">a&lt;b</td>")) << html.constData();
    EXPECT_TRUE(html.contains(">6</td>"));
}

TEST_F(ZelkCalcFormats, ReadsXmlSheets)
{
    // Each row element holds one FIELDn child per column. B1 = A1*2 = 8, B2 = A1+B1 = 4+8 = 12,
    // and the escaped &lt;x&gt; reads back as <x>.
    const QString sheet = Write("in.xml",
                                "<?xml version=\"1.0\"?>\n<sheet>\n"
                                "<row><FIELD0>4</FIELD0><FIELD1>=A1*2</FIELD1></row>\n"
                                "<row><FIELD0>&lt;x&gt;</FIELD0><FIELD1>=A1+B1</FIELD1></row>\n"
                                "</sheet>\n");
    ASSERT_EQ(Run({"--format", "%g", sheet}), 0) << err.constData();
    EXPECT_EQ(out, QByteArray("4,8\r\n<x>,12\r\n"));

    // Round trip through the XML output.
    ASSERT_EQ(Run({"--formulas", "-o", dir.filePath("back.xml"), sheet}), 0) << err.constData();
    ASSERT_EQ(Run({"--format", "%g", dir.filePath("back.xml")}), 0) << err.constData();
    EXPECT_EQ(out, QByteArray("4,8\r\n<x>,12\r\n"));

    // Tags that open and close under different names make the read fail with exit code 2 and the
    // XML parser's message.
    const QString bad = Write("bad.xml", "<sheet><row><a>1</b></row></sheet>");
    EXPECT_EQ(Run({bad}), 2);
    EXPECT_TRUE(err.contains("XMLDOM Parsing error 3 on line 1")) << err.constData();
}
