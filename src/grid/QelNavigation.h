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

class TNavigation {
    ZELK_NAV_SETTING(bool, AllowInsertRow, false)
    ZELK_NAV_SETTING(bool, AllowDeleteRow, false)
    ZELK_NAV_SETTING(bool, AllowClipboardShortCuts, false)
    ZELK_NAV_SETTING(bool, AllowSmartClipboard, false)
    ZELK_NAV_SETTING(bool, AllowClipboardAlways, false)
    ZELK_NAV_SETTING(bool, AllowClipboardRowGrow, true)
    ZELK_NAV_SETTING(bool, AllowClipboardColGrow, true)
    ZELK_NAV_SETTING(bool, AllowRTFClipboard, false)
    ZELK_NAV_SETTING(bool, AllowFmtClipboard, false)
    ZELK_NAV_SETTING(TClipboardPasteAction, ClipboardPasteAction, paReplace)
    ZELK_NAV_SETTING(bool, CopyHTMLTagsToClipboard, true)
    ZELK_NAV_SETTING(bool, AlwaysEdit, false)
    ZELK_NAV_SETTING(bool, StepOnEnter, false)
    ZELK_NAV_SETTING(bool, StepOnEnterLoop, true)
    ZELK_NAV_SETTING(bool, StepInsert, false)
    ZELK_NAV_SETTING(bool, StepAutoEdit, true)
    ZELK_NAV_SETTING(bool, StepSkipReadOnlyCells, true)
    ZELK_NAV_SETTING(TAdvanceDirection, StepDirection, adLeftRight)
    ZELK_NAV_SETTING(TAdvanceDirection, TabStepDirection, adLeftRight)
    ZELK_NAV_SETTING(bool, StepAuto, false)
    ZELK_NAV_SETTING(bool, AllowCtrlEnter, true)
    ZELK_NAV_SETTING(bool, LineFeedOnEnter, false)
    ZELK_NAV_SETTING(bool, EditSelectAll, true)
    ZELK_NAV_SETTING(bool, CursorWalkEditor, false)
    ZELK_NAV_SETTING(bool, CursorWalkAlwaysEdit, true)
    ZELK_NAV_SETTING(TCursorStep, CursorStep, caDefault)
    ZELK_NAV_SETTING(bool, CursorMoveRows, false)
    ZELK_NAV_SETTING(THomeEndAction, HomeEndKey, heFirstLastColumn)
    ZELK_NAV_SETTING(bool, SkipFixedCells, true)
    ZELK_NAV_SETTING(bool, SkipDisabledRows, true)
    ZELK_NAV_SETTING(bool, AppendOnArrowDown, false)
    ZELK_NAV_SETTING(TInsertPosition, InsertPosition, pInsertBefore)
    ZELK_NAV_SETTING(bool, LeftRightRowSelect, true)
    ZELK_NAV_SETTING(bool, MoveScrollOnly, false)
    ZELK_NAV_SETTING(bool, KeepHorizScroll, false)
    ZELK_NAV_SETTING(bool, TabToNextAtEnd, false)
    ZELK_NAV_SETTING(bool, AutoGotoWhenSorted, false)
    ZELK_NAV_SETTING(bool, AutoGotoIncremental, false)
    // The editor's text joins the grid's look-up list when the editor loses the focus.
    ZELK_NAV_SETTING(bool, LookupHistory, false)
    ZELK_NAV_SETTING(bool, ImproveMaskSel, false)
    ZELK_NAV_SETTING(bool, AutoComboDropSize, false)
    ZELK_NAV_SETTING(bool, AutoComboSelect, true)
    ZELK_NAV_SETTING(bool, ComboGetUpDown, true)
    ZELK_NAV_SETTING(bool, MoveRowOnSort, false)
    ZELK_NAV_SETTING(bool, KeepScrollOnSort, false)
};

#undef ZELK_NAV_SETTING
