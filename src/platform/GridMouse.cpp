// TCustomGrid mouse handling: clicks and drag selection with autoscroll, column and row
// sizing and moving in the fixed areas, hot and pressed fixed cells, and the wheel.
#include "Grids.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Wheel delta units per notch. DoMouseWheel acts once per whole 120 and carries the rest: deltas
// of 60 then 60 give one notch, and 180 gives one notch with 60 carried.
constexpr int kWheelNotch = 120;
}

// The x range runs from FixedWidth() to one pixel before the nearer of the client edge and the
// right edge of the last cell from lastPartial. With FixedWidth() 64, last.Right 300 and client
// width 280, x lands in 64..279, so a drag past the edge still hits a cell.
TGridCoord TCustomGrid::clampedCoordAt(int x, int y) const
{
    // The scrollable cell nearest to a point (drags outside the cells land on the edge).
    const int lastCol = std::max(FTopLeft.X, lastPartial(false));
    const int lastRow = std::max(FTopLeft.Y, lastPartial(true));
    const TRect last = CellRect(std::min(lastCol, FColCount - 1), std::min(lastRow, FRowCount - 1));
    // The std::max keeps the upper bound at or above the lower one, as std::clamp requires, when
    // the fixed area fills the whole width (or height).
    x = std::clamp(x, FixedWidth(), std::max(FixedWidth(), std::min(FClientWidth, last.Right) - 1));
    y = std::clamp(y, FixedHeight(),
                   std::max(FixedHeight(), std::min(FClientHeight, last.Bottom) - 1));
    TGridCoord c = MouseCoord(x, y);
    // A point that still maps to a fixed or missing column or row (-1) takes the top-left
    // scrollable column or row, capped at the last index.
    if (c.X < FFixedCols)
        c.X = std::min(FTopLeft.X, FColCount - 1);
    if (c.Y < FFixedRows)
        c.Y = std::min(FTopLeft.Y, FRowCount - 1);
    return c;
}

// Repaints both the old and the new hot cell. -1 means no cell, and such a cell is never
// invalidated.
void TCustomGrid::setHot(TGridCoord c)
{
    if (c == FHot)
        return;
    const TGridCoord old = FHot;
    FHot = c;
    if (old.X >= 0 && old.Y >= 0)
        InvalidateCell(old.X, old.Y);
    if (c.X >= 0 && c.Y >= 0)
        InvalidateCell(c.X, c.Y);
}

// Same scheme as setHot for the fixed cell shown pressed. MouseUp clears it with {-1, -1}.
void TCustomGrid::setPressed(TGridCoord c)
{
    if (c == FPressed)
        return;
    const TGridCoord old = FPressed;
    FPressed = c;
    if (old.X >= 0 && old.Y >= 0)
        InvalidateCell(old.X, old.Y);
    if (c.X >= 0 && c.Y >= 0)
        InvalidateCell(c.X, c.Y);
}

// FLastMouse feeds DragScrollTick. With the left button in gsNormal, a press is checked in this
// order: a sizing zone, then a scrollable cell (edit or start selecting), then a fixed cell
// (pressed look, maybe a row or column drag). OnMouseDown fires last, for every button.
void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!Focused())
        SetFocus();
    FLastMouse = TPoint{x, y};
    FMouseDown = true;
    if (button == mbLeft && FGridState == gsNormal) {
        int index = -1;
        // SizingZone reports which column or row edge is under the point. BeginColumnSize or
        // BeginRowSize can refuse, and the press then falls through to the cell checks.
        const TGridState zone = SizingZone(x, y, &index);
        bool started = false;
        if (zone == gsColSizing && BeginColumnSize(index)) {
            FGridState = gsColSizing;
            FSizingIndex = index;
            FSizingStart = x;
            // MouseMove derives the new width from FSizingOrig plus the pointer travel since
            // FSizingStart. Original 80, press at x=200, pointer at 230 gives 110.
            FSizingOrig = ColWidths(index);
            if (FHost)
                FHost->SetCursor(gcColSize);
            started = true;
        } else if (zone == gsRowSizing && BeginRowSize(index)) {
            FGridState = gsRowSizing;
            FSizingIndex = index;
            FSizingStart = y;
            FSizingOrig = RowHeights(index);
            if (FHost)
                FHost->SetCursor(gcRowSize);
            started = true;
        }
        if (!started) {
            const TGridCoord hit = MouseCoord(x, y);
            if (hit.X >= FFixedCols && hit.Y >= FFixedRows) {
                // A press on the current cell of an editable grid edits it; any other
                // press starts a selection that a drag (or Shift) extends, editable or
                // not, and the release moves the editor and reports the click.
                if (FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) &&
                    hit == FCurrent && !shift.Contains(ssShift)) {
                    ShowEditor();
                    Click();
                } else {
                    // gsSelecting makes MouseMove, DragScrollTick and MouseUp extend the selection
                    // from here.
                    FGridState = gsSelecting;
                    if (shift.Contains(ssShift))
                        MoveAnchor(hit.X, hit.Y);
                    else
                        MoveCurrent(hit.X, hit.Y, true, true);
                }
            } else if (hit.X >= 0 && hit.Y >= 0) {
                setPressed(hit);
                const TPoint pt{x, y};
                // Rows are dragged from the fixed columns of scrollable rows, and columns from the
                // fixed rows of scrollable columns. A fixed corner cell only gets the pressed
                // look.
                if (FOptions.Contains(goRowMoving) && hit.X < FFixedCols && hit.Y >= FFixedRows) {
                    int origin = hit.Y, dest = hit.Y;
                    // BeginRowDrag may rewrite origin and dest. The drag starts only if it agrees
                    // and origin is a scrollable row, and dest is clamped into the scrollable
                    // rows.
                    if (BeginRowDrag(origin, dest, pt) && origin >= FFixedRows &&
                        origin < FRowCount) {
                        FGridState = gsRowMoving;
                        FMoveIndex = origin;
                        FMovePos = std::clamp(dest, FFixedRows, FRowCount - 1);
                        if (FHost)
                            FHost->SetCursor(gcMove);
                    }
                } else if (FOptions.Contains(goColMoving) && hit.Y < FFixedRows &&
                           hit.X >= FFixedCols) {
                    int origin = hit.X, dest = hit.X;
                    if (BeginColumnDrag(origin, dest, pt) && origin >= FFixedCols &&
                        origin < FColCount) {
                        FGridState = gsColMoving;
                        FMoveIndex = origin;
                        FMovePos = std::clamp(dest, FFixedCols, FColCount - 1);
                        if (FHost)
                            FHost->SetCursor(gcMove);
                    }
                }
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

// With goRangeSelect the anchor follows the pointer and the current cell stays where the press put
// it. Without it, the current cell itself moves.
void TCustomGrid::dragSelectTo(int x, int y)
{
    const TGridCoord c = clampedCoordAt(x, y);
    if (FOptions.Contains(goRangeSelect)) {
        if (!(c == FAnchor))
            MoveAnchor(c.X, c.Y);
    } else if (!(c == FCurrent)) {
        MoveCurrent(c.X, c.Y, true, false);
    }
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y)
{
    FLastMouse = TPoint{x, y};
    const TPoint pt{x, y};
    switch (FGridState) {
    case gsSelecting: dragSelectTo(x, y); break;
    case gsColSizing: {
        // The new size never goes below 1 pixel. Original 80, start 200, pointer at 100 gives -20,
        // which becomes 1. ColumnSizing runs before SetColWidths applies the size.
        int width = std::max(1, FSizingOrig + (x - FSizingStart));
        ColumnSizing(FSizingIndex, width);
        SetColWidths(FSizingIndex, width);
        break;
    }
    case gsRowSizing: {
        int height = std::max(1, FSizingOrig + (y - FSizingStart));
        RowSizing(FSizingIndex, height);
        SetRowHeights(FSizingIndex, height);
        break;
    }
    case gsColMoving: {
        int origin = FMoveIndex;
        // Only x matters. Passing FixedHeight() as y makes clampedCoordAt land in a scrollable
        // row, so its column is the target. The grid repaints only when the target changes.
        int dest = clampedCoordAt(x, FixedHeight()).X;
        if (CheckColumnDrag(origin, dest, pt) && dest >= FFixedCols && dest < FColCount &&
            dest != FMovePos) {
            FMovePos = dest;
            Invalidate();
        }
        break;
    }
    case gsRowMoving: {
        int origin = FMoveIndex;
        int dest = clampedCoordAt(FixedWidth(), y).Y;
        if (CheckRowDrag(origin, dest, pt) && dest >= FFixedRows && dest < FRowCount &&
            dest != FMovePos) {
            FMovePos = dest;
            Invalidate();
        }
        break;
    }
    // Hovering highlights fixed cells only, and the pointer shape follows the sizing zone under
    // it.
    case gsNormal: {
        const TGridCoord hit = MouseCoord(x, y);
        const bool fixedCell =
            hit.X >= 0 && hit.Y >= 0 && (hit.X < FFixedCols || hit.Y < FFixedRows);
        setHot(fixedCell ? hit : TGridCoord{-1, -1});
        if (FHost) {
            const TGridState zone = SizingZone(x, y);
            FHost->SetCursor(zone == gsColSizing   ? gcColSize
                             : zone == gsRowSizing ? gcRowSize
                                                   : gcDefault);
        }
        break;
    }
    }
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

// The state is reset before the switch, so the end hooks and moves below run with gsNormal. The
// selecting case sets it back only for its final dragSelectTo.
void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    FLastMouse = TPoint{x, y};
    const TPoint pt{x, y};
    const TGridState state = FGridState;
    FGridState = gsNormal;
    switch (state) {
    case gsSelecting:
        FGridState = gsSelecting;  // the last position still extends the selection
        dragSelectTo(x, y);
        FGridState = gsNormal;
        UpdateEdit();
        Click();
        break;
    case gsColSizing: EndColumnSize(FSizingIndex); break;
    case gsRowSizing: EndRowSize(FSizingIndex); break;
    case gsColMoving: {
        int origin = FMoveIndex, dest = FMovePos;
        Invalidate();  // the move indicator goes away
        // EndColumnDrag may change origin or dest, or refuse. The column moves only when it agrees
        // and the place differs.
        if (EndColumnDrag(origin, dest, pt) && origin != dest)
            MoveColumn(origin, dest);
        break;
    }
    case gsRowMoving: {
        int origin = FMoveIndex, dest = FMovePos;
        Invalidate();
        if (EndRowDrag(origin, dest, pt) && origin != dest)
            MoveRow(origin, dest);
        break;
    }
    case gsNormal: break;
    }
    // Clears the sizing and moving indices and the pressed cell, so the next press starts clean.
    FSizingIndex = FMoveIndex = FMovePos = -1;
    FMouseDown = false;
    setPressed(TGridCoord{-1, -1});
    // Only sizing and moving changed the pointer in MouseDown, so only those restore it.
    if (FHost && state != gsNormal && state != gsSelecting)
        FHost->SetCursor(gcDefault);
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

// OnDblClick fires for the left button only. OnMouseDown fires again for any button, with ssDouble
// added.
void TCustomGrid::DblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    FLastMouse = TPoint{x, y};
    if (button == mbLeft && OnDblClick)
        OnDblClick(this);
    if (OnMouseDown)
        OnMouseDown(this, button, shift + ssDouble, x, y);
}

void TCustomGrid::MouseLeave() { setHot(TGridCoord{-1, -1}); }

// Only while selecting or dragging a column or row. A pointer left of the fixed area or past the
// client edge scrolls one cell that way: x=-5 with FixedWidth() 64 decrements tl.X. Column moves
// scroll only horizontally and row moves only vertically.
void TCustomGrid::DragScrollTick()
{
    if (FGridState != gsSelecting && FGridState != gsColMoving && FGridState != gsRowMoving)
        return;
    const int x = FLastMouse.X;
    const int y = FLastMouse.Y;
    TGridCoord tl = FTopLeft;
    if (FGridState != gsRowMoving) {
        if (x < FixedWidth())
            --tl.X;
        else if (x >= FClientWidth)
            ++tl.X;
    }
    if (FGridState != gsColMoving) {
        if (y < FixedHeight())
            --tl.Y;
        else if (y >= FClientHeight)
            ++tl.Y;
    }
    if (tl == FTopLeft)
        return;
    // The pointer is still, but the cells under it changed, so the selection or drag target is
    // recomputed at the same point.
    MoveTopLeft(tl.X, tl.Y);
    // The pointer has not moved, but the cells under it have.
    if (FGridState == gsSelecting)
        dragSelectTo(x, y);
    else
        MouseMove(TShiftState{}, x, y);
}

// OnMouseWheel can take the event whole. Otherwise deltas add up, and division truncates toward
// zero: -130 gives one notch down with -10 kept. Positive notches go up a row and negative ones
// down. The clamp to RowCount+1 bounds the loop for huge deltas. Both step functions return true,
// so the result is false only when no whole notch has built up.
bool TCustomGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    if (handled)
        return true;
    FWheelAccumulator += wheelDelta;
    long long notches = FWheelAccumulator / kWheelNotch;
    FWheelAccumulator -= notches * kWheelNotch;
    // Each notch moves at most one row: more notches than rows change nothing.
    notches = std::clamp<long long>(notches, -(long long)FRowCount - 1, (long long)FRowCount + 1);
    bool result = false;
    for (; notches > 0; --notches)
        result = DoMouseWheelUp(shift, mousePos) || result;
    for (; notches < 0; ++notches)
        result = DoMouseWheelDown(shift, mousePos) || result;
    return result;
}

// Moves the current row down one unless it is already the last, or a handler took the event. It
// returns true either way.
bool TCustomGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, shift, mousePos, handled);
    if (handled)
        return true;
    if (FCurrent.Y < FRowCount - 1)
        SetRow(FCurrent.Y + 1);
    return true;
}

// Moves the current row up one, stopping at the first scrollable row.
bool TCustomGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, shift, mousePos, handled);
    if (handled)
        return true;
    if (FCurrent.Y > FFixedRows)
        SetRow(FCurrent.Y - 1);
    return true;
}
