/*
 * Converts between TDateTime serial numbers and civil dates, times and text. Dates are turned into
 * day counts from 1970 (DaysFromCivil, CivilFromDays) and shifted by kUnixEpochSerial. Each decode
 * first passes through SplitDateTime, which separates the serial day from the milliseconds of the
 * day. Formatting drives the shared pattern walker with TDateFormatter as its sink, which decodes
 * the date and the time parts at most once each. Parsing uses TDateScanner, a cursor over the text
 * whose ScanDate and ScanTime consume what they recognise, so callers can then check that nothing
 * is left. Failures return false in the Try functions and raise EConvertError in the others.
 */
#include "DateUtils.h"

#include "DatePattern.h"

#include "SysUtils.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Serial day of 1 January 1970, the origin of the civil-date arithmetic below.
constexpr int64_t kUnixEpochSerial = 25569;

// Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's
// algorithm: exact for every year, no tables, no loops).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Moving January and February to the end of the previous year puts the leap day last. For
    // example, 2000-01-01 becomes year 1999, era 4, yoe 399, doy 306 and doe 146037, giving
    // 4*146097+146037-719468 = 10957; 10957+25569 = 36526.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    // The inverse: 719468 moves the origin to 0000-03-01, then the era, day of era, year of era
    // and day of year are taken off in turn. mp 0..9 are March to December and 10..11 January and
    // February, which is why the year is raised for months 1 and 2.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// Splits a value into its serial day and the milliseconds of its time of day.
// The day is the integer part (toward zero), the time is |fraction| rounded
// to the millisecond; a time that rounds to a whole day moves to the next day.
bool SplitDateTime(TDateTime value, int64_t& serialDay, int64_t& msOfDay)
{
    if (!std::isfinite(value))
        return false;
    // Far beyond any representable date: no integer conversion may overflow.
    if (std::fabs(value) > 1e12)
        return false;
    // For example, -1.25 gives day -1 and 0.25*86400000 = 21600000 ms, which is 06:00.
    const double whole = std::trunc(value);
    serialDay = int64_t(whole);
    msOfDay = std::llround(std::fabs(value - whole) * double(MSecsPerDay));
    // For example, 0.9999999999 rounds to 86400000 ms and becomes 00:00 of day 1.
    if (msOfDay >= MSecsPerDay) {
        msOfDay -= MSecsPerDay;
        ++serialDay;
    }
    return true;
}

bool SerialInRange(int64_t serialDay)
{
    // The whole day is compared with the limits truncated to days, so any time on 31 December 9999
    // still passes.
    return serialDay >= int64_t(MinDateTime) && serialDay <= int64_t(MaxDateTime);
}

[[noreturn]] void RaiseDateEncode()
{
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
}
[[noreturn]] void RaiseTimeEncode()
{
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Calendar

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This year range is what keeps every encoded date within 0001..9999, since TryEncodeDate
    // relies on a zero from here.
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int DaysInMonth(int year, int month) { return DaysInAMonth(year, month); }

int DaysInMonth(TDateTime value)
{
    int y = 0, m = 0, d = 0;
    return TryDecodeDate(value, y, m, d) ? DaysInAMonth(y, m) : 0;
}

// ---------------------------------------------------------------------------
// Encoding and decoding

bool TryEncodeDate(int year, int month, int day, TDateTime& date)
{
    const int days = DaysInAMonth(year, month);
    // A zero from DaysInAMonth covers bad months and years; the day is then checked against the
    // month, so 2023-02-29 fails.
    if (days == 0 || day < 1 || day > days)
        return false;
    date = double(DaysFromCivil(year, month, day) + kUnixEpochSerial);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        RaiseDateEncode();
    return result;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time)
{
    if (hour < 0 || hour >= HoursPerDay || min < 0 || min >= 60 || sec < 0 || sec >= 60 ||
        msec < 0 || msec >= 1000)
        return false;
    // Exact milliseconds over a day's worth: 12:00:00.000 is 43200000/86400000 = 0.5. The largest
    // sum, 86399999, fits in an int.
    time = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        RaiseTimeEncode();
    return result;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& value)
{
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time))
        return false;
    // Before the epoch the time is subtracted, so the fraction still reads as the time of day: day
    // -1 at 06:00 gives -1.25.
    value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date))
        RaiseDateEncode();
    if (!TryEncodeTime(hour, min, sec, msec, time))
        RaiseTimeEncode();
    return date >= 0 ? date + time : date - time;
}

bool TryDecodeDate(TDateTime value, int& year, int& month, int& day)
{
    int64_t serial = 0, ms = 0;
    // A value that rounds up to midnight adds one to the serial day before the range check.
    if (!SplitDateTime(value, serial, ms) || !SerialInRange(serial))
        return false;
    CivilFromDays(serial - kUnixEpochSerial, year, month, day);
    return true;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    if (!TryDecodeDate(value, year, month, day))
        year = month = day = 0;
}

bool TryDecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    int64_t serial = 0, ms = 0;
    // There is no range check here: any finite value within 1e12 yields a time, and its day part
    // is ignored.
    if (!SplitDateTime(value, serial, ms))
        return false;
    // Milliseconds, seconds and minutes are taken off by successive division; the hours left are
    // 0..23 because msOfDay is below one day.
    msec = int(ms % 1000);
    ms /= 1000;
    sec = int(ms % 60);
    ms /= 60;
    min = int(ms % 60);
    hour = int(ms / 60);
    return true;
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    if (!TryDecodeTime(value, hour, min, sec, msec))
        hour = min = sec = msec = 0;
}

bool TryDecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                       int& sec, int& msec)
{
    return TryDecodeDate(value, year, month, day) && TryDecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value)
{
    int64_t serial = 0, ms = 0;
    // The range check also keeps serial + DateDelta at 1 or above, so the remainder is never
    // negative: 1 January 2000, serial 36526, gives (36526+693594)%7+1 = 7, Saturday.
    if (!SplitDateTime(value, serial, ms) || !SerialInRange(serial))
        return 0;
    // Day 1 (1 January 0001) was a Monday; DateDelta + serial counts from it.
    return int((serial + DateDelta) % 7) + 1;
}

TDateTime Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

TDateTime Date()
{
    const QDate d = QDate::currentDate();
    return EncodeDate(d.year(), d.month(), d.day());
}

TDateTime Time()
{
    const QTime t = QTime::currentTime();
    return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

int CurrentYear() { return QDate::currentDate().year(); }

// ---------------------------------------------------------------------------
// Formatting

namespace {

// FormatDateTime: the text of each field the pattern walker meets.
class TDateFormatter : public TDatePatternSink {
public:
    TDateFormatter(TDateTime value, const TFormatSettings& settings) : value_(value), fs_(settings)
    {
    }

    // The walk's result is ignored because Field here always returns true.
    QString Run(QStringView pattern)
    {
        WalkDatePattern(pattern, fs_, *this);
        return out_;
    }

    bool Field(TDateField field, int n, bool twelveHour) override
    {
        switch (field) {
        case TDateField::Year:
            GetDate();
            // Two letters or fewer give the year modulo 100, padded to two digits (2024 gives 24,
            // 2005 gives 05); more letters give four digits, so year 5 shows as 0005.
            Number(n <= 2 ? year_ % 100 : year_, n <= 2 ? 2 : 4);
            break;
        case TDateField::Month:
            GetDate();
            // Month numbers use the letter count as their width. Names need a decoded month, so an
            // invalid value, decoded as month 0, adds nothing.
            if (n <= 2)
                Number(month_, n);
            else if (month_ >= 1)
                out_ += n == 3 ? fs_.ShortMonthNames[month_ - 1] : fs_.LongMonthNames[month_ - 1];
            break;
        case TDateField::Day:
            GetDate();
            Number(day_, n);
            break;
        case TDateField::DayName:
            GetDate();
            if (dow_ >= 1)
                out_ += n == 4 ? fs_.LongDayNames[dow_ - 1] : fs_.ShortDayNames[dow_ - 1];
            break;
        case TDateField::Hour: {
            GetTime();
            int h = hour_;
            // On the 12-hour clock, hour 0 shows as 12 and 13..23 as 1..11, while 12 stays 12.
            if (twelveHour) {
                if (h == 0)
                    h = 12;
                else if (h > 12)
                    h -= 12;
            }
            // Widths are capped, so "hhh" pads to two digits like "hh". One letter pads nothing,
            // since rightJustified only adds zeros to shorter text.
            Number(h, std::min(n, 2));
            break;
        }
        case TDateField::Minute:
            GetTime();
            Number(min_, std::min(n, 2));
            break;
        case TDateField::Second:
            GetTime();
            Number(sec_, std::min(n, 2));
            break;
        case TDateField::Millisecond:
            GetTime();
            // Milliseconds pad to three digits only with three or more letters: "z" shows 5 where
            // "zzz" shows 005.
            Number(msec_, std::min(n, 3));
            break;
        }
        return true;
    }
    void Literal(QStringView text) override { out_ += text; }
    void AmPm(QStringView marker) override
    {
        GetTime();
        const bool pm = hour_ >= 12;
        if (marker.isEmpty())
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
        else if (marker.size() == 5)  // "am/pm": the half in the pattern's letter case
            out_ += marker.mid(pm ? 3 : 0, 2);
        else  // "a/p"
            out_ += marker.mid(pm ? 2 : 0, 1);
    }
    bool HasTime() override
    {
        GetTime();
        return hour_ != 0 || min_ != 0 || sec_ != 0 || msec_ != 0;
    }

private:
    // Decoding happens once, on first use. A value that is not a date leaves zeros, and DayOfWeek
    // then gives 0, which the name branches test.
    void GetDate()
    {
        if (haveDate_)
            return;
        haveDate_ = true;
        DecodeDate(value_, year_, month_, day_);
        dow_ = DayOfWeek(value_);
    }
    void GetTime()
    {
        if (haveTime_)
            return;
        haveTime_ = true;
        DecodeTime(value_, hour_, min_, sec_, msec_);
    }
    // Pads with zeros on the left up to `digits` and never shortens a longer number.
    void Number(int n, int digits) { out_ += QString::number(n).rightJustified(digits, u'0'); }

    TDateTime value_;
    const TFormatSettings& fs_;
    QString out_;
    bool haveDate_ = false, haveTime_ = false;
    int year_ = 0, month_ = 0, day_ = 0, dow_ = 0;
    int hour_ = 0, min_ = 0, sec_ = 0, msec_ = 0;
};

}  // namespace

QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings)
{
    return TDateFormatter(value, settings)
        .Run(pattern.isEmpty() ? QStringView(u"C") : QStringView(pattern));
}

QString FormatDateTime(const QString& pattern, TDateTime value)
{
    return FormatDateTime(pattern, value, FormatSettings());
}

QString DateToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}
QString DateToStr(TDateTime value) { return DateToStr(value, FormatSettings()); }

QString TimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}
QString TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings()); }

QString DateTimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return TDateFormatter(value, settings).Run(u"C");
}
QString DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings()); }

// ---------------------------------------------------------------------------
// Parsing

namespace {

enum class TDateOrder { MDY, DMY, YMD };

// The first of E, Y, M or D, in either case, decides the order: "dd/mm/yyyy" gives day-first and
// "yyyy-mm-dd" year-first. A format with none of these letters is read month-first.
TDateOrder GetDateOrder(const QString& shortDateFormat)
{
    for (QChar c : shortDateFormat) {
        switch (c.toUpper().unicode()) {
        case u'E':
        case u'Y': return TDateOrder::YMD;
        case u'M': return TDateOrder::MDY;
        case u'D': return TDateOrder::DMY;
        default: break;
        }
    }
    return TDateOrder::MDY;
}

class TDateScanner {
public:
    TDateScanner(QStringView s, const TFormatSettings& settings) : s_(s), fs_(settings) {}

    bool AtEnd() const { return pos_ >= s_.size(); }
    qsizetype Pos() const { return pos_; }
    void SetPos(qsizetype p) { pos_ = p; }

    void Blanks()
    {
        while (pos_ < s_.size() && s_[pos_] == u' ')
            ++pos_;
    }

    // Up to four digits (the reading stops once the number reaches 1000).
    bool Number(int& n, int& digits)
    {
        Blanks();
        qsizetype i = pos_;
        int v = 0;
        // The 1000 limit ends the number after four significant digits: "2024" reads all four,
        // while "12345" stops at 1234 and leaves "5" unread. Leading zeros do not count toward the
        // limit, and `digits` counts every character read, so "05" has two digits.
        while (i < s_.size() && s_[i] >= u'0' && s_[i] <= u'9' && v < 1000) {
            v = v * 10 + (s_[i].unicode() - u'0');
            ++i;
        }
        if (i == pos_)
            return false;
        digits = int(i - pos_);
        pos_ = i;
        n = v;
        return true;
    }

    bool Char(QChar c)
    {
        Blanks();
        if (c != QChar(0) && pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool String(const QString& what)
    {
        Blanks();
        if (what.isEmpty() || s_.size() - pos_ < what.size())
            return false;
        if (s_.mid(pos_, what.size()).compare(what, Qt::CaseInsensitive) != 0)
            return false;
        pos_ += what.size();
        return true;
    }

    bool ScanDate(TDateTime& date)
    {
        const TDateOrder order = GetDateOrder(fs_.ShortDateFormat);
        int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
        if (!(Number(n1, l1) && Char(fs_.DateSeparator) && Number(n2, l2)))
            return false;
        int y = 0, m = 0, d = 0;
        if (Char(fs_.DateSeparator)) {
            if (!Number(n3, l3))
                return false;
            int yearLen = 0;
            switch (order) {
            // The three numbers are placed by the order. yearLen keeps the typed length, so "05"
            // and "5" are expanded while "0005" stays year 5.
            case TDateOrder::MDY: y = n3, yearLen = l3, m = n1, d = n2; break;
            case TDateOrder::DMY: y = n3, yearLen = l3, m = n2, d = n1; break;
            case TDateOrder::YMD: y = n1, yearLen = l1, m = n2, d = n3; break;
            }
            if (yearLen <= 2)
                y = ExpandTwoDigitYear(y, CurrentYear(), fs_.TwoDigitYearCenturyWindow);
        } else {
            // With two numbers the year is the current one, and year-first formats read them as
            // month then day.
            y = CurrentYear();
            if (order == TDateOrder::DMY)
                d = n1, m = n2;
            else
                m = n1, d = n2;
        }
        Char(fs_.DateSeparator);
        Blanks();
        // Month and day are validated only here, so "2/30" has the right shape but is rejected.
        return TryEncodeDate(y, m, d, date);
    }

    bool ScanTime(TDateTime& time)
    {
        int baseHour = -1;
        if (String(fs_.TimeAMString) || String(QStringLiteral("AM")))
            baseHour = 0;
        else if (String(fs_.TimePMString) || String(QStringLiteral("PM")))
            baseHour = 12;
        if (baseHour >= 0)
            Blanks();
        int hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
        // The hour is required; minutes, seconds and a fraction each follow only behind their
        // separators, so "12:30" and "12" are both times.
        if (!Number(hour, digits))
            return false;
        if (Char(fs_.TimeSeparator)) {
            if (!Number(min, digits))
                return false;
            if (Char(fs_.TimeSeparator)) {
                if (!Number(sec, digits))
                    return false;
                if (Char(fs_.DecimalSeparator) && !Fraction(msec))
                    return false;
            }
        }
        if (baseHour < 0) {
            if (String(fs_.TimeAMString) || String(QStringLiteral("AM")))
                baseHour = 0;
            else if (String(fs_.TimePMString) || String(QStringLiteral("PM")))
                baseHour = 12;
        }
        if (baseHour >= 0) {
            // With a marker the hour must be 1..12: 12 AM becomes 0, 12 PM stays 12 and 3 PM
            // becomes 15.
            if (hour == 0 || hour > 12)
                return false;
            if (hour == 12)
                hour = 0;
            hour += baseHour;
        }
        Blanks();
        return TryEncodeTime(hour, min, sec, msec, time);
    }

private:
    // Digits after the decimal separator as a fraction of a second, rounded
    // to the millisecond (".5" is 500 ms).  At most 9 digits are read.
    bool Fraction(int& msec)
    {
        qsizetype i = pos_;
        int64_t num = 0, den = 1;
        while (i < s_.size() && s_[i] >= u'0' && s_[i] <= u'9' && i - pos_ < 9) {
            num = num * 10 + (s_[i].unicode() - u'0');
            den *= 10;
            ++i;
        }
        if (i == pos_)
            return false;
        pos_ = i;
        // Adding den before dividing by 2*den rounds half up: ".5" is (5*2000+10)/20 = 500 and
        // ".0005" is (5*2000+10000)/20000 = 1. Nine digits at most keep num*2000 well inside 64
        // bits.
        const int64_t ms = (num * 1000 * 2 + den) / (den * 2);
        // A fraction that rounds up to a whole second stays at .999, so that
        // 23:59:59.9999 remains a time of the same day.
        msec = int(std::min<int64_t>(ms, 999));
        return true;
    }

    QStringView s_;
    const TFormatSettings& fs_;
    qsizetype pos_ = 0;
};

[[noreturn]] void RaiseConvert(const char* what, const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(s, QLatin1String(what)));
}

}  // namespace

int ExpandTwoDigitYear(int year, int currentYear, int window)
{
    // `centuryBase` is the start of the window. Its century is added first, then a year that still
    // falls before the base moves up a century. For example, 2024 with a window of 50 gives base
    // 1974, so 30 becomes 2030 and 80 becomes 1980.
    const int centuryBase = currentYear - window;
    year += centuryBase / 100 * 100;
    if (window > 0 && year < centuryBase)
        year += 100;
    return year;
}

bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& settings)
{
    TDateScanner scan(s, settings);
    TDateTime date = 0;
    if (!scan.ScanDate(date) || !scan.AtEnd())
        return false;
    value = date;
    return true;
}
bool TryStrToDate(const QString& s, TDateTime& value)
{
    return TryStrToDate(s, value, FormatSettings());
}

bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& settings)
{
    TDateScanner scan(s, settings);
    TDateTime time = 0;
    if (!scan.ScanTime(time) || !scan.AtEnd())
        return false;
    value = time;
    return true;
}
bool TryStrToTime(const QString& s, TDateTime& value)
{
    return TryStrToTime(s, value, FormatSettings());
}

bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& settings)
{
    TDateScanner scan(s, settings);
    TDateTime date = 0, time = 0;
    // Blanks and a time may follow the date. If anything after the date is not a complete time,
    // the whole text is tried again as a time alone.
    if (scan.ScanDate(date)) {
        if (scan.AtEnd() || (scan.ScanTime(time) && scan.AtEnd())) {
            value = date >= 0 ? date + time : date - time;
            return true;
        }
    }
    // A new scan is needed because the failed attempt moved the cursor.
    return TryStrToTime(s, value, settings);
}
bool TryStrToDateTime(const QString& s, TDateTime& value)
{
    return TryStrToDateTime(s, value, FormatSettings());
}

TDateTime StrToDate(const QString& s, const TFormatSettings& settings)
{
    TDateTime v = 0;
    if (!TryStrToDate(s, v, settings))
        RaiseConvert("date", s);
    return v;
}
TDateTime StrToDate(const QString& s) { return StrToDate(s, FormatSettings()); }

TDateTime StrToTime(const QString& s, const TFormatSettings& settings)
{
    TDateTime v = 0;
    if (!TryStrToTime(s, v, settings))
        RaiseConvert("time", s);
    return v;
}
TDateTime StrToTime(const QString& s) { return StrToTime(s, FormatSettings()); }

TDateTime StrToDateTime(const QString& s, const TFormatSettings& settings)
{
    TDateTime v = 0;
    if (!TryStrToDateTime(s, v, settings))
        RaiseConvert("date and time", s);
    return v;
}
TDateTime StrToDateTime(const QString& s) { return StrToDateTime(s, FormatSettings()); }

TDateTime StrToDateDef(const QString& s, TDateTime defaultValue)
{
    TDateTime v = 0;
    return TryStrToDate(s, v) ? v : defaultValue;
}

TDateTime StrToDateTimeDef(const QString& s, TDateTime defaultValue)
{
    TDateTime v = 0;
    return TryStrToDateTime(s, v) ? v : defaultValue;
}
