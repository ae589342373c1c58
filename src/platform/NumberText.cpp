/*
 * Parses a decimal number in UTF-16 text, using a caller-chosen decimal separator and optional
 * thousands grouping, into a double with a status of ok, invalid or overflow. ReadNumberText trims
 * spaces and tabs when asked and turns grouping off when both separators are equal. It then tries
 * FastNumberText, which reads common short numbers directly with exact powers of ten. Anything the
 * fast path refuses goes to ReadNumberTextGeneral. That reader checks the grouping, copies the
 * digits as plain ASCII into a buffer, and lets std::from_chars convert them. The fast path writes
 * value only when it succeeds, so the general reader always starts from a clean result.
 */
#include "NumberText.h"

#include "AsciiChars.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace {

// Every power of ten from 10^0 to 10^22 is exactly representable as a double, so the fast path
// rounds only once, in its final multiplication or division.
constexpr double ExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common cell number ("101", "-2.5", "1.5E3") in one pass: no grouping,
// at most 19 significant digits making m <= 2^53, a decimal exponent within
// +-22.  m and 10^|e| are exact doubles, so one multiplication or division
// rounds correctly: the value from_chars gives.  False hands the text
// (valid or not) to the general reader.  s is already trimmed.
bool FastNumberText(QStringView s, char16_t decimalSep, double& value)
{
    // s is never empty here, because ReadNumberText returns before calling on an empty text, so
    // reading *p before comparing with e stays in bounds.
    const char16_t* p = s.utf16();
    const char16_t* const e = p + s.size();
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    uint64_t m = 0;
    int sigDigits = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    for (; p < e && IsAsciiDigit(*p); ++p) {
        anyDigit = true;
        // Leading zeros add nothing to m and are not counted as significant, so "000123" uses
        // three of the 19 allowed digits.
        if (m != 0 || *p != u'0') {
            if (++sigDigits > 19)
                return false;
            m = m * 10 + (*p - u'0');
        }
    }
    if (p < e && *p == decimalSep) {
        for (++p; p < e && IsAsciiDigit(*p); ++p) {
            anyDigit = true;
            // In the fraction, zeros before the first nonzero digit are skipped for m but still
            // counted in fracDigits. For example, "0.005" gives m = 5 and fracDigits = 3.
            if (m != 0 || *p != u'0') {
                if (++sigDigits > 19)
                    return false;
                m = m * 10 + (*p - u'0');
            }
            // More than 22 fraction digits would need a divisor beyond the exact table.
            if (++fracDigits > 22)
                return false;
        }
    }
    if (!anyDigit)
        return false;
    int exp10 = 0;
    if (p < e && (*p == u'e' || *p == u'E')) {
        ++p;
        bool expNegative = false;
        if (p < e && (*p == u'+' || *p == u'-')) {
            expNegative = *p == u'-';
            ++p;
        }
        // An exponent marker with no digits, as in "1e" or "1e+", is left to the general reader,
        // which rejects it.
        if (p == e || !IsAsciiDigit(*p))
            return false;
        for (; p < e && IsAsciiDigit(*p); ++p) {
            exp10 = exp10 * 10 + (*p - u'0');
            // The exponent stops accumulating before int could overflow. Past 1000 it falls
            // outside the +-22 window anyway, since fracDigits is at most 22.
            if (exp10 > 1000)
                return false;
        }
        if (expNegative)
            exp10 = -exp10;
    }
    // Leftover characters, such as a thousands separator, end the fast path here. An m up to 2^53
    // converts to double exactly.
    if (p != e || m > (uint64_t(1) << 53))
        return false;
    // For "1.5E3", m = 15, fracDigits = 1 and exp10 = 3, so ex = 2 and v = 15 * 100 = 1500. For
    // "-2.5", m = 25 and ex = -1, so v = 2.5, which is then negated.
    const int ex = exp10 - fracDigits;
    if (ex < -22 || ex > 22)
        return false;
    double v = static_cast<double>(m);
    if (ex < 0)
        v /= ExactPow10[-ex];
    else
        v *= ExactPow10[ex];
    value = negative ? -v : v;
    return true;
}

// Everything the shortcut leaves: grouping, long or malformed texts, range
// errors.  s[b, e) is the trimmed, non-empty text.
TNumberTextStatus ReadNumberTextGeneral(QStringView s, qsizetype b, qsizetype e,
                                        char16_t decimalSep, char16_t thousandSep,
                                        double& value) noexcept
{
    // Short texts (every realistic number) are converted from a stack buffer.
    constexpr qsizetype StackSize = 128;
    // Each input character writes at most one byte, and the sign and separators write none, so e -
    // b bytes always suffice.
    char stackBuf[StackSize];
    std::string heap;
    char* out = stackBuf;
    if (e - b >= StackSize) {
        try {
            // Because the function is noexcept, a failed allocation is reported as an invalid
            // text.
            heap.resize(static_cast<size_t>(e - b + 1));
        } catch (...) {
            return ntInvalid;
        }
        out = heap.data();
    }
    char* const begin = out;

    qsizetype k = b;
    bool negative = false;
    // The sign is kept apart and applied at the end, because from_chars does not accept a leading
    // '+'.
    if (s[k] == u'+' || s[k] == u'-') {
        negative = s[k] == u'-';
        ++k;
    }
    // Integer part with optional grouping.
    int intDigits = 0, groupDigits = 0, groups = 0;
    bool firstNonZeroSeen = false;
    // Digits counted from the first nonzero one. Together with the exponent, this count places the
    // leading digit when from_chars reports a range error.
    int significantIntDigits = 0;
    while (k < e) {
        const char16_t c = s[k].unicode();
        if (IsAsciiDigit(c)) {
            *out++ = char(c);
            ++intDigits;
            ++groupDigits;
            if (c != '0' || firstNonZeroSeen) {
                firstNonZeroSeen = true;
                ++significantIntDigits;
            }
            ++k;
        } else if (thousandSep != 0 && c == thousandSep) {
            // The group before the separator: 1..3 digits first, exactly 3 later.
            if (groupDigits == 0 || groupDigits > 3 || (groups > 0 && groupDigits != 3))
                return ntInvalid;
            ++groups;
            groupDigits = 0;
            ++k;
        } else {
            break;
        }
    }
    // Once any separator was seen, the last group too must have exactly three digits. "1,234"
    // passes, while "1,23" and "1,2345" fail.
    if (groups > 0 && groupDigits != 3)
        return ntInvalid;
    int fracDigits = 0;
    if (k < e && s[k].unicode() == decimalSep) {
        *out++ = '.';
        ++k;
        while (k < e && IsAsciiDigit(s[k].unicode())) {
            *out++ = char(s[k].unicode());
            ++fracDigits;
            ++k;
        }
    }
    // Text with no digit in either part, such as "-" or ".", is rejected.
    if (intDigits + fracDigits == 0)
        return ntInvalid;
    long long exponent = 0;
    if (k < e && (s[k] == u'e' || s[k] == u'E')) {
        *out++ = 'e';
        ++k;
        bool expNegative = false;
        if (k < e && (s[k] == u'+' || s[k] == u'-')) {
            expNegative = s[k] == u'-';
            *out++ = char(s[k].unicode());
            ++k;
        }
        int expDigits = 0;
        while (k < e && IsAsciiDigit(s[k].unicode())) {
            // Past 100000, further exponent digits are still copied but no longer accumulated. The
            // sum stays small yet still tells overflow from underflow.
            if (exponent < 100000)
                exponent = exponent * 10 + (s[k].unicode() - '0');
            *out++ = char(s[k].unicode());
            ++expDigits;
            ++k;
        }
        if (expDigits == 0)
            return ntInvalid;
        if (expNegative)
            exponent = -exponent;
    }
    if (k != e)
        return ntInvalid;

    double v = 0.0;
    // The buffer now holds plain ASCII. With ',' as decimal separator and '.' as grouping,
    // "1.234,5" has become "1234.5".
    const auto res = std::from_chars(begin, out, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small in magnitude: decide which from the decimal
        // exponent of the leading digit.
        if (significantIntDigits + exponent > 0)
            return ntOverflow;
        v = 0.0;
    } else if (res.ec != std::errc() || res.ptr != out) {
        return ntInvalid;
    }
    // A negative value that underflowed comes out as -0.0.
    value = negative ? -v : v;
    return ntOk;
}

}  // namespace

TNumberTextStatus ReadNumberText(QStringView s, char16_t decimalSep, char16_t thousandSep,
                                 double& value, bool trimBlanks) noexcept
{
    // Every failure leaves value at 0.
    value = 0.0;
    qsizetype b = 0, e = s.size();
    if (trimBlanks) {
        while (b < e && (s[b] == u' ' || s[b] == u'\t'))
            ++b;
        while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
            --e;
    }
    if (b == e)
        return ntInvalid;
    // With equal separators every separator reads as the decimal one, so "1.5" with '.' for both
    // gives 1.5.
    if (thousandSep == decimalSep)
        thousandSep = 0;
    // Only a successful fast read writes value, so a refusal leaves the general reader a zero
    // result to start from.
    if (FastNumberText(s.sliced(b, e - b), decimalSep, value))
        return ntOk;
    return ReadNumberTextGeneral(s, b, e, decimalSep, thousandSep, value);
}
