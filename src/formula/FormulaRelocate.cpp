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
        for (int k = 0; k < n; ++k) {
            CopyTo(edits[k].Pos);
            char16_t digits[24];
            int d = 24;
            int64_t v = edits[k].Value;
            if (edits[k].Letters) {
                const char16_t base = edits[k].Lower ? u'a' : u'A';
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
            FCopied = edits[k].Pos + edits[k].Len;
        }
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
        if (FLen + n > FBuf.size())
            FBuf.resize(std::max(FBuf.size() * 2, FLen + n + 64));
        std::copy(s, s + n, FBuf.data() + FLen);
        FLen += n;
    }

    QStringView FText;
    std::vector<char16_t>& FBuf;
    size_t FLen = 0;
    qsizetype FCopied = 0;
    bool FStarted = false;
};

// The plainest formulas ("=A5*B5+C5", "=SUM(A5:E5)", "=LOG10(B2)"): letters
// then digits, ranges of two such, numbers, operators and function names.
// Calls visit for each reference exactly as the reference lexer would, and
// returns false as soon as the text holds anything else (texts, "$", grid
// prefixes, names, long words): the lexer must read it then.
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
    auto glued = [end](const char16_t* p) { return p < end && (ClassOf(*p) & (kWord | kSpecial | kColon)); };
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
        int64_t c1, r1, c2, r2;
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
        auto parts = [begin](const char16_t* s, const char16_t* e, int64_t col, int64_t row) {
            TCellRefParts r;
            r.Start = s - begin;
            r.Length = e - s;
            r.Col = col;
            r.Row = row;
            r.ColPos = r.Start;
            qsizetype letters = 0;
            while (ClassOf(s[letters]) & kLetter)
                ++letters;
            r.ColLen = letters;
            r.RowPos = r.Start + letters;
            r.RowLen = r.Length - letters;
            return r;
        };
        TRangeRefParts ref;
        ref.Start = p - begin;
        ref.Length = e2 - p;
        ref.First = parts(p, e1, c1, r1);
        ref.Last = range ? parts(e1 + 1, e2, c2, r2) : ref.First;
        visit(ref);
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

TRelocateResult RelocateReferences(QStringView formula, const TRelocation& how,
                                   const TRelocateScope& scope, std::vector<char16_t>& buffer,
                                   QStringView& view)
{
    TRelocateResult result;
    TRewriter w(formula, buffer);
    const bool lines = how.Kind == TRelocation::rkLines;

    auto partEdit = [&](const TCellRefParts& ref, bool column, int64_t value) {
        TPartEdit e;
        e.Value = value;
        if (column) {
            e.Pos = ref.ColPos;
            e.Len = ref.ColLen;
            e.Letters = scope.Mode == nmA1;
            e.Lower = e.Letters && ref.ColLen > 0 && formula[ref.ColPos].unicode() >= u'a';
        } else {
            e.Pos = ref.RowPos;
            e.Len = ref.RowLen;
        }
        return e;
    };

    auto visitRef = [&](const TRangeRefParts& range) {
        const bool single = range.Length == range.First.Length;
        const QStringView gridName = range.HasGrid ? formula.mid(range.GridStart, range.GridLength)
                                                   : QStringView();
        if (lines) {
            if (range.HasGrid ? !(scope.GridEdited && scope.GridEdited(gridName)) : !scope.OwnGridEdited)
                return;
        }
        if (single && !range.HasGrid && scope.IsConstant &&
            (range.First.Col > scope.ColCount || range.First.Row > scope.RowCount) &&
            scope.IsConstant(range.First, formula.mid(range.Start, range.Length)))
            return;
        const TCellRefParts& a = range.First;
        const TCellRefParts& b = range.Last;
        TPartEdit edits[4];
        int n = 0;
        bool valid = true;
        if (lines) {
            const bool cols = how.Columns;
            const int64_t va = cols ? a.Col : a.Row;
            if (single) {
                int64_t v = va;
                valid = how.Edit.MoveLine(v);
                if (valid && v != va)
                    edits[n++] = partEdit(a, cols, v);
            } else {
                const int64_t vb = cols ? b.Col : b.Row;
                int64_t lo = std::min(va, vb), hi = std::max(va, vb);
                valid = how.Edit.MoveSpan(lo, hi, result.Reshaped);
                if (valid) {
                    const int64_t na = va <= vb ? lo : hi;
                    const int64_t nb = va <= vb ? hi : lo;
                    if (na != va)
                        edits[n++] = partEdit(a, cols, na);
                    if (nb != vb)
                        edits[n++] = partEdit(b, cols, nb);
                }
            }
        } else {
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
                edits[n++] = partEdit(ref, column, nv);
            };
            move(a, true, how.ColFrom, how.LeftDelta);
            move(a, false, how.RowFrom, how.TopDelta);
            if (!single) {
                move(b, true, how.ColFrom, how.RightDelta);
                move(b, false, how.RowFrom, how.BottomDelta);
            }
        }
        if (!valid) {
            result.Reshaped = true;
            w.Replace(range.Start, range.Length, kInvalidRefText);
            return;
        }
        if (n > 0)
            w.Parts(edits, n);
    };

    auto visitWord = [&](qsizetype start, qsizetype length) {
        if (!scope.NameGone)
            return;
        const QStringView word = formula.mid(start, length);
        const qsizetype bang = word.indexOf(u'!');
        const QStringView gridName = bang >= 0 ? word.left(bang) : QStringView();
        const QStringView name = bang >= 0 ? word.mid(bang + 1) : word;
        if (name.isEmpty() || !scope.NameGone(gridName, name))
            return;
        result.Reshaped = true;
        w.Replace(start, length, kInvalidRefText);
    };

    // Most sheet formulas are plain: read them in one quick pass; anything
    // else, or a plain formula with a reference that may be a constant, is
    // read by the lexer from the start.
    bool plain = scope.Mode == nmA1 && !scope.NameGone;
    if (plain) {
        plain = ScanPlainReferences(formula, [&](const TRangeRefParts& range) {
            if (plain && scope.IsConstant && range.Length == range.First.Length &&
                (range.First.Col > scope.ColCount || range.First.Row > scope.RowCount))
                plain = false;
            if (plain)
                visitRef(range);
        }) && plain;
        if (!plain) {
            w.Reset();
            result = TRelocateResult();
        }
    }
    if (!plain)
        ForEachReferenceAndWord(formula, scope.Mode, visitRef, visitWord);
    result.Changed = w.Finish(view);
    return result;
}
