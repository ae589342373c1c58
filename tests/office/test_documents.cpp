// Tables written into word-processor documents, checked by reading the
// packages back with Python's zip and XML modules (and odt2txt when present).
#include "OfficeTestSupport.h"
#include "QelGridOffice.h"
#include "SysUtils.h"

#include <QFileInfo>

namespace {

// Prints, for the document's body, one line per paragraph outside tables
// ("P:text") and one per table cell ("C:text|alignment"), in document order.
const QString DumpScript = QStringLiteral(R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
out = []
if 'word/document.xml' in names:
    W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
    body = ET.fromstring(z.read('word/document.xml')).find(W + 'body')
    def text(el):
        s = ''
        for n in el.iter():
            if n.tag == W + 't': s += n.text or ''
            elif n.tag == W + 'br': s += '/'
        return s
    for child in body:
        if child.tag == W + 'p':
            t = text(child)
            if t: out.append('P:' + t)
        elif child.tag == W + 'tbl':
            for tc in child.iter(W + 'tc'):
                jc = tc.find('.//' + W + 'jc')
                out.append('C:' + text(tc) + '|' + (jc.get(W + 'val') if jc is not None else 'left'))
else:
    O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
    T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
    X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
    S = '{urn:oasis:names:tc:opendocument:xmlns:style:1.0}'
    F = '{urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0}'
    root = ET.fromstring(z.read('content.xml'))
    align = {}
    for st in root.iter(S + 'style'):
        pp = st.find(S + 'paragraph-properties')
        if pp is not None and pp.get(F + 'text-align'):
            align[st.get(S + 'name')] = pp.get(F + 'text-align')
    def text(el):
        s = el.text or ''
        for n in el:
            if n.tag == X + 'line-break': s += '/'
            elif n.tag == X + 's': s += ' ' * int(n.get(X + 'c', '1'))
            else: s += text(n)
            s += n.tail or ''
        return s
    body = root.find(O + 'body').find(O + 'text')
    def walk(el):
        for child in el:
            if child.tag in (X + 'p', X + 'h'):
                t = text(child)
                if t: out.append('P:' + t)
            elif child.tag == T + 'table':
                for tc in child.iter(T + 'table-cell'):
                    p = tc.find(X + 'p')
                    a = align.get(p.get(X + 'style-name'), 'left') if p is not None else 'left'
                    a = {'end': 'right', 'start': 'left'}.get(a, a)
                    out.append('C:' + ('/'.join(text(q) for q in tc.iter(X + 'p'))) + '|' + a)
            else:
                walk(child)
    walk(body)
print('\n'.join(out))
)PY");

// Fixture whose SetUp fills a 3×3 grid with one fixed row and one fixed column. Dump reads a saved
// document back as text lines, and TableLines gives the lines that table should produce. Tests may
// change cells, but every comparison with TableLines assumes the SetUp values.
class Documents : public OfficeTest {
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        // SetCells takes the column before the row, so (1, 0) is the "Name" header in row 0 and
        // (0, 1) is the row number "1"; cell (0, 0) stays empty and shows as "C:|left".
        grid.SetColCount(3);
        grid.SetRowCount(3);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        grid.SetCells(1, 0, QStringLiteral("Name"));
        grid.SetCells(2, 0, QStringLiteral("Price"));
        grid.SetCells(0, 1, QStringLiteral("1"));
        // The double space must come back as two spaces; the ODT branch of the dump expands each
        // text:s element by its c count.
        grid.SetCells(1, 1, QStringLiteral("tea  pot"));
        grid.SetCells(2, 1, QStringLiteral("12.50"));
        grid.SetCells(0, 2, QStringLiteral("2"));
        // The CRLF pair must become a single line break, which the dump shows as "/", so the
        // expected cell is "two/lines" and not "two//lines".
        grid.SetCells(1, 2, QStringLiteral("two\r\nlines"));
        grid.SetCells(2, 2, QStringLiteral("3"));
        // Column 2 right-aligned, column 1 centred.
        grid.OnGetAlignment = [](TObject*, int, int ACol, TAlignment& h, TVAlignment&) {
            // Only columns 1 and 2 are set; column 0 keeps whatever h holds on entry, and the
            // expected lines call it "left", which is also what the dump reports when no alignment
            // is written.
            if (ACol == 2)
                h = taRightJustify;
            else if (ACol == 1)
                h = taCenter;
        };
    }
    QStringList Dump(const QString& file)
    {
        // trimmed drops the script's final newline so the list has no empty last entry; a document
        // with no text at all still gives a list of one empty string.
        return QString::fromUtf8(RunPython(DumpScript, {file})).trimmed().split(u'\n');
    }
    // The table of the grid as Dump shows it.
    static QStringList TableLines()
    {
        // Nine entries, row by row: the header row, then the two data rows; entry 4 is cell (1,
        // 1), which other tests overwrite.
        return {QStringLiteral("C:|left"),           QStringLiteral("C:Name|center"),
                QStringLiteral("C:Price|right"),     QStringLiteral("C:1|left"),
                QStringLiteral("C:tea  pot|center"), QStringLiteral("C:12.50|right"),
                QStringLiteral("C:2|left"),          QStringLiteral("C:two/lines|center"),
                QStringLiteral("C:3|right")};
    }
    // The grid under test; tests that change a cell before saving rely on a fresh fixture, or
    // restore it themselves.
    TQelStringGrid grid;
};

TEST_F(Documents, NewDocumentsHoldTheTable)
{
    // The third argument true writes a new document, so the dump must equal the table alone, with
    // no other non-empty paragraph.
    for (const char* name : {"new.odt", "new.docx"}) {
        SaveToDOC(grid, Path(name), true);
        EXPECT_EQ(Dump(Path(name)), TableLines()) << name;
    }
    // odt2txt is optional; without it the ODT result is checked only through the zip dump.
    if (HaveProgram(QStringLiteral("odt2txt"))) {
        // Each cell is searched from where the previous one was found, so the cells must appear in
        // grid order; "tea pot" is searched with one space, unlike the cell.
        const TRunResult r = RunProgram(QStringLiteral("odt2txt"), {Path("new.odt")});
        const QString text = QString::fromUtf8(r.Out);
        qsizetype at = 0;
        for (const char* cell : {"Name", "Price", "tea pot", "12.50", "two", "lines", "3"}) {
            const qsizetype next = text.indexOf(QString::fromLatin1(cell), at);
            // A cell that is not found gives -1 and fails here; std::max keeps at unchanged, so
            // later cells are still searched from the last position found, e.g. a missing "Price"
            // leaves the search for "tea pot" starting at "Name".
            EXPECT_GE(next, at) << cell << " in\n" << text.toStdString();
            at = std::max(at, next);
        }
    }
}

// Characters XML cannot hold are shown as U+FFFD, and the rest of the cell stays.
TEST_F(Documents, CharactersXmlCannotHoldAreShownReplaced)
{
    // U+0001, NUL, ESC and U+FFFE are mixed with letters; each must become one U+FFFD, and the
    // letters after the NUL must remain.
    grid.SetCells(1, 1, QStringLiteral("a\u0001b") + QChar(0) + QStringLiteral("c\u001B\uFFFE"));
    QStringList lines = TableLines();
    // Only entry 4, cell (1, 1), differs from the plain table.
    lines[4] = QStringLiteral("C:a\uFFFDb\uFFFDc\uFFFD\uFFFD|center");
    for (const char* name : {"controls.odt", "controls.docx"}) {
        SaveToDOC(grid, Path(name), true);
        EXPECT_EQ(Dump(Path(name)), lines) << name;
    }
}

TEST_F(Documents, TablesGoAtTheBookmarkAtTheEndOrAtTheStart)
{
    // Documents of another origin, with a bookmark in the middle paragraph.
    RunPython(QStringLiteral(R"PY(
import sys, zipfile
W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
doc = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="%s"><w:body>'
       '<w:p><w:r><w:t>Before</w:t></w:r></w:p>'
       '<w:p><w:bookmarkStart w:id="0" w:name="here"/><w:r><w:t>Mark</w:t></w:r><w:bookmarkEnd w:id="0"/></w:p>'
       '<w:p><w:r><w:t>After</w:t></w:r></w:p><w:sectPr/></w:body></w:document>') % W
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
    z.writestr('word/document.xml', doc)
O = 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'
X = 'urn:oasis:names:tc:opendocument:xmlns:text:1.0'
content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="%s" xmlns:text="%s">'
           '<office:automatic-styles/><office:body><office:text><text:sequence-decls/>'
           '<text:p>Before</text:p><text:p><text:bookmark text:name="here"/>Mark</text:p><text:p>After</text:p>'
           '</office:text></office:body></office:document-content>') % (O, X)
with zipfile.ZipFile(sys.argv[2], 'w') as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.text')
    z.writestr('content.xml', content)
)PY"),
              {Path("mark.docx"), Path("mark.odt")});
    // Each file takes three writes in turn, so each later check counts the tables written before
    // it.
    for (const char* name : {"mark.docx", "mark.odt"}) {
        // With the bookmark "here" found, the table goes right after the paragraph that holds it
        // and before "After": 2 + 9 + 1 = 12 lines.
        AppendToDoc(grid, Path(name), QStringLiteral("here"));
        QStringList expected = {QStringLiteral("P:Before"), QStringLiteral("P:Mark")};
        expected += TableLines();
        expected += QStringLiteral("P:After");
        EXPECT_EQ(Dump(Path(name)), expected) << name;

        // No bookmark of that name: at the end.
        grid.SetCells(1, 1, QStringLiteral("end"));
        // An unknown bookmark name appends the table after all content; mid(12) skips the lines
        // checked above, leaving the nine cells of the new table, told apart from the first one by
        // "end".
        AppendToDoc(grid, Path(name), QStringLiteral("nowhere"));
        QStringList atEnd = TableLines();
        atEnd[4] = QStringLiteral("C:end|center");
        EXPECT_EQ(Dump(Path(name)).mid(expected.size()), atEnd) << name;

        // Into an existing document without creating one: at the start.
        grid.SetCells(1, 1, QStringLiteral("start"));
        // false writes into the existing file, and the table goes before everything, so its cell
        // (1, 1) is entry 4, the same place it has in TableLines.
        SaveToDOC(grid, Path(name), false);
        const QStringList all = Dump(Path(name));
        EXPECT_EQ(all.value(4), QStringLiteral("C:start|center")) << name;
        // Three tables and three paragraphs: 12 + 2 × 9 = 30 lines.
        EXPECT_EQ(all.size(), expected.size() + 2 * TableLines().size()) << name;
        // Restores the cell so the next file's bookmark table matches TableLines again.
        grid.SetCells(1, 1, QStringLiteral("tea  pot"));
    }
}

TEST_F(Documents, FailuresAreReportedAndFilesKept)
{
    // A short file that cannot be opened as a package.
    WriteBytes(Path("broken.docx"), "PK\x03\x04 broken");
    // A readable zip whose document part ends inside an element, so it fails as XML and not as an
    // archive.
    RunPython(QStringLiteral(
                  "import sys,zipfile\n"
                  "z=zipfile.ZipFile(sys.argv[1],'w'); z.writestr('word/document.xml','<w:document "
                  "xmlns:w=\"x\"><w:body><w:p>'); z.close()"),
              {Path("badxml.docx")});
    // The bytes are kept so the test can show that the failed appends left both files unchanged.
    const QByteArray broken = FileBytes(Path("broken.docx"));
    const QByteArray badXml = FileBytes(Path("badxml.docx"));
    // Each case pairs a file with a fragment its message must contain; the broken zip is matched
    // only by the common "cannot be opened: " part.
    const struct {
        QString file;
        const char* message;
    } cases[] = {{Path("missing.odt"), "cannot be opened: no such file"},
                 {Path("broken.docx"), "cannot be opened: "},
                 {Path("badxml.docx"),
                  "cannot be opened: the part word/document.xml is no well-formed XML"}};
    for (const auto& c : cases) {
        try {
            // Every case must throw; reaching ADD_FAILURE means the failure went unreported.
            AppendToDoc(grid, c.file, QString());
            ADD_FAILURE() << c.file.toStdString();
        } catch (const EQelGridError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Document ") + c.file))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.message)))
                << e.Message().toStdString();
        }
    }
    // A failed append must not create the file it could not open.
    EXPECT_FALSE(QFileInfo::exists(Path("missing.odt")));
    EXPECT_EQ(FileBytes(Path("broken.docx")), broken);
    EXPECT_EQ(FileBytes(Path("badxml.docx")), badXml);
    // A folder that does not exist makes SaveToDOC throw in both formats, even when writing a new
    // document.
    EXPECT_THROW(SaveToDOC(grid, Path("no/folder/x.odt"), true), EQelGridError);
    EXPECT_THROW(SaveToDOC(grid, Path("no/folder/x.docx"), true), EQelGridError);
}

}  // namespace
