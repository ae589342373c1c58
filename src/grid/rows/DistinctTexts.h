/// @file
/// TDistinctTexts: counts texts that differ other than in letter case (see below).
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

/// The distinct case-folded texts of a walk: an open-addressing table probed by hash
/// whose slots hold each text's place in one buffer of their characters, so a million
/// rows make no node or string per text.  A table larger than any cache costs a miss per
/// lookup: a caller with many texts hashes a few ahead (Hash, Prefetch) and adds them
/// after (Add with the hash), so the misses overlap.
class TDistinctTexts {
public:
    /// Room for `rows` texts without growing.
    explicit TDistinctTexts(size_t rows)
    {
        size_t capacity = 16;
        while (capacity < rows * 2)
            capacity *= 2;
        FMask = capacity - 1;
        FTable.assign(capacity, TSlot{});
    }
    /// The hash of a text's case-folded form (ASCII letters folded as they are read).
    uint64_t Hash(QStringView text)
    {
        for (QChar c : text)
            if (c.unicode() >= 128)
                return HashFolded(Fold(text));
        uint64_t h = kSeed;
        for (QChar c : text)
            h = Mix(h, FoldAscii(c.unicode()));
        return Finish(h, text.size());
    }
    /// Starts reading the slot a hash probes first.
    void Prefetch(uint64_t hash) const { __builtin_prefetch(&FTable[hash & FMask]); }
    /// Adds a text; whether it was new.
    bool Add(QStringView text) { return Add(text, Hash(text)); }
    /// Adds a text whose Hash() is given; whether it was new.
    bool Add(QStringView text, uint64_t hash)
    {
        const QStringView key = Fold(text);
        const auto tag = uint32_t(hash >> 32);
        const auto size = uint32_t(key.size());
        for (size_t i = hash & FMask;; i = (i + 1) & FMask) {
            TSlot& slot = FTable[i];
            if (slot.Size == kEmpty) {
                slot = TSlot{tag, size, FChars.size()};
                FChars.append(reinterpret_cast<const char16_t*>(key.utf16()), size_t(size));
                ++FCount;
                return true;
            }
            if (slot.Tag == tag && slot.Size == size &&
                QStringView(FChars.data() + slot.Offset, qsizetype(size)) == key)
                return false;
        }
    }
    /// The number of distinct texts.
    int Count() const { return int(FCount); }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;
    struct TSlot {
        uint32_t Tag = 0;        // the hash's upper half (the lower picks the slot)
        uint32_t Size = kEmpty;  // the text's length; kEmpty marks a free slot
        size_t Offset = 0;       // where its characters start in FChars
    };

    static char16_t FoldAscii(char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u; }
    static uint64_t Mix(uint64_t h, char16_t u) { return (h ^ u) * 0x100000001B3ull; }
    static uint64_t Finish(uint64_t h, qsizetype size)
    {
        h ^= uint64_t(size) * kSeed;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return h;
    }
    static uint64_t HashFolded(QStringView folded)
    {
        uint64_t h = kSeed;
        for (QChar c : folded)
            h = Mix(h, c.unicode());
        return Finish(h, folded.size());
    }
    // The text as compared: itself when it has nothing to fold, else its folded form
    // (held in FFolded until the next call).
    QStringView Fold(QStringView text)
    {
        bool ascii = true, upper = false;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            ascii = ascii && u < 128;
            upper = upper || (u >= u'A' && u <= u'Z');
        }
        if (!ascii) {
            FFolded = text.toString().toCaseFolded();
            return FFolded;
        }
        if (!upper)
            return text;
        FFolded.resize(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            FFolded[i] = QChar(FoldAscii(text[i].unicode()));
        return FFolded;
    }

    size_t FMask = 0;
    size_t FCount = 0;
    std::vector<TSlot> FTable;
    std::u16string FChars;
    QString FFolded;
};
