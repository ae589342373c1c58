// The expression language of row filter conditions (see FilterCondition.h).
#include "FilterCondition.h"

#include "ConditionMatcher.h"
#include "SysUtils.h"

namespace {

// The patterns that take the direct path; every other single condition goes to the
// condition matcher.
enum TPlainKind : uint8_t { pkNone, pkExact, pkPrefix, pkSuffix, pkContains, pkAll };

bool IsOperatorChar(char16_t c)
{
    return c == u'(' || c == u')' || c == u'&' || c == u'|' || c == u';' || c == u'^';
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
    int8_t Ascii = -1;  // unknown
    bool HaveUpper = false;
    QString Upper;

    bool IsAsciiText()
    {
        if (Ascii < 0)
            Ascii = IsAscii(Raw) ? 1 : 0;
        return Ascii == 1;
    }
    QStringView Cased()
    {
        if (CaseSensitive)
            return Raw;
        if (!HaveUpper) {
            Upper = AnsiUpperCase(Raw.toString());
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
    QString text = Normalize(Condition);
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
                Classify(node, FCaseSensitive);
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

void TFilterCondition::Classify(TNode& node, bool caseSensitive)
{
    const QString& s = node.Operand;
    node.Plain = pkNone;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'?' || u == u'!' || u == u'"' || u == u'<' || u == u'>')
            return;
    }
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == u'*')
        ++first;
    if (first == last) {
        node.Plain = pkAll;
        return;
    }
    while (last > first && s[last - 1] == u'*')
        --last;
    const QStringView lit = QStringView(s).mid(first, last - first);
    if (lit.contains(u'*') || (!caseSensitive && !IsAscii(lit)))
        return;
    node.Literal = lit.toString();
    const bool lead = first > 0, trail = last < s.size();
    node.Plain = lead ? (trail ? pkContains : pkSuffix) : (trail ? pkPrefix : pkExact);
}

bool TFilterCondition::MatchOperand(const TNode& node, TText& text) const
{
    if (node.Plain == pkAll)
        return true;
    // The direct path: exact comparison when case-sensitive; over ASCII texts, the
    // case-insensitive comparison of Qt agrees with upper-casing both sides.
    if (node.Plain != pkNone && (FCaseSensitive || text.IsAsciiText())) {
        const Qt::CaseSensitivity cs = FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QStringView lit = node.Literal;
        switch (node.Plain) {
        case pkExact: return text.Raw.compare(lit, cs) == 0;
        case pkPrefix: return text.Raw.startsWith(lit, cs);
        case pkSuffix: return text.Raw.endsWith(lit, cs);
        case pkContains: return text.Raw.contains(lit, cs);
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
