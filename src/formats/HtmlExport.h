/// @file
/// Pieces of the HTML table export: the settings, the text conversions, the
/// style classes, the table and cell lines, and the clipboard envelope.
///
/// A document is, in order: with XHTML the prolog (XML declaration, the
/// XHTML 1.0 Strict document type, the root element and a head); the header
/// text and prefix tag; the style block (".c0 {...}" per class); the table
/// lines; the suffix tag and footer text; with XHTML the closing body and
/// root.  Every line ends in CR LF.
///
/// In XHTML mode everything written is well-formed XML: attribute values are
/// quoted, empty elements closed ("<br />", "<img ... />"), and character
/// entities other than the five of XML become numeric references.
#pragma once

#include "XmlChars.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QHash>

#include <cstdint>

/// A list of column widths in pixels.
using TIntList = QList<int32_t>;

/// One setting: the getter Name(), the setter SetName(value) and the field FName.
#define ZELK_HTML_SETTING(Type, Name, Default)      \
public:                                             \
    Type Name() const { return F##Name; }           \
    void Set##Name(Type value) { F##Name = value; } \
                                                    \
private:                                            \
    Type F##Name = Default;

/// The options of the HTML export. Each setting Name is read with Name() and changed
/// with SetName(value).
class THTMLSettings {
    /// The table's border width (the border attribute). Default: 1.
    ZELK_HTML_SETTING(int, BorderSize, 1)
    /// The table's cell spacing (the cellspacing attribute). Default: 0.
    ZELK_HTML_SETTING(int, CellSpacing, 0)
    /// The table's cell padding (the cellpadding attribute). Default: 0.
    ZELK_HTML_SETTING(int, CellPadding, 0)
    /// The table's width in percent of the page. Default: 100.
    ZELK_HTML_SETTING(int, Width, 100)
    /// Further attributes written into the table's opening tag. Default: empty.
    ZELK_HTML_SETTING(QString, TableStyle, QString())
    /// The table's summary attribute (and the page title of XHTML). Default: empty.
    ZELK_HTML_SETTING(QString, Summary, QString())
    /// Text written before the table. Default: empty.
    ZELK_HTML_SETTING(QString, HeaderText, QString())
    /// Text written after the table. Default: empty.
    ZELK_HTML_SETTING(QString, FooterText, QString())
    /// Mark-up written just before the table. Default: empty.
    ZELK_HTML_SETTING(QString, PrefixTag, QString())
    /// Mark-up written just after the table. Default: empty.
    ZELK_HTML_SETTING(QString, SuffixTag, QString())
    /// A file whose lines are written before the document. Default: empty.
    ZELK_HTML_SETTING(QString, HeaderFile, QString())
    /// A file whose lines are written after the document. Default: empty.
    ZELK_HTML_SETTING(QString, FooterFile, QString())
    /// Cell colours become style classes. Default: true.
    ZELK_HTML_SETTING(bool, SaveColor, true)
    /// Cell fonts become style classes. Default: true.
    ZELK_HTML_SETTING(bool, SaveFonts, true)
    /// Special characters of data cells become entities. Default: false.
    ZELK_HTML_SETTING(bool, ConvertSpecialChars, false)
    /// Spaces in data cells do not break (non-breaking spaces). Default: false.
    ZELK_HTML_SETTING(bool, NonBreakingText, false)
    /// Cell pictures are written as image files and shown in their cells. Default: true.
    ZELK_HTML_SETTING(bool, ExportImages, true)
    /// Write XHTML instead of HTML. Default: false.
    ZELK_HTML_SETTING(bool, XHTML, false)
    /// Open the written file afterwards. Default: false.
    ZELK_HTML_SETTING(bool, AutoPreview, false)

public:
    /// Optional widths of the columns (read only: the list itself is owned here).
    TIntList& ColWidths() { return FColWidths; }
    /// Optional widths of the columns (read only).
    const TIntList& ColWidths() const { return FColWidths; }

    /// Copies every setting except ExportImages and ColWidths.
    void Assign(const THTMLSettings& source);

private:
    TIntList FColWidths;
};

#undef ZELK_HTML_SETTING

/// The entity conversion of data cells: "&" (and the marker "*amp;"), the
/// double quote, "<" and ">" become entities, then 51 accented letters and
/// signs their named entities (numeric references with xhtml).  Other
/// characters, the tilde letters among them, stay.
QString HtmlConvertSpecialChars(QStringView text, bool xhtml = false);
/// Escapes "&", "<", ">" and the double quote.
QString HtmlEscape(QStringView text);
/// Every space becomes a non-breaking space entity.
QString HtmlNonBreaking(QStringView text, bool xhtml = false);
/// The entity for an empty cell: "&nbsp;" ("&#160;" with xhtml).
QString HtmlEmptyCell(bool xhtml);
/// Each CR becomes "<br>" ("<br />" with xhtml); line feeds stay.
QString HtmlLineBreaks(QStringView text, bool xhtml);

/// The address step: a text holding "://" (or "mailto:") and no "</" becomes
/// a link to itself, showing the whole text (full) or what follows the
/// scheme (at most 255 characters).  The address is escaped in the href, which
/// is quoted when it needs to be (always with xhtml).  `shown` is the text as
/// it goes into the cell (already escaped or converted by the caller).
QString HtmlAddressStep(const QString& address, const QString& shown, bool full, bool xhtml);

/// An RGB value (0xRRGGBB) as six upper-case hexadecimal digits.
QString HtmlColorHex(uint32_t rgb);

/// What a cell's style class is made of.
struct THtmlCellStyle {
    /// Whether the cell has a background colour.
    bool HasBackground = false;
    uint32_t Background = 0;  ///< 0xRRGGBB
    /// Whether the cell has a text colour.
    bool HasColor = false;
    /// The text colour, 0xRRGGBB.
    uint32_t Color = 0;
    /// The font size in points; 0: none given.
    int SizePt = 0;
    /// Italic text.
    bool Italic = false;
    /// Bold text.
    bool Bold = false;
    /// The font family; empty: none given.
    QString Family;
    int HAlign = 0;  ///< 0 left, 1 right, 2 centre
    int VAlign = 0;  ///< 0 top, 1 middle, 2 bottom
};
/// The style class text of a cell style (the declarations between the braces).
QString HtmlStyleClassText(const THtmlCellStyle& style);

/// Style classes in order of first use; equal texts share a class.
class THtmlStyleClasses {
public:
    /// The index of the class with this text, added when it is new.
    int IndexOf(const QString& classText);
    /// The same for a style, whose text is made only the first time it is seen.
    int IndexOf(const THtmlCellStyle& style);
    /// The number of classes.
    int Count() const { return int(FTexts.size()); }
    /// "<style>", ".c0 {...}" per class and "</style>", each line ending in CR LF;
    /// with xhtml the element carries its type and the class texts are escaped.
    QString StyleBlock(bool xhtml = false) const;

private:
    QStringList FTexts;
    QHash<QString, int> FIndex;
    QHash<QByteArray, int> FStyleIndex;
};

/// The table's opening tag (without line break).
QString HtmlTableOpenTag(const THTMLSettings& settings);

/// One table cell as the export writes it.
struct THtmlCellLine {
    /// The index of the cell's style class.
    int ClassIndex = 0;
    int ColSpan = 0;  ///< cells the range reaches to the right (0: none)
    int RowSpan = 0;  ///< cells it reaches downwards
    /// Whether the text may wrap (else the cell carries "nowrap").
    bool WordWrap = true;
    int Width = -1;  ///< -1: no width attribute
    /// The cell's content, already converted.
    QString Content;
    bool UpperEndTag = false;  ///< "</TD>" (an image-list cell without its picture)
};
/// The "<TD ...>" line of one cell with its content and end tag.
QString HtmlCellLine(const THtmlCellLine& cell, bool xhtml);

/// The XHTML prolog (XML declaration naming `encoding`, document type, root
/// element), and the end of body and root.
QString XhtmlProlog(const QString& encoding = QStringLiteral("utf-8"));
/// The end of body and root that close XhtmlProlog().
QString XhtmlEpilog();

/// The HTML clipboard envelope of a document: the header with the offsets of
/// the page and the fragment, the page around the fragment, all as UTF-8 (the
/// page's meta element declares utf-8).
QByteArray HtmlClipboardEnvelope(const QString& document);
