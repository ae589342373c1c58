/// @file
/// TDistinctTexts: counts texts that differ other than in letter case (see below).
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

/// The distinct case-folded texts of a walk: an open-addressing table of indices into one
/// buffer of their characters, probed by hash, so a million rows make no node or string
/// per text.
class TDistinctTexts {
public:
    /// Room for `rows` texts without growing.
    explicit TDistinctTexts(size_t rows)
    {
        size_t capacity = 16;
        while (capacity < rows * 2)
            capacity *= 2;
        FMask = capacity - 1;
        FTable.assign(capacity, UINT32_MAX);
        FKeys.reserve(rows);
    }
    /// Adds a text; whether it was new.
    bool Add(QStringView text)
    {
        QStringView key = text;
        bool ascii = true, upper = false;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            ascii = ascii && u < 128;
            upper = upper || (u >= u'A' && u <= u'Z');
        }
        if (!ascii) {
            FFolded = text.toString().toCaseFolded();
            key = FFolded;
        } else if (upper) {
            FFolded.resize(text.size());
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t u = text[i].unicode();
                FFolded[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            }
            key = FFolded;
        }
        const size_t h = qHash(key);
        for (size_t i = h & FMask;; i = (i + 1) & FMask) {
            const uint32_t k = FTable[i];
            if (k == UINT32_MAX) {
                FTable[i] = uint32_t(FKeys.size());
                FKeys.push_back({h, FChars.size(), size_t(key.size())});
                FChars.append(reinterpret_cast<const char16_t*>(key.utf16()), size_t(key.size()));
                return true;
            }
            const TKey& e = FKeys[k];
            if (e.Hash == h && QStringView(FChars.data() + e.Offset, qsizetype(e.Size)) == key)
                return false;
        }
    }
    /// The number of distinct texts.
    int Count() const { return int(FKeys.size()); }

private:
    struct TKey {
        size_t Hash, Offset, Size;
    };
    size_t FMask = 0;
    std::vector<uint32_t> FTable;
    std::vector<TKey> FKeys;
    std::u16string FChars;
    QString FFolded;
};
