// Column filter drop-downs: list entries, the window side's factory.
#include "edit/FilterDropDown.h"

namespace {

TFilterHostFactory& factoryStore()
{
    static TFilterHostFactory factory;
    return factory;
}

}  // namespace

const TFilterHostFactory& FilterHostFactory() { return factoryStore(); }

void SetFilterHostFactory(TFilterHostFactory factory) { factoryStore() = std::move(factory); }

namespace {

// An entry that begins with a double quote names itself in double quotes (a doubled one
// inside stands for one), so that its name may hold "=": `"name"=condition`, or `"name"`
// alone, which is its own condition. nameEnd is the index after the closing quote.
bool QuotedName(const QString& entry, QString& name, qsizetype& nameEnd)
{
    if (!entry.startsWith(u'"'))
        return false;
    name.clear();
    for (qsizetype i = 1; i < entry.size(); ++i) {
        if (entry[i] != u'"') {
            name.append(entry[i]);
        } else if (i + 1 < entry.size() && entry[i + 1] == u'"') {
            name.append(u'"');
            ++i;
        } else {
            nameEnd = i + 1;
            return nameEnd == entry.size() || entry[nameEnd] == u'=';
        }
    }
    return false;  // no closing quote
}

}  // namespace

QString FilterEntryName(const QString& entry)
{
    QString name;
    qsizetype end = 0;
    if (QuotedName(entry, name, end))
        return name;
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.left(eq);
}

QString FilterEntryCondition(const QString& entry)
{
    QString name;
    qsizetype end = 0;
    if (QuotedName(entry, name, end))
        return end == entry.size() ? entry : entry.mid(end + 1);
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.mid(eq + 1);
}

QString FilterEntryOfText(const QString& text, bool doubleQuotes)
{
    // A text that the plain form would split (an "=") or read as quoted (a leading double
    // quote) is written as `"text"`: its own exact condition, quotes doubled.
    if (text.contains(u'=') || text.startsWith(u'"')) {
        QString quoted = text;
        quoted.replace(u'"', QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    if (!text.contains(u' '))
        return text;
    QString quoted = text;
    if (doubleQuotes)
        quoted.replace(u'"', QStringLiteral("\"\""));
    return text + QStringLiteral("=\"") + quoted + QChar(u'"');
}
