/*
 * Standalone text helpers for cells: cleaning up displayed numbers, stripping mark-up tags, the
 * wide-encoded round trip, classifying texts and numbers, counting lines, and reading integers and
 * floats. The separators are read from FormatSettings() on each call, so a change in settings
 * takes effect at once. TryCellTextToInteger strips mark-up before parsing. TryCellTextToFloat
 * first tries a plain-number fast path, and if that fails it falls back to StripMarkup and
 * CleanNumberText.
 */
#include "cells/TextHelpers.h"

#include "AsciiChars.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <cstdint>

namespace {

}  // namespace

QString CleanNumberText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    const QChar thousands = FormatSettings().ThousandSeparator;
    const QChar decimal = FormatSettings().DecimalSeparator;
    auto isNumberChar = [&](QChar c) {
        return IsAsciiDigit(c) || c == thousands || c == decimal || c == u'e' || c == u'E';
    };

    QString s = Trim(text);
    // Parentheses around the trimmed text mark the number as negative.
    bool negative = s.startsWith(u'(') && s.endsWith(u')');

    // Drop the leading decoration (currency, blanks, a sign, an opening
    // parenthesis), keeping at least one character.
    qsizetype start = 0;
    // Skips decoration but always keeps the last character. Tracing "(1,234.50)" with ',' as
    // thousands and '.' as decimal: the parentheses set negative, '(' is skipped, ',' is dropped,
    // ')' stops the walk, and the result is "-1234.50".
    while (s.size() - start >= 2 && !isNumberChar(s[start])) {
        if (s[start] == u'-')
            negative = true;
        ++start;
    }

    QString result;
    result.reserve(s.size() - start + 1);
    // A '-' in the decoration has already been skipped, so the result carries at most one leading
    // minus from this step.
    if (negative)
        result.append(u'-');
    for (qsizetype i = start; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == thousands)
            continue;
        // The thousands check runs first, so if both separators are the same character it is
        // dropped as a thousands separator.
        if (c == decimal)
            result.append(u'.');
        else if (IsAsciiDigit(c) || c == u'.' || c == u'-' || c == u'e' || c == u'E' || c == u'+')
            result.append(c);
        else
            break;
    }
    return result;
}

QString StripMarkup(const QString& text)
{
    QString s = text;
    // Text with no '<' is returned unchanged, without the tag walk.
    if (s.contains(u'<')) {
        // BR and HR are replaced before the walk, so their line breaks survive the tag removal.
        s.replace(QStringLiteral("<BR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
        s.replace(QStringLiteral("<HR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    } else {
        return s;
    }

    QString result;
    result.reserve(s.size());
    qsizetype pos = 0;
    while (pos < s.size()) {
        // Copies the text before each '<' and resumes after the matching '>'.
        const qsizetype open = s.indexOf(u'<', pos);
        if (open < 0)
            break;
        const qsizetype close = s.indexOf(u'>', open + 1);
        if (close < 0)
            break;  // an unclosed "<" is ordinary text: copy the rest below
        result.append(QStringView(s).mid(pos, open - pos));
        pos = close + 1;
    }
    result.append(QStringView(s).mid(pos));
    return result;
}

bool IsWideText(QStringView text) noexcept
{
    return text.size() >= 2 && text[0] == u'|' && text[1] == u'\\';
}

QString EncodeWideText(const QString& value)
{
    QString result;
    // Two characters for the prefix plus two for each code unit.
    result.reserve(2 + 2 * value.size());
    result.append(u'|');
    result.append(u'\\');
    for (QChar c : value) {
        const char16_t unit = c.unicode();
        // Splits each unit into a high and a low character: 'A' (0x0041) becomes 0x00 followed by
        // 0x41.
        result.append(QChar(char16_t(unit >> 8)));
        result.append(QChar(char16_t(unit & 0xFF)));
    }
    return result;
}

QString DecodeWideText(const QString& text)
{
    if (!IsWideText(text))
        return text;
    // Integer division drops a trailing odd character. A text of size 7 gives 2 units.
    const qsizetype units = (text.size() - 2) / 2;
    QString result(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t hi = text[2 + 2 * i].unicode() & 0xFF;
        const char16_t lo = text[3 + 2 * i].unicode() & 0xFF;
        result[i] = QChar(char16_t((hi << 8) | lo));
    }
    return result;
}

// Each character can clear the integer, float and scientific flags, which all start true. The kind
// is then chosen from the surviving flags and from the counts of minus signs and decimal
// separators.
TNumberKind ClassifyNumber(QStringView text) noexcept
{
    const qsizetype n = text.size();
    if (n == 0)
        return nkText;
    const QChar thousands = FormatSettings().ThousandSeparator;
    const QChar decimal = FormatSettings().DecimalSeparator;

    bool allDigits = true;
    bool isFloat = true;
    bool isScientific = true;
    bool hasExponent = false;
    qsizetype lastThousandsPos = -1;
    int decimalCount = 0;
    int minusCount = 0;

    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype p = i + 1;  // positions are counted from 1
        const QChar c = text[i];
        const bool digit = c.isDigit();
        const bool exponent = c == u'e' || c == u'E';
        if (!digit && c != u'-')
            allDigits = false;
        if (exponent) {
            if (hasExponent)
                isScientific = false;
            hasExponent = true;
        }
        // A minus after the first position rules out integer and float but not scientific. Tracing
        // "1e-5": allDigits and isFloat fall, isScientific survives, and the result is
        // nkScientific with one minus.
        if (p > 1 && c == u'-') {
            allDigits = false;
            isFloat = false;
        }
        if (p == 1 && exponent)
            isScientific = false;
        if (p == n && (exponent || c == u'+' || c == u'-'))
            isScientific = false;
        if (!digit && c != u'-' && c != thousands && c != decimal)
            isFloat = false;
        if (!(digit || c == thousands || c == decimal || exponent || c == u'+' || c == u'-') ||
            c == thousands)
            isScientific = false;
        if (c == thousands) {
            // Separators fewer than four positions apart rule out float. In "1,23,456" they sit at
            // positions 2 and 5, 3 apart, so the text stays text.
            if (lastThousandsPos != -1 && p - lastThousandsPos < 4)
                isFloat = false;
            lastThousandsPos = p;
        }
        if (c == decimal)
            ++decimalCount;
        if (c == u'-')
            ++minusCount;
    }

    TNumberKind kind;
    if (allDigits) {
        kind = nkInteger;
    } else {
        kind = nkText;
        if (isFloat && !hasExponent)
            kind = nkFloat;
        if (isScientific && hasExponent) {
            kind = nkScientific;
            // Tracing "-1.5e-3": it is scientific with two minus signs, and they count as one, so
            // the check below still passes.
            if (minusCount == 2)
                minusCount = 1;  // one sign before the mantissa, one in the exponent
        }
    }
    // This check overrides any kind chosen above.
    if (minusCount > 1 || decimalCount > 1)
        kind = nkText;
    return kind;
}

// The at() helper reads a blank past the end, so the two-character prefix checks never index out
// of range on a one-character text.
TCellTextKind GetTextKind(QStringView text, bool allowMarkup) noexcept
{
    // The rules look one character past the text, which reads as a blank.
    const qsizetype len = text.size() + 1;
    if (len <= 1)
        return ckPlain;
    auto at = [&](qsizetype i) -> QChar { return i < text.size() ? text[i] : QChar(u' '); };

    if (at(0) == u'=')
        return ckFormula;
    if (at(0) == u'|' && at(1) == u'\\') {
        if (len > 4 && at(3) == u'=' && at(4) == QChar(u'\0'))
            return ckFormula;
        return ckWide;
    }
    if (at(0) == u'{' && at(1) == u'\\')
        return ckRTF;
    if (allowMarkup) {
        // The loop stops at the last real character. A trailing '<' meets the blank past the end
        // and is not mark-up. The next character is uppercased, so "<b" matches as well.
        for (qsizetype i = 0; i + 1 < len; ++i) {
            if (at(i) != u'<')
                continue;
            const char16_t next = at(i + 1).toUpper().unicode();
            if (next == u'/' || next == u'P' || next == u'I' || next == u'B' || next == u'C')
                return ckHTML;
        }
    }
    return ckPlain;
}

// Each CR is taken to start a CR LF pair and skips two characters. "a\r\nb" gives 2 lines, while
// "a\r\n" gives 1 because no text follows the pair.
int LineCount(QStringView text, bool multiLine) noexcept
{
    if (!multiLine)
        return 1;
    int lines = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u'\r') {
            i += 2;  // the CR and the LF after it
            if (i < n)
                ++lines;
        } else {
            ++i;
        }
    }
    return lines;
}

bool TryCellTextToInteger(const QString& text, int& value)
{
    QString s = Trim(StripMarkup(text));
    if (s.isEmpty() || s == u"-") {
        value = 0;
        return true;
    }
    // A separator sends the text through the float parser and rounding, and the result must fit in
    // 32 bits. Tracing "1,234.6" with ',' and '.': it parses as 1234.6 and becomes 1235.
    if (s.contains(FormatSettings().DecimalSeparator) ||
        s.contains(FormatSettings().ThousandSeparator)) {
        double d = 0.0;
        std::int64_t rounded = 0;
        if (!TryStrToFloat(s, d) || !TryRound(d, rounded) || rounded < INT32_MIN ||
            rounded > INT32_MAX)
            return false;
        value = static_cast<int>(rounded);
        return true;
    }
    return TryStrToInt(s, value);
}

bool TryCellTextToFloat(const QString& text, double& value)
{
    // A plain number ("-12.5", "42") comes out of the mark-up and number
    // cleaning unchanged when "." is the decimal separator: parse it in place.
    {
        const TFormatSettings& fs = FormatSettings();
        const qsizetype n = text.size();
        // The fast path applies only when '.' is the decimal point and not the thousands
        // separator, and the text has 1 to 24 characters.
        if (fs.DecimalSeparator == u'.' && fs.ThousandSeparator != u'.' && n > 0 && n <= 24) {
            const QChar* p = text.constData();
            qsizetype k = p[0] == u'-' ? 1 : 0;
            int digits = 0, points = 0;
            for (; k < n; ++k) {
                const char16_t c = p[k].unicode();
                if (c >= u'0' && c <= u'9')
                    ++digits;
                else if (c == u'.')
                    ++points;
                else
                    break;
            }
            // The fast path needs every character consumed, at least one digit and at most one
            // point. "-12.5" passes, while "12a" falls through to the full cleaning below.
            if (k == n && digits > 0 && points <= 1)
                return ValFloat(QStringView(text), value) == 0;
        }
    }
    // Any other text is stripped of mark-up and cleaned before parsing. As in the fast path, a
    // zero return from ValFloat counts as success.
    QString s = CleanNumberText(StripMarkup(text));
    if (s.isEmpty() || s == u"-") {
        value = 0.0;
        return true;
    }
    return ValFloat(s, value) == 0;
}
