// TQelGridCore: construction, counts, hidden columns and rows, index
// mapping and change notification; the construction of TQelStringGrid.
#include "QelGrid.h"

#include "QelGridUndo.h"

#include <algorithm>

TQelGridCore::TQelGridCore()
{
    InitPainting();
    SetRowCount(10);
    SetDefaultRowHeight(22);
    FMaxColCount = ColCount();
    FMaxRowCount = RowCount();
}

TQelGridCore::~TQelGridCore()
{
    FDestroying = true;
    if (FUndoRedo && FUndoRedo->Grid() == this)
        FUndoRedo->SetGrid(nullptr);
    FUndoRedo = nullptr;
}

TQelStringGrid::TQelStringGrid()
{
    // The transfer steps are this class's own (the features add no cell data of their
    // own beyond the cell objects the body already transfers).
    OptInPlainCellTransfer(this, true);
}

// A grid that keeps its layout saves its widths while it is still whole.
TQelStringGrid::~TQelStringGrid() { SaveLayoutOnDestroy(); }

TQelStringGrid& TQelGridCore::WholeGrid() { return static_cast<TQelStringGrid&>(*this); }

const TQelStringGrid& TQelGridCore::WholeGrid() const
{
    return static_cast<const TQelStringGrid&>(*this);
}

// The opt-in holds for the class that gave it, not for its subclasses.
bool TQelGridCore::PlainCellTransfer() const { return ClassOptedIn(); }

// ---------------------------------------------------------------------------
// Counts

void TQelGridCore::SetColCount(int value)
{
    if (value < 1)
        value = 1;
    if (FixedCols() >= value)
        TCustomGrid::SetFixedCols(value - 1);
    TCustomGrid::SetColCount(value);
    FMaxColCount = std::max(FMaxColCount, ColCount());
    UpdateFooter();
    if (FFixedColAlways)
        SetFixedCols(FixedCols());
}

void TQelGridCore::SetRowCount(int value)
{
    if (value < 1)
        value = 1;
    if (FixedRows() >= value)
        TCustomGrid::SetFixedRows(value - 1);
    TCustomGrid::SetRowCount(value);
    FMaxRowCount = std::max(FMaxRowCount, RowCount());
    FNormalRowCount = RowCount();
    UpdateFooter();
    if (FFixedRowAlways)
        SetFixedRows(FixedRows());
}

void TQelGridCore::SetFixedCols(int value)
{
    if (FFixedColAlways) {
        if (value < 1)
            value = 1;
        if (value >= ColCount())
            value = ColCount() - 1;
    }
    TCustomGrid::SetFixedCols(value);
}

void TQelGridCore::SetFixedRows(int value)
{
    if (FFixedRowAlways) {
        if (value < 1)
            value = 1;
        if (value >= RowCount())
            value = RowCount() - 1;
    }
    TCustomGrid::SetFixedRows(value);
}

void TQelGridCore::SetFixedColAlways(bool value)
{
    FFixedColAlways = value;
    if (value)
        SetFixedCols(FixedCols());
}

void TQelGridCore::SetFixedRowAlways(bool value)
{
    FFixedRowAlways = value;
    if (value)
        SetFixedRows(FixedRows());
}

void TQelGridCore::SizeChanged(int oldColCount, int oldRowCount)
{
    FMaxColCount = std::max(FMaxColCount, ColCount());
    FMaxRowCount = std::max(FMaxRowCount, RowCount());
    TBaseGrid::SizeChanged(oldColCount, oldRowCount);
}

void TQelGridCore::LastRowChanged() { UpdateFooter(); }

void TQelGridCore::CalcFooter(int) {}

void TQelGridCore::UpdateFooter() {}

// ---------------------------------------------------------------------------
// Index mapping

bool TQelGridCore::IsHiddenColumn(int realCol) const { return FHiddenCols.IsHidden(realCol); }

int TQelGridCore::DisplColIndex(int realCol) const { return FHiddenCols.DisplColIndex(realCol); }

int TQelGridCore::RealColIndex(int displCol) const { return FHiddenCols.RealColIndex(displCol); }

int TQelGridCore::RealRowIndex(int displRow) const { return FGridItems.RealRowIndex(displRow); }

int TQelGridCore::DisplRowIndex(int realRow) const { return FGridItems.DisplRowIndex(realRow); }

TGridItem* TQelGridCore::HiddenRowItem(int realRow) const
{
    // Its readers work on the record's lists: they are built now, once.
    TGridItem* item = FGridItems.Find(realRow);
    if (item)
        item->Unpack();
    return item;
}

bool TQelGridCore::IsHiddenRow(int realRow) const
{
    return FGridItems.Find(realRow) != nullptr;  // the record stays as it is
}

// ---------------------------------------------------------------------------
// Hidden columns and rows: the data model

void TQelGridCore::HideColumnData(int realCol)
{
    if (realCol < 0 || realCol >= TotalColCount() || IsHiddenColumn(realCol) || ColCount() <= 1)
        return;
    const int displCol = DisplColIndex(realCol);
    FHiddenCols.Hide(realCol, ColWidths(displCol));
    for (int i = displCol; i < ColCount() - 1; ++i)
        SetColWidths(i, ColWidths(i + 1));
    // The string grid's count change: hiding moves no header or formula.
    TQelGridCore::SetColCount(ColCount() - 1);
}

void TQelGridCore::UnHideColumnData(int realCol)
{
    if (!FHiddenCols.Show(realCol))
        return;
    const int displCol = DisplColIndex(realCol);
    TQelGridCore::SetColCount(ColCount() + 1);
    for (int i = ColCount() - 1; i > displCol; --i)
        SetColWidths(i, ColWidths(i - 1));
    SetColWidths(displCol, FHiddenCols.KeptWidth(realCol, DefaultColWidth()));
}

void TQelGridCore::HideRowData(int displRow)
{
    if (displRow < 0 || displRow >= RowCount() || RowCount() <= 1)
        return;
    HideDisplayedRows({displRow}, 0, true, false);
}

void TQelGridCore::UnHideRowData(int realRow)
{
    THiddenRowStore::TItems items;
    if (auto item = FGridItems.Take(realRow))
        items.push_back(std::move(item));
    RestoreHiddenRows(std::move(items), false);
}

// ---------------------------------------------------------------------------
// Notification and undo

void TQelGridCore::NotifyCellsChanged(const TGridRect& R)
{
    if (OnCellsChanged)
        OnCellsChanged(this, R);
    // A notifier may unregister itself while being told: walk a copy.
    const std::vector<TGridChangeNotifier*> notifiers = FNotifiers;
    for (TGridChangeNotifier* n : notifiers)
        if (std::find(FNotifiers.begin(), FNotifiers.end(), n) != FNotifiers.end())
            n->CellsChanged(&WholeGrid(), R);
    // The footer figures the changed cells can change (every column's in a plain core).
    WholeGrid().FooterCellsChanged(R);
}

void TQelGridCore::RegisterNotifier(TGridChangeNotifier* notifier)
{
    if (notifier && std::find(FNotifiers.begin(), FNotifiers.end(), notifier) == FNotifiers.end())
        FNotifiers.push_back(notifier);
}

void TQelGridCore::UnRegisterNotifier(TGridChangeNotifier* notifier)
{
    FNotifiers.erase(std::remove(FNotifiers.begin(), FNotifiers.end(), notifier), FNotifiers.end());
}

void TQelGridCore::SetUndoRedo(TQelGridUndoRedo* value)
{
    if (FUndoRedo == value)
        return;
    if (FUndoRedo && FUndoRedo->Grid() == this)
        FUndoRedo->SetGrid(nullptr);
    FUndoRedo = value;
    if (FUndoRedo) {
        if (TQelStringGrid* other = FUndoRedo->Grid(); other && other != this)
            other->FUndoRedo = nullptr;
        FUndoRedo->SetGrid(&WholeGrid());
    }
}
