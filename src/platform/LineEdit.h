/// @file
/// The rule by which lines (rows or columns) move when lines of the same axis are
/// inserted, removed, moved or exchanged: shared by formula relocation (reference
/// numbers), the dependency index (grid coordinates) and the undo list's record of a
/// move.  Plain integers, no Qt.
#pragma once

#include <algorithm>
#include <cstdint>

/// Lines inserted or removed on one axis, in reference numbers: Count > 0
/// inserts Count lines before line At; Count < 0 removes the lines from At
/// to At-Count-1.
struct TLineEdit {
    int64_t At = 1;     ///< the first line inserted or removed
    int64_t Count = 0;  ///< lines inserted (> 0) or removed (< 0)

    /// Where line v goes; false when it was removed.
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
    /// Lines lo..hi of a range: each edge follows its line; an edge on a
    /// removed line moves inwards to the nearest line that remains.  False
    /// when no line of the range remains.  Reports in `reshaped` whether the
    /// range now spans another number of lines.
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

/// A block of Count lines from At moved to stand before line Before (numbers
/// before the move; Before may be one past the last line).  The lines between
/// close up.  It is what inserting Count lines at Before, moving the block's
/// cells into them and removing the emptied lines does, in one step: a single
/// line follows its line; a range follows its lines when it lies wholly inside
/// the block, otherwise each edge stays on its line or closes up with the lines
/// around it (so a range loses the lines moved out of it and does not take in
/// lines moved into its inside).  Nothing moves when Before lies inside the
/// block or right after it.
struct TLineMove {
    int64_t At = 1;      ///< the block's first line
    int64_t Count = 0;   ///< the block's number of lines
    int64_t Before = 1;  ///< the line the block is put before

    /// Whether any line changes place.
    bool Moves() const { return Count > 0 && (Before < At || Before > At + Count); }

    /// Where line v goes.
    int64_t MoveLine(int64_t v) const
    {
        if (!Moves())
            return v;
        if (v >= At && v < At + Count)
            return Before > At ? v + (Before - At - Count) : v - (At - Before);
        if (Before > At)
            return v > At && v < Before ? v - Count : v;
        return v >= Before && v < At ? v + Count : v;
    }
    /// Both edges of the range lo..hi; false when no line of it remains (never for
    /// a move, kept for the shape of TLineEdit::MoveSpan).  Reports in `reshaped`
    /// whether the range now spans another number of lines.
    bool MoveSpan(int64_t& lo, int64_t& hi, bool& reshaped) const
    {
        if (!Moves())
            return true;
        const int64_t lo0 = lo, hi0 = hi;
        const int64_t end = At + Count;  // first line after the block
        if (lo >= At && hi < end) {
            lo = MoveLine(lo);
            hi = MoveLine(hi);
            return true;
        }
        // The three steps: insert at Before, move the block out, remove its lines.
        const TLineEdit ins{Before, Count};
        const int64_t at = Before <= At ? At + Count : At;
        const TLineEdit del{at, -Count};
        bool r = false;
        ins.MoveSpan(lo, hi, r);
        if (!del.MoveSpan(lo, hi, r)) {
            lo = lo0, hi = hi0;
            return true;
        }
        if (hi - lo != hi0 - lo0)
            reshaped = true;
        return true;
    }
};

/// Two lines exchanged: a single line follows its line; a range of more than one
/// line stays as it is (it keeps covering the same places).
struct TLineSwap {
    int64_t A = 0;  ///< one line
    int64_t B = 0;  ///< the other line

    /// Where line v goes.
    int64_t MoveLine(int64_t v) const { return v == A ? B : v == B ? A : v; }
    /// The range lo..hi: a single line follows its line, a wider range stays; always true.
    bool MoveSpan(int64_t& lo, int64_t& hi, bool& reshaped) const
    {
        (void)reshaped;
        if (lo == hi)
            lo = hi = MoveLine(lo);
        return true;
    }
};

/// How the lines of one axis were rearranged: a block move or an exchange.
struct TLineChange {
    bool IsSwap = false;  ///< an exchange (Swap) rather than a move (Move)
    TLineMove Move;       ///< the move, when not an exchange
    TLineSwap Swap;       ///< the exchange, when IsSwap

    /// A change that is the given move.
    static TLineChange Moved(const TLineMove& move)
    {
        TLineChange c;
        c.Move = move;
        return c;
    }
    /// A change that exchanges lines a and b.
    static TLineChange Swapped(int64_t a, int64_t b)
    {
        TLineChange c;
        c.IsSwap = true;
        c.Swap = TLineSwap{a, b};
        return c;
    }
    /// Whether any line changes place.
    bool Changes() const { return IsSwap ? Swap.A != Swap.B : Move.Moves(); }
    /// Where line v goes.
    int64_t MoveLine(int64_t v) const { return IsSwap ? Swap.MoveLine(v) : Move.MoveLine(v); }
    /// The range lo..hi as the move or the exchange takes it (see theirs).
    bool MoveSpan(int64_t& lo, int64_t& hi, bool& reshaped) const
    {
        return IsSwap ? Swap.MoveSpan(lo, hi, reshaped) : Move.MoveSpan(lo, hi, reshaped);
    }
    /// The same change with every line number shifted by delta.
    TLineChange Shifted(int64_t delta) const
    {
        TLineChange c = *this;
        c.Move.At += delta;
        c.Move.Before += delta;
        c.Swap.A += delta;
        c.Swap.B += delta;
        return c;
    }
    /// The lowest line that changes place.
    int64_t First() const
    {
        return IsSwap ? std::min(Swap.A, Swap.B) : std::min(Move.At, Move.Before);
    }
    /// The highest line that changes place.
    int64_t Last() const
    {
        return IsSwap ? std::max(Swap.A, Swap.B) : std::max(Move.At + Move.Count, Move.Before) - 1;
    }
};
