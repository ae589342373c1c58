#include "WorkbookFormula.h"

#include "Workbook.h"

#include <AsciiChars.h>
#include <CellNames.h>

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A grid function and its spelling in the workbook formats.  The template
// uses "$1".."$9" for the translated arguments, "$*" for all of them, ";"
// between arguments (written "," in .xlsx), and "@" before a name that .xlsx
// files spell with the "_xlfn." prefix of functions added after its first
// version.  Where a grid function differs from the workbook function of the
// same name the template reaches the grid's result (INT truncates, CHOOSE picks
// from two, the logical functions give 1 and 0, ROUND takes halves to even).
// Differences remain at the edges, where the cached value still shows the
// grid's result to readers that do not recalculate: AVERAGE and the spreads
// skip the empty cells of ranges in the workbooks, TRIM there also shortens
// inner runs of spaces, RADIANS and DEGREES do not wrap.  Arity -1 takes any
// count.
struct TFunctionMap {
    const char* Name;
    int Arity;
    const char* Template;
};

constexpr TFunctionMap kFunctions[] = {
    {"ABS", 1, "ABS($1)"},
    {"SIN", 1, "SIN($1)"},
    {"COS", 1, "COS($1)"},
    {"TAN", 1, "TAN($1)"},
    {"SINH", 1, "SINH($1)"},
    {"COSH", 1, "COSH($1)"},
    {"TANH", 1, "TANH($1)"},
    {"ATAN", 1, "ATAN($1)"},
    {"ASIN", 1, "ASIN($1)"},
    {"ACOS", 1, "ACOS($1)"},
    {"EXP", 1, "EXP($1)"},
    {"LN", 1, "LN($1)"},
    {"LOG10", 1, "LOG10($1)"},
    {"SQRT", 1, "SQRT($1)"},
    {"TRUNC", 1, "TRUNC($1)"},
    {"DEGREES", 1, "DEGREES($1)"},
    {"RADIANS", 1, "RADIANS($1)"},
    {"FACT", 1, "FACT($1)"},
    {"YEAR", 1, "YEAR($1)"},
    {"MONTH", 1, "MONTH($1)"},
    {"DAY", 1, "DAY($1)"},
    {"WEEKDAY", 1, "WEEKDAY($1)"},
    {"HOUR", 1, "HOUR($1)"},
    {"MINUTE", 1, "MINUTE($1)"},
    {"SECOND", 1, "SECOND($1)"},
    {"INT", 1, "TRUNC($1)"},
    {"COTAN", 1, "@COT($1)"},
    {"ACOTAN", 1, "@ACOT($1)"},
    {"COTANH", 1, "@COTH($1)"},
    {"LOG2", 1, "LOG($1;2)"},
    {"SQR", 1, "(($1)^2)"},
    {"CUBE", 1, "(($1)^3)"},
    {"CHS", 1, "(-($1))"},
    {"FRAC", 1, "(($1)-TRUNC($1))"},
    {"ROUND", 1, "IF(ABS(($1)-TRUNC($1))=0.5;2*ROUND(($1)/2;0);ROUND($1;0))"},
    {"RAND", 1, "TRUNC(RAND()*($1))"},
    {"NOT", 1, "IF(($1)=1;0;1)"},
    {"EQ", 2, "IF(($1)=($2);1;0)"},
    {"LT", 2, "IF(($1)>($2);1;0)"},
    {"ST", 2, "IF(($1)<($2);1;0)"},
    {"CEILING", 2, "CEILING($1;$2)"},
    {"POWER", 2, "POWER($1;$2)"},
    {"CHOOSE", 3, "IF(($1)<>0;$3;$2)"},
    {"SUM", -1, "SUM($*)"},
    {"PRODUCT", -1, "PRODUCT($*)"},
    {"AVERAGE", -1, "AVERAGE($*)"},
    {"MIN", -1, "MIN($*)"},
    {"MAX", -1, "MAX($*)"},
    {"DEVSQ", -1, "DEVSQ($*)"},
    {"STDEV", -1, "STDEV($*)"},
    {"STDEVP", -1, "STDEVP($*)"},
    {"VAR", -1, "VAR($*)"},
    {"OR", -1, "IF(OR($*);1;0)"},
    {"AND", -1, "IF(AND($*);1;0)"},
    {"XOR", -1, "IF(@XOR($*);1;0)"},
    {"NOR", -1, "IF(OR($*);0;1)"},
    {"NAND", -1, "IF(AND($*);0;1)"},
    {"LEN", 1, "LEN($1)"},
    {"LOWER", 1, "LOWER($1)"},
    {"UPPER", 1, "UPPER($1)"},
    {"TRIM", 1, "TRIM($1)"},
    {"LEFT", 2, "LEFT($1;$2)"},
    {"RIGHT", 2, "RIGHT($1;$2)"},
    {"MID", 3, "MID($1;$2;$3)"},
    {"CONCATENATE", -1, "CONCATENATE($*)"},
    {"SUBSTITUTE", 3, "SUBSTITUTE($1;$2;$3)"},
    {"SEARCH", 2, "IFERROR(FIND($1;$2);0)"},
    {"COUNT", -1, "COUNT($*)"},
    {"COUNTA", -1, "COUNTA($*)"},
    {"COUNTBLANK", 1, "COUNTBLANK($1)"},
    {"COUNTIF", 2, "COUNTIF($1;$2)"},
};

// Constants of the grid (names without parentheses).
constexpr std::pair<const char*, const char*> kConstants[] = {
    {"PI", "PI()"}, {"E", "EXP(1)"},      {"TRUE", "1"},
    {"FALSE", "0"}, {"TODAY", "TODAY()"}, {"NOW", "NOW()"},
};

const TFunctionMap* FindFunction(const QString& name)
{
    for (const TFunctionMap& f : kFunctions)
        if (name == QLatin1String(f.Name))
            return &f;
    return nullptr;
}

// The template filled in for one format.
QString ApplyTemplate(const char* pattern, const QStringList& args, bool ods)
{
    const QString sep = ods ? QStringLiteral(";") : QStringLiteral(",");
    QString out;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$' && p[1] == '*') {
            out += args.join(sep);
            ++p;
        } else if (*p == '$' && p[1] >= '1' && p[1] <= '9') {
            out += args.value(p[1] - '1');
            ++p;
        } else if (*p == ';') {
            out += sep;
        } else if (*p == '@') {
            if (!ods)
                out += QStringLiteral("_xlfn.");
        } else {
            out += QLatin1Char(*p);
        }
    }
    return out;
}

// One reference or other word of the formula, as the shared reference lexer
// reads it (the evaluator, the dependency scan and relocation read it the
// same way); positions count from the start of the whole formula.
struct TWord {
    qsizetype Start = 0, Length = 0;
    bool IsRef = false;
    TRangeRefParts Ref;
};

std::vector<TWord> ReadWords(QStringView formula)
{
    std::vector<TWord> words;
    ForEachReferenceAndWord(
        formula, nmA1,
        [&](const TRangeRefParts& range) {
            words.push_back({range.Start, range.Length, true, range});
        },
        [&](qsizetype start, qsizetype length) {
            words.push_back({start, length, false, {}});
        });
    return words;
}

struct TRef {
    bool AbsCol = false, AbsRow = false;
    int Col = 0, Row = 0;  // 1-based after the shift
};

// One end of a reference moved by the shift.  Columns of more than two
// letters are not translated (the writer keeps the cell's value): grids are
// rarely that wide, and a long word is more likely a name than a column.
bool ShiftRef(const TCellRefParts& part, int colShift, int rowShift, TRef& ref)
{
    if (part.ColLen > 2)
        return false;
    // Both numbers are saturated far below the 64-bit limits.
    const int64_t col = part.Col + colShift;
    const int64_t row = part.Row + rowShift;
    if (col < 1 || col > MaxWorkbookCols || row < 1 || row > MaxWorkbookRows)
        return false;
    ref.AbsCol = part.ColAbsolute;
    ref.AbsRow = part.RowAbsolute;
    ref.Col = int(col);
    ref.Row = int(row);
    return true;
}

QString RefText(const TRef& r)
{
    return (r.AbsCol ? QStringLiteral("$") : QString()) + ColumnLetters(r.Col) +
           (r.AbsRow ? QStringLiteral("$") : QString()) + QString::number(r.Row);
}

}  // namespace

namespace {

class TTranslator {
public:
    TTranslator(QStringView formula, int colShift, int rowShift, QChar decimal)
        : FFormula(formula),
          FWords(ReadWords(formula)),
          FColShift(colShift),
          FRowShift(rowShift),
          FDecimal(decimal)
    {
    }

    // Translates one expression (an argument or the whole formula; a part of
    // the formula given to the constructor).
    bool Expr(QStringView expr, QString& x, QString& o, int nesting = 0)
    {
        if (nesting > 200)
            return false;  // deeper than any workbook formula may be
        const qsizetype n = expr.size();
        qsizetype i = 0;
        int depth = 0;
        bool any = false;
        while (i < n) {
            const QChar c = expr[i];
            bool ok = true;
            if (c == u' ') {
                ++i;
            } else if (c == u'"') {
                const qsizetype end = expr.indexOf(u'"', i + 1);
                if (end < 0)
                    return false;
                const QString literal = expr.mid(i, end - i + 1).toString();
                x += literal;
                o += literal;
                i = end + 1;
                any = true;
            } else if (IsAsciiDigit(c) || c == FDecimal) {
                ok = Number(expr, i, x, o);
                any = true;
            } else if (IsAsciiLetter(c) || c == u'$') {
                ok = Word(expr, i, x, o, nesting);
                any = true;
            } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^') {
                x += c;
                o += c;
                ++i;
            } else if (c == u'(' || c == u')') {
                depth += c == u'(' ? 1 : -1;
                if (depth < 0 || depth > 200)
                    return false;
                x += c;
                o += c;
                ++i;
            } else {
                return false;  // "%" (remainder), ";" outside a call, anything else
            }
            if (!ok)
                return false;
        }
        return any && depth == 0;
    }

private:
    // A number at expr[i], written with a "." and an upper-case "E".
    bool Number(QStringView expr, qsizetype& i, QString& x, QString& o) const
    {
        const qsizetype n = expr.size();
        QString num;
        while (i < n && (IsAsciiDigit(expr[i]) || expr[i] == FDecimal))
            num += expr[i] == FDecimal ? QChar(u'.') : expr[i], ++i;
        if (i < n && (expr[i] == u'E' || expr[i] == u'e')) {
            num += u'E';
            ++i;
            if (i < n && (expr[i] == u'+' || expr[i] == u'-'))
                num += expr[i++];
            if (i >= n || !IsAsciiDigit(expr[i]))
                return false;
            while (i < n && IsAsciiDigit(expr[i]))
                num += expr[i++];
        }
        bool ok = false;
        num.toDouble(&ok);
        if (!ok)
            return false;
        x += num;
        o += num;
        return true;
    }

    // The word the lexer found starting at the formula's position pos, or nullptr.
    const TWord* WordAt(qsizetype pos) const
    {
        const auto it = std::lower_bound(FWords.begin(), FWords.end(), pos,
                                         [](const TWord& w, qsizetype p) { return w.Start < p; });
        return it != FWords.end() && it->Start == pos ? &*it : nullptr;
    }

    // A reference, a constant or a call at expr[i].
    bool Word(QStringView expr, qsizetype& i, QString& x, QString& o, int nesting)
    {
        const qsizetype base = expr.data() - FFormula.data();
        if (const TWord* w = WordAt(base + i)) {
            TRangeRefParts spaced;
            if (SpacedRange(expr, i, *w, spaced))
                return Reference(spaced, x, o);
            i += w->Length;
            return w->IsRef ? Reference(w->Ref, x, o)
                            : Constant(expr.mid(i - w->Length, w->Length), x, o);
        }
        // The lexer passes over the names of calls: the name runs as its
        // words do, and "(" follows.
        qsizetype j = i;
        while (j < expr.size() && cellnames_detail::IsWordChar(expr[j]))
            ++j;
        qsizetype k = j;
        while (k < expr.size() && expr[k] == u' ')
            ++k;
        if (k >= expr.size() || expr[k] != u'(')
            return false;  // glued to a number before it ("2A1")
        const TFunctionMap* f = FindFunction(expr.mid(i, j - i).toString().toUpper());
        if (!f)
            return false;  // no counterpart in the workbooks
        const qsizetype close = MatchingParen(expr, k);
        if (close < 0)
            return false;
        QStringList xs, os;
        if (!Arguments(expr.mid(k + 1, close - k - 1), xs, os, nesting))
            return false;
        if (f->Arity >= 0 ? xs.size() != f->Arity : xs.isEmpty())
            return false;
        x += ApplyTemplate(f->Template, xs, false);
        o += ApplyTemplate(f->Template, os, true);
        i = close + 1;
        return true;
    }

    // A range with spaces around its ":" ("A1 : B2", "A1: B2"), which the
    // evaluator reads as one range and the lexer as two words: w is the word
    // at expr[i]; on success i moves past the second end.
    bool SpacedRange(QStringView expr, qsizetype& i, const TWord& w, TRangeRefParts& range) const
    {
        const qsizetype base = expr.data() - FFormula.data();
        const qsizetype n = expr.size();
        TCellRefParts first;
        qsizetype j = i + w.Length;
        if (w.IsRef) {
            if (w.Ref.Length != w.Ref.First.Length)
                return false;  // a range already
            first = w.Ref.First;
            while (j < n && expr[j] == u' ')
                ++j;
            if (j >= n || expr[j] != u':')
                return false;
            ++j;
        } else if (expr[j - 1] != u':' || !ParseCellRef(FFormula, base + i, nmA1, first) ||
                   first.Length != w.Length - 1) {
            return false;  // not "A1:" before a space
        }
        while (j < n && expr[j] == u' ')
            ++j;
        const TWord* second = j < n ? WordAt(base + j) : nullptr;
        if (!second || !second->IsRef || second->Ref.HasGrid ||
            second->Ref.Length != second->Ref.First.Length)
            return false;
        range = TRangeRefParts{};
        range.Start = first.Start;
        range.Length = second->Start + second->Length - first.Start;
        range.HasGrid = first.HasGrid;
        range.First = first;
        range.Last = second->Ref.First;
        i = j + second->Length;
        return true;
    }

    bool Reference(const TRangeRefParts& range, QString& x, QString& o) const
    {
        if (range.HasGrid)
            return false;  // another grid
        TRef first, last;
        if (!ShiftRef(range.First, FColShift, FRowShift, first))
            return false;
        if (range.Length == range.First.Length) {
            x += RefText(first);
            o += QStringLiteral("[.") + RefText(first) + u']';
            return true;
        }
        if (!ShiftRef(range.Last, FColShift, FRowShift, last))
            return false;
        x += RefText(first) + u':' + RefText(last);
        o += QStringLiteral("[.") + RefText(first) + QStringLiteral(":.") + RefText(last) + u']';
        return true;
    }

    // A word that is no reference: one of the grid's constants, or else a
    // cell name, an R1C1 reference or a name in another grid.
    static bool Constant(QStringView word, QString& x, QString& o)
    {
        const QString name = word.toString().toUpper();
        for (const auto& [grid, book] : kConstants)
            if (name == QLatin1String(grid)) {
                x += QLatin1String(book);
                o += QLatin1String(book);
                return true;
            }
        return false;
    }

private:
    bool IsSeparator(QChar c) const { return c == u';' || (c == u',' && FDecimal != u','); }

    // The ")" closing the "(" at `open`, skipping text literals; -1 when none.
    static qsizetype MatchingParen(QStringView expr, qsizetype open)
    {
        int depth = 0;
        for (qsizetype i = open; i < expr.size(); ++i) {
            const QChar c = expr[i];
            if (c == u'"') {
                const qsizetype end = expr.indexOf(u'"', i + 1);
                if (end < 0)
                    return -1;
                i = end;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')' && --depth == 0) {
                return i;
            }
        }
        return -1;
    }

    // The arguments of a call, split at separators outside parentheses and literals.
    bool Arguments(QStringView inner, QStringList& xs, QStringList& os, int nesting)
    {
        if (inner.trimmed().isEmpty())
            return true;
        int depth = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= inner.size(); ++i) {
            if (i < inner.size()) {
                const QChar c = inner[i];
                if (c == u'"') {
                    const qsizetype end = inner.indexOf(u'"', i + 1);
                    if (end < 0)
                        return false;
                    i = end;
                    continue;
                }
                if (c == u'(')
                    ++depth;
                else if (c == u')')
                    --depth;
                if (depth != 0 || !IsSeparator(c))
                    continue;
            }
            QString x, o;
            if (!Expr(inner.mid(start, i - start), x, o, nesting + 1))
                return false;
            xs.append(x);
            os.append(o);
            start = i + 1;
        }
        return true;
    }

    const QStringView FFormula;
    const std::vector<TWord> FWords;  // in the order of their positions
    const int FColShift, FRowShift;
    const QChar FDecimal;
};

}  // namespace

bool TranslateGridFormula(QStringView expr, int colShift, int rowShift, QChar decimalSeparator,
                          TWorkbookFormulas& out)
{
    QString x, o;
    TTranslator t(expr, colShift, rowShift, decimalSeparator);
    if (!t.Expr(expr, x, o))
        return false;
    out.Xlsx = x;
    out.Ods = QStringLiteral("of:=") + o;
    return true;
}
