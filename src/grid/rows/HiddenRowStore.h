// The hidden rows of a grid: one record per row taken out of the store, kept in
// ascending order of the row's real index.  Every record holds a real index, whatever
// operation hid it, so the mapping between real and displayed rows is two binary
// searches and rows come back exactly where they were.
#pragma once

#include "QelObj.h"

#include <QString>

#include <memory>
#include <vector>

class THiddenRowStore {
public:
    using TItems = std::vector<std::unique_ptr<TGridItem>>;

    THiddenRowStore() = default;
    THiddenRowStore(const THiddenRowStore&) = delete;
    THiddenRowStore& operator=(const THiddenRowStore&) = delete;

    // Records in ascending real index.
    TItems::iterator begin() { return FItems.begin(); }
    TItems::iterator end() { return FItems.end(); }
    TItems::const_iterator begin() const { return FItems.begin(); }
    TItems::const_iterator end() const { return FItems.end(); }
    size_t size() const { return FItems.size(); }
    bool empty() const { return FItems.empty(); }
    TGridItem* at(size_t i) const { return FItems[i].get(); }

    // The record of a hidden real row, or null.
    TGridItem* Find(int realRow) const;
    // Hidden rows with a real index below realRow.
    int CountBelow(int realRow) const;
    // Identity while nothing is hidden.  RealRowIndex gives the real index of the
    // displayed row (the rows past the store continue the count).
    int RealRowIndex(int displRow) const;
    int DisplRowIndex(int realRow) const { return realRow - CountBelow(realRow); }
    // The real indices of every record, ascending.
    std::vector<int> Indices() const;

    // Adds records; false (and nothing added) when one of them has a negative index
    // or an index that is hidden already.  Records need not be ordered.
    bool Insert(std::unique_ptr<TGridItem> item);
    bool InsertAll(TItems items);
    // Takes records out, ascending.
    std::unique_ptr<TGridItem> Take(int realRow);
    TItems TakeRange(int fromReal, int toReal);
    // Records hidden at filter level `level` or above.
    TItems TakeLevelsFrom(int level);
    TItems TakeAll();
    void Clear() { FItems.clear(); }

    // Real indices at or past `realRow` move by delta (rows inserted or removed in
    // front of them).
    void ShiftFrom(int realRow, int delta);
    // The highest filter level of any record; -1 when empty.
    int HighestLevel() const;

    // Empty when the records are sound (ascending, distinct, non-negative, levels
    // not negative); otherwise what is wrong.
    QString CheckConsistency() const;

private:
    TItems FItems;
};
