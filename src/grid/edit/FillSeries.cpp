/*
 * Classifies two texts as a date-time, decimal or integer series and gives the text of any cell of
 * it. The constructor decodes both texts once into the fields that DateAt and TextAt later read,
 * so a series is fixed when it is made. TextAt dispatches on the kind and, for dates, asks DateAt
 * for the k-th value.
 */
#include "edit/FillSeries.h"

#include "FormatSettings.h"
#include "SysUtils.h"

namespace {

bool HasDateSeparators(const QString& s, QChar sep)
{
    // Two date separators, each with at least one character before it.
    int found = 0;
    for (qsizetype i = 1; i < s.size(); ++i)
        if (s[i] == sep)
            ++found;
    return found >= 2;
}

}  // namespace

TFillSeries::TFillSeries(const QString& t1, const QString& t2, const QString& floatFormat)
    : FFloatFormat(floatFormat)
{
    const TFormatSettings& fs = FormatSettings();
    // FKind stays fsNone here, so IsSeries answers false.
    if (t1.startsWith(u'=') || t2.startsWith(u'='))
        return;  // "=A1/B1/2" or "=SUM(A1:A2)" are repeated
    if ((HasDateSeparators(t1, fs.DateSeparator) || HasDateSeparators(t2, fs.DateSeparator) ||
         t1.contains(fs.TimeSeparator) || t2.contains(fs.TimeSeparator)) &&
        TryStrToDateTime(t1, FD1) && TryStrToDateTime(t2, FD2)) {
        FKind = fsDateTime;
        DecodeDate(FD1, FY1, FM1, FDay1);
        DecodeDate(FD2, FY2, FM2, FDay2);
        FDateText = t1.contains(fs.DateSeparator);
        // Two month ends of different months: a series of month ends, stepping by
        // whole months (01/31, 02/29, 03/31, ...).
        FMonthStep = (int64_t(FY2) - FY1) * 12 + (FM2 - FM1);
        // The last test keeps two equal month ends a year apart, such as 01/31 and the next year's
        // 01/31, out of this case, so that they step by years instead.
        FMonthEnds = FMonthStep != 0 && FDay1 == DaysInMonth(FY1, FM1) &&
                     FDay2 == DaysInMonth(FY2, FM2) && !(FM1 == FM2 && FDay1 == FDay2);
    } else if ((t1.contains(fs.DecimalSeparator) || t2.contains(fs.DecimalSeparator)) &&
               TryStrToFloat(t1, FA) && TryStrToFloat(t2, FB)) {
        FKind = fsDecimal;
    } else if (TryStrToInt(t1, FI1) && TryStrToInt(t2, FI2)) {
        FKind = fsInteger;
    }
}

bool TFillSeries::DateAt(int64_t k, TDateTime& value) const
{
    value = FD1;
    if (FMonthEnds) {
        // Months are counted from year 0 with floor division so that negative k works: from
        // 2024-01-31 with a step of 1, k = -1 gives 24287 months, that is year 2023, month 12, day
        // 31.
        const int64_t months = int64_t(FY1) * 12 + (FM1 - 1) + k * FMonthStep;
        const int64_t y = months >= 0 ? months / 12 : (months - 11) / 12;
        const int m = int(months - y * 12) + 1;
        return y >= 1 && y <= 9999 && TryEncodeDate(int(y), m, DaysInMonth(int(y), m), value);
    }
    if (FY1 == FY2 && FM1 == FM2) {
        // Within one month the step is the whole difference, times of day included
        // (two times of one day step by their difference, not by whole days).
        value = FD1 + double(k) * (FD2 - FD1);
        return true;
    }
    if (FM1 == FM2 && FDay1 == FDay2) {
        const int64_t y = FY1 + k * (int64_t(FY2) - FY1);
        // A year outside 1..9999, or a day that the month lacks, such as February 29 of a common
        // year, ends the series.
        return y >= 1 && y <= 9999 && TryEncodeDate(int(y), FM1, FDay1, value);
    }
    if (FY1 == FY2 && FDay1 == FDay2) {
        const int64_t months = int64_t(FM1 - 1) + k * (FM2 - FM1);
        const int64_t y = FY1 + (months >= 0 ? months / 12 : (months - 11) / 12);
        const int m = int(((months % 12) + 12) % 12) + 1;
        // With day 31 and a step of two months, Jan 31, Mar 31, May 31 and Jul 31 follow, then Sep
        // 31 fails and the series ends there.
        return y >= 1 && y <= 9999 && TryEncodeDate(int(y), m, FDay1, value);
    }
    value = FD1 + double(k) * (FD2 - FD1);
    return true;
}

bool TFillSeries::TextAt(int64_t k, QString& text) const
{
    switch (FKind) {
    case fsDateTime: {
        TDateTime value = 0;
        if (!DateAt(k, value))
            return false;
        text = FDateText ? DateToStr(value) : TimeToStr(value);
        return true;
    }
    case fsDecimal: try { text = Format(FFloatFormat, {FA + double(k) * (FB - FA)});
        } catch (const Exception&) {
            return false;
        }
        return true;
    // The value is computed in 64 bits so that a large k or a wide step does not overflow int.
    case fsInteger: text = QString::number(int64_t(FI1) + k * (int64_t(FI2) - FI1)); return true;
    default: return false;
    }
}
