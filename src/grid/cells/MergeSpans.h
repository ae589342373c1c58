// Merged ranges of a grid, and the one place that reads and writes their encoding.
//
// A merged range is a rectangle of cells shown as one; its top-left cell, the origin,
// holds the text. The range is stored in the properties (TCellProperties) of every cell
// it covers, in two integers and a flag:
//
//   cell                      FIsBaseCell  FCellSpanX                 FCellSpanY
//   not merged                true         -1                         -1
//   origin of a range         true         columns right of it, >= 0  rows below it, >= 0
//   covered by a range        false        columns from the origin    rows from the origin
//
// A cell without properties is not merged. Columns are real (store) columns: a hidden
// column keeps its part of a range. The invariant that CheckConsistency() tests: every
// covered cell's offsets lead to an origin whose range holds it; every cell of an
// origin's range is covered and points back at that origin (so ranges never overlap);
// ranges stay inside the store (TotalColCount columns, RowCount rows).
//
// The reads cost one or two property look-ups; CheckConsistency() visits every cell.
#pragma once

#include "BaseGrid.h"

#include <QString>

#include <set>
#include <utility>

class TMergeSpans {
public:
    // What one cell knows about the range that holds it.
    struct TCellMerge {
        bool Merged = false;    // the cell belongs to a range (an origin of any size)
        bool Origin = true;     // the cell is the range's origin (or not merged)
        TGridCoord Base{0, 0};  // the origin (the cell itself when not merged)
        int SpanX = 0;          // extra columns and rows of the whole range
        int SpanY = 0;
        int OffX = 0;  // this cell's place within the range
        int OffY = 0;
        TGridRect Range() const
        {
            return TGridRect{Base.X, Base.Y, Base.X + SpanX, Base.Y + SpanY};
        }
    };

    explicit TMergeSpans(const TBaseGrid& grid) : FGrid(grid) {}

    // The decoded state of a cell (real column).
    TCellMerge At(int realCol, int row) const;
    // The origin of the cell's range; the cell itself when it is not covered.
    TGridCoord Origin(int realCol, int row) const;
    // False only for a covered cell.
    bool IsOrigin(int realCol, int row) const;
    // The extra columns and rows of a range whose origin is this cell; (0, 0) for a
    // covered or unmerged cell.
    TPoint OriginSpan(int realCol, int row) const;

    // Empty when the encoding holds the invariant above; otherwise what is wrong first.
    QString CheckConsistency() const;

    // After cells of area were overwritten one by one (a cell block loaded over them):
    // every range that is no longer whole (an origin without all its covered cells, a
    // covered cell without its origin), in area or reaching into it, is split. Returns how
    // many ranges of more than one cell were split. Cost: the area, a ring around it and
    // the ranges found there.
    static int SplitBrokenRanges(TBaseGrid& grid, const TGridRect& area);

    // ---- The encoding, on one cell's properties ----
    // Part of a range (origin with spans, or covered).
    static bool InRange(const TCellProperties& p)
    {
        return p.FCellSpanX > 0 || p.FCellSpanY > 0 || !p.FIsBaseCell;
    }
    // An origin whose range has more than one cell, or a covered cell away from the origin.
    static bool SpansCells(const TCellProperties& p)
    {
        return p.FCellSpanX > 0 || p.FCellSpanY > 0;
    }
    static bool IsCovered(const TCellProperties& p) { return !p.FIsBaseCell; }
    static void MarkOrigin(TCellProperties& p, int spanX, int spanY);
    static void MarkCovered(TCellProperties& p, int offX, int offY);
    static void Clear(TCellProperties& p);

private:
    const TBaseGrid& FGrid;
};
