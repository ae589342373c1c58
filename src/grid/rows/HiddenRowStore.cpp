/*
 * Keeps a grid's hidden-row records in a vector of owning pointers sorted by real index. Records
 * come from a pool in which a 16-byte header before each record names its pool, or holds null for
 * a record made on the heap. The pool carves slots from blocks of 4096 and reuses freed slots
 * through a free list. The class operator delete reads the header to send the room back to the
 * pool or to the heap. The store makes the pool on the first NewItem and, when destroyed, either
 * frees it or marks it orphaned so that the last freed record frees it.
 */
#include "rows/HiddenRowStore.h"

#include <algorithm>
#include <new>

// ---------------------------------------------------------------------------
// The records' pool

// Under AddressSanitizer every slot is an allocation of its own, so that a record used
// after it was freed is still reported.
#if defined(__SANITIZE_ADDRESS__)
#define ZELK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_POOL_OFF 1
#endif
#endif
#ifndef ZELK_POOL_OFF
// Pooling is on unless one of the sanitizer checks above switched it off.
#define ZELK_POOL_OFF 0
#endif

// Every record is preceded by a header naming the pool it lives in (null for a record
// on the heap), so that `delete` finds its way back whichever way it was made.
class TGridItemPool {
public:
    static constexpr size_t kHeader = 16;  // keeps the record aligned as new would
    // Header plus record, rounded up to a multiple of 16: a 100-byte record would take (16 + 100 +
    // 15) / 16 * 16 = 128 bytes.
    static constexpr size_t kSlot = (kHeader + sizeof(TGridItem) + 15) / 16 * 16;

    TGridItemPool() = default;
    TGridItemPool(const TGridItemPool&) = delete;
    TGridItemPool& operator=(const TGridItemPool&) = delete;

    // Room for one slot (uninitialised).
    void* Take()
    {
        // FLive counts slots handed out and not yet given back, in both modes; it decides when an
        // orphaned pool may go.
        ++FLive;
#if ZELK_POOL_OFF
        return ::operator new(kSlot);
#else
        if (FFree) {
            void* p = FFree;
            // A freed slot holds the next free slot in its first word, so popping one costs no
            // allocation.
            FFree = *static_cast<void**>(p);
            return p;
        }
        if (FLeft == 0) {
            // Blocks are only released with the pool, so their room is reused rather than returned
            // while the pool lives.
            FBlocks.emplace_back(new TSlot[kBlockSlots]);
            FUncarved = FBlocks.back().get();
            FLeft = kBlockSlots;
        }
        --FLeft;
        return FUncarved++;
#endif
    }
    // The room of a destroyed record.
    void Give(void* p) noexcept
    {
        --FLive;
#if ZELK_POOL_OFF
        ::operator delete(p);
#else
        *static_cast<void**>(p) = FFree;
        FFree = p;
#endif
    }
    size_t Live() const { return FLive; }
    // The store is gone: the last record freed frees the pool.
    bool Orphaned = false;

private:
    // With 16-byte alignment and a 16-byte header, the record after the header is 16-aligned too.
    struct alignas(16) TSlot {
        unsigned char Bytes[kSlot];
    };
#if !ZELK_POOL_OFF
    static constexpr size_t kBlockSlots = 4096;
    std::vector<std::unique_ptr<TSlot[]>> FBlocks;
    void* FFree = nullptr;
    TSlot* FUncarved = nullptr;
    size_t FLeft = 0;
#endif
    size_t FLive = 0;
};

void* TGridItem::operator new(size_t size)
{
    void* slot = ::operator new(TGridItemPool::kHeader + size);
    *static_cast<TGridItemPool**>(slot) = nullptr;
    return static_cast<unsigned char*>(slot) + TGridItemPool::kHeader;
}

void* TGridItem::operator new(size_t size, TGridItemPool& pool)
{
    // A record too big for a slot, such as a larger derived type, falls back to the heap form.
    if (TGridItemPool::kHeader + size > TGridItemPool::kSlot)
        return operator new(size);
    void* slot = pool.Take();
    *static_cast<TGridItemPool**>(slot) = &pool;
    return static_cast<unsigned char*>(slot) + TGridItemPool::kHeader;
}

void TGridItem::operator delete(void* p) noexcept
{
    if (!p)
        return;
    void* slot = static_cast<unsigned char*>(p) - TGridItemPool::kHeader;
    TGridItemPool* pool = *static_cast<TGridItemPool**>(slot);
    if (!pool) {
        ::operator delete(slot);
        return;
    }
    pool->Give(slot);
    // A store already destroyed leaves its pool orphaned; the last record to come back frees the
    // pool.
    if (pool->Orphaned && pool->Live() == 0)
        delete pool;
}

// Called only when a constructor throws inside a pool new-expression; the header already names the
// pool, so the plain delete handles it.
void TGridItem::operator delete(void* p, TGridItemPool&) noexcept { operator delete(p); }

THiddenRowStore::~THiddenRowStore()
{
    // Records still held here are freed first, so Live() then counts only the records that callers
    // took out and still hold.
    FItems.clear();
    if (!FPool)
        return;
    if (FPool->Live() == 0)
        delete FPool;
    else
        FPool->Orphaned = true;
}

std::unique_ptr<TGridItem> THiddenRowStore::NewItem()
{
    if (!FPool)
        FPool = new TGridItemPool;
    return std::unique_ptr<TGridItem>(new (*FPool) TGridItem());
}

// ---------------------------------------------------------------------------
// The store

namespace {

bool LessIdx(const std::unique_ptr<TGridItem>& item, int r) { return item->FIdx < r; }
bool LessItem(const std::unique_ptr<TGridItem>& a, const std::unique_ptr<TGridItem>& b)
{
    return a->FIdx < b->FIdx;
}

}  // namespace

TGridItem* THiddenRowStore::Find(int realRow) const
{
    auto it = std::lower_bound(FItems.begin(), FItems.end(), realRow, LessIdx);
    return it != FItems.end() && (*it)->FIdx == realRow ? it->get() : nullptr;
}

int THiddenRowStore::CountBelow(int realRow) const
{
    return int(std::lower_bound(FItems.begin(), FItems.end(), realRow, LessIdx) - FItems.begin());
}

int THiddenRowStore::RealRowIndex(int displRow) const
{
    if (FItems.empty() || displRow < 0)
        return displRow;
    // Record k hides real row FIdx_k; FIdx_k - k is the displayed row in front of which
    // it sits, a non-decreasing sequence.  Every record sitting at or before displRow
    // pushes the real index one further.
    size_t lo = 0, hi = FItems.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        // FIdx_k - k is non-decreasing, so the search finds how many records sit at or before
        // displRow. With rows 2 and 3 hidden, both keys are 2: displayed 1 gives 0 records and
        // stays 1, while displayed 2 gives 2 records and becomes real 4.
        if (FItems[mid]->FIdx - int(mid) <= displRow)
            lo = mid + 1;
        else
            hi = mid;
    }
    return displRow + int(lo);
}

std::vector<int> THiddenRowStore::Indices() const
{
    std::vector<int> out;
    out.reserve(FItems.size());
    for (const auto& item : FItems)
        out.push_back(item->FIdx);
    return out;
}

bool THiddenRowStore::Insert(std::unique_ptr<TGridItem> item)
{
    if (!item || item->FIdx < 0)
        return false;
    auto it = std::lower_bound(FItems.begin(), FItems.end(), item->FIdx, LessIdx);
    // Each real row has at most one record; a second one is refused, and the unique_ptr parameter
    // frees it on return.
    if (it != FItems.end() && (*it)->FIdx == item->FIdx)
        return false;
    FItems.insert(it, std::move(item));
    return true;
}

bool THiddenRowStore::InsertAll(TItems items)
{
    // Callers mostly hand over records in ascending order already: one pass checks
    // them, and no sort for them.
    bool ascending = true;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i] || items[i]->FIdx < 0)
            return false;
        // The comparison is strict, so two adjacent equal indices also force the sort, and the
        // check after it then rejects them.
        ascending = ascending && (i == 0 || items[i - 1]->FIdx < items[i]->FIdx);
    }
    if (!ascending) {
        std::sort(items.begin(), items.end(), LessItem);
        for (size_t i = 1; i < items.size(); ++i)
            if (items[i]->FIdx == items[i - 1]->FIdx)
                return false;
    }
    if (FItems.empty()) {
        // An empty store takes the vector over as it is, since it is already checked and
        // ascending.
        FItems = std::move(items);
        return true;
    }
    // Both ascend: one walk finds a real row that is hidden already.
    for (size_t i = 0, j = 0; i < items.size(); ++i) {
        // Both lists ascend, so j never moves back, and the check costs one pass over each list.
        while (j < FItems.size() && FItems[j]->FIdx < items[i]->FIdx)
            ++j;
        if (j < FItems.size() && FItems[j]->FIdx == items[i]->FIdx)
            return false;
    }
    // One merge instead of one insertion per record.
    TItems merged;
    merged.reserve(FItems.size() + items.size());
    std::merge(std::make_move_iterator(FItems.begin()), std::make_move_iterator(FItems.end()),
               std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
               std::back_inserter(merged), LessItem);
    FItems = std::move(merged);
    return true;
}

std::unique_ptr<TGridItem> THiddenRowStore::Take(int realRow)
{
    auto it = std::lower_bound(FItems.begin(), FItems.end(), realRow, LessIdx);
    if (it == FItems.end() || (*it)->FIdx != realRow)
        return nullptr;
    std::unique_ptr<TGridItem> item = std::move(*it);
    FItems.erase(it);
    return item;
}

THiddenRowStore::TItems THiddenRowStore::TakeRange(int fromReal, int toReal)
{
    TItems out;
    if (toReal < fromReal)
        return out;
    auto first = std::lower_bound(FItems.begin(), FItems.end(), fromReal, LessIdx);
    auto last = first;
    // The range is inclusive at both ends, and the scan stops at the first index past toReal.
    while (last != FItems.end() && (*last)->FIdx <= toReal)
        ++last;
    out.assign(std::make_move_iterator(first), std::make_move_iterator(last));
    FItems.erase(first, last);
    return out;
}

THiddenRowStore::TItems THiddenRowStore::TakeLevelsFrom(int level)
{
    TItems out, keep;
    keep.reserve(FItems.size());
    // Each record goes to exactly one list, in its original order, so both the kept and the taken
    // records stay ascending.
    for (auto& item : FItems)
        (item->FLevel >= level ? out : keep).push_back(std::move(item));
    FItems = std::move(keep);
    return out;
}

THiddenRowStore::TItems THiddenRowStore::TakeAll()
{
    TItems out = std::move(FItems);
    // A moved-from vector is only valid but unspecified, so clear() makes the store certainly
    // empty.
    FItems.clear();
    return out;
}

void THiddenRowStore::ShiftFrom(int realRow, int delta)
{
    // Records below realRow keep their index. A negative delta keeps the order only when it does
    // not carry a record to or below the record in front of it.
    for (auto it = std::lower_bound(FItems.begin(), FItems.end(), realRow, LessIdx);
         it != FItems.end(); ++it)
        (*it)->FIdx += delta;
}

int THiddenRowStore::HighestLevel() const
{
    // -1 is returned for an empty store; any record's level then replaces it.
    int level = -1;
    for (const auto& item : FItems)
        level = std::max(level, item->FLevel);
    return level;
}

QString THiddenRowStore::CheckConsistency() const
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TGridItem* item = FItems[i].get();
        if (!item)
            return QStringLiteral("record %1 is missing").arg(i);
        if (item->FIdx < 0)
            return QStringLiteral("record %1 has the negative row %2").arg(i).arg(item->FIdx);
        if (item->FLevel < 0)
            return QStringLiteral("record of row %1 has the negative level %2")
                .arg(item->FIdx)
                .arg(item->FLevel);
        if (i > 0 && FItems[i - 1]->FIdx >= item->FIdx)
            return QStringLiteral("rows %1 and %2 are out of order")
                .arg(FItems[i - 1]->FIdx)
                .arg(item->FIdx);
        // Every object must have a text at the same position, so there must be no more objects
        // than texts.
        if (item->FObjects.size() > size_t(item->FTexts.size()))
            return QStringLiteral("record of row %1 has more objects than texts").arg(item->FIdx);
    }
    return QString();
}
