// HTML export pieces: the table tag, style classes, cell lines, the entity
// conversion, the address step and the clipboard envelope.
#include "ExternalCheck.h"
#include "HtmlExport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(HtmlExport, TableOpeningTag)
{
    THTMLSettings st;
    EXPECT_EQ(HtmlTableOpenTag(st),
              u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">"_s);
    // The expected tag keeps "%1" literally and turns only the summary's quotes into &quot;, while
    // the table style text is inserted unchanged between the two-space gaps.
    st.SetSummary(u"Sum %1 \"q\""_s);
    st.SetTableStyle(u"style=\"x\""_s);
    st.SetBorderSize(2);
    st.SetWidth(50);
    EXPECT_EQ(
        HtmlTableOpenTag(st),
        u"<table border=\"2\" cellspacing=\"0\" cellpadding=\"0\" summary=\"Sum %1 &quot;q&quot;\"  style=\"x\"  width=\"50%\">"_s);
}

// From the expectations, Assign carries over the border size, the XHTML flag and the header text,
// but b keeps its own ExportImages (true) and its empty column widths, so a's false and its width
// 10 are not copied.
TEST(HtmlExport, SettingsAssignKeepsImagesAndWidths)
{
    THTMLSettings a, b;
    a.SetBorderSize(3);
    a.SetXHTML(true);
    a.SetExportImages(false);
    a.ColWidths() << 10;
    a.SetHeaderText(u"h"_s);
    b.Assign(a);
    EXPECT_EQ(b.BorderSize(), 3);
    EXPECT_TRUE(b.XHTML());
    EXPECT_EQ(b.HeaderText(), u"h"_s);
    EXPECT_TRUE(b.ExportImages());
    EXPECT_TRUE(b.ColWidths().isEmpty());
}

TEST(HtmlExport, StyleClassesAreSharedAndOrdered)
{
    THtmlCellStyle plain;
    plain.HasBackground = true;
    plain.Background = 0xFFFFFF;
    plain.HasColor = true;
    plain.Color = 0x0000FF;
    plain.SizePt = 8;
    plain.Family = u"Tahoma"_s;
    THtmlCellStyle bold = plain;
    bold.Bold = true;
    bold.Italic = true;
    bold.HAlign = 1;
    bold.VAlign = 2;
    // The class text follows a fixed order: background, color, size, italic, bold, family,
    // text-align, vertical-align. With HAlign 0 no text-align is written and vertical-align
    // defaults to top; HAlign 1 gives right and VAlign 2 gives bottom.
    EXPECT_EQ(
        HtmlStyleClassText(plain),
        u"background-color: #FFFFFF;color: #0000FF;font-size:8pt;font-family: Tahoma;vertical-align: top"_s);
    EXPECT_EQ(HtmlStyleClassText(bold),
              u"background-color: #FFFFFF;color: #0000FF;font-size:8pt;font-style: "
              u"italic;font-weight: bold;"
              u"font-family: Tahoma;text-align: right;vertical-align: bottom"_s);
    // IndexOf gives an equal text the index it already has and a new text the next free index.
    // StyleBlock then lists the texts as .c0, .c1 and so on in that order, with CR LF line ends.
    THtmlStyleClasses classes;
    EXPECT_EQ(classes.IndexOf(HtmlStyleClassText(plain)), 0);
    EXPECT_EQ(classes.IndexOf(HtmlStyleClassText(plain)), 0);
    EXPECT_EQ(classes.IndexOf(HtmlStyleClassText(bold)), 1);
    EXPECT_EQ(classes.StyleBlock(), u"<style>\r\n.c0 {"_s + HtmlStyleClassText(plain) +
                                        u"}\r\n.c1 {"_s + HtmlStyleClassText(bold) +
                                        u"}\r\n</style>\r\n"_s);
    // Each colour byte becomes two upper-case hex digits, zero-padded, so 0x0A0B0C gives "0A0B0C".
    EXPECT_EQ(HtmlColorHex(0x0A0B0C), u"0A0B0C"_s);
}

// The cell fields are read positionally. The first is the class index; the second and third add
// columns and rows, so 1 and 2 give colspan 2 and rowspan 3. A false fourth adds nowrap, and a
// width of -1 writes none. An HTML width is unquoted, an XHTML width quoted. With empty text, a
// true last flag gives the upper-case </TD> close.
TEST(HtmlExport, CellLines)
{
    struct Case {
        THtmlCellLine cell;
        bool xhtml;
        QString expected;
    } cases[] = {
        {{0, 0, 0, true, -1, u"x"_s, false}, false, u"<td class=\"c0\">x</td>"_s},
        {{3, 1, 2, true, -1, u"x"_s, false},
         false,
         u"<td class=\"c3\" colspan=\"2\" rowspan=\"3\">x</td>"_s},
        {{0, 0, 4, false, 50, u"x"_s, false},
         false,
         u"<td class=\"c0\" rowspan=\"5\" nowrap=\"nowrap\" width=50>x</td>"_s},
        {{0, 0, 0, true, 80, u"x"_s, false}, true, u"<td class=\"c0\" width=\"80\">x</td>"_s},
        {{0, 0, 0, true, -1, u""_s, true}, false, u"<td class=\"c0\"></TD>"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlCellLine(c.cell, c.xhtml), c.expected);
}

// HTML output uses named entities and XHTML uses decimal references. "*amp;" comes out as "&amp;".
// ã, Ã, õ, Õ and ß are left as they are in both modes.
TEST(HtmlExport, EntityConversion)
{
    struct Case {
        QString in;
        QString html, xhtml;
    } cases[] = {
        {u"a<b"_s, u"a&lt;b"_s, u"a&lt;b"_s},
        {u"R&D \"x\" *amp; >"_s, u"R&amp;D &quot;x&quot; &amp; &gt;"_s,
         u"R&amp;D &quot;x&quot; &amp; &gt;"_s},
        {u"\u00e9\u00c8\u00f6\u00c2\u00e7\u00d8\u00e5\u00a9\u00ae\u20ac\u00ab\u00bb"_s,
         u"&eacute;&Egrave;&ouml;&Acirc;&ccedil;&Oslash;&aring;&copy;&reg;&euro;&laquo;&raquo;"_s,
         u"&#233;&#200;&#246;&#194;&#231;&#216;&#229;&#169;&#174;&#8364;&#171;&#187;"_s},
        {u"\u00e3\u00c3\u00f5\u00d5\u00df"_s, u"\u00e3\u00c3\u00f5\u00d5\u00df"_s,
         u"\u00e3\u00c3\u00f5\u00d5\u00df"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlConvertSpecialChars(c.in, false), c.html);
        EXPECT_EQ(HtmlConvertSpecialChars(c.in, true), c.xhtml);
    }
    // HtmlEscape handles only <, >, & and the double quote, in a single pass.
    EXPECT_EQ(HtmlEscape(u"<a href=\"x\">&</a>"), u"&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"_s);
    // Each space of a run becomes &nbsp;, so two spaces give two entities.
    EXPECT_EQ(HtmlNonBreaking(u"a  b", false), u"a&nbsp;&nbsp;b"_s);
    // A CR LF becomes a break tag followed by a bare LF. XHTML uses the self-closing form.
    EXPECT_EQ(HtmlLineBreaks(u"a\r\nb", false), u"a<br>\nb"_s);
    EXPECT_EQ(HtmlLineBreaks(u"a\r\nb", true), u"a<br />\nb"_s);
}

TEST(HtmlExport, AddressStep)
{
    struct Case {
        QString text;
        bool full, xhtml;
        QString expected;
    } cases[] = {
        {u"abc://def"_s, false, false, u"<a href=abc://def>def</a>"_s},
        {u"abc://def"_s, true, false, u"<a href=abc://def>abc://def</a>"_s},
        {u"abc://def"_s, false, true, u"<a href=\"abc://def\">def</a>"_s},
        {u"mailto:me@x.org"_s, false, false, u"<a href=mailto:me@x.org>me@x.org</a>"_s},
        {u"http://x/?a=1&b=\"2\" z"_s, true, false,
         u"<a href=\"http://x/?a=1&amp;b=&quot;2&quot; z\">http://x/?a=1&amp;b=&quot;2&quot; z</a>"_s},
        {u"plain text"_s, false, false, u"plain text"_s},
        {u"<a href=x://y>y</a>"_s, false, false, u"<a href=x://y>y</a>"_s},
    };
    for (const Case& c : cases) {
        // A text that starts with '<' is passed as its own shown form; every other text is escaped
        // first, so the step receives both the raw and the shown forms.
        const bool markup = c.text.startsWith(u'<');
        const QString shown = markup ? c.text : HtmlEscape(c.text);
        EXPECT_EQ(HtmlAddressStep(c.text, shown, c.full, c.xhtml), c.expected)
            << c.text.toStdString();
    }
}

// The header is fixed-length, so StartHTML is 97 for every document, even an empty one. The
// offsets count UTF-8 bytes, so é and € add 2 and 3 bytes. EndHTML is the total size, and a fixed
// 32-byte tail follows the fragment.
TEST(HtmlExport, ClipboardEnvelopeOffsets)
{
    for (const QString& doc : {u"<table></table>"_s, u"<p>\u00e9\u20ac</p>"_s, QString()}) {
        const QByteArray env = HtmlClipboardEnvelope(doc);
        // The lambda reads the 8 characters after the key as a decimal number. Text that is not a
        // number gives 0, which then fails the equality checks.
        auto number = [&](const char* key) {
            const qsizetype at = env.indexOf(key);
            return env.mid(at + qsizetype(strlen(key)), 8).toLongLong();
        };
        const qint64 startHtml = number("StartHTML:"), endHtml = number("EndHTML:");
        const qint64 startFrag = number("StartFragment:"), endFrag = number("EndFragment:");
        EXPECT_EQ(startHtml, 97);
        EXPECT_TRUE(env.mid(startHtml).startsWith("<!DOCTYPE HTML PUBLIC"));
        EXPECT_TRUE(env.left(startFrag).endsWith("<!--StartFragment-->"));
        EXPECT_EQ(env.mid(startFrag, endFrag - startFrag), doc.toUtf8());
        EXPECT_TRUE(env.mid(endFrag).startsWith("<!--EndFragment-->"));
        EXPECT_EQ(endHtml, env.size());
        EXPECT_EQ(endHtml - endFrag, 32);
        EXPECT_TRUE(env.contains("charset=utf-8"));
    }
}

// The family "A & B" must reach the XHTML style block escaped, or xmllint refuses the document.
// When xmllint is not installed, the test is skipped.
TEST(HtmlExport, XhtmlPrologIsWellFormed)
{
    THtmlStyleClasses classes;
    THtmlCellStyle st;
    st.Family = u"A & B"_s;
    classes.IndexOf(HtmlStyleClassText(st));
    const QString doc =
        XhtmlProlog() + u"<head><title></title>"_s + classes.StyleBlock(true) +
        u"</head><body><table><tr>"_s +
        HtmlCellLine({0, 1, 0, false, 5, HtmlConvertSpecialChars(u"\u00e9 & <x>"), false}, true) +
        u"</tr></table>"_s + XhtmlEpilog();
    EXPECT_WELL_FORMED_XML(doc.toUtf8());
}
