// Merged-range queries and bulk merging, as tables of cases.
#include "QelGrid.h"
#include "cells/MergeSpans.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tests merged ranges in a string grid: the per-cell queries on one range, cell sizes and span
// comparisons, and bulk operations that merge runs of equal text, split rows, columns or the whole
// grid, and join two columns. Shape sizes a grid with fixed rows and columns cleared first, then
// set again. MergeMap renders each cell as "." or as its base cell's column letter and row. It
// checks TMergeSpans consistency on every call, so each whole-grid comparison also validates the
// encoding.
void Shape(TQelStringGrid& g, int cols, int rows, int fixedCols = 0, int fixedRows = 0)
{
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(cols);
    g.SetRowCount(rows);
    g.SetFixedCols(fixedCols);
    g.SetFixedRows(fixedRows);
}

// Every cell's base cell and spans, for a whole-grid check.
std::vector<QString> MergeMap(const TQelStringGrid& g)
{
    // Whatever the operations did, the encoding stays sound.
    EXPECT_EQ(TMergeSpans(g).CheckConsistency(), QString());
    std::vector<QString> rows;
    for (int r = 0; r < g.RowCount(); ++r) {
        QString line;
        for (int c = 0; c < g.ColCount(); ++c) {
            const TGridRect f = g.FullCell(c, r);
            // A one-cell range shows as ".". A merged cell shows its base column as a letter
            // counted from 'a', then its base row, so a range based at column 1, row 3 shows "b3".
            line += f.Left == f.Right && f.Top == f.Bottom
                        ? u"."_s
                        : QStringLiteral("%1%2").arg(QChar(u'a' + f.Left)).arg(f.Top);
            line += u' ';
        }
        // trimmed drops the space added after the last cell.
        rows.push_back(line.trimmed());
    }
    return rows;
}

}  // namespace

TEST(MergeQueries, OneRangeSeenFromEveryCell)
{
    TQelStringGrid g;
    Shape(g, 6, 5);
    // Columns 1 to 3 and rows 1 to 2 (start column, start row, width, height), matching
    // GridRect(1, 1, 3, 2) below.
    g.MergeCells(1, 1, 3, 2);
    struct Case {
        int c, r;
        TPoint span, ext;
        TGridRect full;
        // CellSpan gives the range's extra columns and rows, {2, 1} from every cell inside it.
        // CellExt gives the distance to the far corner: (2, 2) gives {3-2, 2-2} = {1, 0}. Outside
        // any range, both are {0, 0} and FullCell is the cell itself.
        bool merged, nonBase, x, y;
    } cases[] = {
        {1, 1, {2, 1}, {2, 1}, GridRect(1, 1, 3, 2), true, false, true, true},
        {2, 2, {2, 1}, {1, 0}, GridRect(1, 1, 3, 2), true, true, true, true},
        {3, 1, {2, 1}, {0, 1}, GridRect(1, 1, 3, 2), true, true, true, true},
        {2, 1, {2, 1}, {1, 1}, GridRect(1, 1, 3, 2), true, true, true, true},
        {3, 2, {2, 1}, {0, 0}, GridRect(1, 1, 3, 2), true, true, true, true},
        {0, 0, {0, 0}, {0, 0}, GridRect(0, 0, 0, 0), false, false, false, false},
        {4, 2, {0, 0}, {0, 0}, GridRect(4, 2, 4, 2), false, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << k.c << "," << k.r);
        EXPECT_EQ(g.CellSpan(k.c, k.r).X, k.span.X);
        EXPECT_EQ(g.CellSpan(k.c, k.r).Y, k.span.Y);
        EXPECT_EQ(g.CellExt(k.c, k.r).X, k.ext.X);
        EXPECT_EQ(g.CellExt(k.c, k.r).Y, k.ext.Y);
        const TGridRect f = g.FullCell(k.c, k.r);
        EXPECT_EQ(f.Left, k.full.Left);
        EXPECT_EQ(f.Top, k.full.Top);
        EXPECT_EQ(f.Right, k.full.Right);
        EXPECT_EQ(f.Bottom, k.full.Bottom);
        EXPECT_EQ(g.IsMergedCell(k.c, k.r), k.merged);
        EXPECT_EQ(g.IsMergedNonBaseCell(k.c, k.r), k.nonBase);
        EXPECT_EQ(g.IsXMergedCell(k.c, k.r), k.x);
        EXPECT_EQ(g.IsYMergedCell(k.c, k.r), k.y);
    }
}

TEST(MergeQueries, SizesAndRowSpans)
{
    TQelStringGrid g;
    Shape(g, 8, 10);
    for (int c = 0; c < 8; ++c)
        g.SetColWidths(c, 10 + c);
    for (int r = 0; r < 10; ++r)
        g.SetRowHeights(r, 20 + r);
    g.MergeCells(1, 1, 3, 2);
    g.MergeCells(5, 1, 1, 4);
    // Off screen too: the sizes come from widths and heights.
    g.MergeCells(6, 8, 2, 2);
    struct Case {
        int c, r, w, h;
    } sizes[] = {
        {0, 0, 10, 20}, {1, 1, 11 + 12 + 13, 21 + 22}, {3, 2, 36, 43}, {6, 9, 16 + 17, 28 + 29}};
    for (const Case& k : sizes) {
        EXPECT_EQ(g.CellSize(k.c, k.r).X, k.w) << k.c << "," << k.r;
        EXPECT_EQ(g.CellSize(k.c, k.r).Y, k.h) << k.c << "," << k.r;
    }
    // Row 1 holds spans of 1 (first range) and 3 (the range at column 5). Row 0 has no merges, so
    // the minimum stays RowCount and the maximum stays 0.
    EXPECT_EQ(g.MinRowSpan(1), 1);
    EXPECT_EQ(g.MaxRowSpan(1), 3);
    EXPECT_EQ(g.MinRowSpan(0), g.RowCount());
    EXPECT_EQ(g.MaxRowSpan(0), 0);
    EXPECT_TRUE(g.RowSpanIdentical(1, 2));
    EXPECT_TRUE(g.RowSpanIdentical(2, 3));   // column 5 only: one range
    EXPECT_FALSE(g.RowSpanIdentical(4, 5));  // no column merged in both rows
    EXPECT_FALSE(g.RowSpanIdentical(0, 1));
    // Columns 1 and 2 lie in the same range in every merged row.
    EXPECT_TRUE(g.ColSpanIdentical(1, 2));
    EXPECT_FALSE(g.ColSpanIdentical(0, 1));
    EXPECT_FALSE(g.ColSpanIdentical(0, 4));  // no merged row found
}

TEST(BulkMerge, MergeColumnAndRowRuns)
{
    TQelStringGrid g;
    // One fixed row, so the "head" text in row 0 is never merged into a run.
    Shape(g, 3, 6, 0, 1);
    const QStringList column = {u"head"_s, u"A"_s, u"A"_s, u"B"_s, u"B"_s, u"B"_s};
    for (int r = 0; r < 6; ++r)
        g.WriteRawCellText(1, r, column[r]);
    g.MergeColumnCells(1, true);
    EXPECT_EQ(MergeMap(g), (std::vector<QString>{u". . ."_s, u". b1 ."_s, u". b1 ."_s, u". b3 ."_s,
                                                 u". b3 ."_s, u". b3 ."_s}));
    // The B run covers rows 3 to 5, which is a span of 2 extra rows.
    EXPECT_EQ(g.CellSpan(1, 3).Y, 2);

    TQelStringGrid h;
    // One fixed column leaves "x" out. Only the adjacent "p", "p" merge; the lone "q" and the
    // later "p" stay single.
    Shape(h, 5, 2, 1, 0);
    const QStringList row = {u"x"_s, u"p"_s, u"p"_s, u"q"_s, u"p"_s};
    for (int c = 0; c < 5; ++c)
        h.WriteRawCellText(c, 1, row[c]);
    h.MergeRowCells(1, true);
    EXPECT_EQ(MergeMap(h), (std::vector<QString>{u". . . . ."_s, u". b1 b1 . ."_s}));
}

TEST(BulkMerge, SplittingRowsColumnsAndAll)
{
    TQelStringGrid g;
    Shape(g, 5, 6);
    g.MergeCells(0, 0, 2, 2);
    g.MergeCells(3, 0, 2, 1);
    g.MergeCells(1, 3, 1, 2);
    // Splitting row 0 removes every range that touches it, whole. Row 1 of the 2x2 range is freed
    // too, while the range based at (1, 3) remains.
    g.SplitRowCells(0);
    EXPECT_EQ(MergeMap(g)[0], u". . . . ."_s);
    EXPECT_EQ(MergeMap(g)[3], u". b3 . . ."_s);
    g.SplitColumnCells(1);
    EXPECT_FALSE(g.IsMergedCell(1, 3));
    g.MergeCells(2, 2, 3, 3);
    g.MergeCells(0, 0, 2, 2);
    // SplitAllCells clears both new ranges and leaves a merge count of 0.
    g.SplitAllCells();
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
    EXPECT_EQ(g.MergeCount(), 0);
}

TEST(BulkMerge, MergingOverARangeSplitsItFirst)
{
    TQelStringGrid g;
    Shape(g, 5, 5);
    g.MergeCells(0, 0, 3, 3);
    g.MergeCells(2, 2, 2, 2);  // overlaps the first range's last cell
    // The earlier 3x3 range is removed entirely rather than trimmed, so only the new range based
    // at (2, 2) remains.
    EXPECT_EQ(MergeMap(g), (std::vector<QString>{u". . . . ."_s, u". . . . ."_s, u". . c2 c2 ."_s,
                                                 u". . c2 c2 ."_s, u". . . . ."_s}));
    EXPECT_EQ(g.MergeCount(), 1);
}

TEST(BulkMerge, MergeColsJoinsTextsAndRemovesTheColumn)
{
    TQelStringGrid g;
    Shape(g, 4, 3, 0, 1);
    const std::vector<QStringList> cells = {{u"h0"_s, u"h1"_s, u"h2"_s, u"h3"_s},
                                            {u"a"_s, u"left"_s, u"right"_s, u"z"_s},
                                            {u"b"_s, u"only"_s, u""_s, u"y"_s}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            g.WriteRawCellText(c, r, cells[r][c]);
    // Each row's two texts are joined with the separator, and the columns after them shift left.
    // An empty right text adds no separator ("only"). The fixed header row keeps column 1's text
    // alone.
    g.MergeCols(1, 2, u" "_s);
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.ReadRawCellText(1, 0), u"h1"_s);
    EXPECT_EQ(g.ReadRawCellText(1, 1), u"left right"_s);
    EXPECT_EQ(g.ReadRawCellText(1, 2), u"only"_s);
    EXPECT_EQ(g.ReadRawCellText(2, 1), u"z"_s);

    // Joining a column with itself, a column past the end, or a negative index throws
    // EQelGridError with a message and leaves the column count at 3.
    for (auto [a, b] : {std::pair{1, 1}, std::pair{0, 7}, std::pair{-1, 0}}) {
        try {
            g.MergeCols(a, b, u","_s);
            ADD_FAILURE() << a << "," << b;
        } catch (const EQelGridError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_EQ(g.ColCount(), 3);
    }
}
