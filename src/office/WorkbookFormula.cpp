#include "WorkbookFormula.h"

#include "Workbook.h"

#include <array>

namespace {

bool IsCommonFunction(const QString& name)
{
    static const std::array<const char*, 33> names = {
        "SUM", "MIN", "MAX", "PRODUCT", "ABS", "SQRT", "EXP", "LN", "LOG10", "SIN", "COS",
        "TAN", "ASIN", "ACOS", "ATAN", "SINH", "COSH", "TANH", "DEGREES", "RADIANS", "TRUNC",
        "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "LEN", "LOWER", "UPPER", "LEFT",
        "RIGHT", "MID"};
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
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
    const qsizetype l0 = i;
    int col = 0;
    while (i < s.size() && IsAsciiLetter(s[i]))
        col = col * 26 + (s[i].toUpper().unicode() - u'A' + 1), ++i;
    if (i - l0 < 1 || i - l0 > 2)
        return false;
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
    return (r.AbsCol ? QStringLiteral("$") : QString()) + ColumnLetters(r.Col) + (r.AbsRow ? QStringLiteral("$") : QString())
        + QString::number(r.Row);
}

}  // namespace

bool TranslateGridFormula(QStringView expr, int colShift, int rowShift, QChar decimalSeparator,
                          TWorkbookFormulas& out)
{
    QString x, o;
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
        } else if (IsDigit(c) || c == decimalSeparator) {
            QString num;
            while (i < n && (IsDigit(expr[i]) || expr[i] == decimalSeparator))
                num += expr[i] == decimalSeparator ? QChar(u'.') : expr[i], ++i;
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
            while (j < n && (IsAsciiLetter(expr[j]) || IsDigit(expr[j]) || expr[j] == u'$' || expr[j] == u'_'))
                ++j;
            const QStringView word = expr.mid(i, j - i);
            qsizetype k = j;
            while (k < n && expr[k] == u' ')
                ++k;
            if (k < n && expr[k] == u'!')
                return false;  // another grid
            TRef first;
            if (ParseRef(word, colShift, rowShift, first)) {
                if (k < n && expr[k] == u':') {
                    qsizetype a = k + 1;
                    while (a < n && expr[a] == u' ')
                        ++a;
                    qsizetype b = a;
                    while (b < n && (IsAsciiLetter(expr[b]) || IsDigit(expr[b]) || expr[b] == u'$'))
                        ++b;
                    TRef second;
                    if (!ParseRef(expr.mid(a, b - a), colShift, rowShift, second))
                        return false;
                    x += RefText(first) + u':' + RefText(second);
                    o += QStringLiteral("[.") + RefText(first) + QStringLiteral(":.") + RefText(second) + u']';
                    i = b;
                } else {
                    x += RefText(first);
                    o += QStringLiteral("[.") + RefText(first) + u']';
                    i = j;
                }
            } else {
                const QString name = word.toString().toUpper();
                if (k < n && expr[k] == u'(') {
                    if (!IsCommonFunction(name))
                        return false;
                    x += name;
                    o += name;
                } else if (name == u"PI") {
                    x += QStringLiteral("PI()");
                    o += QStringLiteral("PI()");
                } else {
                    return false;  // a cell name, a constant or an R1C1 reference
                }
                i = j;
            }
            any = true;
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^') {
            x += c;
            o += c;
            ++i;
        } else if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            if (depth < 0)
                return false;
            x += c;
            o += c;
            ++i;
        } else if (c == u';' || (c == u',' && decimalSeparator != u',')) {
            x += u',';
            o += u';';
            ++i;
        } else {
            return false;  // "%" (remainder), comparisons, brackets, anything else
        }
    }
    if (!any || depth != 0)
        return false;
    out.Xlsx = x;
    out.Ods = QStringLiteral("of:=") + o;
    return true;
}
