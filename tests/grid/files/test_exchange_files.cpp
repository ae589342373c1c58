// The grid's XML, JSON, aligned and fixed-width files: which cells take part,
// the bytes written, round trips, and failures that leave the grid as it was.
#include "../../formats/ExternalCheck.h"
#include "QelGrid.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using Cells = std::vector<QStringList>;

// A grid of the given cells without fixed rows or columns.
void Fill(TQelStringGrid& g, const Cells& cells)
{
    // Fill sizes the grid from the widest row, with at least one column and one row, so an empty
    // list still gives a one-cell grid; for {{a,b},{c}} it makes 2 columns and 2 rows and never
    // writes cell (1,1).
    int cols = 1;
    for (const QStringList& r : cells)
        cols = std::max(cols, int(r.size()));
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(cols);
    g.SetRowCount(std::max(1, int(cells.size())));
    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < int(cells[r].size()); ++c)
            g.WriteRawCellText(c, r, cells[r][c]);
}

// Contents reads every cell row by row, fixed cells included, into the same shape Fill takes, so a
// test can compare a grid with a literal table; every row has ColCount entries.
Cells Contents(const TQelStringGrid& g)
{
    Cells out;
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.ColCount(); ++c)
            row.append(g.ReadRawCellText(c, r));
        out.push_back(row);
    }
    return out;
}

// A file that cannot be opened gives empty bytes, so a missing output shows up as a mismatch in
// the comparison that follows.
QByteArray FileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here returns only from this helper, and the calling test goes on.
void WriteBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets its own temporary folder, removed at the end, and its own grid; Path names a file
// inside that folder.
class ExchangeFiles : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    TQelStringGrid grid;
};

}  // namespace

// ---------------------------------------------------------------------------
// XML

TEST_F(ExchangeFiles, XmlExportOfTheSaveArea)
{
    // With no field names given, the elements are FIELD0, FIELD1 and so on, < and & are escaped,
    // every line ends with CR LF, and the declared encoding is ISO-8859-1.
    Fill(grid, {{u"a<b"_s, u"R&D"_s}});
    grid.SaveToXML(Path("out.xml"), u"list"_s, u"row"_s);
    const QByteArray doc = FileBytes(Path("out.xml"));
    EXPECT_EQ(doc,
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<list>\r\n<row>\r\n"
              "<FIELD0>a&lt;b</FIELD0>\r\n<FIELD1>R&amp;D</FIELD1>\r\n</row>\r\n</list>\r\n");
    EXPECT_WELL_FORMED_XML(doc);

    // Fixed cells left out, merged covered cells skipped, progress to 100.
    Fill(grid, {{u"h1"_s, u"h2"_s, u"h3"_s}, {u"x"_s, u"y"_s, u"z"_s}, {u"p"_s, u""_s, u"q"_s}});
    // With one fixed row and SaveFixedCells off, the header row h1 h2 h3 is left out; the expected
    // records have no B element in either row.
    grid.SetFixedRows(1);
    grid.SetSaveFixedCells(false);
    grid.MergeCells(0, 1, 2, 1);
    // The handler records each percentage reported; the save reports exactly 0 and then 100.
    std::vector<int> progress;
    grid.OnFileProgress = [&](TObject*, int p) { progress.push_back(p); };
    grid.SaveToXML(Path("out.xml"), u"l"_s, u"r"_s, {u"A"_s, u"B"_s, u"C"_s});
    EXPECT_EQ(FileBytes(Path("out.xml")),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<l>\r\n"
              "<r>\r\n<A>x</A>\r\n<C>z</C>\r\n</r>\r\n"
              "<r>\r\n<A>p</A>\r\n<C>q</C>\r\n</r>\r\n</l>\r\n");
    EXPECT_EQ(progress, (std::vector<int>{0, 100}));
    EXPECT_WELL_FORMED_XML(FileBytes(Path("out.xml")));
    // A file that cannot be created.
    try {
        grid.SaveToXML(Path("no/such/folder/x.xml"), u"l"_s, u"r"_s);
        ADD_FAILURE();
    } catch (const EQelGridError& e) {
        EXPECT_TRUE(
            e.Message().startsWith(u"Cannot Create file "_s + Path("no/such/folder/x.xml")));
    }
}

TEST_F(ExchangeFiles, XmlRoundTripKeepsEveryText)
{
    // The texts hold CR LF, entity-like text that must stay literal, quotes, characters outside
    // Latin-1 (one of them outside the BMP), markup, and leading and trailing blanks; each
    // encoding must give them back unchanged.
    const Cells cells = {{u"plain"_s, u"two\r\nlines"_s, u"&lt; stays"_s},
                         {u"\"quoted\""_s, u"\u00e9\u20ac\U0001F600"_s, u"<b>bold</b> & more"_s},
                         {u"x"_s, u" lead and trail "_s, u"z"_s}};
    for (const char* encoding : {"ISO-8859-1", "UTF-8", "UTF-16"}) {
        Fill(grid, cells);
        grid.SetXMLEncoding(QString::fromLatin1(encoding));
        grid.SaveToXML(Path("rt.xml"), u"list"_s, u"row"_s, {}, true);
        EXPECT_WELL_FORMED_XML(FileBytes(Path("rt.xml")));
        // The reading grid has no fixed rows or columns, so loaded records start at cell (0,0) and
        // compare directly with cells.
        TQelStringGrid back;
        back.SetFixedCols(0);
        back.SetFixedRows(0);
        back.LoadFromXML(Path("rt.xml"));
        EXPECT_EQ(Contents(back), cells) << encoding;
    }
    // An unknown encoding name makes the save throw, and no file is left behind.
    grid.SetXMLEncoding(u"EBCDIC"_s);
    EXPECT_THROW(grid.SaveToXML(Path("bad.xml"), u"l"_s, u"r"_s), EQelGridError);
    EXPECT_FALSE(QFile::exists(Path("bad.xml")));
}

TEST_F(ExchangeFiles, XmlImportOfAttributesFillsTheHeaderRow)
{
    WriteBytes(Path("attrs.xml"),
               "<?xml version=\"1.0\"?>\n<people>\n"
               "  <person name=\"Ann\" age=\"31\"/>\n"
               "  <person name=\"Bob\" age=\"42\"/>\n</people>\n");
    // One fixed row with SaveFixedRows on and LoadFieldDescr set puts the attribute names name and
    // age into row 0, with the records below.
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetSaveFixedCells(false);
    grid.SetSaveFixedRows(true);
    grid.LoadFromXML(Path("attrs.xml"), false, true);
    EXPECT_EQ(Contents(grid),
              (Cells{{u"name"_s, u"age"_s}, {u"Ann"_s, u"31"_s}, {u"Bob"_s, u"42"_s}}));

    // Element names as headers, the quoted empty field back to an empty cell.
    WriteBytes(Path("fields.xml"), "<l><r><Name>x</Name><Note>&quot;&quot;</Note></r></l>");
    TQelStringGrid g2;
    g2.SetFixedCols(0);
    g2.SetFixedRows(1);
    g2.SetSaveFixedCells(false);
    g2.SetSaveFixedRows(true);
    g2.SetQuoteEmptyCells(true);
    g2.LoadFromXML(Path("fields.xml"), false, true);
    EXPECT_EQ(Contents(g2), (Cells{{u"Name"_s, u"Note"_s}, {u"x"_s, u""_s}}));
}

// Names offered for the header row (attribute names with fixed rows saved, leaf
// names too with LoadFieldDescr) go into row 0, and the records start below
// it; without names offered the records start at the first load row.
TEST_F(ExchangeFiles, XmlImportPutsRecordsBelowTheHeaderRow)
{
    WriteBytes(
        Path("attrs.xml"),
        "<people><person name=\"Ann\" age=\"31\"/><person name=\"Bob\" age=\"42\"/></people>");
    WriteBytes(Path("leaves.xml"),
               "<l><r><Name>x</Name><Note>y</Note></r><r><Name>z</Name><Note>w</Note></r></l>");
    const Cells attrs = {{u"name"_s, u"age"_s}, {u"Ann"_s, u"31"_s}, {u"Bob"_s, u"42"_s}};
    const Cells leaves = {{u"Name"_s, u"Note"_s}, {u"x"_s, u"y"_s}, {u"z"_s, u"w"_s}};
    const Cells leavesNoHeader = {{u"x"_s, u"y"_s}, {u"z"_s, u"w"_s}};
    // Each case pairs fixed rows, the two save flags and LoadFieldDescr with the rows expected;
    // only "leaves, no names offered" expects no header row, so its records start at row 0 despite
    // the fixed row.
    struct Case {
        const char* name;
        const char* file;
        int fixedRows;
        bool saveFixedCells, saveFixedRows, loadFieldDescr;
        Cells expected;
    };
    const std::vector<Case> cases = {
        {"attributes, fixed cells saved", "attrs.xml", 1, true, false, false, attrs},
        {"attributes, fixed rows saved", "attrs.xml", 1, false, true, false, attrs},
        {"attributes, no fixed row", "attrs.xml", 0, true, false, false, attrs},
        {"attributes, field names", "attrs.xml", 1, false, true, true, attrs},
        {"leaves, field names", "leaves.xml", 1, true, false, true, leaves},
        {"leaves, field names, no fixed row", "leaves.xml", 0, true, false, true, leaves},
        {"leaves, no names offered", "leaves.xml", 1, true, false, false, leavesNoHeader},
    };
    for (const Case& c : cases) {
        // A new grid for each case, so no rows or flags carry over from the case before.
        TQelStringGrid g;
        g.SetFixedCols(0);
        g.SetFixedRows(c.fixedRows);
        g.SetSaveFixedCells(c.saveFixedCells);
        g.SetSaveFixedRows(c.saveFixedRows);
        g.LoadFromXML(Path(c.file), false, c.loadFieldDescr);
        EXPECT_EQ(Contents(g), c.expected) << c.name;
    }
    // Header texts already there stay, and the records still go below them.
    TQelStringGrid g;
    g.SetFixedCols(0);
    g.SetFixedRows(1);
    g.SetSaveFixedCells(true);
    g.SetColCount(2);
    g.WriteRawCellText(0, 0, u"Who"_s);
    g.LoadFromXML(Path("attrs.xml"));
    EXPECT_EQ(Contents(g), (Cells{{u"Who"_s, u"age"_s}, {u"Ann"_s, u"31"_s}, {u"Bob"_s, u"42"_s}}));
}

TEST_F(ExchangeFiles, XmlImportFailuresLeaveTheGrid)
{
    // Every failing load below must leave these two cells as they are.
    Fill(grid, {{u"keep"_s, u"me"_s}});
    struct Case {
        QByteArray doc;
        QString message;
    } cases[] = {
        {"<list><row><a>1</b></row></list>", u"XMLDOM Parsing error 3 on line 1"_s},
        {"<list>\n<row>\n", u"XMLDOM Parsing error 4 on line 3"_s},
        {"", u"XMLDOM Parsing error 4 on line 1"_s},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("bad.xml"), c.doc);
        try {
            grid.LoadFromXML(Path("bad.xml"));
            ADD_FAILURE() << "accepted " << c.doc.constData();
        } catch (const EQelGridError& e) {
            EXPECT_TRUE(e.Message().startsWith(c.message)) << e.Message().toStdString();
        }
        EXPECT_EQ(Contents(grid), (Cells{{u"keep"_s, u"me"_s}}));
    }
    try {
        // A missing file gives this exact message, with no path in it.
        grid.LoadFromXML(Path("missing.xml"));
        ADD_FAILURE();
    } catch (const EQelGridError& e) {
        EXPECT_EQ(e.Message(), u"XML file not found"_s);
    }
}

// ---------------------------------------------------------------------------
// JSON

TEST_F(ExchangeFiles, JsonExport)
{
    // Each row is written as an array of strings followed by CR LF, and each later row starts with
    // a comma.
    Fill(grid, {{u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}});
    grid.SaveToJSON(Path("a.json"), QString());
    EXPECT_EQ(FileBytes(Path("a.json")), "{\"grid\":[[\"1\",\"2\"]\r\n,[\"3\",\"4\"]\r\n]}\r\n");
    EXPECT_VALID_JSON(FileBytes(Path("a.json")));
    // With a row name and field names, each row becomes an object whose array holds one single-key
    // object per cell.
    grid.SaveToJSON(Path("b.json"), u"r"_s, {u"A"_s, u"B"_s});
    EXPECT_EQ(FileBytes(Path("b.json")),
              "{\"grid\":[{\"r\":[{\"A\":\"1\"},{\"B\":\"2\"}]}\r\n,{\"r\":[{\"A\":\"3\"},{\"B\":"
              "\"4\"}]}\r\n]}\r\n");
    EXPECT_VALID_JSON(FileBytes(Path("b.json")));

    // Any text, valid JSON, read back the same.
    QString nasty = u"q\"b\\s\r\n\t"_s;
    nasty += QChar(2);
    Fill(grid, {{nasty, u"\u00e9"_s}});
    grid.SaveToJSON(Path("c.json"), QString());
    const QByteArray doc = FileBytes(Path("c.json"));
    EXPECT_VALID_JSON(doc);
    EXPECT_EQ(QJsonDocument::fromJson(doc).object()[u"grid"_s].toArray()[0].toArray()[0].toString(),
              nasty);

    // No saved rows: a header row and a footer row only.
    TQelStringGrid empty;
    // One fixed row and one footer in two rows leave nothing to save, yet the output is still an
    // empty, valid array.
    empty.SetSaveFixedCells(false);
    empty.SetRowCount(2);
    empty.SetFixedRows(1);
    empty.SetFixedFooters(1);
    empty.SaveToJSON(Path("d.json"), QString());
    EXPECT_EQ(FileBytes(Path("d.json")), "{\"grid\":[\r\n]}\r\n");
    EXPECT_VALID_JSON(FileBytes(Path("d.json")));
}

// ---------------------------------------------------------------------------
// Aligned and fixed-width text

TEST_F(ExchangeFiles, AlignedListing)
{
    // Each column is padded to its widest text plus one blank: column 0 is 2 wide, giving "ab "
    // and "d  ", and column 1 is 3 wide, giving "c   " and "efg ".
    Fill(grid, {{u"ab"_s, u"c"_s}, {u"d"_s, u"efg"_s}});
    grid.SaveToASCII(Path("a.txt"));
    EXPECT_EQ(FileBytes(Path("a.txt")), "ab c   \r\nd  efg \r\n");

    // Right-aligned numbers, multi-line cells, appending.
    Fill(grid, {{u"n"_s, u"1.5"_s}, {u"m"_s, u"100.25"_s}, {u"two\r\nlines"_s, u"7"_s}});
    // Right-justifying column 1 pads on the left: its widest text is 100.25, 6 units, so 1.5
    // becomes "   1.5 "; column 0 is 5 wide because of "lines", so n takes 6 places.
    grid.OnGetAlignment = [](TObject*, int, int ACol, TAlignment& HA, TVAlignment&) {
        if (ACol == 1)
            HA = taRightJustify;
    };
    grid.SetMultilinecells(true);
    // Appending keeps the first listing at the start of the file; the second line of the
    // multi-line cell is written alone, without padding.
    grid.AppendToASCII(Path("a.txt"));
    EXPECT_EQ(FileBytes(Path("a.txt")),
              "ab c   \r\nd  efg \r\n"
              "n        1.5 \r\n"
              "m     100.25 \r\n"
              "two        7 \r\n"
              "lines\r\n");
    // The busy cursor shows while the listing is made and leaves with the save.
    std::vector<int> shapes;
    // Besides setting the alignment, the handler records the override cursor at each call, or -1
    // when there is none.
    grid.OnGetAlignment = [&](TObject*, int, int ACol, TAlignment& HA, TVAlignment&) {
        if (ACol == 1)
            HA = taRightJustify;
        const QCursor* c = QGuiApplication::overrideCursor();
        shapes.push_back(c ? int(c->shape()) : -1);
    };
    // Saving with true starts the file with the UTF-8 byte order mark and replaces the earlier
    // listing; the wait cursor must be gone once the save returns.
    grid.SaveToASCII(Path("u.txt"), true);
    EXPECT_TRUE(FileBytes(Path("u.txt")).startsWith("\xef\xbb\xbfn        1.5"));
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes.front(), int(Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ExchangeFiles, FixedWidthSaveAndLoad)
{
    Fill(grid, {{u"abcdefg"_s, u"x"_s, u"tail"_s}, {u"ab"_s, u"line\r\nbreak"_s, u""_s}});
    TIntList widths{5, 3};
    // The given widths cut cells, so abcdefg becomes abcde and the two-line cell becomes lin; the
    // list comes back with a third width, 4 for tail plus one.
    grid.SaveToFixed(Path("f.txt"), widths);
    // The third width is the column's text width plus one.
    EXPECT_EQ(widths, (TIntList{5, 3, 5}));
    EXPECT_EQ(FileBytes(Path("f.txt")), "abcdex  tail \r\nab   lin     \r\n");

    // Round trip: widths to start positions.
    Fill(grid, {{u"one"_s, u"2"_s, u"three"_s}, {u"four"_s, u"55"_s, u"6"_s}});
    TIntList w;
    // An empty list gets a width for every column; if each is the widest text plus one, w is
    // {5,3,6} and the start positions below become {1,6,9}.
    grid.SaveToFixed(Path("rt.txt"), w);
    TIntList positions{1};
    for (int i = 0; i + 1 < w.size(); ++i)
        positions.append(positions.last() + w[i]);
    TQelStringGrid back;
    back.SetFixedCols(0);
    back.SetFixedRows(0);
    back.SetRowCount(1);
    // Loading with true drops the padding blanks, which lets the round trip give back the original
    // texts.
    back.LoadFromFixed(Path("rt.txt"), positions, true);
    EXPECT_EQ(Contents(back),
              (Cells{{u"one"_s, u"2"_s, u"three"_s}, {u"four"_s, u"55"_s, u"6"_s}}));
}

TEST_F(ExchangeFiles, FixedWidthLoadPositionsAndLimits)
{
    WriteBytes(Path("in.txt"), "abcdefghij\r\n  kl   mn  op\r\nthird\r\n");
    // Start positions are 1-based and may come unsorted: they are sorted in place to {1,6,9}, so
    // the first line splits into abcde, fgh and ij; the last argument stops after two rows, and
    // false keeps the blanks.
    TIntList positions{9, 1, 6};
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetRowCount(1);
    grid.LoadFromFixed(Path("in.txt"), positions, false, 2);
    EXPECT_EQ(positions, (TIntList{1, 6, 9}));
    EXPECT_EQ(Contents(grid),
              (Cells{{u"abcde"_s, u"fgh"_s, u"ij"_s}, {u"  kl "_s, u"  m"_s, u"n  op"_s}}));
    // With trimming and no row limit all three lines load, and the leading blanks of kl are gone.
    grid.LoadFromFixed(Path("in.txt"), positions, true);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ReadRawCellText(0, 1), u"kl"_s);
    EXPECT_EQ(grid.ReadRawCellText(0, 2), u"third"_s);

    Fill(grid, {{u"keep"_s}});
    // Both an empty list and a position of 0 are refused with a message that mentions a position.
    for (TIntList bad : {TIntList{}, TIntList{0, 4}}) {
        try {
            grid.LoadFromFixed(Path("in.txt"), bad);
            ADD_FAILURE();
        } catch (const EQelGridError& e) {
            EXPECT_TRUE(e.Message().contains(u"position"_s)) << e.Message().toStdString();
        }
    }
    TIntList ok{1};
    try {
        // A missing file gives this exact message, and none of the failures above changed the
        // grid.
        grid.LoadFromFixed(Path("none.txt"), ok);
        ADD_FAILURE();
    } catch (const EQelGridError& e) {
        EXPECT_EQ(e.Message(), u"File "_s + Path("none.txt") + u" not found"_s);
    }
    EXPECT_EQ(Contents(grid), (Cells{{u"keep"_s}}));
}

// ---------------------------------------------------------------------------
// Hidden columns: left out, or taken by their real index with SaveHiddenCells.

namespace {

// Makes the protected HideColumnData callable here; hiding column 1 leaves ColCount at 2.
class THidingGrid : public TQelStringGrid {
public:
    using TQelStringGrid::HideColumnData;
};

}  // namespace

TEST_F(ExchangeFiles, HiddenColumnsInEveryFormat)
{
    THidingGrid g;
    Fill(g, {{u"a"_s, u"b"_s, u"c"_s}});
    g.HideColumnData(1);
    ASSERT_EQ(g.ColCount(), 2);
    // Takes the text between the first > and the first </ of each line that opens a FIELD element.
    auto fieldsOf = [&](const QByteArray& doc) {
        QStringList out;
        for (const QByteArray& line : doc.split('\n'))
            if (line.startsWith("<FIELD"))
                out.append(QString::fromUtf8(
                    line.mid(line.indexOf('>') + 1, line.indexOf("</") - line.indexOf('>') - 1)));
        return out;
    };
    g.SaveToXML(Path("h.xml"), u"l"_s, u"r"_s);
    EXPECT_EQ(fieldsOf(FileBytes(Path("h.xml"))), (QStringList{u"a"_s, u"c"_s}));
    g.SaveToJSON(Path("h.json"), QString());
    EXPECT_EQ(FileBytes(Path("h.json")), "{\"grid\":[[\"a\",\"c\"]\r\n]}\r\n");
    g.SaveToASCII(Path("h.txt"));
    EXPECT_EQ(FileBytes(Path("h.txt")), "a c \r\n");
    // The HTML string leaves out the hidden b as well.
    EXPECT_FALSE(g.SaveToHTMLString().contains(u">b</td>"_s));

    // With SaveHiddenCells on, XML, the aligned listing and fixed width all take b at its real
    // place between a and c.
    g.SetSaveHiddenCells(true);
    g.SaveToXML(Path("h.xml"), u"l"_s, u"r"_s);
    EXPECT_EQ(fieldsOf(FileBytes(Path("h.xml"))), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    g.SaveToASCII(Path("h.txt"));
    EXPECT_EQ(FileBytes(Path("h.txt")), "a b c \r\n");
    TIntList widths;
    // Each computed width is the text width plus one, which gives the same bytes as the aligned
    // listing.
    g.SaveToFixed(Path("h.fix"), widths);
    EXPECT_EQ(FileBytes(Path("h.fix")), "a b c \r\n");
}
