// .xlsx workbooks. First byte odd: the rest is the package as it is (the zip
// layer). Even: the rest is the sheet part, then after a NUL the shared
// strings part, packed with a workbook, its relationships and a styles part
// into a package of stored entries (the XML layer).
#include "FuzzTarget.h"
#include "FuzzWorkbook.h"

ZELK_FUZZ_TARGET(xlsx)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString path = fuzzfiles::Path(QStringLiteral("in.xlsx"));
    if (data[0] & 1) {
        fuzzfiles::Write(QStringLiteral("in.xlsx"), rest);
    } else {
        const auto [sheet, shared] = fuzzfiles::SplitAtNul(rest);
        const bool ok = fuzzfiles::WritePackage(
            path,
            {{QStringLiteral("xl/workbook.xml"),
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships\"><sheets>"
              "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
             {QStringLiteral("xl/_rels/workbook.xml.rels"),
              "<Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "worksheet\" "
              "Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "sharedStrings\" "
              "Target=\"sharedStrings.xml\"/>"
              "<Relationship Id=\"rId3\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
              "Target=\"styles.xml\"/></Relationships>"},
             {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
             {QStringLiteral("xl/sharedStrings.xml"), shared},
             {QStringLiteral("xl/styles.xml"),
              "<styleSheet "
              "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
              "<numFmt numFmtId=\"164\" formatCode=\"hh:mm\"/></numFmts><cellXfs><xf "
              "numFmtId=\"0\"/>"
              "<xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"}});
        if (!ok)
            return 0;
    }
    fuzzbook::LoadEverything(path);
    return 0;
}
