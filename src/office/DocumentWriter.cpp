/*
 * Writes a table of cell texts and alignments into word-processor documents: either a new ODF text
 * or WordprocessingML package, or an existing one with the table inserted into its main XML part.
 * New files get their format from the file extension; existing ones from which main part their
 * package holds. To insert, the code reads the part once with QXmlStreamReader and records the
 * character offsets of the possible places: the start of the body, after a named bookmark, and the
 * end of the body. It then inserts the QXmlStreamWriter output at one offset and keeps the rest of
 * the part's text as it was. A new ODF document reuses InsertOdtTable on a minimal content part,
 * so both ODF paths share one writer.
 */
#include "DocumentWriter.h"

#include "PackageStream.h"
#include "XmlChars.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace {

// Matched against the namespaceUri the reader reports, so whatever prefixes a document uses for
// these namespaces do not matter.
const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString StyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString FoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString WordNs =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// These names are written on cells and paragraphs. InsertOdtTable also looks for them to decide
// whether the style definitions must be added.
const QString RightStyle = QStringLiteral("ZelkCellRight");
const QString CenterStyle = QStringLiteral("ZelkCellCenter");
const QString CellStyle = QStringLiteral("ZelkCell");

// A cell's text for the document's XML: carriage returns go (a line break is
// the LF of CR LF), and characters XML 1.0 cannot hold are shown as U+FFFD,
// as neither format has a way to write them.
QString XmlSafe(const QString& s)
{
    // Works on a copy. Removing CR turns CR LF into the single LF that the writers below turn into
    // a line break.
    QString out = s;
    out.remove(u'\r');
    return ReplaceNonXmlChars(std::move(out));
}

// ---- ODF ----

// One paragraph's content: line breaks, tabs and runs of spaces are elements.
void WriteOdfText(QXmlStreamWriter& w, const QString& text)
{
    // ODF collapses runs of white space, so after a non-space character only one space may stay
    // literal. The rest, and every space at the start of the paragraph or after a line break,
    // become a text:s element with a count. atStart tracks that position.
    QString run;
    int spaces = 0;
    bool atStart = true;
    // For "a  b", the literal space joins "a " and one more becomes <text:s/>. For "   x" at the
    // start, all three become <text:s text:c="3"/>. The run is written out before the element so
    // the text keeps its order.
    auto flush = [&]() {
        if (spaces) {
            if (!atStart) {
                run += u' ';
                --spaces;
            }
            if (spaces) {
                w.writeCharacters(run);
                run.clear();
                w.writeEmptyElement(TextNs, QStringLiteral("s"));
                if (spaces > 1)
                    w.writeAttribute(TextNs, QStringLiteral("c"), QString::number(spaces));
            }
            spaces = 0;
        }
    };
    for (QChar ch : XmlSafe(text)) {
        if (ch == u' ') {
            ++spaces;
            continue;
        }
        // Pending spaces must be resolved before any other character is handled, or they would end
        // up after it.
        flush();
        atStart = false;
        if (ch == u'\t' || ch == u'\n') {
            w.writeCharacters(run);
            run.clear();
            w.writeEmptyElement(TextNs,
                                ch == u'\t' ? QStringLiteral("tab") : QStringLiteral("line-break"));
            // Only a line break resets atStart; a space after a tab stays literal.
            atStart = ch == u'\n';
        } else {
            run += ch;
        }
    }
    flush();
    // Writes the trailing run and any spaces that flush turned literal at the end of the text.
    w.writeCharacters(run);
}

// A fragment with no XML declaration. The namespaces are declared on the table element itself, so
// it stays well formed wherever it is inserted. A single table-column element with a repeat count
// stands for all Cols columns.
QString OdfTableXml(const TDocTable& t, const QString& name)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeNamespace(TableNs, QStringLiteral("table"));
    w.writeNamespace(TextNs, QStringLiteral("text"));
    w.writeNamespace(OfficeNs, QStringLiteral("office"));
    w.writeStartElement(TableNs, QStringLiteral("table"));
    w.writeAttribute(TableNs, QStringLiteral("name"), name);
    w.writeEmptyElement(TableNs, QStringLiteral("table-column"));
    w.writeAttribute(TableNs, QStringLiteral("number-columns-repeated"), QString::number(t.Cols));
    for (int r = 0; r < t.Rows; ++r) {
        w.writeStartElement(TableNs, QStringLiteral("table-row"));
        for (int c = 0; c < t.Cols; ++c) {
            // Texts and Aligns are stored row by row. Cell (r, c) is at r * Cols + c, computed in
            // size_t so large tables do not overflow int.
            const size_t i = size_t(r) * size_t(t.Cols) + size_t(c);
            w.writeStartElement(TableNs, QStringLiteral("table-cell"));
            w.writeAttribute(TableNs, QStringLiteral("style-name"), CellStyle);
            w.writeAttribute(OfficeNs, QStringLiteral("value-type"), QStringLiteral("string"));
            w.writeStartElement(TextNs, QStringLiteral("p"));
            // Left-aligned paragraphs get no style and take the document's default alignment.
            if (t.Aligns[i] != daLeft)
                w.writeAttribute(TextNs, QStringLiteral("style-name"),
                                 t.Aligns[i] == daRight ? RightStyle : CenterStyle);
            WriteOdfText(w, t.Texts[i]);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Produces three sibling style elements with no common root. The namespaces are declared again
// before each start element, because a declaration goes out of scope when its element ends.
QString OdfStylesXml()
{
    QString out;
    QXmlStreamWriter w(&out);
    // Right alignment is written as "end" and centre as "center"; both styles are paragraph styles
    // used on the text:p inside a cell.
    for (const auto& [name, align] : {std::pair{RightStyle, QStringLiteral("end")},
                                      std::pair{CenterStyle, QStringLiteral("center")}}) {
        w.writeNamespace(StyleNs, QStringLiteral("style"));
        w.writeNamespace(FoNs, QStringLiteral("fo"));
        w.writeStartElement(StyleNs, QStringLiteral("style"));
        w.writeAttribute(StyleNs, QStringLiteral("name"), name);
        w.writeAttribute(StyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
        w.writeEmptyElement(StyleNs, QStringLiteral("paragraph-properties"));
        w.writeAttribute(FoNs, QStringLiteral("text-align"), align);
        w.writeEndElement();
    }
    w.writeNamespace(StyleNs, QStringLiteral("style"));
    w.writeNamespace(FoNs, QStringLiteral("fo"));
    w.writeStartElement(StyleNs, QStringLiteral("style"));
    w.writeAttribute(StyleNs, QStringLiteral("name"), CellStyle);
    w.writeAttribute(StyleNs, QStringLiteral("family"), QStringLiteral("table-cell"));
    // The third style, for the cells, gives every cell a thin black border and small padding;
    // writeEndDocument closes the still-open style element.
    w.writeEmptyElement(StyleNs, QStringLiteral("table-cell-properties"));
    w.writeAttribute(FoNs, QStringLiteral("border"), QStringLiteral("0.5pt solid #000000"));
    w.writeAttribute(FoNs, QStringLiteral("padding"), QStringLiteral("0.05cm"));
    w.writeEndDocument();
    return out;
}

// The content part with the table inserted; the places are found as
// character offsets of the part's text, so everything else stays as it was.
QString InsertOdtTable(const QString& xml, const TDocTable& t, TDocPlace place,
                       const QString& bookmark)
{
    // startAt begins just after <office:text>. It then moves past the leading declaration
    // children, which must come before body content, and stops before the first other child. endAt
    // is just before </office:text>, and bookmarkAt just after the bookmark's paragraph.
    const QString part = QStringLiteral("content.xml");
    QXmlStreamReader x(xml);
    qint64 prevEnd = 0;
    qint64 autoBefore = -1, autoStartAfter = -1, autoEndBefore = -1, autoAfter = -1,
           bodyBefore = -1;
    qint64 startAt = -1, endAt = -1, bookmarkAt = -1;
    bool stylesPresent = false, inText = false, bodyContentSeen = false;
    int depth = 0, textDepth = -1, paraDepth = -1, bookmarkPara = -1;
    std::vector<int> paraStack;
    QStringList tableNames;
    static const QStringList decls = {QStringLiteral("forms"),
                                      QStringLiteral("tracked-changes"),
                                      QStringLiteral("variable-decls"),
                                      QStringLiteral("sequence-decls"),
                                      QStringLiteral("user-field-decls"),
                                      QStringLiteral("dde-connection-decls"),
                                      QStringLiteral("alphabetical-index-auto-mark-file"),
                                      QStringLiteral("calculation-settings"),
                                      QStringLiteral("content-validations"),
                                      QStringLiteral("label-ranges")};
    while (!x.atEnd()) {
        const auto token = x.readNext();
        // here is the offset just past the current token and prevEnd the offset just before it, so
        // an insert at prevEnd goes before the token and at here after it.
        const qint64 here = x.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView ns = x.namespaceUri(), name = x.name();
            // Depth 2 means a direct child of the document root element.
            if (depth == 2 && ns == OfficeNs && name == u"automatic-styles") {
                autoBefore = prevEnd;
                autoStartAfter = here;
            } else if (depth == 2 && ns == OfficeNs && name == u"body") {
                bodyBefore = prevEnd;
            } else if (ns == OfficeNs && name == u"text" && textDepth < 0) {
                textDepth = depth;
                inText = true;
                startAt = here;
            } else if (inText && depth == textDepth + 1 && !bodyContentSeen) {
                if (!decls.contains(name.toString()))
                    bodyContentSeen = true, startAt = prevEnd;
            }
            if (ns == StyleNs && name == u"style") {
                const QStringView sn = x.attributes().value(StyleNs, QStringLiteral("name"));
                // If any one of the three names already exists, no style definitions are added at
                // all.
                if (sn == RightStyle || sn == CenterStyle || sn == CellStyle)
                    stylesPresent = true;
            }
            if (ns == TableNs && name == u"table")
                tableNames.append(x.attributes().value(TableNs, QStringLiteral("name")).toString());
            // A stack, because paragraphs can nest (for example inside a table cell within a
            // paragraph); the innermost enclosing paragraph is the one that counts.
            if (ns == TextNs && (name == u"p" || name == u"h"))
                paraStack.push_back(depth);
            // Only the first bookmark with this name counts, whether it is a point bookmark or the
            // start of a range.
            if (ns == TextNs && (name == u"bookmark" || name == u"bookmark-start") &&
                bookmarkAt < 0 && bookmarkPara < 0 && !bookmark.isEmpty() &&
                x.attributes().value(TextNs, QStringLiteral("name")) == bookmark) {
                if (!paraStack.empty())
                    bookmarkPara = paraStack.back();
                else
                    paraDepth = depth;  // not in a paragraph: right after the bookmark itself
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView ns = x.namespaceUri(), name = x.name();
            if (depth == 2 && ns == OfficeNs && name == u"automatic-styles") {
                autoEndBefore = prevEnd;
                autoAfter = here;
            }
            // After each leading declaration's end tag, startAt moves just past it. Example: with
            // forms and sequence-decls first, the table goes after </text:sequence-decls>.
            if (inText && depth == textDepth + 1 && !bodyContentSeen)
                startAt = here;  // after a declaration
            if (depth == textDepth && ns == OfficeNs && name == u"text") {
                endAt = prevEnd;
                inText = false;
            }
            // The end of the paragraph holding the bookmark puts the table right after that
            // paragraph.
            if (!paraStack.empty() && paraStack.back() == depth) {
                if (bookmarkPara == depth && bookmarkAt < 0)
                    bookmarkAt = here;
                paraStack.pop_back();
            }
            if (paraDepth == depth && bookmarkAt < 0)
                bookmarkAt = here;
            --depth;
        }
        prevEnd = here;
    }
    CheckPartXml(x, part);
    // Without an office:text element there is no place to put the table.
    if (endAt < 0 || startAt < 0)
        throw EOfficeError(QStringLiteral("the package holds no text document"));
    // dpStart always uses startAt. Any other place uses the bookmark if one was found, and
    // otherwise falls back to the end of the text.
    qint64 at = place == dpStart ? startAt : bookmarkAt >= 0 ? bookmarkAt : endAt;
    // Picks the first TableN name not already taken. With Table1 and Table3 present, the new table
    // is Table2.
    int n = 1;
    while (tableNames.contains(QStringLiteral("Table%1").arg(n)))
        ++n;
    QString result = xml;
    result.insert(at, OdfTableXml(t, QStringLiteral("Table%1").arg(n)));
    // The paragraph styles for aligned cells go before everything above (all
    // offsets used lie after them).
    if (!stylesPresent) {
        // When the start and end tokens end at the same offset, the element was written as a
        // self-closing <office:automatic-styles/>, which has no end tag to insert before.
        if (autoBefore >= 0 && autoStartAfter == autoAfter) {
            // <office:automatic-styles/>: replaced by an element with content
            result.replace(
                autoBefore, autoAfter - autoBefore,
                QStringLiteral(
                    "<office:automatic-styles xmlns:office=\"%1\">%2</office:automatic-styles>")
                    .arg(OfficeNs, OdfStylesXml()));
        } else if (autoEndBefore >= 0) {
            result.insert(autoEndBefore, OdfStylesXml());
        } else if (bodyBefore >= 0) {
            result.insert(
                bodyBefore,
                QStringLiteral(
                    "<office:automatic-styles xmlns:office=\"%1\">%2</office:automatic-styles>")
                    .arg(OfficeNs, OdfStylesXml()));
        }
    }
    return result;
}

void InsertIntoOdt(const QString& fileName, TZipReader& zip, const TDocTable& t, TDocPlace place,
                   const QString& bookmark)
{
    const QString part = QStringLiteral("content.xml");
    // The part is decoded from UTF-8 and written back as UTF-8. ReplaceZipEntry rewrites the named
    // entry of the file on disk.
    ReplaceZipEntry(fileName, part,
                    InsertOdtTable(QString::fromUtf8(zip.Read(part)), t, place, bookmark).toUtf8());
}

// A new text document: the same table in an otherwise empty body. (Qt's
// QTextDocumentWriter splits cells of several paragraphs into several cells
// and writes a line separator as a tab with white space, so it is not used.)
void WriteNewOdt(const QString& fileName, const TDocTable& t)
{
    // The empty automatic-styles element has an end tag, so the styles go in through
    // autoEndBefore. The table goes before the placeholder paragraph, which then follows it.
    const QString empty =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document-content xmlns:office=\"%1\" xmlns:text=\"%2\" office:version=\"1.2\">"
            "<office:automatic-styles></office:automatic-styles><office:body><office:text>"
            "<text:p/></office:text></office:body></office:document-content>")
            .arg(OfficeNs, TextNs);
    TZipWriter zip(fileName);
    // Added first, as ODF packaging requires of the mimetype entry.
    zip.Add(QStringLiteral("mimetype"),
            QByteArrayLiteral("application/vnd.oasis.opendocument.text"), true);
    zip.Add(
        QStringLiteral("META-INF/manifest.xml"),
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<manifest:manifest "
                          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                          "manifest:version=\"1.2\">"
                          "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
                          "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                          "<manifest:file-entry manifest:full-path=\"content.xml\" "
                          "manifest:media-type=\"text/xml\"/>"
                          "</manifest:manifest>"));
    zip.Add(QStringLiteral("content.xml"), InsertOdtTable(empty, t, dpStart, QString()).toUtf8());
    zip.Commit();
}

// ---- WordprocessingML ----

void WriteDocxTable(QXmlStreamWriter& w, const TDocTable& t)
{
    // Writes an empty element with the single w:val attribute that WordprocessingML uses for
    // simple properties.
    auto val = [&](const QString& name, const QString& v) {
        w.writeEmptyElement(WordNs, name);
        w.writeAttribute(WordNs, QStringLiteral("val"), v);
    };
    w.writeStartElement(WordNs, QStringLiteral("tbl"));
    w.writeStartElement(WordNs, QStringLiteral("tblPr"));
    // A width of 0 with type auto leaves the table width to the word processor.
    w.writeEmptyElement(WordNs, QStringLiteral("tblW"));
    w.writeAttribute(WordNs, QStringLiteral("w"), QStringLiteral("0"));
    w.writeAttribute(WordNs, QStringLiteral("type"), QStringLiteral("auto"));
    w.writeStartElement(WordNs, QStringLiteral("tblBorders"));
    // All four outer edges and both inner grid lines get the same single thin border.
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        w.writeEmptyElement(WordNs, QLatin1String(side));
        w.writeAttribute(WordNs, QStringLiteral("val"), QStringLiteral("single"));
        w.writeAttribute(WordNs, QStringLiteral("sz"), QStringLiteral("4"));
        w.writeAttribute(WordNs, QStringLiteral("space"), QStringLiteral("0"));
        w.writeAttribute(WordNs, QStringLiteral("color"), QStringLiteral("auto"));
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(WordNs, QStringLiteral("tblGrid"));
    for (int c = 0; c < t.Cols; ++c) {
        w.writeEmptyElement(WordNs, QStringLiteral("gridCol"));
        // About 9000 twentieths of a point shared by the columns, but never under 400. Example: 4
        // columns get 2250 each, and 30 columns get 400 instead of 300.
        w.writeAttribute(WordNs, QStringLiteral("w"),
                         QString::number(std::max(400, 9000 / std::max(1, t.Cols))));
    }
    w.writeEndElement();
    for (int r = 0; r < t.Rows; ++r) {
        w.writeStartElement(WordNs, QStringLiteral("tr"));
        for (int c = 0; c < t.Cols; ++c) {
            const size_t i = size_t(r) * size_t(t.Cols) + size_t(c);
            w.writeStartElement(WordNs, QStringLiteral("tc"));
            w.writeStartElement(WordNs, QStringLiteral("tcPr"));
            w.writeEmptyElement(WordNs, QStringLiteral("tcW"));
            w.writeAttribute(WordNs, QStringLiteral("w"), QStringLiteral("0"));
            w.writeAttribute(WordNs, QStringLiteral("type"), QStringLiteral("auto"));
            w.writeEndElement();
            w.writeStartElement(WordNs, QStringLiteral("p"));
            if (t.Aligns[i] != daLeft) {
                w.writeStartElement(WordNs, QStringLiteral("pPr"));
                val(QStringLiteral("jc"),
                    t.Aligns[i] == daRight ? QStringLiteral("right") : QStringLiteral("center"));
                w.writeEndElement();
            }
            const QString text = XmlSafe(t.Texts[i]);
            // An empty cell keeps its paragraph but gets no run.
            if (!text.isEmpty()) {
                w.writeStartElement(WordNs, QStringLiteral("r"));
                QString run;
                auto flush = [&]() {
                    if (run.isEmpty())
                        return;
                    w.writeStartElement(WordNs, QStringLiteral("t"));
                    // preserve keeps leading, trailing and repeated spaces, which WordprocessingML
                    // would otherwise drop.
                    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    w.writeCharacters(run);
                    w.writeEndElement();
                    run.clear();
                };
                for (QChar ch : text) {
                    // Line breaks and tabs become br and tab elements inside the same run, between
                    // the text pieces.
                    if (ch == u'\n' || ch == u'\t') {
                        flush();
                        w.writeEmptyElement(
                            WordNs, ch == u'\n' ? QStringLiteral("br") : QStringLiteral("tab"));
                    } else {
                        run += ch;
                    }
                }
                flush();
                w.writeEndElement();
            }
            w.writeEndElement();  // p
            w.writeEndElement();  // tc
        }
        w.writeEndElement();  // tr
    }
    w.writeEndElement();  // tbl
}

// The fragment has two top-level elements, so the namespace is declared before each of them.
QString DocxTableXml(const TDocTable& t)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeNamespace(WordNs, QStringLiteral("w"));
    WriteDocxTable(w, t);
    // A table is followed by a paragraph, as word processors expect.
    w.writeNamespace(WordNs, QStringLiteral("w"));
    w.writeEmptyElement(WordNs, QStringLiteral("p"));
    w.writeEndDocument();  // finishes the empty element
    return out;
}

// Builds word/document.xml in memory, then a package holding it plus the content-types part and
// the package relationships.
void WriteNewDocx(const QString& fileName, const TDocTable& t)
{
    QByteArray doc;
    QXmlStreamWriter w(&doc);
    w.writeStartDocument();
    w.writeNamespace(WordNs, QStringLiteral("w"));
    w.writeStartElement(WordNs, QStringLiteral("document"));
    w.writeStartElement(WordNs, QStringLiteral("body"));
    WriteDocxTable(w, t);
    // The trailing empty paragraph keeps the body from ending in a table.
    w.writeEmptyElement(WordNs, QStringLiteral("p"));
    w.writeEndDocument();
    TZipWriter zip(fileName);
    zip.Add(QStringLiteral("[Content_Types].xml"),
            QByteArrayLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                "</Types>"));
    zip.Add(
        QStringLiteral("_rels/.rels"),
        QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/officeDocument\" Target=\"word/document.xml\"/>"
            "</Relationships>"));
    zip.Add(QStringLiteral("word/document.xml"), doc);
    zip.Commit();
}

void InsertIntoDocx(const QString& fileName, TZipReader& zip, const TDocTable& t, TDocPlace place,
                    const QString& bookmark)
{
    const QString part = QStringLiteral("word/document.xml");
    QString xml = QString::fromUtf8(zip.Read(part));
    QXmlStreamReader x(xml);
    // startAt is just after <w:body>. endAt is before a sectPr that is a direct child of the body,
    // otherwise before </w:body>. bookmarkAt is after the bookmark's paragraph, or after the
    // bookmarkStart itself when it is outside any paragraph.
    qint64 prevEnd = 0, startAt = -1, endAt = -1, bookmarkAt = -1;
    int depth = 0, bodyDepth = -1, bookmarkPara = -1, bookmarkSelf = -1;
    std::vector<int> paraStack;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        const qint64 here = x.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView ns = x.namespaceUri(), name = x.name();
            // Only the first body element sets the start.
            if (ns == WordNs && name == u"body" && bodyDepth < 0) {
                bodyDepth = depth;
                startAt = here;
            } else if (ns == WordNs && name == u"sectPr" && depth == bodyDepth + 1) {
                endAt = prevEnd;  // the section properties stay last
            } else if (ns == WordNs && name == u"p") {
                paraStack.push_back(depth);
            } else if (ns == WordNs && name == u"bookmarkStart" && !bookmark.isEmpty() &&
                       bookmarkAt < 0 && bookmarkPara < 0 && bookmarkSelf < 0 &&
                       x.attributes().value(WordNs, QStringLiteral("name")) == bookmark) {
                if (!paraStack.empty())
                    bookmarkPara = paraStack.back();
                else
                    bookmarkSelf = depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!paraStack.empty() && paraStack.back() == depth) {
                if (bookmarkPara == depth && bookmarkAt < 0)
                    bookmarkAt = here;
                paraStack.pop_back();
            }
            if (bookmarkSelf == depth && bookmarkAt < 0)
                bookmarkAt = here;
            // Reached only when no sectPr set endAt earlier, so a table inserted at the end never
            // follows the section properties.
            if (depth == bodyDepth && endAt < 0)
                endAt = prevEnd;
            --depth;
        }
        prevEnd = here;
    }
    CheckPartXml(x, part);
    if (startAt < 0 || endAt < 0)
        throw EOfficeError(QStringLiteral("the package holds no document body"));
    // A bookmark that is not found falls back to the end of the body rather than failing.
    const qint64 at = place == dpStart ? startAt : bookmarkAt >= 0 ? bookmarkAt : endAt;
    xml.insert(at, DocxTableXml(t));
    ReplaceZipEntry(fileName, part, xml.toUtf8());
}

}  // namespace

TDocFormat DocFormatForName(const QString& fileName)
{
    // Any name not ending in .docx, in any case, is treated as ODF text.
    return fileName.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive) ? dfDocx : dfOdt;
}

void WriteNewDocument(const QString& fileName, const TDocTable& table)
{
    // Tested before the format choice because DocFormatForName would treat .doc as ODF. A .docx
    // name does not end in .doc, so it passes.
    if (fileName.endsWith(QStringLiteral(".doc"), Qt::CaseInsensitive))
        throw EOfficeError(
            QStringLiteral("binary .doc documents are not written; use .odt or .docx"));
    if (DocFormatForName(fileName) == dfDocx)
        WriteNewDocx(fileName, table);
    else
        WriteNewOdt(fileName, table);
}

void InsertIntoDocument(const QString& fileName, const TDocTable& table, TDocPlace place,
                        const QString& bookmark)
{
    // The format of an existing file comes from the package contents, not its name; a
    // WordprocessingML main part is checked first.
    TZipReader zip(fileName);
    if (zip.Contains(QStringLiteral("word/document.xml")))
        InsertIntoDocx(fileName, zip, table, place, bookmark);
    else if (zip.Contains(QStringLiteral("content.xml")))
        InsertIntoOdt(fileName, zip, table, place, bookmark);
    else
        throw EOfficeError(QStringLiteral("the package is no word-processor document"));
}
