// FloatToStr, FloatToStrF and the picture formatter FormatFloat.
#include "FloatDigits.h"
#include "SysUtils.h"

#include <cmath>

using namespace zelk_float;

namespace {

// Upper bound on the digit counts FormatFloat derives from a pattern's placeholders, so a long run
// of '0' or '#' cannot ask the rounding routines for more digits than this.
constexpr int kMaxPrecision = 100;

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

QString FloatToStr(double value, const TFormatSettings& settings)
{
    // ShortGeneralText writes the text right to left so that it ends at `end`, and returns where
    // it starts, or nullptr for values outside its cases; FloatToStrGeneral then builds the same
    // text through the digit record.
    char16_t buf[kShortTextMax];
    char16_t* const end = buf + kShortTextMax;
    if (const char16_t* start =
            ShortGeneralText(value, 15, settings.DecimalSeparator.unicode(), end))
        return QString(reinterpret_cast<const QChar*>(start), end - start);
    return FloatToStrGeneral(value, settings);
}

QString zelk_float::FloatToStrGeneral(double value, const TFormatSettings& settings)
{
    TTextBuf out;
    if (!AppendNonFinite(out, value)) {
        TDecDigits r;
        RoundSignificant(value, 15, r);
        // The sign is written only for a nonzero rounded result, so the text never reads "-0".
        if (value < 0 && !r.IsZero())
            Put(out, '-');
        // A minimum exponent width of 0 means the exponent, when AppendGeneral picks scientific
        // form, gets no zero padding.
        AppendGeneral(out, r, 15, 0, settings.DecimalSeparator);
    }
    return View(out).toString();
}

QString FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs)
{
    TTextBuf out;
    if (AppendNonFinite(out, value))
        return View(out).toString();
    // A precision of zero or below becomes 1 and anything above 18 becomes 18; `digits` is clamped
    // separately below, according to its meaning for each format.
    precision = ClampInt(precision, 1, 18);
    TDecDigits r;
    switch (format) {
    case ffGeneral:
    case ffExponent: {
        RoundSignificant(value, precision, r);
        if (value < 0 && !r.IsZero())
            Put(out, '-');
        // For the general and exponent formats `digits` is the minimum exponent width, 0 to 4;
        // ffExponent always passes forcePlus, so its exponent is always signed.
        const int ed = ClampInt(digits, 0, 4);
        if (format == ffGeneral)
            AppendGeneral(out, r, precision, ed, fs.DecimalSeparator);
        else
            AppendExponent(out, r, precision, ed, true, fs.DecimalSeparator);
        return View(out).toString();
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        const int decimals = ClampInt(digits, 0, 18);
        // Rounded once, at whichever is coarser: `precision` significant
        // digits or `decimals` decimals.
        RoundSignificant(value, precision, r);
        // Example: 123456.7 at precision 4 rounds to digits 1235 with pointPos 6; 6 > 4, so the
        // fixed layout cannot show it and AppendGeneral writes it in scientific form.
        if (!r.IsZero() && r.pointPos > precision) {
            // More integer digits than the precision holds: general form.
            if (value < 0)
                Put(out, '-');
            AppendGeneral(out, r, precision, 0, fs.DecimalSeparator);
            return View(out).toString();
        }
        if (format == ffCurrency) {
            // Money layout is Format's; it rounds at the decimals.
            QString money;
            // Currency text comes from Format's 'm' conversion with `decimals` passed through "*",
            // so layout, currency string and separators follow CurrencyFormat and NegCurrFormat;
            // only the precision check above is applied here.
            TryFormat(money, QStringLiteral("%.*m"), {decimals, value}, fs);
            return money;
        }
        // Re-rounding from the double, not from the 15-digit record, avoids rounding twice.
        // Example: 3.14159 with precision 15 and 2 decimals: 1 + 2 <= 15, so RoundDecimals gives
        // "3.14". With precision 3 and 5 decimals, 1 + 5 > 3, so the three significant digits 314
        // are kept and AppendFixed pads them to "3.14000".
        if (r.IsZero() || r.pointPos + decimals <= precision)
            RoundDecimals(value, decimals, r);
        if (value < 0 && !r.IsZero())
            Put(out, '-');
        AppendFixed(out, r, decimals, fs.DecimalSeparator,
                    format == ffNumber ? fs.ThousandSeparator : QChar());
        return View(out).toString();
    }
    }
    // A format value outside the cases reaches here with nothing appended and yields an empty
    // string.
    return View(out).toString();
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

// ---------------------------------------------------------------------------
// FormatFloat

namespace {

// Splits the pattern into its sections at ';' outside quotes.
int SplitSections(QStringView pat, QStringView sections[3])
{
    // At most three sections are kept; a quote opened with ' or " hides ';' until the same quote
    // character closes it, and an unclosed quote runs to the end. "0;;x" yields an empty middle
    // section, which FormatFloat treats as absent.
    int count = 0;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < pat.size(); ++i) {
        const QChar c = pat[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            if (count < 3)
                sections[count++] = pat.mid(start, i - start);
            start = i + 1;
            // Text after the third ';' is ignored.
            if (count == 3)
                return count;
        }
    }
    if (count < 3)
        sections[count++] = pat.mid(start);
    return count;
}

struct TSectionInfo {
    int intPlaces = 0;  // '0' and '#' before the point
    // Counts every placeholder from the first integer '0' on, '#' included: "#0#" gives intPlaces
    // 3 and forcedInt 2.
    int forcedInt = 0;  // placeholders from the first '0' before the point
    int decPlaces = 0;  // placeholders after the point
    // The position of the last '0' after the point: "0.0#0#" gives decPlaces 4 and forcedDec 3.
    int forcedDec = 0;  // up to the last '0' after the point
    bool thousands = false;
    bool scientific = false;
    bool expPlus = false;
    // Number of '0' directly after "E+" or "E-", capped at 4.
    int expDigits = 0;
    bool hasDigits = false;
};

TSectionInfo Analyse(QStringView sec)
{
    TSectionInfo info;
    bool afterPoint = false;
    bool firstZeroSeen = false;
    QChar quote;
    for (qsizetype i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // Once the exponent is found, every later character, placeholders included, is left out of
        // the counts.
        if (info.scientific)
            continue;  // the exponent's zeros were counted
        switch (c.unicode()) {
        case '\'':
        case '"': quote = c; break;
        case '0':
        case '#':
            info.hasDigits = true;
            if (afterPoint) {
                ++info.decPlaces;
                if (c == u'0')
                    info.forcedDec = info.decPlaces;
            } else {
                ++info.intPlaces;
                if (c == u'0')
                    firstZeroSeen = true;
                if (firstZeroSeen)
                    ++info.forcedInt;
            }
            break;
        case '.': afterPoint = true; break;
        case ',':
            // A ',' after the point is ignored; one anywhere before it switches grouping on for
            // the whole integer part.
            if (!afterPoint)
                info.thousands = true;
            break;
        case 'E':
        case 'e':
            // 'E' or 'e' without a following sign stays a literal and does not start an exponent.
            if (i + 1 < sec.size() && (sec[i + 1] == u'+' || sec[i + 1] == u'-')) {
                info.scientific = true;
                info.expPlus = sec[i + 1] == u'+';
                qsizetype k = i + 2;
                while (k < sec.size() && sec[k] == u'0') {
                    ++info.expDigits;
                    ++k;
                }
                if (info.expDigits > 4)
                    info.expDigits = 4;
            }
            break;
        default: break;
        }
    }
    return info;
}

// Renders one section for |value| (sign handled by the caller).
void RenderSection(QString& out, QStringView sec, const TSectionInfo& info, const TDecDigits& r,
                   int exponent, const TFormatSettings& fs)
{
    // Integer digits to show: the digits left of the point, padded with
    // zeros to the forced count.
    char intBuf[kMaxDigits + 40];
    int intLen = 0;
    // A zero record contributes no digits, so zero shows only through the forced-zero padding; the
    // loop also stops at kMaxDigits to stay inside intBuf.
    for (int i = 0; !r.IsZero() && i < r.pointPos && intLen < kMaxDigits; ++i)
        intBuf[intLen++] = r.Digit(i);
    // Leading zeros were never produced, so only pad.
    const int pad = info.forcedInt > intLen ? info.forcedInt - intLen : 0;
    // Decimal digits to show: trailing zeros trimmed down to the forced count.
    int decShown = info.decPlaces;
    // Digit returns '0' beyond the stored digits. Example: 1.5 (digits "15", pointPos 1) with
    // "0.###": decPlaces 3, forcedDec 0; Digit(3) and Digit(2) are '0', Digit(1) is '5', so
    // decShown ends at 1 and the text is "1.5".
    while (decShown > info.forcedDec && r.Digit(r.pointPos + decShown - 1) == '0')
        --decShown;

    const int totalInt = intLen + pad;
    auto intDigitAt = [&](int k) -> char { return k < pad ? '0' : intBuf[k - pad]; };
    int intEmitted = 0;
    int intPlaceSeen = 0;
    int decEmitted = 0;
    bool afterPoint = false;
    bool expDone = false;
    QChar quote;
    auto emitInt = [&](int k) {
        out.append(QChar(intDigitAt(k)));
        const int left = totalInt - 1 - k;
        // A separator follows a digit when the count of digits still to come is a positive
        // multiple of 3: for 7 digits it follows the 1st and 4th, as in "1,234,567".
        if (info.thousands && left > 0 && left % 3 == 0 && !fs.ThousandSeparator.isNull())
            out.append(fs.ThousandSeparator);
    };
    for (qsizetype i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.append(c);
            continue;
        }
        switch (c.unicode()) {
        case '\'':
        case '"': quote = c; break;
        case '0':
        case '#':
            if (expDone)
                break;
            if (!afterPoint) {
                ++intPlaceSeen;
                // The first placeholder takes any digits beyond the placeholders.
                const int slotsLeft = info.intPlaces - intPlaceSeen;  // after this one
                // The first placeholder takes all surplus digits. Example: "#0" with 1234:
                // intPlaces 2, so the first placeholder has slotsLeft 1 and emits "123", the
                // second emits "4". When there are fewer digits than placeholders, the early ones
                // emit nothing.
                while (intEmitted < totalInt && totalInt - intEmitted > slotsLeft)
                    emitInt(intEmitted++);
                // The last integer placeholder flushes whatever is still pending.
                if (intPlaceSeen == info.intPlaces) {
                    while (intEmitted < totalInt)
                        emitInt(intEmitted++);
                }
            } else {
                if (decEmitted < decShown) {
                    out.append(QChar(r.Digit(r.pointPos + decEmitted)));
                    ++decEmitted;
                }
            }
            break;
        case '.':
            if (expDone || afterPoint)
                break;
            // Integer digits when the pattern has no integer placeholders are dropped.
            afterPoint = true;
            // The separator appears only when at least one decimal survives trimming, so "0.##"
            // shows 2 as "2".
            if (decShown > 0)
                out.append(fs.DecimalSeparator);
            break;
        case ',': break;
        case 'E':
        case 'e':
            // Example: exponent 4 with "E+00" gives "E+04"; a negative exponent always gets '-', a
            // positive one gets '+' only from "E+". The sign and the exponent's zeros in the
            // pattern are then skipped, and later placeholders emit nothing.
            if (info.scientific && !expDone && i + 1 < sec.size() &&
                (sec[i + 1] == u'+' || sec[i + 1] == u'-')) {
                out.append(c);
                if (exponent < 0)
                    out.append(u'-');
                else if (sec[i + 1] == u'+')
                    out.append(u'+');
                QString digits = QString::number(exponent < 0 ? -exponent : exponent);
                for (int k = static_cast<int>(digits.size()); k < info.expDigits; ++k)
                    out.append(u'0');
                out.append(digits);
                i += 1;
                while (i + 1 < sec.size() && sec[i + 1] == u'0')
                    ++i;
                expDone = true;
            } else {
                out.append(c);
            }
            break;
        default: out.append(c); break;
        }
    }
}

}  // namespace

QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs)
{
    QString out;
    {
        TTextBuf special;
        // Non-finite values ignore the pattern entirely.
        if (AppendNonFinite(special, value))
            return View(special).toString();
    }
    if (pattern.isEmpty())
        return FloatToStr(value, fs);
    QStringView sections[3];
    const int count = SplitSections(pattern, sections);

    // Choose the section by sign first; a value that rounds to zero in its
    // section moves to the zero section when there is one.
    int sec = 0;
    // A negative value uses the second section only when it is present and non-empty; that section
    // supplies its own sign text, since '-' is prepended only in section 0.
    if (value < 0 && count >= 2 && !sections[1].isEmpty())
        sec = 1;
    // At most two passes: the second only after a switch to the zero section, and `attempt == 0`
    // keeps it from switching again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const TSectionInfo info = Analyse(sections[sec]);
        TDecDigits r;
        int exponent = 0;
        if (info.scientific) {
            // All placeholders count as significant digits. Example: 12345 with "0.00E+00": sig 3,
            // digits 123 with pointPos 5; exponent becomes 5 - 1 = 4 and pointPos 1, rendering
            // "1.23E+04".
            const int sig = ClampInt(info.intPlaces + info.decPlaces, 1, kMaxPrecision);
            RoundSignificant(value, sig, r);
            if (!r.IsZero()) {
                // Move the point so that intPlaces digits stand before it.
                exponent = r.pointPos - info.intPlaces;
                r.pointPos = info.intPlaces;
            }
            if (r.IsZero())
                r.pointPos = info.intPlaces > 0 ? info.intPlaces : 0;
        } else {
            // Rounding at the section's decimal places lets, for example, 0.004 under "0.00"
            // become zero and select the zero section.
            RoundDecimals(value, ClampInt(info.decPlaces, 0, kMaxPrecision), r);
        }
        if (r.IsZero() && attempt == 0) {
            // Zero after rounding: the zero section, else the positive one, never a sign.
            const int zeroSec = (count >= 3 && !sections[2].isEmpty()) ? 2 : 0;
            if (zeroSec != sec) {
                sec = zeroSec;
                continue;
            }
        }
        if (value < 0 && sec == 0 && !r.IsZero())
            out.append(u'-');
        RenderSection(out, sections[sec], info, r, exponent, fs);
        break;
    }
    return out;
}

QString FormatFloat(const QString& pattern, double value)
{
    return FormatFloat(pattern, value, FormatSettings());
}
