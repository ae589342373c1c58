// The formula grammar: precedence, associativity, signs, literals, spaces,
// text slots, separators and the errors of the operators.
#include "FormulaTestSupport.h"

#include <NumberText.h>
#include <SysUtils.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>
#include <string>

// One expected value per formula. Each case is checked with EXPECT_DOUBLE_EQ, so each value must
// match to within a few ulps.
struct NumCase {
    const char* expr;
    double value;
};

TEST_F(FormulaTest, NumbersAndOperators)
{
    // "^" groups right to left: 2^3^2 is 2^9 = 512 and 2^(1+1)^2 is 2^4 = 16. A leading minus
    // binds looser than "^": -2^2 is -(2^2) = -4 and -3^2*2 is -18. "%" works on whole numbers and
    // keeps the sign of its left operand: 5.9%2 gives 1, -7%3 gives -1, 7%-3 gives 1. A trailing
    // operator or a stray ")" is tolerated ("1+" is 1, "1+2)" is 3). 1E-400 quietly becomes 0, and
    // an empty text literal counts as 0.
    const NumCase cases[] = {
        {"1+2*3", 7},       {"(1+2)*3", 9},      {"10%3", 1},       {"-7%3", -1},
        {"7%-3", 1},        {"-7%-3", -1},       {"5.9%2", 1},      {"2^3^2", 512},
        {"-2^2", -4},       {"0^0", 1},          {"0^3", 0},        {"(-2)^2", 4},
        {"(-2)^3", -8},     {"(-2)^0", 1},       {"(-2)^-2", 0.25}, {"(-2)^-1", -0.5},
        {"(-8)^(1/3)", -2}, {"2^-1", 0.5},       {"2*-3", -6},      {"8/2/2", 2},
        {"2-3-4", -5},      {"+5", 5},           {"-(-3)", 3},      {"2*(3+4)^2", 98},
        {"1+", 1},          {"1+2)", 3},         {"1 + 2", 3},      {"  7  ", 7},
        {"1E3", 1000},      {"1.5E-3*2", 0.003}, {"2E+2+1", 201},   {".5", 0.5},
        {"5.", 5},          {"10/4", 2.5},       {"-2^-2", -0.25},  {"2^2*3", 12},
        {"3*2^2", 12},      {"-3^2*2", -18},     {"1E-400", 0},     {"9E18%7", 2},
        {"1E300%7", 0},     {"-1E300%7", -1},    {"1E30%-1", 0},    {"\"\"", 0},
        {"\"\"+4", 4},      {"((((2))))", 2},    {"2^(1+1)^2", 16},
    };
    // Each formula's text is attached to the failure message, so a failing case can be found in
    // the log.
    for (const NumCase& c : cases)
        EXPECT_DOUBLE_EQ(Num(QString::fromLatin1(c.expr)), c.value) << c.expr;
}

TEST_F(FormulaTest, TextLiteralsShareOneTextSlot)
{
    // Spaces inside quotes are kept, even when doubled.
    EXPECT_EQ(Text(QStringLiteral("\"a  b\"")), u"a  b");
    // A number operand leaves the text slot alone, on either side of the operator.
    EXPECT_EQ(Text(QStringLiteral("\"ab\"+1")), u"ab");
    EXPECT_EQ(Text(QStringLiteral("1+\"ab\"")), u"ab");
    // Text operands overwrite the one shared slot: the last text wins.
    EXPECT_EQ(Text(QStringLiteral("\"ab\"+\"cd\"")), u"cd");
    EXPECT_EQ(Text(QStringLiteral("\"ab\" * 3 + \"x y\"")), u"x y");
    EXPECT_EQ(Text(QStringLiteral("\"open")), u"open");  // runs to the end
    // Non-Latin-1 letters pass through, which is why this case uses QStringLiteral and not
    // fromLatin1.
    EXPECT_EQ(Text(QStringLiteral("\"é ü\"")), QStringLiteral("é ü"));
}

struct ErrCase {
    const char* expr;
    // The code indexes the message table in MessagesOfEveryCode: 2 is division by zero, 10 is a
    // missing closing parenthesis, 13 is an invalid qualifier, 14 is an invalid token and 15 is an
    // overflow.
    int code;
    // Positions are 1-based. An arithmetic error points one past its right operand: "1/0" gives 4,
    // and in "  \"x y\"  *  (2/0)" it gives 17, just after the 0. A bad token points at its start:
    // "2+3x" gives 3. An unclosed parenthesis points past the end: "(1+2" gives 5.
    int pos;
    // The unknown name is reported in upper case; for every other error this is empty.
    const char* str;
    bool ok;  // what Calc returns
};

TEST_F(FormulaTest, OperatorAndTokenErrors)
{
    // 1E400 fails as a literal at position 1, while 1E-400 in the number table reads as 0. In "\"a
    // b\"+(1", position 10 counts both spaces inside the quotes.
    const ErrCase cases[] = {
        {"", 14, 1, "", false},
        {"1/0", 2, 4, "", false},
        {"7%0.5", 2, 6, "", false},
        {"7%0", 2, 4, "", false},
        {"0^-1", 2, 5, "", false},
        {"10^400", 15, 7, "", false},
        {"1E300*1E300", 15, 12, "", false},
        {"1E400", 15, 1, "", false},
        {"1+1E400", 15, 3, "", false},
        {"12abc", 14, 1, "", false},
        {"1.2.3", 14, 1, "", false},
        {"2+3x", 14, 3, "", false},
        {"2*)", 14, 3, "", false},
        {"*3", 14, 1, "", false},
        {"(1+2", 10, 5, "", false},
        {"(", 14, 1, "", false},
        {"1+XYZ(1)", 13, 3, "XYZ", false},
        {"1 + XYZ(1)", 13, 5, "XYZ", false},
        {"\"a b\" + XYZ", 13, 9, "XYZ", false},
        {"\"a  b\"+(1", 10, 10, "", false},
        {"  \"x y\"  *  (2/0)", 2, 17, "", false},
        {"noSuchFn(1)", 13, 1, "NOSUCHFN", false},
        {"#", 14, 1, "", false},
    };
    for (const ErrCase& c : cases) {
        const EvalResult r = Eval(QString::fromLatin1(c.expr));
        ASSERT_FALSE(r.Errors.empty()) << c.expr;
        EXPECT_EQ(r.Errors.size(), 1u) << c.expr;  // only the first error is reported
        EXPECT_EQ(r.Code(), c.code) << c.expr;
        EXPECT_EQ(r.Pos(), c.pos) << c.expr;
        EXPECT_EQ(r.Str(), QString::fromLatin1(c.str)) << c.expr;
        EXPECT_EQ(r.Ok, c.ok) << c.expr;
        // The evaluator's own last-error accessors must agree with the first collected error.
        EXPECT_EQ(F.ErrorPosition(), c.pos) << c.expr;
        EXPECT_EQ(F.LastErrorCode(), c.code) << c.expr;
    }
}

TEST_F(FormulaTest, OverflowNeverKeepsTheBase)
{
    const EvalResult r = Eval(QStringLiteral("10^400"));
    EXPECT_EQ(r.Code(), 15);
    // After an overflow the result must not be left holding the base.
    EXPECT_NE(r.Value.Number, 10.0);
    // A negative base with an odd exponent overflows as well.
    const EvalResult m = Eval(QStringLiteral("(-10)^401"));
    EXPECT_EQ(m.Code(), 15);
}

TEST_F(FormulaTest, DeepNestingIsAnErrorNotACrash)
{
    // Each form below nests 100000 levels deep: parentheses, unary signs, right-grouping powers,
    // and calls of an aggregate and of a one-argument function. Every form must end with Ok false
    // and at least one error.
    const int n = 100000;
    const QString parens = QString(n, u'(') + u'1' + QString(n, u')');
    for (const QString& expr :
         {parens, QString(n, u'-') + u'1', QString(n, u'+') + u'1', QString(n, u'-') + u'(' + u'1',
          QStringLiteral("2^").repeated(n) + u'2', QStringLiteral("-(").repeated(n) + u'1',
          QStringLiteral("TSTSUM(").repeated(n) + u'1',
          QStringLiteral("TSTSIN(").repeated(n) + u'1'}) {
        const EvalResult r = Eval(expr);
        // Only the first ten characters are printed, which keeps failure messages short.
        EXPECT_FALSE(r.Ok) << expr.left(10).toStdString();
        EXPECT_FALSE(r.Errors.empty()) << expr.left(10).toStdString();
    }
    // Shallow nesting is fine.
    EXPECT_DOUBLE_EQ(Num(QString(200, u'(') + u'1' + QString(200, u')')), 1);
}

TEST_F(FormulaTest, DecimalCommaAndThousandsInLiterals)
{
    // With a comma as the decimal separator and a dot for thousands, "1.000,5" reads as 1000.5.
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("1,5*2")), 3);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral(",5")), 0.5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("1.000,5")), 1000.5);
    EXPECT_EQ(Eval(QStringLiteral("1.5")).Code(), 14);  // not a group of three
    // A second decimal comma makes the literal an invalid token (code 14).
    EXPECT_EQ(Eval(QStringLiteral("1,2,3")).Code(), 14);
}

TEST_F(FormulaTest, SemicolonAloneYieldsZero)
{
    // A lone argument separator is no error and evaluates to 0.
    const EvalResult r = Eval(QStringLiteral(";"));
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.Errors.empty());
    EXPECT_DOUBLE_EQ(r.Value.Number, 0);
}

TEST_F(FormulaTest, WideEncodedTextResultIsDecoded)
{
    // "|\" then high and low byte of each unit: U+4E2D U+0041.
    QString wide = QStringLiteral("|\\");
    // Each QChar carries one byte, so these four characters decode to two UTF-16 units.
    wide += QChar(0x4E);
    wide += QChar(0x2D);
    wide += QChar(0x00);
    wide += QChar(0x41);
    EXPECT_EQ(TGridFormula::DecodeWideText(wide), QString(QChar(0x4E2D)) + u'A');
    // The same decoding applies when the encoded text is read from cell A1 through a reference.
    Sheet.Set(1, 1, wide);
    EXPECT_EQ(Text(QStringLiteral("A1")), QString(QChar(0x4E2D)) + u'A');
}

TEST(FormulaErrors, MessagesOfEveryCode)
{
    const char* messages[] = {"No formula",
                              "Division by zero",
                              "Invalid value",
                              "Invalid cell reference",
                              "Invalid range reference",
                              "Invalid grid reference",
                              "Invalid nr. of parameters",
                              "Circular reference",
                              "No opening parenthesis",
                              "No closing parenthesis",
                              "Premature end of formula",
                              "Unknown error",
                              "Invalid qualifier",
                              "Invalid token",
                              "Overflow",
                              "Underflow",
                              "Circular range reference in formula"};
    // messages[code - 1] is the expected text for each code from 1 to 17.
    for (int code = 1; code <= 17; ++code)
        EXPECT_EQ(FormulaErrorMessage(code), QString::fromLatin1(messages[code - 1])) << code;
    // Zero, negative codes and codes above 17 all map to an empty string.
    for (int code : {0, 18, -1, 101, 150})
        EXPECT_EQ(FormulaErrorMessage(code), QString()) << code;
}

// Short numbers take a one-pass shortcut; it must accept exactly what the
// general grammar accepts and give the correctly rounded value (strtod).
TEST(NumberText, ShortcutAgreesWithGeneralGrammar)
{
    // A fixed seed keeps the 20000 random texts the same on every run.
    std::mt19937_64 rng(5);
    // pick (0..15) also serves as a probability. Below 4 adds a sign, and of those, below 8 makes
    // it '-'. Below 10 adds a fraction. Exactly 0 after a digit inserts a comma (1 in 16). Below 5
    // adds an exponent.
    std::uniform_int_distribution<int> len(0, 21), digit(0, 9), pick(0, 15), expo(-40, 40);
    // Hand-picked edges: 9007199254740993 is 2^53+1 and needs correct rounding. There are also
    // incomplete forms such as ".", "-", "1e" and "1E+", misplaced grouping, and blanks around the
    // number.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "+1",
                                      "9007199254740993",
                                      "1e22",
                                      "1e23",
                                      ".5",
                                      "5.",
                                      ".",
                                      "-",
                                      "1e",
                                      "1E+",
                                      "1,234.5",
                                      "12,34",
                                      "0.0000000000000000000000001",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      " 7 ",
                                      "\t-3.25\t"};
    for (int k = 0; k < 20000; ++k) {
        std::string t;
        if (pick(rng) < 4)
            t.push_back(pick(rng) < 8 ? '-' : '+');
        // b of -1 means no '.' at all, unlike b of 0, which leaves a bare trailing '.'.
        const int a = len(rng), b = pick(rng) < 10 ? len(rng) : -1;
        for (int j = 0; j < a; ++j) {
            t.push_back(static_cast<char>('0' + digit(rng)));
            if (pick(rng) == 0)
                t.push_back(',');
        }
        if (b >= 0) {
            t.push_back('.');
            for (int j = 0; j < b; ++j)
                t.push_back(static_cast<char>('0' + digit(rng)));
        }
        if (pick(rng) < 5) {
            t.push_back(pick(rng) < 8 ? 'e' : 'E');
            t.append(std::to_string(expo(rng)));
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        const QString s = QString::fromLatin1(t);
        // Reference grammar without grouping: the platform reader (no blanks).
        double general = 0.0;
        // A zero return from ValFloat counts as success. The text is trimmed because the reference
        // reader takes no blanks, while " 7 " and "\t-3.25\t" must still be judged on their
        // digits.
        const bool plainOk = ValFloat(QStringView(s).trimmed(), general) == 0;
        double v = -1.0;
        // 0 as the thousands separator turns grouping off, so any comma makes the text invalid
        // here.
        const TNumberTextStatus st = ReadNumberText(s, u'.', 0, v, true);
        // The shortcut must accept exactly the texts the reference accepts, in both directions.
        ASSERT_EQ(st == ntOk, plainOk) << t;
        if (plainOk) {
            // memcmp compares the bits, so "-0" must give negative zero and no last-bit rounding
            // difference can pass.
            ASSERT_EQ(std::memcmp(&v, &general, sizeof v), 0) << t;
            // strtod skips leading blanks itself, so it can take the untrimmed text.
            EXPECT_EQ(v, std::strtod(t.c_str(), nullptr)) << t;
        }
        // With grouping the shortcut steps aside; the value agrees with the
        // text without its separators whenever the grouping is accepted.
        double grouped = -1.0;
        if (ReadNumberText(s, u'.', u',', grouped, true) == ntOk) {
            std::string plain = t;
            // The grouped reading must equal strtod of the same text with every comma removed.
            plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
            EXPECT_EQ(grouped, std::strtod(plain.c_str(), nullptr)) << t;
        }
    }
}
