/*
 * Builds the pieces of an HTML table export: escaping and entity conversion, link wrapping for
 * addresses, CSS classes shared by cells of equal style, table and cell tags, the XHTML prolog and
 * epilog, and a clipboard envelope with byte offsets. THtmlStyleClasses numbers the classes: a
 * cell style is looked up by a compact key, its CSS text is interned once, and StyleBlock writes
 * one ".cN" rule per number in order of first use. The class numbers that HtmlCellLine writes must
 * therefore come from the same object whose StyleBlock is emitted. The xhtml flag switches several
 * helpers to numeric entities, "<br />" and quoted attribute values.
 */
#include "HtmlExport.h"

#include <array>

// Copies the settings field by field, so a field of THTMLSettings is copied only once it is listed
// here.
void THTMLSettings::Assign(const THTMLSettings& source)
{
    FBorderSize = source.FBorderSize;
    FCellSpacing = source.FCellSpacing;
    FCellPadding = source.FCellPadding;
    FWidth = source.FWidth;
    FTableStyle = source.FTableStyle;
    FSummary = source.FSummary;
    FHeaderText = source.FHeaderText;
    FFooterText = source.FFooterText;
    FPrefixTag = source.FPrefixTag;
    FSuffixTag = source.FSuffixTag;
    FHeaderFile = source.FHeaderFile;
    FFooterFile = source.FFooterFile;
    FSaveColor = source.FSaveColor;
    FSaveFonts = source.FSaveFonts;
    FConvertSpecialChars = source.FConvertSpecialChars;
    FNonBreakingText = source.FNonBreakingText;
    FXHTML = source.FXHTML;
    FAutoPreview = source.FAutoPreview;
}

namespace {

// One named entity: the UTF-16 code unit it replaces and its name, written without the "&" and
// ";".
struct TEntity {
    char16_t Char;
    const char* Name;
};

// The named entities of the conversion: the vowels with acute, grave,
// diaeresis and circumflex in both cases, then the other letters and signs.
constexpr std::array<TEntity, 51> kEntities{{
    {0xE9, "eacute"}, {0xE8, "egrave"}, {0xEB, "euml"},   {0xEA, "ecirc"},  {0xF3, "oacute"},
    {0xF2, "ograve"}, {0xF6, "ouml"},   {0xF4, "ocirc"},  {0xED, "iacute"}, {0xEC, "igrave"},
    {0xEF, "iuml"},   {0xEE, "icirc"},  {0xFA, "uacute"}, {0xF9, "ugrave"}, {0xFC, "uuml"},
    {0xFB, "ucirc"},  {0xE1, "aacute"}, {0xE0, "agrave"}, {0xE4, "auml"},   {0xE2, "acirc"},
    {0xC9, "Eacute"}, {0xC8, "Egrave"}, {0xCB, "Euml"},   {0xCA, "Ecirc"},  {0xD3, "Oacute"},
    {0xD2, "Ograve"}, {0xD6, "Ouml"},   {0xD4, "Ocirc"},  {0xCD, "Iacute"}, {0xCC, "Igrave"},
    {0xCF, "Iuml"},   {0xCE, "Icirc"},  {0xDA, "Uacute"}, {0xD9, "Ugrave"}, {0xDC, "Uuml"},
    {0xDB, "Ucirc"},  {0xC1, "Aacute"}, {0xC0, "Agrave"}, {0xC4, "Auml"},   {0xC2, "Acirc"},
    {0xE7, "ccedil"}, {0xC7, "Ccedil"}, {0xF8, "oslash"}, {0xD8, "Oslash"}, {0xE5, "aring"},
    {0xC5, "Aring"},  {0xA9, "copy"},   {0xAE, "reg"},    {0x20AC, "euro"}, {0xAB, "laquo"},
    {0xBB, "raquo"},
}};

// A linear search over the table that returns the first match, or null when the character has no
// named entity.
const TEntity* FindEntity(char16_t c)
{
    for (const TEntity& e : kEntities)
        if (e.Char == c)
            return &e;
    return nullptr;
}

// Values of attributes written without quotes must not hold these.
bool NeedsQuotes(QStringView v)
{
    // An empty value counts as needing quotes, so href="" is written rather than a bare "href=".
    if (v.isEmpty())
        return true;
    for (QChar c : v)
        if (c.isSpace() || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' ||
            c == u'`' || c == u'&')
            return true;
    return false;
}

}  // namespace

// "&" is replaced before the other characters, so the ampersands of the entities added later are
// not escaped a second time. A listed character becomes "&name;" in HTML or "&#code;" with its
// decimal code in XHTML.
QString HtmlConvertSpecialChars(QStringView text, bool xhtml)
{
    // "&" goes through the marker "*amp;", so a marker already in the text
    // also ends up as "&amp;".
    QString s = text.toString();
    s.replace(u'&', QLatin1StringView("*amp;"));
    s.replace(QLatin1StringView("*amp;"), QLatin1StringView("&amp;"));
    s.replace(u'"', QLatin1StringView("&quot;"));
    s.replace(u'<', QLatin1StringView("&lt;"));
    s.replace(u'>', QLatin1StringView("&gt;"));
    QString out;
    out.reserve(s.size());
    // Only characters at or above 0xA0 are looked up, so plain ASCII skips the 51-entry search.
    for (QChar c : s) {
        const TEntity* e = c.unicode() >= 0xA0 ? FindEntity(c.unicode()) : nullptr;
        if (!e)
            out += c;
        else if (xhtml)
            out += QStringLiteral("&#%1;").arg(int(e->Char));
        else
            out += u'&' + QLatin1StringView(e->Name) + u';';
    }
    return out;
}

// Escapes only the four characters that break markup or double-quoted attributes; unlike
// HtmlConvertSpecialChars it leaves single quotes and non-ASCII characters as they are.
QString HtmlEscape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1StringView("&amp;"); break;
        case u'<': out += QLatin1StringView("&lt;"); break;
        case u'>': out += QLatin1StringView("&gt;"); break;
        case u'"': out += QLatin1StringView("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString HtmlEmptyCell(bool xhtml)
{
    // XHTML gets the numeric form because "&nbsp;" is not one of XML's predefined entities.
    return xhtml ? QStringLiteral("&#160;") : QStringLiteral("&nbsp;");
}

QString HtmlNonBreaking(QStringView text, bool xhtml)
{
    QString s = text.toString();
    // "a b" becomes "a&nbsp;b"; the text is not escaped here, and escaping the result afterwards
    // would turn the added entities into visible text.
    s.replace(u' ', HtmlEmptyCell(xhtml));
    return s;
}

QString HtmlLineBreaks(QStringView text, bool xhtml)
{
    QString s = text.toString();
    // Only carriage returns are replaced, so a "\r\n" pair keeps its "\n" after the break tag.
    s.replace(u'\r', xhtml ? QStringLiteral("<br />") : QStringLiteral("<br>"));
    return s;
}

QString HtmlAddressStep(const QString& address, const QString& shown, bool full, bool xhtml)
{
    // An address that already holds a closing tag is left as the shown text.
    if (address.contains(QLatin1StringView("</")))
        return shown;
    auto link = [&](QLatin1StringView scheme) -> QString {
        const qsizetype at = address.indexOf(scheme);
        if (at < 0)
            return QString();
        // The shown part: the cell's text as converted, or what follows the scheme.
        QString visible = shown;
        if (!full) {
            const qsizetype sat = shown.indexOf(scheme);
            visible = sat >= 0 ? shown.mid(sat + scheme.size(), 255)
                               : HtmlEscape(address.mid(at + scheme.size(), 255));
        }
        const QString href = HtmlEscape(address);
        const QString attr = xhtml || NeedsQuotes(address) ? u'"' + href + u'"' : href;
        return QStringLiteral("<a href=") + attr + u'>' + visible + QLatin1StringView("</a>");
    };
    QString result = shown;
    if (const QString a = link(QLatin1StringView("://")); !a.isEmpty())
        result = a;
    // "mailto:" is tried after "://" and overrides it, so an address holding both becomes a mailto
    // link.
    if (const QString m = link(QLatin1StringView("mailto:")); !m.isEmpty())
        result = m;
    return result;
}

QString HtmlColorHex(uint32_t rgb)
{
    // Only the low 24 bits are kept, padded to six upper-case hex digits: 0xAB12CD gives "AB12CD",
    // and 0x5 gives "000005".
    return QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QChar(u'0')).toUpper();
}

QString HtmlStyleClassText(const THtmlCellStyle& st)
{
    QStringList items;
    if (st.HasBackground)
        items << QStringLiteral("background-color: #") + HtmlColorHex(st.Background);
    if (st.HasColor)
        items << QStringLiteral("color: #") + HtmlColorHex(st.Color);
    // Size, family and vertical alignment are always written. Colours, italic, bold and horizontal
    // alignment are written only when set, and an HAlign other than 1 or 2 adds nothing.
    items << QStringLiteral("font-size:%1pt").arg(st.SizePt);
    if (st.Italic)
        items << QStringLiteral("font-style: italic");
    if (st.Bold)
        items << QStringLiteral("font-weight: bold");
    items << QStringLiteral("font-family: ") + st.Family;
    if (st.HAlign == 1)
        items << QStringLiteral("text-align: right");
    else if (st.HAlign == 2)
        items << QStringLiteral("text-align: center");
    static const char* const valign[] = {"vertical-align: top", "vertical-align: middle",
                                         "vertical-align: bottom"};
    // A VAlign outside 0..2 falls back to top instead of indexing past the array.
    items << QLatin1StringView(valign[st.VAlign >= 0 && st.VAlign <= 2 ? st.VAlign : 0]);
    return items.join(u';');
}

// Interns a class text: an equal text always gets the same index, and a new text gets the next
// index in order of first use.
int THtmlStyleClasses::IndexOf(const QString& classText)
{
    const auto it = FIndex.constFind(classText);
    if (it != FIndex.constEnd())
        return it.value();
    const int index = int(FTexts.size());
    FTexts.append(classText);
    FIndex.insert(classText, index);
    return index;
}

// Styles are first looked up by a byte key, so a repeated style skips building its CSS text. The
// key is four 32-bit words followed by the family's UTF-16 bytes; a colour that is not set is
// keyed as 0xFF000000.
int THtmlStyleClasses::IndexOf(const THtmlCellStyle& st)
{
    // A compact key of the style: the fields in a fixed layout, then the family.
    QByteArray key;
    key.reserve(40 + st.Family.size() * 2);
    auto put = [&key](uint32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(st.HasBackground ? st.Background : 0xFF000000u);
    put(st.HasColor ? st.Color : 0xFF000000u);
    put(uint32_t(st.SizePt));
    // Italic goes in bit 0, Bold in bit 1, HAlign from bit 2 and VAlign from bit 8; e.g. bold,
    // right-aligned and middle gives 2|4|256 = 262.
    put(uint32_t(st.Italic) | uint32_t(st.Bold) << 1 | uint32_t(st.HAlign) << 2 |
        uint32_t(st.VAlign) << 8);
    key.append(reinterpret_cast<const char*>(st.Family.utf16()), st.Family.size() * 2);
    const auto it = FStyleIndex.constFind(key);
    if (it != FStyleIndex.constEnd())
        return it.value();
    // Two styles with different keys can produce the same text, and then they share one class
    // index.
    const int index = IndexOf(HtmlStyleClassText(st));
    FStyleIndex.insert(key, index);
    return index;
}

QString THtmlStyleClasses::StyleBlock(bool xhtml) const
{
    QString s =
        xhtml ? QStringLiteral("<style type=\"text/css\">\r\n") : QStringLiteral("<style>\r\n");
    // Rule i is named ".ci", matching the class "ci" that HtmlCellLine writes. In XHTML the CSS
    // text is escaped because the style element's content is parsed as XML.
    for (qsizetype i = 0; i < FTexts.size(); ++i)
        s += QStringLiteral(".c") + QString::number(i) + QStringLiteral(" {") +
             (xhtml ? HtmlEscape(FTexts[i]) : FTexts[i]) + QStringLiteral("}\r\n");
    s += QStringLiteral("</style>\r\n");
    return s;
}

QString HtmlTableOpenTag(const THTMLSettings& st)
{
    QString summary, style;
    if (!st.Summary().isEmpty())
        summary = QStringLiteral("summary=\"%1\" ").arg(HtmlEscape(st.Summary()));
    // TableStyle is inserted unescaped as raw attribute text, unlike the summary.
    if (!st.TableStyle().isEmpty())
        style = u' ' + st.TableStyle() + u' ';
    // Concatenated rather than filled in with arg(), so that a "%" in the
    // summary or style cannot be taken for a place holder.
    return QStringLiteral("<table border=\"") + QString::number(st.BorderSize()) +
           QStringLiteral("\" cellspacing=\"") + QString::number(st.CellSpacing()) +
           QStringLiteral("\" cellpadding=\"") + QString::number(st.CellPadding()) +
           QStringLiteral("\" ") + summary + style + QStringLiteral(" width=\"") +
           QString::number(st.Width()) + QStringLiteral("%\">");
}

QString HtmlCellLine(const THtmlCellLine& cell, bool xhtml)
{
    QString s;
    s.reserve(40 + cell.Content.size());
    s += QLatin1StringView("<td class=\"c");
    s += QString::number(cell.ClassIndex);
    s += u'"';
    // Spans count the extra cells beyond the first, so 1 writes colspan="2"; zero or a negative
    // value writes no attribute.
    if (cell.ColSpan > 0)
        s += QStringLiteral(" colspan=\"%1\"").arg(cell.ColSpan + 1);
    if (cell.RowSpan > 0)
        s += QStringLiteral(" rowspan=\"%1\"").arg(cell.RowSpan + 1);
    if (!cell.WordWrap)
        s += QLatin1StringView(" nowrap=\"nowrap\"");
    // A negative width writes no attribute; plain HTML leaves the value unquoted.
    if (cell.Width >= 0)
        s += xhtml ? QStringLiteral(" width=\"%1\"").arg(cell.Width)
                   : QStringLiteral(" width=%1").arg(cell.Width);
    s += u'>';
    s += cell.Content;
    // The upper-case end tag is used only in HTML, since XHTML tags must be lower case.
    s += cell.UpperEndTag && !xhtml ? QLatin1StringView("</TD>") : QLatin1StringView("</td>");
    return s;
}

QString XhtmlProlog(const QString& encoding)
{
    // Leaves the html element open: XhtmlEpilog closes body and html, so the head and the opening
    // body tag go in between.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + encoding +
           QStringLiteral("\"?>\r\n") +
           QStringLiteral(
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
               "  \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n");
}

QString XhtmlEpilog() { return QStringLiteral("</body>\r\n</html>\r\n"); }

// Wraps a document in the Windows HTML clipboard format: a header of byte offsets, then a page
// that marks the fragment with StartFragment and EndFragment comments.
QByteArray HtmlClipboardEnvelope(const QString& document)
{
    static const QByteArray kPageStart =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
        "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>"
        "<body><!--StartFragment-->";
    static const QByteArray kPageEnd = "<!--EndFragment--></body></html>";
    const QByteArray fragment = document.toUtf8();
    auto header = [](qsizetype startHtml, qsizetype endHtml, qsizetype startFrag,
                     qsizetype endFrag) {
        auto num = [](qsizetype v) {
            return QByteArray::number(qlonglong(v)).rightJustified(8, '0');
        };
        return "Version:1.0\r\nStartHTML:" + num(startHtml) + "\r\nEndHTML:" + num(endHtml) +
               "\r\nStartFragment:" + num(startFrag) + "\r\nEndFragment:" + num(endFrag) + "\r\n";
    };
    // The header's length does not depend on its numbers (eight digits each).
    const qsizetype startHtml = header(0, 0, 0, 0).size();
    // Offsets are byte counts into the final UTF-8 result. The header is 97 bytes, so StartHTML is
    // 97, StartFragment is 97 plus the page start's length, and each later offset adds the next
    // part's length.
    const qsizetype startFrag = startHtml + kPageStart.size();
    const qsizetype endFrag = startFrag + fragment.size();
    const qsizetype endHtml = endFrag + kPageEnd.size();
    return header(startHtml, endHtml, startFrag, endFrag) + kPageStart + fragment + kPageEnd;
}
