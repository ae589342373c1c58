// The expression language of filter conditions: single conditions of the condition
// matcher joined with & | ; ^ and parentheses, strictly from left to right; unreadable
// conditions never match.
#include "ConditionMatcher.h"
#include "FormatSettings.h"
#include "rows/FilterCondition.h"

#include <gtest/gtest.h>

namespace {

// One table row: the condition, the text it is tested against, whether letter case counts, and the
// answer the row expects.
struct TMatchCase {
    const char* Condition;
    const char* Text;
    bool CaseSensitive;
    bool Expected;
};

// The fixture resets the shared number format before each test, so number reading in one test does
// not depend on separators that an earlier test left behind.
class FilterCondition : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FormatSettings() is assigned through, so it hands back one shared settings object; the
        // comparison test below changes it and relies on this reset as well as its own.
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';
    }
};

TEST_F(FilterCondition, MatchesAsTheTableSays)
{
    // MatchExpression reads and evaluates the condition in one call. Rows group by feature; for
    // example "a b" matches "ab" because the unquoted space is dropped, while the quoted "\"a b\""
    // keeps it and so rejects "ab".
    const TMatchCase cases[] = {
        // Wildcards and case.
        {"A*", "apple", false, true},
        {"A*", "Avocado", false, true},
        {"A*", "banana", false, false},
        {"A*", "apple", true, false},
        {"*an*", "banana", true, true},
        {"b?n*", "banana", true, true},
        // Comparisons joined.
        {">10&<20", "15", true, true},
        {">10&<20", "10", true, false},
        {">10&<20", "25", true, false},
        {"<5|>95", "3", true, true},
        {"<5|>95", "99", true, true},
        {"<5|>95", "50", true, false},
        {"<5;>95", "99", true, true},
        {"<5^>95", "99", true, true},
        {">=10&<=10", "10", true, true},
        // Negation.
        {"!*x*", "box", true, false},
        {"!*x*", "bag", true, true},
        // Groups, and no precedence between operators.
        {"(A*|B*)&*E", "ABLE", true, true},
        {"(A*|B*)&*E", "BE", true, true},
        {"(A*|B*)&*E", "AX", true, false},
        {"A*|X*&*E", "AB", true, false},  // (A* or X*) and *E
        {"X*&Y*|A*", "AB", true, true},   // (X* and Y*) or A*
        {"((A*))", "AB", true, true},
        {"(A*|(X*&*B))&!*C*", "XAB", true, true},
        {"(A*|(X*&*B))&!*C*", "XCB", true, false},
        // Trimming, spaces outside quotes and a leading "=".
        {"  abc  ", "abc", true, true},
        {"a b", "ab", true, true},
        {"\"a b\"", "a b", true, true},
        {"\"a b\"", "ab", true, false},
        {"=abc", "abc", true, true},
        {"*\"new york\"*", "old new york city", false, true},
        // Operators inside double quotes are text.
        {"\"a&b\"", "a&b", true, true},
        {"\"(x)\"", "(x)", true, true},
        // The empty condition matches everything.
        {"", "anything", true, true},
        {"", "", true, true},
        // Unreadable conditions never match.
        {"(", "", true, false},
        {"(a*", "abc", true, false},
        {"a*)", "abc", true, false},
        {"()", "", true, false},
        {"&", "", true, false},
        {"a*&", "abc", true, false},
        {"&a*", "abc", true, false},
        {"a*||b*", "abc", true, false},
        {"(a*)b*", "abc", true, false},
        {"a*(b*)", "abc", true, false},
        {"a*|()", "abc", true, false},
    };
    // The failure message names the condition, the text and the case mode, so a failing row can be
    // found in the table.
    for (const TMatchCase& c : cases) {
        const QString cond = QString::fromUtf8(c.Condition);
        EXPECT_EQ(
            TFilterCondition::MatchExpression(cond, QString::fromUtf8(c.Text), c.CaseSensitive),
            c.Expected)
            << c.Condition << " on " << c.Text << (c.CaseSensitive ? " (case)" : "");
    }
}

// Each unreadable condition must fail in three ways at once: IsValid is false, Error carries a
// message, and Match rejects even the single letter "a".
TEST_F(FilterCondition, UnreadableConditionsSayWhy)
{
    const char* bad[] = {"(",    "(a",   "a)",   "()",   "&",    "a|",  "|a",
                         "a&&b", "(a)b", "a(b)", "((a)", "(|a)", "(a&)"};
    for (const char* b : bad) {
        const TFilterCondition c(QString::fromUtf8(b), true);
        EXPECT_FALSE(c.IsValid()) << b;
        EXPECT_FALSE(c.Error().isEmpty()) << b;
        EXPECT_FALSE(c.Match(u"a")) << b;
    }
    // "\"(\"" and "\")\"&a" show that parentheses inside quotes are not counted as grouping; the
    // empty condition is readable too.
    const char* good[] = {"", "a", "(a)", "a|b", "(a)&(b)", "\"(\"", "\")\"&a", "((a|b)&c)"};
    for (const char* g : good) {
        const TFilterCondition c(QString::fromUtf8(g), true);
        // The error text is printed so a wrongly rejected condition shows why it was rejected.
        EXPECT_TRUE(c.IsValid()) << g << ": " << c.Error().toStdString();
    }
}

TEST_F(FilterCondition, NestingIsBoundedNotRecursedWithoutLimit)
{
    // nested(depth) wraps "a*" in depth pairs of parentheses; nested(2) gives "((a*))".
    const auto nested = [](int depth) {
        return QString(depth, u'(') + QStringLiteral("a*") + QString(depth, u')');
    };
    // Exactly MaxDepth levels must still read and match, while 100000 levels must be turned down
    // as unreadable and match nothing.
    EXPECT_TRUE(TFilterCondition(nested(TFilterCondition::MaxDepth), true).Match(u"abc"));
    const TFilterCondition deep(nested(100000), true);
    EXPECT_FALSE(deep.IsValid());
    EXPECT_FALSE(deep.Match(u"abc"));
}

// The direct path of plain patterns gives exactly the condition matcher's answers.
TEST_F(FilterCondition, PlainPatternsAgreeWithTheMatcher)
{
    // The patterns and texts probe case mapping at its edges: sharp s against "SS", dotless and
    // dotted i, long s, umlauts, micro sign and y with diaeresis. Whatever MatchCondition answers,
    // the compiled pattern must answer the same.
    const char* patterns[] = {"abc", "ABC",  "abc*",    "*abc", "*abc*", "*",   "**",
                              "a*c", "*SS*", "STRASSE", "*I*",  "Ä*",    "*ä*", "a=b"};
    const char* texts[] = {"abc",     "ABC",    "xabcx",   "ab",   "",     "aBc",  "straße",
                           "STRASSE", "ı",      "İ",       "äbc",  "Äbc",  "a=b",  "xxabc",
                           "abcabc",  "Straße", "ſtrasse", "µabc", "ÿabc", "xÀbc", "ABCß"};
    // cs picks mcCaseSensitive or mcIgnoreCase for the matcher, matching the flag given to
    // TFilterCondition.
    for (bool cs : {true, false}) {
        for (const char* p : patterns) {
            const QString pattern = QString::fromUtf8(p);
            // The pattern is compiled once and reused for every text, so nothing a Match call
            // leaves behind may change a later answer.
            const TFilterCondition c(pattern, cs);
            for (const char* t : texts) {
                const QString text = QString::fromUtf8(t);
                EXPECT_EQ(c.Match(text),
                          MatchCondition(pattern, text, cs ? mcCaseSensitive : mcIgnoreCase))
                    << p << " on " << t << (cs ? " (case)" : "");
            }
        }
    }
}

// Numeric comparisons take a direct path over texts that read as numbers; every answer
// is still the matcher's, under "." and under "," decimal separators.
TEST_F(FilterCondition, ComparisonsAgreeWithTheMatcher)
{
    // (A lone operator and an empty text are the filter's own rules, tested below.)
    const char* conditions[] = {">10",    ">=10", "<10", "<=10", ">-2.5", "<1e3",
                                ">1,000", ">1.5", "<0",  ">10x", "<abc",  ">1/2/2020"};
    // The texts mix forms that may or may not read as numbers: a leading space, exponents,
    // thousands groups, comma decimals, dates, "1.2.3" and texts that begin with an operator.
    const char* texts[] = {"10",  "9",        "11",    "10.0", "-3",     "1e2",  "1E4", "abc",
                           "x",   " 10",      "1,500", "1.5",  "1,5",    "2,5",  "10x", ">10",
                           "<10", "1/3/2020", "0",     "-0",   "999999", "1.2.3"};
    // The thousands separator is always set to the other mark, so "1,500" is a grouped thousand
    // under "." decimals and a comma decimal under "," decimals.
    for (const QChar dec : {QChar(u'.'), QChar(u',')}) {
        FormatSettings().DecimalSeparator = dec;
        FormatSettings().ThousandSeparator = dec == u'.' ? u',' : u'.';
        for (bool cs : {true, false}) {
            for (const char* c : conditions) {
                const QString cond = QString::fromUtf8(c);
                const TFilterCondition compiled(cond, cs);
                for (const char* t : texts) {
                    const QString text = QString::fromUtf8(t);
                    EXPECT_EQ(compiled.Match(text),
                              MatchCondition(cond, text, cs ? mcCaseSensitive : mcIgnoreCase))
                        << c << " on " << t << " decimal " << dec.toLatin1();
                }
            }
        }
    }
    // Read under one set of separators, matched under another: still the matcher's answer.
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
    // ">1.5" is compiled while "." is the decimal mark, then the marks are swapped. Its answers
    // must equal the matcher's answers under the new marks, whatever the compiled form read at
    // construction.
    const TFilterCondition compiled(QStringLiteral(">1.5"), true);
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    for (const char* t : {"2", "1,7", "1.7", "1,2"}) {
        const QString text = QString::fromUtf8(t);
        EXPECT_EQ(compiled.Match(text), MatchCondition(u">1.5", text, mcCaseSensitive)) << t;
    }
    // These restore the defaults that SetUp also sets.
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
}

// Negation covers comparisons, "<>" and "!=" mean "not equal", an empty text satisfies no
// comparison, and an operator without its value is a condition that cannot be read.
TEST_F(FilterCondition, NegatedComparisonsNotEqualAndEmptyTexts)
{
    // "!>30" on "" is true because the empty text fails ">30" and negation turns that round.
    // "<>35" rejects "35.0", so not-equal compares the values as numbers here, and ignoring case
    // makes "<>abc" reject "ABC".
    const TMatchCase cases[] = {
        {"!>30", "40", true, false},
        {"!>30", "30", true, true},
        {"!>30", "7", true, true},
        {"!<=30", "30", true, false},
        {"!<=30", "31", true, true},
        {"!>=b", "a", true, true},
        {"!>=b", "c", true, false},
        {">1&!>5", "3", true, true},
        {">1&!>5", "6", true, false},
        {"<>35", "35", true, false},
        {"<>35", "35.0", true, false},
        {"<>35", "36", true, true},
        {"<>35", "abc", true, true},
        {"<>35", "", true, true},
        {"!=35", "35", true, false},
        {"!=35", "34", true, true},
        {"<>abc", "ABC", false, false},
        {"<>abc", "ABC", true, true},
        {"<>a*", "apple", true, false},
        {"<>a*", "pear", true, true},
        {"<>\"a b\"", "a b", true, false},
        {"<>\"a b\"", "a c", true, true},
        // An empty text is no number and no text to compare.
        {"<100", "", true, false},
        {"<=100", "", true, false},
        {">-5", "", true, false},
        {"<abc", "", true, false},
        {"<5|>95", "", true, false},
        {"!>30", "", true, true},
    };
    for (const TMatchCase& c : cases) {
        const QString cond = QString::fromUtf8(c.Condition);
        const TFilterCondition compiled(cond, c.CaseSensitive);
        // Each condition must first be readable, so that a wrong Match answer cannot hide a
        // failure to read the condition.
        EXPECT_TRUE(compiled.IsValid()) << c.Condition << ": " << compiled.Error().toStdString();
        EXPECT_EQ(compiled.Match(QString::fromUtf8(c.Text)), c.Expected)
            << c.Condition << " on \"" << c.Text << "\"" << (c.CaseSensitive ? " (case)" : "");
    }
    // Each entry is an operator with no value: alone, padded with spaces (" = "), doubled ("==",
    // "<>>5", "!=<3"), or inside larger expressions such as ">=&a", "(<>)" and ">5&!".
    const char* lone[] = {"=",   ">",   ">=", "<",    "<=",  "<>",   "!=",   "!",    "!>",
                          "!<=", " = ", "==", ">=&a", "a|<", "(<>)", ">5&!", "<>>5", "!=<3"};
    for (const char* b : lone) {
        const TFilterCondition c(QString::fromUtf8(b), false);
        EXPECT_FALSE(c.IsValid()) << b;
        EXPECT_FALSE(c.Error().isEmpty()) << b;
        // Both a number and the empty text are tried, so an unreadable condition matches neither
        // kind of text.
        EXPECT_FALSE(c.Match(u"5")) << b;
        EXPECT_FALSE(c.Match(u"")) << b;
    }
}

}  // namespace
