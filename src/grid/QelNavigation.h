/// @file
/// Settings of keyboard and mouse navigation and of the in-place editor's keys, grouped
/// as the grid's Navigation object.
#pragma once

#include <cstdint>

/// Direction of Enter and Tab steps.
enum TAdvanceDirection : uint8_t { adLeftRight, adTopBottom, adLeftRightInRow, adTopBottomInCol };
/// Arrow keys at the grid edges: stop, wrap to the next line (snake) or within the line (loop).
enum TCursorStep : uint8_t { caDefault, caSnake, caLoop };
/// What Home and End go to.
enum THomeEndAction : uint8_t { heFirstLastColumn, heFirstLastRow, heFirstLastCell };
/// Where the Insert key puts the new row.
enum TInsertPosition : uint8_t { pInsertBefore, pInsertAfter };
/// What a paste does: overwrite the cells, or first insert a row for every pasted line.
enum TClipboardPasteAction : uint8_t { paReplace, paInsert };

/// Each setting is a getter X() and a setter SetX(v) with the default given.
#define ZELK_NAV_SETTING(Type, Name, Default)       \
public:                                             \
    Type Name() const { return F##Name; }           \
    void Set##Name(Type value) { F##Name = value; } \
                                                    \
private:                                            \
    Type F##Name = Default;

/// Keyboard, editing, clipboard and navigation settings of the grid. Each setting Name is
/// read with Name() and changed with SetName(value).
class TNavigation {
    /// The Insert key inserts a row (at InsertPosition). Default: false.
    ZELK_NAV_SETTING(bool, AllowInsertRow, false)
    /// The Delete key deletes the current row. Default: false.
    ZELK_NAV_SETTING(bool, AllowDeleteRow, false)
    /// Control+X, C and V (and Shift+Delete, Control+Insert, Shift+Insert) cut, copy and
    /// paste. Default: false.
    ZELK_NAV_SETTING(bool, AllowClipboardShortCuts, false)
    /// A pasted block smaller than the selection fills it (a smart paste). Default: false.
    ZELK_NAV_SETTING(bool, AllowSmartClipboard, false)
    /// A paste writes also into cells that cannot be edited. Default: false.
    ZELK_NAV_SETTING(bool, AllowClipboardAlways, false)
    /// A paste adds the rows it needs. Default: true.
    ZELK_NAV_SETTING(bool, AllowClipboardRowGrow, true)
    /// A paste adds the columns it needs. Default: true.
    ZELK_NAV_SETTING(bool, AllowClipboardColGrow, true)
    /// Copies also put the cells on the clipboard as rich text. Default: false.
    ZELK_NAV_SETTING(bool, AllowRTFClipboard, false)
    /// Copies and pastes also exchange the grid's own cell block (texts with their properties).
    /// Default: false.
    ZELK_NAV_SETTING(bool, AllowFmtClipboard, false)
    /// Whether a paste overwrites cells or inserts rows for its lines. Default: paReplace.
    ZELK_NAV_SETTING(TClipboardPasteAction, ClipboardPasteAction, paReplace)
    /// Copies keep the mark-up of mark-up texts (else it is removed). Default: true.
    ZELK_NAV_SETTING(bool, CopyHTMLTagsToClipboard, true)
    /// The editor stays open: it opens again on every cell the current cell moves to. Default:
    /// false.
    ZELK_NAV_SETTING(bool, AlwaysEdit, false)
    /// Enter moves to the next cell (StepDirection) after committing. Default: false.
    ZELK_NAV_SETTING(bool, StepOnEnter, false)
    /// The Enter step goes on from the other end of the grid after the last cell. Default: true.
    ZELK_NAV_SETTING(bool, StepOnEnterLoop, true)
    /// The Enter step past the last row appends a row. Default: false.
    ZELK_NAV_SETTING(bool, StepInsert, false)
    /// The Enter step opens the editor on the cell it moves to. Default: true.
    ZELK_NAV_SETTING(bool, StepAutoEdit, true)
    /// The Enter step skips cells that cannot be edited. Default: true.
    ZELK_NAV_SETTING(bool, StepSkipReadOnlyCells, true)
    /// The direction of the Enter step. Default: adLeftRight.
    ZELK_NAV_SETTING(TAdvanceDirection, StepDirection, adLeftRight)
    /// The direction of the Tab step. Default: adLeftRight.
    ZELK_NAV_SETTING(TAdvanceDirection, TabStepDirection, adLeftRight)
    /// A full editor (length limit or edit mask) commits and steps on by itself. Default: false.
    ZELK_NAV_SETTING(bool, StepAuto, false)
    /// Control+Enter adds a line break in the editor of a multi-line cell. Default: true.
    ZELK_NAV_SETTING(bool, AllowCtrlEnter, true)
    /// Enter adds a line break in the editor instead of committing. Default: false.
    ZELK_NAV_SETTING(bool, LineFeedOnEnter, false)
    /// The editor opens with its whole text selected (else the caret at the end). Default: true.
    ZELK_NAV_SETTING(bool, EditSelectAll, true)
    /// Shift+Left at the start or Shift+Right at the end of the editor's text commits and
    /// moves to the next cell. Default: false.
    ZELK_NAV_SETTING(bool, CursorWalkEditor, false)
    /// That move opens the editor on the new cell. Default: true.
    ZELK_NAV_SETTING(bool, CursorWalkAlwaysEdit, true)
    /// What the arrow keys do at the edges of the grid. Default: caDefault.
    ZELK_NAV_SETTING(TCursorStep, CursorStep, caDefault)
    /// Control+Up and Control+Down move the selected rows. Default: false.
    ZELK_NAV_SETTING(bool, CursorMoveRows, false)
    /// What Home and End go to. Default: heFirstLastColumn.
    ZELK_NAV_SETTING(THomeEndAction, HomeEndKey, heFirstLastColumn)
    /// Navigation skips fixed cells. Default: true.
    ZELK_NAV_SETTING(bool, SkipFixedCells, true)
    /// Navigation skips disabled rows; stored and copied, not read yet. Default: true.
    ZELK_NAV_SETTING(bool, SkipDisabledRows, true)
    /// Down in the last row appends a row. Default: false.
    ZELK_NAV_SETTING(bool, AppendOnArrowDown, false)
    /// Where the Insert key puts the new row. Default: pInsertBefore.
    ZELK_NAV_SETTING(TInsertPosition, InsertPosition, pInsertBefore)
    /// In row-select mode Left and Right scroll only together with Control. Default: true.
    ZELK_NAV_SETTING(bool, LeftRightRowSelect, true)
    /// The navigation keys scroll the grid without moving the current cell. Default: false.
    ZELK_NAV_SETTING(bool, MoveScrollOnly, false)
    /// Moving to another row keeps the horizontal scroll position. Default: false.
    ZELK_NAV_SETTING(bool, KeepHorizScroll, false)
    /// Tab at the last cell moves the focus to the next control. Default: false.
    ZELK_NAV_SETTING(bool, TabToNextAtEnd, false)
    /// Typing in a grid that does not edit jumps to the first row of the sorted column
    /// whose text begins with the typed characters. Default: false.
    ZELK_NAV_SETTING(bool, AutoGotoWhenSorted, false)
    /// The jump matches all characters typed so far, not only the last one. Default: false.
    ZELK_NAV_SETTING(bool, AutoGotoIncremental, false)
    /// The editor's text joins the grid's look-up list when the editor loses the focus. Default:
    /// false.
    ZELK_NAV_SETTING(bool, LookupHistory, false)
    /// Masked editors select the first empty position; stored and copied, not read yet. Default:
    /// false.
    ZELK_NAV_SETTING(bool, ImproveMaskSel, false)
    /// Combo editors size their list to the items; stored and copied, not read yet. Default: false.
    ZELK_NAV_SETTING(bool, AutoComboDropSize, false)
    /// Combo editors select the item matching the cell; stored and copied, not read yet. Default:
    /// true.
    ZELK_NAV_SETTING(bool, AutoComboSelect, true)
    /// Up and Down go to combo editors; stored and copied, not read yet. Default: true.
    ZELK_NAV_SETTING(bool, ComboGetUpDown, true)
    /// After a sort the current cell follows its row. Default: false.
    ZELK_NAV_SETTING(bool, MoveRowOnSort, false)
    /// A sort keeps the vertical scroll position. Default: false.
    ZELK_NAV_SETTING(bool, KeepScrollOnSort, false)
};

#undef ZELK_NAV_SETTING
