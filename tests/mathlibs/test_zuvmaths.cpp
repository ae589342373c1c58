// The numeric routines of the extended maths library, checked against values
// from published tables and from an independent multi-precision computation
// (written here as literals), and against the C++ standard library.
#include "ZuvMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Relative closeness for values of any magnitude.
::testing::AssertionResult Near(long double actual, long double expected, long double rel)
{
    // Exact equality is checked first, so two infinities of the same sign pass even though their
    // difference is NaN. Otherwise the gap must be within rel times |expected|, or within rel
    // itself when expected is 0, as the scale then falls back to 1.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const long double scale = std::fabs(expected) > 0 ? std::fabs(expected) : 1.0L;
    if (std::fabs(actual - expected) <= rel * scale)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "actual " << double(actual) << " (" << static_cast<long double>(actual) << ")"
           << " expected " << double(expected) << " rel diff "
           << double(std::fabs(actual - expected) / scale);
}

// Returns the message of an EZuvMathError thrown by f, or "<no error>" when f returns normally.
// Any other exception type escapes and fails the test.
template <typename F>
std::string MathErrorOf(F f)
{
    try {
        f();
    } catch (const EZuvMathError& e) {
        return e.Message().toStdString();
    }
    return "<no error>";
}

TEST(ZuvMaths, ToleranceAndRounding)
{
    EXPECT_TRUE(ZuvIsZero(0.0L));
    EXPECT_TRUE(ZuvIsZero(std::numeric_limits<double>::denorm_min()));  // 4.94e-324 < 5e-324
    EXPECT_FALSE(ZuvIsZero(1e-323L));
    EXPECT_TRUE(ZuvIsPositive(1e-323L));
    EXPECT_TRUE(ZuvIsNegative(-1e-323L));
    EXPECT_FALSE(ZuvIsPositive(0.0L));
    struct {
        long double in, out;
    } cases[] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {2.4999L, 2}, {-0.5L, 0}, {1.5L, 2}, {7.0L, 7}};
    for (auto c : cases)
        EXPECT_EQ(ZuvRound(c.in), c.out) << double(c.in);
}

// A zero argument makes the GCD the other value, and GCD(0;0) is 0. ZuvRelPrime is true exactly
// when the GCD is 1, so (0, 0) is not relatively prime.
TEST(ZuvMaths, GcdLcmRelPrime)
{
    struct {
        std::uint32_t x, y, gcd;
    } g[] = {{12, 18, 6},
             {0, 5, 5},
             {5, 0, 5},
             {0, 0, 0},
             {17, 5, 1},
             {4294967295u, 3, 3},
             {4294967295u, 4294967295u, 4294967295u},
             {1071, 462, 21},
             {2147483648u, 65536, 65536}};
    for (auto c : g) {
        EXPECT_EQ(ZuvGCD(c.x, c.y), c.gcd) << c.x << "," << c.y;
        EXPECT_EQ(ZuvRelPrime(c.x, c.y), c.gcd == 1) << c.x << "," << c.y;
    }
    // The LCM carries the sign of the product and is 64-bit. 2147483647 * 2147483646 does not fit
    // in 32 bits, and LCM(-2147483648; -2147483648) = 2147483648 is positive, one past the int32
    // maximum.
    struct {
        std::int32_t x, y;
        std::int64_t lcm;
    } l[] = {{4, 6, 12},
             {-4, 6, -12},
             {4, -6, -12},
             {-4, -6, 12},
             {0, 0, 0},
             {0, 7, 0},
             {7, 0, 0},
             {21, 6, 42},
             {2147483647, 2147483646, 4611686011984936962LL},
             {-2147483647 - 1, 2147483647, -4611686016279904256LL},
             {-2147483647 - 1, -2147483647 - 1, 2147483648LL}};
    for (auto c : l)
        EXPECT_EQ(ZuvLCM(c.x, c.y), c.lcm) << c.x << "," << c.y;
}

// The table mixes coordinates whose squares would leave the double range (1e200) or vanish
// (1e-300), and it compares against std::hypot in long double.
TEST(ZuvMaths, DistanceAgreesWithHypot)
{
    EXPECT_EQ(ZuvDistance(0, 0, 3, 4), 5.0L);
    EXPECT_EQ(ZuvDistance(1, 1, 1, 1), 0.0L);
    const double pts[][4] = {{1.5, -2, 7.25, 3},
                             {-1e200, 0, 1e200, 1e200},
                             {1e-300, 2e-300, 0, 0},
                             {0, 10, 0, -10},
                             {3, 3, 3, 9}};
    for (auto& p : pts)
        EXPECT_TRUE(Near(ZuvDistance(p[0], p[1], p[2], p[3]),
                         std::hypot((long double)p[0] - p[2], (long double)p[1] - p[3]), 1e-18L));
}

// ExtMod is the floor remainder and takes the divisor's sign: -7 = 3 * (-3) + 2 gives 2. ExtRem
// truncates and keeps the dividend's sign: -7 = 3 * (-2) - 1 gives -1. With -1 and 1e300 the floor
// remainder is -1 + 1e300, which rounds to 1e300.
TEST(ZuvMaths, ExtModIsFloorRemainderAndExtRemTruncates)
{
    struct {
        long double x, y, mod, rem;
    } cases[] = {{7, 3, 1, 1},          {-7, 3, 2, -1},
                 {7, -3, -2, 1},        {-7, -3, -1, -1},
                 {-6, 3, 0, 0},         {6, -3, 0, 0},
                 {-9, 3, 0, 0},         {0, 5, 0, 0},
                 {5.5L, 2, 1.5L, 1.5L}, {-5.5L, 2, 0.5L, -1.5L},
                 {1, 1e300L, 1, 1},     {-1, 1e300L, 1e300L, -1}};
    for (auto c : cases) {
        EXPECT_EQ(ZuvExtMod(c.x, c.y), c.mod) << double(c.x) << " mod " << double(c.y);
        EXPECT_EQ(ZuvExtRem(c.x, c.y), c.rem) << double(c.x) << " rem " << double(c.y);
    }
    // A quotient far beyond 2^64: the remainder is still exact and in range.
    const long double r = ZuvExtMod(-1e300L, 7);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 7);
}

// Factorials are exact up to 20!, and 1754! is the last non-zero one. 1755 and beyond return 0
// instead of throwing.
TEST(ZuvMaths, FactorialPermutationsCombinations)
{
    struct {
        std::uint32_t n;
        long double f;
    } facts[] = {{0, 1}, {1, 1}, {2, 2}, {5, 120}, {10, 3628800}, {20, 2432902008176640000.0L}};
    for (auto c : facts)
        EXPECT_EQ(ZuvFact(c.n), c.f) << c.n;
    EXPECT_TRUE(Near(ZuvFact(170), 7.257415615307998967e306L, 1e-17L));
    EXPECT_TRUE(Near(ZuvFact(1754), 1.9792618901050100554e4930L, 1e-15L));
    EXPECT_EQ(ZuvFact(1755), 0);
    EXPECT_EQ(ZuvFact(4294967295u), 0);

    // Combinations are compared for exact equality, including 60C30 = 118264581564861424.
    // Permutations use a relative tolerance. Choosing more items than exist (3 from 4 is asked as
    // n = 3, r = 4) gives 0 for both.
    struct {
        std::uint32_t n, r;
        long double perm, comb;
    } pc[] = {{5, 2, 20, 10},
              {5, 5, 120, 1},
              {5, 0, 1, 1},
              {0, 0, 1, 1},
              {1, 1, 1, 1},
              {10, 3, 720, 120},
              {49, 6, 10068347520.0L, 13983816},
              {52, 5, 311875200, 2598960},
              {60, 30, 3.1370018474571622355e49L, 118264581564861424.0L},
              {3, 4, 0, 0},
              {1755, 1, 0, 0}};
    for (auto c : pc) {
        EXPECT_TRUE(Near(ZuvPerm(c.n, c.r), c.perm, 1e-17L)) << c.n << "P" << c.r;
        EXPECT_EQ(ZuvComb(c.n, c.r), c.comb) << c.n << "C" << c.r;
    }
    EXPECT_TRUE(Near(ZuvComb(1000, 500), 2.7028824094543656951e299L, 1e-15L));
    EXPECT_TRUE(Near(ZuvPerm(1754, 1754), ZuvFact(1754), 1e-15L));
}

// Tangent and cotangent agree with std::tan for angles up to 1e18, while the two larger magnitudes
// below throw with a message naming the routine.
TEST(ZuvMaths, TrigonometryAgreesWithTheStandardLibrary)
{
    const long double xs[] = {0, 0.5L, -1.25L, 3, 1e6L, -123456.789L, 1e18L};
    for (long double x : xs) {
        EXPECT_TRUE(Near(ZuvTan(x), std::tan(x), 1e-18L)) << double(x);
        if (x != 0) {
            EXPECT_TRUE(Near(ZuvCot(x), 1 / std::tan(x), 1e-18L)) << double(x);
        }
    }
    EXPECT_EQ(MathErrorOf([] { ZuvTan(9223372036854775808.0L); }),
              "Angle Magnitude too large for ZuvTan");
    EXPECT_EQ(MathErrorOf([] { ZuvCot(-1e19L); }), "Angle Magnitude too large for ZuvCot");

    // The first argument is the horizontal coordinate: (0, 1) gives pi/2 and (-1, 1) gives 3pi/4.
    // (-1, -0.0) gives +pi like (-1, 0), so the sign of a zero second argument is not used.
    struct {
        long double x, y, angle;
    } at[] = {{0, 0, 0},
              {0, 1, ZuvConst::PiOn2},
              {0, -2, -ZuvConst::PiOn2},
              {3, 0, 0},
              {-1, 0, ZuvConst::Pi},
              {-1, -0.0L, ZuvConst::Pi},
              {1, 1, ZuvConst::PiOn4},
              {-1, 1, 3 * ZuvConst::PiOn4},
              {-1, -1, -3 * ZuvConst::PiOn4},
              {1, -1, -ZuvConst::PiOn4}};
    for (auto c : at)
        EXPECT_TRUE(Near(ZuvArcTan2(c.x, c.y), c.angle, 1e-18L))
            << double(c.x) << "," << double(c.y);
}

// Steps of 0.01 across [-1, 1] check both agreement with std::asin and std::acos and the principal
// ranges [-pi/2, pi/2] and [0, pi]. Just outside the domain, as with 1.0000001, the routine
// throws.
TEST(ZuvMaths, ArcSinArcCosArePrincipalOnTheWholeDomain)
{
    for (int i = -100; i <= 100; ++i) {
        const long double x = i / 100.0L;
        const long double as = ZuvArcSin(x), ac = ZuvArcCos(x);
        EXPECT_TRUE(Near(as, std::asin(x), 1e-17L)) << double(x);
        EXPECT_TRUE(Near(ac, std::acos(x), 1e-17L)) << double(x);
        EXPECT_GE(as, -ZuvConst::PiOn2);
        EXPECT_LE(as, ZuvConst::PiOn2);
        EXPECT_GE(ac, 0);
        EXPECT_LE(ac, ZuvConst::Pi);
    }
    EXPECT_TRUE(Near(ZuvArcSin(-0.9), -1.1197695149986342L, 1e-16L));
    EXPECT_TRUE(Near(ZuvArcCos(-0.9), 2.6905658417935309L, 1e-16L));
    EXPECT_TRUE(Near(ZuvArcSin(-1), -ZuvConst::PiOn2, 1e-19L));
    EXPECT_TRUE(Near(ZuvArcCos(-1), ZuvConst::Pi, 1e-19L));
    EXPECT_EQ(MathErrorOf([] { ZuvArcSin(1.0000001L); }),
              "ZuvArcSin requires values with magnitude <= 1");
    EXPECT_EQ(MathErrorOf([] { ZuvArcCos(-2); }), "ZuvArcCos requires values with magnitude <= 1");
}

// Gamma and 1/Gamma from a multi-precision computation.
TEST(ZuvMaths, GammaAndInverseGammaTable)
{
    struct {
        long double x, gamma, inv;
    } cases[] = {
        {5L, 24.0L, 0.041666666666666667L},
        {0.5L, 1.772453850905516L, 0.56418958354775629L},
        {1.5L, 0.88622692545275801L, 1.1283791670955126L},
        {-0.5L, -3.5449077018110321L, -0.28209479177387814L},
        {-1.5L, 2.3632718012073547L, 0.42314218766081722L},
        {-2.5L, -0.94530872048294188L, -1.057855469152043L},
        {3.7L, 4.170651783796604L, 0.23977067658467658L},
        {10.1L, 454760.75144158559L, 2.1989584563531773e-6L},
        {0.001L, 999.42377248459545L, 0.0010005765597449939L},
        {-0.001L, -1000.5782056293586L, -0.00099942212849919618L},
        {20.5L, 5.406242982335075e+17L, 1.8497133837075115e-18L},
        {100.25L, 2.94846628183877e+156L, 3.3915938132294459e-157L},
        {170.5L, 5.5620924145599996e+305L, 1.7978845467980362e-306L},
        {-10.3L, -5.2623632395356096e-7L, -1900286.9138471853L},
        {-100.7L, -1.6467012169218232e-159L, -6.0727470759346307e+158L},
        {-170.6L, -2.0829008361502997e-308L, -4.8009966804192168e+307L},
        {1500.5L, 1.242348955202809e+4113L, 8.0492682495696517e-4114L},
        {-1200.3L, -7.2868462697540392e-3177L, -1.3723357993028637e+3176L},
    };
    // Rounding to double first means the expected values hold for the argument a formula would
    // really pass. For example, 3.7 becomes the nearest double, not the exact decimal.
    for (auto c : cases) {
        // x is the double nearest to the decimal, as a formula passes it.
        const long double x = double(c.x);
        EXPECT_TRUE(Near(ZuvGamma(x), c.gamma, 1e-14L)) << double(c.x);
        EXPECT_TRUE(Near(ZuvInverseGamma(x), c.inv, 1e-14L)) << double(c.x);
    }
    for (int n = 1; n <= 30; ++n)
        EXPECT_TRUE(Near(ZuvGamma(n), std::tgamma((long double)n), 1e-16L)) << n;
    EXPECT_TRUE(Near(ZuvGamma(0.5L), ZuvConst::SqrtPi, 1e-17L));
}

// On a pole, the reciprocal returns 0, while Gamma, LnGamma and Beta (with either argument on a
// pole) throw with the messages given. 1e-10 from -1 the value is below -1e9, and from -2 it is
// above 1e9, matching the alternating signs between poles.
TEST(ZuvMaths, GammaPolesAreErrorsNotHugeValues)
{
    const long double poles[] = {0, -1, -2, -3, -10, -171, -1000, -1001, -1e15L, -1e300L};
    for (long double p : poles) {
        EXPECT_EQ(ZuvInverseGamma(p), 0) << double(p);
        EXPECT_EQ(MathErrorOf([p] { ZuvGamma(p); }), "Not Defined for given Value") << double(p);
        EXPECT_EQ(MathErrorOf([p] { ZuvLnGamma(p); }), "Invalid Value") << double(p);
        EXPECT_EQ(MathErrorOf([p] { ZuvBeta(p, 2); }), "Not Defined for given Value") << double(p);
        EXPECT_EQ(MathErrorOf([p] { ZuvBeta(0.5L, p); }), "Not Defined for given Value")
            << double(p);
    }
    // Close to a pole but not on it: a large finite value of the right sign.
    EXPECT_LT(ZuvGamma(-1 + 1e-10L), -1e9L);
    EXPECT_GT(ZuvGamma(-2 + 1e-10L), 1e9L);
}

// Huge arguments must come back at once with 0, infinity or a finite value. Beta(1e6;1e6) is about
// 3.6e-602063 and returns exactly 0.
TEST(ZuvMaths, GammaFamilyWithHugeArgumentsReturnsAtOnce)
{
    // The recurrence would step once per unit of the argument; these must
    // come back from the closed forms.
    EXPECT_EQ(ZuvInverseGamma(1e15L), 0);
    EXPECT_EQ(ZuvInverseGamma(1e300L), 0);
    EXPECT_TRUE(std::isinf(ZuvGamma(1e15L)));
    EXPECT_GT(ZuvGamma(1e300L), 0);
    EXPECT_TRUE(std::isinf(ZuvInverseGamma(-999999999999999.5L)));
    EXPECT_TRUE(std::isinf(ZuvGamma(1e4L)));
    EXPECT_TRUE(Near(ZuvLnGamma(1e300L), 6.8977552789821371e+302L, 1e-15L));
    EXPECT_EQ(ZuvBeta(1e300L, 1e300L), 0);
    EXPECT_EQ(ZuvBeta(1e6L, 1e6L), 0);  // 3.6e-602063 underflows even extended precision
    EXPECT_TRUE(Near(ZuvBeta(1000, 1000), 9.764902039697782546e-604L, 1e-15L));
    EXPECT_TRUE(Near(ZuvBeta(1000.5L, -300.25L), -2.4925610800955536539e+264L, 1e-13L));
    EXPECT_TRUE(Near(ZuvIncompleteBeta(0.5L, 1e300L, 1e300L), 0.5L, 1e-15L));
    EXPECT_TRUE(Near(ZuvIncompleteBeta(0.3L, 2, 1e300L), 1, 1e-15L));
    EXPECT_TRUE(Near(ZuvIncompleteBeta(0.3L, 1e300L, 2), 0, 1e-15L));
    EXPECT_TRUE(Near(ZuvIncompleteBeta(0.4999L, 1e8L, 1e8L), 0.0023388673096875131L, 2e-3L));
}

// LnGamma(10) = ln(9!) = ln 362880. For negative non-whole arguments it matches std::lgamma, which
// is ln|Gamma|.
TEST(ZuvMaths, LnGammaTable)
{
    struct {
        long double x, v;
    } cases[] = {{0.001L, 6.9071788853838537L},
                 {0.5L, 0.57236494292470009L},
                 {1, 0},
                 {2, 0},
                 {3.5L, 1.2009736023470742L},
                 {10, 12.80182748008147L},
                 {10.5L, 13.940625219403764L},
                 {25.25L, 55.58568604486943L},
                 {100, 359.1342053695754L},
                 {1000, 5905.2204232091812L},
                 {1e10L, 220258509288.81058L}};
    for (auto c : cases)
        EXPECT_NEAR(double(ZuvLnGamma(c.x)), double(c.v),
                    1e-14 * std::max(1.0, std::fabs(double(c.v))))
            << double(c.x);
    EXPECT_NEAR(double(ZuvLnGamma(10)), std::log(362880.0), 1e-14);
    // Negative non-whole arguments give ln |Gamma|.
    for (long double x : {-0.5L, -2.5L, -7.25L})
        EXPECT_NEAR(double(ZuvLnGamma(x)), double(std::lgamma(x)), 1e-13) << double(x);
}

// Beta(2;3) = Gamma(2)Gamma(3)/Gamma(5) = 1 * 2 / 24 = 1/12, and Beta(0.5;0.5) is pi. Negative
// non-pole shapes give signed values such as -4 for (-0.5, 2).
TEST(ZuvMaths, BetaTable)
{
    struct {
        long double a, b, v;
    } cases[] = {{2, 3, 0.083333333333333333L},
                 {0.5L, 0.5L, 3.1415926535897932L},
                 {1.5L, 2.5L, 0.19634954084936208L},
                 {-0.5L, 2, -4.0L},
                 {-1.5L, -0.7L, 4.5804684770362416L},
                 {10, 20, 4.9925087406346777e-9L},
                 {200, 300, 1.6485491608664746e-147L},
                 {0.3L, -1.2L, -1.3728664612103563L},
                 {2000.5L, -1000.25L, -6.4336541493026789e+600L}};
    for (auto c : cases)
        EXPECT_TRUE(Near(ZuvBeta(double(c.a), double(c.b)), c.v, 1e-13L))
            << double(c.a) << "," << double(c.b);
    // x + y a pole: 1/Gamma(x + y) is 0, so is the value.
    EXPECT_EQ(ZuvBeta(0.5L, -0.5L), 0);
}

// The value is the regularized form: I_0.5(2, 3) = (C(4,2) + C(4,3) + C(4,4)) / 16 = 11/16 =
// 0.6875. The rows 0.1 and 0.9 with shapes 0.5 and 0.5 sum to 1. Endpoints 0 and 1 give 0 and 1. x
// outside [0, 1] or a non-positive shape throws.
TEST(ZuvMaths, IncompleteBetaTable)
{
    struct {
        long double x, p, q, v;
    } cases[] = {{0.3L, 2, 3, 0.3483L},
                 {0.5L, 2, 3, 0.6875L},
                 {0.7L, 2, 3, 0.9163L},
                 {0.1L, 0.5L, 0.5L, 0.20483276469913345L},
                 {0.9L, 0.5L, 0.5L, 0.79516723530086655L},
                 {0.25L, 10, 20, 0.16630494959787945L},
                 {0.5L, 100, 100, 0.5L},
                 {0.45L, 1000, 1200, 0.33466234267154093L},
                 {0.2L, 1, 1, 0.2L},
                 {0.99L, 5, 0.3L, 0.56000372752693509L},
                 {0.0004L, 3.5L, 1e4L, 0.66763535627725739L},
                 {0, 2, 3, 0},
                 {1, 2, 3, 1}};
    for (auto c : cases)
        EXPECT_TRUE(Near(ZuvIncompleteBeta(double(c.x), c.p, c.q), c.v, 1e-13L))
            << double(c.x) << "," << double(c.p) << "," << double(c.q);
    // Shapes of a million: the prefactor's logarithms reach 3e7, so about
    // twelve digits survive.
    EXPECT_TRUE(Near(ZuvIncompleteBeta(0.5001L, 1e6L, 1e6L), 0.6113512821376899L, 1e-11L));
    EXPECT_EQ(MathErrorOf([] { ZuvIncompleteBeta(1.5L, 2, 3); }), "Not Defined for given Value");
    EXPECT_EQ(MathErrorOf([] { ZuvIncompleteBeta(0.5L, 0, 3); }), "Not Defined for given Value");
    EXPECT_EQ(MathErrorOf([] { ZuvIncompleteBeta(0.5L, 2, -1); }), "Not Defined for given Value");
}

// x^0 is 1 even for 0^0, and 1 raised to the lowest int32 is 1. A base of 2 with that exponent
// throws, as does 0 with any negative exponent. A negative power of a huge base can land on a
// subnormal that the positive power cannot reach.
TEST(ZuvMaths, IntPowerAndGeneralPower)
{
    struct {
        long double x;
        std::int32_t n;
        long double v;
    } ip[] = {{2, 10, 1024}, {2, -2, 0.25L},          {-2, 3, -8},     {-1, 7, -1},
              {-1, 8, 1},    {1, -2147483647 - 1, 1}, {0, 5, 0},       {7, 0, 1},
              {0, 0, 1},     {10, -3, 0.001L},        {1.5L, 2, 2.25L}};
    for (auto c : ip)
        EXPECT_TRUE(Near(ZuvIntPower(c.x, c.n), c.v, 1e-18L)) << double(c.x) << "^" << c.n;
    // (1e2470)^2 overflows, but (1/1e2470)^2 is a representable subnormal.
    EXPECT_TRUE(Near(ZuvIntPower(1e2470L, -2), 1e-4940L, 1e-3L));
    EXPECT_GT(ZuvIntPower(1e2470L, -2), 0);
    EXPECT_EQ(MathErrorOf([] { ZuvIntPower(0, -1); }), "Zero cannot be raised to a Negative Power");
    EXPECT_EQ(MathErrorOf([] { ZuvIntPower(2, -2147483647 - 1); }),
              "Cannot be raised to Low (LongInt)");

    // A negative base works only with a whole exponent: -8^3 gives -512, -2 with 1e10 gives
    // +infinity, and -2 with the odd 5e9 + 1 gives -infinity. -2 with 0.5 throws. 8^(-1/3) is 0.5.
    // ZuvLog2 throws for 0 and negative values and returns exactly 10 for 1024.
    struct {
        long double x, y, v;
    } gp[] = {{2, 0.5L, 1.4142135623730950488L},
              {9, 0.5L, 3},
              {-8, 3, -512},
              {0, 2, 0},
              {5, 0, 1},
              {0, 0, 1},
              {1.05L, 2.5L, 1.1297263219470457218L},
              {-2, 1e10L, INFINITY},
              {0.5L, 1e10L, 0},
              {-2, 5e9L + 1, -INFINITY},
              {8, -1.0L / 3, 0.5L}};
    for (auto c : gp)
        EXPECT_TRUE(Near(ZuvGeneralPower(c.x, c.y), c.v, 1e-15L))
            << double(c.x) << "^" << double(c.y);
    EXPECT_EQ(MathErrorOf([] { ZuvGeneralPower(0, -1); }),
              "Zero cannot be raised to a Negative Power");
    EXPECT_EQ(MathErrorOf([] { ZuvGeneralPower(-2, 0.5L); }), "Invalid X^Y");
    EXPECT_EQ(MathErrorOf([] { ZuvLog2(0); }), "Value must be > 0");
    EXPECT_EQ(MathErrorOf([] { ZuvLog2(-3); }), "Value must be > 0");
    EXPECT_TRUE(Near(ZuvLog2(1.0000001), 1.4426949695965584e-7L, 1e-15L));
    EXPECT_EQ(ZuvLog2(1024), 10);
}

}  // namespace
