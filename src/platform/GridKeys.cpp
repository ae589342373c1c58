// TCustomGrid keyboard handling: default navigation, Enter/F2/Escape and typing into the
// in-place editor, and the keys the editor hands back to the grid.
#include "Grids.h"

#include <algorithm>

void TCustomGrid::KeyDown(TKey& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    if (key == 0)
        return;
    navigate(key, shift);
}

void TCustomGrid::KeyUp(TKey& key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TCustomGrid::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key == QChar('\r') && !FOptions.Contains(goAlwaysShowEditor)) {
        if (FEditorMode)
            HideEditor();
        else if (FOptions.Contains(goEditing))
            ShowEditor();
        key = QChar();
    }
}

void TCustomGrid::CharTyped(QChar ch)
{
    if (ch.isNull())
        return;
    if (FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) &&
        (ch == QChar(0x08) || (ch.unicode() >= 0x20 && ch.unicode() != 0x7F))) {
        showEditorChar(ch);
        return;
    }
    KeyPress(ch);
}

namespace {

// What the navigation keys move within: the grid's counts and the page shown.
struct TNavArea {
    int FixedCols, FixedRows, ColCount, RowCount;
    int TopRow, LastFullRow;  // of the page shown
    int PageWidth, PageHeight;
    bool RowSelect;
};

// Control with an arrow or paging key: scrolls by a line or a page, or jumps
// to the page's or the grid's ends.  False for other keys.
bool CtrlKeyMove(TKey key, const TNavArea& a, TGridCoord& cur, TGridCoord& tl)
{
    switch (key) {
    case VK_UP: --tl.Y; break;
    case VK_DOWN: ++tl.Y; break;
    case VK_LEFT:
        if (!a.RowSelect) {
            cur.X -= a.PageWidth;
            tl.X -= a.PageWidth;
        }
        break;
    case VK_RIGHT:
        if (!a.RowSelect) {
            cur.X += a.PageWidth;
            tl.X += a.PageWidth;
        }
        break;
    case VK_PRIOR: cur.Y = a.TopRow; break;
    case VK_NEXT: cur.Y = a.LastFullRow; break;
    case VK_HOME: cur = TGridCoord{a.FixedCols, a.FixedRows}; break;
    case VK_END: cur = TGridCoord{a.ColCount - 1, a.RowCount - 1}; break;
    default: return false;
    }
    return true;
}

// An arrow, paging, Home or End key alone: moves the current cell (with whole
// rows selected, Left and Right scroll and Home and End go up and down).
// False for other keys.
bool PlainKeyMove(TKey key, const TNavArea& a, TGridCoord& cur, TGridCoord& tl)
{
    switch (key) {
    case VK_UP: --cur.Y; break;
    case VK_DOWN: ++cur.Y; break;
    case VK_LEFT:
        if (a.RowSelect)
            --tl.X;
        else
            --cur.X;
        break;
    case VK_RIGHT:
        if (a.RowSelect)
            ++tl.X;
        else
            ++cur.X;
        break;
    case VK_NEXT:
        cur.Y += a.PageHeight;
        tl.Y += a.PageHeight;
        break;
    case VK_PRIOR:
        cur.Y -= a.PageHeight;
        tl.Y -= a.PageHeight;
        break;
    case VK_HOME:
        if (a.RowSelect)
            cur.Y = a.FixedRows;
        else
            cur.X = a.FixedCols;
        break;
    case VK_END:
        if (a.RowSelect)
            cur.Y = a.RowCount - 1;
        else
            cur.X = a.ColCount - 1;
        break;
    default: return false;
    }
    return true;
}

// Walks to the next (previous) column with a tab stop, wrapping at the row
// ends and at the grid ends; at most one full round.
template <typename TabStop>
void TabWalk(const TNavArea& a, bool back, TGridCoord& cur, TabStop&& tabStop)
{
    const int startX = cur.X;
    const long long cells = (long long)(a.ColCount - a.FixedCols) * (a.RowCount - a.FixedRows);
    long long steps = 0;
    do {
        if (back) {
            if (--cur.X < a.FixedCols) {
                cur.X = a.ColCount - 1;
                if (--cur.Y < a.FixedRows)
                    cur.Y = a.RowCount - 1;
            }
        } else {
            if (++cur.X >= a.ColCount) {
                cur.X = a.FixedCols;
                if (++cur.Y >= a.RowCount)
                    cur.Y = a.FixedRows;
            }
        }
    } while (!tabStop(cur.X) && cur.X != startX &&
             ++steps < std::min<long long>(cells, a.ColCount + 1));
}

}  // namespace

void TCustomGrid::navigate(TKey& key, TShiftState shift)
{
    if (key == VK_ESCAPE) {
        // Escape gives the editor its original text back and closes it.
        if (EditorVisible()) {
            SetInplaceEditorText(FEditOriginal);
            if (FOptions.Contains(goAlwaysShowEditor))
                SetEditText(FInplaceCol, FInplaceRow, FEditOriginal);
            else
                HideEditor();  // stores the restored text on the way out
        }
        return;
    }

    const bool rowSelect = FOptions.Contains(goRowSelect);
    TNavArea area{FFixedCols,
                  FFixedRows,
                  FColCount,
                  FRowCount,
                  FTopLeft.Y,
                  LastFullVisibleRow(),
                  std::max(1, LastFullVisibleCol() - FTopLeft.X + 1),
                  std::max(1, LastFullVisibleRow() - FTopLeft.Y + 1),
                  rowSelect};
    TGridCoord cur = FCurrent;
    TGridCoord tl = FTopLeft;
    bool handled = true;
    if (shift.Contains(ssCtrl)) {
        handled = CtrlKeyMove(key, area, cur, tl);
    } else if (key == VK_TAB) {
        handled = FOptions.Contains(goTabs) && !shift.Contains(ssAlt) && FFixedCols < FColCount &&
                  FFixedRows < FRowCount;
        if (handled) {
            TabWalk(area, shift.Contains(ssShift), cur, [this](int col) { return TabStops(col); });
            shift = TShiftState{};  // Shift+Tab goes back; it does not stretch the selection
        }
    } else if (key == VK_F2) {
        SetEditorMode(true);
        return;
    } else {
        handled = PlainKeyMove(key, area, cur, tl);
    }
    if (!handled)
        return;

    const TGridCoord maxTL = MaxTopLeft();
    tl.X = std::clamp(tl.X, FFixedCols, std::max(FFixedCols, maxTL.X));
    tl.Y = std::clamp(tl.Y, FFixedRows, std::max(FFixedRows, maxTL.Y));
    if (!(tl == FTopLeft))
        MoveTopLeft(tl.X, tl.Y);
    if (FFixedCols >= FColCount || FFixedRows >= FRowCount)
        return;  // nowhere to move
    cur.X = std::clamp(cur.X, FFixedCols, FColCount - 1);
    cur.Y = std::clamp(cur.Y, FFixedRows, FRowCount - 1);
    if (rowSelect)
        cur.X = FCurrent.X;
    if (!(cur == FCurrent))
        FocusCell(cur.X, cur.Y, !shift.Contains(ssShift));
}

bool TCustomGrid::EditorKeyDown(TKey& key, TShiftState shift, int selStart, int selLength,
                                int textLength)
{
    const bool ctrl = shift.Contains(ssCtrl);
    const bool always = FOptions.Contains(goAlwaysShowEditor);
    // Caret (or a whole-text selection) at the start, or a caret at the end.
    const bool leftSide = selStart == 0 && (selLength == 0 || selLength == textLength);
    const bool rightSide = (selStart == 0 || selLength == 0) && selStart + selLength == textLength;
    bool toGrid = false;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE: toGrid = true; break;
    case VK_INSERT:
        if (shift.Empty())
            toGrid = true;
        else if (shift == TShiftState{ssShift} && !FCanEditModify) {
            key = 0;
            return true;
        }
        break;
    case VK_LEFT:
    case VK_HOME: toGrid = always && (ctrl || leftSide); break;
    case VK_RIGHT:
    case VK_END: toGrid = always && (ctrl || rightSide); break;
    // Without goTabs the grid does nothing with Tab: the host moves the focus on.
    case VK_TAB: toGrid = !shift.Contains(ssAlt) && FOptions.Contains(goTabs); break;
    case VK_DELETE:
        if (ctrl)
            toGrid = true;
        else if (!FCanEditModify) {
            key = 0;
            return true;
        }
        break;
    default: break;
    }
    if (toGrid) {
        KeyDown(key, shift);
        key = 0;
        return true;
    }
    // Every other key is seen by the grid's OnKeyDown before the editor handles it.
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    return key == 0;
}

bool TCustomGrid::EditorKeyPress(QChar& key)
{
    KeyPress(key);
    if (key.isNull())
        return true;
    const char16_t c = key.unicode();
    if (c == u'\t' || c == 0x1B)
        return true;
    if (c == u'\r' || c == u'\n')
        return !FEditorSpec.WordWrap;
    if (!FCanEditModify || FEditorSpec.ReadOnly)
        return true;
    return false;
}
