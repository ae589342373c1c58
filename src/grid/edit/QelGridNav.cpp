// TQelStringGrid: the grid's keys (Insert and Delete rows, Tab, Enter steps, Home and End,
// fixed-cell skipping, wrapping arrows), the mouse (clicks, direct editing, column sizing,
// double clicks) and the cell hints.
#include "QelGrid.h"

#include "FormatSettings.h"
#include "cells/MergeSpans.h"
#include "cells/QelRichText.h"
#include "cells/TextHelpers.h"
#include "edit/FilterDropDown.h"
#include "edit/NodeClicks.h"
#include "look/NodeCells.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Keys on the grid

void TQelGridCore::platformKeyDown(TKey& key, TShiftState shift)
{
    // The platform's navigation without firing OnKeyDown a second time.
    auto saved = std::move(OnKeyDown);
    // OnKeyDown is emptied so the base class does not call the handler a second time. The saved
    // handler comes back only when nothing assigned a new one during the call.
    OnKeyDown = nullptr;
    TBaseGrid::KeyDown(key, shift);
    if (!OnKeyDown)
        OnKeyDown = std::move(saved);
}

// True when no edit is pending. Otherwise the pending text is validated; callers give up their
// move when validation fails.
bool TQelGridCore::commitPending()
{
    if (!FEditing)
        return true;
    return ValidateCell(PendingEditText());
}

void TQelGridCore::KeyDown(TKey& key, TShiftState shift)
{
    // Recorded for decimalKeyChar, which reads and resets it when the character of this key
    // arrives.
    FDecimalKeyDown = key == VK_DECIMAL;
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    // A handler that sets the key to 0 has taken it; nothing else runs.
    if (key == 0)
        return;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_TAB:
    case VK_ESCAPE:
        FAutoGotoText.clear();  // the next typed character starts a new search
        break;
    default: break;
    }
    if (key == VK_ESCAPE) {
        if (EditorVisible()) {
            // FLoadingEditor is raised only while the editor is loaded back with the cell's cached
            // text.
            FLoadingEditor = true;
            SetInplaceEditorText(FCellCache);
            FLoadingEditor = false;
            HideEditor();  // the cached text goes back into the cell
        }
        if (FEditing)
            CancelEdit();
        return;
    }
    // Alt+Down opens the current column's filter drop-down.
    if (FilterDropDownKey(WholeGrid(), key, shift))
        return;
    // Space works the current cell's check box or radio button.
    if (key == VK_SPACE && WholeGrid().CheckSpaceKey()) {
        key = 0;
        return;
    }
    // A cell whose mark-up holds a control is worked through that control, not edited.
    if ((key == VK_RETURN || key == VK_F2) && !EditorVisible() && currentHasMarkupControl())
        return;
    // ---- clipboard ----
    if (ClipboardKey(key, shift))
        return;
    // Right and Left on a node in the node column expand and contract it.
    if (GridNodeArrowKey(WholeGrid(), key, shift))
        return;
    // Vertical moves keep the horizontal scroll position with KeepHorizScroll.
    const bool ctrl = shift.Contains(ssCtrl);
    // Decided before the move. Home and End count as vertical only without Ctrl, and only in
    // row-select mode or with heFirstLastRow.
    const bool vertical =
        key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
        ((key == VK_HOME || key == VK_END) && !ctrl &&
         (Options().Contains(goRowSelect) || FNavigation.HomeEndKey() == heFirstLastRow));
    const int leftCol = LeftCol();
    if (!navKey(key, shift))
        platformKeyDown(key, shift);
    // The platform's page and end keys know no footer rows: a move onto one stops on the
    // last normal row.
    const int lastNormal = RowCount() - 1 - FFixedFooters;
    // Example: RowCount 10 and two footers give lastNormal 7, so landing on row 8 or 9 goes back
    // to row 7. Shift keeps extending the selection.
    if (FFixedFooters > 0 && Row() > lastNormal && lastNormal >= FixedRows())
        FocusCell(Col(), lastNormal, !shift.Contains(ssShift));
    if (vertical && FNavigation.KeepHorizScroll() && LeftCol() != leftCol)
        SetLeftCol(leftCol);
}

// True means the key was handled here; false hands it to the platform's navigation.
bool TQelGridCore::navKey(TKey& key, TShiftState shift)
{
    const bool ctrl = shift.Contains(ssCtrl);
    const bool alt = shift.Contains(ssAlt);
    const bool sh = shift.Contains(ssShift);
    const int firstCol = FixedCols();
    const int firstRow = FixedRows();
    const int lastCol = ColCount() - 1 - FFixedRightCols;
    const int lastRow = RowCount() - 1 - FFixedFooters;
    // No normal column or no normal row: the moving keys below are left to the platform.
    const bool noCells = firstCol > lastCol || firstRow > lastRow;

    switch (key) {
    case VK_INSERT:
        if (FNavigation.AllowInsertRow() && !ctrl && !sh && !alt)
            return insertRowKey();
        return false;
    case VK_DELETE:
        // Shift+Delete stays a cut when clipboard shortcuts are on. A row is deleted only when at
        // least one normal row exists.
        if (FNavigation.AllowDeleteRow() && !alt &&
            !(sh && FNavigation.AllowClipboardShortCuts()) && lastRow >= firstRow)
            return deleteRowKey();
        return false;
    case VK_TAB: return !ctrl && !alt && tabKey(shift);
    case VK_F2:
        // F2 on a cell that cannot be edited is swallowed without effect.
        if (!IsEditable(Col(), Row()))
            return true;
        ShowInplaceEdit();
        return true;
    case 'A':
        if (ctrl && !alt && !noCells &&
            (Options().Contains(goRangeSelect) || Options().Contains(goRowSelect))) {
            // The selection reaches the last column and row, right fixed columns and footers
            // included.
            SetSelection(GridRect(firstCol, firstRow, ColCount() - 1, RowCount() - 1));
            return true;
        }
        return false;
    default: break;
    }
    if (noCells)
        return false;

    if (ctrl && !alt && FNavigation.CursorMoveRows() && (key == VK_UP || key == VK_DOWN))
        return moveSelectedRows(key == VK_DOWN ? 1 : -1);

    // Row-select mode: Left and Right scroll one column; with LeftRightRowSelect only
    // together with Ctrl (the platform scrolls on the plain keys).
    if (Options().Contains(goRowSelect) && !alt && (key == VK_LEFT || key == VK_RIGHT) &&
        FNavigation.LeftRightRowSelect()) {
        if (ctrl)
            SetLeftCol(LeftCol() + (key == VK_RIGHT ? 1 : -1));
        return true;
    }

    if (FNavigation.MoveScrollOnly() && !ctrl) {
        // Scroll-only mode moves the top row and leaves the cursor where it is. A page is the
        // visible row count, at least 1.
        const int page = std::max(1, VisibleRowCount());
        switch (key) {
        case VK_PRIOR: SetTopRow(TopRow() - page); return true;
        case VK_NEXT: SetTopRow(TopRow() + page); return true;
        case VK_END: SetTopRow(MaxTopLeft().Y); return true;
        case VK_HOME: SetTopRow(firstRow); return true;
        case VK_UP: SetTopRow(TopRow() - 1); return true;
        case VK_DOWN: SetTopRow(TopRow() + 1); return true;
        default: break;
        }
    }

    if ((key == VK_HOME || key == VK_END) && !ctrl) {
        const bool home = key == VK_HOME;
        switch (FNavigation.HomeEndKey()) {
        case heFirstLastRow:
            if (!commitPending())
                return true;
            FocusCell(Col(), home ? firstRow : lastRow, !sh);
            return true;
        case heFirstLastCell:
            if (!commitPending())
                return true;
            FocusCell(home ? firstCol : lastCol, home ? firstRow : lastRow, !sh);
            return true;
        // Other Home and End settings leave these keys to the platform.
        default: return false;
        }
    }

    // From here on only plain arrows outside row-select mode are handled.
    if (ctrl || Options().Contains(goRowSelect))
        return false;
    if (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT)
        return false;
    return arrowKey(key, sh, GridRect(firstCol, firstRow, lastCol, lastRow));
}

bool TQelGridCore::arrowKey(TKey key, bool sh, const TGridRect& cells)
{
    const int firstCol = cells.Left, firstRow = cells.Top;
    const int lastCol = cells.Right, lastRow = cells.Bottom;
    const int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
    const int dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
    int col = Col();
    int row = Row();

    // Down on the last row may append one.
    if (dy > 0 && row >= lastRow && FNavigation.AppendOnArrowDown()) {
        if (!commitPending())
            return true;
        bool can = true;
        if (OnCanAddRow)
            OnCanAddRow(this, can);
        if (!can)
            return true;
        AddRow();
        const int added = RowCount() - 1 - FFixedFooters;
        if (OnAutoAddRow)
            OnAutoAddRow(this, added);
        FocusCell(col, added, !sh);
        return true;
    }

    // Arrows that wrap at the grid edges.
    if (FNavigation.CursorStep() != caDefault && !sh) {
        const bool snake = FNavigation.CursorStep() == caSnake;
        bool wrapped = true;
        if (dx < 0 && col <= firstCol) {
            col = lastCol;
            if (snake)
                row = row > firstRow ? row - 1 : lastRow;
        } else if (dx > 0 && col >= lastCol) {
            col = firstCol;
            if (snake)
                row = row < lastRow ? row + 1 : firstRow;
        } else if (dy < 0 && row <= firstRow) {
            row = lastRow;
            if (snake)
                col = col > firstCol ? col - 1 : lastCol;
        } else if (dy > 0 && row >= lastRow) {
            row = firstRow;
            if (snake)
                col = col < lastCol ? col + 1 : firstCol;
        } else {
            wrapped = false;
        }
        if (wrapped) {
            if (commitPending())
                FocusCell(col, row, true);
            return true;
        }
    }

    // Fixed cells inside the grid (right fixed columns, footers, OnIsFixedCell) are jumped
    // over.
    if (FNavigation.SkipFixedCells())
        return skipFixedCells(dx, dy, sh);
    return false;
}

bool TQelGridCore::skipFixedCells(int dx, int dy, bool extend)
{
    // c and r start at the neighbouring cell in the arrow's direction.
    int c = Col() + dx;
    int r = Row() + dy;
    const auto inGrid = [&] {
        return c >= FixedCols() && c < ColCount() && r >= FixedRows() && r < RowCount();
    };
    // The neighbour is not fixed, or lies outside the grid: the platform makes the move.
    if (!inGrid() || !IsFixed(c, r))
        return false;  // an ordinary move (the platform stops at the edges)
    // At most one pass along the row or column.
    while (inGrid() && IsFixed(c, r)) {
        c += dx;
        r += dy;
    }
    if (!inGrid())
        return true;  // nothing beyond: stay
    if (commitPending())
        FocusCell(c, r, !extend);
    return true;
}

bool TQelGridCore::moveSelectedRows(int delta)
{
    const int firstRow = FixedRows();
    const int lastRow = RowCount() - 1 - FFixedFooters;
    const TGridRect sel = Selection();
    // With no selection (Top below 0) the block is the current row. The block is clamped to the
    // normal rows.
    const int top = std::max(sel.Top < 0 ? Row() : sel.Top, firstRow);
    const int bottom = std::min(sel.Top < 0 ? Row() : sel.Bottom, lastRow);
    // A block already at the top (moving up) or at the bottom (moving down) stays. The key still
    // counts as handled.
    if (top > bottom || (delta < 0 && top <= firstRow) || (delta > 0 && bottom >= lastRow))
        return true;
    if (!commitPending())
        return true;
    HideEditor();
    // The row next to the block changes sides with the whole block.
    const int first = delta < 0 ? top - 1 : top;
    // Example: block rows 3 to 5 moving down gives first 3, n 4 and newToOld {3,0,1,2}. Row 6 goes
    // to row 3 and rows 3 to 5 go to rows 4 to 6. Moving up gives first 2 and {1,2,3,0}.
    const int n = bottom - top + 2;
    std::vector<int> newToOld(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        newToOld[size_t(i)] = delta > 0 ? (i == 0 ? n - 1 : i - 1) : (i == n - 1 ? 0 : i + 1);
    // Whole rows move, whatever the sort settings keep in place while sorting.
    const bool single = FSortSettings.SingleColumn;
    const bool normalOnly = FSortSettings.NormalCellsOnly;
    // Both flags are cleared only for the reorder and then restored.
    FSortSettings.SingleColumn = false;
    FSortSettings.NormalCellsOnly = false;
    ApplyRowOrder(first, newToOld);
    FSortSettings.SingleColumn = single;
    FSortSettings.NormalCellsOnly = normalOnly;
    FModified = true;
    // The selection goes with its rows.
    const TGridCoord anchor = Anchor();
    FForceSelect = true;
    FocusCell(Col(), Row() + delta, true);
    FForceSelect = false;
    // The anchor moves along only for a block of more than one row under range select. Otherwise
    // FocusCell alone carries the selection.
    if (sel.Top < sel.Bottom && Options().Contains(goRangeSelect))
        MoveAnchor(anchor.X, anchor.Y + delta);
    StartEditTracking(Col(), Row());
    Invalidate();
    return true;
}

bool TQelGridCore::currentHasMarkupControl()
{
    // The text is uppercased, so the tag matches in any case.
    return CurrentCell().toUpper().contains(QLatin1StringView("<CONTROL"));
}

bool TQelGridCore::insertRowKey()
{
    // Every path returns true: a refused or failed insert still swallows the key.
    bool can = true;
    if (OnCanInsertRow)
        OnCanInsertRow(this, Row(), can);
    if (!can)
        return true;
    if (!commitPending())
        return true;
    HideEditor();
    // An active filter is off while the row goes in; switched on again it keeps the new
    // empty row shown. Suspend and restore come in pairs, so its level never drifts.
    const bool filtered = SuspendFilter();
    // In an empty normal area the row goes to the first normal row. pInsertAfter puts it below the
    // current row; otherwise it goes in at the current row, above it.
    int at = Row();
    if (RowCount() <= FixedRows())
        at = FixedRows();
    else if (FNavigation.InsertPosition() == pInsertAfter)
        at = Row() + 1;
    InsertRows(at, 1);
    FForceSelect = true;
    FocusCell(Col(), at, true);
    FForceSelect = false;
    StartEditTracking(Col(), Row());
    if (OnAutoInsertRow)
        OnAutoInsertRow(this, at);
    FModified = true;
    if (filtered)
        RestoreFilter(Row());
    CalcFooter(-1);
    return true;
}

bool TQelGridCore::deleteRowKey()
{
    bool can = true;
    const int row = Row();
    if (OnCanDeleteRow)
        OnCanDeleteRow(this, row, can);
    if (!can)
        return true;
    // The row goes: an edit pending in it is dropped, not committed.
    if (EditorVisible()) {
        FLoadingEditor = true;
        SetInplaceEditorText(FCellCache);
        FLoadingEditor = false;
    }
    HideEditor();
    if (FEditing) {
        FEditing = false;
        SetCurrentCell(FCellCache);
    }
    const int normalRows = RowCount() - FixedRows() - FFixedFooters;
    // With one normal row left and FFixedRowAlways off, the row's cells are cleared instead of the
    // row being removed.
    if (normalRows <= 1 && !FFixedRowAlways)
        ClearRows(row, 1);
    else
        RemoveRows(row, 1);
    if (OnAutoDeleteRow)
        OnAutoDeleteRow(this, row);
    StartEditTracking(Col(), Row());
    FModified = true;
    CalcFooter(-1);
    return true;
}

bool TQelGridCore::tabKey(TShiftState shift)
{
    // Without goTabs the platform's Tab behaviour applies.
    if (!Options().Contains(goTabs))
        return false;
    const int firstCol = FixedCols();
    const int firstRow = FixedRows();
    const int lastCol = ColCount() - 1 - FFixedRightCols;
    const int lastRow = RowCount() - 1 - FFixedFooters;
    if (firstCol > lastCol || firstRow > lastRow)
        return true;
    const bool back = shift.Contains(ssShift);
    const bool down = FNavigation.TabStepDirection() == adTopBottom ||
                      FNavigation.TabStepDirection() == adTopBottomInCol;
    int col = Col();
    int row = Row();
    // The loop runs at most one full round plus one step. Example: 3 normal columns by 4 rows give
    // 12 cells, so at most 13 steps, and a grid with no tab stop still ends.
    const long long cells = (long long)(lastCol - firstCol + 1) * (lastRow - firstRow + 1);
    for (long long n = 0; n <= cells; ++n) {
        bool wrappedGrid = false;
        if (!down) {
            if (back ? --col < firstCol : ++col > lastCol) {
                col = back ? lastCol : firstCol;
                if (back ? --row < firstRow : ++row > lastRow) {
                    row = back ? lastRow : firstRow;
                    wrappedGrid = true;
                }
            }
        } else {
            if (back ? --row < firstRow : ++row > lastRow) {
                row = back ? lastRow : firstRow;
                if (back ? --col < firstCol : ++col > lastCol) {
                    col = back ? lastCol : firstCol;
                    wrappedGrid = true;
                }
            }
        }
        // Passing the last (or, backwards, first) normal cell hands Tab to the host when
        // TabToNextAtEnd is set.
        if (wrappedGrid && FNavigation.TabToNextAtEnd())
            return false;  // the host moves the focus on
        const int rc = RealColIndex(col);
        // A cell covered by a merged cell is passed over, as is a column that is no tab stop.
        if (TabStops(col) && IsBaseCell(rc, row))
            break;
    }
    // A round that found no other cell leaves the cursor where it was.
    if (col == Col() && row == Row())
        return true;
    if (!commitPending())
        return true;
    FocusCell(col, row, true);
    return true;
}

void TQelGridCore::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key.isNull())
        return;
    const char16_t c = key.unicode();
    // Escape cancels a pending edit when editing is enabled.
    if (c == 0x1B) {
        if (EditingEnabled() && FEditing)
            CancelEdit();
        return;
    }
    // Only Enter is handled further, and not when the editor is always shown.
    if (c != u'\r' || Options().Contains(goAlwaysShowEditor))
        return;
    key = QChar();
    if (!EditorVisible() && currentHasMarkupControl())
        return;
    // With StepOnEnter, Enter commits and moves to the next cell. Otherwise it closes an open
    // editor after validation, or opens one on an editable cell.
    if (FNavigation.StepOnEnter()) {
        if (!commitPending())
            return;
        HideEditor();
        StepToNextCell(Col(), Row(), true, true);
        return;
    }
    if (EditorVisible()) {
        if (!commitPending())
            return;
        HideEditor();
        return;
    }
    if (IsEditable(Col(), Row()))
        ShowInplaceEdit();
}

QChar TQelGridCore::decimalKeyChar(QChar ch)
{
    const bool keypad = FDecimalKeyDown;
    FDecimalKeyDown = false;
    // The keypad decimal key yields the locale's separator whether the platform delivered '.' or
    // ','. Any other key's character passes unchanged.
    if (keypad && FExcelStyleDecimalSeparator && (ch == u'.' || ch == u','))
        return FormatSettings().DecimalSeparator;
    return ch;
}

bool TQelGridCore::autoGotoChar(QChar ch)
{
    // The search runs on the sorted real column and only when AutoGotoWhenSorted is on.
    const int col = FSortSettings.Column;  // real column
    if (!FNavigation.AutoGotoWhenSorted() || col < 0 || col >= TotalColCount())
        return false;
    const int firstRow = FixedRows();
    const int lastRow = RowCount() - 1 - FFixedFooters;
    // Backspace shortens the incremental search text; other control characters do nothing.
    if (ch.unicode() == 0x08) {
        // Backspace is consumed even when there is nothing to shorten. Emptying the text ends the
        // search without moving.
        if (!FNavigation.AutoGotoIncremental() || FAutoGotoText.isEmpty())
            return true;
        FAutoGotoText.chop(1);
        if (FAutoGotoText.isEmpty())
            return true;
    } else if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) {
        return false;
    } else {
        // Incremental mode extends the search text; otherwise each character is a new one-letter
        // search.
        FAutoGotoText = FNavigation.AutoGotoIncremental() ? FAutoGotoText + ch : QString(ch);
    }
    const auto find = [&](const QString& prefix) {
        // Normal rows are searched top to bottom. The first row whose shown text, stripped of
        // mark-up, starts with the search text wins, in any case.
        for (int r = firstRow; r <= lastRow; ++r)
            if (StripMarkup(ReadCellText(col, r)).startsWith(prefix, Qt::CaseInsensitive))
                return r;
        return -1;
    };
    int row = find(FAutoGotoText);
    // A character that extends no match starts a new search of its own.
    if (row < 0 && FAutoGotoText.size() > 1 && ch.unicode() != 0x08) {
        FAutoGotoText = QString(ch);
        row = find(FAutoGotoText);
    }
    if (row >= 0 && row != Row()) {
        // The search text is put back after FocusCell, so the next character extends it.
        const QString kept = FAutoGotoText;
        FocusCell(Col(), row, true);
        FAutoGotoText = kept;
    }
    return true;
}

void TQelGridCore::CharTyped(QChar ch)
{
    if (ch.isNull())
        return;
    // '+' and '-' on a node row expand and contract it.
    if (GridNodeCharKey(WholeGrid(), ch))
        return;
    // Space and Enter press a cell button; digits, '+' and '-' set a rating.
    if (WholeGrid().DecorationCharKey(ch))
        return;
    ch = decimalKeyChar(ch);
    const char16_t c = ch.unicode();
    // The control characters of Ctrl+C, Ctrl+V and Ctrl+X are left to the clipboard keys and never
    // reach the cell.
    if (FNavigation.AllowClipboardShortCuts() && (c == 0x03 || c == 0x16 || c == 0x18))
        return;
    // Typing means Backspace or any printable character; other control characters pass to the base
    // class.
    const bool typing = c == 0x08 || (c >= 0x20 && c != 0x7F);
    if (typing && !EditorVisible() && currentHasMarkupControl())
        return;
    // A read-only grid uses typing for the sorted-column search.
    if (typing && !EditingEnabled() && autoGotoChar(ch))
        return;
    if (typing && Options().Contains(goEditing) && !Options().Contains(goRowSelect) &&
        !EditorVisible()) {
        // Characters up to 0xFF start no edit on a cell with a clickable control.
        if (c <= 0xFF && hasClickableControl(Col(), Row()))
            return;
        // The character that opens the editor is kept, so it becomes the editor's first text.
        FStartEditChar = ch;
        FStartCharPending = true;
        TBaseGrid::CharTyped(ch);
        // A host delivers the character to its editor later; it is still pending then.
        if (!Host() || !EditorVisible())
            FStartCharPending = false;
        return;
    }
    TBaseGrid::CharTyped(ch);
}

// ---------------------------------------------------------------------------
// Enter steps

bool TQelGridCore::stepTarget(int& col, int& row, bool forward, TAdvanceDirection dir, bool& added)
{
    // The cell one step from col and row is found in the given direction. False means the step
    // ends there; added reports that a row or column was appended.
    const int firstCol = FixedCols();
    const int firstRow = FixedRows();
    const int lastCol = ColCount() - 1 - FFixedRightCols;
    const int lastRow = RowCount() - 1 - FFixedFooters;
    const bool loop = FNavigation.StepOnEnterLoop();
    const bool insert = FNavigation.StepInsert() && forward;
    // Appends a row when OnCanAddRow allows it. row moves to the new row, the last normal row.
    auto addRow = [&]() -> bool {
        bool can = true;
        if (OnCanAddRow)
            OnCanAddRow(this, can);
        if (!can)
            return false;
        AddRow();
        row = RowCount() - 1 - FFixedFooters;
        if (OnAutoAddRow)
            OnAutoAddRow(this, row);
        added = true;
        return true;
    };
    const int d = forward ? 1 : -1;
    if (dir == adLeftRight || dir == adLeftRightInRow) {
        if (forward) {
            // Past a merged cell's span.
            const TGridCoord bc = BaseCell(RealColIndex(col), row);
            // A merged cell is left as a whole. col is set to the base cell's display column plus
            // the span's X, and the step below adds one to that.
            if (const int spanX = TMergeSpans(*this).OriginSpan(bc.X, bc.Y).X; spanX > 0)
                col = DisplColIndex(bc.X) + spanX;
        }
        col += d;
        if (col >= firstCol && col <= lastCol)
            return true;
        col = forward ? firstCol : lastCol;
        // Within the row only: back to the row's first (or last) column with StepOnEnterLoop, or
        // no step at all.
        if (dir == adLeftRightInRow)
            return loop;
        row += d;
        if (row >= firstRow && row <= lastRow)
            return true;
        // Past the last row with StepInsert a row is appended and the step lands on its first
        // normal column.
        if (insert) {
            if (!addRow())
                return false;
            col = firstCol;
            return true;
        }
        if (!loop)
            return false;
        row = forward ? firstRow : lastRow;
        return true;
    }
    row += d;
    if (row >= firstRow && row <= lastRow)
        return true;
    if (dir == adTopBottomInCol) {
        if (insert)
            return addRow();
        if (!loop)
            return false;
        row = forward ? firstRow : lastRow;
        return true;
    }
    // Column directions go on to the top (or bottom) of the next column.
    row = forward ? firstRow : lastRow;
    col += d;
    if (col >= firstCol && col <= lastCol)
        return true;
    // Past the last column with StepInsert a column is appended when OnCanAddCol allows it.
    if (insert) {
        bool can = true;
        if (OnCanAddCol)
            OnCanAddCol(this, can);
        if (!can)
            return false;
        AddColumn();
        col = ColCount() - 1 - FFixedRightCols;
        if (OnAutoInsertCol)
            OnAutoInsertCol(this, col);
        added = true;
        return true;
    }
    if (!loop)
        return false;
    col = forward ? firstCol : lastCol;
    return true;
}

void TQelGridCore::EditorFull()
{
    // Runs only while an edit is open and StepAuto is on. The step is forced even when StepOnEnter
    // is off.
    if (!FNavigation.StepAuto() || !EditorVisible() || !FEditing)
        return;
    if (!ValidateCell(InplaceEditorText()))
        return;
    HideEditor();
    StepToNextCell(Col(), Row(), true, true, true);
}

void TQelGridCore::StepToNextCell(int ACol, int ARow, bool EditAfter, bool Forward, bool Force)
{
    if (!FNavigation.StepOnEnter() && !Force)
        return;
    // No normal cell at all: there is nowhere to step.
    if (FixedCols() > ColCount() - 1 - FFixedRightCols ||
        FixedRows() > RowCount() - 1 - FFixedFooters)
        return;
    const TAdvanceDirection dir = FNavigation.StepDirection();
    int col = ACol;
    int row = ARow;
    bool added = false;
    // The bound covers a full round over every cell plus two steps, so a grid with no editable
    // cell ends.
    const long long cells = (long long)ColCount() * RowCount() + 2;
    for (long long n = 0; n < cells; ++n) {
        if (!stepTarget(col, row, Forward, dir, added))
            return;
        if (added)
            break;
        // Cells covered by merged cells are stepped over.
        if (!IsBaseCell(RealColIndex(col), row))
            continue;
        if (!FNavigation.StepSkipReadOnlyCells() || IsEditable(col, row))
            break;
        // Back at the starting cell, a whole round found nothing editable.
        if (col == ACol && row == ARow)
            return;  // a whole round found nothing editable
    }
    int newRow = row;
    int newCol = col;
    bool allow = true;
    if (OnAutoStep)
        OnAutoStep(this, ARow, ACol, newRow, newCol, allow);
    // A refused step, or a focus change that fails, leaves the cursor on the starting cell.
    if (!allow || !FocusCell(newCol, newRow, true)) {
        SelectCell(ACol, ARow);
        return;
    }
    if (added) {
        // A new row (column) with no editable cell ends the step there.
        bool any = false;
        for (int c = FixedCols(); c < ColCount() && !any; ++c)
            any = IsEditable(c, Row());
        if (!any)
            return;
    }
    // The editor opens after the step with StepAutoEdit, or on a cell with a clickable control,
    // and only when the cell can be edited.
    if (EditAfter && (FNavigation.StepAutoEdit() || hasClickableControl(Col(), Row())) &&
        IsEditable(Col(), Row()))
        ShowInplaceEdit();
}

// ---------------------------------------------------------------------------
// Mouse

void TQelGridCore::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Footer clicks go first and end the handling here.
    if (button == mbLeft && WholeGrid().FooterMouseDown(x, y))
        return;
    const TGridCoord hit = MouseCoord(x, y);
    const bool normalCell = hit.X >= FixedCols() && hit.Y >= FixedRows();
    if (button == mbLeft && hit.X >= 0 && hit.Y >= 0) {
        bool allow = true;
        // OnCanClickCell may cancel the whole left click before anything reacts.
        if (OnCanClickCell)
            OnCanClickCell(this, hit.Y, hit.X, allow);
        if (!allow)
            return;
    }
    // A filter edit cell opens its editor or marks its kind glyph.
    if (button == mbLeft && !shift.Contains(ssDouble) && !normalCell &&
        WholeGrid().FilterEditMouseDown(x, y))
        return;
    // Selector mode hands the click to DoEditCellClick and does nothing else.
    if (FCellSelectorMode && normalCell && button == mbLeft) {
        DoEditCellClick(hit.X, hit.Y);
        return;
    }
    // A node's glyph expands or contracts it; the click selects nothing and edits nothing.
    if (button == mbLeft && !shift.Contains(ssDouble) &&
        GridNodeGlyphRowAt(WholeGrid(), x, y) >= 0) {
        if (OnMouseDown)
            OnMouseDown(this, button, shift, x, y);
        if (commitPending())
            GridNodeMouseDown(WholeGrid(), x, y);
        return;
    }
    // The sizing zone is read before the base class acts on the press; OnClickCell needs it below.
    const TGridState zone = SizingZone(x, y);
    FAutoGotoText.clear();
    // A right click first makes the clicked cell current (for a context menu on it).
    if (button == mbRight && normalCell && FMouseActions.SelectOnRightClick() &&
        !(hit.X == Col() && hit.Y == Row()) && commitPending())
        FocusCell(hit.X, hit.Y, true);
    // A left click on another normal cell commits the pending edit first. A failed validation
    // keeps the cursor in place.
    if (button == mbLeft && normalCell && !(hit.X == Col() && hit.Y == Row())) {
        // An edit pending elsewhere is committed before the cursor moves.
        if (!commitPending())
            return;
        // With RangeSelectAndEdit, a click outside the current selection ends the editing mode.
        if (FMouseActions.RangeSelectAndEdit() && EditingEnabled()) {
            const TGridRect sel = Selection();
            const bool inside =
                hit.X >= sel.Left && hit.X <= sel.Right && hit.Y >= sel.Top && hit.Y <= sel.Bottom;
            if (!inside)
                setCellEditing(false);
        }
    }
    // Saved so a click on a partly visible row can undo the scroll the base class makes.
    const int topRow = TopRow();
    TBaseGrid::MouseDown(button, shift, x, y);
    // A click on a check box or radio button works it; so does one on a decoration.
    if (button == mbLeft && !WholeGrid().CheckMouseDown(x, y))
        WholeGrid().DecorationMouseDown(x, y);
    // A click on a partly visible row leaves the grid where it was.
    if (button == mbLeft && normalCell && FMouseActions.NoScrollOnPartialRow() &&
        TopRow() != topRow)
        SetTopRow(topRow);
    // DirectEdit opens the editor on a press more than 3 pixels inside the clicked cell, once that
    // cell is current.
    if (button == mbLeft && normalCell && FMouseActions.DirectEdit() && Col() == hit.X &&
        Row() == hit.Y && !EditorVisible()) {
        const TRect r = CellRect(hit.X, hit.Y);
        if (x > r.Left + 3 && y > r.Top + 3 && IsEditable(hit.X, hit.Y))
            ShowInplaceEdit();
    }
    // A press that starts a column sizing fires no OnClickCell.
    if (hit.X >= 0 && hit.Y >= 0 && !(zone == gsColSizing && Options().Contains(goColSizing)) &&
        OnClickCell)
        OnClickCell(this, hit.Y, hit.X);
}

void TQelGridCore::MouseMove(TShiftState shift, int x, int y)
{
    // A held cell button or a dragged scroll thumb takes the mouse: no cells get selected.
    if (WholeGrid().DecorationMouseMove(x, y))
        return;
    TBaseGrid::MouseMove(shift, x, y);
    UpdateHoverRow(x, y);
    // X below 0 means no hint is shown, so there is nothing to hide.
    if (FLastHintPos.X < 0)
        return;
    int col = -1;
    int row = -1;
    MouseToCell(x, y, col, row);
    TGridCoord c{-1, -1};
    if (col >= 0 && row >= 0) {
        // Merged cells are compared by their base cell, so moving inside one hint's merged area
        // keeps the hint.
        const TGridCoord bc = BaseCell(RealColIndex(col), row);
        c = TGridCoord{DisplColIndex(bc.X), bc.Y};
    }
    if (!(c == FLastHintPos)) {
        if (Host())
            Host()->HideHint();
        FLastHintPos = TGridCoord{-1, -1};
    }
}

void TQelGridCore::autoSizeColumn(int col)
{
    if (col < 0 || col >= ColCount())
        return;
    const int rc = RealColIndex(col);
    int width = 0;
    TCanvas& canvas = Canvas();
    canvas.Font() = Font();
    // Every row is measured, fixed rows included. The width becomes the widest shown text plus 4
    // pixels; a column of empty texts keeps its width.
    for (int row = 0; row < RowCount(); ++row) {
        const QString text = GetShownText(rc, row);
        if (!text.isEmpty())
            width = std::max(width, canvas.TextWidth(text));
    }
    if (width > 0)
        SetColWidths(col, width + 4);
}

void TQelGridCore::DblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    // The second click on a node's glyph toggles it again and opens no editor.
    if (button == mbLeft && GridNodeMouseDown(WholeGrid(), x, y)) {
        TBaseGrid::DblClick(button, shift, x, y);  // OnDblClick and OnMouseDown
        return;
    }
    // The second press on a cell button holds it down again (its release clicks it).
    if (button == mbLeft && WholeGrid().DecorationDoubleClick(x, y)) {
        TBaseGrid::DblClick(button, shift, x, y);
        return;
    }
    const TGridCoord hit = MouseCoord(x, y);
    if (button == mbLeft && hit.Y >= 0 && hit.Y < FixedRows() && hit.X >= 0 &&
        Options().Contains(goColSizing) && FMouseActions.AutoSizeColOnDblClick()) {
        const TRect r = CellRect(hit.X, hit.Y);
        int col = -1;
        // Within 4 pixels of a header cell's left border the column before it is sized, near its
        // right border the cell's own column. A fixed column is never sized. Example: a double
        // click 2 pixels right of column 3's left edge sizes column 2.
        if (x - r.Left <= 4 && hit.X - 1 >= FixedCols())
            col = hit.X - 1;
        else if (r.Right - x <= 4 && hit.X >= FixedCols())
            col = hit.X;
        if (col >= 0) {
            bool allow = true;
            if (OnColumnSize)
                OnColumnSize(this, col, allow);
            if (allow) {
                autoSizeColumn(col);
                if (OnEndColumnSize)
                    OnEndColumnSize(this, col);
            }
            // A double click on a border does nothing more, whether or not the sizing was allowed.
            return;
        }
    }
    if (button == mbLeft && FMouseActions.EditOnDblClickOnly() && hit.X >= FixedCols() &&
        hit.Y >= FixedRows() && hit.X == Col() && hit.Y == Row()) {
        bool can = true;
        DoCanEditCell(hit.X, hit.Y, can);
        if (can) {
            // The setting is switched off only while the editor opens, since it would keep the
            // editor closed.
            FMouseActions.SetEditOnDblClickOnly(false);
            setCellEditing(true);
            ShowInplaceEdit();
            FMouseActions.SetEditOnDblClickOnly(true);
        }
    }
    TBaseGrid::DblClick(button, shift, x, y);
    if (hit.X >= 0 && hit.Y >= 0 && OnDblClickCell)
        OnDblClickCell(this, hit.Y, hit.X);
}

bool TQelGridCore::BeginColumnSize(int col)
{
    // Sizing is allowed unless OnColumnSize refuses it.
    bool allow = true;
    if (OnColumnSize)
        OnColumnSize(this, col, allow);
    return allow;
}

void TQelGridCore::ColumnSizing(int col, int& width)
{
    if (OnColumnSizing)
        OnColumnSizing(this, col, width);
}

void TQelGridCore::EndColumnSize(int col)
{
    if (OnEndColumnSize)
        OnEndColumnSize(this, col);
}

bool TQelGridCore::BeginRowSize(int row)
{
    // Sizing is allowed unless OnRowSize refuses it.
    bool allow = true;
    if (OnRowSize)
        OnRowSize(this, row, allow);
    return allow;
}

// ---------------------------------------------------------------------------
// Hints

bool TQelGridCore::HintRequest(int x, int y, QString& hintText, TPoint& hintPos)
{
    // A comment or balloon shows itself whether or not other hints are on.
    if (WholeGrid().DecorationHint(x, y, hintText, hintPos)) {
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        const TGridCoord bc = BaseCell(RealColIndex(col), row);
        // The decoration's base cell is remembered, so MouseMove hides its hint once the pointer
        // leaves that cell.
        FLastHintPos = TGridCoord{DisplColIndex(bc.X), bc.Y};
        return true;
    }
    if (WholeGrid().FooterHint(x, y, hintText)) {
        // A footer hint appears 16 pixels below the pointer; an empty text shows none.
        hintPos = TPoint{x, y + 16};
        return !hintText.isEmpty();
    }
    // The hints below depend on FShowHint; the decoration and footer hints above do not.
    if (!FShowHint)
        return false;
    int col = -1;
    int row = -1;
    MouseToCell(x, y, col, row);
    if (col < 0 || row < 0)
        return false;
    const TGridCoord bc = BaseCell(RealColIndex(col), row);
    const int dcol = DisplColIndex(bc.X);
    FLastHintPos = TGridCoord{dcol, bc.Y};
    const TRect r = CellRect(dcol, bc.Y);
    // Default place: 6 pixels below the cell, at the pointer's x.
    TPoint pos{x, r.Bottom + 6};
    QString text;
    const bool normal = dcol >= FixedCols() && bc.Y >= FixedRows();
    // Over a link of a mark-up text its address is the hint.
    if (FAnchorHint) {
        QString anchor = anchorAt(dcol, bc.Y, x, y);
        if (!anchor.isEmpty()) {
            if (OnAnchorHint)
                OnAnchorHint(this, bc.Y, dcol, anchor);
            // OnAnchorHint may empty the address to suppress the hint; then no hint shows, not
            // even the cell's text.
            if (anchor.isEmpty())
                return false;
            hintText = anchor;
            hintPos = TPoint{x + 8, y - 16};
            return true;
        }
    }
    // With FHintShowCells a normal cell's shown text is the hint, placed at the cell's top,
    // stripped of mark-up unless FHTMLHint is set.
    if (FHintShowCells && normal) {
        text = GetShownText(bc.X, bc.Y);
        if (!FHTMLHint)
            text = StripMarkup(text);
        pos = TPoint{x, r.Top};
    }
    if (FHintShowLargeText) {
        const QString full = GetShownText(bc.X, bc.Y);
        // Text wider than the cell less 4 pixels replaces any hint text so far, placed on the cell
        // or under it by FHintShowLargeTextPos.
        if (!full.isEmpty() && Canvas().TextWidth(full) > r.Width() - 4) {
            text = full;
            pos = FHintShowLargeTextPos == hpCell ? TPoint{r.Left, r.Top} : TPoint{x, r.Bottom + 6};
        }
    }
    // The handlers run in order, each seeing the text left by the previous one. A non-empty wide
    // text replaces it.
    if (OnGridHint)
        OnGridHint(this, bc.Y, dcol, text);
    if (OnGridWideHint) {
        QString wide;
        OnGridWideHint(this, bc.Y, dcol, wide);
        if (!wide.isEmpty())
            text = wide;
    }
    if (OnOfficeHint) {
        QString title;
        QString notes = text;
        OnOfficeHint(this, bc.Y, dcol, title, notes);
        // A title becomes a bold first line above the notes; without a title the notes alone are
        // the hint.
        text = title.isEmpty() ? notes
                               : QStringLiteral("<B>") + title + QStringLiteral("</B><BR>") + notes;
    }
    // An empty text after every handler shows no hint.
    if (text.isEmpty())
        return false;
    hintText = text;
    hintPos = pos;
    return true;
}

QString TQelGridCore::anchorAt(int col, int row, int x, int y)
{
    const TCellTextLayout layout = GetCellTextLayout(RealColIndex(col), row);
    // Only mark-up cells have links, and only when mark-up is enabled.
    if (layout.Kind != ckHTML || !EnableHTML())
        return QString();
    // The text rectangle and look the painter uses for the cell.
    TRect r = CellRectEx(col, row);
    // The offsets are those the painter uses. The right side shrinks too unless only the top-left
    // offset applies.
    r.Left += FXYOffset.X;
    r.Top += FXYOffset.Y;
    if (!FXYOffsetTopLeftOnly)
        r.Right -= FXYOffset.X;
    const TCellVisual look = GetVisualProperties(col, row, TGridDrawState{}, false, false, true);
    return RichTextAnchorAt(layout.Text, layout.Kind, r, look.Font, look.HA, look.WW, TPoint{x, y});
}

bool TQelGridCore::HintUsesInternalWindow(const QString& hintText) const
{
    if (!FUseInternalHintClass)
        return false;
    // The internal window is used only when FUseInternalHintClass is set, and then for wide text
    // or mark-up hints.
    return IsWideText(hintText) || GetTextKind(hintText, true) == ckHTML;
}
