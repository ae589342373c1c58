// The grid's own formats: the cell file (bytes written, loads, escapes, limits),
// its stream form, and the binary cell block (round trips with properties and
// graphics, growth, damaged and hostile blocks).
#include "files/CellBlock.h"
#include "files/CellFileText.h"
#include "cells/CellObjects.h"
#include "cells/MergeSpans.h"
#include "GridTestSupport.h"
#include "SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// A failed open is only recorded as a failure; the empty result then fails the caller's comparison
// too.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Because the ASSERT sits in a void helper, a failed open returns from this helper only. The
// calling test goes on and then sees the file's old or missing content.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every text of the store within the grid's counts, row by row.
QStringList Snapshot(TQelStringGrid& g)
{
    // The column and row counts come first, then every raw text, so a change of size or of any
    // cell makes two snapshots differ.
    QStringList out;
    out << QString::number(g.ColCount()) << QString::number(g.RowCount());
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            out << g.ReadRawCellText(c, r);
    return out;
}

class CellFileTest : public GridTest {
protected:
    // Temporary directory owned by the fixture. Each test writes its files under it, through Path.
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The grid of the documented example: 3 x 3, one fixed row and column.
    void Example(TQelStringGrid& g)
    {
        g.SetColCount(3);
        g.SetRowCount(3);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        g.SetSaveFixedCells(true);
        for (int c = 0; c < 3; ++c)
            g.SetColWidths(c, 64);
        g.WriteCellText(1, 1, u"x"_s);
        g.WriteCellText(2, 2, u"y"_s);
    }
};

TEST_F(CellFileTest, ExampleGridSavesByteExactAndLoadsBack)
{
    // The text form is a "cols,rows" header, one "cw col,width" line per column, then one
    // "col,row,text" line per non-empty cell. Every line ends in CR LF.
    Example(*grid);
    grid->SaveToFile(Path("a.cells"));
    const QByteArray expected = "3,3\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n1,1,x\r\n2,2,y\r\n";
    EXPECT_EQ(ReadBytes(Path("a.cells")), expected);

    // With the Unicode flag the same text is written as a FF FE byte-order mark, then each ASCII
    // byte followed by a zero byte.
    grid->SaveToFile(Path("u.cells"), true);
    QByteArray unicode("\xFF\xFE", 2);
    for (char ch : expected) {
        unicode.append(ch);
        unicode.append('\0');
    }
    EXPECT_EQ(ReadBytes(Path("u.cells")), unicode);

    for (const char* name : {"a.cells", "u.cells"}) {
        // The target starts at 7 x 9, so the checks show that a load sets the counts from the
        // header rather than keeping the old ones. Both encodings must give the same grid.
        TQelStringGrid other;
        other.SetColCount(7);
        other.SetRowCount(9);
        other.LoadFromFile(Path(name));
        EXPECT_EQ(other.ColCount(), 3) << name;
        EXPECT_EQ(other.RowCount(), 3) << name;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(other.ColWidths(c), 64) << name;
        EXPECT_EQ(other.ReadRawCellText(1, 1), u"x"_s) << name;
        EXPECT_EQ(other.ReadRawCellText(2, 2), u"y"_s) << name;
        EXPECT_EQ(other.ReadRawCellText(0, 0), QString()) << name;
    }
}

TEST_F(CellFileTest, FixedCellsLeftOutShiftTheHeaderButNotThePositions)
{
    Example(*grid);
    // Without fixed cells the header counts leave out the fixed column and row (3 - 1 = 2), and
    // column 0's width line is dropped. Cell lines keep their absolute positions such as 1,1.
    grid->SetSaveFixedCells(false);
    grid->SaveToFile(Path("n.cells"));
    EXPECT_EQ(ReadBytes(Path("n.cells")),
              QByteArray("2,2\r\ncw 1,64\r\ncw 2,64\r\n1,1,x\r\n2,2,y\r\n"));
    TQelStringGrid other;
    other.SetSaveFixedCells(false);
    other.SetFixedCols(1);
    other.SetFixedRows(1);
    // The loader adds its own fixed counts back to the header, 2 + 1 = 3 each way, and puts y at
    // (2,2) as written.
    other.LoadFromFile(Path("n.cells"));
    EXPECT_EQ(other.ColCount(), 3);
    EXPECT_EQ(other.RowCount(), 3);
    EXPECT_EQ(other.ReadRawCellText(2, 2), u"y"_s);
}

TEST_F(CellFileTest, LineBreakOfTheDocumentedFormAndMultilinecells)
{
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->WriteCellText(1, 1, u"a\r\nb"_s);
    grid->SaveToFile(Path("m.cells"));
    // A CR LF inside a cell is written as a tab followed by a backspace, so the cell stays on one
    // line of the file.
    EXPECT_TRUE(ReadBytes(Path("m.cells")).endsWith(QByteArray("1,1,a\t\bb\r\n")));
    TQelStringGrid single;
    single.LoadFromFile(Path("m.cells"));
    // Without Multilinecells the loader keeps only the text before the line break.
    EXPECT_EQ(single.ReadRawCellText(1, 1), u"a"_s);
    TQelStringGrid multi;
    multi.SetMultilinecells(true);
    multi.LoadFromFile(Path("m.cells"));
    EXPECT_EQ(multi.ReadRawCellText(1, 1), u"a\r\nb"_s);
}

// Any text comes back exactly, one line per cell, with Multilinecells set.
TEST_F(CellFileTest, EveryControlCharacterRoundTrips)
{
    // The texts cover a lone LF, a lone CR, an embedded NUL, ESC and other control bytes, tabs,
    // and a text ending in CR LF. Each one must survive both the file and the encode/decode pair.
    const QStringList texts = {
        u"bare\nfeed"_s,   u"tab\there"_s,
        u"cr\ronly"_s,     QStringView(u"nul\0in", 6).toString(),
        u"\x01\x08\x1b"_s, u"mixed\t\r\n\n\r\t"_s,
        u"\x1b."_s,        u"plain"_s,
        u"\t"_s,           u"end\r\n"_s,
    };
    grid->SetColCount(2);
    grid->SetRowCount(static_cast<int>(texts.size()) + 1);
    for (int i = 0; i < texts.size(); ++i)
        grid->WriteCellText(1, i, texts[i]);
    // The last row's cell is written in column 0 so the final line of the file comes after all the
    // escaped ones. Reading it back shows that no escape ended the load early.
    grid->WriteCellText(0, static_cast<int>(texts.size()), u"last"_s);
    grid->SaveToFile(Path("e.cells"));
    TQelStringGrid back;
    back.SetMultilinecells(true);
    back.LoadFromFile(Path("e.cells"));
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(back.ReadRawCellText(1, i), texts[i]) << i;
        EXPECT_EQ(DecodeCellFileText(EncodeCellFileText(texts[i])), texts[i]) << i;
        // The encoded text never holds CR or LF, so a cell can never split into two file lines.
        EXPECT_FALSE(EncodeCellFileText(texts[i]).contains(u'\n')) << i;
        EXPECT_FALSE(EncodeCellFileText(texts[i]).contains(u'\r')) << i;
    }
    EXPECT_EQ(back.ReadRawCellText(0, static_cast<int>(texts.size())), u"last"_s);
    // A plain tab written by another program stays a tab.
    EXPECT_EQ(DecodeCellFileText(u"a\tb"_s), u"a\tb"_s);
}

TEST_F(CellFileTest, HeaderAndLinesOutsideTheGrid)
{
    struct Case {
        const char* file;
        int cols, rows;
        std::vector<std::tuple<int, int, QString>> cells;
    };
    // Header counts below 1 load as 1 (0,5 gives 1 x 5; -3,-2 gives 1 x 1). Column widths and cell
    // lines outside the grid or negative are skipped. Trailing junk after the digits is ignored
    // (2x,3junk gives 2 x 3). Lines that are not cells are skipped. Text after the second comma
    // keeps its commas.
    const std::vector<Case> cases = {
        {"0,5\r\n", 1, 5, {}},
        {"-3,-2\r\n", 1, 1, {}},
        {"2,2\r\ncw 5,10\r\ncw -1,10\r\n5,1,far\r\n1,5,low\r\n-1,0,neg\r\n1,1,in\r\n",
         2,
         2,
         {{1, 1, u"in"_s}}},
        {"2x,3junk\r\n1,2,z\r\n", 2, 3, {{1, 2, u"z"_s}}},
        {"2,2\r\nnot a cell line\r\n0,0,a,b,c\r\n", 2, 2, {{0, 0, u"a,b,c"_s}}},
        {"99999999999,2\r\n", 0, 0, {}},  // saturates, then refused below
        {"20000,20000\r\n", 0, 0, {}},    // each count fits, the grid does not
    };
    for (const Case& k : cases) {
        WriteBytes(Path("h.cells"), QByteArray(k.file));
        TQelStringGrid g;
        // A column count of 0 marks a case that must be refused. The grid's four columns and its
        // text must survive the EReadError.
        if (k.cols == 0) {
            g.SetColCount(4);
            g.WriteCellText(1, 1, u"kept"_s);
            EXPECT_THROW(g.LoadFromFile(Path("h.cells")), EReadError) << k.file;
            EXPECT_EQ(g.ColCount(), 4);
            EXPECT_EQ(g.ReadRawCellText(1, 1), u"kept"_s);
            continue;
        }
        g.LoadFromFile(Path("h.cells"));
        EXPECT_EQ(g.ColCount(), k.cols) << k.file;
        EXPECT_EQ(g.RowCount(), k.rows) << k.file;
        for (const auto& [c, r, t] : k.cells)
            EXPECT_EQ(g.ReadRawCellText(c, r), t) << k.file;
    }
}

TEST_F(CellFileTest, MissingFileFailsBeforeTheGridChanges)
{
    grid->WriteCellText(1, 1, u"kept"_s);
    // The open fails before anything is read, so the existing text is kept.
    EXPECT_THROW(grid->LoadFromFile(Path("none.cells")), EFOpenError);
    EXPECT_EQ(grid->ReadRawCellText(1, 1), u"kept"_s);
}

TEST_F(CellFileTest, ProgressStaysWithinZeroAndHundred)
{
    // One row is the smallest case. Save, load and binary save must each report only values from 0
    // to 100.
    for (int rows : {1, 2, 7}) {
        TQelStringGrid g;
        g.SetColCount(2);
        g.SetRowCount(rows);
        g.SetFixedRows(0);
        for (int r = 0; r < rows; ++r)
            g.WriteCellText(1, r, u"v"_s);
        std::vector<int> seen;
        g.OnFileProgress = [&](TObject*, int p) { seen.push_back(p); };
        g.SaveToFile(Path("p.cells"));
        g.LoadFromFile(Path("p.cells"));
        g.SaveRectToBinBytes(GridRect(0, 0, 1, rows - 1));
        ASSERT_FALSE(seen.empty());
        for (int p : seen) {
            EXPECT_GE(p, 0) << rows;
            EXPECT_LE(p, 100) << rows;
        }
    }
}

// A file load lets the event loop run (painting, timers) as it goes; user input waits.
TEST_F(CellFileTest, LoadFromFileLetsTheEventLoopRun)
{
    TQelStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(400);
    for (int r = 0; r < 400; ++r)
        g.WriteCellText(1, r, QString::number(r));
    g.SaveToFile(Path("y.cells"));
    TQelStringGrid h;
    bool loading = false;
    int lastRowSeenByTimer = -1;  // 0: the timer ran before the last row was read
    // The test never runs the event loop itself, so this zero-delay timer can fire only from
    // inside LoadFromFile. The value is 0 if it saw row 399 still empty, 1 if it fired after that
    // row was read, and -1 if it never ran.
    QTimer::singleShot(0, [&] {
        if (loading)
            lastRowSeenByTimer = h.ReadRawCellText(1, 399) == u"399"_s ? 1 : 0;
    });
    loading = true;
    h.LoadFromFile(Path("y.cells"));
    loading = false;
    EXPECT_EQ(lastRowSeenByTimer, 0);  // it ran while the load was under way
    EXPECT_EQ(h.ReadRawCellText(1, 399), u"399"_s);
}

TEST_F(CellFileTest, StreamFormIsRelativeAndStopsBeforeForeignData)
{
    Example(*grid);
    grid->SetSaveFixedCells(false);
    QByteArray bytes;
    QBuffer buf(&bytes);
    // The stream is written in UTF-16LE with no byte-order mark at its start. The header is 2,2
    // because fixed cells are left out.
    buf.open(QIODevice::ReadWrite);
    grid->SaveToStream(buf);
    // Foreign bytes appended after the grid data. The load must stop before them, and the read at
    // the end gets them back untouched.
    buf.write(QByteArray("t\0a\0i\0l\0", 8));
    EXPECT_TRUE(bytes.startsWith(QByteArray("2\0,\0002\0\r\0\n\0", 10)));
    buf.seek(0);
    TQelStringGrid other;
    other.SetSaveFixedCells(false);
    other.SetFixedCols(1);
    other.SetFixedRows(1);
    other.LoadFromStream(buf);
    EXPECT_EQ(other.ColCount(), 3);
    EXPECT_EQ(other.ReadRawCellText(1, 1), u"x"_s);
    EXPECT_EQ(other.ReadRawCellText(2, 2), u"y"_s);
    EXPECT_EQ(buf.read(8), QByteArray("t\0a\0i\0l\0", 8));

    // Positions are relative to each grid's own save area.
    TQelStringGrid copy;
    copy.SetSaveFixedCells(false);
    // The copy reads the source through its own save area and still puts y at (2,2) with column
    // 2's width of 64.
    copy.AssignCells(grid.get());
    EXPECT_EQ(copy.ReadRawCellText(2, 2), u"y"_s);
    EXPECT_EQ(copy.ColWidths(2), 64);
    copy.AssignCells(nullptr);  // ignored
}

// ---------------------------------------------------------------------------
// Binary cell blocks

class CellBlockTest : public CellFileTest {
protected:
    // Cells (2, 3) to (3, 4) with properties, a bitmap, radio captions, a check box.
    void Decorate(TQelStringGrid& g)
    {
        // Within (2,3) to (3,4): a check box on "plain", a two-line text with properties at (3,3),
        // a 3 x 2 bitmap at (2,4), and two radio captions with index 1 at (3,4).
        g.SetColCount(6);
        g.SetRowCount(6);
        g.WriteCellText(2, 3, u"plain"_s);
        g.WriteCellText(3, 3, u"two\r\nlines"_s);
        g.WriteCellText(2, 4, u"bitmap"_s);
        TCellProperties* p = g.GetCellProperties(3, 3);
        p->FBrushColor = 0x00112233;
        p->FFontName = u"DejaVu Sans"_s;
        p->FFontStyle = TFontStyles{fsBold, fsItalic};
        p->FReadOnly = true;
        p->FAlignment = taCenter;

        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        auto* bmp = new TCellGraphic();
        bmp->FCellType = ctBitmap;
        bmp->FCellCreated = true;
        bmp->FCellBitmap = new TCellBitmap(image);
        g.GetCellProperties(2, 4)->FGraphicObject = bmp;

        auto* radio = new TCellGraphic();
        radio->FCellType = ctRadio;
        radio->FCellCreated = true;
        radio->FCellIndex = 1;
        radio->FCellBitmap = new TCellStrings({u"one"_s, u"two"_s});
        g.GetCellProperties(3, 4)->FGraphicObject = radio;

        auto* check = new TCellGraphic();
        check->FCellType = ctCheckBox;
        check->FCellBoolean = true;
        g.GetCellProperties(2, 3)->FGraphicObject = check;
    }
};

TEST_F(CellBlockTest, RectangleRoundTripsAtAnotherPosition)
{
    Decorate(*grid);
    const QByteArray block = grid->SaveRectToBinBytes(GridRect(2, 3, 3, 4));
    TQelStringGrid other;
    other.SetColCount(8);
    other.SetRowCount(8);
    QBuffer buf;
    buf.setData(block);
    buf.open(QIODevice::ReadOnly);
    // The block's corner (2,3) lands at (5,5), an offset of +3 columns and +2 rows, so (3,3)
    // arrives at (6,5) and (3,4) at (6,6).
    other.LoadAtPointFromBinStream(TGridCoord{5, 5}, buf);
    EXPECT_EQ(other.ReadRawCellText(5, 5), u"plain"_s);
    EXPECT_EQ(other.ReadRawCellText(6, 5), u"two\r\nlines"_s);
    EXPECT_EQ(other.ReadRawCellText(5, 6), u"bitmap"_s);
    const TCellProperties* p = other.GetCellProperties(6, 5);
    EXPECT_EQ(p->FBrushColor, 0x00112233u);
    EXPECT_EQ(p->FFontName, u"DejaVu Sans"_s);
    EXPECT_TRUE(p->FFontStyle == (TFontStyles{fsBold, fsItalic}));
    EXPECT_TRUE(p->FReadOnly);
    EXPECT_EQ(p->FAlignment, taCenter);
    // The owner position in the loaded properties is the new cell, not the one it was saved from.
    EXPECT_EQ(p->FOwnerCol, 6);
    EXPECT_EQ(p->FOwnerRow, 5);

    const TCellGraphic* bmp = other.GetCellProperties(5, 6)->Graphic();
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->FCellType, ctBitmap);
    auto* image = dynamic_cast<TCellBitmap*>(bmp->FCellBitmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Image.size(), QSize(3, 2));
    EXPECT_EQ(image->Image.pixel(2, 1), qRgba(10, 20, 30, 255));

    const TCellGraphic* radio = other.GetCellProperties(6, 6)->Graphic();
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->FCellIndex, 1);
    auto* captions = dynamic_cast<TCellStrings*>(radio->FCellBitmap);
    ASSERT_NE(captions, nullptr);
    EXPECT_EQ(captions->Strings, (QStringList{u"one"_s, u"two"_s}));

    const TCellGraphic* check = other.GetCellProperties(5, 5)->Graphic();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->FCellType, ctCheckBox);
    EXPECT_TRUE(check->FCellBoolean);
    EXPECT_EQ(other.ColCount(), 8);  // it fitted: no growth
}

TEST_F(CellBlockTest, WholeGridResizesTheTargetFirst)
{
    Decorate(*grid);
    grid->SetColWidths(4, 99);
    grid->SetRowHeights(5, 33);
    QTemporaryDir d;
    const QString file = d.filePath(u"g.bin"_s);
    // Saving the whole grid records its 6 x 6 size with the widths and heights.
    grid->SaveToBinFile(file);
    TQelStringGrid other;
    other.SetColCount(2);
    other.SetRowCount(20);
    other.WriteCellText(0, 15, u"gone"_s);
    // The 2 x 20 target is resized to 6 x 6, so its text at row 15 is lost.
    other.LoadFromBinFile(file);
    EXPECT_EQ(other.ColCount(), 6);
    EXPECT_EQ(other.RowCount(), 6);
    EXPECT_EQ(other.ColWidths(4), 99);
    EXPECT_EQ(other.RowHeights(5), 33);
    EXPECT_EQ(other.ReadRawCellText(3, 3), u"two\r\nlines"_s);
    EXPECT_EQ(other.ReadRawCellText(0, 15), QString());  // cleared, then cut off
    EXPECT_EQ(other.NumNodes(), 0);

    // Rows whose column-0 graphic is a tree node are counted after a whole-grid load.
    for (int r : {2, 4}) {
        auto* node = new TCellGraphic();
        node->FCellType = ctNode;
        // Column 0 graphics of type node are what the whole-grid load counts as nodes: two rows
        // give NumNodes 2.
        grid->GetCellProperties(0, r)->FGraphicObject = node;
    }
    grid->SaveToBinFile(file);
    other.LoadFromBinFile(file);
    EXPECT_EQ(other.NumNodes(), 2);
}

// A block cut out of a merged range, or pasted over one, leaves no half ranges behind.
TEST_F(CellBlockTest, PartsOfMergedRangesLeaveNoHalfRanges)
{
    grid->SetColCount(8);
    grid->SetRowCount(8);
    // Merges (1,1) to (3,3). The blocks below take a corner of the range, its origin alone, the
    // whole range, and a cell outside it.
    grid->MergeCells(1, 1, 3, 3);
    // Only covered cells of the range, pasted elsewhere.
    const QByteArray covered = grid->SaveRectToBinBytes(GridRect(2, 2, 3, 3));
    // The origin, without the rest of its range.
    const QByteArray origin = grid->SaveRectToBinBytes(GridRect(1, 1, 1, 1));
    for (const QByteArray& block : {covered, origin}) {
        TQelStringGrid other;
        other.SetColCount(8);
        other.SetRowCount(8);
        QBuffer buf;
        buf.setData(block);
        buf.open(QIODevice::ReadOnly);
        other.LoadAtPointFromBinStream(TGridCoord{5, 5}, buf);
        // An empty string from CheckConsistency means no broken ranges. No merge survives from a
        // block that holds only part of a range.
        EXPECT_EQ(TMergeSpans(other).CheckConsistency(), QString());
        EXPECT_EQ(other.MergeCount(), 0);
    }
    // A whole range travels whole; a plain cell loaded into a range splits the range.
    const QByteArray whole = grid->SaveRectToBinBytes(GridRect(1, 1, 3, 3));
    const QByteArray plain = grid->SaveRectToBinBytes(GridRect(6, 6, 6, 6));
    // plain was saved before this call, so it holds no properties, while plainProps does. Both
    // split the range they land in.
    grid->GetCellProperties(6, 6);  // a plain cell with properties of its own
    const QByteArray plainProps = grid->SaveRectToBinBytes(GridRect(6, 6, 6, 6));
    TQelStringGrid other;
    other.SetColCount(8);
    other.SetRowCount(8);
    for (const QByteArray* block : {&whole, &plain, &plainProps}) {
        QBuffer buf;
        buf.setData(*block);
        buf.open(QIODevice::ReadOnly);
        // The whole range is loaded at (4,4) and covers (4,4) to (6,6). The plain blocks land at
        // (5,5), inside that range, and each splits it.
        other.LoadAtPointFromBinStream(block == &whole ? TGridCoord{4, 4} : TGridCoord{5, 5}, buf);
        EXPECT_EQ(TMergeSpans(other).CheckConsistency(), QString());
        if (block == &whole) {
            EXPECT_TRUE(other.FullCell(6, 6) == GridRect(4, 4, 6, 6));
            EXPECT_EQ(other.MergeCount(), 1);
        }
    }
    EXPECT_TRUE(other.FullCell(6, 6) == GridRect(6, 6, 6, 6));
    EXPECT_EQ(other.MergeCount(), 0);
}

// The whole-grid flag is in the block: a rectangle of the same size elsewhere is not one.
TEST_F(CellBlockTest, WholeGridIsRecordedNotGuessed)
{
    grid->SetColCount(2);
    grid->SetRowCount(2);
    TQelStringGrid big;
    big.SetColCount(10);
    big.SetRowCount(10);
    big.WriteCellText(9, 9, u"stays"_s);
    // The block covers all of the 2 x 2 source, so it carries the whole-grid flag, and the 10 x 10
    // target takes the 2 x 2 size.
    big.LoadAtPointFromBinBytes(TGridCoord{0, 0}, grid->SaveRectToBinBytes(GridRect(0, 0, 1, 1)));
    EXPECT_EQ(big.ColCount(), 2);  // a whole grid: the target takes its size
    EXPECT_EQ(big.RowCount(), 2);
    big.SetColCount(10);
    big.SetRowCount(10);
    big.WriteCellText(9, 9, u"stays"_s);
    TQelStringGrid src;
    src.SetColCount(5);
    src.SetRowCount(5);
    src.WriteCellText(1, 1, u"part"_s);
    // The same 2 x 2 shape cut from a 5 x 5 grid has no flag. The target keeps its size and its
    // text at (9,9), and the source's (1,1) lands at (3 + 1, 3 + 1) = (4,4).
    big.LoadAtPointFromBinBytes(TGridCoord{3, 3}, src.SaveRectToBinBytes(GridRect(0, 0, 1, 1)));
    EXPECT_EQ(big.ColCount(), 10);
    EXPECT_EQ(big.ReadRawCellText(9, 9), u"stays"_s);
    EXPECT_EQ(big.ReadRawCellText(4, 4), u"part"_s);
}

// A whole grid saved without its fixed cells: the block keeps the grid's size,
// widths and heights and carries the normal cells, which load back at their
// places (from a file, and at a point: the block's first cell goes there).
TEST_F(CellBlockTest, WholeGridWithoutFixedCellsLoadsBack)
{
    grid->SetColCount(4);
    grid->SetRowCount(3);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetSaveFixedCells(false);
    grid->SetColWidths(3, 77);
    grid->SetRowHeights(2, 31);
    grid->WriteCellText(0, 0, u"corner"_s);
    grid->WriteCellText(2, 0, u"header"_s);
    grid->WriteCellText(1, 1, u"first"_s);
    grid->WriteCellText(3, 2, u"last"_s);
    grid->GetCellProperties(2, 1)->FBrushColor = 0x00445566;
    const QString file = Path("w.bin");
    grid->SaveToBinFile(file);

    const auto check = [](TQelStringGrid& g, const char* how) {
        EXPECT_EQ(g.ColCount(), 4) << how;
        EXPECT_EQ(g.RowCount(), 3) << how;
        EXPECT_EQ(g.ColWidths(3), 77) << how;
        EXPECT_EQ(g.RowHeights(2), 31) << how;
        EXPECT_EQ(g.ReadRawCellText(1, 1), u"first"_s) << how;
        EXPECT_EQ(g.ReadRawCellText(3, 2), u"last"_s) << how;
        EXPECT_EQ(g.ReadRawCellText(0, 0), QString()) << how;  // fixed cells are not saved
        EXPECT_EQ(g.ReadRawCellText(2, 0), QString()) << how;
        ASSERT_TRUE(g.HasCellProperties(2, 1)) << how;
        EXPECT_EQ(g.GetCellProperties(2, 1)->FBrushColor, 0x00445566u) << how;
    };
    TQelStringGrid fromFile;
    fromFile.SetColCount(2);
    fromFile.SetRowCount(9);
    fromFile.WriteCellText(1, 8, u"gone"_s);
    fromFile.LoadFromBinFile(file);
    check(fromFile, "file");

    TQelStringGrid atPoint;
    // The rectangle (1,1) to (3,2) is every normal cell of the 4 x 3 grid, so it is saved as a
    // whole grid. The empty target takes the saved size, and the load reports the rectangle it
    // wrote.
    const TGridRect written = atPoint.LoadAtPointFromBinBytes(
        TGridCoord{1, 1}, grid->SaveRectToBinBytes(GridRect(1, 1, 3, 2)));
    check(atPoint, "point");
    EXPECT_EQ(written, GridRect(1, 1, 3, 2));
}

TEST_F(CellBlockTest, NearTheEdgeGrowsOnlyWhenAllowed)
{
    TQelStringGrid src;
    src.SetColCount(6);
    src.SetRowCount(6);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            src.WriteCellText(c + 1, r + 1, QString::number(r * 3 + c));
    const QByteArray block = src.SaveRectToBinBytes(GridRect(1, 1, 3, 3));

    TQelStringGrid grow;
    grow.SetColCount(4);
    grow.SetRowCount(4);
    // Loaded at (2,2), the block reaches column and row 4, one past the 4 x 4 grid, so the grid
    // grows to 5 x 5 and (4,4) gets 8.
    grow.LoadAtPointFromBinBytes(TGridCoord{2, 2}, block);
    EXPECT_EQ(grow.ColCount(), 5);
    EXPECT_EQ(grow.RowCount(), 5);
    EXPECT_EQ(grow.ReadRawCellText(4, 4), u"8"_s);

    TQelStringGrid stop;
    stop.SetColCount(4);
    stop.SetRowCount(4);
    stop.Navigation().SetAllowClipboardColGrow(false);
    stop.Navigation().SetAllowClipboardRowGrow(false);
    // With growth turned off, the block is cut to the grid: only (2,2) to (3,3) is written, and
    // (3,3) gets the block's middle value, 4.
    const TGridRect written = stop.LoadAtPointFromBinBytes(TGridCoord{2, 2}, block);
    EXPECT_EQ(stop.ColCount(), 4);
    EXPECT_EQ(stop.RowCount(), 4);
    EXPECT_EQ(written, GridRect(2, 2, 3, 3));
    EXPECT_EQ(stop.ReadRawCellText(3, 3), u"4"_s);
    EXPECT_EQ(stop.ReadRawCellText(4, 4), QString());  // never one past the store
}

TEST_F(CellBlockTest, PositionsBeyondSixteenBits)
{
    TQelStringGrid src;
    src.SetColCount(3);
    src.SetRowCount(70002);
    src.WriteCellText(1, 70000, u"far"_s);
    // Rows 70000 and 70001 lie beyond 65535. Loading them at row 66000 shows that positions are
    // stored at full width both in the block and at the target.
    const QByteArray block = src.SaveRectToBinBytes(GridRect(1, 70000, 1, 70001));
    TQelStringGrid dst;
    dst.SetRowCount(70010);
    dst.LoadAtPointFromBinBytes(TGridCoord{0, 66000}, block);
    EXPECT_EQ(dst.ReadRawCellText(0, 66000), u"far"_s);
}

// Every cut and every flipped bit is refused, and the target keeps every cell.
TEST_F(CellBlockTest, DamagedBlocksAreRefusedWithNoCellChanged)
{
    Decorate(*grid);
    const QByteArray block = grid->SaveRectToBinBytes(GridRect(2, 3, 3, 4));
    TQelStringGrid target;
    target.SetColCount(5);
    target.SetRowCount(5);
    target.WriteCellText(1, 1, u"before"_s);
    const QStringList before = Snapshot(target);
    // Every prefix, including the empty one, is refused.
    for (qsizetype n = 0; n < block.size(); ++n) {
        EXPECT_THROW(target.LoadAtPointFromBinBytes(TGridCoord{1, 1}, block.left(n)),
                     ECellBlockError)
            << n;
    }
    for (qsizetype i = 0; i < block.size(); ++i) {
        // Flipping bit 0, 3 or 7 of any byte is refused as well, so every byte of the block is
        // covered by a check.
        for (int bit : {0, 3, 7}) {
            QByteArray bad = block;
            bad[i] = char(bad[i] ^ (1 << bit));
            EXPECT_THROW(target.LoadAtPointFromBinBytes(TGridCoord{1, 1}, bad), ECellBlockError)
                << i << " " << bit;
        }
    }
    // All refusals happen before any write: the texts and counts are unchanged, and no properties
    // were created at (1,1).
    EXPECT_EQ(Snapshot(target), before);
    EXPECT_FALSE(target.HasCellProperties(1, 1));
}

// Blocks made by hand: sound checksums around hostile counts and shapes.
TEST_F(CellBlockTest, HostileBlocksGiveClearErrors)
{
    struct Case {
        const char* name;
        std::function<void(TCellBlockWriter&)> build;
        const char* message;
    };
    // Builds the grid header of a hand-made block; full sets the whole-grid flag.
    const auto grid1 = [](int cols, int rows, bool full = false) {
        TCellBlockGrid g;
        g.ColCount = cols;
        g.RowCount = rows;
        g.FullGrid = full;
        return g;
    };
    // The writer adds sound checksums, so each refusal below comes from the reader's shape checks:
    // size limits, zero or negative counts, too many cells, cells outside, a properties record
    // missing, too few cells for the size, a whole grid missing its widths or cells, and a shared
    // graphic type.
    const std::vector<Case> cases = {
        {"huge", [&](TCellBlockWriter& w) { w.Grid(grid1(kCellBlockMaxCols, kCellBlockMaxRows)); },
         "too large"},
        {"zero", [&](TCellBlockWriter& w) { w.Grid(grid1(0, 3)); }, "ColCount 0"},
        {"negative", [&](TCellBlockWriter& w) { w.Grid(grid1(3, -1)); }, "RowCount -1"},
        {"too many cells",
         [&](TCellBlockWriter& w) {
             w.Grid(grid1(1, 1));
             w.Cell(0, 0, u"a", false);
             w.Cell(0, 0, u"b", false);
         },
         "more cells"},
        {"outside",
         [&](TCellBlockWriter& w) {
             w.Grid(grid1(2, 2));
             w.Cell(5, 5, u"a", false);
             w.Cell(9, 5, u"b", false);
         },
         "outside the block"},
        {"props missing",
         [&](TCellBlockWriter& w) {
             w.Grid(grid1(2, 2));
             w.Cell(0, 0, u"a", true);
             w.Cell(1, 0, u"b", false);
         },
         "out of place"},
        {"fewer cells than its size",
         [&](TCellBlockWriter& w) {
             w.Grid(grid1(1000, 1000));
             w.Cell(0, 0, u"a", false);
         },
         "holds 1 cell records"},
        {"whole grid without fixed cells, widths missing",
         [&](TCellBlockWriter& w) {
             w.Grid(grid1(4, 3, true));
             for (int r = 1; r < 3; ++r)
                 for (int c = 1; c < 4; ++c)
                     w.Cell(c, r, u"a", false);
         },
         "every column width"},
        {"whole grid without fixed cells, cells missing",
         [&](TCellBlockWriter& w) {
             TCellBlockGrid g = grid1(4, 3, true);
             g.ColWidths.assign(4, 10);
             g.RowHeights.assign(3, 10);
             w.Grid(g);
             w.Cell(1, 1, u"a", false);
             w.Cell(2, 1, u"b", false);
         },
         "holds 2 cell records"},
        {"shared graphic",
         [&](TCellBlockWriter& w) {
             w.Grid(grid1(1, 1));
             w.Cell(0, 0, u"a", true);
             TCellBlockProps p;
             p.WithGraphic = true;
             p.Graphic.CellType = ctVirtCheckBox;
             w.Props(p);
         },
         "shared"},
    };
    TQelStringGrid target;
    target.WriteCellText(0, 0, u"kept"_s);
    for (const Case& k : cases) {
        QByteArray bytes;
        TCellBlockWriter w(bytes);
        k.build(w);
        w.Finish();
        try {
            target.LoadAtPointFromBinBytes(TGridCoord{0, 0}, bytes);
            ADD_FAILURE() << k.name << ": accepted";
        } catch (const ECellBlockError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1StringView(k.message)))
                << k.name << ": " << e.what();
        }
        // No refused block may touch the target's text at (0,0).
        EXPECT_EQ(target.ReadRawCellText(0, 0), u"kept"_s) << k.name;
    }
    // A string length far beyond the bytes is refused before anything is allocated.
    QByteArray bytes;
    {
        TCellBlockWriter w(bytes);
        w.Grid(grid1(1, 1));
        w.Cell(0, 0, u"abc", false);
        w.Finish();
    }
    // The first occurrence of a little-endian 3 is taken as the length of "abc". Setting its top
    // byte to 0x7F turns it into 0x7F000003.
    const qsizetype lenAt = bytes.indexOf(QByteArray("\x03\x00\x00\x00", 4));
    ASSERT_GT(lenAt, 0);
    bytes[lenAt + 3] = char(0x7F);
    EXPECT_THROW(ReadCellBlock(bytes, TCellBlockReadOptions{false}), ECellBlockError);
}

// Loading over a cell whose graphic is shared by many cells lets it go without freeing it.
TEST_F(CellBlockTest, SharedGraphicIsNeverFreedByALoad)
{
    // A stack object stands in for a graphic shared by many cells. If the load deleted it, that
    // would free memory never allocated with new.
    TCellGraphic shared;
    shared.FCellType = ctVirtCheckBox;
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->GetCellProperties(1, 1)->FGraphicObject = &shared;

    TQelStringGrid src;
    src.SetColCount(3);
    src.SetRowCount(3);
    auto* g = new TCellGraphic();
    g->FCellType = ctCheckBox;
    src.GetCellProperties(0, 0)->FGraphicObject = g;
    // Loading the source's cell (0,0) at (1,1) replaces the shared graphic there with a check box.
    grid->LoadAtPointFromBinBytes(TGridCoord{1, 1}, src.SaveRectToBinBytes(GridRect(0, 0, 0, 0)));
    EXPECT_EQ(shared.FCellType, ctVirtCheckBox);  // still alive (ASan would object otherwise)
    ASSERT_NE(grid->GetCellProperties(1, 1)->Graphic(), nullptr);
    EXPECT_EQ(grid->GetCellProperties(1, 1)->Graphic()->FCellType, ctCheckBox);
}

}  // namespace

namespace {

// The hand-made blocks of the fuzz corpus are written from the format description
// alone (fuzz/make_seeds.py): the reader must take them as they are.
TEST(CellBlockFormat, HandMadeBlocksFollowTheDescription)
{
    // ZELK_TEST_DATA_DIR is a build-time path, and the corpus lies under it.
    const QString dir = QStringLiteral(ZELK_TEST_DATA_DIR "/../../fuzz/corpus/cellblock/");
    for (const char* name :
         {"plain", "full", "full-nofixed", "props", "bitmap", "radio", "filepic"}) {
        QFile f(dir + QLatin1StringView(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        // Each corpus file starts with one extra byte for the fuzz target, which is dropped before
        // parsing.
        const QByteArray bytes = f.readAll().mid(1);  // the fuzz target's flags byte
        TCellBlock block;
        try {
            block = ReadCellBlock(bytes);
        } catch (const ECellBlockError& e) {
            FAIL() << name << ": " << e.what();
        }
        EXPECT_FALSE(block.Cells.empty()) << name;
    }
    QFile f(dir + u"bitmap"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bitmap sample holds one properties record whose image is 2 x 1.
    const TCellBlock block = ReadCellBlock(f.readAll().mid(1));
    ASSERT_EQ(block.Props.size(), 1u);
    EXPECT_EQ(block.Props[0].Graphic.Image.size(), QSize(2, 1));
    EXPECT_EQ(block.Props[0].Graphic.Image.pixel(1, 0), qRgba(40, 50, 60, 255));
    // An image index that is not a number is refused.
    QFile g(dir + u"images"_s);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The images sample must be refused.
    EXPECT_THROW(ReadCellBlock(g.readAll().mid(1)), ECellBlockError);
}

}  // namespace
