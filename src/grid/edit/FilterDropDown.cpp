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

QString FilterEntryName(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.left(eq);
}

QString FilterEntryCondition(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.mid(eq + 1);
}

QString FilterEntryOfText(const QString& text, bool doubleQuotes)
{
    if (!text.contains(u' '))
        return text;
    QString quoted = text;
    if (doubleQuotes)
        quoted.replace(u'"', QStringLiteral("\"\""));
    return text + QStringLiteral("=\"") + quoted + QChar(u'"');
}
