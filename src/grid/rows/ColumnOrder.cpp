// The column order record and the coupled-grid settings.
#include "rows/ColumnOrder.h"

#include "QelGrid.h"

#include <algorithm>
#include <numeric>

// Positions outside the record map to themselves, so an empty record makes every position its own
// index.
int TColumnOrder::Index(int p) const { return p >= 0 && p < Count() ? FIndex[size_t(p)] : p; }

int TColumnOrder::Position(int index) const
{
    const auto it = std::find(FIndex.begin(), FIndex.end(), index);
    return it == FIndex.end() ? index : int(it - FIndex.begin());
}

void TColumnOrder::Record(int count)
{
    FIndex.resize(size_t(std::max(count, 0)));
    std::iota(FIndex.begin(), FIndex.end(), 0);
}

void TColumnOrder::Move(int fromPos, int toPos)
{
    if (fromPos < 0 || toPos < 0 || fromPos >= Count() || toPos >= Count() || fromPos == toPos)
        return;
    const auto b = FIndex.begin();
    // Rotating one step carries the entry across, e.g. Move(1, 3) turns [0,1,2,3] into [0,2,3,1],
    // and Move(3, 1) turns it into [0,3,1,2].
    if (fromPos < toPos)
        std::rotate(b + fromPos, b + fromPos + 1, b + toPos + 1);
    else
        std::rotate(b + toPos, b + fromPos, b + fromPos + 1);
}

void TColumnOrder::Swap(int pos1, int pos2)
{
    if (pos1 < 0 || pos2 < 0 || pos1 >= Count() || pos2 >= Count())
        return;
    std::swap(FIndex[size_t(pos1)], FIndex[size_t(pos2)]);
}

void TColumnOrder::Lines(int pos, int count)
{
    // An unrecorded (empty) record stays empty, since its positions already equal their indices.
    if (FIndex.empty() || count == 0 || pos < 0)
        return;
    if (count > 0) {
        if (pos > Count())
            return;
        // New indices start at Count(), e.g. inserting 2 at position 1 into [1,0] gives [1,2,3,0].
        const int next = Count();
        std::vector<int32_t> added(static_cast<size_t>(count));
        std::iota(added.begin(), added.end(), next);
        FIndex.insert(FIndex.begin() + pos, added.begin(), added.end());
        return;
    }
    // A removal reaching past the end is clipped to the record.
    const int end = std::min(Count(), pos - count);
    if (pos >= end)
        return;
    // The removed columns' indices go; the indices above each close up.
    std::vector<int32_t> gone(FIndex.begin() + pos, FIndex.begin() + end);
    std::sort(gone.begin(), gone.end());
    FIndex.erase(FIndex.begin() + pos, FIndex.begin() + end);
    // Each index left drops by the number of removed indices below it, e.g. removing positions 1
    // and 2 from [3,0,2,1] leaves [3,1] and then [1,0].
    for (int32_t& v : FIndex)
        v -= int32_t(std::lower_bound(gone.begin(), gone.end(), v) - gone.begin());
}

QString TColumnOrder::CheckConsistency() const
{
    std::vector<char> seen(FIndex.size(), 0);
    for (size_t p = 0; p < FIndex.size(); ++p) {
        const int32_t v = FIndex[p];
        // The range check comes before the lookup in seen, so seen is only indexed inside its
        // size.
        if (v < 0 || size_t(v) >= FIndex.size())
            return QStringLiteral("entry %1 is %2, outside 0 .. %3")
                .arg(p)
                .arg(v)
                .arg(FIndex.size() - 1);
        if (seen[size_t(v)])
            return QStringLiteral("index %1 recorded twice").arg(v);
        seen[size_t(v)] = 1;
    }
    return {};
}

void TSyncGrid::SetGrid(TQelStringGrid* value)
{
    // A grid is never coupled to itself, and setting the same grid again changes nothing.
    if (value == FGrid || value == FOwner)
        return;
    if (FGrid) {
        auto& here = FGrid->SyncGrid().FCoupledHere;
        here.erase(std::remove(here.begin(), here.end(), FOwner), here.end());
    }
    FGrid = value;
    if (FGrid)
        FGrid->SyncGrid().FCoupledHere.push_back(FOwner);
}

TSyncGrid::~TSyncGrid()
{
    SetGrid(nullptr);
    // FGrid is cleared directly, since SetGrid would erase from FCoupledHere while this loop walks
    // it.
    for (TQelStringGrid* g : FCoupledHere)
        g->SyncGrid().FGrid = nullptr;
}
