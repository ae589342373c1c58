#include "FormulaRelocate.h"

#include "PlainRefs.h"

#include <algorithm>
#include <vector>

namespace {

// One part of a reference to write anew: the characters [Pos, Pos + Len) of
// the formula give way to a number, as letters (A1 columns) or digits.
struct TPartEdit {
    qsizetype Pos = 0;
    qsizetype Len = 0;
    int64_t Value = 0;
    bool Letters = false;
    bool Lower = false;  // the letters were written in lower case
};

// The output of one rewrite: a plain buffer reused from formula to formula,
// so that rewriting a sheet allocates nothing per formula.
class TRewriter {
public:
    TRewriter(QStringView formula, std::vector<char16_t>& buffer) : FText(formula), FBuf(buffer) {}
    // Forgets what was written (the output is started afresh on next use).
    void Reset()
    {
        FCopied = 0;
        FLen = 0;
        FStarted = false;
    }

    // Copies the text up to pos unchanged (starting the output on first use).
    void CopyTo(qsizetype pos)
    {
        FStarted = true;
        if (pos > FCopied)
            Put(reinterpret_cast<const char16_t*>(FText.data()) + FCopied, size_t(pos - FCopied));
        FCopied = std::max(FCopied, pos);
    }
    void Replace(qsizetype pos, qsizetype len, QStringView with)
    {
        CopyTo(pos);
        Put(reinterpret_cast<const char16_t*>(with.data()), size_t(with.size()));
        FCopied = pos + len;
    }
    // Writes the parts of one reference anew (edits in any order).
    void Parts(TPartEdit* edits, int n)
    {
        // At most four parts: an insertion sort by position.
        for (int k = 1; k < n; ++k)
            for (int j = k; j > 0 && edits[j].Pos < edits[j - 1].Pos; --j)
                std::swap(edits[j], edits[j - 1]);
        for (int k = 0; k < n; ++k)
            Number(edits[k].Pos, edits[k].Len, edits[k].Value, edits[k].Letters, edits[k].Lower);
    }
    // The characters [pos, pos + len) give way to a number, as column letters
    // or as digits.
    // `was` is the number written there now, when known (0: not known).
    void Number(qsizetype pos, qsizetype len, int64_t v, bool letters, bool lower, int64_t was = 0)
    {
        CopyTo(pos);
        char16_t digits[24];
        int d = 24;
        if (!letters && was > 0 && len < 18) {
            // Rows mostly move down by a line or a few: the new digits are the
            // old ones plus a small difference, carried from the right,
            // without dividing.
            const char16_t* old = reinterpret_cast<const char16_t*>(FText.data()) + pos;
            const int64_t diff = v - was;
            if (diff != 0 && diff > -10 && diff < 10 && old[0] != u'0') {
                for (qsizetype k = 0; k < len; ++k)
                    digits[24 - len + k] = old[k];
                d = 24 - int(len);
                if (diff > 0) {
                    int carry = int(diff);
                    for (int k = 23; k >= d && carry; --k) {
                        const int x = (digits[k] - u'0') + carry;
                        digits[k] = char16_t(u'0' + x % 10);
                        carry = x / 10;
                    }
                    if (carry)
                        digits[--d] = char16_t(u'0' + carry);
                } else {
                    // v > 0: the borrow ends inside the digits.
                    int borrow = int(-diff);
                    for (int k = 23; k >= d && borrow; --k) {
                        int x = (digits[k] - u'0') - borrow;
                        borrow = 0;
                        while (x < 0) {
                            x += 10;
                            ++borrow;
                        }
                        digits[k] = char16_t(u'0' + x);
                    }
                    while (d < 23 && digits[d] == u'0')
                        ++d;
                }
                Put(digits + d, size_t(24 - d));
                FCopied = pos + len;
                return;
            }
        }
        if (letters) {
            const char16_t base = lower ? u'a' : u'A';
            while (v > 0 && d > 0) {
                --v;  // bijective base 26: no zero digit
                digits[--d] = char16_t(base + v % 26);
                v /= 26;
            }
        } else {
            uint64_t u = uint64_t(v < 0 ? 0 : v);
            do {
                digits[--d] = char16_t(u'0' + u % 10);
                u /= 10;
            } while (u > 0);
        }
        Put(digits + d, size_t(24 - d));
        FCopied = pos + len;
    }
    // The rewritten text, or an empty view when nothing changed.
    bool Finish(QStringView& view)
    {
        if (!FStarted)
            return false;
        CopyTo(FText.size());
        view = QStringView(FBuf.data(), qsizetype(FLen));
        return true;
    }

private:
    void Put(const char16_t* s, size_t n)
    {
        if (FLen + n > FCap) {
            FBuf.resize(std::max(FBuf.size() * 2, FLen + n + 64));
            FCap = FBuf.size();
        }
        char16_t* out = FBuf.data() + FLen;
        // Mostly a few characters: no call for them.
        for (size_t k = 0; k < n; ++k)
            out[k] = s[k];
        FLen += n;
    }

    QStringView FText;
    std::vector<char16_t>& FBuf;
    size_t FCap = FBuf.size();
    size_t FLen = 0;
    qsizetype FCopied = 0;
    bool FStarted = false;
};

// One reference of a plain formula: one cell, or a range of two.
struct TPlainRef {
    qsizetype Start = 0, Length = 0;
    bool Range = false;
    struct TEnd {
        int64_t Col = 0, Row = 0;
        qsizetype ColPos = 0, ColLen = 0, RowPos = 0, RowLen = 0;
    } First, Last;
};

// The plainest formulas ("=A5*B5+C5", "=SUM(A5:E5)", "=LOG10(B2)"): letters
// then digits, ranges of two such, numbers, operators and function names.
// Calls visit for each reference exactly as the reference lexer would see
// it, and returns false as soon as the text holds anything else (texts, "$",
// grid prefixes, names, long words), or visit does: the lexer must read it
// then.
template <typename Visit>
bool ScanPlainReferences(QStringView formula, Visit&& visit)
{
    using namespace plainrefs;
    const char16_t* const begin = reinterpret_cast<const char16_t*>(formula.data());
    const char16_t* const end = begin + formula.size();
    constexpr uint8_t kWord = kLetter | kDigit;
    auto callFollows = [end](const char16_t* p) {
        while (p < end && *p == u' ')
            ++p;
        return p < end && *p == u'(';
    };
    auto wordEnd = [end](const char16_t* p) {
        while (p < end && (ClassOf(*p) & kWord))
            ++p;
        return p;
    };
    auto glued = [end](const char16_t* p) {
        return p < end && (ClassOf(*p) & (kWord | kSpecial | kColon));
    };
    auto endOf = [begin](const char16_t* s, const char16_t* e, int64_t col, int64_t row) {
        TPlainRef::TEnd r;
        r.Col = col;
        r.Row = row;
        r.ColPos = s - begin;
        const char16_t* d = s;
        while (ClassOf(*d) & kLetter)
            ++d;
        r.ColLen = d - s;
        r.RowPos = d - begin;
        r.RowLen = e - d;
        return r;
    };
    const char16_t* p = begin;
    while (p < end) {
        const uint8_t k = ClassOf(*p);
        if (k & (kSpecial | kColon))
            return false;
        if (k & kDigit) {
            p = wordEnd(p);  // a number: no reference starts with a digit
            if (glued(p))
                return false;
            continue;
        }
        if (!(k & kLetter)) {
            ++p;
            continue;
        }
        int64_t c1, r1, c2 = 0, r2 = 0;
        const char16_t* e1 = PlainCellRef(p, end, c1, r1);
        if (!e1) {
            const char16_t* w = wordEnd(p);
            if (glued(w) || !callFollows(w))
                return false;  // a name or something longer: the lexer's
            p = w;
            continue;
        }
        const char16_t* e2 = e1;
        bool range = false;
        if (e1 < end && *e1 == u':') {
            e2 = PlainCellRef(e1 + 1, end, c2, r2);
            if (!e2)
                return false;
            range = true;
        }
        if (glued(e2))
            return false;
        if (callFollows(e2)) {
            if (range)
                return false;
            p = e2;  // a function name such as LOG10
            continue;
        }
        TPlainRef ref;
        ref.Start = p - begin;
        ref.Length = e2 - p;
        ref.Range = range;
        ref.First = endOf(p, e1, c1, r1);
        if (range)
            ref.Last = endOf(e1 + 1, e2, c2, r2);
        if (!visit(ref))
            return false;
        p = e2;
    }
    return true;
}

}  // namespace

TRelocateResult RelocateReferences(QStringView formula, const TRelocation& how,
                                   const TRelocateScope& scope, QString& out)
{
    std::vector<char16_t> buffer;
    QStringView view;
    const TRelocateResult r = RelocateReferences(formula, how, scope, buffer, view);
    if (r.Changed)
        out = view.toString();
    return r;
}

namespace {

// One rewrite of one formula: the references the lexer or the quick pass
// finds, each moved as the relocation says, into the rewriter's output.
class TRelocator {
public:
    TRelocator(QStringView formula, const TRelocation& how, const TRelocateScope& scope,
               TRewriter& w)
        : FFormula(formula),
          FHow(how),
          FScope(scope),
          FW(w),
          FLines(how.Kind == TRelocation::rkLines || how.Kind == TRelocation::rkMove),
          FBlock(how.Kind == TRelocation::rkBlock)
    {
    }

    TRelocateResult Result;

    // A reference the lexer found.
    void VisitRef(const TRangeRefParts& range)
    {
        const bool single = range.Length == range.First.Length;
        const QStringView gridName =
            range.HasGrid ? FFormula.mid(range.GridStart, range.GridLength) : QStringView();
        if (FLines || FBlock) {
            if (range.HasGrid ? !(FScope.GridEdited && FScope.GridEdited(gridName))
                              : !FScope.OwnGridEdited)
                return;
        }
        if (single && !range.HasGrid && FScope.IsConstant &&
            (range.First.Col > FScope.ColCount || range.First.Row > FScope.RowCount) &&
            FScope.IsConstant(range.First, FFormula.mid(range.Start, range.Length)))
            return;
        TPartEdit edits[4];
        int n = 0;
        bool valid = true;
        if (FBlock) {
            if (!BlockEdits(range.First, single ? range.First : range.Last, single, edits, n,
                            valid))
                return;
        } else if (FLines) {
            LineEdits(range.First, range.Last, single, edits, n, valid);
        } else {
            OffsetEdits(range.First, range.Last, single, edits, n, valid);
        }
        if (!valid) {
            Result.Reshaped = true;
            FW.Replace(range.Start, range.Length, kInvalidRefText);
            return;
        }
        if (n > 0)
            FW.Parts(edits, n);
    }

    // A word that is no reference: a symbolic name whose cell may be gone.
    void VisitWord(qsizetype start, qsizetype length)
    {
        if (!FScope.NameGone)
            return;
        const QStringView word = FFormula.mid(start, length);
        const qsizetype bang = word.indexOf(u'!');
        const QStringView gridName = bang >= 0 ? word.left(bang) : QStringView();
        const QStringView name = bang >= 0 ? word.mid(bang + 1) : word;
        if (name.isEmpty() || !FScope.NameGone(gridName, name))
            return;
        Result.Reshaped = true;
        FW.Replace(start, length, kInvalidRefText);
    }

    // The quick pass over a plain formula for inserted or removed lines; false
    // when the formula is not plain (or holds a reference that may be a
    // constant), and the output is then to be started afresh.
    bool PlainLines()
    {
        const bool cols = FHow.Columns;
        return ScanPlainReferences(FFormula, [&](const TPlainRef& ref) {
            if (FScope.IsConstant && !ref.Range &&
                (ref.First.Col > FScope.ColCount || ref.First.Row > FScope.RowCount))
                return false;
            const int64_t v1 = cols ? ref.First.Col : ref.First.Row;
            auto write = [&](const TPlainRef::TEnd& e, int64_t v) {
                if (cols)
                    FW.Number(e.ColPos, e.ColLen, v, true, FFormula[e.ColPos].unicode() >= u'a');
                else
                    FW.Number(e.RowPos, e.RowLen, v, false, false, e.Row);
            };
            if (!ref.Range) {
                int64_t v = v1;
                if (!MoveLine(v)) {
                    Result.Reshaped = true;
                    FW.Replace(ref.Start, ref.Length, kInvalidRefText);
                } else if (v != v1) {
                    write(ref.First, v);
                }
                return true;
            }
            const int64_t v2 = cols ? ref.Last.Col : ref.Last.Row;
            int64_t lo = std::min(v1, v2), hi = std::max(v1, v2);
            if (!MoveSpan(lo, hi, Result.Reshaped)) {
                FW.Replace(ref.Start, ref.Length, kInvalidRefText);
                return true;
            }
            const int64_t n1 = v1 <= v2 ? lo : hi;
            const int64_t n2 = v1 <= v2 ? hi : lo;
            if (n1 != v1)
                write(ref.First, n1);
            if (n2 != v2)
                write(ref.Last, n2);
            return true;
        });
    }

private:
    // The line rule of a Lines or Move relocation.
    bool MoveLine(int64_t& v) const
    {
        if (FHow.Kind != TRelocation::rkMove)
            return FHow.Edit.MoveLine(v);
        v = FHow.Move.MoveLine(v);
        return true;
    }
    bool MoveSpan(int64_t& lo, int64_t& hi, bool& reshaped) const
    {
        return FHow.Kind == TRelocation::rkMove ? FHow.Move.MoveSpan(lo, hi, reshaped)
                                                : FHow.Edit.MoveSpan(lo, hi, reshaped);
    }

    TPartEdit PartEdit(const TCellRefParts& ref, bool column, int64_t value) const
    {
        TPartEdit e;
        e.Value = value;
        if (column) {
            e.Pos = ref.ColPos;
            e.Len = ref.ColLen;
            e.Letters = FScope.Mode == nmA1;
            e.Lower = e.Letters && ref.ColLen > 0 && FFormula[ref.ColPos].unicode() >= u'a';
        } else {
            e.Pos = ref.RowPos;
            e.Len = ref.RowLen;
        }
        return e;
    }

    // A moved block: only what lies wholly inside it moves, every part of it.
    // False when the reference stays.
    bool BlockEdits(const TCellRefParts& a, const TCellRefParts& last, bool single,
                    TPartEdit* edits, int& n, bool& valid) const
    {
        const auto inside = [&](const TCellRefParts& p) {
            return p.Col >= FHow.BlockLeft && p.Col <= FHow.BlockRight && p.Row >= FHow.BlockTop &&
                   p.Row <= FHow.BlockBottom;
        };
        if (!inside(a) || !inside(last))
            return false;
        auto place = [&](const TCellRefParts& p) {
            if (FHow.LeftDelta != 0) {
                if (p.Col + FHow.LeftDelta < 1)
                    valid = false;
                else
                    edits[n++] = PartEdit(p, true, p.Col + FHow.LeftDelta);
            }
            if (FHow.TopDelta != 0) {
                if (p.Row + FHow.TopDelta < 1)
                    valid = false;
                else
                    edits[n++] = PartEdit(p, false, p.Row + FHow.TopDelta);
            }
        };
        place(a);
        if (!single)
            place(last);
        return true;
    }

    // Inserted or removed lines: each end follows its line; a range shrinks
    // or grows.
    void LineEdits(const TCellRefParts& a, const TCellRefParts& b, bool single, TPartEdit* edits,
                   int& n, bool& valid)
    {
        const bool cols = FHow.Columns;
        const int64_t va = cols ? a.Col : a.Row;
        if (single) {
            int64_t v = va;
            valid = MoveLine(v);
            if (valid && v != va)
                edits[n++] = PartEdit(a, cols, v);
            return;
        }
        const int64_t vb = cols ? b.Col : b.Row;
        int64_t lo = std::min(va, vb), hi = std::max(va, vb);
        valid = MoveSpan(lo, hi, Result.Reshaped);
        if (valid) {
            const int64_t na = va <= vb ? lo : hi;
            const int64_t nb = va <= vb ? hi : lo;
            if (na != va)
                edits[n++] = PartEdit(a, cols, na);
            if (nb != vb)
                edits[n++] = PartEdit(b, cols, nb);
        }
    }

    // A copied or moved formula: relative parts move, absolute parts stay.
    void OffsetEdits(const TCellRefParts& a, const TCellRefParts& b, bool single, TPartEdit* edits,
                     int& n, bool& valid) const
    {
        auto move = [&](const TCellRefParts& ref, bool column, int64_t from, int64_t delta) {
            const int64_t v = column ? ref.Col : ref.Row;
            const bool absolute = column ? ref.ColAbsolute : ref.RowAbsolute;
            if (absolute || v < from || delta == 0)
                return;
            const int64_t nv = v + delta;
            if (nv < 1) {
                valid = false;
                return;
            }
            edits[n++] = PartEdit(ref, column, nv);
        };
        move(a, true, FHow.ColFrom, FHow.LeftDelta);
        move(a, false, FHow.RowFrom, FHow.TopDelta);
        if (!single) {
            move(b, true, FHow.ColFrom, FHow.RightDelta);
            move(b, false, FHow.RowFrom, FHow.BottomDelta);
        }
    }

    const QStringView FFormula;
    const TRelocation& FHow;
    const TRelocateScope& FScope;
    TRewriter& FW;
    const bool FLines, FBlock;
};

}  // namespace

TRelocateResult RelocateReferences(QStringView formula, const TRelocation& how,
                                   const TRelocateScope& scope, std::vector<char16_t>& buffer,
                                   QStringView& view)
{
    TRewriter w(formula, buffer);
    TRelocator r(formula, how, scope, w);

    // Most sheet formulas are plain, and structural edits rewrite them all:
    // they are read in one quick pass.  Anything else, or a plain formula
    // with a reference that may be a constant, is read by the lexer from the
    // start.
    bool plain = (how.Kind == TRelocation::rkLines || how.Kind == TRelocation::rkMove) &&
                 scope.Mode == nmA1 && !scope.NameGone;
    if (plain && !scope.OwnGridEdited) {
        // Plain formulas have no grid prefixes: nothing of them moves.
        if (ScanPlainReferences(formula, [](const TPlainRef&) { return true; }))
            return r.Result;
        plain = false;
    }
    if (plain) {
        plain = r.PlainLines();
        if (!plain) {
            w.Reset();
            r.Result = TRelocateResult();
        }
    }
    if (!plain)
        ForEachReferenceAndWord(
            formula, scope.Mode, [&](const TRangeRefParts& range) { r.VisitRef(range); },
            [&](qsizetype start, qsizetype length) { r.VisitWord(start, length); });
    r.Result.Changed = w.Finish(view);
    return r.Result;
}
