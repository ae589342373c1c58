// Comma-separated files of the string grid: bytes written, cells loaded, the
// save area, settings, callbacks, failures, and the fixture folders under
// tests/data/csv.
#include "QelGrid.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Test grid that makes BuildCsvText, BuildCsvUtf8 and HideColumnData public, so tests can compare
// file bytes with the built text and hide column data directly. It also counts AfterFileLoad calls
// and lets a test choose what FloatingFooterVisible reports.
class TCsvGrid : public TQelStringGrid {
public:
    using TQelStringGrid::BuildCsvText;
    using TQelStringGrid::BuildCsvUtf8;
    using TQelStringGrid::HideColumnData;
    // Number of AfterFileLoad calls. A load or an insert raises it to 1; a zero-byte file that the
    // file loads ignore leaves it at 0.
    int afterLoads = 0;
    // Value that FloatingFooterVisible returns. The insert test sets it to check that the last row
    // stays below the inserted rows.
    bool floatingFooter = false;
    void AfterFileLoad() override
    {
        // Counts first, then calls the base, so the grid still does its own after-load work.
        ++afterLoads;
        TQelStringGrid::AfterFileLoad();
    }
    // Reports the test's flag instead of the grid's own state.
    bool FloatingFooterVisible() const override { return floatingFooter; }
};

using Cells = std::vector<QStringList>;

// Size the grid to the given cells (no fixed rows or columns) and fill it.
void Fill(TQelStringGrid& g, const Cells& cells)
{
    // Starts at 1 so that an empty Cells, or rows with no cells, still leave one column. Otherwise
    // the width of the widest row wins: {{"a"}, {"b", "c"}} gives 2 columns. In shorter rows the
    // cells past their end are not written and keep what the grid held.
    int cols = 1;
    for (const QStringList& r : cells)
        cols = std::max(cols, int(r.size()));
    // With no fixed rows or columns, every cell of the sheet is a normal cell and (r, c) of the
    // list is (r, c) of the grid.
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(cols);
    g.SetRowCount(int(cells.size()));
    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < int(cells[r].size()); ++c)
            g.WriteRawCellText(c, r, cells[r][c]);
}

// Reads the raw text of every cell, row by row, over the whole RowCount × ColCount. Cells a file
// never reached show up too, so comparisons cover the full sheet.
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

// Renders cells as one string, such as {{"x\r\ny", ""}} → "[<x\r\ny><>]" with the CR and LF
// written as backslash escapes. Line breaks and vertical tabs then show up in gtest failure
// messages. Because each row is bracketed and each cell delimited, comparing two renderings also
// compares row lengths and the row split.
QString Show(const Cells& cells)
{
    QString s;
    for (const QStringList& r : cells) {
        s += u'[';
        // The cell is taken by value so the escaping does not touch the caller's list.
        for (QString c : r) {
            c.replace(u'\r', "\\r"_L1).replace(u'\n', "\\n"_L1).replace(QChar(0x0B), "\\v"_L1);
            s += u'<' + c + u'>';
        }
        s += u']';
    }
    return s;
}

// Each test gets a fresh temporary folder and a fresh TCsvGrid. The ASSERT stops the test before
// any file path is built if the folder could not be made.
class CsvGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        grid = std::make_unique<TCsvGrid>();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Uses EXPECT rather than ASSERT so it can return. A missing file fails the test here and
    // yields empty bytes, which then fail the caller's comparison as well.
    QByteArray ReadBytes(const QString& name) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A fresh grid with the fixture's settings, loaded from bytes.
    std::unique_ptr<TCsvGrid> LoadedFrom(const QByteArray& bytes, const QString& name = "in.csv")
    {
        WriteBytes(name, bytes);
        auto g = std::make_unique<TCsvGrid>();
        // The new grid is shrunk to one normal cell before loading, so its final size and content
        // come only from the file and from how loading widens the grid.
        g->SetFixedCols(0);
        g->SetFixedRows(0);
        g->SetColCount(1);
        g->SetRowCount(1);
        // No delimiter is set, so each load through this helper also exercises delimiter
        // detection.
        g->LoadFromCSV(Path(name));
        return g;
    }
    QTemporaryDir dir;
    std::unique_ptr<TCsvGrid> grid;
};

TEST_F(CsvGrid, SavesTheDocumentedExampleAndLoadsItBack)
{
    Fill(*grid, {{"a", "b,c"}, {"say \"hi\"", ""}});
    grid->SaveToCSV(Path("x.csv"));
    // Traced: "a" stays bare; "b,c" holds the delimiter and is quoted; say "hi" is quoted with
    // each inner quote doubled; the empty cell is written as "" because empty cells are quoted
    // unless QuoteEmptyCells is turned off. Each row ends in CR LF.
    EXPECT_EQ(ReadBytes("x.csv"), "a,\"b,c\"\r\n\"say \"\"hi\"\"\",\"\"\r\n"_ba);
    const auto back = LoadedFrom(ReadBytes("x.csv"));
    EXPECT_EQ(Show(Contents(*back)), Show({{"a", "b,c"}, {"say \"hi\"", ""}}));
    EXPECT_EQ(back->afterLoads, 1);
}

// Cells that must survive a save and a load unchanged, each in its place.
const Cells kAwkward = {
    {"plain", "b,c", "say \"hi\"", ""},
    {"x\r\ny", "1\r\n2\r\n3", "end\r\n", "\r\n"},
    {"lone\nLF", "lone\rCR", "q\"\r\nr", "m\r\nn"},
    {"\"", "\"\"", "a;b", "\u00e9\u20ac\U0001F600"},
    {"last", "", "two\r\nlines", "q\"\r\nlast row"},
};

// One encoding under test. The name feeds the trace, the unicode flag is SaveToCSV's second
// argument, the encoding goes to SetEncoding, and the prefix is the byte-order mark the file must
// start with.
struct EncodingCase {
    const char* name;
    bool unicode;
    TTextEncoding encoding;
    QByteArray prefix;
};

// For each encoding, with and without AlwaysQuotes, the sheet is saved, loaded into a fresh grid
// with the same settings and saved again. The second file must equal the first byte for byte, so
// neither quoting nor line-break handling may drift across a round trip.
TEST_F(CsvGrid, ByteExactRoundTripInEveryEncoding)
{
    const std::vector<EncodingCase> cases = {
        {"ANSI (UTF-8, no mark)", false, teUTF8, QByteArray()},
        {"UTF-8 with mark", true, teUTF8, "\xEF\xBB\xBF"_ba},
        {"UTF-16 LE", true, teUTF16LE, "\xFF\xFE"_ba},
        {"UTF-16 BE", true, teUTF16BE, "\xFE\xFF"_ba},
    };
    for (const EncodingCase& c : cases) {
        for (const bool always : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (always ? " AlwaysQuotes" : ""));
            TCsvGrid g;
            Fill(g, kAwkward);
            g.SetAlwaysQuotes(always);
            g.SetEncoding(c.encoding);
            g.SaveToCSV(Path("a.csv"), c.unicode);
            const QByteArray first = ReadBytes("a.csv");
            EXPECT_TRUE(first.startsWith(c.prefix));
            // The case without a mark must also not start with the UTF-8 mark that the marked case
            // writes.
            if (c.prefix.isEmpty()) {
                EXPECT_FALSE(first.startsWith("\xEF\xBB\xBF"));
            }

            TCsvGrid back;
            back.SetAlwaysQuotes(always);
            back.SetEncoding(c.encoding);
            // A 1×1 grid with no fixed cells, so the load must widen it to the full sheet.
            Fill(back, {{""}});
            back.LoadFromCSV(Path("a.csv"));
            EXPECT_EQ(Show(Contents(back)), Show(kAwkward));
            back.SaveToCSV(Path("b.csv"), c.unicode);
            EXPECT_EQ(ReadBytes("b.csv"), first);
        }
    }
}

// UTF-8 files are written as bytes straight away: they hold exactly the
// encoded text of the whole sheet, for every writer option.
TEST_F(CsvGrid, Utf8FileIsTheEncodedSheetText)
{
    // Adds a row with a lone high surrogate, a lone low surrogate followed by text, section signs
    // around a semicolon, and the two characters that Java mode writes for line breaks and empty
    // cells. These are the inputs where a direct byte writer is most likely to disagree with
    // QString::toUtf8.
    Cells cells = kAwkward;
    cells.push_back(
        {QString(QChar(0xD83D)), QString(QChar(0xDE00)) + u"x"_qs, u"\u00a7;\u00a7"_qs, "~^"});
    struct Case {
        const char* name;
        QChar delimiter;
        bool quoteEmpty, always, java;
    };
    // A null QChar as delimiter means none is set, so the default delimiter applies.
    const std::vector<Case> cases = {
        {"default", QChar(), true, false, false},
        {"no empty quotes", QChar(u','), false, false, false},
        {"always", QChar(u','), true, true, false},
        {"java", QChar(u','), true, false, true},
        {"semicolon", QChar(u';'), true, false, false},
        {"section sign", QChar(0xA7), true, false, false},
    };
    for (const Case& c : cases) {
        for (const bool unicode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (unicode ? " with mark" : ""));
            TCsvGrid g;
            Fill(g, cells);
            g.SetDelimiter(c.delimiter);
            g.SetQuoteEmptyCells(c.quoteEmpty);
            g.SetAlwaysQuotes(c.always);
            g.SetJavaCSV(c.java);
            g.SaveToCSV(Path("u.csv"), unicode);
            const QByteArray mark = unicode ? "\xEF\xBB\xBF"_ba : QByteArray();
            // The file must be exactly the optional mark plus QString::toUtf8 of the built text,
            // for every option set. So the byte path must encode even lone surrogates exactly as
            // toUtf8 does.
            EXPECT_EQ(ReadBytes("u.csv"), mark + g.BuildCsvText().toUtf8());
            EXPECT_EQ(g.BuildCsvUtf8(), g.BuildCsvText().toUtf8());
        }
    }
}

// A sheet of many times the bytes that a save collects before it writes them
// out: the file is the encoded text, in one piece; a save that fails after
// some of its bytes went out, or whose folder does not exist, leaves no file
// behind and the old one as it was.
TEST_F(CsvGrid, LargeSavesAreWrittenInPieces)
{
    // 30000 rows make well over a mebibyte. The cells cycle through the first three cells of each
    // kAwkward row, a two-byte é, and runs of up to 49 copies of x, y or z.
    Cells cells;
    for (int r = 0; r < 30000; ++r)
        cells.push_back({QString::number(r * 7919),
                         kAwkward[size_t(r) % kAwkward.size()].value(r % 3),
                         u"\u00e9t\u00e9 %1"_qs.arg(r), QString(r % 50, QChar(u'x' + r % 3))});
    TCsvGrid g;
    Fill(g, cells);
    g.SaveToCSV(Path("big.csv"), true);
    const QByteArray bytes = ReadBytes("big.csv");
    // 1 << 20 is 1048576 bytes, so the save must span many pieces.
    EXPECT_GT(bytes.size(), 1 << 20);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF"_ba + g.BuildCsvText().toUtf8());

    WriteBytes("old.csv", "old content\r\n"_ba);
    int saved = 0;
    // Counts every cell handed to the callback and throws on the first cell of row 25000, partway
    // through the file.
    g.OnSaveCell = [&](TObject*, int, int row, QString&) {
        ++saved;
        if (row == 25000)
            throw Exception("disk full");
    };
    EXPECT_THROW(g.SaveToCSV(Path("old.csv")), Exception);
    // Rows 0 to 24999 give 100000 cells, plus the first cell of row 25000, which counts before it
    // throws: 100001. This proves bytes had already been produced before the failure.
    EXPECT_GT(saved, 25000 * 4);
    EXPECT_EQ(ReadBytes("old.csv"), "old content\r\n"_ba);
    g.OnSaveCell = nullptr;
    EXPECT_THROW(g.SaveToCSV(Path("no/such/folder/big.csv")), EFCreateError);
    // Only the two files remain, so neither failed save left a partial or temporary file in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"big.csv", "old.csv"}));
}

// A LoadCellText that keeps the strings it is given sees each cell's own text,
// however long, after later cells were read (the loader reuses its buffer).
TEST_F(CsvGrid, LoadedCellTextsCanBeKept)
{
    // Grid that stores each value handed to LoadCellText before passing it on. Any later change to
    // a value passed earlier would show up in kept.
    class TKeeper : public TQelStringGrid {
    public:
        QStringList kept;
        void LoadCellText(int ACol, int ARow, const QString& Value) override
        {
            kept.append(Value);
            TQelStringGrid::LoadCellText(ACol, ARow, Value);
        }
    };
    // Row 0 holds a plain cell, a long one, a quoted cell with a doubled quote ("q""x" → q"x), an
    // empty cell and b. Row 1 is shorter and holds a quoted delimiter. Cells alternate between
    // short and long lengths.
    WriteBytes(
        "k.csv",
        "a,a much longer cell text,\"q\"\"x\",,b\r\nshort,\"x,y\",last one that is long\r\n"_ba);
    TKeeper g;
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.LoadFromCSV(Path("k.csv"));
    // Values arrive in row-major order, one per cell the file holds: 5 from row 0, then 3 from row
    // 1.
    EXPECT_EQ(g.kept, QStringList({"a", "a much longer cell text", "q\"x", "", "b", "short", "x,y",
                                   "last one that is long"}));
    EXPECT_EQ(g.ReadRawCellText(1, 0), "a much longer cell text");
    EXPECT_EQ(g.ReadRawCellText(0, 1), "short");
}

// The plain cell transfer is the opt-in of a class: a subclass takes the general
// steps until it opts in itself, and both ways save and load the same cells.
TEST_F(CsvGrid, PlainCellTransferIsTheOptInOfAClass)
{
    // A subclass calls OptInPlainCellTransfer itself only when asked to, so the two instances
    // cover both paths.
    class TSub : public TQelStringGrid {
    public:
        explicit TSub(bool optIn)
        {
            if (optIn)
                OptInPlainCellTransfer(this, true);
        }
    };
    TQelStringGrid plain;
    TSub general(false), optedIn(true);
    // The base class reports plain transfer and inline save-cell view; a subclass reports neither
    // until it opts in.
    EXPECT_TRUE(plain.PlainCellTransfer());
    EXPECT_TRUE(plain.InlineSaveCellView());
    EXPECT_FALSE(general.PlainCellTransfer());
    EXPECT_FALSE(general.InlineSaveCellView());
    EXPECT_TRUE(optedIn.PlainCellTransfer());
    // The bytes written by each path, compared at the end, so the general steps and the plain path
    // must produce identical files.
    QByteArray saved[2];
    int k = 0;
    for (TQelStringGrid* g :
         {static_cast<TQelStringGrid*>(&general), static_cast<TQelStringGrid*>(&optedIn)}) {
        Fill(*g, kAwkward);
        const QString name = QStringLiteral("t%1.csv").arg(k);
        g->SaveToCSV(Path(name));
        saved[k++] = ReadBytes(name);
        // The grid is shrunk before reloading, so the load must rebuild the whole sheet from the
        // file.
        g->SetColCount(1);
        g->SetRowCount(1);
        g->LoadFromCSV(Path(name));
        EXPECT_EQ(Show(Contents(*g)), Show(kAwkward)) << k;
    }
    EXPECT_EQ(saved[0], saved[1]);
}

TEST_F(CsvGrid, AllThreeLineBreakFormsAreRead)
{
    // CR LF, a lone LF and a lone CR each end a row, so the four pairs become four rows.
    const auto g = LoadedFrom("a,b\r\nc,d\ne,f\rg,h\r\n"_ba);
    EXPECT_EQ(Show(Contents(*g)), Show({{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}));
}

TEST_F(CsvGrid, JavaModeKeepsDelimitersAndBreaksInOneCell)
{
    Fill(*grid, {{"b,c", "", "x\r\ny", "q\",z"}});
    grid->SetJavaCSV(true);
    grid->SaveToCSV(Path("j.csv"));
    // In Java mode an empty cell becomes ^ and a CR LF inside a cell becomes ~. A cell holding the
    // delimiter or a quote is still quoted, with the quote doubled.
    EXPECT_EQ(ReadBytes("j.csv"), "\"b,c\",^,x~y,\"q\"\",z\"\r\n"_ba);
    TCsvGrid back;
    back.SetJavaCSV(true);
    Fill(back, {{""}});
    back.LoadFromCSV(Path("j.csv"));
    EXPECT_EQ(Show(Contents(back)), Show({{"b,c", "", "x\r\ny", "q\",z"}}));
}

// Three settings in turn: with QuoteEmptyCells off the empty cell is bare; AlwaysQuotes then
// quotes every cell, the empty one too, although QuoteEmptyCells is still off; last, a set ';'
// delimiter is used as written.
TEST_F(CsvGrid, QuoteEmptyCellsAndAlwaysQuotes)
{
    Fill(*grid, {{"a", "", "b"}});
    grid->SetQuoteEmptyCells(false);
    grid->SaveToCSV(Path("e.csv"));
    EXPECT_EQ(ReadBytes("e.csv"), "a,,b\r\n"_ba);
    grid->SetAlwaysQuotes(true);
    grid->SaveToCSV(Path("e.csv"));
    EXPECT_EQ(ReadBytes("e.csv"), "\"a\",\"\",\"b\"\r\n"_ba);
    grid->SetAlwaysQuotes(false);
    grid->SetDelimiter(u';');
    grid->SetQuoteEmptyCells(true);
    grid->SaveToCSV(Path("e.csv"));
    EXPECT_EQ(ReadBytes("e.csv"), "a;\"\";b\r\n"_ba);
}

TEST_F(CsvGrid, LeadingBlanksOfUnquotedCellsAreDropped)
{
    // Blanks before an unquoted cell are dropped ("  a" → a), while blanks inside quotes stay. In
    // ` "c"x` the blank before the quote is dropped and the x after the closing quote is lost,
    // leaving c.
    const auto g = LoadedFrom("  a,\"  b\", \"c\"x,d\r\n"_ba);
    EXPECT_EQ(Show(Contents(*g)), Show({{"a", "  b", "c", "d"}}));
}

TEST_F(CsvGrid, DelimiterDetection)
{
    struct Case {
        QByteArray bytes;
        Cells cells;
    };
    // Each case loads with no delimiter set. ';', tab and '|' are each found; "1,5;2,5" splits on
    // commas. Semicolons inside formulas do not turn ';' into the delimiter, and a one-column file
    // with '-' and ';' is not split at all.
    const std::vector<Case> cases = {
        {"a;b;c\r\n1;2;3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"abc", {{"abc"}}},
        {"a\tb\r\n1\t2", {{"a", "b"}, {"1", "2"}}},
        {"no,delimiter,here|x\r\nsingle|y", {{"no,delimiter,here", "x"}, {"single", "y"}}},
        {"1,5;2,5\r\n3,5;4,5", {{"1", "5;2", "5"}, {"3", "5;4", "5"}}},
        // Empty cells and formulas whose arguments are separated by ";".
        {"1,,=SUM(A1;B1)\r\n,,=IF(A2>0;1;2)\r\n",
         {{"1", "", "=SUM(A1;B1)"}, {"", "", "=IF(A2>0;1;2)"}}},
        // One column stays one column.
        {"-5\r\n2024-03-15\r\n=1+1+1+1\r\n=A2*2\r\n=MAX(1;2)\r\n",
         {{"-5"}, {"2024-03-15"}, {"=1+1+1+1"}, {"=A2*2"}, {"=MAX(1;2)"}}},
        {"=B1+1,=C1*2,5\r\n=A1+B1,x\r\n", {{"=B1+1", "=C1*2", "5"}, {"=A1+B1", "x", ""}}},
        // A quoted line break in the second line.
        {"a;b\r\n\"x,\r\ny\";c\r\n", {{"a", "b"}, {"x,\r\ny", "c"}}},
    };
    for (const Case& c : cases) {
        const auto g = LoadedFrom(c.bytes);
        EXPECT_EQ(Show(Contents(*g)), Show(c.cells)) << c.bytes.constData();
        // Detection serves only the load in progress; the grid's delimiter property is left unset.
        EXPECT_TRUE(g->Delimiter().isNull()) << "detection must not persist";
    }
    // A set delimiter is used as it is.
    WriteBytes("s.csv", "a;b,c\r\n"_ba);
    // With ',' set explicitly, "a;b" stays one cell, even though the file would otherwise suggest
    // ';'.
    Fill(*grid, {{""}});
    grid->SetDelimiter(u',');
    grid->LoadFromCSV(Path("s.csv"));
    EXPECT_EQ(Show(Contents(*grid)), Show({{"a;b", "c"}}));
}

TEST_F(CsvGrid, LoadingWidensAndShrinksTheGrid)
{
    // Five rows, two columns and one fixed footer before loading a file with two rows of up to
    // four cells.
    Fill(*grid, {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}});
    grid->SetFixedFooters(1);
    WriteBytes("w.csv", "1,2,3,4\r\n5\r\n"_ba);
    grid->LoadFromCSV(Path("w.csv"));
    EXPECT_EQ(grid->ColCount(), 4);
    // Rows shrink to fit: 2 loaded rows plus 1 footer give 3, down from 5. Columns grow to the
    // widest line, 4.
    EXPECT_EQ(grid->RowCount(), 3);  // two loaded rows plus the footer
    EXPECT_EQ(grid->MaxRowCount(), 3);
    EXPECT_EQ(grid->ReadRawCellText(3, 0), "4");
    EXPECT_EQ(grid->ReadRawCellText(0, 1), "5");
}

TEST_F(CsvGrid, WideRowsLoadWholeAndTheGridEndsAsWideAsItsWidestRow)
{
    // One line of a million cells (its cost once grew with the square of the width).
    QByteArray wide;
    // About two bytes per cell for a million cells, so appending does not keep reallocating.
    wide.reserve(2'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        wide += i == 999'999 ? "z\r\n" : "1,";
    auto g = LoadedFrom(wide);
    EXPECT_EQ(g->ColCount(), 1'000'000);
    EXPECT_EQ(g->RowCount(), 1);
    EXPECT_EQ(g->ReadRawCellText(999'999, 0), "z");
    // Rows of growing width: every cell lands, the count follows the widest row.
    const struct {
        int startCols;
        const char* file;
        int cols;
    } cases[] = {{1, "a,b\r\n1,2,3\r\nx\r\n1,2,3,4,5\r\n", 5},
                 {1, "1,2,3,4,5,6,7,8,9\r\n1,2,3\r\n", 9},
                 {12, "1,2,3\r\n1,2,3,4\r\n", 12}};
    for (const auto& c : cases) {
        WriteBytes("g.csv", QByteArray(c.file));
        TCsvGrid h;
        h.SetFixedCols(0);
        h.SetFixedRows(0);
        h.SetColCount(c.startCols);
        h.SetRowCount(1);
        h.LoadFromCSV(Path("g.csv"));
        EXPECT_EQ(h.ColCount(), c.cols) << c.file;
        // Expected cells come straight from the file text: split on LF, trim the CR, split on
        // commas. The piece after the final LF is empty, hence r + 1 < lines.size().
        const QList<QByteArray> lines = QByteArray(c.file).split('\n');
        for (int r = 0; r + 1 < lines.size(); ++r) {
            const QList<QByteArray> cells = lines[r].trimmed().split(',');
            for (int k = 0; k < cells.size(); ++k)
                EXPECT_EQ(h.ReadRawCellText(k, r), QString::fromLatin1(cells[k]))
                    << c.file << " " << r << "," << k;
        }
    }
}

TEST_F(CsvGrid, CellsTheFileDoesNotReachKeepTheirContent)
{
    Fill(*grid, {{"old", "old", "old"}, {"old", "old", "old"}});
    WriteBytes("k.csv", "n,\r\nn,\"\"\r\n"_ba);
    grid->LoadFromCSV(Path("k.csv"));
    // Column 2 is never reached and keeps "old". In row 0 the unquoted empty cell after the
    // trailing comma leaves "old" in place. In row 1 the quoted "" writes an empty text over it.
    EXPECT_EQ(Show(Contents(*grid)), Show({{"n", "old", "old"}, {"n", "", "old"}}));
}

TEST_F(CsvGrid, MaxRowsAndLoadFirstRow)
{
    WriteBytes("m.csv", "h\r\n1\r\n2\r\n3\r\n"_ba);
    struct Case {
        int maxRows;
        bool firstRow;
        QStringList column;
    };
    // maxRows 0 or -1 sets no limit, and a limit above the file's 4 rows loads them all. Without
    // the first row, "h" is skipped and the remaining rows still start at row 0. The limit counts
    // rows put into the grid, so 2 gives 1,2 when the header is skipped.
    const std::vector<Case> cases = {
        {0, true, {"h", "1", "2", "3"}}, {-1, true, {"h", "1", "2", "3"}},
        {2, true, {"h", "1"}},           {0, false, {"1", "2", "3"}},
        {2, false, {"1", "2"}},          {10, true, {"h", "1", "2", "3"}},
    };
    for (const Case& c : cases) {
        TCsvGrid g;
        Fill(g, {{""}});
        g.SetLoadFirstRow(c.firstRow);
        g.LoadFromCSV(Path("m.csv"), c.maxRows);
        QStringList column;
        for (int r = 0; r < g.RowCount(); ++r)
            column.append(g.ReadRawCellText(0, r));
        EXPECT_EQ(column, c.column) << c.maxRows << " " << c.firstRow;
    }
}

TEST_F(CsvGrid, InsertFromCSVAddsRowsAfterTheLast)
{
    Fill(*grid, {{"r0"}, {"r1"}, {"r2"}, {"r3"}, {"r4"}});
    WriteBytes("i.csv", "a\r\nb\r\nc\r\n"_ba);
    grid->InsertFromCSV(Path("i.csv"));
    // Five existing rows plus three from the file give 8. The new rows follow the last existing
    // one, and AfterFileLoad runs once for the insert.
    EXPECT_EQ(grid->RowCount(), 8);
    EXPECT_EQ(Show(Contents(*grid)),
              Show({{"r0"}, {"r1"}, {"r2"}, {"r3"}, {"r4"}, {"a"}, {"b"}, {"c"}}));
    EXPECT_EQ(grid->afterLoads, 1);

    // A shown floating footer stays the last row, below the inserted ones.
    TCsvGrid g;
    // With the floating footer shown, "foot" is the last row and the inserted rows go above it.
    Fill(g, {{"r0"}, {"foot"}});
    g.floatingFooter = true;
    g.InsertFromCSV(Path("i.csv"));
    EXPECT_EQ(Show(Contents(g)), Show({{"r0"}, {"a"}, {"b"}, {"c"}, {"foot"}}));
}

TEST_F(CsvGrid, SaveAreaWithoutFixedCells)
{
    // One fixed row and column: only the normal cells go to the file, and
    // loading starts at (1, 1).
    grid->SetColCount(3);
    grid->SetRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid->WriteRawCellText(c, r, QString("%1%2").arg(c).arg(r));
    grid->SetSaveFixedCells(false);
    grid->SaveToCSV(Path("f.csv"));
    // With fixed cells left out only columns 1–2 of rows 1–2 are written: "11,21" and "12,22".
    EXPECT_EQ(ReadBytes("f.csv"), "11,21\r\n12,22\r\n"_ba);

    TCsvGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetSaveFixedCells(false);
    g.WriteRawCellText(0, 0, "fixed");
    // Loading starts at (1, 1), so fixed cell (0, 0) keeps "fixed". Row count stays 3: one fixed
    // row plus two loaded rows.
    g.LoadFromCSV(Path("f.csv"));
    EXPECT_EQ(g.ReadRawCellText(0, 0), "fixed");
    EXPECT_EQ(g.ReadRawCellText(1, 1), "11");
    EXPECT_EQ(g.ReadRawCellText(2, 2), "22");
    EXPECT_EQ(g.RowCount(), 3);

    // Fixed columns (the right fixed ones too) with the footer left out, then
    // fixed rows (footers too) with the right fixed column left out.
    grid->SetSaveFixedCols(true);
    grid->SetFixedRightCols(1);
    grid->SetFixedFooters(1);
    grid->SaveToCSV(Path("f.csv"));
    // The fixed row is still left out, and so is the footer (row 2), so only row 1 is written. Its
    // fixed column 0 and its right fixed column 2 are both included: "01,11,21".
    EXPECT_EQ(ReadBytes("f.csv"), "01,11,21\r\n"_ba);
    grid->SetSaveFixedCols(false);
    grid->SetSaveFixedRows(true);
    grid->SaveToCSV(Path("f.csv"));
    // Now fixed rows are in, footer row 2 included, and both fixed columns are out. Only column 1
    // remains, written for rows 0 to 2.
    EXPECT_EQ(ReadBytes("f.csv"), "10\r\n11\r\n12\r\n"_ba);
}

TEST_F(CsvGrid, HiddenColumnsGoBackWhereTheyCameFrom)
{
    Fill(*grid, {{"A0", "B0", "C0", "D0"}, {"A1", "B1", "C1", "D1"}});
    // Hides column B's data, so three columns are displayed while B stays in its place in the
    // store.
    grid->HideColumnData(1);
    ASSERT_EQ(grid->ColCount(), 3);
    for (const bool withHidden : {false, true}) {
        SCOPED_TRACE(withHidden ? "SaveHiddenCells" : "visible columns only");
        grid->SetSaveHiddenCells(withHidden);
        grid->SaveToCSV(Path("h.csv"));
        // With SaveHiddenCells, B is written in its original place; without it, only the displayed
        // columns are written.
        EXPECT_EQ(ReadBytes("h.csv"),
                  withHidden ? "A0,B0,C0,D0\r\nA1,B1,C1,D1\r\n"_ba : "A0,C0,D0\r\nA1,C1,D1\r\n"_ba);

        TCsvGrid g;
        Fill(g, {{"", "", "", ""}, {"", "", "", ""}});
        g.WriteRawCellText(1, 0, "kept");
        g.HideColumnData(1);
        g.SetSaveHiddenCells(withHidden);
        // Without hidden cells, the file's three columns fill the displayed A, C and D, and the
        // hidden column keeps "kept". With hidden cells, B0 goes back into the hidden column. Raw
        // reads index columns in their stored places, hidden ones included.
        g.LoadFromCSV(Path("h.csv"));
        EXPECT_EQ(g.ReadRawCellText(0, 0), "A0");
        EXPECT_EQ(g.ReadRawCellText(1, 0), withHidden ? "B0" : "kept");
        EXPECT_EQ(g.ReadRawCellText(2, 0), "C0");
        EXPECT_EQ(g.ReadRawCellText(3, 1), "D1");
        EXPECT_EQ(g.ColCount(), 3);
    }
}

TEST_F(CsvGrid, LoadProgress)
{
    WriteBytes("p.csv", "a\r\nb\r\nc\r\nd\r\n"_ba);
    std::vector<int> seen;
    grid->OnFileProgress = [&](TObject* sender, int p) {
        EXPECT_EQ(sender, grid.get());
        seen.push_back(p);
    };
    grid->LoadFromCSV(Path("p.csv"));
    // One report per loaded row, as a percentage of the rows: 4 rows give 25, 50, 75, 100.
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(grid->RowCount(), 4);

    seen.clear();
    grid->SetLoadFirstRow(false);
    grid->LoadFromCSV(Path("p.csv"));
    // With the first row skipped, 3 rows are loaded: 100/3 and 200/3 round to 33 and 67, then 100.
    EXPECT_EQ(seen, (std::vector<int>{33, 67, 100}));
}

TEST_F(CsvGrid, SaveProgress)
{
    std::vector<int> seen;
    grid->OnFileProgress = [&](TObject*, int p) { seen.push_back(p); };
    Fill(*grid, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    grid->SaveToCSV(Path("p.csv"));
    // Five rows give four reports, 25 apart, ending at 100.
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100}));

    // One row: no division by zero, the save is complete after it.
    seen.clear();
    Fill(*grid, {{"only"}});
    grid->SaveToCSV(Path("p.csv"));
    // A single row still reports exactly one value, 100, and is written normally.
    EXPECT_EQ(seen, std::vector<int>{100});
    EXPECT_EQ(ReadBytes("p.csv"), "only\r\n"_ba);
}

TEST_F(CsvGrid, ChangeNotificationIsInclusive)
{
    std::vector<TGridRect> rects;
    grid->OnCellsChanged = [&](TObject*, const TGridRect& r) { rects.push_back(r); };
    Fill(*grid, {{""}});
    rects.clear();
    WriteBytes("n.csv", "a,b,c\r\n1,2,3\r\n"_ba);
    grid->LoadFromCSV(Path("n.csv"));
    ASSERT_FALSE(rects.empty());
    // The last change rectangle is inclusive: a file of 3 columns by 2 rows gives (0, 0) to (2,
    // 1), not (3, 2).
    EXPECT_EQ(rects.back(), GridRect(0, 0, 2, 1));
}

TEST_F(CsvGrid, EmptyInput)
{
    Fill(*grid, {{"keep"}});
    // A file of zero bytes is ignored by the file loads.
    WriteBytes("z.csv", QByteArray());
    // Both file loads return without touching cells or calling AfterFileLoad when the file has
    // zero bytes.
    grid->LoadFromCSV(Path("z.csv"));
    grid->InsertFromCSV(Path("z.csv"));
    EXPECT_EQ(Show(Contents(*grid)), Show({{"keep"}}));
    EXPECT_EQ(grid->afterLoads, 0);

    // No line at all: "File is empty", before any cell changes.
    auto expectEmpty = [&](const std::function<void()>& load) {
        try {
            load();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "File is empty");
        }
        EXPECT_EQ(Show(Contents(*grid)), Show({{"keep"}}));
    };
    // An open buffer with no data, so the stream load finds no line at all.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    expectEmpty([&] { grid->LoadFromCSVStream(empty); });
    // Files holding only a byte-order mark decode to no text, and the file loads report them as
    // empty rather than ignoring them.
    WriteBytes("bom.csv", "\xEF\xBB\xBF"_ba);
    expectEmpty([&] { grid->LoadFromCSV(Path("bom.csv")); });
    WriteBytes("bom16.csv", "\xFF\xFE"_ba);
    expectEmpty([&] { grid->LoadFromCSV(Path("bom16.csv")); });
    // The same zero-byte file that the plain load ignores throws when an encoding is given.
    expectEmpty([&] { grid->LoadFromCSV(Path("z.csv"), teUTF8); });
}

TEST_F(CsvGrid, StreamLoadsFromItsCurrentPosition)
{
    QByteArray bytes = "skip me|a,b\r\nc,d"_ba;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Skips the 8 bytes of "skip me|", so loading starts at "a,b" from the stream's position and
    // not from its start.
    buffer.seek(8);
    Fill(*grid, {{""}});
    grid->LoadFromCSVStream(buffer);
    EXPECT_EQ(Show(Contents(*grid)), Show({{"a", "b"}, {"c", "d"}}));
}

TEST_F(CsvGrid, FileErrors)
{
    Fill(*grid, {{"keep"}});
    // A missing file gives EFOpenError for load, insert and an explicit encoding.
    EXPECT_THROW(grid->LoadFromCSV(Path("missing.csv")), EFOpenError);
    EXPECT_THROW(grid->InsertFromCSV(Path("missing.csv")), EFOpenError);
    EXPECT_THROW(grid->LoadFromCSV(Path("missing.csv"), teUTF8), EFOpenError);
    // A folder path also fails to open as a file.
    EXPECT_THROW(grid->LoadFromCSV(dir.path()), EFOpenError);
    // Saving into a folder that does not exist fails on creation. The final check shows none of
    // these failures changed the grid.
    EXPECT_THROW(grid->SaveToCSV(Path("no/such/folder/x.csv")), EFCreateError);
    EXPECT_EQ(Show(Contents(*grid)), Show({{"keep"}}));
}

TEST_F(CsvGrid, AFailedSaveLeavesTheOldFileIntact)
{
    WriteBytes("old.csv", "old content\r\n"_ba);
    Fill(*grid, {{"a"}, {"b"}});
    // Throws on the first cell of row 1, so row 0 has already been processed when the save fails.
    grid->OnSaveCell = [](TObject*, int, int row, QString&) {
        if (row == 1)
            throw Exception("disk full");
    };
    EXPECT_THROW(grid->SaveToCSV(Path("old.csv")), Exception);
    // The append fails the same way, and the check after it shows it wrote nothing into the
    // existing file.
    EXPECT_THROW(grid->AppendToCSV(Path("old.csv")), Exception);
    EXPECT_EQ(ReadBytes("old.csv"), "old content\r\n"_ba);
    // No temporary or partial file is left beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.csv"});
}

TEST_F(CsvGrid, AppendToCSV)
{
    WriteBytes("ap.csv", "x,\"q\ny\"\r\nlast"_ba);
    Fill(*grid, {{"a", "b"}});
    grid->AppendToCSV(Path("ap.csv"));
    // The old file ended in "last" without a line break, so CR LF is added before the new row. The
    // quoted LF in "q\ny" earlier in the file is left as it was.
    EXPECT_EQ(ReadBytes("ap.csv"), "x,\"q\ny\"\r\nlast\r\na,b\r\n"_ba);
    // A missing file is created; a Unicode append writes the mark.
    grid->AppendToCSV(Path("new.csv"), true);
    EXPECT_EQ(ReadBytes("new.csv"),
              "\xEF\xBB\xBF"
              "a,b\r\n"_ba);
    // Appending to a file that exists adds no second mark, only the new row.
    grid->AppendToCSV(Path("new.csv"), true);
    EXPECT_EQ(ReadBytes("new.csv"),
              "\xEF\xBB\xBF"
              "a,b\r\na,b\r\n"_ba);
}

TEST_F(CsvGrid, OemConvert)
{
    Fill(*grid, {{"\u00e9t\u00e9", "\u00c4"}});
    grid->SetOemConvert(true);
    grid->SaveToCSV(Path("o.csv"));
    // With OemConvert each of é and Ä is written as a single byte, not as UTF-8, and loading with
    // the same setting maps the bytes back.
    EXPECT_EQ(ReadBytes("o.csv"), "\x82t\x82,\x8E\r\n"_ba);
    TCsvGrid back;
    Fill(back, {{""}});
    back.SetOemConvert(true);
    back.LoadFromCSV(Path("o.csv"));
    EXPECT_EQ(Show(Contents(back)), Show({{"\u00e9t\u00e9", "\u00c4"}}));
}

TEST_F(CsvGrid, ExplicitEncoding)
{
    WriteBytes("w.csv", "caf\xE9,x\r\n"_ba);
    Fill(*grid, {{""}});
    // Byte E9 is not valid UTF-8 on its own; with Windows-1252 named it reads as é.
    grid->LoadFromCSV(Path("w.csv"), teWindows1252);
    EXPECT_EQ(grid->ReadRawCellText(0, 0), "caf\u00e9");
    // Without an encoding, text that is not UTF-8 reads as Windows-1252 too.
    const auto g = LoadedFrom("caf\xE9,x\r\n"_ba);
    EXPECT_EQ(g->ReadRawCellText(0, 0), "caf\u00e9");
}

// Broken input loads as what it decodes to: a cut or lone surrogate stays a code unit
// of its own, an odd last byte of UTF-16 becomes U+FFFD, a quote that never closes
// leaves its cell to the end, NUL is a character like any other.  Cells the file does
// not reach keep the grid's empty texts (five columns stay).
TEST_F(CsvGrid, BinaryAndBrokenInputLoadAsDecoded)
{
    // A lone high surrogate, the replacement character and NUL, used to build the expected cells.
    const QString hi(QChar(0xD800));
    const QString bad(QChar(0xFFFD));
    const QString nul(QChar(0));
    struct Case {
        const char* name;
        QByteArray bytes;
        Cells cells;
    };
    // UTF-16 LE trace: the mark, then a, the comma, and a quote that opens cell 2. Next come a
    // lone high surrogate and an odd last byte, which becomes U+FFFD. Since the quote never
    // closes, both stay in cell 2.
    const std::vector<Case> cases = {
        {"UTF-16 LE, cut surrogate, odd length",
         "\xFF\xFE"
         "a\0,\0\"\0"_ba +
             QByteArray("\x00\xD8", 2) + "x"_ba,
         {{"a", hi + bad, "", "", ""}}},
        {"two high surrogates", "\xFE\xFF\xD8\x00\xD8\x00"_ba, {{hi + hi, "", "", "", ""}}},
        // The opening quote, then a run of 999 that closes the cell: 998 quotes, doubled.
        {"a thousand quotes", QByteArray(1000, '"'), {{QString(499, u'"'), "", "", "", ""}}},
        {"NUL characters",
         QByteArray("\0\0\0,\0\r\0\n", 8),
         {{nul + nul + nul, nul, "", "", ""}, {nul, "", "", "", ""}}},
    };
    for (const Case& k : cases) {
        TCsvGrid g;
        WriteBytes("bin.csv", k.bytes);
        g.LoadFromCSV(Path("bin.csv"));
        EXPECT_EQ(Show(Contents(g)), Show(k.cells)) << k.name;
    }
    // Bytes of no text at all: whatever they decode to, saved and loaded again it is
    // the same grid.
    QByteArray binary;
    // 4096 bytes spread over all byte values by multiplying by 7919 and keeping the low 8 bits, so
    // the input contains delimiters, quotes and line breaks at scattered places.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919 + 13) & 0xFF));
    TCsvGrid g;
    WriteBytes("bin.csv", binary);
    g.LoadFromCSV(Path("bin.csv"));
    // The scattered line-break bytes must produce more than one row.
    EXPECT_GT(g.RowCount(), 1);
    g.SaveToCSV(Path("again.csv"));
    TCsvGrid back;
    back.LoadFromCSV(Path("again.csv"));
    // Whatever the bytes decoded to, saving and loading again must reproduce the same cells.
    EXPECT_EQ(Show(Contents(back)), Show(Contents(g)));
}

TEST_F(CsvGrid, SaveCellTextSteps)
{
    Fill(*grid,
         {{"<b>bold</b>", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par World\\'e9\\par}",
           "", "", "plain"}});
    // Check boxes: an empty cell showing one saves the check texts.
    auto* box = new TCellGraphic();
    box->FCellType = ctCheckBox;
    box->FCellBoolean = true;
    grid->SetCellGraphic(2, 0, box);
    auto* tri = new TCellGraphic();
    tri->FCellType = ctTriStateCheckBox;
    tri->FCellCheckBoxState = cbGrayed;
    grid->SetCellGraphic(3, 0, tri);
    grid->SetSaveWithHTML(false);
    // Only the grayed tri-state box reaches this callback, as its col and row checks prove. The
    // result "No" shows it received "N" and extended it.
    grid->OnGetCheckFalse = [](TObject*, int col, int row, QString& v) {
        EXPECT_EQ(col, 3);
        EXPECT_EQ(row, 0);
        v += "o";
    };
    // Runs last for each cell and replaces the text of column 4, so a handler can override any
    // earlier step.
    grid->OnSaveCell = [](TObject*, int col, int, QString& v) {
        if (col == 4)
            v = "last word";
    };
    // With SaveWithHTML off, tags are stripped.
    EXPECT_EQ(grid->SaveCellText(0, 0), "bold");
    // RTF becomes plain text: \par becomes CR LF and \'e9 becomes é.
    EXPECT_EQ(grid->SaveCellText(1, 0), "Hello\r\nWorld\u00e9");
    // The checked box gives "Y".
    EXPECT_EQ(grid->SaveCellText(2, 0), "Y");
    EXPECT_EQ(grid->SaveCellText(3, 0), "No");
    EXPECT_EQ(grid->SaveCellText(4, 0), "last word");
    grid->SetSaveWithHTML(true);
    grid->SetSaveWithRTF(true);
    // With SaveWithRTF on, the RTF text is kept, but CR LF inside it is removed, so "a\r\nb" saves
    // as "ab".
    grid->WriteRawCellText(1, 0, "{\\rtf1 a\r\nb}");
    EXPECT_EQ(grid->SaveCellText(0, 0), "<b>bold</b>");
    EXPECT_EQ(grid->SaveCellText(1, 0), "{\\rtf1 ab}");
}

TEST_F(CsvGrid, SaveVirtCellsChoosesShownOrStoredText)
{
    Fill(*grid, {{"stored"}});
    // Supplies a display text that differs from the stored one.
    grid->OnGetDisplText = [](TObject*, int, int, QString& v) { v = "shown"; };
    // SaveVirtCells is on unless turned off, so saving uses the shown text; turning it off saves
    // the stored one.
    EXPECT_EQ(grid->SaveCellText(0, 0), "shown");
    grid->SetSaveVirtCells(false);
    EXPECT_EQ(grid->SaveCellText(0, 0), "stored");
}

TEST_F(CsvGrid, LoadCellCallbackAndExceptions)
{
    WriteBytes("c.csv", "a,b\r\nc,d\r\n"_ba);
    Fill(*grid, {{""}});
    std::vector<QString> calls;
    // Called for each cell in file order with col, row and value. The value may be changed before
    // it is stored, as the upper-casing proves.
    grid->OnLoadCell = [&](TObject*, int col, int row, QString& v) {
        calls.push_back(QString("%1:%2:%3").arg(col).arg(row).arg(v));
        v = v.toUpper();
    };
    grid->LoadFromCSV(Path("c.csv"));
    EXPECT_EQ(calls, (std::vector<QString>{"0:0:a", "1:0:b", "0:1:c", "1:1:d"}));
    EXPECT_EQ(Show(Contents(*grid)), Show({{"A", "B"}, {"C", "D"}}));

    // An exception passes to the caller; cells loaded so far stay.
    Fill(*grid, {{"", ""}, {"", ""}});
    // Throws on the first cell of row 1, after both cells of row 0 are stored.
    grid->OnLoadCell = [](TObject*, int, int row, QString&) {
        if (row == 1)
            throw Exception("stop");
    };
    EXPECT_THROW(grid->LoadFromCSV(Path("c.csv")), Exception);
    EXPECT_EQ(grid->ReadRawCellText(1, 0), "b");
    // Even an aborted load leaves the delimiter property unset.
    EXPECT_TRUE(grid->Delimiter().isNull());
}

TEST_F(CsvGrid, ExportNotifications)
{
    struct TRecorder : TCsvGrid {
        std::vector<std::pair<int, int>> seen;
        void ExportNotification(TGridExportState s, int row) override
        {
            seen.emplace_back(int(s), row);
        }
    } g;
    Fill(g, {{"a"}, {"b"}, {"c"}});
    g.SetSaveFixedRows(false);
    g.SetSaveFixedCells(false);
    // Fill set zero fixed rows, so one is set afterwards. With fixed rows not saved, export starts
    // at row 1.
    g.SetFixedRows(1);
    g.SaveToCSV(Path("x.csv"));
    using G = TQelStringGrid;
    // Start names the first saved row, each saved row gets one next-row notification, and done
    // carries -1.
    EXPECT_EQ(g.seen, (std::vector<std::pair<int, int>>{{G::esExportStart, 1},
                                                        {G::esExportNextRow, 1},
                                                        {G::esExportNextRow, 2},
                                                        {G::esExportDone, -1}}));
}

// ---------------------------------------------------------------------------
// Fixture folders: tests/data/csv/<case>/input.csv with cells.txt (one row per
// line, cells separated by "|", with \r, \n, \| and \\ escapes) and an
// optional settings.txt ("delimiter=;", "java=1", "firstrow=0", "maxrows=N",
// "oem=1", "encoding=UTF-16LE|UTF-16BE|Windows-1252|UTF-8").

Cells ParseExpected(const QString& text)
{
    // Parses cells.txt: one row per line with the trailing CR dropped, an unescaped | between
    // cells, and backslash escapes. Backslash r, n and v give CR, LF and vertical tab, and any
    // other escaped character stands for itself, so a backslash before | gives a literal |. For
    // example a|b followed by backslash, | and c gives {"a", "b|c"}.
    Cells cells;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        QStringList row;
        QString cur;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            // A backslash at the very end of a line has nothing to escape and is kept as a literal
            // character by the final branch.
            if (c == u'\\' && i + 1 < line.size()) {
                const QChar e = line[++i];
                cur += e == u'r'   ? QString("\r")
                       : e == u'n' ? QString("\n")
                       : e == u'v' ? QString(QChar(0x0B))
                                   : QString(e);
            } else if (c == u'|') {
                row.append(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        row.append(cur);
        cells.push_back(row);
    }
    // A trailing line break leaves a last row holding one empty cell. Such rows are dropped so the
    // expected row count matches the file.
    while (!cells.empty() && cells.back() == QStringList{""})
        cells.pop_back();
    return cells;
}

TEST_F(CsvGrid, FixtureFolders)
{
    const QDir root(QStringLiteral(ZELK_TEST_DATA_DIR "/csv"));
    // Cases run in name order, one subfolder each. The ASSERT makes a missing or empty data folder
    // a failure rather than a test that checks nothing.
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(cases.isEmpty());
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QDir d(root.filePath(name));
        TCsvGrid g;
        Fill(g, {{""}});
        int maxRows = 0;
        // -1 means no encoding was named, which selects the load without an explicit encoding
        // below. Any name not listed maps to UTF-8.
        int encoding = -1;
        QFile settings(d.filePath("settings.txt"));
        if (settings.open(QIODevice::ReadOnly)) {
            for (const QString& line :
                 QString::fromUtf8(settings.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
                const QString key = line.section(u'=', 0, 0).trimmed();
                const QString value = line.section(u'=', 1).trimmed();
                // "tab" names the tab character; any other value uses its first character as the
                // delimiter.
                if (key == "delimiter")
                    g.SetDelimiter(value == "tab" ? QChar(u'\t') : value[0]);
                else if (key == "java")
                    g.SetJavaCSV(value == "1");
                else if (key == "firstrow")
                    g.SetLoadFirstRow(value == "1");
                else if (key == "maxrows")
                    maxRows = value.toInt();
                else if (key == "oem")
                    g.SetOemConvert(value == "1");
                else if (key == "encoding")
                    encoding = value == "UTF-16LE"       ? teUTF16LE
                               : value == "UTF-16BE"     ? teUTF16BE
                               : value == "Windows-1252" ? teWindows1252
                                                         : teUTF8;
            }
        }
        // The cast to uint8_t selects the LoadFromCSV form that takes an encoding before the row
        // limit. A maxRows of 0 means no limit.
        if (encoding >= 0)
            g.LoadFromCSV(d.filePath("input.csv"), uint8_t(encoding), maxRows);
        else
            g.LoadFromCSV(d.filePath("input.csv"), maxRows);
        QFile expected(d.filePath("cells.txt"));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        Cells want = ParseExpected(QString::fromUtf8(expected.readAll()));
        // Rows are compared as far as the file reaches; shorter expected rows
        // are padded with empty cells.
        Cells got = Contents(g);
        // Each expected row is padded with empty texts to the grid's final width, because Contents
        // returns every column.
        for (QStringList& r : want)
            while (r.size() < g.ColCount())
                r.append(QString());
        EXPECT_EQ(Show(got), Show(want));
    }
}

}  // namespace
