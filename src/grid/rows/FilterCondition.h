/// @file
/// The expression language of row filter conditions: single conditions of the condition
/// matcher (ConditionMatcher.h: comparisons, wildcards, negation) joined with "&" (and),
/// "|", ";" or "^" (or) and grouped with parentheses.
// Reading a condition:
//   1. The text is trimmed, every space outside double quotes is dropped (a space is
//      inside when an odd number of double quotes precedes it) and one leading "=" goes.
//   2. Outside double quotes, "(" ")" "&" "|" ";" "^" are the operators; the runs between
//      them are single conditions, handed to the matcher as they are (quotes included).
//   3. Operators bind strictly from left to right, without precedence: "A|B&C" is
//      (A or B) and C; "(A|B)&C" works as written.
// Around the matcher, a single condition may be:
//   "!>30", "!<=b"     a negated comparison: the texts the comparison refuses;
//   "<>35", "!=35"     not equal: numbers as numbers ("35.0" equals 35), dates as dates,
//                      texts by character code, or a wildcard pattern that must not match
//                      ("<>a*"); an empty text is not equal to anything;
// and an empty text (blanks only) satisfies no comparison (">", ">=", "<", "<="): it is
// no number and no text to compare.
// A condition that cannot be read (an unbalanced parenthesis, an operator without an
// operand on either side, two operands without an operator between them, a comparison
// operator or "=" or "!" without its value, nesting deeper than MaxDepth) is reported by
// Compile() and never matches.  An empty condition matches every text.  When not
// case-sensitive, condition and text are upper-cased (locale-aware) before the matcher
// sees them.
//
// Cost: Compile() is linear in the condition.  Match() is the matcher's cost per single
// condition; an operand whose value cannot change the result is not evaluated.  Plain
// patterns ("abc", "abc*", "*abc", "*abc*") over ASCII and Latin-1 texts take a direct path that
// gives the matcher's answer without copying the text, and so do plain numeric
// comparisons (">10", "<=2.5") over texts that read as numbers.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

/// A filter condition read once and matched against many texts.
class TFilterCondition {
public:
    /// Groups nested deeper than this make a condition unreadable.
    static constexpr int MaxDepth = 256;

    /// An empty condition: matches every text.
    TFilterCondition() = default;
    /// Compile(Condition, CaseSensitive).
    TFilterCondition(const QString& Condition, bool CaseSensitive)
    {
        Compile(Condition, CaseSensitive);
    }
    /// Reads Condition; false (and Error()) when it cannot be read.
    bool Compile(const QString& Condition, bool CaseSensitive);
    /// Whether the condition could be read.
    bool IsValid() const { return FError.isEmpty(); }
    /// Why the condition could not be read; empty when it could.
    const QString& Error() const { return FError; }
    /// Whether the condition holds nothing (matches every text).
    bool IsEmpty() const { return FNodes.empty() && IsValid(); }
    /// Whether Text satisfies the condition; false for an unreadable condition.
    bool Match(QStringView Text) const;
    /// Step 1 of reading: trimmed, spaces outside double quotes dropped, one leading "=" gone.
    static QString Normalize(const QString& Condition);
    /// One-off match: TFilterCondition(Condition, CaseSensitive).Match(Text).
    static bool MatchExpression(const QString& Condition, QStringView Text, bool CaseSensitive);

private:
    enum TJoin : uint8_t { jFirst, jAnd, jOr };
    // A piece of the expression: a single condition or a parenthesised group whose pieces
    // follow it in FNodes up to End.  Join says how it joins the piece before it in the
    // same group.
    struct TNode {
        TJoin Join = jFirst;
        bool Group = false;
        bool Negate = false;      // "!" before a comparison, or not equal
        bool NotEqual = false;    // "<>" or "!=": Operand is what the text must not equal
        bool Comparison = false;  // ">", ">=", "<" or "<=": an empty text never passes
        uint8_t Plain = 0;        // the direct path of a plain pattern (see FilterCondition.cpp)
        int32_t End = 0;          // one past this node's last descendant
        double Number = 0;        // the operand of a plain numeric comparison
        QString Operand;          // a single condition (upper-cased when not case-sensitive)
        QString Literal;          // the literal of a plain pattern
    };
    struct TText;
    bool Parse(const QString& text);
    bool EvalRange(int from, int to, TText& text) const;
    bool MatchOperand(const TNode& node, TText& text) const;
    bool Classify(TNode& node);
    bool MatchSingle(const TNode& node, TText& text) const;
    // Whether the separators are still those the comparisons were read with.
    bool SameSeparators() const;

    std::vector<TNode> FNodes;
    QString FError;
    bool FCaseSensitive = true;
    char16_t FDecimal = 0, FThousand = 0, FDate = 0;  // the separators when it was read
};
