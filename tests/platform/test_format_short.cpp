// The short conversions behind "%g", "%.Nf", "%.Ng" and FloatToStr must give
// exactly the text of the general path, for every value, precision and
// decimal separator.
#include "FloatDigits.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// The tests below change FormatSettings() in place, so each test starts and ends from the reset
// settings, and a separator left by one test cannot reach the next.
class ShortFormatTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

// Prints 17 significant digits, which tell any two doubles apart, and adds the raw bit pattern,
// which pins down values that print alike, such as NaNs with different payloads.
std::string Show(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return std::string(buf) + " (bits " + std::to_string(bits) + ")";
}

// A deterministic sample that leans on the hard cases: exact ties and their
// neighbours, digit-count boundaries, the limits of the integer fast paths.
std::vector<double> Sample()
{
    // The fixed cases come first: exact ties such as 2.5, decimals that sit just off a tie in
    // binary such as 1.005 and 2.675, the 15- and 16-digit boundaries, 2^53 and the literal after
    // it (which rounds back to 2^53), 2^63, 2^64 and the special values.
    std::vector<double> v = {0.0,
                             -0.0,
                             0.5,
                             1.5,
                             2.5,
                             0.125,
                             0.375,
                             1.005,
                             2.675,
                             0.045,
                             1e15,
                             999999999999999.0,
                             999999999999999.5,
                             99999999999999.95,
                             9999999999999999.0,
                             9007199254740992.0,
                             9007199254740993.0,
                             4503599627370495.5,
                             9223372036854775808.0,
                             18446744073709551616.0,
                             0.1 + 0.2,
                             1.0 / 3,
                             2.0 / 3,
                             0.0001,
                             0.00001,
                             0.000099999999999999999,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::epsilon(),
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // Adds x with the next doubles toward zero and toward +infinity. For the positive values
    // passed here, these are its neighbours just below and just above.
    auto withNeighbours = [&v](double x) {
        v.push_back(x);
        v.push_back(std::nextafter(x, 0.0));
        v.push_back(std::nextafter(x, 1e308));
    };
    // Halves and 9.5 multiples of each power of ten give ties at every scale. The last call
    // subtracts 5 units of the sixteenth digit: p = 1 gives 9.999999999999995, which at 15
    // significant digits carries up to 10.
    for (int p = -25; p <= 25; ++p) {
        const double t = std::pow(10.0, p);
        withNeighbours(t);
        withNeighbours(t * 0.5);
        withNeighbours(t * 9.5);
        withNeighbours(t - std::pow(10.0, p - 16) * 5);  // 9.99..95 style carries
    }
    // Powers of two from 2^50 to 2^66 cover the point where doubles stop holding every integer
    // (2^53) and the signed and unsigned 64-bit limits (2^63, 2^64).
    for (int e = 50; e <= 66; ++e)
        withNeighbours(std::ldexp(1.0, e));
    // x.xx5 at every decimal position: most are just off the tie in binary.
    std::mt19937_64 rng(31337);
    // The generator has a fixed seed, so every run tests the same values and a failure can be
    // reproduced.
    std::uniform_int_distribution<long long> mant(0, 99999999);
    for (int d = 0; d <= 19; ++d) {
        for (int k = 0; k < 25; ++k) {
            // Builds a value ending in 5 one place past d decimals: mant 1234 with d = 2 gives
            // 12345 / 1000 = 12.345. The division rarely lands exactly on the tie.
            const double x = (static_cast<double>(mant(rng)) * 10 + 5) / std::pow(10.0, d + 1);
            withNeighbours(x);
        }
    }
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_int_distribution<int> small(-(1 << 20), 1 << 20);
    std::uniform_int_distribution<int> shift(0, 70);
    std::uniform_int_distribution<int> ex(-30, 30);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    std::uniform_int_distribution<long long> wide(-(1LL << 53), 1LL << 53);
    for (int k = 0; k < 1500; ++k) {
        double x;
        // Random bit patterns reach every exponent, including subnormals, infinities and NaNs with
        // any payload.
        std::uint64_t b = bits(rng);
        std::memcpy(&x, &b, sizeof x);
        v.push_back(x);                                           // any magnitude, subnormals, NaN
        v.push_back(std::ldexp(small(rng), -shift(rng)));         // dyadic: exact ties are common
        v.push_back(unit(rng) * std::pow(10.0, ex(rng)));         // typical magnitudes
        // Shifting by k % 50 spreads the whole numbers over many sizes, instead of leaving most of
        // them near 2^53.
        v.push_back(static_cast<double>(wide(rng) >> (k % 50)));  // whole numbers
        // unit * 1e6, rounded to a whole number and divided by 100, gives two-decimal amounts from
        // 10000.00 up to 100000.00.
        v.push_back(std::round(unit(rng) * 1e6) / 100);           // amounts in cents
        v.push_back(static_cast<double>(small(rng)) + 0.5);       // halves
    }
    // n is read before the loop because push_back grows v. Each value, NaN and zero included, gets
    // exactly one negated copy.
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        v.push_back(-v[i]);
    return v;
}

std::vector<QString> Formats()
{
    // Besides plain precisions, the list covers upper-case letters, a bare '.' with no digits,
    // leading zeros such as %.07f, and a precision of 100.
    std::vector<QString> f = {
        QStringLiteral("%g"),     QStringLiteral("%G"),     QStringLiteral("%f"),
        QStringLiteral("%F"),     QStringLiteral("%.f"),    QStringLiteral("%.g"),
        QStringLiteral("%.100f"), QStringLiteral("%.100g"), QStringLiteral("%.2F"),
        QStringLiteral("%.15G"),  QStringLiteral("%.07f"),  QStringLiteral("%.00g")};
    // arg fills %1, so these give %.0f through %.22f. The '%.' before it is not a placeholder and
    // stays as it is.
    for (int n = 0; n <= 22; ++n)
        f.push_back(QStringLiteral("%.%1f").arg(n));
    // In the same way, these give %.0g through %.19g.
    for (int n = 0; n <= 19; ++n)
        f.push_back(QStringLiteral("%.%1g").arg(n));
    return f;
}

TEST_F(ShortFormatTest, AgreesWithGeneralPath)
{
    // Every format is checked against every value for both separators. ASSERT stops at the first
    // difference, and the message names the format and the value.
    const std::vector<double> values = Sample();
    const std::vector<QString> formats = Formats();
    for (QChar sep : {QChar(u'.'), QChar(u',')}) {
        FormatSettings().DecimalSeparator = sep;
        // Grouping must never show up in these conversions.
        FormatSettings().ThousandSeparator = sep == u'.' ? QChar(u',') : QChar(u'.');
        // fs is a copy passed explicitly, while TryFormat with a value list and FloatToStr without
        // settings read the global FormatSettings(). Both are set alike here, so both overloads
        // must match the general text.
        const TFormatSettings fs = FormatSettings();
        // The two strings are reused for every pair, so each conversion must replace the previous
        // text completely.
        QString shortText, generalText;
        for (const QString& fmt : formats) {
            for (double v : values) {
                const TVarRec a(v);
                ASSERT_TRUE(zelk_float::TryFormatGeneral(generalText, fmt, &a, 1, fs));
                ASSERT_TRUE(TryFormat(shortText, fmt, {v})) << fmt.toStdString() << " " << Show(v);
                ASSERT_EQ(shortText, generalText) << fmt.toStdString() << " " << Show(v);
                ASSERT_TRUE(TryFormat(shortText, fmt, &a, 1, fs));
                ASSERT_EQ(shortText, generalText) << fmt.toStdString() << " " << Show(v);
            }
        }
        for (double v : values) {
            const QString general = zelk_float::FloatToStrGeneral(v, fs);
            ASSERT_EQ(FloatToStr(v), general) << Show(v);
            ASSERT_EQ(FloatToStr(v, fs), general) << Show(v);
        }
    }
}

// Fixed expectations, so that the two paths cannot agree on a wrong text.
TEST_F(ShortFormatTest, KnownTexts)
{
    // dot holds the expected text with '.'; the loop below derives the ',' expectation from it.
    struct TCase {
        const char* fmt;
        double v;
        const char* dot;
    };
    // %g gives up to 15 significant digits. It switches to exponent form from 1E15 up and below
    // 0.0001, and writes the exponent with a capital E, no plus sign and no leading zeros.
    const TCase cases[] = {
        {"%.2f", 0.125, "0.13"},  // an exact tie rounds away from zero
        {"%.2f", -0.125, "-0.13"},
        {"%.2f", 1.005, "1.00"},  // just below the tie in binary
        {"%.2f", 2.675, "2.67"},
        {"%.0f", 0.5, "1"},
        {"%.0f", 2.5, "3"},
        {"%.0f", -2.5, "-3"},
        {"%.0f", 0.49999999999999994, "0"},
        {"%.2f", -0.001, "0.00"},  // a value shown as zero has no sign
        {"%.2f", -0.0, "0.00"},
        {"%f", 1234.5, "1234.50"},  // two decimals by default, no grouping
        {"%.3f", 1e18, "1000000000000000000.000"},
        {"%.15f", 0.1, "0.100000000000000"},
        {"%.19f", 0.1, "0.1000000000000000056"},
        {"%g", 0.0, "0"},
        {"%g", -0.0, "0"},
        {"%g", -1.5, "-1.5"},
        {"%g", 100.0, "100"},
        {"%g", 1e15, "1E15"},
        {"%g", 999999999999999.0, "999999999999999"},
        {"%g", 999999999999999.5, "1E15"},
        {"%g", 123456789012345678.0, "1.23456789012346E17"},
        {"%g", 1.0 / 3, "0.333333333333333"},
        {"%g", 0.1 + 0.2, "0.3"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1E-5"},
        {"%g", -1.5e-5, "-1.5E-5"},
        {"%.3g", 1234.5, "1.23E3"},
        {"%.3g", 999.5, "1E3"},
        {"%.4g", 999.5, "999.5"},
        {"%.1g", 0.95, "0.9"},  // 0.95 is below the tie in binary
        {"%.1g", 0.25, "0.3"},
        {"%.0g", 7.5, "8"},
        {"%.6g", 1234567.0, "1.23457E6"},
        {"%G", 2.5, "2.5"},
    };
    // Each case runs with '.' and then with ','. Since no expected text has grouping, replacing
    // every '.' gives the comma text, e.g. 1.23E3 becomes 1,23E3.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.fmt) + " " + Show(c.v));
        const QString fmt = QString::fromLatin1(c.fmt);
        QString dot, comma;
        ASSERT_TRUE(TryFormat(dot, fmt, {c.v}));
        EXPECT_EQ(dot, QString::fromLatin1(c.dot));
        FormatSettings().DecimalSeparator = u',';
        ASSERT_TRUE(TryFormat(comma, fmt, {c.v}));
        // The separator goes back to '.' before the next case, because TearDown only resets it
        // after the whole test.
        FormatSettings().DecimalSeparator = u'.';
        EXPECT_EQ(comma, QString::fromLatin1(c.dot).replace(u'.', u','));
    }
    // FloatToStr drops the sign of negative zero, as %g does.
    EXPECT_EQ(FloatToStr(-0.0), QStringLiteral("0"));
    EXPECT_EQ(FloatToStr(-1234.5), QStringLiteral("-1234.5"));
}

// The ranges the short conversions promise to handle (the rest takes the
// slower general path; this keeps the common cases on the short one).
TEST(ShortFormat, HandlesTheCommonRanges)
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    // Together with unit, the magnitudes run from 1e-7 to just under 1e19, and the sign alternates
    // with k.
    std::uniform_int_distribution<int> ex(-7, 18);
    // kShortTextMax sizes the buffer. The functions get only its end pointer, and a null result
    // means they declined the value.
    char16_t buf[zelk_float::kShortTextMax];
    char16_t* const end = buf + zelk_float::kShortTextMax;
    for (int k = 0; k < 20000; ++k) {
        const double v = unit(rng) * std::pow(10.0, ex(rng)) * ((k & 1) ? -1 : 1);
        // 9.2e18 stays just below 2^63 (about 9.223e18), so every whole part checked here fits in
        // a signed 64-bit integer.
        if (std::fabs(v) < 9.2e18) {
            for (int d : {0, 2, 15, 19})
                ASSERT_NE(zelk_float::ShortFixedText(v, d, u'.', end), nullptr) << Show(v);
        }
        // 1.8e19 stays just below 2^64 (about 1.845e19). The general short form is required only
        // between that bound and 1e-7.
        if (std::fabs(v) >= 1e-7 && std::fabs(v) < 1.8e19) {
            ASSERT_NE(zelk_float::ShortGeneralText(v, 15, u'.', end), nullptr) << Show(v);
        }
        // Rounded values below 1e15 have at most 15 digits, and they must convert at 15
        // significant digits too.
        const double whole = std::round(v);
        if (std::fabs(whole) < 1e15) {
            ASSERT_NE(zelk_float::ShortGeneralText(whole, 15, u'.', end), nullptr) << Show(whole);
        }
    }
    // These all round to zero at two decimals, down to the smallest subnormal, and must still take
    // the short path.
    for (double v : {0.0, -0.0, 5e-324, -1e-300})
        ASSERT_NE(zelk_float::ShortFixedText(v, 2, u'.', end), nullptr);
}

// The output string is reused in place; a copy that shares its buffer keeps
// its own text.
TEST_F(ShortFormatTest, ReusedOutputStaysUnshared)
{
    QString out = QStringLiteral("9.99");
    // copy shares out's data through Qt's implicit sharing until one of them is written. Writing
    // into out in place must therefore leave copy at 9.99.
    const QString copy = out;
    ASSERT_TRUE(TryFormat(out, QStringLiteral("%.2f"), {1.25}));
    EXPECT_EQ(out, QStringLiteral("1.25"));
    EXPECT_EQ(copy, QStringLiteral("9.99"));
    // Each later call writes text of a different length into the same string.
    ASSERT_TRUE(TryFormat(out, QStringLiteral("%g"), {-12345.5}));
    EXPECT_EQ(out, QStringLiteral("-12345.5"));
    ASSERT_TRUE(TryFormat(out, QStringLiteral("%g"), {7.0}));
    EXPECT_EQ(out, QStringLiteral("7"));
    // A default-constructed empty string works as output too.
    QString empty;
    ASSERT_TRUE(TryFormat(empty, QStringLiteral("%.0f"), {0.0}));
    EXPECT_EQ(empty, QStringLiteral("0"));
}

}  // namespace
