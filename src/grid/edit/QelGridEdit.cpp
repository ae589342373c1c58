// TQelStringGrid: the in-place editor. Opening it (MayShowEditor), the checks on every move
// of the current cell (SelectCell), the commit of a typed value (ValidateCell), Escape, the
// editor's own keys and the editor losing the focus.
#include "QelGrid.h"

#include "FormatSettings.h"
#include "QelGridUndo.h"

#include <algorithm>

namespace {

bool clickableCellType(TCellType t)
{
    switch (t) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctRadio:
    case ctButton:
    case ctBitButton:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctRadioButton:
    case ctTriStateCheckBox: return true;
    default: return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings and small queries

void TQelGridCore::SetOptions(TGridOptions value)
{
    FEditingSwitchedOff = false;
    TCustomGrid::SetOptions(value);
}

void TQelGridCore::setCellEditing(bool on)
{
    if (!EditingEnabled())
        return;
    TGridOptions o = Options();
    if (o.Contains(goEditing) == on)
        return;
    if (on)
        o.Include(goEditing);
    else
        o.Exclude(goEditing);
    FEditingSwitchedOff = !on;
    TCustomGrid::SetOptions(o);
}

void TQelGridCore::SetSpinRange(double minValue, double maxValue, double step)
{
    FSpinMin = std::min(minValue, maxValue);
    FSpinMax = std::max(minValue, maxValue);
    FSpinStep = step > 0 ? step : 1.0;
}

bool TQelGridCore::hasClickableControl(int ACol, int ARow)
{
    const TGridCoord bc = BaseCell(RealColIndex(ACol), ARow);
    auto* g = dynamic_cast<TCellGraphic*>(CellGraphic(bc.X, bc.Y));
    return g && clickableCellType(g->FCellType);
}

bool TQelGridCore::IsEditable(int ACol, int ARow)
{
    if (!EditingEnabled() && !FMouseActions.RangeSelectAndEdit())
        return false;
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return false;
    bool can = true;
    DoCanEditCell(ACol, ARow, can);
    if (!can)
        return false;
    const bool fixedCol = ACol < FixedCols() || ACol >= ColCount() - FFixedRightCols;
    const bool fixedRow = ARow < FixedRows() || ARow >= RowCount() - FFixedFooters;
    return !(fixedCol && !FMouseActions.FixedColsEdit()) &&
           !(fixedRow && !FMouseActions.FixedRowsEdit());
}

void TQelGridCore::DoCanEditCell(int ACol, int ARow, bool& CanEdit)
{
    const TGridCoord bc = BaseCell(RealColIndex(ACol), ARow);
    if (const TCellProperties* p = FindCellProperties(bc.X, bc.Y); p && p->FReadOnly) {
        CanEdit = false;
        return;
    }
    if (!EditingEnabled() && !FMouseActions.RangeSelectAndEdit()) {
        CanEdit = false;
        return;
    }
    if (OnCanEditCell && ACol < ColCount())
        OnCanEditCell(this, ARow, ACol, CanEdit);
}

void TQelGridCore::DoGetEditorType(int ACol, int ARow, TEditorType& AEditor)
{
    if (OnGetEditorType)
        OnGetEditorType(this, ACol, ARow, AEditor);
}

void TQelGridCore::DoCellChanging(int NewCol, int NewRow, bool& Allow)
{
    if (NewRow != Row() && OnRowChanging)
        OnRowChanging(this, Row(), NewRow, Allow);
    if (NewCol != Col() && OnColChanging)
        OnColChanging(this, Col(), NewCol, Allow);
    if ((NewCol != Col() || NewRow != Row()) && OnCellChanging)
        OnCellChanging(this, Row(), Col(), NewRow, NewCol, Allow);
}

void TQelGridCore::StartEditTracking(int ACol, int ARow)
{
    FOldCol = ACol;
    FOldRow = ARow;
    const TGridCoord bc = BaseCell(RealColIndex(ACol), ARow);
    FOldCellText = Cells(bc.X, bc.Y);
    FOldModified = FModified;
}

QString TQelGridCore::CurrentCell()
{
    const TGridCoord bc = BaseCell(RealColIndex(Col()), Row());
    return FVirtualEdit ? ReadCellText(bc.X, bc.Y) : Cells(bc.X, bc.Y);
}

void TQelGridCore::SetCurrentCell(const QString& value)
{
    WriteCellText(RealColIndex(Col()), Row(), value);
}

QString TQelGridCore::PendingEditText() const
{
    if (EditorVisible())
        return InplaceEditorText();
    // The store follows the editor: the edited cell holds what was typed, also when the
    // cursor has moved on since.
    const bool tracked =
        FOldCol >= 0 && FOldCol < ColCount() && FOldRow >= 0 && FOldRow < RowCount();
    const TGridCoord bc =
        tracked ? BaseCell(RealColIndex(FOldCol), FOldRow) : BaseCell(RealColIndex(Col()), Row());
    return Cells(bc.X, bc.Y);
}

void TQelGridCore::CancelEdit()
{
    SetCurrentCell(FCellCache);
    FEditing = false;
    StartEditTracking(Col(), Row());
}

void TQelGridCore::DoCellEdited(int ACol, int ARow)
{
    WholeGrid().FooterCellsChanged(GridRect(ACol, ARow, ACol, ARow));
}

void TQelGridCore::DoEditHint(const QString&, TPoint, int) {}
void TQelGridCore::DoEditFormulaMode(bool) {}
void TQelGridCore::DoEditCellClick(int, int) {}

QString TQelGridCore::GetEditMask(int ACol, int ARow)
{
    QString mask;
    if (OnGetEditMask)
        OnGetEditMask(this, ACol, ARow, mask);
    return mask;
}

TEditorFilterContext TQelGridCore::EditorFilterContext() const
{
    TEditorFilterContext c;
    c.Type = FEditControl;
    c.DecimalSeparator = FormatSettings().DecimalSeparator;
    c.ThousandSeparator = FormatSettings().ThousandSeparator;
    c.ValidChars = FValidChars;
    c.LengthLimit = FMaxEditLength;
    return c;
}

QChar TQelGridCore::FilterEditorKey(QChar ch, const QString& text, int selStart,
                                    int selLength) const
{
    return FilterEditorChar(EditorFilterContext(), ch, text, selStart, selLength);
}

bool TQelGridCore::EditorFocused() const { return FEditorFocus == 1 && EditorVisible(); }

IQelEditorHost* TQelGridCore::EditorHost() const
{
    return FEditorHost ? FEditorHost : dynamic_cast<IQelEditorHost*>(Host());
}

int TQelGridCore::EditorSelStart() const
{
    if (IQelEditorHost* h = EditorHost())
        return h->EditorSelStart();
    const int len = int(InplaceEditorText().size());
    return FEmuSelStart < 0 || FEmuSelStart > len ? len : FEmuSelStart;
}

int TQelGridCore::EditorSelLength() const
{
    if (IQelEditorHost* h = EditorHost())
        return h->EditorSelLength();
    const int len = int(InplaceEditorText().size());
    const int start = EditorSelStart();
    return std::clamp(FEmuSelLength, 0, len - start);
}

void TQelGridCore::SetEditorSelection(int start, int length)
{
    const int len = int(InplaceEditorText().size());
    start = std::clamp(start, 0, len);
    length = std::clamp(length, 0, len - start);
    FEmuSelStart = start;
    FEmuSelLength = length;
    if (IQelEditorHost* h = EditorHost())
        h->SetEditorSelection(start, length);
}

void TQelGridCore::ShowEditHint(const QString& text, TPoint caretPoint, int maxWidth)
{
    FEditHintShowing = true;
    if (IQelEditorHost* h = EditorHost())
        h->ShowEditHint(text, caretPoint, maxWidth, FHintColor);
}

void TQelGridCore::HideEditHint()
{
    FEditHintShowing = false;
    if (IQelEditorHost* h = EditorHost())
        h->HideEditHint();
}

void TQelGridCore::EditorKeyReleased(const QString& text, int caretIndex, TPoint caretPoint)
{
    if (!EditorVisible())
        return;  // the release of the key that closed the editor (Enter, Escape)
    if (caretIndex > 0)
        DoEditHint(text, caretPoint, caretIndex);
    DoEditFormulaMode(text.startsWith(u'='));
}

// ---------------------------------------------------------------------------
// Opening the editor and the text exchange

bool TQelGridCore::CanEditShow() { return MayShowEditor(); }

bool TQelGridCore::MayShowEditor()
{
    if (FValidating)
        return false;
    if (!TBaseGrid::CanEditShow())
        return false;
    if (EditorVisible())
        return true;
    const int col = Col();
    const int row = Row();
    if (!IsEditable(col, row) || hasClickableControl(col, row))
        return false;
    TEditorType ed = FDefaultEditor;
    const TGridCoord bc = BaseCell(RealColIndex(col), row);
    if (const TCellProperties* p = FindCellProperties(bc.X, bc.Y); p && p->FEditor != edNormal)
        ed = p->FEditor;
    DoGetEditorType(col, row, ed);
    if (ed == edNone)
        return false;
    FEditControl = ed;
    FEmuSelStart = -1;
    FEmuSelLength = 0;
    FCellCache = CurrentCell();
    if (!FEditing) {
        // The edit starts from what the cell holds now.
        FEditShown = TEditShown{};
        StartEditTracking(col, row);
        FEditing = true;
    }
    return true;
}

TInplaceEditorSpec TQelGridCore::CreateEditor()
{
    TInplaceEditorSpec spec = TBaseGrid::CreateEditor();
    const int col = Col();
    const int row = Row();
    const int rc = RealColIndex(col);
    spec.Kind = int32_t(FEditControl);
    spec.SelectAll = FNavigation.EditSelectAll();
    spec.MaxLength = FMaxEditLength;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    GetCellAlignment(rc, row, ha, va);
    spec.Alignment = ha;
    const QString text = CurrentCell();
    spec.WordWrap = FMultilinecells || text.contains(u'\r') || text.contains(u'\n');
    FEditorWordWrap = spec.WordWrap;
    if (FEditControl == edPassword || IsPasswordCell(rc, row))
        spec.PasswordChar = FPasswordChar.isNull() ? QChar(u'*') : FPasswordChar;
    TFont font = Font();
    TBrush brush;
    brush.SetColor(Color());
    TCellVisualDefaults defaults;
    GetVisualDefaults(rc, row, font, brush, defaults);
    if (brush.Color() != clNone)
        spec.Color = brush.Color();
    if (font.Color() != clNone)
        spec.FontColor = font.Color();
    return spec;
}

QString TQelGridCore::GetEditText(int col, int row)
{
    const TGridCoord bc = BaseCell(RealColIndex(col), row);
    QString text;
    if (FVirtualEdit) {
        text = ReadCellText(bc.X, bc.Y);
        if (OnGetEditText)
            OnGetEditText(this, bc.X, bc.Y, text);
    } else {
        text = TBaseGrid::GetEditText(bc.X, bc.Y);
    }
    if (!FEditWithTags && GetTextKind(text, true) == ckHTML)
        text = StripMarkup(text);
    // What the editor shows differs from what the cell stores: an edit that gives the
    // shown text back unchanged must leave the stored text (and its mark-up) alone.
    // The record made when the edit started holds until the next edit starts, so that a
    // refresh of the editor while typing does not take the typed text for the stored one
    // and the editor's text written back as it closes still finds it.
    if (!(FEditShown.Active && FEditShown.Cell == bc)) {
        const QString stored = Cells(bc.X, bc.Y);
        FEditShown = TEditShown{bc, text, stored, text != stored};
    }
    return text;
}

QString TQelGridCore::editorValueToCell(const QString& value) const
{
    if (FEditShown.Active && value == FEditShown.Shown &&
        FEditShown.Cell == BaseCell(RealColIndex(FOldCol), FOldRow))
        return FEditShown.Stored;
    return value;
}

void TQelGridCore::SetEditText(int col, int row, const QString& value)
{
    const TGridCoord bc = BaseCell(RealColIndex(col), row);
    if (FEditShown.Active && bc == FEditShown.Cell && value == FEditShown.Shown)
        TBaseGrid::SetEditText(bc.X, bc.Y, FEditShown.Stored);
    else
        TBaseGrid::SetEditText(bc.X, bc.Y, value);
    // Called with the editor already closed when it hides: the entry aids end with it.
    if (!EditorVisible() && (FEditHintShowing || FCellSelectorMode)) {
        DoEditHint(QString(), TPoint{}, -1);
        DoEditFormulaMode(false);
    }
}

void TQelGridCore::EditorTextChanged(const QString& text)
{
    TBaseGrid::EditorTextChanged(text);
    if (!FLoadingEditor && OnEditChange && EditorVisible())
        OnEditChange(this, InplaceCol(), InplaceRow(), text);
    // ---- sizing while typing ----
    if (!FLoadingEditor)
        SizeWhileTypingStep();
}

void TQelGridCore::EditCell(int ACol, int ARow)
{
    SetFocus();
    FocusCell(ACol, ARow, true);
    ShowInplaceEdit();
}

void TQelGridCore::ShowInplaceEdit()
{
    if (hasClickableControl(Col(), Row()))
        return;
    ClampInView(Col(), Row());
    FEditText = CurrentCell();
    ShowEditor();
}

void TQelGridCore::HideInplaceEdit()
{
    if (!EditMode())
        return;
    HideEditor();
    if (FEditing)
        ValidateCell(PendingEditText());
}

void TQelGridCore::DoneInplaceEdit(TKey Key, TShiftState Shift)
{
    HideInplaceEdit();
    if (FEditing)
        return;  // refused: the editor stays open
    if (Key == VK_DOWN && FNavigation.AppendOnArrowDown() &&
        Row() == RowCount() - 1 - FFixedFooters) {
        bool can = true;
        if (OnCanAddRow)
            OnCanAddRow(this, can);
        if (can) {
            AddRow();
            if (OnAutoAddRow)
                OnAutoAddRow(this, RowCount() - 1 - FFixedFooters);
        }
    }
    if (Key == VK_TAB || Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT) {
        TKey k = Key;
        KeyDown(k, Shift);
    }
    const bool alwaysEdit = FNavigation.AlwaysEdit();
    FNavigation.SetAlwaysEdit(false);
    SetFocus();
    FNavigation.SetAlwaysEdit(alwaysEdit);
    if (Key == VK_RETURN)
        StepToNextCell(Col(), Row(), true, !Shift.Contains(ssShift));
}

// ---------------------------------------------------------------------------
// Moving the current cell

bool TQelGridCore::SelectCell(int col, int row)
{
    if (FForceSelect)
        return true;
    if (FValidating)
        return false;  // a validation callback may not move the cursor away
    const int rc = RealColIndex(col);
    const TGridCoord bc = BaseCell(rc, row);
    FEditText = Cells(bc.X, bc.Y);

    // A covered cell of a merged range: the cursor goes to the range's base cell.
    if ((bc.X != rc || bc.Y != row) && GridState() != gsSelecting) {
        FocusCell(DisplColIndex(bc.X), bc.Y, true);
        if (FMouseActions.DirectEdit())
            ShowEditor();
        return false;
    }

    // Whether the target may be edited decides the editing option for it.
    bool editable;
    if (hasClickableControl(col, row)) {
        editable = true;
        DoCanEditCell(col, row, editable);
    } else {
        editable = IsEditable(col, row);
        if (editable && FMouseActions.DirectEdit()) {
            TEditorType ed = FDefaultEditor;
            DoGetEditorType(col, row, ed);
            editable = ed != edNone;
        }
        if (FMouseActions.EditOnDblClickOnly())
            editable = false;
    }
    const bool fixedTarget = col < FixedCols() || row < FixedRows();
    setCellEditing(editable && !fixedTarget);
    if (editable && !FEditing)
        StartEditTracking(col, row);

    bool allow = true;
    if (!FEditing || EditorFocused()) {
        DoCellChanging(col, row, allow);
        if (fixedTarget) {
            if (Options().Contains(goRowSelect) && allow)
                allow = true;
            else if (FFixedRowAlways && RowCount() <= FixedRows())
                allow = true;
            else
                allow = false;
        }
        if (allow)
            allow = TBaseGrid::SelectCell(col, row);
    } else {
        // An edit is pending and its editor is not focused: it is committed first.
        const bool valid = ValidateCell(PendingEditText());
        if (!valid)
            return false;  // the user is back in the editor on the edited cell
        DoCellChanging(col, row, allow);
        if (allow && fixedTarget)
            allow = false;
        if (allow)
            allow = TBaseGrid::SelectCell(col, row);
    }
    if (!allow)
        return false;
    if (row != Row())
        FRowUpdate = TGridCoord{Row(), row};
    FReopenEditor = FNavigation.AlwaysEdit() && EditorVisible();
    FCellCache = FEditText;
    return true;
}

void TQelGridCore::SelectionMoved(const TGridRect& oldSel)
{
    TBaseGrid::SelectionMoved(oldSel);
    // ---- active-cell headers ----
    // With ActiveCellShow the headers of the current cell are highlighted: those of the old
    // and of the new selection are painted again (the base repaints only the cells).
    if (FActiveCellShow && !(oldSel == Selection())) {
        for (const TGridRect& r : {oldSel, Selection()}) {
            if (r.Left < 0)
                continue;
            if (FixedCols() > 0)
                InvalidateGridRect(TGridRect{FixedCols() - 1, r.Top, FixedCols() - 1, r.Bottom});
            if (FixedRows() > 0)
                InvalidateGridRect(TGridRect{r.Left, FixedRows() - 1, r.Right, FixedRows() - 1});
        }
    }
    if (FRowUpdate.X >= 0 && FRowUpdate.Y == Row()) {
        const TGridCoord u = FRowUpdate;
        FRowUpdate = TGridCoord{-1, -1};
        if (OnRowUpdate)
            OnRowUpdate(this, u.X, u.Y);
    }
    // AlwaysEdit: an editor that was open before the move opens again on the new cell.
    if (FReopenEditor) {
        FReopenEditor = false;
        if (FNavigation.AlwaysEdit() && !EditorVisible() && !FValidating &&
            IsEditable(Col(), Row()))
            ShowInplaceEdit();
    }
}

// ---------------------------------------------------------------------------
// Validation

bool TQelGridCore::ValidateCell(const QString& EditorValue)
{
    if (FValidating)
        return false;  // re-entered from a callback: the running validation decides
    FValidatedCell = TGridCoord{-1, -1};
    if (!FEditing) {
        // Called from outside with no edit pending: the value is for the current cell,
        // as it is (no editor showed the cell).
        FEditShown = TEditShown{};
        StartEditTracking(Col(), Row());
        FEditing = true;
    }
    const QString NewValue = editorValueToCell(EditorValue);
    FEditing = false;
    FValidating = true;
    const int col = RealColIndex(FOldCol);
    const int row = FOldRow;
    const TGridCoord bc = BaseCell(col, row);
    FNewCellText = NewValue;
    bool valid = true;
    if (NewValue != FOldCellText || FAlwaysValidate) {
        QString value = NewValue;
        const bool stepOnEnter = FNavigation.StepOnEnter();
        FNavigation.SetStepOnEnter(false);
        if (OnCellValidate)
            OnCellValidate(this, col, row, value, valid);
        FNavigation.SetStepOnEnter(stepOnEnter);
        if (value != FOldCellText) {
            FModified = true;
            if (FixedCols() > 0)
                MarkRowModified(row);
        }
        if (valid) {
            // The cell holds the accepted value before the hooks that read it run.
            if (Cells(bc.X, bc.Y) != value)
                WriteCellText(bc.X, bc.Y, value);
            DoCellEdited(col, row);
            if (FUndoRedo)
                FUndoRedo->RegisterChange(col, row, FOldCellText, value);
            if (value != FOldCellText)
                NotifyCellsChanged(GridRect(col, row, col, row));
        } else {
            // Refused: the callback's replacement, or else the old text, goes back.
            if (value == NewValue)
                value = FOldCellText;
            if (Cells(bc.X, bc.Y) != value)
                WriteCellText(bc.X, bc.Y, value);
            // A replacement is a change of the cell like an accepted edit.
            if (value != FOldCellText && FUndoRedo)
                FUndoRedo->RegisterChange(col, row, FOldCellText, value);
            FModified = value != FOldCellText ? true : FOldModified;
        }
        FNewCellText = value;
    }
    FValidatedCell = TGridCoord{col, row};
    FValidatedOldText = FOldCellText;
    if (!valid && (Col() != FOldCol || Row() != FOldRow)) {
        FForceSelect = true;
        FocusCell(FOldCol, FOldRow, true);
        FForceSelect = false;
    }
    StartEditTracking(Col(), Row());
    FValidating = false;
    if (!valid)
        refusedInEditor();
    return valid;
}

void TQelGridCore::refusedInEditor()
{
    FEditing = true;
    if (FExitingEditor)
        return;  // the editor is closing for good; the old text is back in the cell
    if (!Focused())
        SetFocus();
    FLoadingEditor = true;
    if (EditorVisible() && Focused()) {
        // The editor opens again on the value, selected as on a fresh start.
        HideEdit();
        ShowEditor();
    } else if (EditorVisible()) {
        // The focus is elsewhere for now (a dialog): the open editor shows the value.
        SetInplaceEditorText(GetEditText(Col(), Row()));
    } else {
        ShowEditor();  // opens now, or when the grid has the focus again
    }
    FLoadingEditor = false;
    FEditing = true;
    if (Host() && (!FInvalidEntryTitle.isEmpty() || !FInvalidEntryText.isEmpty())) {
        const TRect r = CellRect(Col(), Row());
        QString tip = FInvalidEntryTitle;
        if (!FInvalidEntryText.isEmpty())
            tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + FInvalidEntryText;
        Host()->ShowHint(tip, TPoint{r.Left, r.Bottom});
    }
}

// ---------------------------------------------------------------------------
// The editor's keys and its focus

bool TQelGridCore::EditorKeyDown(TKey& key, TShiftState shift, int selStart, int selLength,
                                 int textLength)
{
    FDecimalKeyDown = key == VK_DECIMAL;
    const bool ctrl = shift.Contains(ssCtrl);
    const bool alt = shift.Contains(ssAlt);
    auto gridKeyDown = [&] {
        if (OnKeyDown)
            OnKeyDown(this, key, shift);
        return key == 0;
    };
    // Commits the editor's text; on refusal the key is used up.
    auto commit = [&]() -> bool {
        if (!FEditing || !EditorVisible())
            return true;
        if (ValidateCell(InplaceEditorText()))
            return true;
        return false;
    };
    switch (key) {
    case VK_RETURN:
        if (ctrl) {
            const bool multi = FEditorSpecWordWrap();
            if (FNavigation.LineFeedOnEnter() || (FNavigation.AllowCtrlEnter() && multi))
                return gridKeyDown();
            gridKeyDown();
            key = 0;
            return true;
        }
        if (FNavigation.LineFeedOnEnter())
            return gridKeyDown();
        if (!commit()) {
            key = 0;
            return true;
        }
        return gridKeyDown();
    case VK_TAB:
        if (alt)
            break;
        if (Options().Contains(goTabs) || OnCellValidate) {
            if (!commit()) {
                gridKeyDown();
                key = 0;
                return true;
            }
        }
        // Without goTabs the grid has no use for Tab: it is left to the host, which moves
        // the focus on (the edit ends with the editor's focus).
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        if (!commit()) {
            key = 0;
            return true;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (FNavigation.CursorWalkEditor() && shift.Contains(ssShift) && !ctrl &&
            ((key == VK_LEFT && selStart == 0 && selLength == 0) ||
             (key == VK_RIGHT && selStart + selLength >= textLength && selLength == 0))) {
            if (!commit()) {
                key = 0;
                return true;
            }
            HideEditor();
            TKey k = key;
            KeyDown(k, TShiftState{});
            if (FNavigation.CursorWalkAlwaysEdit())
                ShowEditor();
            key = 0;
            return true;
        }
        break;
    default: break;
    }
    return TBaseGrid::EditorKeyDown(key, shift, selStart, selLength, textLength);
}

bool TQelGridCore::EditorKeyPress(QChar& key)
{
    key = decimalKeyChar(key);
    if (FStartCharPending) {
        // The character that opened the editor meets the editor as it opened: all text
        // selected, or the caret at the end.
        FStartCharPending = false;
        const QString text = InplaceEditorText();
        const bool all = FNavigation.EditSelectAll();
        const QChar c =
            FilterEditorKey(key, text, all ? 0 : int(text.size()), all ? int(text.size()) : 0);
        if (c.isNull())
            return true;
        key = c;
    }
    return TBaseGrid::EditorKeyPress(key);
}

void TQelGridCore::EditorExit()
{
    if (FValidating)
        return;  // a dialog of the running validation took the focus
    if (!EditorVisible())
        return;
    const int col = InplaceCol();
    const int row = InplaceRow();
    FEditorFocus = 0;
    if (FNavigation.LookupHistory()) {
        const QString text = InplaceEditorText();
        if (!text.isEmpty() && !FLookupItems.contains(text))
            FLookupItems.append(text);
    }
    // The entry aids end with the editor's focus.
    DoEditHint(QString(), TPoint{}, -1);
    DoEditFormulaMode(false);
    if (FEditing) {
        FExitingEditor = true;
        ValidateCell(InplaceEditorText());
        FExitingEditor = false;
    }
    FLoadingEditor = true;
    SetInplaceEditorText(GetEditText(col, row));
    FLoadingEditor = false;
    HideEditor();
    FEditing = false;
    SelectCell(Col(), Row());
    if (OnEditingDone)
        OnEditingDone(this);
    Post([this, col, row] {
        if (OnEditCellDone)
            OnEditCellDone(this, col, row);
    });
    if (FMouseActions.EditOnDblClickOnly())
        setCellEditing(false);
}
