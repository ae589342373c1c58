/*
 * Stores the calculation state of formula cells in one pool of entries, found through 64-row
 * column pages that a linear-probing hash map locates by (column, row / 64). Freed entries and
 * text slots are reused before the pools grow, so a reference from Get can move when an entry is
 * added. Compiled programs are stored once each, found by a hash of their steps, and tagged with
 * an era so that clearing invalidates every holder without visiting it. Structural edits rewrite
 * entry coordinates, then rebuild all pages from the pool.
 */
#include "CalcTable.h"

#include "LineEdit.h"

#include <algorithm>

uint32_t TCalcTable::AddPage(uint64_t key)
{
    // Keeps the map at most half full, in power-of-two sizes so the mask works: at 64 slots the
    // 33rd page grows it to 128.
    if ((FPages.size() + 1) * 2 > FMap.size())
        GrowMap(FMap.empty() ? 64 : FMap.size() * 2);
    const uint32_t page = uint32_t(FPages.size());
    FPages.emplace_back();
    std::fill(std::begin(FPages.back().Slots), std::end(FPages.back().Slots), 0u);
    const size_t mask = FMap.size() - 1;
    size_t i = Hash(key) & mask;
    // Probing ends because the map always keeps an empty slot.
    while (FMap[i].Key != kNoKey)
        i = (i + 1) & mask;
    FMap[i] = TMapSlot{key, page};
    FLastKey = key;
    FLastPage = page;
    // The key now has a page, so a cached miss for it would be wrong.
    if (FLastMissKey == key)
        FLastMissKey = kNoKey;
    return page;
}

// slotCount must be a power of two; each kept key is probed again into the new array.
void TCalcTable::GrowMap(size_t slotCount)
{
    std::vector<TMapSlot> old;
    old.swap(FMap);
    FMap.assign(slotCount, TMapSlot());
    const size_t mask = slotCount - 1;
    for (const TMapSlot& m : old) {
        if (m.Key == kNoKey)
            continue;
        size_t i = Hash(m.Key) & mask;
        while (FMap[i].Key != kNoKey)
            i = (i + 1) & mask;
        FMap[i] = m;
    }
}

TCalcEntry& TCalcTable::Get(int32_t col, int32_t row)
{
    const uint64_t key = PageKey(col, row);
    uint32_t page = FindPage(key);
    if (page == kNoPage)
        page = AddPage(key);
    // The row's low six bits pick the slot, taken unsigned so negative rows also land in 0..63:
    // row 130 is slot 2 of page 2.
    uint32_t& slot = FPages[page].Slots[uint32_t(row) & (kPageRows - 1)];
    // Slots store the entry index plus one, so zero means none.
    if (slot)
        return FEntries[slot - 1];
    uint32_t index;
    // Reusing a freed index avoids growth; appending may reallocate the pool and invalidate
    // earlier references.
    if (!FFreeEntries.empty()) {
        index = FFreeEntries.back();
        FFreeEntries.pop_back();
    } else {
        index = uint32_t(FEntries.size());
        FEntries.emplace_back();
    }
    slot = index + 1;
    TCalcEntry& e = FEntries[index];
    // A reused entry may hold old values, so it is reset first.
    e = TCalcEntry();
    e.Col = col;
    e.Row = row;
    e.Flags = TCalcEntry::fUsed;
    ++FCount;
    return e;
}

void TCalcTable::Remove(int32_t col, int32_t row)
{
    if (FCount == 0)
        return;
    const uint32_t page = FindPage(PageKey(col, row));
    if (page == kNoPage)
        return;
    uint32_t& slot = FPages[page].Slots[uint32_t(row) & (kPageRows - 1)];
    if (!slot)
        return;
    TCalcEntry& e = FEntries[slot - 1];
    // Text and program are released first so the text free list and the holder count stay right;
    // the page stays even when empty.
    ReleaseText(e);
    DropProgram(e);
    e = TCalcEntry();
    FFreeEntries.push_back(slot - 1);
    slot = 0;
    --FCount;
}

void TCalcTable::Clear()
{
    // Swapping with empty vectors frees the memory, which clear() would keep.
    std::vector<TCalcEntry>().swap(FEntries);
    std::vector<uint32_t>().swap(FFreeEntries);
    std::vector<TPage>().swap(FPages);
    std::vector<TMapSlot>().swap(FMap);
    FCount = 0;
    FLastKey = kNoKey;
    FLastPage = kNoPage;
    FLastMissKey = kNoKey;
    FTexts.clear();
    FFreeTexts.clear();
    ClearPrograms();
}

void TCalcTable::ClearStates()
{
    for (TCalcEntry& e : FEntries)
        if (e.Used()) {
            // Only the state is reset; cached values, text and programs stay.
            e.Flags &= uint8_t(~TCalcEntry::fCalculated);
            e.ErrFrom = 0;
            e.ErrLen = 0;
        }
}

size_t TCalcTable::MemoryUse() const
{
    size_t n = FEntries.capacity() * sizeof(TCalcEntry) +
               FFreeEntries.capacity() * sizeof(uint32_t) + FPages.capacity() * sizeof(TPage) +
               FMap.capacity() * sizeof(TMapSlot) + FTexts.capacity() * sizeof(QString) +
               FPrograms.capacity() * sizeof(TFastOp) +
               FProgramStarts.capacity() * sizeof(uint32_t);
    for (const QString& s : FTexts)
        n += size_t(s.capacity()) * 2;
    return n;
}

void TCalcTable::Reserve(size_t n)
{
    FEntries.reserve(n);
    // Pages for n entries in whole columns, and a map at most half full.
    const size_t pages = n / kPageRows + 1;
    FPages.reserve(pages);
    size_t mapSlots = 64;
    while (mapSlots < pages * 2)
        mapSlots *= 2;
    if (mapSlots > FMap.size())
        GrowMap(mapSlots);
}

void TCalcTable::ReleaseText(TCalcEntry& e)
{
    if (e.IsText()) {
        FTexts[e.TextIndex] = QString();
        FFreeTexts.push_back(e.TextIndex);
        e.Flags &= uint8_t(~TCalcEntry::fIsText);
    }
}

void TCalcTable::SetValue(TCalcEntry& e, const TFormulaValue& v)
{
    if (v.IsText()) {
        // An entry already holding text overwrites its own slot instead of taking another.
        if (!e.IsText()) {
            if (!FFreeTexts.empty()) {
                e.TextIndex = FFreeTexts.back();
                FFreeTexts.pop_back();
            } else {
                e.TextIndex = uint32_t(FTexts.size());
                FTexts.emplace_back();
            }
        }
        FTexts[e.TextIndex] = v.Text;
        e.Number = 0.0;
        e.Flags |= TCalcEntry::fIsText;
    } else {
        ReleaseText(e);
        e.Number = v.Number;
    }
    // fCalculated is left to the caller.
    e.Flags |= TCalcEntry::fHasValue;
}

void TCalcTable::GetValue(const TCalcEntry& e, TFormulaValue& v) const
{
    if (e.HasValue() && e.IsText()) {
        v.Kind = TFormulaValue::fvText;
        v.Number = 0.0;
        v.Text = FTexts[e.TextIndex];
    } else {
        v.Kind = TFormulaValue::fvNumber;
        // An entry with no value reads as the number 0; a stale one still returns its old value.
        v.Number = e.HasValue() ? e.Number : 0.0;
        if (!v.Text.isEmpty())
            v.Text.resize(0);
    }
}

// ---- compiled formulas ----

namespace {

uint64_t HashSteps(std::span<const TFastOp> ops)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (const TFastOp& op : ops) {
        h = (h ^ op.Code) * 0x100000001b3ull;
        h = (h ^ uint32_t(op.Arg)) * 0x100000001b3ull;
    }
    return h;
}

bool SameSteps(std::span<const TFastOp> a, std::span<const TFastOp> b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].Code != b[k].Code || a[k].Arg != b[k].Arg)
            return false;
    return true;
}

}  // namespace

void TCalcTable::SetProgram(TCalcEntry& e, std::span<const TFastOp> ops)
{
    // Dropping first keeps a re-set entry from being counted twice among the holders.
    DropProgram(e);
    if (ops.empty() || ops.size() > size_t(INT32_MAX))
        return;
    // Programs that no cell holds any more are dropped with the rest once they
    // outnumber the cells that hold one.
    if (FProgramStarts.size() > 1024 && FProgramStarts.size() > 2 * FProgramHolders)
        ClearPrograms();
    const uint64_t hash = HashSteps(ops);
    uint32_t index = 0;
    const auto it = FProgramByHash.find(hash);
    if (it != FProgramByHash.end()) {
        const TFastOp* head = &FPrograms[FProgramStarts[it->second]];
        // A hash match is confirmed step by step; the header's Arg is the step count.
        if (SameSteps({head + 1, size_t(head->Arg)}, ops))
            index = it->second + 1;
    }
    if (index == 0) {
        // The index must fit the low 24 bits of Program and offsets must fit 32 bits; otherwise
        // the entry stays without a program.
        if (FProgramStarts.size() >= 0xFFFFFF || FPrograms.size() + ops.size() + 1 > UINT32_MAX)
            return;
        FProgramStarts.push_back(uint32_t(FPrograms.size()));
        FPrograms.push_back({TFastOp::Header, int32_t(ops.size())});
        FPrograms.insert(FPrograms.end(), ops.begin(), ops.end());
        index = uint32_t(FProgramStarts.size());
        // Only the first program with a given hash is listed; a later one with that hash is stored
        // but never found, so its copies are stored again.
        if (it == FProgramByHash.end())
            FProgramByHash.emplace(hash, index - 1);  // (a colliding one is kept unlisted)
    }
    // Example: the third program in era 3 gives 3 << 24 | 3 = 50331651.
    e.Program = FProgramEra << 24 | index;
    ++FProgramHolders;
}

void TCalcTable::DropProgram(TCalcEntry& e)
{
    // A program from an older era was already uncounted when the holders were zeroed.
    if (HasProgram(e))
        --FProgramHolders;
    e.Program = 0;
}

void TCalcTable::ClearPrograms()
{
    if (FProgramStarts.empty() && FProgramHolders == 0)
        return;
    FPrograms.clear();
    FProgramStarts.clear();
    FProgramByHash.clear();
    FProgramHolders = 0;
    // Program keeps the era in 8 bits; era 0 is never used, so a set Program is never 0.
    if (++FProgramEra == 256) {
        // Before an era number comes back, no entry may still carry it.
        for (TCalcEntry& e : FEntries)
            e.Program = 0;
        FProgramEra = 1;
    }
}

// ---- structural edits ----

void TCalcTable::ShiftLines(bool columns, int32_t at, int32_t count)
{
    if (count == 0 || FCount == 0)
        return;
    // Programs name the cells they read by position.
    ClearPrograms();
    const int64_t end = int64_t(at) - count;  // removal: first line after the block
    for (size_t k = 0; k < FEntries.size(); ++k) {
        TCalcEntry& e = FEntries[k];
        if (!e.Used())
            continue;
        int32_t& v = columns ? e.Col : e.Row;
        if (v < at)
            continue;
        // ClearPrograms already zeroed the holder count, so only the text and the slot are
        // released here.
        if (count < 0 && v < end) {
            ReleaseText(e);
            e = TCalcEntry();
            FFreeEntries.push_back(uint32_t(k));
            --FCount;
            continue;
        }
        // Clamped so an insertion near the largest line number cannot overflow.
        v = int32_t(std::clamp<int64_t>(int64_t(v) + count, INT32_MIN, INT32_MAX));
    }
    // Moved entries have new page keys, so pages and map are rebuilt.
    LayOutPages();
}

void TCalcTable::MoveLines(bool columns, const TLineChange& change)
{
    if (FCount == 0 || !change.Changes())
        return;
    // Programs name the cells they read by position.
    ClearPrograms();
    const int64_t first = change.First(), last = change.Last();
    for (TCalcEntry& e : FEntries) {
        if (!e.Used())
            continue;
        int32_t& v = columns ? e.Col : e.Row;
        if (v >= first && v <= last)
            v = int32_t(std::clamp<int64_t>(change.MoveLine(v), INT32_MIN, INT32_MAX));
    }
    LayOutPages();
}

void TCalcTable::LayOutPages()
{
    // The map keeps its size but is emptied, and the caches are reset because page numbers are
    // handed out again.
    FPages.clear();
    std::fill(FMap.begin(), FMap.end(), TMapSlot());
    FLastKey = kNoKey;
    FLastPage = kNoPage;
    FLastMissKey = kNoKey;
    for (size_t k = 0; k < FEntries.size(); ++k) {
        const TCalcEntry& e = FEntries[k];
        if (!e.Used())
            continue;
        const uint64_t key = PageKey(e.Col, e.Row);
        uint32_t page = FindPage(key);
        if (page == kNoPage)
            page = AddPage(key);
        // Entries keep their pool index; only the page slots pointing at them are rebuilt.
        FPages[page].Slots[uint32_t(e.Row) & (kPageRows - 1)] = uint32_t(k) + 1;
    }
}

// ---- end structural edits ----
