// Documents opened to take a table (.odt, .docx). First byte: bit 0 odd takes
// the rest as the package as it is, even packs it as the document part
// (content.xml or word/document.xml, by bit 1) with what the format needs
// around it; bit 2 inserts at the start instead of after the bookmark "b".
#include "DocumentWriter.h"
#include "FuzzFiles.h"
#include "FuzzTarget.h"

ZELK_FUZZ_TARGET(document)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const bool docx = data[0] & 2;
    const QString name = docx ? QStringLiteral("in.docx") : QStringLiteral("in.odt");
    const QString path = fuzzfiles::Path(name);
    if (data[0] & 1) {
        fuzzfiles::Write(name, rest);
    } else if (docx) {
        if (!fuzzfiles::WritePackage(
                path,
                {{QStringLiteral("[Content_Types].xml"),
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></"
                  "Types>"},
                 {QStringLiteral("_rels/.rels"),
                  "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                 {QStringLiteral("word/document.xml"), rest.toByteArray()}}))
            return 0;
    } else {
        if (!fuzzfiles::WritePackage(
                path, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                       {QStringLiteral("content.xml"), rest.toByteArray()}}))
            return 0;
    }
    TDocTable table;
    table.Rows = 2;
    table.Cols = 2;
    table.Texts = {QStringLiteral("a"), QStringLiteral("b&<"), QStringLiteral("two\nlines"),
                   QString()};
    table.Aligns = {daLeft, daRight, daCenter, daLeft};
    try {
        InsertIntoDocument(path, table, data[0] & 4 ? dpStart : dpBookmark, QStringLiteral("b"));
    } catch (const EOfficeError&) {
    }
    return 0;
}
