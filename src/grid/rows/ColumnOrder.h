// The column order record of a grid and the settings of a coupled grid.
//
// TColumnOrder: for each real column position p, Index(p) is the index the column at p
// had when the order was recorded.  Invariant: the entries are a permutation of
// 0 .. Count() - 1 while the record is kept by the grid's own moves; a record assigned
// from outside (a saved layout) may hold anything, and every operation stays safe on it.
// Empty means "never recorded": positions then are their own indices.
//
// Cost: Move is linear in the distance moved (one rotation), Position linear in the
// count.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class TQelStringGrid;

/// The recorded order of the columns (see the comment at the top).
class TColumnOrder {
public:
    /// Whether an order is recorded.
    bool empty() const { return FIndex.empty(); }
    /// The number of recorded positions.
    int Count() const { return static_cast<int>(FIndex.size()); }
    /// The recorded index of the column now at position p; p itself outside the record.
    int Index(int p) const;
    /// The first position whose recorded index is index; index itself when there is none.
    int Position(int index) const;
    /// The entries, position by position.
    const std::vector<int32_t>& Entries() const { return FIndex; }
    /// Records 0, 1, ..., count - 1.
    void Record(int count);
    /// Puts the entries in place as given (a saved order).
    void Assign(std::vector<int32_t> entries) { FIndex = std::move(entries); }
    /// Forgets the record.
    void Clear() { FIndex.clear(); }
    /// The entry at fromPos is taken out and inserted at toPos (those between shift by
    /// one); nothing unless both lie inside the record.
    void Move(int fromPos, int toPos);
    /// Exchanges two entries; nothing unless both lie inside the record.
    void Swap(int pos1, int pos2);
    /// count positions inserted before pos (new entries continue the highest index) or
    /// removed from pos (count negative); keeps the record a permutation.
    void Lines(int pos, int count);
    /// Empty when the record is a permutation of 0 .. Count() - 1; otherwise what is wrong.
    QString CheckConsistency() const;

private:
    std::vector<int32_t> FIndex;
};

/// The coupled grid that repeats this grid's moves.
class TSyncGrid {
public:
    /// The settings of the grid owner.
    explicit TSyncGrid(TQelStringGrid* owner) : FOwner(owner) {}
    TSyncGrid(const TSyncGrid&) = delete;
    TSyncGrid& operator=(const TSyncGrid&) = delete;
    /// Uncouples both ways.
    ~TSyncGrid();
    /// The coupled grid, or null.  The grids know each other: a grid that goes away is
    /// cleared from every grid coupled to it.
    TQelStringGrid* Grid() const { return FGrid; }
    /// Sets Grid().
    void SetGrid(TQelStringGrid* value);
    /// Repeat row moves in the coupled grid.
    bool MoveRow() const { return FMoveRow; }
    /// Sets MoveRow().
    void SetMoveRow(bool value) { FMoveRow = value; }
    /// Repeat column moves in the coupled grid.
    bool MoveColumn() const { return FMoveColumn; }
    /// Sets MoveColumn().
    void SetMoveColumn(bool value) { FMoveColumn = value; }

private:
    friend class TQelStringGrid;
    TQelStringGrid* FOwner;
    TQelStringGrid* FGrid = nullptr;
    std::vector<TQelStringGrid*> FCoupledHere;  // grids whose Grid() is the owner
    bool FMoveRow = false;
    bool FMoveColumn = false;
};
