/// @file
/// Check boxes and radio buttons in cells: the kinds, the radio button groups and the
/// rules that do not need a grid (which kinds are boxes, how a tri-state box cycles).
// A box or button is the cell's TCellGraphic with a kind of its own. Where its state
// lives depends on the kind:
//   ctCheckBox          FCellBoolean
//   ctDataCheckBox      the cell text: checked exactly when it equals the check-true text
//   ctVirtCheckBox      as ctDataCheckBox (one graphic shared by every such cell)
//   ctRowCheckBox       column 0 only: the row's state in the disjunct row selection
//                       (one graphic shared by every such cell)
//   ctTriStateCheckBox  FCellCheckBoxState
//   ctRadioButton       FCellBoolean; its group (TRadioButtonGroup) in FCellAngle
// The grid's operations are in cells/CheckBoxes.cpp, the painter in look/CheckPaint.cpp,
// the click and the Space key in edit/CheckToggle.cpp.
#pragma once

#include "BaseGrid.h"

#include <cstdint>
#include <functional>

/// Which radio buttons a selected radio button unchecks: none, its neighbours in the
/// column, or its neighbours in the row.
enum TRadioButtonGroup : uint8_t { rgNone, rgCol, rgRow };

/// OnCheckBoxChange, OnCheckBoxClick, OnCheckBoxMouseUp: the cell (real column, real row)
/// and its new state.
using TCheckBoxEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool State)>;
/// OnRadioButtonClick: the cell (real column, real row).
using TRadioButtonEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;

/// The five check box kinds.
inline bool IsCheckBoxKind(TCellType t)
{
    return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox ||
           t == ctTriStateCheckBox;
}

/// The kinds whose state is the cell text (or, for row boxes, the row selection).
inline bool IsDataCheckBoxKind(TCellType t)
{
    return t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
}

/// The state a tri-state box takes when toggled. A node row's box leaves the grayed
/// state for checked and otherwise flips; any other box cycles unchecked, grayed, checked.
inline TCheckBoxState NextTriState(TCheckBoxState s, bool nodeRow)
{
    switch (s) {
    case cbUnchecked: return nodeRow ? cbChecked : cbGrayed;
    case cbChecked: return cbUnchecked;
    case cbGrayed: return cbChecked;
    }
    return cbUnchecked;
}
