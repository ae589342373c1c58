/*
 * Reads and repairs the merged-cell ranges that the grid keeps in each cell's properties. An
 * origin cell carries FIsBaseCell with its spans, the number of further columns and rows it
 * covers, or -1, -1 when it heads no range; a covered cell carries its offsets back to the origin.
 * At, Origin, IsOrigin and OriginSpan only read these fields through FGrid, CheckConsistency
 * reports the first break in them, and the Mark and Clear helpers write them. SplitBrokenRanges
 * turns ranges in or beside an area that no longer hold together back into single cells.
 */
#include "cells/MergeSpans.h"

#include <algorithm>

// A cell without properties, or an origin with both spans negative, comes back unmerged with
// itself as base. An origin with only one span negative still counts as merged, that span read as
// 0. A covered cell takes its spans from its origin: a cell at (3, 4) with offsets (1, 1) under an
// origin at (2, 3) spanning (1, 1) gets OffX 1, OffY 1, Base (2, 3), SpanX 1, SpanY 1.
TMergeSpans::TCellMerge TMergeSpans::At(int realCol, int row) const
{
    TCellMerge m;
    m.Base = TGridCoord{realCol, row};
    const TCellProperties* p = FGrid.FindCellProperties(realCol, row);
    if (!p)
        return m;
    if (p->FIsBaseCell) {
        if (p->FCellSpanX < 0 && p->FCellSpanY < 0)
            return m;
        m.Merged = true;
        m.SpanX = std::max(0, p->FCellSpanX);
        m.SpanY = std::max(0, p->FCellSpanY);
        return m;
    }
    m.Merged = true;
    m.Origin = false;
    m.OffX = std::max(0, p->FCellSpanX);
    m.OffY = std::max(0, p->FCellSpanY);
    m.Base = Origin(realCol, row);
    if (const TCellProperties* bp = FGrid.FindCellProperties(m.Base.X, m.Base.Y)) {
        m.SpanX = std::max(0, bp->FCellSpanX);
        m.SpanY = std::max(0, bp->FCellSpanY);
    }
    return m;
}

// Steps back by the covered cell's offsets. A cell with no properties, an origin, an offset of -1,
// or offsets that would put the origin before column or row 0 answers with its own coordinates.
TGridCoord TMergeSpans::Origin(int realCol, int row) const
{
    const TCellProperties* p = FGrid.FindCellProperties(realCol, row);
    if (p && !p->FIsBaseCell && p->FCellSpanX != -1 && p->FCellSpanY != -1) {
        const int bc = realCol - p->FCellSpanX;
        const int br = row - p->FCellSpanY;
        if (bc >= 0 && br >= 0)
            return TGridCoord{bc, br};
    }
    return TGridCoord{realCol, row};
}

// A cell without properties counts as an origin, so plain cells answer true.
bool TMergeSpans::IsOrigin(int realCol, int row) const
{
    const TCellProperties* p = FGrid.FindCellProperties(realCol, row);
    return !p || p->FIsBaseCell;
}

// Covered cells and cells without properties answer (0, 0); an origin's negative spans read as 0,
// so an unmerged origin also gives (0, 0).
TPoint TMergeSpans::OriginSpan(int realCol, int row) const
{
    const TCellProperties* p = FGrid.FindCellProperties(realCol, row);
    if (!p || !p->FIsBaseCell)
        return TPoint{0, 0};
    return TPoint{std::max(0, p->FCellSpanX), std::max(0, p->FCellSpanY)};
}

// Walks every real column of every row and returns a description of the first break found, or an
// empty string when the spans hold together; it changes nothing.
QString TMergeSpans::CheckConsistency() const
{
    const int cols = FGrid.TotalColCount();
    const int rows = FGrid.RowCount();
    auto at = [](int c, int r) { return QStringLiteral("(%1, %2)").arg(c).arg(r); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const TCellProperties* p = FGrid.FindCellProperties(c, r);
            if (!p)
                continue;
            if (p->FIsBaseCell) {
                if (p->FCellSpanX == -1 && p->FCellSpanY == -1)
                    continue;
                if (p->FCellSpanX < 0 || p->FCellSpanY < 0)
                    return QStringLiteral("origin %1 has the spans %2, %3")
                        .arg(at(c, r))
                        .arg(p->FCellSpanX)
                        .arg(p->FCellSpanY);
                // Spans count extra cells, so an origin at column 8 with span 2 needs column 10 to
                // exist: 8 + 2 must stay below the column count.
                if (c + p->FCellSpanX >= cols || r + p->FCellSpanY >= rows)
                    return QStringLiteral("the range of %1 reaches past the grid").arg(at(c, r));
                // Every other cell of the rectangle must be a covered cell whose offsets equal its
                // distance from the origin.
                for (int y = r; y <= r + p->FCellSpanY; ++y)
                    for (int x = c; x <= c + p->FCellSpanX; ++x) {
                        if (x == c && y == r)
                            continue;
                        const TCellProperties* q = FGrid.FindCellProperties(x, y);
                        if (!q || q->FIsBaseCell || q->FCellSpanX != x - c ||
                            q->FCellSpanY != y - r)
                            return QStringLiteral("cell %1 of the range of %2 does not point at it")
                                .arg(at(x, y), at(c, r));
                    }
                continue;
            }
            // A covered cell: its origin must hold a range that holds it.
            const int bc = c - p->FCellSpanX;
            const int br = r - p->FCellSpanY;
            if (p->FCellSpanX < 0 || p->FCellSpanY < 0 || bc < 0 || br < 0)
                return QStringLiteral("covered cell %1 has the offsets %2, %3")
                    .arg(at(c, r))
                    .arg(p->FCellSpanX)
                    .arg(p->FCellSpanY);
            // Only checks that the origin's spans reach these offsets; whether the origin's own
            // range is whole is checked when the loop reaches the origin.
            const TCellProperties* o = FGrid.FindCellProperties(bc, br);
            if (!o || !o->FIsBaseCell || o->FCellSpanX < p->FCellSpanX ||
                o->FCellSpanY < p->FCellSpanY)
                return QStringLiteral("covered cell %1 points at %2, which holds no range over it")
                    .arg(at(c, r), at(bc, br));
        }
    }
    return QString();
}

void TMergeSpans::MarkOrigin(TCellProperties& p, int spanX, int spanY)
{
    p.FIsBaseCell = true;
    p.FCellSpanX = spanX;
    p.FCellSpanY = spanY;
}

void TMergeSpans::MarkCovered(TCellProperties& p, int offX, int offY)
{
    p.FIsBaseCell = false;
    p.FCellSpanX = offX;
    p.FCellSpanY = offY;
}

// -1, -1 on an origin is the state that At, CheckConsistency and SplitBrokenRanges all read as
// heading no range.
void TMergeSpans::Clear(TCellProperties& p) { MarkOrigin(p, -1, -1); }

namespace {

// The range of the origin at (c, r) is whole: every cell of it points back at it.
bool wholeRange(const TBaseGrid& g, int c, int r, const TCellProperties& o)
{
    // The same test CheckConsistency makes for an origin, answered as yes or no.
    if (c + o.FCellSpanX >= g.TotalColCount() || r + o.FCellSpanY >= g.RowCount())
        return false;
    for (int y = r; y <= r + o.FCellSpanY; ++y)
        for (int x = c; x <= c + o.FCellSpanX; ++x) {
            if (x == c && y == r)
                continue;
            const TCellProperties* q = g.FindCellProperties(x, y);
            if (!q || q->FIsBaseCell || q->FCellSpanX != x - c || q->FCellSpanY != y - r)
                return false;
        }
    return true;
}

}  // namespace

// Returns how many ranges were split; an area with Left past Right or Top past Bottom does
// nothing.
int TMergeSpans::SplitBrokenRanges(TBaseGrid& grid, const TGridRect& area)
{
    if (area.Left > area.Right || area.Top > area.Bottom)
        return 0;
    // Origins of ranges in the area or reaching into it (a ring of one cell finds the
    // ranges whose covered cells inside the area were overwritten).
    std::set<std::pair<int, int>> origins;
    // The ring is clipped to the grid's edges.
    const int left = std::max(0, area.Left - 1), top = std::max(0, area.Top - 1);
    const int right = std::min(grid.TotalColCount() - 1, area.Right + 1);
    const int bottom = std::min(grid.RowCount() - 1, area.Bottom + 1);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            if (const TCellProperties* p = grid.FindCellProperties(c, r); p && InRange(*p)) {
                // The set keeps each origin once, however many of its cells were found.
                const TGridCoord o = TMergeSpans(grid).Origin(c, r);
                origins.insert({o.X, o.Y});
            }
    int split = 0;
    for (const auto& [c, r] : origins) {
        TCellProperties* o = grid.FindCellProperties(c, r);
        // Origins whose cell has no properties, covered cells that the Origin lookup returned
        // unchanged, and origins whose range is whole are left as they are.
        if (!o || !o->FIsBaseCell ||
            (o->FCellSpanX >= 0 && o->FCellSpanY >= 0 && wholeRange(grid, c, r, *o)))
            continue;
        // Split: the origin and the cells of its range that point at it.
        const int lastCol = std::min(grid.TotalColCount() - 1, c + std::max(0, o->FCellSpanX));
        const int lastRow = std::min(grid.RowCount() - 1, r + std::max(0, o->FCellSpanY));
        // Counted before Clear, because Clear overwrites the spans that SpansCells is given.
        if (SpansCells(*o))
            ++split;
        Clear(*o);
        // Only cells that still point at this origin are cleared, so a cell that now belongs to
        // another range keeps its marks.
        for (int y = r; y <= lastRow; ++y)
            for (int x = c; x <= lastCol; ++x)
                if (TCellProperties* q = grid.FindCellProperties(x, y);
                    q && !q->FIsBaseCell && q->FCellSpanX == x - c && q->FCellSpanY == y - r)
                    Clear(*q);
    }
    // Covered cells left without an origin that holds them.
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            if (TCellProperties* p = grid.FindCellProperties(c, r); p && !p->FIsBaseCell) {
                // Second pass over the same ring, after the splits: a covered cell is cleared when
                // its offsets are negative or lead off the grid, or its origin is missing, is not
                // an origin, or is too small to hold it.
                const int bc = c - p->FCellSpanX, br = r - p->FCellSpanY;
                const TCellProperties* o =
                    p->FCellSpanX >= 0 && p->FCellSpanY >= 0 && bc >= 0 && br >= 0
                        ? grid.FindCellProperties(bc, br)
                        : nullptr;
                if (!o || !o->FIsBaseCell || o->FCellSpanX < p->FCellSpanX ||
                    o->FCellSpanY < p->FCellSpanY)
                    Clear(*p);
            }
    return split;
}
