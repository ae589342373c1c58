// The rule by which lines (rows or columns) move when lines of the same axis
// are inserted or removed: shared by formula relocation (reference numbers)
// and the dependency index (grid coordinates).  Plain integers, no Qt.
#pragma once

#include <cstdint>

// Lines inserted or removed on one axis, in reference numbers: Count > 0
// inserts Count lines before line At; Count < 0 removes lines At ..
// At - Count - 1.
struct TLineEdit {
    int64_t At = 1;
    int64_t Count = 0;

    // Where line v goes; false when it was removed.
    bool MoveLine(int64_t& v) const
    {
        if (v < At)
            return true;
        if (Count > 0) {
            v += Count;
            return true;
        }
        if (v >= At - Count) {
            v += Count;
            return true;
        }
        return false;
    }
    // Lines lo..hi of a range: each edge follows its line; an edge on a
    // removed line moves inwards to the nearest line that remains.  False
    // when no line of the range remains.  Reports in `reshaped` whether the
    // range now spans another number of lines.
    bool MoveSpan(int64_t& lo, int64_t& hi, bool& reshaped) const
    {
        const int64_t lo0 = lo, hi0 = hi;
        if (Count > 0) {
            if (lo >= At)
                lo += Count;
            if (hi >= At)
                hi += Count;
        } else {
            const int64_t end = At - Count;  // first line after the removed block
            lo = lo < At ? lo : (lo >= end ? lo + Count : At);
            hi = hi < At ? hi : (hi >= end ? hi + Count : At - 1);
            if (lo > hi) {
                reshaped = true;
                return false;
            }
        }
        if (hi - lo != hi0 - lo0)
            reshaped = true;
        return true;
    }
};
