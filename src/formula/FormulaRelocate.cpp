#include "FormulaRelocate.h"

#include <algorithm>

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

void AppendNumber(QString& out, int64_t v)
{
    char16_t buf[24];
    int k = 24;
    uint64_t u = uint64_t(v < 0 ? 0 : v);
    do {
        buf[--k] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u > 0);
    out.append(QStringView(buf + k, 24 - k));
}

void AppendLetters(QString& out, int64_t v, bool lower)
{
    char16_t buf[24];
    int k = 24;
    const char16_t base = lower ? u'a' : u'A';
    while (v > 0 && k > 0) {
        --v;  // bijective base 26: no zero digit
        buf[--k] = char16_t(base + v % 26);
        v /= 26;
    }
    out.append(QStringView(buf + k, 24 - k));
}

class TRewriter {
public:
    TRewriter(QStringView formula, QString& out) : FText(formula), FOut(out) {}

    // Copies the text up to pos unchanged (starting the output on first use).
    void CopyTo(qsizetype pos)
    {
        if (!FStarted) {
            FOut.clear();
            FOut.reserve(FText.size() + 16);
            FStarted = true;
        }
        if (pos > FCopied)
            FOut.append(FText.mid(FCopied, pos - FCopied));
        FCopied = std::max(FCopied, pos);
    }
    void Replace(qsizetype pos, qsizetype len, QStringView with)
    {
        CopyTo(pos);
        FOut.append(with);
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
            if (edits[k].Letters)
                AppendLetters(FOut, edits[k].Value, edits[k].Lower);
            else
                AppendNumber(FOut, edits[k].Value);
            FCopied = edits[k].Pos + edits[k].Len;
        }
    }
    bool Finish()
    {
        if (!FStarted)
            return false;
        CopyTo(FText.size());
        return true;
    }

private:
    QStringView FText;
    QString& FOut;
    qsizetype FCopied = 0;
    bool FStarted = false;
};

}  // namespace

TRelocateResult RelocateReferences(QStringView formula, const TRelocation& how,
                                   const TRelocateScope& scope, QString& out)
{
    TRelocateResult result;
    TRewriter w(formula, out);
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

    ForEachReferenceAndWord(formula, scope.Mode, visitRef, visitWord);
    result.Changed = w.Finish();
    return result;
}
