// Grid date patterns as workbook date formats (see WorkbookDateFormat.h).
#include "WorkbookDateFormat.h"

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

bool StartsWithCI(QStringView p, qsizetype at, QStringView what)
{
    return p.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Reads a grid pattern as FormatDateTime does, into parts.
class TGridPatternReader {
public:
    TGridPatternReader(double value, const TFormatSettings& fs) : FValue(value), FFs(fs) {}

    // False when the pattern holds a field no workbook format can say.
    bool Read(QStringView p)
    {
        // Nested formats expand one level deep, as FormatDateTime expands them.
        if (FLevel >= 2)
            return true;
        ++FLevel;
        qsizetype i = 0;
        bool ok = true;
        while (ok && i < p.size())
            ok = Token(p, i);
        --FLevel;
        return ok;
    }

    std::vector<TDatePart> Parts;

private:
    void Add(TDatePart::TKind kind, bool isLong)
    {
        TDatePart part;
        part.Kind = kind;
        part.Long = isLong;
        Parts.push_back(part);
    }
    void Text(const QString& text)
    {
        if (text.isEmpty())
            return;
        if (!Parts.empty() && Parts.back().Kind == TDatePart::Text)
            Parts.back().Literal += text;
        else
            Parts.push_back(TDatePart{TDatePart::Text, false, text});
    }
    bool HasTime() const
    {
        const double seconds = std::round((FValue - std::floor(FValue)) * 86400000.0);
        return seconds != 0 && seconds != 86400000.0;
    }

    bool Token(QStringView p, qsizetype& i)
    {
        const QChar start = p[i++];
        qsizetype n = 1;
        auto count = [&] {
            while (i < p.size() && p[i] == start)
                ++i, ++n;
        };
        char16_t token = start.unicode();
        if (token >= u'a' && token <= u'z')
            token = char16_t(token - 32);
        if (token >= u'A' && token <= u'Z') {
            if (token == u'M' && FLastToken == u'H')
                token = u'N';
            FLastToken = token;
        }
        switch (token) {
        case u'Y':
            count();
            Add(TDatePart::Year, n > 2);
            break;
        case u'M':
            count();
            Add(n <= 2 ? TDatePart::Month : TDatePart::MonthName, n == 2 || n >= 4);
            break;
        case u'D':
            count();
            if (n <= 2)
                Add(TDatePart::Day, n == 2);
            else if (n <= 4)
                Add(TDatePart::DayName, n == 4);
            else
                return Read(n == 5 ? FFs.ShortDateFormat : FFs.LongDateFormat);
            break;
        case u'H':
            count();
            Add(TDatePart::Hours, n >= 2);
            break;
        case u'N':
            count();
            Add(TDatePart::Minutes, n >= 2);
            break;
        case u'S':
            count();
            Add(TDatePart::Seconds, n >= 2);
            break;
        case u'Z': return false;
        case u'T': count(); return Read(n == 1 ? FFs.ShortTimeFormat : FFs.LongTimeFormat);
        case u'A': return AmPmOrDayName(p, i);
        case u'C':
            count();
            if (!Read(FFs.ShortDateFormat))
                return false;
            if (HasTime()) {
                Text(QStringLiteral(" "));
                return Read(FFs.LongTimeFormat);
            }
            break;
        case u'/': Text(FFs.DateSeparator); break;
        case u':': Text(FFs.TimeSeparator); break;
        case u'\'':
        case u'"': {
            const qsizetype from = i;
            while (i < p.size() && p[i] != start)
                ++i;
            Text(p.mid(from, i - from).toString());
            if (i < p.size())
                ++i;
            break;
        }
        default: Text(QString(start)); break;
        }
        return true;
    }

    bool AmPmOrDayName(QStringView p, qsizetype& i)
    {
        const qsizetype at = i - 1;
        TDatePart part;
        part.Kind = TDatePart::AmPm;
        if (StartsWithCI(p, at, u"AM/PM")) {
            part.Literal = QStringLiteral("AM/PM");
            i = at + 5;
        } else if (StartsWithCI(p, at, u"A/P")) {
            part.Literal = QStringLiteral("A/P");
            i = at + 3;
        } else if (StartsWithCI(p, at, u"AMPM")) {
            part.Literal = QStringLiteral("AM/PM");
            i = at + 4;
        } else if (StartsWithCI(p, at, u"AAAA")) {
            Add(TDatePart::DayName, true);
            i = at + 4;
            return true;
        } else if (StartsWithCI(p, at, u"AAA")) {
            Add(TDatePart::DayName, false);
            i = at + 3;
            return true;
        } else {
            Text(QString(p[at]));
            return true;
        }
        Parts.push_back(part);
        return true;
    }

    double FValue;
    const TFormatSettings& FFs;
    int FLevel = 0;
    char16_t FLastToken = 0;
};

// A workbook format says minutes with the letters of months; they are read as
// minutes only right after an hour or right before a second.
bool MinutesReadable(const std::vector<TDatePart>& parts, size_t k)
{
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
        if (c == u'\\' && i + 1 < code.size()) {
            text(QString(code[i + 1]));
            i += 2;
            continue;
        }
        if (StartsWithCI(code, i, u"AM/PM") || StartsWithCI(code, i, u"A/P")) {
            const qsizetype len = StartsWithCI(code, i, u"AM/PM") ? 5 : 3;
            parts.push_back(TDatePart{TDatePart::AmPm, false, code.mid(i, len)});
            i += len;
            continue;
        }
        const char16_t l = c.toLower().unicode();
        qsizetype n = 1;
        while (i + n < code.size() && code[i + n].toLower() == QChar(l))
            ++n;
        TDatePart part;
        switch (l) {
        case u'y': part.Kind = TDatePart::Year, part.Long = n > 2; break;
        case u'm':
            part.Kind = n <= 2 ? TDatePart::Month : TDatePart::MonthName;
            part.Long = n == 2 || n >= 4;
            months.push_back(parts.size());
            break;
        case u'd':
            part.Kind = n <= 2 ? TDatePart::Day : TDatePart::DayName;
            part.Long = n == 2 || n >= 4;
            break;
        case u'h': part.Kind = TDatePart::Hours, part.Long = n >= 2; break;
        case u's': part.Kind = TDatePart::Seconds, part.Long = n >= 2; break;
        default:
            text(QString(c));
            ++i;
            continue;
        }
        parts.push_back(part);
        i += n;
    }
    for (size_t k : months)
        if (parts[k].Kind == TDatePart::Month && MinutesReadable(parts, k))
            parts[k].Kind = TDatePart::Minutes;
    return parts;
}

}  // namespace

QString WorkbookDateFormatCode(const QString& pattern, double value,
                               const TFormatSettings& settings)
{
    TGridPatternReader reader(value, settings);
    if (!reader.Read(pattern.isEmpty() ? QStringView(u"C") : QStringView(pattern)))
        return QString();
    return XlsxCode(reader.Parts);
}

void WriteOdsDateStyle(QXmlStreamWriter& w, const QString& name, const QString& code)
{
    const std::vector<TDatePart> parts = CodeParts(code);
    bool date = false;
    for (const TDatePart& p : parts)
        date = date || p.Kind == TDatePart::Year || p.Kind == TDatePart::Month ||
               p.Kind == TDatePart::MonthName || p.Kind == TDatePart::Day ||
               p.Kind == TDatePart::DayName;
    w.writeStartElement(date ? QStringLiteral("number:date-style")
                             : QStringLiteral("number:time-style"));
    w.writeAttribute(QStringLiteral("style:name"), name);
    for (const TDatePart& p : parts) {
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
            w.writeAttribute(QStringLiteral("number:textual"), QStringLiteral("true"));
            break;
        case TDatePart::Day: field(QStringLiteral("number:day")); break;
        case TDatePart::DayName: field(QStringLiteral("number:day-of-week")); break;
        case TDatePart::Hours: field(QStringLiteral("number:hours")); break;
        case TDatePart::Minutes: field(QStringLiteral("number:minutes")); break;
        case TDatePart::Seconds: field(QStringLiteral("number:seconds")); break;
        case TDatePart::AmPm: w.writeEmptyElement(QStringLiteral("number:am-pm")); break;
        }
    }
    w.writeEndElement();
}
