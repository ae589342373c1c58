#include "ZuvMaths.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

[[noreturn]] void Fail(const char* message) { throw EZuvMathError(QString::fromLatin1(message)); }

// Magnitude beyond which the gamma family stops using the recurrence of the
// power series and switches to the logarithmic closed form.  Below it the
// recurrence runs at most this many steps.
constexpr Extended GammaRecurrenceLimit = 1000.0L;

// Coefficients c1..c26 of the power series 1/Gamma(z) = sum c_k z^k
// (Abramowitz and Stegun 6.1.34), to extended precision.
constexpr Extended InvGammaCoeff[26] = {
    1.0L,
    0.57721566490153286060651209008240243L,
    -0.65587807152025388107701951514539048L,
    -0.042002635034095235529003934875429818L,
    0.16653861138229148950170079510210523L,
    -0.042197734555544336748208301289187391L,
    -0.0096219715278769735621149216723481989L,
    0.0072189432466630995423950103404465727L,
    -0.0011651675918590651121139710840183887L,
    -0.00021524167411495097281572996305364781L,
    0.00012805028238811618615319862632816432L,
    -0.000020134854780788238655689391421021818L,
    -1.2504934821426706573453594738330922e-6L,
    1.1330272319816958823741296203307449e-6L,
    -2.0563384169776071034501541300205728e-7L,
    6.1160951044814158178624986828553428e-9L,
    5.0020076444692229300556650480599913e-9L,
    -1.1812745704870201445881265654365055e-9L,
    1.0434267116911005104915403323122501e-10L,
    7.7822634399050712540499373113607772e-12L,
    -3.6968056186422057081878158780857662e-12L,
    5.1003702874544759790154813228632318e-13L,
    -2.0583260535665067832224295448552374e-14L,
    -5.3481225394230179823700173187279399e-15L,
    1.2267786282382607901588938466224225e-15L,
    -1.1812593016974587695137645868422978e-16L,
};

// sin(pi * x) with the argument reduced exactly first, so that large
// arguments keep their fractional part.
Extended SinPi(Extended x)
{
    Extended r = std::fmod(x, 2.0L);  // exact, in (-2, 2)
    if (r == 0 || std::fabs(r) == 1.0L)
        return 0;
    return std::sin(ZuvConst::Pi * r);
}

// Sign of Gamma(x) away from the poles.
int GammaSign(Extended x)
{
    if (x > 0)
        return 1;
    const Extended f = std::floor(x);
    return std::fmod(f, 2.0L) == 0 ? 1 : -1;
}

// ln |Gamma(x)| for any non-pole x; the runtime's lgamma is accurate over the
// whole extended range.
Extended LnAbsGamma(Extended x) { return std::lgamma(x); }

}  // namespace

bool ZuvIsZero(Extended x) { return std::fabs(x) < ZuvZeroTolerance; }
bool ZuvIsPositive(Extended x) { return x >= ZuvZeroTolerance; }
bool ZuvIsNegative(Extended x) { return x <= -ZuvZeroTolerance; }

Extended ZuvRound(Extended x)
{
    // nearbyint follows the current rounding mode, which is round-to-nearest
    // (halves to even) throughout the program.
    return std::nearbyint(x);
}

// ---------------------------------------------------------------------------
// Number theory

std::uint32_t ZuvGCD(std::uint32_t x, std::uint32_t y)
{
    while (y != 0) {
        const std::uint32_t t = x % y;
        x = y;
        y = t;
    }
    return x;
}

std::int64_t ZuvLCM(std::int32_t x, std::int32_t y)
{
    const std::uint64_t ax = x < 0 ? std::uint64_t(-std::int64_t(x)) : std::uint64_t(x);
    const std::uint64_t ay = y < 0 ? std::uint64_t(-std::int64_t(y)) : std::uint64_t(y);
    std::uint64_t a = ax, b = ay;
    while (b != 0) {
        const std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    if (a == 0)  // both zero: the only common multiple is 0
        return 0;
    // |x / g| * |y| <= 2^31 * 2^31, so the product fits a signed 64-bit integer.
    return (std::int64_t(x) / std::int64_t(a)) * std::int64_t(y);
}

bool ZuvRelPrime(std::uint32_t x, std::uint32_t y) { return ZuvGCD(x, y) == 1; }

// ---------------------------------------------------------------------------
// Geometry and remainders

Extended ZuvDistance(Extended x1, Extended y1, Extended x2, Extended y2)
{
    Extended dx = std::fabs(x1 - x2);
    Extended dy = std::fabs(y1 - y2);
    const Extended m = dx > dy ? dx : dy;
    const Extended s = dx > dy ? dy : dx;
    if (ZuvIsZero(m))
        return 0;
    const Extended ratio = s / m;
    return m * std::sqrt(ratio * ratio + 1.0L);
}

Extended ZuvExtMod(Extended x, Extended y)
{
    // fmod is exact; shifting a remainder of the wrong sign by one y gives
    // x - floor(x / y) * y without the rounding of the quotient.
    Extended r = std::fmod(x, y);
    if (r != 0 && ((r < 0) != (y < 0)))
        r += y;
    return r;
}

Extended ZuvExtRem(Extended x, Extended y) { return std::fmod(x, y); }

// ---------------------------------------------------------------------------
// Combinatorics

Extended ZuvFact(std::uint32_t n)
{
    if (n > 1754)
        return 0;
    Extended f = 1;
    for (std::uint32_t k = 2; k <= n; ++k)
        f *= Extended(k);
    return f;
}

Extended ZuvPerm(std::uint32_t n, std::uint32_t r)
{
    if (n > 1754 || n < r)
        return 0;
    if (r == 0)
        return 1;
    Extended p = 1;
    for (std::uint32_t k = n - r + 1; k <= n; ++k)
        p *= Extended(k);
    return std::floor(p + 0.5L);
}

Extended ZuvComb(std::uint32_t n, std::uint32_t r)
{
    if (n > 1754 || n < r)
        return 0;
    if (r == 0 || r == n)
        return 1;
    if (n / 2 < r)
        r = n - r;
    // After step j, d = C(n - r + j, j), a whole number, so every division is
    // exact while d fits the 64-bit mantissa.
    Extended d = 1;
    for (std::uint32_t j = 1; j <= r; ++j)
        d = d * Extended(n - r + j) / Extended(j);
    return std::floor(d + 0.5L);
}

// ---------------------------------------------------------------------------
// Trigonometry

Extended ZuvTan(Extended x)
{
    if (!(std::fabs(x) < ZuvConst::TwoTo63))
        Fail(ZuvMathMessages::TanTooLarge);
    return std::tan(x);
}

Extended ZuvCot(Extended x)
{
    if (!(std::fabs(x) < ZuvConst::TwoTo63))
        Fail(ZuvMathMessages::CotTooLarge);
    return 1.0L / std::tan(x);
}

Extended ZuvArcTan2(Extended x, Extended y)
{
    if (ZuvIsZero(x)) {
        if (ZuvIsZero(y))
            return 0;
        return y > 0 ? ZuvConst::PiOn2 : -ZuvConst::PiOn2;
    }
    if (ZuvIsZero(y))
        return x > 0 ? 0.0L : ZuvConst::Pi;  // never -pi: the range is (-pi, pi]
    return std::atan2(y, x);
}

Extended ZuvArcSin(Extended x)
{
    if (std::fabs(x) > 1.0L)
        Fail(ZuvMathMessages::ArcSinDomain);
    // b = cos(arcsin x) >= 0, computed without cancellation near |x| = 1; the
    // angle of (b, x) is then the principal arcsine on the whole domain.
    const Extended b = std::sqrt((1.0L - x) * (1.0L + x));
    return ZuvArcTan2(b, x);
}

Extended ZuvArcCos(Extended x)
{
    if (std::fabs(x) > 1.0L)
        Fail(ZuvMathMessages::ArcCosDomain);
    const Extended b = std::sqrt((1.0L - x) * (1.0L + x));
    // The angle of (x, b) with b >= 0 lies in [0, pi]: the principal arccosine.
    return ZuvArcTan2(x, b);
}

// ---------------------------------------------------------------------------
// Gamma family

bool ZuvIsGammaPole(Extended x) { return !ZuvIsPositive(x) && ZuvIsZero(x - ZuvRound(x)); }

Extended ZuvInverseGamma(Extended x)
{
    if (ZuvIsGammaPole(x))
        return 0;
    if (std::isnan(x))
        return x;
    if (x > GammaRecurrenceLimit)  // 1/Gamma falls below the extended range near 1755
        return std::exp(-LnAbsGamma(x));
    if (x < -GammaRecurrenceLimit)  // reflection: 1/Gamma(x) = sin(pi x) Gamma(1 - x) / pi
        return SinPi(x) * std::exp(LnAbsGamma(1.0L - x)) / ZuvConst::Pi;

    Extended q = x - std::trunc(x);
    if (ZuvIsZero(q))
        q = x > 0 ? 1.0L : -1.0L;
    Extended s = 0;
    for (int k = 25; k >= 0; --k)
        s = s * q + InvGammaCoeff[k];
    s *= q;
    // Step from the series argument to x with 1/Gamma(z + 1) = 1/(z Gamma(z)).
    if (x > 0) {
        while (x > q) {
            s /= q;
            q += 1;
        }
    } else {
        while (x < q) {
            q -= 1;
            s *= q;
        }
    }
    return s;
}

Extended ZuvGamma(Extended x)
{
    if (ZuvIsGammaPole(x))
        Fail(ZuvMathMessages::NotDefined);
    const Extended inv = ZuvInverseGamma(x);
    // Away from the poles a vanishing 1/Gamma means Gamma left the extended
    // range (x beyond about 1755): an overflow, not an undefined value.
    if (inv == 0)
        return std::numeric_limits<Extended>::infinity();
    return 1.0L / inv;
}

Extended ZuvLnGamma(Extended x)
{
    if (ZuvIsGammaPole(x))
        Fail(ZuvMathMessages::InvalidValue);
    if (std::isnan(x))
        return x;
    Extended a = 1;
    Extended b = x >= 0 ? x : 1.0L - x;
    while (b <= 10) {  // at most eleven steps: b starts above 0
        a *= b;
        b += 1;
    }
    b -= 0.5L;
    const Extended e = 1.0L / (b * b);
    const Extended r = b * (std::log(b) - 1.0L +
                            e * (-0.04166666666554424L +
                                 e * (0.002430554511376954L + e * (-0.0007685928044064347L +
                                                                   e * 0.0005660478426014386L)))) +
                       ZuvConst::LnRt2Pi - std::log(a);
    if (x >= 0)
        return r;
    // Reflection for the magnitude: |Gamma(x)| = pi / (|sin(pi x)| Gamma(1 - x)).
    return std::log(ZuvConst::Pi / std::fabs(SinPi(x))) - r;
}

Extended ZuvBeta(Extended x, Extended y)
{
    if (ZuvIsGammaPole(x) || ZuvIsGammaPole(y))
        Fail(ZuvMathMessages::NotDefined);
    if (ZuvIsGammaPole(x + y))
        return 0;
    const Extended lim = 150.0L;  // keeps every 1/Gamma factor well inside the range
    if (std::fabs(x) <= lim && std::fabs(y) <= lim && std::fabs(x + y) <= lim)
        return ZuvInverseGamma(x + y) / (ZuvInverseGamma(x) * ZuvInverseGamma(y));
    const Extended ln = LnAbsGamma(x) + LnAbsGamma(y) - LnAbsGamma(x + y);
    const int sign = GammaSign(x) * GammaSign(y) * GammaSign(x + y);
    return sign * std::exp(ln);
}

namespace {

// Continued fraction of the incomplete beta function (modified Lentz), at most
// MaxIter steps.  It converges quickly for x < (p + 1) / (p + q + 2).
Extended BetaContinuedFraction(Extended x, Extended p, Extended q)
{
    constexpr int MaxIter = 20000;
    constexpr Extended Eps = 4e-19L;
    constexpr Extended Tiny = 1e-4900L;
    const Extended qab = p + q, qap = p + 1, qam = p - 1;
    Extended c = 1;
    Extended d = 1 - qab * x / qap;
    if (std::fabs(d) < Tiny)
        d = Tiny;
    d = 1 / d;
    Extended h = d;
    for (int m = 1; m <= MaxIter; ++m) {
        const Extended m2 = 2.0L * m;
        Extended aa = m * (q - m) * x / ((qam + m2) * (p + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < Tiny)
            d = Tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < Tiny)
            c = Tiny;
        d = 1 / d;
        h *= d * c;
        aa = -(p + m) * (qab + m) * x / ((p + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < Tiny)
            d = Tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < Tiny)
            c = Tiny;
        d = 1 / d;
        const Extended del = d * c;
        h *= del;
        if (std::fabs(del - 1) < Eps)
            break;
    }
    return h;
}

}  // namespace

Extended ZuvIncompleteBeta(Extended x, Extended p, Extended q)
{
    if (!ZuvIsPositive(p) || !ZuvIsPositive(q) || ZuvIsNegative(x) || x > 1.0L || std::isnan(x))
        Fail(ZuvMathMessages::NotDefined);
    if (ZuvIsZero(x))
        return 0;
    if (x == 1.0L)
        return 1;
    Extended result;
    if (p > 1e7L && q > 1e7L) {
        // Both shapes huge: the distribution is normal to within its skewness
        // (below 1e-3), and the exact prefactor below would cancel away.
        const Extended n = p + q;
        const Extended mean = p / n;
        const Extended sd = std::sqrt(p * q / (n * n * (n + 1)));
        result = 0.5L * std::erfc(-(x - mean) / (sd * ZuvConst::Sqrt2));
    } else {
        const Extended lnFront = LnAbsGamma(p + q) - LnAbsGamma(p) - LnAbsGamma(q) +
                                 p * std::log(x) + q * std::log1p(-x);
        const Extended front = std::exp(lnFront);
        if (x < (p + 1) / (p + q + 2))
            result = front * BetaContinuedFraction(x, p, q) / p;
        else
            result = 1.0L - front * BetaContinuedFraction(1.0L - x, q, p) / q;
    }
    if (std::isnan(result))
        Fail(ZuvMathMessages::NotDefined);
    if (result < 0)
        return 0;
    if (result > 1)
        return 1;
    return result;
}

// ---------------------------------------------------------------------------
// Powers

Extended ZuvLog2(Extended x)
{
    if (!ZuvIsPositive(x))
        Fail(ZuvMathMessages::MustBePositive);
    // The library's log2 is accurate near 1 as well; ln(1 + (x - 1)) / ln 2 rounds twice.
    return std::log2(x);
}

Extended ZuvIntPower(Extended x, std::int32_t n)
{
    if (n == 0)
        return 1;
    if (ZuvIsZero(x)) {
        if (n > 0)
            return 0;
        Fail(ZuvMathMessages::ZeroNegativePower);
    }
    if (x == 1.0L)
        return 1;
    if (x == -1.0L)
        return (n % 2 != 0) ? -1.0L : 1.0L;
    if (n == std::numeric_limits<std::int32_t>::min())
        Fail(ZuvMathMessages::LowLongInt);
    auto power = [](Extended base, std::uint32_t e) {
        Extended result = 1;
        while (e != 0) {
            if (e & 1u)
                result *= base;
            e >>= 1;
            if (e != 0)
                base *= base;
        }
        return result;
    };
    if (n > 0)
        return power(x, std::uint32_t(n));
    const std::uint32_t m = std::uint32_t(-n);
    const Extended p = power(x, m);
    if (std::isinf(p) || p == 0)  // x^|n| left the range: go through 1/x instead
        return power(1.0L / x, m);
    return 1.0L / p;
}

Extended ZuvGeneralPower(Extended x, Extended y)
{
    if (ZuvIsZero(y))
        return 1;
    if (ZuvIsZero(x)) {
        if (!ZuvIsNegative(y))
            return 0;
        Fail(ZuvMathMessages::ZeroNegativePower);
    }
    if (ZuvIsZero(y - ZuvRound(y))) {
        const Extended n = ZuvRound(y);
        if (n >= -2147483648.0L && n <= 2147483647.0L)
            return ZuvIntPower(x, std::int32_t(n));
        const Extended r = std::pow(std::fabs(x), y);
        const bool odd = std::fmod(n, 2.0L) != 0;
        return (x < 0 && odd) ? -r : r;
    }
    if (!ZuvIsPositive(x))
        Fail(ZuvMathMessages::InvalidPower);
    // The library's power is correctly rounded where 2^(y log2 x) is not; like exp2 it
    // saturates to 0 on underflow and to infinity on overflow.
    return std::pow(x, y);
}
