// Copy, cut and paste through the clipboard (the offscreen platform's clipboard):
// the text form both ways, growth and its limits, paInsert, editability, the smart
// paste, the private cell format between two grids, hostile clipboard content,
// the keys and the CellsPasted hook.
#include "files/CellBlock.h"
#include "edit/GridClipboard.h"
#include "GridTestSupport.h"
#include "QelGridUndo.h"
#include "SysUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Records each CellsPasted call, in order, before handing it on to the base grid, so a test can
// check the source corner, the target rectangle and the last clipboard operation of the latest
// paste through pasted.back().
class TClipGrid : public TQelStringGrid {
public:
    struct TPasted {
        TGridCoord Source;
        TGridRect Target;
        TClipOperation Op;
    };
    std::vector<TPasted> pasted;
    void CellsPasted(TGridCoord SourceTopLeft, const TGridRect& Target,
                     TClipOperation LastOp) override
    {
        pasted.push_back({SourceTopLeft, Target, LastOp});
        TQelStringGrid::CellsPasted(SourceTopLeft, Target, LastOp);
    }
};

QString ClipText() { return QGuiApplication::clipboard()->text(); }
void SetClipText(const QString& t) { QGuiApplication::clipboard()->setText(t); }

// An editable grid of cols x rows without fixed cells.
void Editable(TQelStringGrid& g, int cols, int rows)
{
    g.SetColCount(cols);
    g.SetRowCount(rows);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetOptions(g.Options() + goEditing);
}

// Reads rows r0 to r1 inclusive, as raw text, so the list for rows 2 to 6 has five entries.
QStringList Column(TQelStringGrid& g, int col, int r0, int r1)
{
    QStringList out;
    for (int r = r0; r <= r1; ++r)
        out << g.ReadRawCellText(col, r);
    return out;
}

class ClipboardTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Clears the shared clipboard so that text or a cell block left by an earlier test cannot
        // be pasted here.
        QGuiApplication::clipboard()->clear();
    }
};

// Cells are joined by tabs; a block of two rows ends every row with CR LF, while the one-row cases
// end without it. A cell holding a break or a tab is quoted and its CR LF becomes a bare LF;
// quotes are doubled only inside such a quoted cell.
TEST_F(ClipboardTest, RangeAsTextForms)
{
    struct Case {
        const char* name;
        std::vector<QStringList> cells;  // rows
        QString expected;
        bool stripTags = false;
    };
    const std::vector<Case> cases = {
        {"single", {{u"a"_s}}, u"a"_s},
        {"block", {{u"a"_s, u"b"_s}, {u"c"_s, u""_s}}, u"a\tb\r\nc\t\r\n"_s},
        {"break", {{u"x\r\ny"_s}}, u"\"x\ny\""_s},
        {"bare breaks", {{u"x\ny\rz"_s}}, u"\"x\ny\nz\""_s},
        {"inner quotes stay", {{u"say \"hi\""_s}}, u"say \"hi\""_s},
        {"quotes in a quoted cell", {{u"\"q\"\r\n2"_s, u"t"_s}}, u"\"\"\"q\"\"\n2\"\tt"_s},
        {"tab", {{u"a\tb"_s}}, u"\"a\tb\""_s},
        {"mark-up", {{u"<b>bold</b>"_s}}, u"bold"_s, true},
        {"mark-up kept", {{u"<b>bold</b>"_s}}, u"<b>bold</b>"_s},
    };
    for (const Case& k : cases) {
        TQelStringGrid g;
        const int rows = static_cast<int>(k.cells.size());
        // The column count is taken from the first row, so every row of a case must be as long.
        const int cols = static_cast<int>(k.cells[0].size());
        Editable(g, cols, rows);
        // stripTags true turns copying of mark-up off, so "<b>bold</b>" goes out as "bold".
        g.Navigation().SetCopyHTMLTagsToClipboard(!k.stripTags);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g.WriteCellText(c, r, k.cells[r][c]);
        EXPECT_EQ(g.RangeAsText(GridRect(0, 0, cols - 1, rows - 1), false), k.expected) << k.name;
    }
}

// Texts with line breaks, quotes and tabs come back exactly, also through the clipboard.
TEST_F(ClipboardTest, CopyAndPasteRoundTripExactly)
{
    // Eight texts fill a 2 x 4 block at (i % 2, i / 2); they include an empty cell, quotes at both
    // ends and a text that ends in a line break.
    const QStringList texts = {u"x\r\ny"_s,   u"\"quoted\""_s, u"a \"b\" c"_s, u"tab\there"_s,
                               u"\"\r\n\""_s, u"end\r\n"_s,    u""_s,          u"plain"_s};
    TQelStringGrid src;
    Editable(src, 2, 4);
    for (int i = 0; i < texts.size(); ++i)
        src.WriteCellText(i % 2, i / 2, texts[i]);
    src.SetSelection(GridRect(0, 0, 1, 3));
    src.CopySelectionToClipboard();
    TQelStringGrid dst;
    Editable(dst, 4, 6);
    // A one-cell selection places the block with its top-left there, so text i lands at (1 + i %
    // 2, 1 + i / 2).
    dst.SetSelection(GridRect(1, 1, 1, 1));
    dst.PasteSelectionFromClipboard();
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(dst.ReadRawCellText(1 + i % 2, 1 + i / 2), texts[i]) << i;
    // Row 5 would be the row after the last pasted one; it stays empty although the clipboard text
    // ends with a row break.
    EXPECT_EQ(dst.ReadRawCellText(1, 5), QString());  // no extra row from the final break
}

TEST_F(ClipboardTest, PastedTextTable)
{
    struct Case {
        const char* name;
        QString text;
        int col, row;
        bool grow;
        // Each case starts from an editable 3 x 3 grid; grow switches both column and row growth.
        int cols, rows;                                    // grid afterwards
        std::vector<std::tuple<int, int, QString>> cells;  // expected
    };
    const std::vector<Case> cases = {
        {"fits",
         u"a\tb\r\nc\td"_s,
         1,
         1,
         true,
         3,
         3,
         {{1, 1, u"a"_s}, {2, 1, u"b"_s}, {1, 2, u"c"_s}, {2, 2, u"d"_s}}},
        {"grows", u"a\tb\r\nc\td"_s, 2, 2, true, 4, 4, {{3, 3, u"d"_s}, {2, 2, u"a"_s}}},
        {"stops at the edge", u"a\tb\r\nc\td"_s, 2, 2, false, 3, 3, {{2, 2, u"a"_s}}},
        {"LF", u"1\n2\n3"_s, 0, 0, true, 3, 3, {{0, 0, u"1"_s}, {0, 1, u"2"_s}, {0, 2, u"3"_s}}},
        {"CR", u"1\r2\r3\r"_s, 0, 0, true, 3, 3, {{0, 0, u"1"_s}, {0, 1, u"2"_s}, {0, 2, u"3"_s}}},
        {"CR LF",
         u"1\r\n2\r\n3\r\n"_s,
         0,
         0,
         true,
         3,
         3,
         {{0, 0, u"1"_s}, {0, 1, u"2"_s}, {0, 2, u"3"_s}}},
        {"other spreadsheet's multi-line cell",
         u"\"x\ny\"\tz\n\"He said \"\"no\"\"\"\tw\n"_s,
         0,
         0,
         true,
         3,
         3,
         {{0, 0, u"x\r\ny"_s}, {1, 0, u"z"_s}, {0, 1, u"He said \"no\""_s}, {1, 1, u"w"_s}}},
        {"vertical tab break",
         u"a\x0b"
         "b"_s,
         0,
         0,
         true,
         3,
         3,
         {{0, 0, u"a\r\nb"_s}}},
        {"unclosed quote",
         u"\"abc\tdef\nghi"_s,
         0,
         0,
         true,
         3,
         3,
         {{0, 0, u"\"abc"_s}, {1, 0, u"def"_s}, {0, 1, u"ghi"_s}}},
    };
    for (const Case& k : cases) {
        TQelStringGrid g;
        Editable(g, 3, 3);
        // For "grows", a 2 x 2 block at (2, 2) needs columns and rows up to 3, so the 3 x 3 grid
        // becomes 4 x 4; for "stops at the edge" only "a" fits and the size stays 3 x 3.
        g.Navigation().SetAllowClipboardColGrow(k.grow);
        g.Navigation().SetAllowClipboardRowGrow(k.grow);
        int rows = 0, cols = 0;
        // The line ends LF, CR and CR LF all split rows, and a final break adds no row; a quoted
        // field with a bare LF becomes a cell with CR LF, a doubled quote becomes one quote, a
        // vertical tab becomes a CR LF inside the cell, and a quote that never closes is kept as a
        // character while tab and LF still split.
        g.PasteTextAt(k.col, k.row, k.text, rows, cols);
        EXPECT_EQ(g.ColCount(), k.cols) << k.name;
        EXPECT_EQ(g.RowCount(), k.rows) << k.name;
        for (const auto& [c, r, t] : k.cells)
            EXPECT_EQ(g.ReadRawCellText(c, r), t) << k.name << " (" << c << ", " << r << ")";
    }
    // Nothing is written one past the store.
    TQelStringGrid g;
    Editable(g, 3, 3);
    g.Navigation().SetAllowClipboardColGrow(false);
    g.Navigation().SetAllowClipboardRowGrow(false);
    int rows = 0, cols = 0;
    g.PasteTextAt(2, 2, u"a\tb\r\nc\td"_s, rows, cols);
    // Column 3 and row 3 lie just past the 3 x 3 store; reading them empty shows the cut-off "b",
    // "c" and "d" were dropped, not written there.
    EXPECT_EQ(g.ReadRawCellText(3, 2), QString());
    EXPECT_EQ(g.ReadRawCellText(2, 3), QString());
}

TEST_F(ClipboardTest, InsertModeMakesRowsFirst)
{
    Editable(*grid, 2, 6);
    for (int r = 0; r < 6; ++r)
        grid->WriteCellText(0, r, QString::number(r));
    // With paInsert, rows are inserted at the paste row before the text is written, so the cells
    // below move down instead of being overwritten.
    grid->Navigation().SetClipboardPasteAction(paInsert);
    int rows = 0, cols = 0;
    grid->PasteTextAt(0, 3, u"new1\r\nnew2\r\n"_s, rows, cols);
    // Two pasted lines into 6 rows give 8; the old "3" and "4" are pushed from rows 3 and 4 to
    // rows 5 and 6.
    EXPECT_EQ(grid->RowCount(), 8);
    EXPECT_EQ(Column(*grid, 0, 2, 6), (QStringList{u"2"_s, u"new1"_s, u"new2"_s, u"3"_s, u"4"_s}));
}

TEST_F(ClipboardTest, CutLeavesCellsThatCannotBeEdited)
{
    // Runs once without and once with AllowClipboardAlways; the copy half of the cut is the same
    // both times.
    for (bool always : {false, true}) {
        TQelStringGrid g;
        Editable(g, 3, 3);
        // The callback receives row before col; only cell (1, 1) is refused.
        g.OnCanEditCell = [](TObject*, int row, int col, bool& can) {
            can = !(col == 1 && row == 1);
        };
        g.Navigation().SetAllowClipboardAlways(always);
        g.WriteCellText(0, 1, u"free"_s);
        g.WriteCellText(1, 1, u"locked"_s);
        g.SetSelection(GridRect(0, 1, 1, 1));
        g.CutSelectionToClipboard();
        EXPECT_EQ(ClipText(), u"free\tlocked"_s);
        EXPECT_EQ(g.ReadRawCellText(0, 1), QString());
        // The locked cell is cleared only when AllowClipboardAlways is on; ClipLastOp still
        // reports a cut either way.
        EXPECT_EQ(g.ReadRawCellText(1, 1), always ? QString() : u"locked"_s) << always;
        EXPECT_EQ(g.ClipLastOp(), TQelStringGrid::coCut);
    }
}

TEST_F(ClipboardTest, SmartPasteFillsSeriesAndRepeats)
{
    struct Case {
        const char* name;
        QString clip;
        QStringList expected;  // a column selection of that many rows
    };
    // Each case pastes into a selection of rows 1 to 5 of column 1; a single value is repeated,
    // two numbers give their step, and texts that are no series repeat in turn.
    const std::vector<Case> cases = {
        {"single value", u"5"_s, {u"5"_s, u"5"_s, u"5"_s, u"5"_s, u"5"_s}},
        {"integers", u"1\r\n2\r\n"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}},
        {"decimals", u"0.5\r\n1\r\n"_s, {u"0.50"_s, u"1.00"_s, u"1.50"_s, u"2.00"_s, u"2.50"_s}},
        // Month ends continue as month ends, through the short months and the year end.
        {"month ends",
         u"2024/01/31\r\n2024/02/29\r\n"_s,
         {u"2024/01/31"_s, u"2024/02/29"_s, u"2024/03/31"_s, u"2024/04/30"_s, u"2024/05/31"_s}},
        {"month ends over a year end",
         u"2024/10/31\r\n2024/12/31\r\n"_s,
         {u"2024/10/31"_s, u"2024/12/31"_s, u"2025/02/28"_s, u"2025/04/30"_s, u"2025/06/30"_s}},
        {"month ends backwards",
         u"2023/04/30\r\n2023/03/31\r\n"_s,
         {u"2023/04/30"_s, u"2023/03/31"_s, u"2023/02/28"_s, u"2023/01/31"_s, u"2022/12/31"_s}},
        // A day step that lands on a month end is no month-end series.
        {"days across a month end",
         u"2024/01/30\r\n2024/01/31\r\n"_s,
         {u"2024/01/30"_s, u"2024/01/31"_s, u"2024/02/01"_s, u"2024/02/02"_s, u"2024/02/03"_s}},
        {"days ending in a month end",
         u"2024/02/28\r\n2024/03/31\r\n"_s,
         {u"2024/02/28"_s, u"2024/03/31"_s, u"2024/05/02"_s, u"2024/06/03"_s, u"2024/07/05"_s}},
        {"days",
         u"2024/03/01\r\n2024/03/03\r\n"_s,
         {u"2024/03/01"_s, u"2024/03/03"_s, u"2024/03/05"_s, u"2024/03/07"_s, u"2024/03/09"_s}},
        {"month steps",
         u"2024/01/15\r\n2024/02/15\r\n"_s,
         {u"2024/01/15"_s, u"2024/02/15"_s, u"2024/03/15"_s, u"2024/04/15"_s, u"2024/05/15"_s}},
        {"repeat two", u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s, u"a"_s, u"b"_s, u"a"_s}},
        {"repeat three", u"a\nb\nc"_s, {u"a"_s, u"b"_s, u"c"_s, u"a"_s, u"b"_s}},
    };
    // The date format and separator make the clipboard texts parse as dates and the filled cells
    // print in the same form.
    FormatSettings().ShortDateFormat = u"yyyy/mm/dd"_s;
    FormatSettings().DateSeparator = u'/';
    for (const Case& k : cases) {
        // Five expected values match the five selected rows.
        ASSERT_EQ(k.expected.size(), 5) << k.name;
        TQelStringGrid g;
        Editable(g, 2, 8);
        g.Navigation().SetAllowSmartClipboard(true);
        SetClipText(k.clip);
        g.SetSelection(GridRect(1, 1, 1, 5));
        g.PasteSelectionFromClipboard();
        EXPECT_EQ(Column(g, 1, 1, 5), k.expected) << k.name;
        // Row 6 lies below the selection and stays empty: the series fills the selection and no
        // further.
        EXPECT_EQ(g.ReadRawCellText(1, 6), QString()) << k.name;
    }
    // Along a row too.
    TQelStringGrid g;
    Editable(g, 6, 2);
    g.Navigation().SetAllowSmartClipboard(true);
    SetClipText(u"x\ty"_s);
    // A selection of five cells in row 0 repeats the two tab-separated values across the row.
    g.SetSelection(GridRect(0, 0, 4, 0));
    g.PasteSelectionFromClipboard();
    QStringList row;
    for (int c = 0; c < 5; ++c)
        row << g.ReadRawCellText(c, 0);
    EXPECT_EQ(row, (QStringList{u"x"_s, u"y"_s, u"x"_s, u"y"_s, u"x"_s}));
}

TEST_F(ClipboardTest, PrivateFormatBetweenTwoGrids)
{
    TClipGrid a, b;
    for (TClipGrid* g : {&a, &b}) {
        Editable(*g, 6, 6);
        // AllowFmtClipboard puts the grid's own cell block on the clipboard next to the plain
        // text.
        g->Navigation().SetAllowFmtClipboard(true);
    }
    a.WriteCellText(1, 1, u"red\r\ncell"_s);
    // The brush colour travels only in the cell block; the text form carries the texts alone.
    a.GetCellProperties(1, 1)->FBrushColor = 0x0000FF;
    a.WriteCellText(2, 2, u"plain"_s);
    a.SetSelection(GridRect(1, 1, 2, 2));
    a.CopySelectionToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(QString::fromLatin1(gridclipboard::kCellsMime)));
    // The 2 x 2 range holds two empty cells, which appear as empty fields between the tabs.
    EXPECT_EQ(data->text(), u"\"red\ncell\"\t\r\n\tplain\r\n"_s);

    b.SetSelection(GridRect(3, 3, 3, 3));
    b.PasteSelectionFromClipboard();
    EXPECT_EQ(b.ReadRawCellText(3, 3), u"red\r\ncell"_s);
    EXPECT_EQ(b.ReadRawCellText(4, 4), u"plain"_s);
    ASSERT_TRUE(b.HasCellProperties(3, 3));
    EXPECT_EQ(b.GetCellProperties(3, 3)->FBrushColor, 0x0000FFu);
    ASSERT_FALSE(b.pasted.empty());
    // A source of (-1, -1) marks a block that came from another grid; the target is the 2 x 2
    // range placed at (3, 3).
    EXPECT_EQ(b.pasted.back().Source, (TGridCoord{-1, -1}));  // from another grid
    EXPECT_EQ(b.pasted.back().Target, GridRect(3, 3, 4, 4));

    // Within the same grid the source is known (formulas can be relocated), and a cut says so.
    a.SetSelection(GridRect(1, 1, 2, 2));
    // A cut within the same grid; the paste below reports the source corner (1, 1) and coCut, and
    // the cut cells lose their properties.
    a.CutSelectionToClipboard();
    a.SetSelection(GridRect(4, 4, 4, 4));
    a.PasteSelectionFromClipboard();
    ASSERT_FALSE(a.pasted.empty());
    EXPECT_EQ(a.pasted.back().Source, (TGridCoord{1, 1}));
    EXPECT_EQ(a.pasted.back().Op, TQelStringGrid::coCut);
    EXPECT_EQ(a.ReadRawCellText(4, 4), u"red\r\ncell"_s);
    EXPECT_FALSE(a.HasCellProperties(1, 1));  // formatting went with the cut
}

// With fixed cells not saved, copying every normal cell puts the whole grid on
// the clipboard; a paste at the first normal cell gives the same grid.
TEST_F(ClipboardTest, PrivateFormatOfEveryNormalCell)
{
    TClipGrid a, b, c;
    for (TClipGrid* g : {&a, &b, &c}) {
        Editable(*g, 4, 3);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        // Fixed cells are left out of the block, so the copied range 1..3 x 1..2 is the whole of
        // a's normal cells.
        g->SetSaveFixedCells(false);
        g->Navigation().SetAllowFmtClipboard(true);
    }
    a.WriteCellText(1, 1, u"first"_s);
    a.WriteCellText(3, 2, u"last"_s);
    a.GetCellProperties(2, 2)->FBrushColor = 0x0000FF;
    a.SetSelection(GridRect(1, 1, 3, 2));
    a.CopySelectionToClipboard();

    b.SetSelection(GridRect(1, 1, 1, 1));
    b.PasteSelectionFromClipboard();
    // c has no selection set; its result is checked to be the same as b's, pasted at (1, 1).
    c.PasteFromClipboard();
    for (TClipGrid* g : {&b, &c}) {
        EXPECT_EQ(g->ColCount(), 4);
        EXPECT_EQ(g->RowCount(), 3);
        EXPECT_EQ(g->ReadRawCellText(1, 1), u"first"_s);
        EXPECT_EQ(g->ReadRawCellText(3, 2), u"last"_s);
        ASSERT_TRUE(g->HasCellProperties(2, 2));
        EXPECT_EQ(g->GetCellProperties(2, 2)->FBrushColor, 0x0000FFu);
        ASSERT_FALSE(g->pasted.empty());
        EXPECT_EQ(g->pasted.back().Target, GridRect(1, 1, 3, 2));
    }
}

// A damaged private block or an oversized text is refused with a clear error, and no cell changes.
TEST_F(ClipboardTest, HostileClipboardChangesNothing)
{
    Editable(*grid, 4, 4);
    grid->Navigation().SetAllowFmtClipboard(true);
    grid->WriteCellText(1, 1, u"kept"_s);
    TQelStringGrid src;
    Editable(src, 3, 3);
    src.WriteCellText(0, 0, u"x"_s);
    QByteArray block = src.SaveRectToBinBytes(GridRect(0, 0, 2, 2));
    // Three damaged blocks: the first half of a valid one, a short handmade block and 1000 bytes
    // of 0xFF.
    for (const QByteArray& bad :
         {block.left(block.size() / 2), QByteArray("ZQCB\x01\x00\x01\xff\xff\xff\x7f", 11),
          QByteArray(1000, '\xff')}) {
        auto* data = new QMimeData();
        data->setData(QString::fromLatin1(gridclipboard::kCellsMime), bad);
        // The plain text is offered too, but with a cell block present the paste must not fall
        // back to it; each bad block throws ECellBlockError and leaves the cell and the column
        // count as they were.
        data->setText(u"text is not used when the block is offered"_s);
        QGuiApplication::clipboard()->setMimeData(data);
        grid->SetSelection(GridRect(1, 1, 1, 1));
        EXPECT_THROW(grid->PasteSelectionFromClipboard(), ECellBlockError);
        EXPECT_EQ(grid->ReadRawCellText(1, 1), u"kept"_s);
        EXPECT_EQ(grid->ColCount(), 4);
    }
    // More rows than a grid may hold: refused before any row is made.
    const QString tall(kCellBlockMaxRows + 1, u'\n');
    int rows = 0, cols = 0;
    EXPECT_THROW(grid->PasteTextAt(0, 0, tall, rows, cols), EQelGridError);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->ReadRawCellText(1, 1), u"kept"_s);
}

// A paste is one undo step, also when a callback throws half-way.
TEST_F(ClipboardTest, PasteIsOneUndoStep)
{
    TQelGridUndoRedo undo;
    Editable(*grid, 3, 3);
    grid->SetUndoRedo(&undo);
    grid->WriteCellText(0, 0, u"old"_s);
    int rows = 0, cols = 0;
    // One Undo afterwards restores "old" at (0, 0) and clears (1, 1), so the whole 2 x 2 paste was
    // one step.
    grid->PasteTextAt(0, 0, u"a\tb\r\nc\td"_s, rows, cols);
    undo.Undo();
    EXPECT_EQ(grid->ReadRawCellText(0, 0), u"old"_s);
    EXPECT_EQ(grid->ReadRawCellText(1, 1), QString());

    int calls = 0;
    // The third cell throws, after "a" and "b" of the first row were written; the single Undo
    // below removes both and restores "old".
    grid->OnClipboardBeforePasteCell = [&](TObject*, int, int, QString&, bool&) {
        if (++calls == 3)
            throw Exception(u"stop"_s);
    };
    EXPECT_THROW(grid->PasteTextAt(0, 0, u"a\tb\r\nc\td"_s, rows, cols), Exception);
    EXPECT_EQ(grid->ReadRawCellText(1, 0), u"b"_s);
    undo.Undo();  // the half paste is covered by a closed step
    EXPECT_EQ(grid->ReadRawCellText(0, 0), u"old"_s);
    EXPECT_EQ(grid->ReadRawCellText(1, 0), QString());
    // undo is local and grid lives on in the fixture, so the grid is detached before undo is
    // destroyed.
    grid->SetUndoRedo(nullptr);
}

TEST_F(ClipboardTest, KeysCallTheOperations)
{
    Editable(*grid, 3, 4);
    grid->Navigation().SetAllowDeleteRow(true);
    grid->Navigation().SetAllowClipboardShortCuts(true);
    grid->WriteCellText(1, 1, u"v"_s);
    grid->FocusCell(1, 1, true);
    TKey key = VK_DELETE;
    // With AllowDeleteRow on, Shift+Delete still cuts the focused cell: the row count stays 4 and
    // the text goes to the clipboard.
    grid->KeyDown(key, TShiftState{ssShift});  // cuts instead of deleting the row
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->ReadRawCellText(1, 1), QString());
    EXPECT_EQ(ClipText(), u"v"_s);

    bool asked = false;
    // OnClipboardPaste is asked before a Ctrl+V paste and refuses it here.
    grid->OnClipboardPaste = [&](TObject*, bool& allow) {
        asked = true;
        allow = false;
    };
    key = 'V';
    grid->KeyDown(key, TShiftState{ssCtrl});
    EXPECT_TRUE(asked);
    EXPECT_EQ(grid->ReadRawCellText(1, 1), QString());  // refused
    grid->OnClipboardPaste = nullptr;
    // Shift+Insert pastes the "v" cut earlier, with the hook removed.
    key = VK_INSERT;
    grid->KeyDown(key, TShiftState{ssShift});
    EXPECT_EQ(grid->ReadRawCellText(1, 1), u"v"_s);

    grid->Navigation().SetAllowClipboardShortCuts(false);
    SetClipText(u"other"_s);
    key = 'V';
    // With shortcuts off, Ctrl+V leaves the cell alone although the clipboard holds "other".
    grid->KeyDown(key, TShiftState{ssCtrl});
    EXPECT_EQ(grid->ReadRawCellText(1, 1), u"v"_s);
}

TEST_F(ClipboardTest, RichTextTravelsAsItsOwnFormat)
{
    const QString rtf = u"{\\rtf1\\ansi {\\b bold}\\par next}"_s;
    TQelStringGrid a, b;
    for (TQelStringGrid* g : {&a, &b}) {
        Editable(*g, 3, 3);
        g->Navigation().SetAllowRTFClipboard(true);
    }
    // A cell holding RTF text is offered in the RTF format; its plain-text form is the rendered
    // text, quoted because it holds a break, and pasting into another grid gives back the RTF
    // source unchanged.
    a.WriteCellText(1, 1, rtf);
    a.SetSelection(GridRect(1, 1, 1, 1));
    a.CopySelectionToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(QString::fromLatin1(gridclipboard::kRtfMime)));
    EXPECT_EQ(data->text(), u"\"bold\nnext\""_s);  // the plain text, its break protected
    b.SetSelection(GridRect(2, 2, 2, 2));
    b.PasteSelectionFromClipboard();
    EXPECT_EQ(b.ReadRawCellText(2, 2), rtf);
}

TEST_F(ClipboardTest, SelectionAsTextWidensTheGrid)
{
    Editable(*grid, 2, 2);
    grid->Navigation().SetAllowClipboardColGrow(false);
    grid->Navigation().SetAllowClipboardRowGrow(false);
    grid->SetSelection(GridRect(1, 1, 1, 1));
    // The text is 3 columns by 2 rows placed at (1, 1), so the 2 x 2 grid becomes 4 x 3 even
    // though clipboard growth is off.
    grid->SetSelectionAsText(u"a\tb\tc\r\nd"_s);
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->ReadRawCellText(3, 1), u"c"_s);
    EXPECT_EQ(grid->ReadRawCellText(1, 2), u"d"_s);
    grid->SetSelection(GridRect(1, 1, 3, 2));
    // Reading 3 x 2 cells back, the empty cells of row 2 appear as empty fields, and each row ends
    // with CR LF.
    EXPECT_EQ(grid->GetSelectionAsText(), u"a\tb\tc\r\nd\t\t\r\n"_s);
}

}  // namespace
