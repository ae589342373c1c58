#include "WorkbookFormula.h"

#include "Workbook.h"

#include <QStringList>

#include <utility>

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

bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

struct TRef {
    bool AbsCol = false, AbsRow = false;
    int Col = 0, Row = 0;  // 1-based after the shift
};

// One A1 reference of the grid: one or two letters, then digits, each part
// optionally "$"-anchored.
bool ParseRef(QStringView s, int colShift, int rowShift, TRef& ref)
{
    qsizetype i = 0;
    if (i < s.size() && s[i] == u'$')
        ref.AbsCol = true, ++i;
    // One or two letters: a longer word (a function name) is no reference,
    // and its letters are not summed up, where they would overflow.
    const qsizetype l0 = i;
    while (i < s.size() && IsAsciiLetter(s[i]))
        ++i;
    if (i - l0 < 1 || i - l0 > 2)
        return false;
    int col = 0;
    for (qsizetype k = l0; k < i; ++k)
        col = col * 26 + (s[k].toUpper().unicode() - u'A' + 1);
    if (i < s.size() && s[i] == u'$')
        ref.AbsRow = true, ++i;
    const qsizetype d0 = i;
    qint64 row = 0;
    while (i < s.size() && IsDigit(s[i]) && row < MaxWorkbookRows)
        row = row * 10 + (s[i].unicode() - u'0'), ++i;
    if (i == d0 || i != s.size())
        return false;
    ref.Col = col + colShift;
    ref.Row = int(row) + rowShift;
    return ref.Col >= 1 && ref.Col <= MaxWorkbookCols && ref.Row >= 1 && ref.Row <= MaxWorkbookRows;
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
    TTranslator(int colShift, int rowShift, QChar decimal)
        : FColShift(colShift), FRowShift(rowShift), FDecimal(decimal)
    {
    }

    // Translates one expression (an argument or the whole formula).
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
            } else if (IsDigit(c) || c == FDecimal) {
                QString num;
                while (i < n && (IsDigit(expr[i]) || expr[i] == FDecimal))
                    num += expr[i] == FDecimal ? QChar(u'.') : expr[i], ++i;
                if (i < n && (expr[i] == u'E' || expr[i] == u'e')) {
                    num += u'E';
                    ++i;
                    if (i < n && (expr[i] == u'+' || expr[i] == u'-'))
                        num += expr[i++];
                    if (i >= n || !IsDigit(expr[i]))
                        return false;
                    while (i < n && IsDigit(expr[i]))
                        num += expr[i++];
                }
                bool ok = false;
                num.toDouble(&ok);
                if (!ok)
                    return false;
                x += num;
                o += num;
                any = true;
            } else if (IsAsciiLetter(c) || c == u'$') {
                qsizetype j = i;
                while (j < n && (IsAsciiLetter(expr[j]) || IsDigit(expr[j]) || expr[j] == u'$' ||
                                 expr[j] == u'_'))
                    ++j;
                const QStringView word = expr.mid(i, j - i);
                qsizetype k = j;
                while (k < n && expr[k] == u' ')
                    ++k;
                if (k < n && expr[k] == u'!')
                    return false;  // another grid
                TRef first;
                if (ParseRef(word, FColShift, FRowShift, first)) {
                    if (k < n && expr[k] == u':') {
                        qsizetype a = k + 1;
                        while (a < n && expr[a] == u' ')
                            ++a;
                        qsizetype b = a;
                        while (b < n &&
                               (IsAsciiLetter(expr[b]) || IsDigit(expr[b]) || expr[b] == u'$'))
                            ++b;
                        TRef second;
                        if (!ParseRef(expr.mid(a, b - a), FColShift, FRowShift, second))
                            return false;
                        x += RefText(first) + u':' + RefText(second);
                        o += QStringLiteral("[.") + RefText(first) + QStringLiteral(":.") +
                             RefText(second) + u']';
                        i = b;
                    } else {
                        x += RefText(first);
                        o += QStringLiteral("[.") + RefText(first) + u']';
                        i = j;
                    }
                } else {
                    const QString name = word.toString().toUpper();
                    if (k < n && expr[k] == u'(') {
                        const TFunctionMap* f = FindFunction(name);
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
                    } else {
                        const char* constant = nullptr;
                        for (const auto& [grid, book] : kConstants)
                            if (name == QLatin1String(grid))
                                constant = book;
                        if (!constant)
                            return false;  // a cell name or an R1C1 reference
                        x += QLatin1String(constant);
                        o += QLatin1String(constant);
                        i = j;
                    }
                }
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
        }
        return any && depth == 0;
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

    const int FColShift, FRowShift;
    const QChar FDecimal;
};

}  // namespace

bool TranslateGridFormula(QStringView expr, int colShift, int rowShift, QChar decimalSeparator,
                          TWorkbookFormulas& out)
{
    QString x, o;
    TTranslator t(colShift, rowShift, decimalSeparator);
    if (!t.Expr(expr, x, o))
        return false;
    out.Xlsx = x;
    out.Ods = QStringLiteral("of:=") + o;
    return true;
}
