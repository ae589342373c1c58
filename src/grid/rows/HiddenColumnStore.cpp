/*
 * Tracks which real columns of a grid are hidden. It keeps a byte flag per real column, the width
 * each hidden column returns with, and a count of hidden flags. Both vectors grow only when a
 * column past their end is hidden, so every column past them counts as shown. The index mappings
 * walk the flags and return the index unchanged while the count is zero. Insert, Remove and Move
 * keep flags and widths lined up with the grid's columns.
 */
#include "rows/HiddenColumnStore.h"

#include <algorithm>

bool THiddenColumnStore::IsHidden(int realCol) const
{
    return realCol >= 0 && realCol < int(FShown.size()) && !FShown[size_t(realCol)];
}

int THiddenColumnStore::DisplColIndex(int realCol) const
{
    if (FHidden == 0 || realCol <= 0)
        return realCol;
    const int limit = std::min(realCol, int(FShown.size()));
    int hidden = 0;
    // Counts the hidden flags in front of realCol; an index past the flags counts only the flags
    // there are. For example, with flags {1,0,1,0}, real column 3 has one hidden column in front
    // and is shown as column 2.
    for (int i = 0; i < limit; ++i)
        hidden += FShown[size_t(i)] ? 0 : 1;
    return realCol - hidden;
}

int THiddenColumnStore::RealColIndex(int displCol) const
{
    if (FHidden == 0 || displCol < 0)
        return displCol;
    const int size = int(FShown.size());
    int shownSeen = 0;
    // The answer is the position of the displCol-th shown flag. With flags {1,0,1,0}, displayed 1
    // is real 2, while displayed 2 finds only two shown flags and carries on past them to real 4.
    for (int i = 0; i < size; ++i) {
        if (FShown[size_t(i)]) {
            if (shownSeen == displCol)
                return i;
            ++shownSeen;
        }
    }
    // Every real column past the flags is shown.
    return size + (displCol - shownSeen);
}

bool THiddenColumnStore::Hide(int realCol, int width)
{
    if (realCol < 0 || IsHidden(realCol))
        return false;
    // Both vectors grow with shown flags and no-width entries, so the columns between the old end
    // and realCol stay shown.
    if (realCol >= int(FShown.size()))
        FShown.resize(size_t(realCol) + 1, 1);
    if (realCol >= int(FWidths.size()))
        FWidths.resize(size_t(realCol) + 1, -1);
    FShown[size_t(realCol)] = 0;
    FWidths[size_t(realCol)] = width;
    ++FHidden;
    return true;
}

bool THiddenColumnStore::Show(int realCol)
{
    if (!IsHidden(realCol))
        return false;
    // The kept width stays: it is what HiddenColWidth reported, and a column hidden
    // again replaces it.
    FShown[size_t(realCol)] = 1;
    --FHidden;
    return true;
}

int THiddenColumnStore::KeptWidth(int realCol, int defaultWidth) const
{
    if (realCol < 0 || realCol >= int(FWidths.size()) || FWidths[size_t(realCol)] < 0)
        return defaultWidth;
    return FWidths[size_t(realCol)];
}

void THiddenColumnStore::Insert(int realCol, int count)
{
    if (realCol < 0 || count <= 0)
        return;
    // Nothing is inserted past the vectors' end, because those columns are already shown with no
    // kept width.
    if (realCol < int(FShown.size()))
        FShown.insert(FShown.begin() + realCol, size_t(count), 1);
    if (realCol < int(FWidths.size()))
        FWidths.insert(FWidths.begin() + realCol, size_t(count), -1);
}

void THiddenColumnStore::Move(int realFrom, int realTo)
{
    if (realFrom < 0 || realTo < 0 || realFrom == realTo)
        return;
    const size_t need = size_t(std::max(realFrom, realTo)) + 1;
    auto rotate = [&](auto& v, auto fill) {
        if (v.empty())
            return;  // every column shown, no width kept
        if (v.size() < need)
            v.resize(need, fill);
        const auto b = v.begin();
        // Moving column 1 to 3 rotates [1,4) left by one, so the old flag 1 lands at 3 and flags 2
        // and 3 move down. A backward move rotates [realTo, realFrom] right by one instead.
        if (realFrom < realTo)
            std::rotate(b + realFrom, b + realFrom + 1, b + realTo + 1);
        else
            std::rotate(b + realTo, b + realFrom, b + realFrom + 1);
    };
    rotate(FShown, uint8_t(1));
    rotate(FWidths, int32_t(-1));
}

int THiddenColumnStore::Remove(int realCol, int count)
{
    if (realCol < 0 || count <= 0)
        return 0;
    int removed = 0;
    // Hidden flags in the range are counted before the erase, so FHidden still equals the number
    // of hidden flags that remain.
    for (int c = realCol; c < realCol + count && c < int(FShown.size()); ++c)
        removed += FShown[size_t(c)] ? 0 : 1;
    auto eraseRange = [&](auto& v) {
        if (realCol < int(v.size()))
            v.erase(v.begin() + realCol, v.begin() + std::min(int(v.size()), realCol + count));
    };
    eraseRange(FShown);
    eraseRange(FWidths);
    FHidden -= removed;
    return removed;
}

void THiddenColumnStore::Clear()
{
    FShown.clear();
    FWidths.clear();
    FHidden = 0;
}

QString THiddenColumnStore::CheckConsistency() const
{
    int hidden = 0;
    for (size_t i = 0; i < FShown.size(); ++i) {
        if (FShown[i] > 1)
            return QStringLiteral("flag of column %1 is %2").arg(i).arg(FShown[i]);
        hidden += FShown[i] ? 0 : 1;
        // A hidden column must have a kept width of 0 or more; -1 marks a column that was never
        // hidden.
        if (!FShown[i] && (i >= FWidths.size() || FWidths[i] < 0))
            return QStringLiteral("hidden column %1 keeps no width").arg(i);
    }
    if (hidden != FHidden)
        return QStringLiteral("%1 hidden flags, count says %2").arg(hidden).arg(FHidden);
    return QString();
}
