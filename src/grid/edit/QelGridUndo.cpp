#include "QelGridUndo.h"

#include "QelGrid.h"

TQelGridUndoRedo::~TQelGridUndoRedo()
{
    if (FGrid && FGrid->UndoRedo() == this)
        FGrid->SetUndoRedo(nullptr);
    FGrid = nullptr;
}

void TQelGridUndoRedo::DropRedoEntries()
{
    if (FLevel >= 0 && FLevel < Count()) {
        FItems.erase(FItems.begin() + FLevel, FItems.end());
        if (OnDropRedo)
            OnDropRedo(this, FLevel);
    }
}

void TQelGridUndoRedo::RegisterChange(int32_t ACol, int32_t ARow, const QString& OldValue,
                                      const QString& NewValue)
{
    DropRedoEntries();
    if (FMaxLevel > 0 && Count() >= FMaxLevel)
        FItems.pop_front();
    TUndoRedoItem item;
    item.Col = ACol;
    item.Row = ARow;
    item.Value = NewValue;
    item.OrigValue = OldValue;
    FItems.push_back(std::move(item));
    FLevel = Count();
}

void TQelGridUndoRedo::RegisterLines(bool Columns, const TLineChange& Change,
                                     const TLineChange& RealChange)
{
    TUndoRedoItem item;
    item.Lines = std::make_shared<const TUndoLineStep>(TUndoLineStep{Columns, Change, RealChange});
    PushStep(std::move(item));
}

void TQelGridUndoRedo::RegisterAction(std::shared_ptr<TUndoAction> action)
{
    if (!action)
        return;
    TUndoRedoItem item;
    item.Action = std::move(action);
    PushStep(std::move(item));
}

void TQelGridUndoRedo::PushStep(TUndoRedoItem item)
{
    DropRedoEntries();
    if (FMaxLevel > 0 && Count() >= FMaxLevel)
        FItems.pop_front();
    FItems.push_back(std::move(item));
    FLevel = Count();
}

void TQelGridUndoRedo::AppendMarker(bool start)
{
    TUndoRedoItem item;
    item.SequenceStart = start;
    item.SequenceStop = !start;
    FItems.push_back(std::move(item));
    FLevel = Count();
}

void TQelGridUndoRedo::StartSequence()
{
    if (FDepth++ > 0)
        return;
    DropRedoEntries();
    AppendMarker(true);
}

void TQelGridUndoRedo::StopSequence()
{
    if (FDepth > 1) {
        --FDepth;
        return;
    }
    FDepth = 0;
    AppendMarker(false);
}

void TQelGridUndoRedo::Reset()
{
    FItems.clear();
    FLevel = 0;
    FDepth = 0;
}

void TQelGridUndoRedo::ApplyText(const TUndoRedoItem& item, const QString& text)
{
    // Markers carry no cell, and rows or columns may have gone since the change
    // was registered: such entries change nothing.
    if (item.IsMarker() || item.Col < 0 || item.Row < 0 || item.Col >= FGrid->TotalColCount() ||
        item.Row >= FGrid->RowCount())
        return;
    FGrid->WriteCellText(item.Col, item.Row, text);
    FRestored.push_back(TGridCoord{item.Col, item.Row});
    const int displCol = FGrid->DisplColIndex(item.Col);
    if (displCol >= FGrid->FixedCols() && displCol < FGrid->ColCount() &&
        item.Row >= FGrid->FixedRows())
        FGrid->FocusCell(displCol, item.Row, true);
}

namespace {

// The change that takes `change` back: an exchange is its own inverse; a moved block
// goes from where it went to where it stood.
TLineChange Inverse(const TLineChange& change)
{
    if (change.IsSwap)
        return change;
    const TLineMove& m = change.Move;
    return TLineChange::Moved(
        TLineMove{m.MoveLine(m.At), m.Count, m.Before < m.At ? m.At + m.Count : m.At});
}

}  // namespace

void TQelGridUndoRedo::ReplayLines(const TUndoRedoItem& item, bool backwards)
{
    const TLineChange& change = item.Lines->Change;
    if (!change.Changes())
        return;
    TQelStringGrid& grid = *FGrid;
    const bool columns = item.Lines->Columns;
    // Columns were registered as real ones; the moves take displayed ones.  A column
    // hidden since cannot be moved by them: the entry is passed over.
    const auto displ = [&](int64_t line, int& out) {
        out = int(line);
        if (!columns)
            return true;
        if (grid.IsHiddenColumn(out))
            return false;
        out = grid.DisplColIndex(out);
        return true;
    };
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FReplayingLines};
    FReplayingLines = true;
    FReplayedReal = backwards ? Inverse(item.Lines->RealChange) : item.Lines->RealChange;
    int a = 0, b = 0;
    if (change.IsSwap) {
        if (!displ(change.Swap.A, a) || !displ(change.Swap.B, b))
            return;
        if (columns)
            grid.SwapColumns(a, b);
        else
            grid.SwapRows(a, b);
        return;
    }
    const TLineMove move = backwards ? Inverse(change).Move : change.Move;
    if (move.Count > 1) {
        if (!columns)
            grid.MoveRows(int(move.At), int(move.Before), int(move.Count));
        return;
    }
    if (!columns) {
        grid.MoveRow(int(move.At), int(move.Before > move.At ? move.Before - 1 : move.Before));
        return;
    }
    // A column goes to the displayed place it takes among the shown columns once moved
    // (the real place may neighbour hidden columns); the grid moves the real columns as
    // registered.
    if (!displ(move.At, a))
        return;
    const int64_t dest = move.MoveLine(move.At);
    for (int c = 0; c < grid.TotalColCount(); ++c)
        if (c != move.At && !grid.IsHiddenColumn(c) && move.MoveLine(c) < dest)
            ++b;
    grid.MoveColumn(a, b);
}

void TQelGridUndoRedo::UndoEntry(const TUndoRedoItem& item)
{
    if (item.IsLines()) {
        ReplayLines(item, true);
        --FLevel;
        return;
    }
    if (item.Action) {
        --FLevel;
        item.Action->Undo(*FGrid);
        return;
    }
    if (!item.IsMarker() && OnUndo)
        OnUndo(this, FGrid, item.Col, item.Row, FGrid->ReadCellText(item.Col, item.Row),
               item.OrigValue);
    ApplyText(item, item.OrigValue);
    --FLevel;
}

void TQelGridUndoRedo::RedoEntry(const TUndoRedoItem& item)
{
    if (item.IsLines()) {
        ReplayLines(item, false);
        return;
    }
    if (item.Action) {
        item.Action->Redo(*FGrid);
        return;
    }
    if (!item.IsMarker() && OnRedo)
        OnRedo(this, FGrid, item.Col, item.Row, FGrid->ReadCellText(item.Col, item.Row),
               item.Value);
    ApplyText(item, item.Value);
}

void TQelGridUndoRedo::Restored()
{
    std::vector<TGridCoord> cells;
    cells.swap(FRestored);
    if (FGrid && !cells.empty())
        FGrid->CellsRestored(cells);
}

void TQelGridUndoRedo::Undo()
{
    FRestored.clear();
    UndoStep();
    // The written cells are told to the grid once the step is done.
    Restored();
}

void TQelGridUndoRedo::UndoStep()
{
    if (!FGrid || FLevel <= 0 || FLevel > Count())
        return;

    // Copy: callbacks may register changes or reset the list.
    const TUndoRedoItem last = FItems[static_cast<size_t>(FLevel - 1)];
    if (!last.SequenceStop) {
        UndoEntry(last);
        return;
    }
    --FLevel;  // below the stop marker
    // The start marker may have been dropped by MaxLevel: the walk ends at the
    // first entry at the latest.
    while (FLevel > 0 && FLevel <= Count() &&
           !FItems[static_cast<size_t>(FLevel - 1)].SequenceStart) {
        const TUndoRedoItem item = FItems[static_cast<size_t>(FLevel - 1)];
        UndoEntry(item);
    }
    if (FLevel > 0)
        --FLevel;  // below the start marker
    FGrid->Invalidate();
}

void TQelGridUndoRedo::Redo()
{
    FRestored.clear();
    RedoStep();
    Restored();
}

void TQelGridUndoRedo::RedoStep()
{
    if (!FGrid || FLevel >= Count())
        return;

    if (FLevel < 0)
        FLevel = 0;
    ++FLevel;
    const TUndoRedoItem first = FItems[static_cast<size_t>(FLevel - 1)];
    if (!first.SequenceStart) {
        RedoEntry(first);
        return;
    }
    while (FLevel < Count()) {
        ++FLevel;
        const TUndoRedoItem item = FItems[static_cast<size_t>(FLevel - 1)];
        if (item.SequenceStop)
            break;
        RedoEntry(item);
    }
    FGrid->Invalidate();
}
