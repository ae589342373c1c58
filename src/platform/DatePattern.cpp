// The date and time pattern walker (see DatePattern.h).
#include "DatePattern.h"

namespace {

// Case-insensitive test that `what` begins at `pos`; the length check keeps the slice inside `s`,
// so a match cut off by the end of the text fails.
bool StartsWithCI(QStringView s, qsizetype pos, QStringView what)
{
    return s.size() - pos >= what.size() &&
           s.mid(pos, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Whether an hour token ending at `pos` is on the 12-hour clock: the first unquoted "a"
// before the next "h" decides.
bool TwelveHourClock(QStringView p, qsizetype pos)
{
    bool quoted = false;
    for (qsizetype i = pos; i < p.size(); ++i) {
        const QChar c = p[i];
        if ((c == u'a' || c == u'A') && !quoted)
            return StartsWithCI(p, i, u"AM/PM") || StartsWithCI(p, i, u"A/P") ||
                   StartsWithCI(p, i, u"AMPM");
        if (c == u'h' || c == u'H')
            return false;
        if (c == u'\'' || c == u'"')
            quoted = !quoted;
    }
    return false;
}

// FLevel bounds the recursion into settings formats; FLastToken remembers the previous letter
// token, even across nested walks, so "m" after "h" reads as minutes.
class TPatternWalk {
public:
    TPatternWalk(const TFormatSettings& fs, TDatePatternSink& sink) : FFs(fs), FSink(sink) {}

    bool Walk(QStringView p)
    {
        // At depth 2 a named format is not expanded and counts as success, so a format that names
        // itself stops after one expansion.
        if (FLevel >= 2)
            return true;
        ++FLevel;
        bool going = true;
        qsizetype i = 0;
        while (going && i < p.size())
            going = Token(p, i);
        --FLevel;
        return going;
    }

private:
    bool Token(QStringView p, qsizetype& i)
    {
        // `count` swallows the rest of a run of the exact same character, so "dD" is two
        // one-letter tokens.
        const QChar start = p[i++];
        auto count = [&] {
            int n = 1;
            while (i < p.size() && p[i] == start)
                ++i, ++n;
            return n;
        };
        char16_t token = start.unicode();
        if (token >= u'a' && token <= u'z')
            token = char16_t(token - 32);
        if (token >= u'A' && token <= u'Z') {
            // Only letters update FLastToken: in "h:mm" the colon keeps it at H, so "mm" is
            // minutes; in "hh dd mm" the D resets it and "mm" is a month.
            if (token == u'M' && FLastToken == u'H')
                token = u'N';
            FLastToken = token;
        }
        switch (token) {
        case u'Y': return FSink.Field(TDateField::Year, count(), false);
        case u'M': return FSink.Field(TDateField::Month, count(), false);
        case u'D': {
            const int n = count();
            if (n <= 2)
                return FSink.Field(TDateField::Day, n, false);
            if (n <= 4)
                return FSink.Field(TDateField::DayName, n, false);
            return Walk(n == 5 ? FFs.ShortDateFormat : FFs.LongDateFormat);
        }
        case u'H': {
            const int n = count();
            // count() runs first so TwelveHourClock starts scanning after the whole hour run.
            return FSink.Field(TDateField::Hour, n, TwelveHourClock(p, i));
        }
        case u'N': return FSink.Field(TDateField::Minute, count(), false);
        case u'S': return FSink.Field(TDateField::Second, count(), false);
        case u'Z': return FSink.Field(TDateField::Millisecond, count(), false);
        case u'T': return Walk(count() == 1 ? FFs.ShortTimeFormat : FFs.LongTimeFormat);
        // AmPmOrDayName moves `i` itself, since marker and day-name tokens differ in length.
        case u'A': return AmPmOrDayName(p, i);
        case u'C':
            // The whole run is consumed, so "cc" acts like "c".
            count();
            if (!Walk(FFs.ShortDateFormat))
                return false;
            if (FSink.HasTime()) {
                FSink.Literal(u" ");
                return Walk(FFs.LongTimeFormat);
            }
            return true;
        case u'/': Separator(FFs.DateSeparator); return true;
        case u':': Separator(FFs.TimeSeparator); return true;
        case u'\'':
        case u'"': {
            // An unclosed quote takes the rest of the pattern as text; the quote characters
            // themselves are not written.
            const qsizetype from = i;
            while (i < p.size() && p[i] != start)
                ++i;
            FSink.Literal(p.mid(from, i - from));
            if (i < p.size())
                ++i;  // the closing quote
            return true;
        }
        // count() is not called, so each other character is copied alone, in its original case.
        default: FSink.Literal(p.mid(i - 1, 1)); return true;
        }
    }

    // `at` steps back to the "a" already consumed; longer markers are tried before their prefixes,
    // and a lone "a" is copied as text.
    bool AmPmOrDayName(QStringView p, qsizetype& i)
    {
        const qsizetype at = i - 1;
        if (StartsWithCI(p, at, u"AM/PM")) {
            i = at + 5;
            FSink.AmPm(p.mid(at, 5));
        } else if (StartsWithCI(p, at, u"A/P")) {
            i = at + 3;
            FSink.AmPm(p.mid(at, 3));
        } else if (StartsWithCI(p, at, u"AMPM")) {
            i = at + 4;
            FSink.AmPm(QStringView());
        } else if (StartsWithCI(p, at, u"AAAA")) {
            i = at + 4;
            return FSink.Field(TDateField::DayName, 4, false);
        } else if (StartsWithCI(p, at, u"AAA")) {
            i = at + 3;
            return FSink.Field(TDateField::DayName, 3, false);
        } else {
            FSink.Literal(p.mid(at, 1));
        }
        return true;
    }

    void Separator(QChar c)
    {
        if (c != QChar(0))
            FSink.Literal(QStringView(&c, 1));
    }

    const TFormatSettings& FFs;
    TDatePatternSink& FSink;
    int FLevel = 0;
    char16_t FLastToken = 0;
};

}  // namespace

// A new walker per call, so the depth and the last token start at zero.
bool WalkDatePattern(QStringView pattern, const TFormatSettings& settings, TDatePatternSink& sink)
{
    return TPatternWalk(settings, sink).Walk(pattern);
}
