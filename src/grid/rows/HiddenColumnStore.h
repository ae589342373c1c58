// The hidden columns of a grid: for every real column whether it is shown, and the
// width a hidden column comes back with.  Invariant: Count() is the number of hidden
// flags; every real column at or past the flags' end is shown, so the mapping between
// real and displayed columns is the identity while nothing is hidden, and a grid of any
// width costs nothing until a column is hidden.  A hidden column's cells stay in the
// grid's store at their real index: this class keeps no cells, only the flags.
//
// Cost: the mapping walks the flags (linear in the index); hiding, showing, inserting
// and removing are linear in the flags.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

/// The hidden columns of a grid: which real columns are hidden, the widths they come back
/// with, and the map between real and displayed columns (see the comment at the top).
class THiddenColumnStore {
public:
    /// The number of hidden columns.
    int Count() const { return FHidden; }
    /// No column is hidden.
    bool empty() const { return FHidden == 0; }
    /// Whether the real column is hidden.
    bool IsHidden(int realCol) const;
    /// The real column shown at a displayed column. Identities while nothing is hidden;
    /// every index maps, whatever it is (negative indices map to themselves);
    /// a displayed column past the last shown flag continues the count.
    int RealColIndex(int displCol) const;
    /// The displayed column of a real column (the inverse of RealColIndex for shown ones).
    int DisplColIndex(int realCol) const;

    /// Marks a shown column (not negative) hidden and keeps the width it comes back with;
    /// false, and nothing changes, for a negative or hidden column.
    bool Hide(int realCol, int width);
    /// Marks a hidden column shown; false for a column that is not hidden.
    bool Show(int realCol);
    /// The width a hidden column comes back with (defaultWidth when none was kept).
    int KeptWidth(int realCol, int defaultWidth) const;

    /// count shown columns inserted before realCol: the flags and widths at or past it
    /// move up.
    void Insert(int realCol, int count);
    /// Columns realCol .. realCol + count - 1 removed: their flags and widths go and the
    /// ones past them move down. Returns how many of them were hidden.
    int Remove(int realCol, int count);
    /// Shows every column and forgets the kept widths.
    void Clear();
    /// The flag and kept width of realFrom taken out and put in at realTo (a column
    /// move); the ones between shift by one.
    void Move(int realFrom, int realTo);

    /// Empty when the store is sound (Count matches the flags, flags are 0 or 1);
    /// otherwise what is wrong.
    QString CheckConsistency() const;

private:
    std::vector<uint8_t> FShown;   // by real column; columns past the end are shown
    std::vector<int32_t> FWidths;  // kept widths by real column (-1: none)
    int FHidden = 0;
};
