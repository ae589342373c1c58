/// @file
/// Undo and redo of cell edits for a TQelStringGrid.
///
/// The component is separate from the grid: a grid refers to it through its
/// UndoRedo property, which also tells the component its grid.  Neither owns the
/// other; whichever goes first clears the other side's reference.
#pragma once

#include <QString>

#include "LineEdit.h"
#include "Types.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TQelStringGrid;

/// A rearrangement of lines (a move or an exchange of rows or columns) kept by an undo entry.
struct TUndoLineStep {
    /// Columns (true) or rows.
    bool Columns = false;
    /// The change in displayed rows or real columns, as before it.
    TLineChange Change;
    /// The same in real rows and columns (hidden rows between moved ones keep their
    /// places among the shown ones): a replay moves them exactly back.
    TLineChange RealChange;
};

/// A change of the grid that is more than cell texts (rows removed with their contents):
/// it undoes and redoes itself on the grid.
class TUndoAction {
public:
    virtual ~TUndoAction() = default;
    /// Takes the change back.
    virtual void Undo(TQelStringGrid& grid) = 0;
    /// Makes the change again.
    virtual void Redo(TQelStringGrid& grid) = 0;
};

/// One registered change, or a marker bracketing a group of changes.
struct TUndoRedoItem {
    /// The column of the changed cell.
    int32_t Col = -1;
    /// The row of the changed cell.
    int32_t Row = -1;
    QString Value;      ///< the text after the change
    QString OrigValue;  ///< the text before the change
    /// Whether this entry opens a group of changes.
    bool SequenceStart = false;
    /// Whether this entry closes a group of changes.
    bool SequenceStop = false;
    /// For an entry that rearranged lines rather than changed a cell: the change (null
    /// for a cell change or a marker; shared, so that cell entries stay small).
    std::shared_ptr<const TUndoLineStep> Lines;
    /// A change that is not a cell's text (Col and Row are -1 then); shared by copies.
    std::shared_ptr<TUndoAction> Action;

    /// Whether this entry is a group marker rather than a change.
    bool IsMarker() const { return SequenceStart || SequenceStop; }
    /// Whether this entry rearranged lines.
    bool IsLines() const { return Lines != nullptr; }
};

/// The undo and redo list of one TQelStringGrid's cell edits (see the file comment).
class TQelGridUndoRedo {
public:
    TQelGridUndoRedo() = default;
    ~TQelGridUndoRedo();
    TQelGridUndoRedo(const TQelGridUndoRedo&) = delete;
    TQelGridUndoRedo& operator=(const TQelGridUndoRedo&) = delete;

    /// Called by TQelStringGrid::SetUndoRedo; not normally called directly.
    void SetGrid(TQelStringGrid* grid) { FGrid = grid; }
    /// The grid whose changes are recorded, or nullptr.
    TQelStringGrid* Grid() const { return FGrid; }

    /// 0 keeps every entry; a positive value drops the oldest entry before a
    /// new change is registered once that many entries are held.
    int32_t MaxLevel() const { return FMaxLevel; }
    /// Sets MaxLevel().
    void SetMaxLevel(int32_t value) { FMaxLevel = value < 0 ? 0 : value; }

    /// Number of entries that count as done (entries 1 .. Level).
    int32_t Level() const { return FLevel; }
    /// The number of entries, markers included.
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    /// Entry i, 0-based.
    const TUndoRedoItem& Items(int32_t i) const { return FItems.at(static_cast<size_t>(i)); }

    /// A new change drops the entries that were undone and not redone: they
    /// can no longer be redone, and undoing across them would write back texts
    /// older than what the cells held since.
    void RegisterChange(int32_t ACol, int32_t ARow, const QString& OldValue,
                        const QString& NewValue);
    /// Registers a rearrangement of lines (a move or an exchange of rows or columns;
    /// displayed rows, real columns).  Undone, the grid's own moves take it back, so that
    /// everything that travels with a line (texts, cell objects, sizes, hidden flags)
    /// comes back with it; redone, they repeat it.  The cell changes registered after it
    /// in the same sequence are undone before it and redone after it.
    void RegisterLines(bool Columns, const TLineChange& Change, const TLineChange& RealChange);
    /// True while an undo or redo is moving lines back or again: the grid registers no
    /// step for it, and a derived grid leaves the cells it rewrites to the list's entries.
    bool ReplayingLines() const { return FReplayingLines; }
    /// While ReplayingLines(): the change of the real lines the grid is to make (the
    /// registered one, or its inverse for an undo).
    const TLineChange& ReplayedRealChange() const { return FReplayedReal; }
    /// Registers a change that undoes and redoes itself (see TUndoAction); it is one step
    /// like a cell change, and may stand in a group.
    void RegisterAction(std::shared_ptr<TUndoAction> action);
    /// Sequences nest: the outermost pair makes one step of everything between,
    /// so an operation made of other operations is still undone at once.
    void StartSequence();
    /// Closes the group StartSequence() opened.
    void StopSequence();
    /// Whether a group is open.
    bool InSequence() const { return FDepth > 0; }

    /// Whether there is a step to undo.
    bool CanUndo() const { return FLevel > 0; }
    /// Whether there is a step to redo.
    bool CanRedo() const { return FLevel < Count(); }
    /// Forgets every entry.
    void Reset();

    /// Undoes one step: a change, or a group of changes at once.
    void Undo();
    /// Redoes one undone step.
    void Redo();

    /// OnUndo(Sender, Grid, Col, Row, OrigValue, NewValue): called for every cell an undo
    /// restores; OrigValue is the cell's current text, NewValue the text about to be
    /// restored.  OnRedo likewise with the entry's new text.
    std::function<void(TQelGridUndoRedo* Sender, TQelStringGrid* Grid, int32_t Col, int32_t Row,
                       const QString& OrigValue, const QString& NewValue)>
        OnUndo;
    /// Called for every cell a redo restores, with the entry's new text as NewValue.
    std::function<void(TQelGridUndoRedo* Sender, TQelStringGrid* Grid, int32_t Col, int32_t Row,
                       const QString& OrigValue, const QString& NewValue)>
        OnRedo;

    /// Called when a new change drops the entries above Level (undone and not
    /// redone): whoever keeps data by level forgets what lay above it.
    std::function<void(TQelGridUndoRedo* Sender, int32_t Level)> OnDropRedo;

private:
    void AppendMarker(bool start);
    void DropRedoEntries();
    // Adds one step (a rearrangement of lines or an action) after dropping what could be
    // redone, keeping within MaxLevel.
    void PushStep(TUndoRedoItem item);
    void UndoStep();
    void RedoStep();
    void Restored();
    void UndoEntry(const TUndoRedoItem& item);
    void RedoEntry(const TUndoRedoItem& item);
    void ApplyText(const TUndoRedoItem& item, const QString& text);
    void ReplayLines(const TUndoRedoItem& item, bool backwards);

    TQelStringGrid* FGrid = nullptr;
    std::deque<TUndoRedoItem> FItems;
    int32_t FLevel = 0;
    int32_t FMaxLevel = 0;
    int32_t FDepth = 0;                 // open sequences
    bool FReplayingLines = false;       // an entry's lines are moving
    TLineChange FReplayedReal;          // and how its real lines move
    std::vector<TGridCoord> FRestored;  // cells written by the running undo or redo
};
