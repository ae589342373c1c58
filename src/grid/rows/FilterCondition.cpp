// The expression language of row filter conditions (see FilterCondition.h).
#include "FilterCondition.h"

#include "ConditionMatcher.h"
#include "FormatSettings.h"
#include "NumberText.h"
#include "SysUtils.h"

namespace {

// The patterns that take the direct path; every other single condition goes to the
// condition matcher.
enum TPlainKind : uint8_t {
    pkNone,
    pkExact,
    pkPrefix,
    pkSuffix,
    pkContains,
    pkAll,
    pkGreater,
    pkGreaterEqual,
    pkLess,
    pkLessEqual
};

// A text the matcher would read as a number, read the same way, for texts without date
// or thousands separators under a "." decimal separator (anything else: false, and the
// matcher decides).
bool PlainNumber(QStringView s, char16_t thousand, char16_t date, double& value)
{
    for (QChar c : s)
        if (c.unicode() == thousand || c.unicode() == date)
            return false;
    return ReadNumberText(s, u'.', 0, value) == ntOk;
}

// ASCII letters folded to upper case; every other unit as it is.
inline char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// Whether `up` (ASCII, upper-cased) occurs in `text` (ASCII) at `at`, ignoring case.
inline bool AsciiEqualAt(QStringView text, qsizetype at, QStringView up)
{
    for (qsizetype k = 0; k < up.size(); ++k)
        if (AsciiUpper(text[at + k].unicode()) != up[k].unicode())
            return false;
    return true;
}

// The direct path ignoring case over texts that fold like ASCII (`up` upper-cased ASCII).
bool AsciiPlainMatch(uint8_t kind, QStringView text, QStringView up)
{
    const qsizetype n = text.size(), m = up.size();
    if (m > n)
        return false;
    switch (kind) {
    case pkExact: return n == m && AsciiEqualAt(text, 0, up);
    case pkPrefix: return AsciiEqualAt(text, 0, up);
    case pkSuffix: return AsciiEqualAt(text, n - m, up);
    default:
        for (qsizetype i = 0; i + m <= n; ++i)
            if (AsciiUpper(text[i].unicode()) == up[0].unicode() && AsciiEqualAt(text, i, up))
                return true;
        return false;
    }
}

bool IsOperatorChar(char16_t c)
{
    return c == u'(' || c == u')' || c == u'&' || c == u'|' || c == u';' || c == u'^';
}

// Whether upper-casing s changes only its ASCII letters and maps every other unit to one
// unit that is not ASCII: true for ASCII and Latin-1 texts without "ß" (which becomes
// "SS"). Compared with an ASCII literal, such a text may then be folded ASCII-wise.
bool FoldsLikeAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x100 || c.unicode() == 0xDF)
            return false;
    return true;
}

bool IsAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

enum TTokenKind : uint8_t { tOperand, tOpen, tClose, tAnd, tOr };
struct TToken {
    TTokenKind Kind;
    QString Text;  // the operand, or the operator character
};

// Splits a normalized condition at the operators outside double quotes.
std::vector<TToken> Tokenize(const QString& s)
{
    std::vector<TToken> tokens;
    bool quoted = false;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        if (end > start)
            tokens.push_back({tOperand, s.mid(start, end - start)});
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || !IsOperatorChar(c))
            continue;
        flush(i);
        start = i + 1;
        const TTokenKind kind = c == u'(' ? tOpen : c == u')' ? tClose : c == u'&' ? tAnd : tOr;
        tokens.push_back({kind, QString(QChar(c))});
    }
    flush(s.size());
    return tokens;
}

}  // namespace

// The text being matched, with its upper-cased form made at most once.
struct TFilterCondition::TText {
    QStringView Raw;
    bool CaseSensitive = true;
    int8_t Ascii = -1;  // unknown; else whether it folds like ASCII (FoldsLikeAscii)
    bool HaveUpper = false;
    QString Upper;
    int8_t Number = -1;  // unknown; else whether Raw reads as a plain number (Value)
    double Value = 0;

    bool IsAsciiText()
    {
        if (Ascii < 0)
            Ascii = FoldsLikeAscii(Raw) ? 1 : 0;
        return Ascii == 1;
    }
    QStringView Cased()
    {
        if (CaseSensitive)
            return Raw;
        if (!HaveUpper) {
            // AnsiUpperCase's mapping, made in the copy's own buffer.
            Upper = Raw.toString().toUpper();
            HaveUpper = true;
        }
        return Upper;
    }
};

QString TFilterCondition::Normalize(const QString& Condition)
{
    const QString t = Trim(Condition);
    QString out;
    out.reserve(t.size());
    bool quoted = false;
    for (QChar c : t) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u' ' && !quoted)
            continue;
        out.append(c);
    }
    if (out.startsWith(u'='))
        out.remove(0, 1);
    return out;
}

bool TFilterCondition::Compile(const QString& Condition, bool CaseSensitive)
{
    FNodes.clear();
    FError.clear();
    FCaseSensitive = CaseSensitive;
    const TFormatSettings& fs = FormatSettings();
    FDecimal = fs.DecimalSeparator.unicode();
    FThousand = fs.ThousandSeparator.unicode();
    FDate = fs.DateSeparator.unicode();
    QString text = Normalize(Condition);
    // "=" alone (the one leading "=" dropped) is an operator without its value.
    if (text.isEmpty() && !Trim(Condition).isEmpty()) {
        FError = QStringLiteral("\"%1\" has no value to compare with").arg(Trim(Condition));
        return false;
    }
    if (!CaseSensitive)
        text = AnsiUpperCase(text);
    if (!Parse(text)) {
        FNodes.clear();
        return false;
    }
    return true;
}

bool TFilterCondition::Parse(const QString& text)
{
    const std::vector<TToken> tokens = Tokenize(text);
    std::vector<int> open;  // the group nodes not closed yet
    TJoin pending = jFirst;
    bool expectOperand = true;
    for (const TToken& t : tokens) {
        switch (t.Kind) {
        case tOperand:
        case tOpen: {
            if (!expectOperand) {
                FError = QStringLiteral("an operator is missing before \"%1\"").arg(t.Text);
                return false;
            }
            if (t.Kind == tOpen && int(open.size()) >= MaxDepth) {
                FError = QStringLiteral("parentheses nested deeper than %1").arg(MaxDepth);
                return false;
            }
            TNode node;
            node.Join = pending;
            node.Group = t.Kind == tOpen;
            node.End = int(FNodes.size()) + 1;
            if (!node.Group) {
                node.Operand = t.Text;
                if (!Classify(node))
                    return false;
            } else {
                open.push_back(int(FNodes.size()));
            }
            FNodes.push_back(std::move(node));
            pending = jFirst;
            expectOperand = t.Kind == tOpen;
            break;
        }
        case tClose:
            if (open.empty()) {
                FError = QStringLiteral("\")\" without a matching \"(\"");
                return false;
            }
            if (expectOperand) {
                FError = QStringLiteral("\")\" follows an operator or an empty group");
                return false;
            }
            FNodes[size_t(open.back())].End = int(FNodes.size());
            open.pop_back();
            break;
        case tAnd:
        case tOr:
            if (expectOperand) {
                FError =
                    QStringLiteral("the operator \"%1\" has no condition before it").arg(t.Text);
                return false;
            }
            pending = t.Kind == tAnd ? jAnd : jOr;
            expectOperand = true;
            break;
        }
    }
    if (!open.empty()) {
        FError = QStringLiteral("\"(\" without a matching \")\"");
        return false;
    }
    if (expectOperand && !tokens.empty()) {
        FError =
            QStringLiteral("the operator \"%1\" has no condition after it").arg(tokens.back().Text);
        return false;
    }
    return true;
}

bool TFilterCondition::SameSeparators() const
{
    const TFormatSettings& fs = FormatSettings();
    return fs.DecimalSeparator.unicode() == FDecimal &&
           fs.ThousandSeparator.unicode() == FThousand && fs.DateSeparator.unicode() == FDate;
}

namespace {

bool IsComparisonChar(QChar c) { return c == u'<' || c == u'>' || c == u'=' || c == u'!'; }

}  // namespace

bool TFilterCondition::Classify(TNode& node)
{
    node.Plain = pkNone;
    const auto missing = [&](QStringView op) {
        FError = QStringLiteral("\"%1\" has no value to compare with").arg(op);
        return false;
    };
    // Not equal: "<>X" or "!=X".
    if (node.Operand.startsWith(QStringLiteral("<>")) ||
        node.Operand.startsWith(QStringLiteral("!="))) {
        const QString value = node.Operand.mid(2);
        if (value.isEmpty() || IsComparisonChar(value[0]))
            return missing(QStringView(node.Operand).left(2));
        node.Negate = node.NotEqual = true;
        node.Operand = value;
        return true;
    }
    // "!" before a comparison negates the comparison.
    if (node.Operand.size() > 1 && node.Operand[0] == u'!' &&
        (node.Operand[1] == u'>' || node.Operand[1] == u'<')) {
        node.Negate = true;
        node.Operand.remove(0, 1);
    }
    const QString& s = node.Operand;
    if (s == u"!" || s == u"=")
        return missing(s);
    // A plain numeric comparison: one ">", ">=", "<" or "<=" and a number.
    if (s.startsWith(u'>') || s.startsWith(u'<')) {
        node.Comparison = true;
        const bool orEqual = s.size() > 1 && s[1] == u'=';
        const QStringView operand = QStringView(s).mid(orEqual ? 2 : 1);
        if (operand.isEmpty() || IsComparisonChar(operand[0]))
            return missing(QStringView(s).left(orEqual ? 2 : 1));
        double v = 0;
        if (FDecimal == u'.' && PlainNumber(operand, FThousand, FDate, v)) {
            node.Number = v;
            node.Plain = s[0] == u'>' ? (orEqual ? pkGreaterEqual : pkGreater)
                                      : (orEqual ? pkLessEqual : pkLess);
        }
        return true;
    }
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'?' || u == u'!' || u == u'"' || u == u'<' || u == u'>')
            return true;
    }
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == u'*')
        ++first;
    if (first == last) {
        node.Plain = pkAll;
        return true;
    }
    while (last > first && s[last - 1] == u'*')
        --last;
    const QStringView lit = QStringView(s).mid(first, last - first);
    if (lit.contains(u'*') || (!FCaseSensitive && !IsAscii(lit)))
        return true;
    node.Literal = lit.toString();
    const bool lead = first > 0, trail = last < s.size();
    node.Plain = lead ? (trail ? pkContains : pkSuffix) : (trail ? pkPrefix : pkExact);
    return true;
}

namespace {

// Whether a text holds nothing but blanks.
bool IsBlank(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// The value of "<>X" without its one pair of enclosing double quotes.
QStringView Unquoted(QStringView v)
{
    if (v.startsWith(u'"'))
        v = v.mid(1);
    if (v.endsWith(u'"'))
        v.chop(1);
    return v;
}

}  // namespace

bool TFilterCondition::MatchOperand(const TNode& node, TText& text) const
{
    return MatchSingle(node, text) != node.Negate;
}

bool TFilterCondition::MatchSingle(const TNode& node, TText& text) const
{
    if (node.NotEqual) {
        // Equality, which "<>" negates: a pattern when the value holds wildcards,
        // otherwise the matcher's comparison.
        const QStringView v = node.Operand;
        if (v.contains(u'*') || v.contains(u'?'))
            return MatchWildcard(v, text.Cased(), mcCaseSensitive);
        return !IsBlank(text.Raw) && CompareConditionValues(text.Cased(), Unquoted(v)) == 0;
    }
    if (node.Comparison && IsBlank(text.Raw))
        return false;
    if (node.Plain == pkAll)
        return true;
    // A comparison of two numbers: the matcher compares them as numbers, and a number
    // never equals the condition text (it holds "<" or ">") as a pattern.
    if (node.Plain >= pkGreater) {
        // Read once per text: "a>1&a<9" compares the same number twice.
        if (text.Number < 0)
            text.Number =
                SameSeparators() && PlainNumber(text.Raw, FThousand, FDate, text.Value) ? 1 : 0;
        if (text.Number == 1) {
            const double v = text.Value;
            switch (node.Plain) {
            case pkGreater: return v > node.Number;
            case pkGreaterEqual: return v >= node.Number;
            case pkLess: return v < node.Number;
            default: return v <= node.Number;
            }
        }
        return MatchCondition(node.Operand, text.Cased(), mcCaseSensitive);
    }
    // The direct path: when case-sensitive, an exact comparison; otherwise, over texts that
    // fold like ASCII, folding ASCII letters agrees with upper-casing both sides.
    if (node.Plain != pkNone && !FCaseSensitive && text.IsAsciiText())
        return AsciiPlainMatch(node.Plain, text.Raw, node.Literal);
    if (node.Plain != pkNone && FCaseSensitive) {
        const QStringView lit = node.Literal;
        switch (node.Plain) {
        case pkExact: return text.Raw == lit;
        case pkPrefix: return text.Raw.startsWith(lit);
        case pkSuffix: return text.Raw.endsWith(lit);
        case pkContains: return text.Raw.contains(lit);
        default: break;
        }
    }
    return MatchCondition(node.Operand, text.Cased(), mcCaseSensitive);
}

bool TFilterCondition::EvalRange(int from, int to, TText& text) const
{
    bool result = true;
    for (int i = from; i < to;) {
        const TNode& node = FNodes[size_t(i)];
        // A piece whose value cannot change the result is not evaluated.
        const bool needed =
            node.Join == jFirst || (node.Join == jAnd && result) || (node.Join == jOr && !result);
        if (needed) {
            const bool v = node.Group ? EvalRange(i + 1, node.End, text) : MatchOperand(node, text);
            result = node.Join == jFirst ? v : (node.Join == jAnd ? (result && v) : (result || v));
        }
        i = node.End;
    }
    return result;
}

bool TFilterCondition::Match(QStringView Text) const
{
    if (!IsValid())
        return false;
    if (FNodes.empty())
        return true;
    TText text;
    text.Raw = Text;
    text.CaseSensitive = FCaseSensitive;
    return EvalRange(0, int(FNodes.size()), text);
}

bool TFilterCondition::MatchExpression(const QString& Condition, QStringView Text,
                                       bool CaseSensitive)
{
    return TFilterCondition(Condition, CaseSensitive).Match(Text);
}
