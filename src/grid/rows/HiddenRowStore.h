/// @file
/// The hidden rows of a grid: one record per row taken out of the store, kept in
/// ascending order of the row's real index.  Every record holds a real index, whatever
/// operation hid it, so the mapping between real and displayed rows is two binary
/// searches and rows come back exactly where they were.
///
/// Records are made by the hundred thousand (a contracted outline) and freed as fast
/// (expanding it): the store makes them in a pool of its own (NewItem()), blocks of
/// records whose room is reused by the next records instead of going back to the
/// system and being faulted in again.  The room is kept while the store lives, as the
/// row store keeps its rows' room; records that outlive the store (taken out and still
/// held) keep the pool alive until the last of them is freed.
#pragma once

#include "QelObj.h"

#include <QString>

#include <memory>
#include <vector>

/// The hidden rows of a grid, by real index (see the file comment).
class THiddenRowStore {
public:
    /// The records, each owned.
    using TItems = std::vector<std::unique_ptr<TGridItem>>;

    THiddenRowStore() = default;
    ~THiddenRowStore();
    THiddenRowStore(const THiddenRowStore&) = delete;
    THiddenRowStore& operator=(const THiddenRowStore&) = delete;

    /// A new, empty record made in this store's pool (not yet in the store).
    std::unique_ptr<TGridItem> NewItem();

    /// Records in ascending real index.
    TItems::iterator begin() { return FItems.begin(); }
    /// The end of the records.
    TItems::iterator end() { return FItems.end(); }
    /// The first record (read only).
    TItems::const_iterator begin() const { return FItems.begin(); }
    /// The end of the records (read only).
    TItems::const_iterator end() const { return FItems.end(); }
    /// The number of hidden rows.
    size_t size() const { return FItems.size(); }
    /// Whether no row is hidden.
    bool empty() const { return FItems.empty(); }
    /// The record at position i (0-based, ascending real index).
    TGridItem* at(size_t i) const { return FItems[i].get(); }

    /// The record of a hidden real row, or null.
    TGridItem* Find(int realRow) const;
    /// Hidden rows with a real index below realRow.
    int CountBelow(int realRow) const;
    /// Identity while nothing is hidden.  RealRowIndex gives the real index of the
    /// displayed row (the rows past the store continue the count).
    int RealRowIndex(int displRow) const;
    /// The displayed index of a real row that is not hidden.
    int DisplRowIndex(int realRow) const { return realRow - CountBelow(realRow); }
    /// The real indices of every record, ascending.
    std::vector<int> Indices() const;

    /// Adds records; false (and nothing added) when one of them has a negative index
    /// or an index that is hidden already.  Records need not be ordered.
    bool Insert(std::unique_ptr<TGridItem> item);
    /// Adds several records at once; false (and nothing added) under the same rule.
    bool InsertAll(TItems items);
    /// Takes records out, ascending.
    std::unique_ptr<TGridItem> Take(int realRow);
    /// The records with a real index from fromReal to toReal, ascending.
    TItems TakeRange(int fromReal, int toReal);
    /// Records hidden at filter level `level` or above.
    TItems TakeLevelsFrom(int level);
    /// Every record, ascending; the store is empty afterwards.
    TItems TakeAll();
    /// Drops every record.
    void Clear() { FItems.clear(); }

    /// Real indices at or past `realRow` move by delta (rows inserted or removed in
    /// front of them).
    void ShiftFrom(int realRow, int delta);
    /// The highest filter level of any record; -1 when empty.
    int HighestLevel() const;

    /// Empty when the records are sound (ascending, distinct, non-negative, levels
    /// not negative); otherwise what is wrong.
    QString CheckConsistency() const;

private:
    TItems FItems;
    TGridItemPool* FPool = nullptr;  // made on the first NewItem()
};
