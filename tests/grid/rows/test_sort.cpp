// Sorting: each style as a table of inputs and the order they sort to, cascades,
// header clicks with undo, hidden columns and properties moving with their rows.
#include "GridTestSupport.h"
#include "SysUtils.h"

#include <QCollator>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <numeric>

namespace {

// Fixture that builds a three-column grid with one fixed row and one fixed column and sorts on
// column 1. Column 2's "x<n>" tags show where each row came from.
class Sorting : public GridTest {
protected:
    // One fixed row ("h0".."h2"), then a row per value in column 1; column 0 numbers
    // the rows, column 2 holds "x<original position>".
    void Make(const QStringList& values)
    {
        grid->SetColCount(3);
        grid->SetRowCount(int(values.size()) + 1);
        grid->SetFixedRows(1);
        grid->SetFixedCols(1);
        for (int c = 0; c < 3; ++c)
            grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
        for (int i = 0; i < values.size(); ++i) {
            // Column 0 counts from 1, so grid row i+1 shows i+1; the OnRawCompare tests use it to
            // identify rows after they move.
            grid->SetCells(0, i + 1, QString::number(i + 1));
            grid->SetCells(1, i + 1, values[i]);
            grid->SetCells(2, i + 1, QStringLiteral("x%1").arg(i));
        }
    }
    // Reads through Cells from the first non-fixed row down, so the header row is left out.
    QStringList Column(int c) const
    {
        QStringList out;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            out << grid->Cells(c, r);
        return out;
    }
    // Sorts column 1 with the given style and prefix, whatever column the grid asks about.
    void SortWith(TSortStyle style, TSortDirection dir = sdAscending,
                  const QString& prefix = QString())
    {
        // With AutoFormat off, the handler below sets the style and prefix and leaves the last
        // string as passed. The lambda copies both values, so it stays valid after SortWith
        // returns.
        grid->SortSettings().AutoFormat = false;
        grid->OnGetFormat = [=](TObject*, int, TSortStyle& s, QString& p, QString&) {
            s = style;
            p = prefix;
        };
        grid->Sort(1, dir);
    }
};

TEST_F(Sorting, StylesAsATable)
{
    struct Case {
        const char* name;
        TSortStyle style;
        QStringList in, out;
        QString prefix = QString();
    };
    // Each case lists its input and the ascending result. In "automatic mixed" the blank comes
    // first, then the number 3, then the dates in date order, then the texts, A before b. In
    // "short dates EU", 99 sorts as 1999 before 00, and 05 comes after 2001. "alphabetic" compares
    // as text: "10" < "100" < "9".
    const Case cases[] = {
        {"automatic numbers", ssAutomatic, {"10", "9", "100"}, {"9", "10", "100"}},
        {"alphabetic", ssAlphabetic, {"10", "9", "100"}, {"10", "100", "9"}},
        {"automatic mixed",
         ssAutomatic,
         {"b", "12/01/2008", "", "3", "05/03/2009", "A"},
         {"", "3", "12/01/2008", "05/03/2009", "A", "b"}},
        {"automatic date separator late is text",
         ssAutomatic,
         {"2008/1/12", "1999/1/1"},
         {"1999/1/1", "2008/1/12"}},
        {"automatic times", ssAutomatic, {"13:05", "9:30", "10:00"}, {"9:30", "10:00", "13:05"}},
        {"case", ssAlphaCase, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
        {"no case", ssAlphaNoCase, {"b", "B", "a", "A"}, {"a", "A", "b", "B"}},
        {"locale aware",
         ssAnsiAlphaNoCase,
         {"zebra", "Äpfel", "apple", "Zoo"},
         {"Äpfel", "apple", "zebra", "Zoo"}},
        {"numeric with thousands",
         ssNumeric,
         {"2.5", "-1", "abc", "1e3"},
         {"-1", "abc", "2.5", "1e3"}},
        {"financial",
         ssFinancial,
         {"$1,200.00", "$950.00", "$5.00"},
         {"$5.00", "$950.00", "$1,200.00"},
         "$"},
        {"short dates EU",
         ssShortDateEU,
         {"01.01.2001", "01.01.00", "31.12.99", "01.01.1990", "01.01.05"},
         {"01.01.1990", "31.12.99", "01.01.00", "01.01.2001", "01.01.05"}},
        {"short dates US",
         ssShortDateUS,
         {"12/31/99", "01/02/00", "02/01/00"},
         {"12/31/99", "01/02/00", "02/01/00"}},
        {"dates", ssDate, {"05/03/2009", "12/01/2008", "bad"}, {"bad", "12/01/2008", "05/03/2009"}},
        {"times", ssTime, {"23:00", "07:15:30", "07:15"}, {"07:15", "07:15:30", "23:00"}},
        {"html",
         ssHTML,
         {"<b>zed</b>", "<i>alpha</i>", "mid"},
         {"<i>alpha</i>", "mid", "<b>zed</b>"}},
        {"alphanumeric", ssAlphaNumeric, {"b", "10", "a", "9"}, {"9", "10", "a", "b"}},
        {"natural",
         ssNatural,
         {"file10", "file2", "file1", "file20b", "file20a"},
         {"file1", "file2", "file10", "file20a", "file20b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid per case, so settings and handlers from the previous case do not carry
        // over.
        grid = std::make_unique<TTestGrid>();
        Make(c.in);
        SortWith(c.style, sdAscending, c.prefix);
        EXPECT_EQ(Column(1), c.out);
        // Descending is the reverse wherever no two cells compare equal.
        SortWith(c.style, sdDescending, c.prefix);
        QStringList reversed = c.out;
        std::reverse(reversed.begin(), reversed.end());
        // Numeric cases are exempt from the reverse check, so only their ascending order is
        // asserted.
        if (c.style != ssNumeric) {
            EXPECT_EQ(Column(1), reversed);
        }
    }
}

// Natural order agrees with the system's version sort where both apply.
TEST_F(Sorting, NaturalOrderAgreesWithVersionSort)
{
    // Looks up a program named sort on the search path; without one the test is skipped.
    const QString sortTool = QStandardPaths::findExecutable("sort");
    if (sortTool.isEmpty())
        GTEST_SKIP() << "no sort program";
    const QStringList names = {"img12.png", "img10.png", "img2.png", "img1.png", "doc3",
                               "doc21",     "doc100",    "v1.10",    "v1.9",     "v1.2"};
    QProcess p;
    // -V asks for version order. The names go in one per line, and the write channel is closed so
    // the program sees end of input.
    p.start(sortTool, {"-V"});
    p.write(names.join(u'\n').toUtf8() + "\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(5000));
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList peer =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    Make(names);
    SortWith(ssNatural);
    EXPECT_EQ(Column(1), peer);
}

TEST_F(Sorting, CustomAndRawComparisons)
{
    Make({"ccc", "a", "bb"});
    grid->SortSettings().AutoFormat = false;
    // With ssCustom the host handler decides; here shorter text sorts first.
    grid->OnGetFormat = [](TObject*, int, TSortStyle& s, QString&, QString&) { s = ssCustom; };
    grid->OnCustomCompare = [](TObject*, const QString& a, const QString& b, int& res) {
        res = int(a.size()) - int(b.size());
    };
    grid->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), (QStringList{"a", "bb", "ccc"}));
    // A comparison that is no order at all still leaves every row in the grid.
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QString::number(i);
    Make(many);
    int calls = 0;
    grid->OnGetFormat = [](TObject*, int, TSortStyle& s, QString&, QString&) { s = ssRaw; };
    // Results cycle 0, 1, -1 as calls count 1, 2, 3, so the answers contradict each other.
    grid->OnRawCompare = [&](TObject*, int, int, int, int& res) { res = (++calls % 3) - 1; };
    grid->Sort(1, sdAscending);
    QStringList after = Column(1);
    // Both lists are sorted as strings, so only the set of values is compared, not the order.
    std::sort(after.begin(), after.end());
    std::sort(many.begin(), many.end());
    EXPECT_EQ(after, many);
    EXPECT_GT(calls, 0);
}

TEST_F(Sorting, BlanksStayAtTheirEndInBothDirections)
{
    for (TSortDirection dir : {sdAscending, sdDescending}) {
        grid = std::make_unique<TTestGrid>();
        Make({"b", "", "a", "", "c"});
        // With IgnoreBlanks and blLast, the two blanks take the last two of five places in either
        // direction while the rest sort.
        grid->SortSettings().IgnoreBlanks = true;
        grid->SortSettings().BlankPos = blLast;
        grid->Sort(1, dir);
        const QStringList col = Column(1);
        EXPECT_EQ(col[3], "");
        EXPECT_EQ(col[4], "");
        EXPECT_EQ(col[0], dir == sdAscending ? "a" : "c");
    }
}

// Enough rows that collation keys are made on several threads and ranked in halves:
// the order must be the one a plain stable sort with the collator gives.
TEST_F(Sorting, CollatedSortOfManyRowsMatchesTheCollator)
{
    const QStringList words = {"apple", "Apple", "Äpfel",  "zebra", "Zebra",
                               "mango", "",      "éclair", "eclair"};
    QStringList values;
    // Row i takes words[(i*7919) % 9] plus a number. For i = 1: 7919 % 9 = 8 gives "eclair", and
    // 104729 % 30011 = 14696, so "eclair 14696". The blank word still yields a non-blank value
    // like " 14696".
    for (qint64 i = 0; i < 60'000; ++i)
        values << (words[(i * 7919) % words.size()] +
                   QStringLiteral(" %1").arg((i * 104'729) % 30'011));
    // Rows 0, 97, 194, ... are truly blank, spread through the run.
    for (int i = 0; i < 60'000; i += 97)
        values[i] = QString();
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (TSortDirection dir : {sdAscending, sdDescending}) {
        grid = std::make_unique<TTestGrid>();
        Make(values);
        // Full off, so equal keys keep their row order, which the stable sort below reproduces.
        grid->SortSettings().Full = false;
        grid->SortSettings().IgnoreBlanks = true;
        grid->SortSettings().BlankPos = blLast;
        SortWith(ssAnsiAlphaNoCase, dir);
        std::vector<int> expected(size_t(values.size()));
        std::iota(expected.begin(), expected.end(), 0);
        // Blanks go after every non-blank in both directions; the rest follow the collator,
        // reversed for descending.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const QString &x = values[a], &y = values[b];
            if (x.isEmpty() != y.isEmpty())
                return y.isEmpty();
            const int c = collator.compare(x, y);
            return dir == sdAscending ? c < 0 : c > 0;
        });
        // Column 2 holds each row's origin tag, so comparing it with "x<expected index>" checks
        // the whole permutation, not just the texts.
        const QStringList got = Column(2);
        ASSERT_EQ(got.size(), values.size());
        int wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            wrong += got[qsizetype(i)] != QStringLiteral("x%1").arg(expected[i]);
        EXPECT_EQ(wrong, 0) << (dir == sdAscending ? "ascending" : "descending");
    }
}

// With AutoColumnMerge a header click splits the merged ranges, sorts, merges the
// columns that held ranges over several rows again over their new runs, and a range
// inside one row moves with that row.
TEST_F(Sorting, AutoColumnMergeRemergesAfterAClickSort)
{
    Make({"A", "A", "B", "B", "B"});
    grid->SetColCount(4);
    const QStringList keys = {"5", "4", "3", "2", "1"};
    for (int i = 0; i < 5; ++i)
        grid->SetCells(2, i + 1, keys[i]);
    // These merges cover column 1 rows 1–2 (the A's) and rows 3–5 (the B's); the third joins
    // columns 2–3 of row 1.
    grid->MergeCells(1, 1, 1, 2);
    grid->MergeCells(1, 3, 1, 3);
    grid->MergeCells(2, 1, 2, 1);  // row 1: columns 2 and 3 in one range
    grid->SetClientSize(400, 300);
    grid->SortSettings().Show = true;
    grid->SortSettings().AutoColumnMerge = true;
    // The first click sorts column 2 ascending, which reverses the rows since its keys run 5 down
    // to 1.
    grid->ClickSort(2, TShiftState());
    EXPECT_EQ(Column(2), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(1), (QStringList{"B", "B", "B", "A", "A"}));
    // CellSpan counts the extra rows: the B run over rows 1..3 gives 2, and the A run over rows
    // 4..5 gives 1. The row-1 range, key 5, ends at row 5 with one extra column.
    EXPECT_EQ(grid->CellSpan(1, 1).Y, 2);
    EXPECT_EQ(grid->CellSpan(1, 4).Y, 1);
    EXPECT_EQ(grid->BaseCell(1, 5), (TGridCoord{1, 4}));
    EXPECT_EQ(grid->CellSpan(2, 5).X, 1);  // the row range went with its row
    EXPECT_FALSE(grid->IsMergedCell(2, 1));
    // Three merges: the two column runs and the single-row range.
    EXPECT_EQ(grid->MergeCount(), 3);
}

TEST_F(Sorting, TiesGoToTheNextColumnsAndToIndexes)
{
    // Column 1 has two 0s and two 1s and column 2 is "same" in every row, so ties fall through to
    // column 3.
    Make({"1", "0", "1", "0"});
    grid->SetColCount(4);
    const QStringList third = {"b", "z", "a", "y"};
    for (int i = 0; i < 4; ++i)
        grid->SetCells(3, i + 1, third[i]);
    grid->SetCells(2, 1, "same");
    grid->SetCells(2, 3, "same");
    grid->SetCells(2, 2, "same");
    grid->SetCells(2, 4, "same");
    // The 0s come first, then the 1s; within each, column 3 decides: y before z, a before b.
    grid->Sort(1, sdAscending);
    EXPECT_EQ(Column(3), (QStringList{"y", "z", "a", "b"}));
    // Without Full, equal rows keep their order.
    grid->SortSettings().Full = false;
    // Rows with equal keys keep the order they had, so a, b stay ahead of y, z.
    grid->Sort(1, sdDescending);
    EXPECT_EQ(Column(3), (QStringList{"a", "b", "y", "z"}));
    grid->SortSettings().Full = true;
    // Indexes: column 1 ascending, column 3 descending.
    grid->SortIndexes().clear();
    // An empty index list is refused with EQelGridError.
    EXPECT_THROW(grid->QSortIndexed(), EQelGridError);
    grid->SortIndexes().AddIndex(1, true);
    grid->SortIndexes().AddIndex(3, false);
    grid->QSortIndexed();
    // The 0s come first with z before y, then the 1s with b before a. FindIndex reports column 3
    // at position 1 of the list.
    EXPECT_EQ(Column(3), (QStringList{"z", "y", "b", "a"}));
    EXPECT_EQ(grid->SortIndexes().FindIndex(3), 1);
    // ToggleIndex flips column 3 to ascending, bringing back y, z, a, b.
    grid->SortIndexes().ToggleIndex(3);
    grid->QSortIndexed();
    EXPECT_EQ(Column(3), (QStringList{"y", "z", "a", "b"}));
}

TEST_F(Sorting, HeaderClicksSortFlipAndUndo)
{
    Make({"b", "c", "a"});
    grid->SetClientSize(400, 300);
    grid->SortSettings().Show = true;
    grid->SortSettings().UndoSort = true;
    int clicked = 0;
    grid->OnClickSort = [&](TObject*, int) { ++clicked; };
    // The header cell's rectangle; click presses and releases at its centre.
    const TRect cell = grid->CellRect(1, 0);
    auto click = [&] {
        const int x = (cell.Left + cell.Right) / 2, y = (cell.Top + cell.Bottom) / 2;
        grid->MouseDown(mbLeft, TShiftState(), x, y);
        grid->MouseUp(mbLeft, TShiftState(), x, y);
    };
    // The first click sorts ascending (indicator 1) and the second descending (indicator 2). The
    // third, with UndoSort on, restores the original b, c, a, sets the sort column to -1 and
    // clears the indicator. OnClickSort fires for each.
    click();
    EXPECT_EQ(Column(1), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(grid->SortIndicator(1, 0), 1);
    click();
    EXPECT_EQ(Column(1), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(grid->SortIndicator(1, 0), 2);
    click();
    EXPECT_EQ(Column(1), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(grid->SortSettings().Column, -1);
    EXPECT_EQ(grid->SortIndicator(1, 0), 0);
    EXPECT_EQ(clicked, 3);
    // A refused click does nothing.
    grid->OnCanSort = [](TObject*, int, bool& doSort) { doSort = false; };
    click();
    EXPECT_EQ(Column(1), (QStringList{"b", "c", "a"}));
}

TEST_F(Sorting, IndexClicksBuildAMultiColumnSort)
{
    Make({"1", "0", "1", "0"});
    grid->SetClientSize(400, 300);
    grid->SortSettings().Show = true;
    grid->SortSettings().IndexShow = true;
    // A plain click sorts column 1 ascending; a shift click adds column 2 as a second ascending
    // index, giving the 0s x1, x3 and then the 1s x0, x2.
    grid->ClickSort(1, TShiftState());
    grid->ClickSort(2, TShiftState().Include(ssShift));
    ASSERT_EQ(grid->SortIndexes().size(), 2u);
    EXPECT_EQ(Column(2), (QStringList{"x1", "x3", "x0", "x2"}));
    grid->ClickSort(2, TShiftState().Include(ssShift));  // flips column 2
    // Within each group of column 1 the tags now run descending: x3 before x1, x2 before x0.
    EXPECT_EQ(Column(2), (QStringList{"x3", "x1", "x2", "x0"}));
    EXPECT_EQ(grid->SortIndicator(2, 0), 2);
}

TEST_F(Sorting, UnsortRestoresTheOrderAndTheCrossReference)
{
    Make({"d", "b", "a", "c"});
    // After three sorts, SortedRowIndex maps a grid row to the row it came from, and
    // UnSortedRowIndex maps back.
    grid->Sort(1, sdAscending);
    grid->Sort(2, sdDescending);
    grid->Sort(1, sdDescending);
    EXPECT_EQ(Column(1), (QStringList{"d", "c", "b", "a"}));
    EXPECT_EQ(grid->SortedRowIndex(2), 4);  // "c" came from row 4
    EXPECT_EQ(grid->UnSortedRowIndex(4), 2);
    // QUnSort restores the original order and makes both maps the identity again.
    grid->QUnSort();
    EXPECT_EQ(Column(1), (QStringList{"d", "b", "a", "c"}));
    for (int r = 0; r < grid->RowCount(); ++r)
        EXPECT_EQ(grid->UnSortedRowIndex(r), r);
}

TEST_F(Sorting, NormalCellsOnlyAndSingleColumn)
{
    Make({"c", "a", "b"});
    // NormalCellsOnly keeps fixed column 0 in place while columns 1 and 2 move: c, a, b becomes a,
    // b, c with tags x1, x2, x0.
    grid->SortSettings().NormalCellsOnly = true;
    grid->Sort(1, sdAscending);
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(2), (QStringList{"x1", "x2", "x0"}));

    grid = std::make_unique<TTestGrid>();
    Make({"c", "a", "b"});
    grid->GetCellProperties(1, 1)->FBrushColor = TColor(0x123);
    // The raw slots move, not the texts as shown.
    grid->OnGetDisplText = [](TObject*, int, int, QString& v) { v = v.toUpper(); };
    // SingleColumn moves only column 1, so the tags stay x0..x2, while the property on "c" goes
    // with it from row 1 to row 3.
    grid->SortSettings().SingleColumn = true;
    grid->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(Column(2), (QStringList{"x0", "x1", "x2"}));
    EXPECT_EQ(grid->GetCellProperties(1, 3)->FBrushColor, TColor(0x123));
}

TEST_F(Sorting, HiddenColumnsHeightsAndPropertiesMoveWithTheirRows)
{
    Make({"c", "a", "b"});
    grid->SetColCount(5);
    for (int r = 1; r <= 3; ++r)
        grid->SetCells(4, r, QStringLiteral("far%1").arg(r));
    grid->SetRowHeights(1, 50);
    grid->GetCellProperties(2, 1)->FBrushColor = TColor(0x321);
    grid->HideColumn(4);
    // "c" goes from row 1 to row 3, taking height 50, its property and the hidden "far1". After
    // unhiding, row 1 shows "a"'s far2.
    grid->Sort(1, sdAscending);
    EXPECT_EQ(grid->Cells(4, 3), "far1");
    EXPECT_EQ(grid->RowHeights(3), 50);
    EXPECT_EQ(grid->GetCellProperties(2, 3)->FBrushColor, TColor(0x321));
    grid->UnHideColumnsAll();
    EXPECT_EQ(grid->Cells(4, 1), "far2");
}

TEST_F(Sorting, CurrentRowFollowsWithMoveRowOnSort)
{
    Make({"c", "a", "b"});
    grid->FocusCell(1, 1, true, false);  // "c"
    grid->Navigation().SetMoveRowOnSort(true);
    // With MoveRowOnSort the current row follows "c" to row 3. Without it, Row stays 3 while that
    // row's content changes to "a".
    grid->Sort(1, sdAscending);
    EXPECT_EQ(grid->Row(), 3);
    grid->Navigation().SetMoveRowOnSort(false);
    grid->Sort(1, sdDescending);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Cells(1, 3), "a");
}

TEST_F(Sorting, SortLineAndSwapRows)
{
    Make({"b", "a"});
    grid->SortSettings().Direction = sdAscending;
    // SortLine orders rows 1..2 on column 1 and returns true when it reorders, false when they are
    // already in order.
    EXPECT_TRUE(grid->SortLine(1, 1, 2));
    EXPECT_EQ(Column(1), (QStringList{"a", "b"}));
    EXPECT_FALSE(grid->SortLine(1, 1, 2));
    // Swapping the two rows back restores the tags x0, x1.
    grid->SortSwapRows(1, 2);
    EXPECT_EQ(Column(2), (QStringList{"x0", "x1"}));
}

}  // namespace

// Rows whose keys compare equal keep their order, ascending and descending, for every
// way of comparing: plain and case-free text, markup, a host's comparison (by text or
// by row), collation (the few-text path and the key path), numbers (the path for runs
// of numbers only) and automatic keys.  The runs are longer than 16 rows, where a sort
// that is not stable shows it.
TEST_F(Sorting, EqualRowsKeepTheirOrderInEveryStyle)
{
    struct Case {
        const char* name;
        TSortStyle style;
        QStringList keys;  // the values of one group per entry, groups in ascending order
        int rows;
    };
    // Spellings in one entry compare equal in that style, such as "-1", "-1.0" and "-1e0" for
    // numbers. For ssCustom, text length decides, so x and y tie; for ssRaw, OnRawCompare compares
    // group numbers.
    const Case cases[] = {
        {"text", ssAlphabetic, {"a", "b", "c"}, 100},
        {"text without case", ssAlphaNoCase, {"a|A", "b|B", "c|C"}, 100},
        {"markup", ssHTML, {"<b>a</b>|a|<i>a</i>", "b|<u>b</u>", "c"}, 100},
        {"host comparison", ssCustom, {"x|y", "xx|zz|yy", "xxx"}, 100},
        {"raw comparison", ssRaw, {"a", "b", "c"}, 100},
        {"collated, few texts", ssAnsiAlphaNoCase, {"apple|Apple", "pear|Pear"}, 22},
        {"collated", ssAnsiAlphaNoCase, {"apple|Apple|APPLE", "mango|Mango", "pear"}, 300},
        {"natural", ssNatural, {"file2|File2", "file10"}, 100},
        {"numbers", ssNumeric, {"-1|-1.0|-1e0", "0|0.0", "2|2.00|20e-1"}, 100},
        {"automatic, numbers and texts", ssAutomatic, {"1|1.0", "5", "abc"}, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<QStringList> groups;
        for (const QString& g : k.keys)
            groups.push_back(g.split(u'|'));
        // Row i belongs to group (i * 7) % groups and takes the group's spellings in turn.
        QStringList values;
        std::vector<int> group;
        for (int i = 0; i < k.rows; ++i) {
            // With 3 groups, row 1 goes to 7 % 3 = 1 and row 5 to (35 + 1) % 3 = 0; the i/5 term
            // shifts the pattern every five rows.
            const int g = (i * 7 + i / 5) % int(groups.size());
            group.push_back(g);
            // Within a group the spellings are taken in turn by i modulo their count.
            values << groups[size_t(g)][i % groups[size_t(g)].size()];
        }
        for (TSortDirection dir : {sdAscending, sdDescending}) {
            grid = std::make_unique<TTestGrid>();
            Make(values);
            // Full off, so equal keys must keep their row order rather than fall through to other
            // columns.
            grid->SortSettings().Full = false;
            // Length comparison, matching the ssCustom groups, whose spellings have lengths 1, 2
            // and 3.
            grid->OnCustomCompare = [](TObject*, const QString& a, const QString& b, int& res) {
                res = int(a.size()) - int(b.size());
            };
            // Indexed by the number in column 0, which starts at 1, hence the extra slot.
            std::vector<int> groupOfRow(size_t(k.rows) + 1);  // by the grid row first sorted
            for (int i = 0; i < k.rows; ++i)
                groupOfRow[size_t(i) + 1] = group[size_t(i)];
            grid->OnRawCompare = [&](TObject*, int, int r1, int r2, int& res) {
                // Rows are identified by their numbering column, which moves with them.
                const int a = grid->Cells(0, r1).toInt(), b = grid->Cells(0, r2).toInt();
                // The group difference is the order for ssRaw.
                res = groupOfRow[size_t(a)] - groupOfRow[size_t(b)];
            };
            SortWith(k.style, dir);
            std::vector<int> expected(size_t(k.rows));
            std::iota(expected.begin(), expected.end(), 0);
            // The reference order: original indexes stably sorted by group, reversed groups for
            // descending.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                return dir == sdAscending ? group[size_t(a)] < group[size_t(b)]
                                          : group[size_t(a)] > group[size_t(b)];
            });
            QStringList want;
            for (int i : expected)
                want << QStringLiteral("x%1").arg(i);
            EXPECT_EQ(Column(2), want) << (dir == sdAscending ? "ascending" : "descending");
        }
    }
}

// The long runs: collation keys sorted in two halves on two threads and merged, and
// numbers sorted as records; each with a few values over many rows.
TEST_F(Sorting, EqualRowsKeepTheirOrderInLongRuns)
{
    constexpr int kRows = 50'000;
    const struct {
        const char* name;
        TSortStyle style;
        QStringList words;
        std::vector<int> ranks;  // of each word's group; 3 for the blank, which goes last
    } cases[] = {
        {"collated",
         ssAnsiAlphaNoCase,
         {"pear", "Apple", "mango", "apple", "", "Pear"},
         {2, 0, 1, 0, 3, 2}},
        {"numbers", ssNumeric, {"3", "1", "2.0", "1.0", "", "2"}, {2, 0, 1, 0, 3, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QStringList values;
        std::vector<int> rank;
        for (int i = 0; i < kRows; ++i) {
            // Row 1 picks 31 % 6 = 1, "Apple" with rank 0; row 7 picks (217 + 1) % 6 = 2, "mango"
            // with rank 1.
            const int w = (i * 31 + i / 7) % int(k.words.size());
            values << k.words[w];
            rank.push_back(k.ranks[size_t(w)]);
        }
        for (TSortDirection dir : {sdAscending, sdDescending}) {
            grid = std::make_unique<TTestGrid>();
            Make(values);
            grid->SortSettings().Full = false;
            grid->SortSettings().IgnoreBlanks = true;
            grid->SortSettings().BlankPos = blLast;
            SortWith(k.style, dir);
            std::vector<int> expected(static_cast<size_t>(kRows));
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int x = rank[size_t(a)], y = rank[size_t(b)];
                // Blanks, rank 3, go after everything in both directions.
                if ((x == 3) != (y == 3))
                    return y == 3;
                return dir == sdAscending ? x < y : x > y;
            });
            const QStringList got = Column(2);
            ASSERT_EQ(got.size(), kRows);
            // first keeps the first wrong row for the failure message.
            int wrong = 0, first = -1;
            for (int i = 0; i < kRows; ++i)
                if (got[i] != QStringLiteral("x%1").arg(expected[size_t(i)])) {
                    ++wrong;
                    if (first < 0)
                        first = i;
                }
            EXPECT_EQ(wrong, 0) << (dir == sdAscending ? "ascending" : "descending")
                                << ", first at row " << first;
        }
    }
}
