// The records and the two cell maps of the dependency index (DependencyIndex.cpp,
// DependencyIndexMove.cpp): an open-addressing hash map from a cell to a 32-bit
// value, and the heads of the reverse lists, kept in dense per-column arrays where
// the read cells of a column lie close together and in the hash map elsewhere.
// Internal to the index; kept apart from its logic because they are plain storage.
#pragma once

#include "DependencyIndex.h"
#include "LineEdit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// The records of the index: a formula cell, a reverse entry (a cell read by a
// formula), a big range read by a formula.
struct TDependencyIndex::Node {
    int32_t Col = 0;
    int32_t Row = 0;
    uint32_t PrecBegin = 0;
    uint32_t PrecCount = 0;
    // Scratch state of a plan, valid while Stamp equals the plan's stamp.
    uint32_t Stamp = 0;
    int32_t TIndex = 0;
    int32_t TLow = 0;
    bool Alive = false;
    bool OnStack = false;
    bool SelfLoop = false;
};

struct TDependencyIndex::RevEntry {
    TDependencyIndex* Dst = nullptr;
    int32_t DstNode = -1;
    int32_t Next = -1;
};

struct TDependencyIndex::BigRange {
    TGridRect Rect;
    TDependencyIndex* Dst = nullptr;
    int32_t DstNode = -1;  // -1: removed
};

// The key of a cell in the maps: column in the high half, row in the low.
inline uint64_t cellKey(int32_t col, int32_t row)
{
    return (uint64_t(uint32_t(col)) << 32) | uint64_t(uint32_t(row));
}

// Open-addressing hash map from a cell key to a 32-bit value (linear probing,
// backward-shift deletion).  Far smaller than a node-based map for the hundreds
// of thousands of entries a large sheet has.
class TDependencyIndex::CellMap {
public:
    static constexpr uint64_t kEmpty = std::numeric_limits<uint64_t>::max();

    int32_t Find(uint64_t key) const
    {
        if (slots_.empty())
            return -1;
        size_t mask = slots_.size() - 1;
        for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.Key() == key)
                return s.Value;
            if (s.Key() == kEmpty)
                return -1;
        }
    }

    // Returns a reference to the value of key, inserting it with def when missing.
    int32_t& Upsert(uint64_t key, int32_t def)
    {
        if ((count_ + 1) * 5 >= slots_.size() * 4)
            grow(slots_.empty() ? 64 : slots_.size() * 2);
        size_t mask = slots_.size() - 1;
        for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.Key() == key)
                return s.Value;
            if (s.Key() == kEmpty) {
                s.SetKey(key);
                s.Value = def;
                ++count_;
                return s.Value;
            }
        }
    }

    // Makes room for n keys without rehashing.
    void Reserve(size_t n)
    {
        size_t want = 64;
        while (want * 4 <= n * 5)
            want *= 2;
        if (want > slots_.size())
            grow(want);
    }

    void Erase(uint64_t key)
    {
        if (slots_.empty())
            return;
        size_t mask = slots_.size() - 1;
        size_t i = hash(key) & mask;
        while (true) {
            if (slots_[i].Key() == kEmpty)
                return;
            if (slots_[i].Key() == key)
                break;
            i = (i + 1) & mask;
        }
        // Shift later entries of the probe run back into the hole.
        size_t hole = i;
        for (size_t j = (hole + 1) & mask; slots_[j].Key() != kEmpty; j = (j + 1) & mask) {
            size_t home = hash(slots_[j].Key()) & mask;
            bool movable = (hole <= j) ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole].SetKey(kEmpty);
        --count_;
    }

    void Clear()
    {
        slots_.clear();
        slots_.shrink_to_fit();
        count_ = 0;
    }

    // Empties the map, keeping its room, and fills it with n keys that are
    // all distinct: key(i) -> value(i).  The slot of a key a few steps ahead
    // is fetched early, so the cache misses of the refill overlap.
    template <typename Key, typename Value>
    void Refill(size_t n, Key&& key, Value&& value)
    {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        count_ = 0;
        Reserve(n);
        const size_t mask = slots_.size() - 1;
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                __builtin_prefetch(&slots_[hash(key(i + kAhead)) & mask], 1);
            const uint64_t k = key(i);
            size_t j = hash(k) & mask;
            while (slots_[j].Key() != kEmpty)
                j = (j + 1) & mask;
            slots_[j].SetKey(k);
            slots_[j].Value = value(i);
            ++count_;
        }
    }

    template <typename F>
    void ForEach(F&& f) const
    {
        for (const Slot& s : slots_)
            if (s.Key() != kEmpty)
                f(s.Key(), s.Value);
    }

private:
    // 12 bytes: the key as two 32-bit halves keeps the slot free of padding.
    struct Slot {
        uint32_t Hi = 0xFFFFFFFFu;
        uint32_t Lo = 0xFFFFFFFFu;
        int32_t Value = -1;
        uint64_t Key() const { return (uint64_t(Hi) << 32) | Lo; }
        void SetKey(uint64_t k)
        {
            Hi = uint32_t(k >> 32);
            Lo = uint32_t(k);
        }
    };

    static size_t hash(uint64_t x)
    {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return size_t(x ^ (x >> 31));
    }

    void grow(size_t newSize)
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(newSize, Slot{});
        count_ = 0;
        size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.Key() == kEmpty)
                continue;
            size_t i = hash(s.Key()) & mask;
            while (slots_[i].Key() != kEmpty)
                i = (i + 1) & mask;
            slots_[i] = s;
            ++count_;
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// Cell -> first reverse entry.  Columns whose read cells lie close together
// (decided when the reverse part is built) keep their heads in a plain array
// over the rows they span, so the look-ups of a plan and of the build are an
// index operation; every other cell goes to the hash map.  A cell's head lives
// in the array exactly when its column has one and its row lies inside it.
class TDependencyIndex::CellHeads {
public:
    int32_t Find(int32_t col, int32_t row) const
    {
        if (const int32_t* d = denseSlot(col, row))
            return *d;
        return sparse_.Find(cellKey(col, row));
    }

    // The head of (col, row), -1 when it has none yet; valid until the next call.
    int32_t& Upsert(int32_t col, int32_t row)
    {
        if (int32_t* d = denseSlot(col, row))
            return *d;
        return sparse_.Upsert(cellKey(col, row), -1);
    }

    // Sets the head of (col, row); -1 forgets the cell.
    void Set(int32_t col, int32_t row, int32_t head)
    {
        if (int32_t* d = denseSlot(col, row))
            *d = head;
        else if (head < 0)
            sparse_.Erase(cellKey(col, row));
        else
            sparse_.Upsert(cellKey(col, row), -1) = head;
    }

    // Where the column arrays are (index: column; Size 0: none).
    struct DenseView {
        int32_t* Heads = nullptr;
        uint32_t Lo = 0;
        uint32_t Size = 0;
    };
    const DenseView* DenseViews() const { return views_.data(); }
    size_t DenseViewCount() const { return views_.size(); }

    // Gives column col an array for rows lo..hi (only while it holds nothing).
    void MakeDense(int32_t col, int32_t lo, int32_t hi)
    {
        if (size_t(col) >= views_.size()) {
            views_.resize(size_t(col) + 1);
            store_.resize(size_t(col) + 1);
        }
        store_[size_t(col)].assign(size_t(int64_t(hi) - lo + 1), -1);
        views_[size_t(col)] = DenseView{store_[size_t(col)].data(), uint32_t(lo),
                                        uint32_t(store_[size_t(col)].size())};
    }

    void ReserveSparse(size_t keys) { sparse_.Reserve(keys); }

    // Lines inserted or removed (TLineEdit in grid coordinates): the heads
    // move with their cells.  Cells on removed lines must hold no head.
    void Shift(bool columns, const TLineEdit& edit)
    {
        const int64_t at = edit.At, count = edit.Count;
        if (columns) {
            if (count > 0) {
                if (at < int64_t(views_.size())) {
                    views_.insert(views_.begin() + at, size_t(count), DenseView{});
                    store_.insert(store_.begin() + at, size_t(count), std::vector<int32_t>{});
                }
            } else if (at < int64_t(views_.size())) {
                const int64_t end = std::min<int64_t>(at - count, int64_t(views_.size()));
                views_.erase(views_.begin() + at, views_.begin() + end);
                store_.erase(store_.begin() + at, store_.begin() + end);
            }
        } else {
            for (size_t c = 0; c < views_.size(); ++c) {
                DenseView& v = views_[c];
                if (v.Size == 0)
                    continue;
                std::vector<int32_t>& heads = store_[c];
                const int64_t lo = v.Lo, hi = int64_t(v.Lo) + v.Size;  // rows lo .. hi-1
                if (count > 0) {
                    if (at <= lo)
                        v.Lo = uint32_t(std::min<int64_t>(lo + count, INT32_MAX));
                    else if (at < hi)
                        heads.insert(heads.begin() + (at - lo), size_t(count), -1);
                } else {
                    const int64_t end = at - count;
                    const int64_t from = std::max(at, lo), to = std::min(end, hi);
                    if (from < to)
                        heads.erase(heads.begin() + (from - lo), heads.begin() + (to - lo));
                    if (end <= lo)
                        v.Lo = uint32_t(lo + count);
                    else if (at < lo)
                        v.Lo = uint32_t(at);
                }
                v.Heads = heads.data();
                v.Size = uint32_t(heads.size());
            }
        }
        std::vector<std::pair<uint64_t, int32_t>> moved;
        sparse_.ForEach([&](uint64_t key, int32_t head) { moved.emplace_back(key, head); });
        if (moved.empty())
            return;
        sparse_.Clear();
        sparse_.Reserve(moved.size());
        for (auto [key, head] : moved) {
            int64_t c = int32_t(key >> 32), r = int32_t(uint32_t(key));
            int64_t& v = columns ? c : r;
            if (!edit.MoveLine(v))
                continue;
            v = std::min<int64_t>(v, INT32_MAX);
            sparse_.Upsert(cellKey(int32_t(c), int32_t(r)), -1) = head;
        }
    }

    // Lines moved or exchanged (TLineChange in grid coordinates): the heads move with
    // their cells.  A column's array moves with its column; rows rearranged inside a
    // column's array are rearranged in place.
    void Move(bool columns, const TLineChange& change)
    {
        const int64_t first = change.First(), last = change.Last();
        auto changes = [&](int64_t v) {
            return change.IsSwap ? v == change.Swap.A || v == change.Swap.B
                                 : v >= first && v <= last;
        };
        std::vector<std::pair<uint64_t, int32_t>> moved;  // (new cell, head)
        if (columns)
            moveDenseColumns(change, first, last);
        else
            for (size_t c = 0; c < views_.size(); ++c)
                moveDenseRows(int32_t(c), change, first, last, moved);
        std::vector<uint64_t> gone;
        sparse_.ForEach([&](uint64_t key, int32_t head) {
            const int32_t c = int32_t(key >> 32), r = int32_t(uint32_t(key));
            if (!changes(columns ? c : r))
                return;
            gone.push_back(key);
            const auto to = int32_t(change.MoveLine(columns ? c : r));
            moved.emplace_back(columns ? cellKey(to, r) : cellKey(c, to), head);
        });
        for (uint64_t key : gone)
            sparse_.Erase(key);
        for (const auto& m : moved)
            Set(int32_t(m.first >> 32), int32_t(uint32_t(m.first)), m.second);
    }

    void Clear()
    {
        views_.clear();
        views_.shrink_to_fit();
        store_.clear();
        store_.shrink_to_fit();
        sparse_.Clear();
    }

    // Calls f(col, row, head) for every cell with a head.
    template <typename F>
    void ForEach(F&& f) const
    {
        for (size_t c = 0; c < views_.size(); ++c) {
            const DenseView& v = views_[c];
            for (uint32_t k = 0; k < v.Size; ++k)
                if (v.Heads[k] >= 0)
                    f(int32_t(c), int32_t(v.Lo + k), v.Heads[k]);
        }
        sparse_.ForEach([&](uint64_t key, int32_t head) {
            f(int32_t(key >> 32), int32_t(uint32_t(key)), head);
        });
    }

private:
    void moveDenseColumns(const TLineChange& change, int64_t first, int64_t last)
    {
        struct TTaken {
            size_t To;
            DenseView View;
            std::vector<int32_t> Heads;
        };
        std::vector<TTaken> taken;
        for (int64_t c = first; c <= last && c < int64_t(views_.size()); ++c) {
            if (views_[size_t(c)].Size == 0)
                continue;
            taken.push_back(TTaken{size_t(change.MoveLine(c)), views_[size_t(c)],
                                   std::move(store_[size_t(c)])});
            views_[size_t(c)] = DenseView{};
            store_[size_t(c)] = std::vector<int32_t>{};
        }
        for (TTaken& t : taken) {
            if (t.To >= views_.size()) {
                views_.resize(t.To + 1);
                store_.resize(t.To + 1);
            }
            views_[t.To] = t.View;  // the heads keep their buffer
            store_[t.To] = std::move(t.Heads);
        }
    }

    // Column col's array: rearranged in place when it holds every line that changes
    // place; otherwise its heads on such lines leave for `moved`.
    void moveDenseRows(int32_t col, const TLineChange& change, int64_t first, int64_t last,
                       std::vector<std::pair<uint64_t, int32_t>>& moved)
    {
        const DenseView& v = views_[size_t(col)];
        if (v.Size == 0)
            return;
        const int64_t lo = v.Lo, hi = int64_t(v.Lo) + v.Size - 1;
        if (hi < first || lo > last)
            return;
        int32_t* h = store_[size_t(col)].data();
        if (lo <= first && last <= hi) {
            if (change.IsSwap) {
                std::swap(h[change.Swap.A - lo], h[change.Swap.B - lo]);
            } else {
                const TLineMove& m = change.Move;
                if (m.Before > m.At)
                    std::rotate(h + (m.At - lo), h + (m.At + m.Count - lo), h + (m.Before - lo));
                else
                    std::rotate(h + (m.Before - lo), h + (m.At - lo), h + (m.At + m.Count - lo));
            }
            return;
        }
        for (int64_t r = std::max(lo, first); r <= std::min(hi, last); ++r) {
            int32_t& slot = h[r - lo];
            if (slot < 0 || change.MoveLine(r) == r)
                continue;
            moved.emplace_back(cellKey(col, int32_t(change.MoveLine(r))), slot);
            slot = -1;
        }
    }

    int32_t* denseSlot(int32_t col, int32_t row) const
    {
        if (size_t(uint32_t(col)) >= views_.size())
            return nullptr;
        const DenseView& v = views_[size_t(col)];
        const uint32_t k = uint32_t(row) - v.Lo;
        return k < v.Size ? v.Heads + k : nullptr;
    }

    std::vector<DenseView> views_;
    std::vector<std::vector<int32_t>> store_;
    CellMap sparse_;
};
