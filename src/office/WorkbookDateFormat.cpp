// Grid date patterns as workbook date formats (see WorkbookDateFormat.h).
#include "WorkbookDateFormat.h"

#include "DatePattern.h"

#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace {

// One element of a date format: a field of the date or time, or a literal.
struct TDatePart {
    enum TKind { Text, Year, Month, MonthName, Day, DayName, Hours, Minutes, Seconds, AmPm };
    TKind Kind = Text;
    bool Long = false;  // two digits, a four-digit year, a full name
    QString Literal;    // Text: the text; AmPm: "AM/PM" or "A/P"
};

// mid() clamps at the end of the view, so a tail shorter than what never matches.
bool StartsWithCI(QStringView p, qsizetype at, QStringView what)
{
    return p.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// A grid pattern read as FormatDateTime reads it, into parts.
class TGridPatternReader : public TDatePatternSink {
public:
    TGridPatternReader(double value) : FValue(value) {}

    std::vector<TDatePart> Parts;

    // Milliseconds stop the walk: no workbook format says them.
    bool Field(TDateField field, int n, bool /*twelveHour*/) override
    {
        // n is the length of the letter run. For months, 1 or 2 letters are numeric and 3 or more
        // a name; Long is set for 2 and for 4 or more, so "mmm" is a short name. A year of 3 or
        // more letters becomes the four-digit year.
        switch (field) {
        case TDateField::Year: Add(TDatePart::Year, n > 2); break;
        case TDateField::Month:
            Add(n <= 2 ? TDatePart::Month : TDatePart::MonthName, n == 2 || n >= 4);
            break;
        case TDateField::Day: Add(TDatePart::Day, n == 2); break;
        case TDateField::DayName: Add(TDatePart::DayName, n == 4); break;
        case TDateField::Hour: Add(TDatePart::Hours, n >= 2); break;
        case TDateField::Minute: Add(TDatePart::Minutes, n >= 2); break;
        case TDateField::Second: Add(TDatePart::Seconds, n >= 2); break;
        // Returning false ends the walk, and WorkbookDateFormatCode then gives an empty code.
        case TDateField::Millisecond: return false;
        }
        return true;
    }
    void Literal(QStringView text) override
    {
        if (text.isEmpty())
            return;
        // Adjacent literals are merged into one Text part, so escaping in XlsxCode sees one run.
        if (!Parts.empty() && Parts.back().Kind == TDatePart::Text)
            Parts.back().Literal += text;
        else
            Parts.push_back(TDatePart{TDatePart::Text, false, text.toString()});
    }
    // The workbook's markers: "AM/PM" (also for the settings' own strings) or "A/P".
    void AmPm(QStringView marker) override
    {
        // Any three-character marker becomes "A/P"; every other marker becomes "AM/PM".
        Parts.push_back(
            TDatePart{TDatePart::AmPm, false,
                      marker.size() == 3 ? QStringLiteral("A/P") : QStringLiteral("AM/PM")});
    }
    bool HasTime() override
    {
        // The fraction of the day is rounded to milliseconds. Zero, or a full day reached by
        // rounding up from just before midnight, counts as no time. For 45000.5 this gives
        // 43200000, so the value has a time.
        const double ms = std::round((FValue - std::floor(FValue)) * 86400000.0);
        return ms != 0 && ms != 86400000.0;
    }

private:
    void Add(TDatePart::TKind kind, bool isLong)
    {
        TDatePart part;
        part.Kind = kind;
        part.Long = isLong;
        Parts.push_back(part);
    }

    double FValue;
};

// A workbook format says minutes with the letters of months; they are read as
// minutes only right after an hour or right before a second.
bool MinutesReadable(const std::vector<TDatePart>& parts, size_t k)
{
    // The nearest non-text part before k decides on its own; the parts after k are looked at only
    // when nothing but text precedes. So "d m:ss" is not readable, because the Day part comes
    // first.
    for (size_t j = k; j-- > 0;)
        if (parts[j].Kind != TDatePart::Text)
            return parts[j].Kind == TDatePart::Hours;
    for (size_t j = k + 1; j < parts.size(); ++j)
        if (parts[j].Kind != TDatePart::Text)
            return parts[j].Kind == TDatePart::Seconds;
    return false;
}

// The .xlsx code of parts; literal characters are escaped one by one.
QString XlsxCode(const std::vector<TDatePart>& parts)
{
    QString code;
    for (size_t k = 0; k < parts.size(); ++k) {
        const TDatePart& part = parts[k];
        switch (part.Kind) {
        case TDatePart::Text:
            for (QChar c : part.Literal)
                code += c == u' ' ? QString(c) : QStringLiteral("\\") + c;
            break;
        case TDatePart::Year: code += part.Long ? u"yyyy" : u"yy"; break;
        case TDatePart::Month: code += part.Long ? u"mm" : u"m"; break;
        case TDatePart::MonthName: code += part.Long ? u"mmmm" : u"mmm"; break;
        case TDatePart::Day: code += part.Long ? u"dd" : u"d"; break;
        case TDatePart::DayName: code += part.Long ? u"dddd" : u"ddd"; break;
        case TDatePart::Hours: code += part.Long ? u"hh" : u"h"; break;
        case TDatePart::Minutes:
            // A minutes field that a workbook would read as a month cannot be said in the code, so
            // the whole pattern gives an empty code.
            if (!MinutesReadable(parts, k))
                return QString();
            code += part.Long ? u"mm" : u"m";
            break;
        case TDatePart::Seconds: code += part.Long ? u"ss" : u"s"; break;
        case TDatePart::AmPm: code += part.Literal; break;
        }
    }
    return code;
}

// Reads back an .xlsx date code as XlsxCode writes it.
std::vector<TDatePart> CodeParts(const QString& code)
{
    std::vector<TDatePart> parts;
    auto text = [&](const QString& t) {
        if (!parts.empty() && parts.back().Kind == TDatePart::Text)
            parts.back().Literal += t;
        else
            parts.push_back(TDatePart{TDatePart::Text, false, t});
    };
    std::vector<size_t> months;  // "m" runs, decided once the neighbours are known
    qsizetype i = 0;
    while (i < code.size()) {
        const QChar c = code[i];
        // A lone backslash at the end falls through and becomes literal text.
        if (c == u'\\' && i + 1 < code.size()) {
            text(QString(code[i + 1]));
            i += 2;
            continue;
        }
        // The markers are matched before the letter runs; otherwise the "m" of AM/PM would be
        // taken as a month.
        if (StartsWithCI(code, i, u"AM/PM") || StartsWithCI(code, i, u"A/P")) {
            const qsizetype len = StartsWithCI(code, i, u"AM/PM") ? 5 : 3;
            parts.push_back(TDatePart{TDatePart::AmPm, false, code.mid(i, len)});
            i += len;
            continue;
        }
        const char16_t l = c.toLower().unicode();
        qsizetype n = 1;
        // The run counts the same letter in either case, so "Mm" is read as "mm".
        while (i + n < code.size() && code[i + n].toLower() == QChar(l))
            ++n;
        TDatePart part;
        switch (l) {
        case u'y': part.Kind = TDatePart::Year, part.Long = n > 2; break;
        case u'm':
            part.Kind = n <= 2 ? TDatePart::Month : TDatePart::MonthName;
            part.Long = n == 2 || n >= 4;
            // The index recorded is where this part lands once it is pushed below.
            months.push_back(parts.size());
            break;
        case u'd':
            part.Kind = n <= 2 ? TDatePart::Day : TDatePart::DayName;
            part.Long = n == 2 || n >= 4;
            break;
        case u'h': part.Kind = TDatePart::Hours, part.Long = n >= 2; break;
        case u's': part.Kind = TDatePart::Seconds, part.Long = n >= 2; break;
        // Any other character, including unescaped punctuation, becomes literal text one character
        // at a time.
        default:
            text(QString(c));
            ++i;
            continue;
        }
        parts.push_back(part);
        i += n;
    }
    // Minutes can only be told from months once all the neighbours are known. Only numeric Month
    // parts are turned into minutes; MonthName parts never are.
    for (size_t k : months)
        if (parts[k].Kind == TDatePart::Month && MinutesReadable(parts, k))
            parts[k].Kind = TDatePart::Minutes;
    return parts;
}

}  // namespace

QString WorkbookDateFormatCode(const QString& pattern, double value,
                               const TFormatSettings& settings)
{
    TGridPatternReader reader(value);
    // An empty pattern is walked as "C".
    if (!WalkDatePattern(pattern.isEmpty() ? QStringView(u"C") : QStringView(pattern), settings,
                         reader))
        return QString();
    return XlsxCode(reader.Parts);
}

void WriteOdsDateStyle(QXmlStreamWriter& w, const QString& name, const QString& code)
{
    const std::vector<TDatePart> parts = CodeParts(code);
    // A code with any date field is written as a date style, and one with only time fields as a
    // time style.
    bool date = false;
    for (const TDatePart& p : parts)
        date = date || p.Kind == TDatePart::Year || p.Kind == TDatePart::Month ||
               p.Kind == TDatePart::MonthName || p.Kind == TDatePart::Day ||
               p.Kind == TDatePart::DayName;
    w.writeStartElement(date ? QStringLiteral("number:date-style")
                             : QStringLiteral("number:time-style"));
    w.writeAttribute(QStringLiteral("style:name"), name);
    for (const TDatePart& p : parts) {
        // writeAttribute after writeEmptyElement puts the attribute on that empty element, so
        // callers may add more attributes after field() returns.
        auto field = [&](const QString& element) {
            w.writeEmptyElement(element);
            if (p.Long)
                w.writeAttribute(QStringLiteral("number:style"), QStringLiteral("long"));
        };
        switch (p.Kind) {
        case TDatePart::Text: w.writeTextElement(QStringLiteral("number:text"), p.Literal); break;
        case TDatePart::Year: field(QStringLiteral("number:year")); break;
        case TDatePart::Month: field(QStringLiteral("number:month")); break;
        case TDatePart::MonthName:
            field(QStringLiteral("number:month"));
            // A month name is a month element marked textual; its long or short style comes from
            // field().
            w.writeAttribute(QStringLiteral("number:textual"), QStringLiteral("true"));
            break;
        case TDatePart::Day: field(QStringLiteral("number:day")); break;
        case TDatePart::DayName: field(QStringLiteral("number:day-of-week")); break;
        case TDatePart::Hours: field(QStringLiteral("number:hours")); break;
        case TDatePart::Minutes: field(QStringLiteral("number:minutes")); break;
        case TDatePart::Seconds: field(QStringLiteral("number:seconds")); break;
        // The am-pm element takes no marker text, so the difference between "AM/PM" and "A/P" is
        // not carried into the ODS style.
        case TDatePart::AmPm: w.writeEmptyElement(QStringLiteral("number:am-pm")); break;
        }
    }
    w.writeEndElement();
}
