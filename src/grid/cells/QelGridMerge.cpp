// Merged ranges: the queries that painting, export and navigation use to find
// a cell's range and size (TBaseGrid), and the operations that merge or split
// whole rows and columns at once (TQelStringGrid).
#include "QelGrid.h"

#include "SysUtils.h"
#include "cells/MergeSpans.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Queries

TPoint TBaseGrid::CellSpan(int ACol, int ARow) const
{
    // At decodes the cell's properties; any cell of a range, origin or covered, reports the extra
    // columns and rows of the whole range, and an unmerged cell reports (0, 0).
    const TMergeSpans::TCellMerge m = TMergeSpans(*this).At(ACol, ARow);
    return m.Merged ? TPoint{m.SpanX, m.SpanY} : TPoint{0, 0};
}

TPoint TBaseGrid::CellExt(int ACol, int ARow) const
{
    const TPoint span = CellSpan(ACol, ARow);
    if (span.X == 0 && span.Y == 0)
        return TPoint{0, 0};
    const TGridCoord b = BaseCell(ACol, ARow);
    // Counts from this cell to the range's far corner: origin (2,3) with span (2,1), asked at
    // (3,3), gives (2+2-3, 3+1-3) = (1,1).
    return TPoint{b.X + span.X - ACol, b.Y + span.Y - ARow};
}

TGridRect TBaseGrid::FullCell(int ACol, int ARow) const
{
    const TGridCoord b = BaseCell(ACol, ARow);
    const TPoint span = CellSpan(ACol, ARow);
    // The range as a rectangle from its origin, whichever of its cells is asked.
    return GridRect(b.X, b.Y, b.X + span.X, b.Y + span.Y);
}

TPoint TBaseGrid::CellSize(int c, int r) const
{
    // The union of the base cell's and the last cell's rectangles: the widths
    // (heights) of the range and the grid lines between them.
    const TGridRect full = FullCell(c, r);
    const int line = GridLineWidth();
    TPoint size{0, 0};
    for (int col = full.Left; col <= full.Right && col < ColCount(); ++col)
        size.X += ColWidths(col) + (col > full.Left ? line : 0);
    for (int row = full.Top; row <= full.Bottom && row < RowCount(); ++row)
        size.Y += RowHeights(row) + (row > full.Top ? line : 0);
    return size;
}

bool TBaseGrid::IsMergedCell(int ACol, int ARow) const
{
    // SpansCells is true for an origin of more than one cell and for a covered cell whose stored
    // offsets are not both zero.
    const TCellProperties* p = FindCellProperties(ACol, ARow);
    return p && TMergeSpans::SpansCells(*p);
}

bool TBaseGrid::IsMergedNonBaseCell(int ACol, int ARow) const
{
    const TCellProperties* p = FindCellProperties(ACol, ARow);
    return p && TMergeSpans::SpansCells(*p) && TMergeSpans::IsCovered(*p);
}

bool TBaseGrid::IsXMergedCell(int ACol, int ARow) const
{
    // Cells without properties are not merged, so they are answered without decoding.
    return FindCellProperties(ACol, ARow) && CellSpan(ACol, ARow).X > 0;
}

bool TBaseGrid::IsYMergedCell(int ACol, int ARow) const
{
    return FindCellProperties(ACol, ARow) && CellSpan(ACol, ARow).Y > 0;
}

int TBaseGrid::MinRowSpan(int ARow) const
{
    // RowCount stands for no vertical range starting or passing in this row.
    int best = RowCount();
    for (int c = 0; c < ColCount(); ++c) {
        const int y = CellSpan(c, ARow).Y;
        if (y > 0 && y < best)
            best = y;
    }
    return best;
}

int TBaseGrid::MaxRowSpan(int ARow) const
{
    int best = 0;
    for (int c = 0; c < ColCount(); ++c)
        best = std::max(best, CellSpan(c, ARow).Y);
    return best;
}

// True only when some column has a vertical range in both rows and every such column shares one
// origin row; columns merged in just one of the rows are ignored.
bool TBaseGrid::RowSpanIdentical(int ARow, int ARow2) const
{
    bool found = false;
    for (int c = 0; c < ColCount(); ++c) {
        if (CellSpan(c, ARow).Y > 0 && CellSpan(c, ARow2).Y > 0) {
            found = true;
            if (BaseCell(c, ARow).Y != BaseCell(c, ARow2).Y)
                return false;
        }
    }
    return found;
}

// Stricter than RowSpanIdentical: a row where only one of the two columns spans horizontally makes
// the answer false.
bool TBaseGrid::ColSpanIdentical(int ACol, int ACol2) const
{
    bool found = false;
    for (int r = 0; r < RowCount(); ++r) {
        const int x1 = CellSpan(ACol, r).X;
        const int x2 = CellSpan(ACol2, r).X;
        if (x1 > 0 && x2 > 0) {
            found = true;
            if (BaseCell(ACol, r).X != BaseCell(ACol2, r).X)
                return false;
        } else if (x1 != x2) {
            return false;
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// Bulk operations

void TQelGridCore::MergeColumnCells(int ColIndex, bool MainMerge)
{
    // Checked against TotalColCount, so hidden store columns can be merged too.
    if (ColIndex < 0 || ColIndex >= TotalColCount())
        return;
    // Runs of equal text between the fixed rows and the fixed footers become vertical ranges:
    // A,A,B,B,B in rows 1 to 5 give rows 1-2 and 3-5.
    const int last = RowCount() - FixedFooters() - 1;
    int first = FixedRows();
    if (first > last)
        return;
    // A run of one cell is left alone; MergeCells gets the run's cell count.
    auto mergeRun = [&](int from, int to) {
        if (to - from + 1 >= 2)
            MergeCells(ColIndex, from, 1, to - from + 1);
    };
    QString previous = ReadCellText(ColIndex, first);
    for (int r = first + 1; r <= last; ++r) {
        const QString text = ReadCellText(ColIndex, r);
        // Without MainMerge a run also ends where the two rows share no vertical range of the same
        // origin, so merges stay within ranges already there.
        if (text != previous || (!MainMerge && !RowSpanIdentical(r, r - 1))) {
            mergeRun(first, r - 1);
            first = r;
        }
        // Compared with the row just above, not with the run's first row.
        previous = text;
    }
    mergeRun(first, last);
}

void TQelGridCore::MergeRowCells(int RowIndex, bool MainMerge)
{
    if (RowIndex < 0 || RowIndex >= RowCount())
        return;
    // Horizontal runs stop before the fixed right columns.
    const int last = ColCount() - FixedRightCols() - 1;
    int first = FixedCols();
    if (first > last)
        return;
    auto mergeRun = [&](int from, int to) {
        if (to - from + 1 >= 2)
            MergeCells(from, RowIndex, to - from + 1, 1);
    };
    QString previous = ReadCellText(first, RowIndex);
    for (int c = first + 1; c <= last; ++c) {
        const QString text = ReadCellText(c, RowIndex);
        if (text != previous || (!MainMerge && !ColSpanIdentical(c, c - 1))) {
            mergeRun(first, c - 1);
            first = c;
        }
        previous = text;
    }
    mergeRun(first, last);
}

void TQelGridCore::SplitColumnCells(int ACol)
{
    for (int r = 0; r < RowCount() - FixedFooters() - 1;) {
        if (IsYMergedCell(ACol, r)) {
            const int span = CellSpan(ACol, r).Y;
            SplitCells(ACol, r);
            // Rows are visited downward, so a range is met at its top row; span + 1 steps past it
            // (span 2 at row 3 goes on at row 6).
            r += span + 1;
        } else {
            ++r;
        }
    }
}

void TQelGridCore::SplitRowCells(int ARow)
{
    for (int c = 0; c < ColCount() - FixedRightCols() - 1;) {
        if (IsMergedCell(c, ARow)) {
            const int span = CellSpan(c, ARow).X;
            SplitCells(c, ARow);
            // A range merged only vertically has X span 0 and steps one column.
            c += span + 1;
        } else {
            ++c;
        }
    }
}

void TQelGridCore::SplitAllCells()
{
    // Row by row and left to right, so each range is met first at its origin.
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (IsMergedCell(c, r))
                SplitCells(c, r);
}

void TQelGridCore::MergeCols(int ColIndex1, int ColIndex2, const QString& Separator)
{
    // Joining a column with itself would remove the column it joined into.
    if (ColIndex1 == ColIndex2)
        throw EQelGridError(
            QStringLiteral("MergeCols needs two different columns (both are %1)").arg(ColIndex1));
    // Only columns counted by ColCount can be joined.
    if (ColIndex1 < 0 || ColIndex2 < 0 || ColIndex1 >= ColCount() || ColIndex2 >= ColCount())
        throw EQelGridError(QStringLiteral("MergeCols: column %1 or %2 does not exist")
                                .arg(ColIndex1)
                                .arg(ColIndex2));
    // trimmed() drops whitespace at the ends: "a" + " " + "" gives "a".
    for (int r = FixedRows(); r < RowCount(); ++r)
        WriteCellText(
            ColIndex1, r,
            (ReadCellText(ColIndex1, r) + Separator + ReadCellText(ColIndex2, r)).trimmed());
    // Removed after all texts are written, so ColIndex1 is read before any column shifts.
    RemoveCols(ColIndex2, 1);
}
