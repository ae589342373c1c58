// TQelStringGrid: check boxes and radio buttons in cells, the model (see CheckBoxes.h for
// where each kind keeps its state). Every operation takes a real column and a real row; a
// hidden row's cell lives in its hidden-row record (texts and objects), so the operations
// find the cell first (FindCheckCell) and read and write it where it is.
#include "QelGrid.h"

#include "QelGridUndo.h"
#include "cells/CheckCell.h"
#include "cells/MergeSpans.h"
#include "SysUtils.h"

namespace {

// The graphics of virtual and row check boxes: one of each, shared by every cell that
// shows one and never freed by a cell (TCellGraphic::IsShared). They hold no state. They
// are made at start-up, so that counts of live graphics never see them appear.
struct TSharedCheckGraphics {
    // The virtual box graphic: its state is the cell text, so one object can serve every virtual
    // box cell.
    TCellGraphic Virt;
    TCellGraphic Row;
    // Sets only the settings that are the same for every cell: placed before the text, centred
    // vertically, transparent, plus each graphic's kind.
    TSharedCheckGraphics()
    {
        for (TCellGraphic* g : {&Virt, &Row}) {
            g->FCellHAlign = haBeforeText;
            g->FCellVAlign = vaCenter;
            g->FCellTransparent = true;
        }
        Virt.FCellType = ctVirtCheckBox;
        Row.FCellType = ctRowCheckBox;
    }
};
// Built during static initialisation, before any grid exists, so NewCheckGraphic and
// AttachSharedCheckBox can hand out its members from their first call on.
TSharedCheckGraphics gSharedCheckGraphics;

// Any kind other than ctVirtCheckBox yields the row graphic, so callers check the kind first, as
// NewCheckGraphic and AttachSharedCheckBox do.
TCellGraphic* SharedCheckGraphic(TCellType kind)
{
    return kind == ctVirtCheckBox ? &gSharedCheckGraphics.Virt : &gSharedCheckGraphics.Row;
}

// Maps the grid's vertical text alignment to a graphic's; a value outside the three cases falls
// back to vaTop.
TCellVAlign CheckVAlign(TVAlignment va)
{
    switch (va) {
    case vtaTop: return vaTop;
    case vtaCenter: return vaCenter;
    case vtaBottom: return vaBottom;
    }
    return vaTop;
}

}  // namespace

// Out of range, the result keeps Col -1 and fails Valid(), and its Graphic() and Kind() give null
// and ctNone.
TQelStringGrid::TCheckCell TQelStringGrid::FindCheckCell(int ACol, int ARow)
{
    TCheckCell cell;
    if (ACol < 0 || ARow < 0 || ACol >= TotalColCount() || ARow >= TotalRowCount())
        return cell;
    cell.Col = ACol;
    cell.RealRow = ARow;
    // A hidden row has no displayed index, so DisplRow stays -1 and the properties come from the
    // record's object list; a missing slot or an object of another type leaves Props null.
    if (TGridItem* item = HiddenRowItem(ARow)) {
        cell.Item = item;
        if (static_cast<size_t>(ACol) < item->FObjects.size())
            cell.Props = dynamic_cast<TCellProperties*>(item->FObjects[static_cast<size_t>(ACol)]);
    } else {
        // For a shown row FindCellProperties only looks up, so Props stays null for a cell without
        // properties; NewCheckGraphic is the step that creates them.
        cell.DisplRow = DisplRowIndex(ARow);
        cell.Props = FindCellProperties(ACol, cell.DisplRow);
    }
    return cell;
}

// Replaces the cell's graphic by a new one of the kind, placed before the text; the cell
// gets its properties when it has none.
TCellGraphic* TQelStringGrid::NewCheckGraphic(int ACol, int ARow, TCellType Kind)
{
    // Throws for an out-of-range cell instead of returning null, since every caller uses the
    // result at once.
    TCheckCell cell = FindCheckCell(ACol, ARow);
    if (!cell.Valid())
        throw Exception(QStringLiteral("Invalid cell"));
    if (!cell.Props) {
        // The record's list may be shorter than the column: size 2 with ACol 4 grows to size 5,
        // slots 2 and 3 null, before slot 4 takes the new properties.
        if (cell.Item) {
            if (cell.Item->FObjects.size() <= static_cast<size_t>(ACol))
                cell.Item->FObjects.resize(static_cast<size_t>(ACol) + 1, nullptr);
            auto* props = new TCellProperties(this, ACol, ARow);
            props->FVAlignment = FVAlignment;
            cell.Item->FObjects[static_cast<size_t>(ACol)] = props;
            // Set by hand because this path bypasses GetCellProperties; HasCellProps() gates the
            // HTML mark and the bulk removals.
            FHasCellProps = true;
            cell.Props = props;
        } else {
            cell.Props = GetCellProperties(ACol, cell.DisplRow);
        }
    }
    // The old graphic is unhooked before it is deleted, so the properties never point at a freed
    // object; a shared graphic stays alive because other cells still show it.
    TObject* old = cell.Props->FGraphicObject;
    cell.Props->FGraphicObject = nullptr;
    if (auto* g = dynamic_cast<TCellGraphic*>(old); g && !g->IsShared())
        delete g;
    TCellGraphic* g = Kind == ctVirtCheckBox || Kind == ctRowCheckBox ? SharedCheckGraphic(Kind)
                                                                      : new TCellGraphic();
    // The shared graphics are not written to, since a change would show in every cell using them.
    // A fresh graphic gets the box defaults, with FCellAngle 0: no balloon flag, and rgNone for a
    // radio button until the caller sets its group.
    if (!g->IsShared()) {
        g->FCellType = Kind;
        g->FCellHAlign = haBeforeText;
        g->FCellVAlign = CheckVAlign(FVAlignment);
        g->FCellTransparent = true;
        g->FCellAngle = 0;
    }
    cell.Props->FGraphicObject = g;
    return g;
}

// A data box's state change is a cell write: through the virtual SetCells at the base cell,
// so that a derived grid (a spreadsheet recalculating the cells that read it) sees it.
void TQelStringGrid::WriteCheckText(const TCheckCell& cell, const QString& text)
{
    // A hidden row's text goes straight into its record, so SetCells and any derived override do
    // not see it.
    if (cell.Item) {
        cell.Item->Text(cell.Col) = text;
        return;
    }
    // For a shown row the write goes to the base cell of the merged range holding the cell.
    const TGridCoord bc = BaseCell(cell.Col, cell.DisplRow);
    SetCells(bc.X, bc.Y, text);
}

void TQelStringGrid::RepaintCheckCell(const TCheckCell& cell)
{
    // Nothing is invalidated for a hidden row, a hidden column, or while the grid is being
    // destroyed.
    if (cell.DisplRow < 0 || IsHiddenColumn(cell.Col) || FDestroying)
        return;
    // A merged cell is drawn over its whole range.
    const int col = DisplColIndex(cell.Col);
    // OriginSpan gives the extra columns and rows of a range starting here: a span of (1,2)
    // invalidates two columns by three rows.
    const TPoint span = TMergeSpans(*this).OriginSpan(cell.Col, cell.DisplRow);
    if (span.X > 0 || span.Y > 0)
        InvalidateGridRect(GridRect(col, cell.DisplRow, col + span.X, cell.DisplRow + span.Y));
    else
        InvalidateCell(col, cell.DisplRow);
}

QString TQelStringGrid::GetCheckTrue(int ACol, int ARow)
{
    // Starts from the grid-wide text; a handler can replace it per cell, and ReadCheckBool,
    // SetCheckBoxState and ToggleCheckBox all go through it.
    QString s = FCheckTrue;
    if (OnGetCheckTrue)
        OnGetCheckTrue(this, ACol, ARow, s);
    return s;
}

QString TQelStringGrid::GetCheckFalse(int ACol, int ARow)
{
    QString s = FCheckFalse;
    if (OnGetCheckFalse)
        OnGetCheckFalse(this, ACol, ARow, s);
    return s;
}

TCheckBoxState TQelStringGrid::BoolToCheckBoxState(bool bChecked)
{
    return bChecked ? cbChecked : cbUnchecked;
}

// ---------------------------------------------------------------------------
// Adding and removing boxes

void TQelStringGrid::AddCheckBox(int ACol, int ARow, bool State, bool Data)
{
    // FCellBoolean is set for both kinds; only a plain box reads it back, a data box reads its
    // text.
    TCellGraphic* g = NewCheckGraphic(ACol, ARow, Data ? ctDataCheckBox : ctCheckBox);
    g->FCellBoolean = State;
    // Looked up again because NewCheckGraphic may just have created the properties.
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    if (Data) {
        // A text that is already one of the grid's two texts stays and decides the state.
        const QString text = ReadRealCellText(ACol, ARow);
        // Example: a cell reading FCheckFalse added with State true keeps its text and reads
        // unchecked; a cell reading "yes" is overwritten with FCheckTrue. The grid-wide texts are
        // used here, not the per-cell ones from the handlers.
        if (text != FCheckTrue && text != FCheckFalse)
            WriteCheckText(cell, State ? FCheckTrue : FCheckFalse);
    }
    RepaintCheckCell(cell);
}

void TQelStringGrid::AddCheckBox(int ACol, int ARow, TCheckBoxState State)
{
    // The state lives in FCellCheckBoxState; FCellBoolean is cleared.
    TCellGraphic* g = NewCheckGraphic(ACol, ARow, ctTriStateCheckBox);
    g->FCellCheckBoxState = State;
    g->FCellBoolean = false;
    RepaintCheckCell(FindCheckCell(ACol, ARow));
}

void TQelStringGrid::AddVirtCheckBox(int ACol, int ARow)
{
    NewCheckGraphic(ACol, ARow, ctVirtCheckBox);
    RepaintCheckCell(FindCheckCell(ACol, ARow));
}

void TQelStringGrid::AddRowCheckBox(int ARow)
{
    // A row box means something in column 0 only, so the column is fixed.
    NewCheckGraphic(0, ARow, ctRowCheckBox);
    RepaintCheckCell(FindCheckCell(0, ARow));
}

void TQelStringGrid::AttachSharedCheckBox(int ACol, int ARow, TCellType Kind)
{
    // A row box means something in column 0 only; elsewhere the plain box stays.
    if ((Kind != ctVirtCheckBox && Kind != ctRowCheckBox) || (Kind == ctRowCheckBox && ACol != 0))
        return;
    // Unlike NewCheckGraphic this creates no properties: a cell without them is left as it is, and
    // nothing is repainted.
    TCellProperties* props = FindCellProperties(ACol, ARow);
    if (!props)
        return;
    if (auto* g = dynamic_cast<TCellGraphic*>(props->FGraphicObject); g && !g->IsShared())
        delete g;
    props->FGraphicObject = SharedCheckGraphic(Kind);
}

void TQelStringGrid::AddCheckBoxColumn(int ACol, bool DefaultState, bool DataCheckBox)
{
    // With the check-all option the fixed rows get boxes too, starting from row 0.
    const int first = FMouseActions.CheckAllCheck() ? 0 : FixedRows();
    // Walks displayed rows and passes each one's real index, so hidden rows get no box.
    for (int r = first; r < RowCount(); ++r) {
        const TCellType kind0 = [&] {
            const TCellGraphic* g = dynamic_cast<TCellGraphic*>(CellGraphic(0, r));
            return g ? g->FCellType : ctNone;
        }();
        // Summary rows get no box; node rows get a tri-state box, so that a mixed group can show
        // grayed, and other rows get the two-state kind asked for.
        if (kind0 == ctSummary)
            continue;
        if (kind0 == ctNode)
            AddCheckBox(ACol, RealRowIndex(r), BoolToCheckBoxState(DefaultState));
        else
            AddCheckBox(ACol, RealRowIndex(r), DefaultState, DataCheckBox);
    }
}

void TQelStringGrid::AddTriStateCheckBoxColumn(int ACol, TCheckBoxState State)
{
    // The same rows as AddCheckBoxColumn, without the summary and node checks.
    const int first = FMouseActions.CheckAllCheck() ? 0 : FixedRows();
    for (int r = first; r < RowCount(); ++r)
        AddCheckBox(ACol, RealRowIndex(r), State);
}

void TQelStringGrid::RemoveCheckBox(int ACol, int ARow)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    const TCellType kind = cell.Kind();
    // Virtual and row boxes are shared graphics and are not removed here; radio buttons and
    // decorations are left alone too.
    if (kind != ctCheckBox && kind != ctDataCheckBox && kind != ctTriStateCheckBox)
        return;
    TCellGraphic* g = cell.Graphic();
    // A balloon hung on the box (FCellAngle 1, its texts in FCellBitmap) goes with it: the
    // graphic owns them.
    cell.Props->FGraphicObject = nullptr;
    delete g;
    RepaintCheckCell(cell);
}

void TQelStringGrid::RemoveCheckBoxColumn(int ACol)
{
    const int first = FMouseActions.CheckAllCheck() ? 0 : FixedRows();
    // HasCheckBox first, so cells holding other graphics keep them.
    for (int r = first; r < RowCount(); ++r)
        if (HasCheckBox(ACol, RealRowIndex(r)))
            RemoveCheckBox(ACol, RealRowIndex(r));
}

// ---------------------------------------------------------------------------
// Reading and setting

bool TQelStringGrid::HasCheckBox(int ACol, int ARow)
{
    return IsCheckBoxKind(FindCheckCell(ACol, ARow).Kind());
}

bool TQelStringGrid::HasDataCheckBox(int ACol, int ARow)
{
    return IsDataCheckBoxKind(FindCheckCell(ACol, ARow).Kind());
}

bool TQelStringGrid::ReadCheckBool(const TCheckCell& cell, bool& State)
{
    // False when the cell has no box, leaving State untouched.
    const TCellGraphic* g = cell.Graphic();
    if (!g)
        return false;
    switch (g->FCellType) {
    case ctCheckBox: State = g->FCellBoolean; return true;
    // The text is compared with the per-cell check-true text: any other text, empty included,
    // reads unchecked.
    case ctDataCheckBox:
    case ctVirtCheckBox:
        State = ReadRealCellText(cell.Col, cell.RealRow) == GetCheckTrue(cell.Col, cell.RealRow);
        return true;
    case ctRowCheckBox: {
        // A row box off column 0 or in a hidden row has no selection state to read.
        if (cell.Col != 0 || cell.DisplRow < 0)
            return false;
        bool selected = false;
        DisjunctRowSelected(cell.DisplRow, selected);
        State = selected;
        return true;
    }
    // Left open by the model; a tri-state box reads as checked only when checked.
    case ctTriStateCheckBox: State = g->FCellCheckBoxState == cbChecked; return true;
    default: return false;
    }
}

bool TQelStringGrid::GetCheckBoxState(int ACol, int ARow, bool& State)
{
    return ReadCheckBool(FindCheckCell(ACol, ARow), State);
}

bool TQelStringGrid::GetCheckBoxState(int ACol, int ARow, TCheckBoxState& State)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    // Tri-state boxes give their own three states, grayed included; the other kinds map through
    // bool and so never report cbGrayed.
    if (const TCellGraphic* g = cell.Graphic(); g && g->FCellType == ctTriStateCheckBox) {
        State = g->FCellCheckBoxState;
        return true;
    }
    bool b = false;
    if (!ReadCheckBool(cell, b))
        return false;
    State = BoolToCheckBoxState(b);
    return true;
}

bool TQelStringGrid::IsChecked(int ACol, int ARow)
{
    // False both for a cell without a box and for an unchecked one.
    bool b = false;
    return GetCheckBoxState(ACol, ARow, b) && b;
}

bool TQelStringGrid::SetCheckBoxState(int ACol, int ARow, bool State)
{
    // Writes the state only: unlike ToggleCheckBox it fires no OnCheckBoxChange, does not
    // propagate through the tree and records no undo step.
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    if (!g)
        return false;
    switch (g->FCellType) {
    case ctCheckBox: g->FCellBoolean = State; break;
    // true gives cbChecked, false cbUnchecked; this overload cannot set grayed.
    case ctTriStateCheckBox: g->FCellCheckBoxState = BoolToCheckBoxState(State); break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
        WriteCheckText(cell, State ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow));
        break;
    case ctRowCheckBox:
        if (ACol != 0 || cell.DisplRow < 0)
            return false;
        SelectCheckRow(cell.DisplRow, State);
        break;
    // Radio buttons and decorations are not boxes here: false, and nothing is repainted.
    default: return false;
    }
    RepaintCheckCell(cell);
    return true;
}

bool TQelStringGrid::SetCheckBoxState(int ACol, int ARow, TCheckBoxState State)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    // Only tri-state boxes take three states; other boxes return false and keep their state.
    if (!g || g->FCellType != ctTriStateCheckBox)
        return false;
    g->FCellCheckBoxState = State;
    RepaintCheckCell(cell);
    return true;
}

// ---------------------------------------------------------------------------
// Toggling and the column operations

bool TQelStringGrid::ToggleCheckBox(int ACol, int ARow)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    if (!g || !IsCheckBoxKind(g->FCellType))
        return false;
    bool newState = false;
    QString oldText, newText;
    switch (g->FCellType) {
    case ctCheckBox:
        g->FCellBoolean = !g->FCellBoolean;
        newState = g->FCellBoolean;
        break;
    case ctTriStateCheckBox: {
        // A node row is one whose column 0 carries the tree node's graphic.
        const TCellGraphic* g0 = cell.DisplRow >= 0
                                     ? dynamic_cast<TCellGraphic*>(CellGraphic(0, cell.DisplRow))
                                     : nullptr;
        const bool node = g0 && g0->FCellType == ctNode;
        // Example: a node row's unchecked box goes to checked and reports true; an ordinary row's
        // unchecked box goes to grayed and reports false, as every non-node tri-state box does.
        g->FCellCheckBoxState = NextTriState(g->FCellCheckBoxState, node);
        newState = node && g->FCellCheckBoxState == cbChecked;
        break;
    }
    case ctRowCheckBox:
        if (ACol == 0 && cell.DisplRow >= 0) {
            bool selected = false;
            DisjunctRowSelected(cell.DisplRow, selected);
            newState = !selected;
            SelectCheckRow(cell.DisplRow, newState);
            break;
        }
        // A row box that cannot use the selection is toggled through its text like a data box.
        [[fallthrough]];
    default: {
        const QString checkTrue = GetCheckTrue(ACol, ARow);
        oldText = ReadRealCellText(ACol, ARow);
        // Any text but the check-true text counts as unchecked, so toggling "maybe" writes the
        // check-true text.
        newState = oldText != checkTrue;
        newText = newState ? checkTrue : GetCheckFalse(ACol, ARow);
        WriteCheckText(cell, newText);
        break;
    }
    }
    // Order: repaint, then the handler with the new state, then tree propagation, whose own writes
    // go through SetCheckBoxState and fire no handler.
    RepaintCheckCell(cell);
    if (OnCheckBoxChange)
        OnCheckBoxChange(this, ACol, ARow, newState);
    PropagateCheck(ACol, ARow, newState);
    // oldText and newText stay empty for kinds kept outside the text, so only text writes in shown
    // rows register an undo step, at the displayed column.
    if (FUndoRedo && cell.DisplRow >= 0 && oldText != newText)
        FUndoRedo->RegisterChange(DisplColIndex(ACol), cell.DisplRow, oldText, newText);
    return true;
}

void TQelStringGrid::SetColumnChecks(int ACol, bool State)
{
    // Non-fixed displayed rows only, whatever the check-all option says.
    for (int r = FixedRows(); r < RowCount(); ++r) {
        const int realRow = RealRowIndex(r);
        const TCheckCell cell = FindCheckCell(ACol, realRow);
        TCellGraphic* g = cell.Graphic();
        if (!g)
            continue;
        bool before = false;
        switch (g->FCellType) {
        case ctTriStateCheckBox:
            // Tri-state boxes are set without a handler call, even when their state does not
            // change.
            g->FCellCheckBoxState = BoolToCheckBoxState(State);
            RepaintCheckCell(cell);
            continue;
        case ctCheckBox:
        case ctDataCheckBox:
        case ctVirtCheckBox:
        case ctRowCheckBox:
            // Boxes already in the target state are skipped, so the handler fires once per cell
            // that changed; nothing is propagated through the tree.
            if (!ReadCheckBool(cell, before) || before == State)
                continue;
            SetCheckBoxState(ACol, realRow, State);
            if (OnCheckBoxChange)
                OnCheckBoxChange(this, ACol, realRow, State);
            continue;
        default: continue;
        }
    }
    if (State && NumHiddenColumns() > 0 && !IsHiddenColumn(ACol))
        InvalidateCol(DisplColIndex(ACol));
}

void TQelStringGrid::CheckAll(int ACol) { SetColumnChecks(ACol, true); }

void TQelStringGrid::UnCheckAll(int ACol) { SetColumnChecks(ACol, false); }

// ---------------------------------------------------------------------------
// Radio buttons

void TQelStringGrid::AddRadioButton(int ACol, int ARow, bool State)
{
    // A plain radio button belongs to its column's group.
    AddRadioButtonGroup(ACol, ARow, rgCol, State);
}

void TQelStringGrid::AddRadioButtonGroup(int ACol, int ARow, TRadioButtonGroup Group, bool State)
{
    TCellGraphic* g = NewCheckGraphic(ACol, ARow, ctRadioButton);
    g->FCellBoolean = State;
    // The group is kept in FCellAngle, which HasRadioButtonGroup compares.
    g->FCellAngle = Group;
    RepaintCheckCell(FindCheckCell(ACol, ARow));
}

void TQelStringGrid::AddRadioButtonColumn(int ACol)
{
    for (int r = FixedRows(); r < RowCount(); ++r)
        AddRadioButton(ACol, RealRowIndex(r), false);
}

void TQelStringGrid::AddRadioButtonGroupColumn(int ACol)
{
    // Each button unchecks its neighbours in the row rather than the column.
    for (int r = FixedRows(); r < RowCount(); ++r)
        AddRadioButtonGroup(ACol, RealRowIndex(r), rgRow, false);
}

void TQelStringGrid::RemoveRadioButton(int ACol, int ARow)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    if (cell.Kind() != ctRadioButton)
        return;
    delete cell.Graphic();
    cell.Props->FGraphicObject = nullptr;
    RepaintCheckCell(cell);
}

void TQelStringGrid::RemoveRadioButtonColumn(int ACol)
{
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (HasRadioButton(ACol, RealRowIndex(r)))
            RemoveRadioButton(ACol, RealRowIndex(r));
}

namespace {

// The radio button of a cell's base cell, or null.
TCellGraphic* RadioGraphic(TQelStringGrid& grid, int col, int displRow)
{
    // Bounds are checked against displayed rows; the button lives at the merged range's base cell,
    // so any cell of the range answers for it.
    if (col < 0 || displRow < 0 || col >= grid.TotalColCount() || displRow >= grid.RowCount())
        return nullptr;
    const TGridCoord bc = grid.BaseCell(col, displRow);
    auto* g = dynamic_cast<TCellGraphic*>(grid.CellGraphic(bc.X, bc.Y));
    return g && g->FCellType == ctRadioButton ? g : nullptr;
}

}  // namespace

bool TQelStringGrid::HasRadioButton(int ACol, int ARow)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    // A hidden row's own cell answers; a shown row answers from its base cell.
    if (cell.Item)
        return cell.Kind() == ctRadioButton;
    return RadioGraphic(*this, ACol, cell.DisplRow) != nullptr;
}

bool TQelStringGrid::HasRadioButtonGroup(int ACol, int ARow, TRadioButtonGroup Group)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    const TCellGraphic* g = cell.Item ? (cell.Kind() == ctRadioButton ? cell.Graphic() : nullptr)
                                      : RadioGraphic(*this, ACol, cell.DisplRow);
    return g && g->FCellAngle == Group;
}

bool TQelStringGrid::IsRadioButtonChecked(int ACol, int ARow)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    const TCellGraphic* g = cell.Item ? (cell.Kind() == ctRadioButton ? cell.Graphic() : nullptr)
                                      : RadioGraphic(*this, ACol, cell.DisplRow);
    return g && g->FCellBoolean;
}

bool TQelStringGrid::SetRadioButtonState(int ACol, int ARow, bool State)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Item ? (cell.Kind() == ctRadioButton ? cell.Graphic() : nullptr)
                                : RadioGraphic(*this, ACol, cell.DisplRow);
    if (!g)
        return false;
    // Sets this button only: others in its group are not unchecked here. A button returns true
    // even when unchanged, and is repainted only on change.
    if (g->FCellBoolean != State) {
        g->FCellBoolean = State;
        RepaintCheckCell(cell);
    }
    return true;
}

void TQelStringGrid::SetRadioButtonColumnIndex(int ACol, int Index)
{
    // Index is a real row: the button there is checked and every other one unchecked, so -1
    // unchecks them all. Rows without a button are skipped by SetRadioButtonState's false return.
    for (int r = FixedRows(); r < RowCount(); ++r)
        SetRadioButtonState(ACol, RealRowIndex(r), RealRowIndex(r) == Index);
}

int TQelStringGrid::GetRadioButtonColumnIndex(int ACol)
{
    // The first checked button in display order, returned as a real row; -1 when no shown row has
    // one.
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (IsRadioButtonChecked(ACol, RealRowIndex(r)))
            return RealRowIndex(r);
    return -1;
}

// ---------------------------------------------------------------------------

void TQelStringGrid::RemoveCheckedRows(int CheckBoxColumn, bool RemoveChecked)
{
    BeginUpdate();
    // Bottom-up, so removing row r leaves the rows still to visit at their indices. With
    // RemoveChecked false every unchecked row goes, including rows with no box in the column.
    for (int r = RowCount() - 1; r >= FixedRows(); --r)
        if (IsChecked(CheckBoxColumn, RealRowIndex(r)) == RemoveChecked)
            RemoveRows(r, 1);
    EndUpdate();
}

// ---------------------------------------------------------------------------
// The HTML export's mark

bool TQelStringGrid::CheckBoxHtml(int realCol, int ARow, bool xhtml, QString& Mark, bool& KeepText)
{
    // ARow is a displayed row here: the graphic is read at it, the box state through its real
    // index.
    const TCellGraphic* g =
        HasCellProps() ? dynamic_cast<TCellGraphic*>(CellGraphic(realCol, ARow)) : nullptr;
    if (!g || !(IsCheckBoxKind(g->FCellType) || g->FCellType == ctRadioButton))
        return false;
    const bool radio = g->FCellType == ctRadioButton;
    // A radio button's state is its FCellBoolean; boxes read through GetCheckBoxState, so grayed
    // survives.
    TCheckBoxState state = radio ? BoolToCheckBoxState(g->FCellBoolean) : cbUnchecked;
    if (!radio && !GetCheckBoxState(realCol, RealRowIndex(ARow), state))
        return false;
    // A grayed box has no mark-up of its own: it is written unchecked and says so.
    const QString type = radio ? QStringLiteral("radio") : QStringLiteral("checkbox");
    // Example: a checked box in XHTML gives <input type="checkbox" disabled="disabled"
    // checked="checked" />; in HTML the same box is <input type="checkbox" disabled checked>.
    if (xhtml)
        Mark =
            QStringLiteral("<input type=\"%1\" disabled=\"disabled\"%2%3 />")
                .arg(type, state == cbChecked ? QStringLiteral(" checked=\"checked\"") : QString(),
                     state == cbGrayed ? QStringLiteral(" title=\"grayed\"") : QString());
    else
        Mark = QStringLiteral("<input type=\"%1\" disabled%2%3>")
                   .arg(type, state == cbChecked ? QStringLiteral(" checked") : QString(),
                        state == cbGrayed ? QStringLiteral(" title=\"grayed\"") : QString());
    // A data kind's text is its state and is dropped; other cells keep a non-empty text next to
    // the mark.
    KeepText = !IsDataCheckBoxKind(g->FCellType) && !ReadRawCellText(realCol, ARow).isEmpty();
    return true;
}
