// XML export writer and record reader: exact lines, names, encodings,
// well-formedness whatever the texts, and the reader's reports and errors.
#include "ExternalCheck.h"
#include "SysUtils.h"
#include "XmlExport.h"
#include "XmlAttributeGuard.h"
#include "XmlImport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each row becomes one record whose fields are numbered from 0 by their position. Finish returns
// the whole document as bytes.
QByteArray Export(const TXmlExportOptions& o, const std::vector<QStringList>& rows)
{
    TXmlExportWriter w(o);
    for (const QStringList& row : rows) {
        w.BeginRecord();
        for (int i = 0; i < row.size(); ++i)
            w.Field(i, row[i]);
        w.EndRecord();
    }
    return w.Finish();
}

// Only the list and record element names are set. The other defaults include the ISO-8859-1
// declaration and the FIELDn names seen below.
TXmlExportOptions ListRow()
{
    TXmlExportOptions o;
    o.ListDescr = u"list"_s;
    o.RecordDescr = u"row"_s;
    return o;
}

// The same record serves headers, where Row holds 1 for an attribute name and 0 for an element
// name.
struct TCellRec {
    int Col, Row;
    QString Value;
    bool operator==(const TCellRec&) const = default;
};

// The recorder keeps headers and cells in the order the reader reports them.
class TRecorder : public TXmlCellHandler {
public:
    void Header(int col, const QString& name, bool attribute) override
    {
        Headers.push_back({col, attribute ? 1 : 0, name});
    }
    void Cell(int col, int row, const QString& value) override
    {
        Cells.push_back({col, row, value});
    }
    std::vector<TCellRec> Headers;  // Row: 1 for an attribute name
    std::vector<TCellRec> Cells;
};

// Only cells are returned, and any TXmlImportError passes through to the test.
std::vector<TCellRec> Read(const QByteArray& doc, TXmlImportOptions o = {})
{
    TRecorder r;
    TXmlRecordReader::Read(doc, o, r);
    return r.Cells;
}

}  // namespace

// The output is byte-exact: CR LF line ends, one element per line, and < and & escaped.
TEST(XmlExport, WritesTheDeclarationListRecordsAndEscapedFields)
{
    const QByteArray doc = Export(ListRow(), {{u"a<b"_s, u"R&D"_s}});
    EXPECT_EQ(doc,
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
              "<list>\r\n"
              "<row>\r\n"
              "<FIELD0>a&lt;b</FIELD0>\r\n"
              "<FIELD1>R&amp;D</FIELD1>\r\n"
              "</row>\r\n"
              "</list>\r\n");
    EXPECT_WELL_FORMED_XML(doc);
}

// Empty fields are left out unless ExportEmptyCells is set, and QuoteEmptyCells writes them as
// &quot;&quot;. In names, a space or colon becomes '_', a leading digit gets a '_' in front, an
// empty name becomes "_", and missing names fall back to FIELDn. A non-ASCII letter is kept and
// written in the declared encoding's bytes.
TEST(XmlExport, EmptyFieldsAndFieldNames)
{
    struct Case {
        bool exportEmpty, quoteEmpty;
        QStringList names;
        QByteArray fields;
    } cases[] = {
        {false, false, {}, "<FIELD0>x</FIELD0>\r\n"},
        {true, false, {}, "<FIELD0>x</FIELD0>\r\n<FIELD1></FIELD1>\r\n"},
        {true, true, {}, "<FIELD0>x</FIELD0>\r\n<FIELD1>&quot;&quot;</FIELD1>\r\n"},
        {true, false, {u"first name"_s}, "<first_name>x</first_name>\r\n<FIELD1></FIELD1>\r\n"},
        {true, false, {u"2nd"_s, u""_s}, "<_2nd>x</_2nd>\r\n<_></_>\r\n"},
        {true,
         false,
         {u"a:b"_s, u"\u00e9t\u00e9"_s},
         "<a_b>x</a_b>\r\n<\xe9t\xe9></\xe9t\xe9>\r\n"},
    };
    for (const Case& c : cases) {
        TXmlExportOptions o = ListRow();
        o.ExportEmptyCells = c.exportEmpty;
        o.QuoteEmptyCells = c.quoteEmpty;
        o.FieldDescr = c.names;
        const QByteArray doc = Export(o, {{u"x"_s, u""_s}});
        EXPECT_TRUE(doc.contains("<row>\r\n" + c.fields + "</row>")) << doc.constData();
        EXPECT_WELL_FORMED_XML(doc);
    }
}

// A character the encoding lacks becomes a hex character reference. US-ASCII refers even é,
// windows-1252 has € but not the emoji, and UTF-8 writes everything raw. Reading back must restore
// the same text whatever the declaration.
TEST(XmlExport, BytesAreInTheDeclaredEncoding)
{
    const QString text = u"\u00e9\u20ac\U0001F600"_s;
    struct Case {
        const char* name;
        QByteArray field;
    } cases[] = {
        {"ISO-8859-1", "<FIELD0>\xe9&#x20AC;&#x1F600;</FIELD0>"},
        {"US-ASCII", "<FIELD0>&#xE9;&#x20AC;&#x1F600;</FIELD0>"},
        {"windows-1252", "<FIELD0>\xe9\x80&#x1F600;</FIELD0>"},
        {"UTF-8", "<FIELD0>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80</FIELD0>"},
    };
    for (const Case& c : cases) {
        TXmlExportOptions o = ListRow();
        o.Encoding = QString::fromLatin1(c.name);
        const QByteArray doc = Export(o, {{text}});
        EXPECT_TRUE(
            doc.startsWith("<?xml version=\"1.0\" encoding=\"" + QByteArray(c.name) + "\" ?>"));
        EXPECT_TRUE(doc.contains(c.field)) << c.name << ": " << doc.constData();
        EXPECT_WELL_FORMED_XML(doc);
        // Read back, the text is the same.
        EXPECT_EQ(Read(doc), (std::vector<TCellRec>{{0, 0, text}})) << c.name;
    }
    TXmlExportOptions o = ListRow();
    o.Encoding = u"UTF-16"_s;
    const QByteArray utf16 = Export(o, {{text}});
    // UTF-16 output starts with the little-endian byte-order mark, and the declaration is in
    // two-byte units.
    EXPECT_TRUE(utf16.startsWith("\xff\xfe<\0?\0"_ba));
    EXPECT_WELL_FORMED_XML(utf16);
    EXPECT_EQ(Read(utf16), (std::vector<TCellRec>{{0, 0, text}}));

    o.Encoding = u"KOI8-R"_s;
    // An encoding the writer does not support is refused by the constructor, before anything is
    // written.
    EXPECT_THROW(TXmlExportWriter{o}, Exception);
}

// A CR is written as &#13; so that XML line-end handling cannot turn it into LF, while an LF stays
// raw. U+0001, the noncharacter U+FFFF and the lone surrogate U+D800 each come back as U+FFFD, and
// the tab survives.
TEST(XmlExport, AnyTextStaysWellFormedAndReadsBack)
{
    const QString lineBreaks = u"one\r\ntwo\nthree\rfour"_s;
    const QString markup = u"<b>&lt; \"q\" 'a' ]]> &amp;"_s;
    QString control = u"a"_s;
    control += QChar(1);
    control += QChar(0xFFFF);
    control += QChar(0xD800);
    control += u"\tb"_s;
    const QByteArray doc = Export(ListRow(), {{lineBreaks, markup, control}});
    EXPECT_WELL_FORMED_XML(doc);
    EXPECT_TRUE(doc.contains("<FIELD0>one&#13;\ntwo\nthree&#13;four</FIELD0>")) << doc.constData();
    const auto cells = Read(doc);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].Value, lineBreaks);
    EXPECT_EQ(cells[1].Value, markup);  // decoded once: "&lt;" stays as written
    EXPECT_EQ(cells[2].Value, u"a\uFFFD\uFFFD\uFFFD\tb"_s);
}

// The attributes of empty records become cells in order. Child elements become columns, an empty
// child gives an empty cell, and space-only text is kept. "&amp;lt;" is decoded once to "&lt;",
// and CDATA is appended raw. The "rec" records continue the row count at 2 and 3.
TEST(XmlImport, RecordsFieldsAttributesAndHeaders)
{
    const QByteArray doc =
        "<?xml version=\"1.0\"?>\n"
        "<list>\n"
        "  <row id=\"1\" name=\"a\"/>\n"
        "  <row id=\"2\" name=\"b &amp; c\"/>\n"
        "  <rec><x>1</x><y/><z> </z></rec>\n"
        "  <rec><x>&amp;lt;<![CDATA[<raw>]]></x></rec>\n"
        "</list>\n";
    TRecorder r;
    TXmlRecordReader::Read(doc, {}, r);
    EXPECT_EQ(r.Cells, (std::vector<TCellRec>{{0, 0, u"1"_s},
                                              {1, 0, u"a"_s},
                                              {0, 1, u"2"_s},
                                              {1, 1, u"b & c"_s},
                                              {0, 2, u"1"_s},
                                              {1, 2, u""_s},
                                              {2, 2, u" "_s},
                                              {0, 3, u"&lt;<raw>"_s}}));
    ASSERT_GE(r.Headers.size(), 2u);
    EXPECT_EQ(r.Headers[0], (TCellRec{0, 1, u"id"_s}));
    EXPECT_EQ(r.Headers[1], (TCellRec{1, 1, u"name"_s}));
    // Headers[4] is the first child element name of the "rec" records, reported with flag 0.
    EXPECT_EQ(r.Headers[4], (TCellRec{0, 0, u"x"_s}));
}

TEST(XmlImport, QuotedEmptyAndNestedLevels)
{
    TXmlImportOptions quoted;
    quoted.QuoteEmptyCells = true;
    // With QuoteEmptyCells, only an exact "" reads as empty; ""x is kept as written.
    EXPECT_EQ(Read("<l><r><a>&quot;&quot;</a><b>\"\"x</b></r></l>", quoted),
              (std::vector<TCellRec>{{0, 0, u""_s}, {1, 0, u"\"\"x"_s}}));

    const QByteArray nested =
        "<l><r k=\"1\"><g><a>x</a><b>y</b></g><g><a>z</a><b>w</b></g></r>"
        "<r k=\"2\"/></l>";
    // Without LevelToRow, the children of both groups extend the same row as columns 1 to 4.
    EXPECT_EQ(Read(nested), (std::vector<TCellRec>{{0, 0, u"1"_s},
                                                   {1, 0, u"x"_s},
                                                   {2, 0, u"y"_s},
                                                   {3, 0, u"z"_s},
                                                   {4, 0, u"w"_s},
                                                   {0, 1, u"2"_s}}));
    TXmlImportOptions levels;
    levels.LevelToRow = true;
    // With LevelToRow, each group starts a new row at column 1, and the next record continues
    // after them at row 3.
    EXPECT_EQ(Read(nested, levels), (std::vector<TCellRec>{{0, 0, u"1"_s},
                                                           {1, 1, u"x"_s},
                                                           {2, 1, u"y"_s},
                                                           {1, 2, u"z"_s},
                                                           {2, 2, u"w"_s},
                                                           {0, 3, u"2"_s}}));
}

TEST(XmlImport, MalformedDocumentsRaiseWithLineAndReportNothing)
{
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
        "<l><r><a>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</a></r></l>";
    struct Case {
        QByteArray doc;
        qint64 line;
    } cases[] = {
        {"", 1},
        {"<list>\n<row>\n<a>1</b>\n</row>\n</list>", 3},
        {"<list><row>", 1},
        {"just text", 1},
        {"<l><r a=\"1\" a=\"2\"/></l>", 1},
        {"<l>\n\n<r>&undefined;</r></l>", 3},
        {deep, 1},
        {laughs, 1},
    };
    for (const Case& c : cases) {
        TRecorder r;
        try {
            TXmlRecordReader::Read(c.doc, {}, r);
            ADD_FAILURE() << "accepted: " << c.doc.left(60).constData();
        } catch (const TXmlImportError& e) {
            EXPECT_GT(e.Code, 0);
            EXPECT_EQ(e.Line, c.line)
                << c.doc.left(60).constData() << ": " << e.Reason.toStdString();
            EXPECT_FALSE(e.Reason.isEmpty());
        }
        EXPECT_TRUE(r.Cells.empty());
    }
}

TEST(XmlImport, AttributesPerElementAreBounded)
{
    // The parser's cost grows with the square of an element's attributes: a
    // hundred thousand took half a minute. Past the bound the document is
    // refused before it is parsed, with the line of the element.
    const auto attrs = [](int n, char quote) {
        QByteArray a;
        for (int i = 0; i < n; ++i)
            a += " a" + QByteArray::number(i) + "=" + quote + "v" + quote;
        return a;
    };
    const int max = TXmlAttributeGuard::kDefaultMaxAttributes;
    TRecorder r;
    try {
        TXmlRecordReader::Read("<l>\n<r" + attrs(100000, '"') + "/></l>", {}, r);
        ADD_FAILURE() << "accepted";
    } catch (const TXmlImportError& e) {
        EXPECT_EQ(e.Line, 2);
        EXPECT_TRUE(e.Reason.contains(QString::number(max))) << e.Reason.toStdString();
    }
    EXPECT_TRUE(r.Cells.empty());
    // At the bound, and with many more in comments, CDATA, texts and values, all is read.
    const QByteArray ok = "<l><!--<x" + attrs(2 * max, '"') + ">--><r" + attrs(max, '\'') +
                          "><b><![CDATA[<y" + attrs(2 * max, '"') + ">]]></b><c q='" +
                          attrs(2 * max, '"') + "'/></r></l>";
    // Only the attributes on r count: max cells, plus the b and c children, gives max + 2.
    // Attribute-like text in comments, CDATA and values is ignored.
    EXPECT_EQ(Read(ok).size(), size_t(max) + 2);
    // The guard gives the same answer fed one byte at a time (a package's part
    // reaches it in pieces), and bounds a text's length when asked to.
    const QByteArray bad = ok.left(ok.size() - 8) + "<z" + attrs(max + 1, '"') + "/></r></l>";
    for (const QByteArray& doc : {ok, bad}) {
        TXmlAttributeGuard whole, pieces;
        bool fed = true;
        // Feed is called before the && so that every byte is still fed after a refusal.
        for (char c : doc)
            fed = pieces.Feed(&c, 1) && fed;
        EXPECT_EQ(whole.Feed(doc.constData(), doc.size()), fed);
        EXPECT_EQ(fed, doc == ok);
    }
    // The second argument bounds a text's length at 100. 100 characters in a value pass, but 101
    // characters of text are refused, and TextTooLong tells that case apart.
    TXmlAttributeGuard texts(max, 100);
    EXPECT_TRUE(texts.Feed("<a b='", 6) && texts.Feed(QByteArray(100, 'x').constData(), 100) &&
                texts.Feed("'>", 2));
    EXPECT_FALSE(texts.Feed(QByteArray(101, ' ').constData(), 101));
    EXPECT_TRUE(texts.TextTooLong());
}

// Mutated documents: every one is either read or refused, never a crash.
TEST(XmlImport, MutatedDocumentsAreReadOrRefused)
{
    const QByteArray seed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<l a=\"1\"><r x=\"&amp;\"><f>t&#13;</f>"
        "<g><![CDATA[c]]></g><h/></r><r>\xc3\xa9</r></l>\n";
    // A fixed seed with a linear congruential step makes every run mutate the same way.
    uint32_t state = 7;
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray doc = seed;
        // Each document gets 1 to 4 mutations: overwrite a byte, delete 1 to 8 bytes, or insert a
        // copy of up to 6 bytes taken from elsewhere.
        for (int k = int(next() % 4) + 1; k > 0; --k) {
            const int at = int(next() % uint32_t(doc.size()));
            switch (next() % 3) {
            case 0: doc[at] = char(next() >> 16); break;
            case 1: doc.remove(at, int(next() % 8) + 1); break;
            default: doc.insert(at, doc.mid(int(next() % uint32_t(doc.size())), 6)); break;
            }
            // Keeping the document non-empty keeps the next modulo by its size from dividing by
            // zero.
            if (doc.isEmpty())
                doc = "<";
        }
        TRecorder r;
        try {
            TXmlRecordReader::Read(doc, {}, r);
        } catch (const TXmlImportError& e) {
            ++refused;
            EXPECT_TRUE(r.Cells.empty());
            EXPECT_FALSE(e.Reason.isEmpty());
        }
    }
    // At least one refusal shows that the mutations really reach the error path.
    EXPECT_GT(refused, 0);
}

// The outside checks say no to broken documents (so their yes means something).
TEST(ExternalChecks, RejectBrokenDocuments)
{
    // If either tool is missing, the whole test is skipped. Each tool must have run, and must
    // refuse its broken input, before its acceptance of a valid one means anything.
    const TExternalResult xml = XmlLint("<list><row></list>");
    if (xml.Status == TExternalResult::Missing)
        GTEST_SKIP() << xml.Output.constData();
    ASSERT_EQ(xml.Status, TExternalResult::Ran) << xml.Output.constData();
    EXPECT_FALSE(xml.Ok);
    const TExternalResult json = JsonTool("{\"grid\":[}");
    if (json.Status == TExternalResult::Missing)
        GTEST_SKIP() << json.Output.constData();
    ASSERT_EQ(json.Status, TExternalResult::Ran) << json.Output.constData();
    EXPECT_FALSE(json.Ok);
    EXPECT_TRUE(JsonTool("{\"grid\":[]}").Ok);
    EXPECT_TRUE(XmlLint("<list/>").Ok);
}
