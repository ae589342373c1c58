#include "cells/AddressText.h"

namespace {

const QLatin1StringView Scheme("://");
const QLatin1StringView Mail("mailto:");

// The line without its protocol part, appended to out.
void appendShortLine(QString& out, QStringView line)
{
    qsizetype pos = line.indexOf(Scheme);
    if (pos >= 0) {
        out += line.mid(pos + Scheme.size());
        return;
    }
    pos = line.indexOf(Mail, 0, Qt::CaseInsensitive);
    if (pos >= 0) {
        out += line.mid(pos + Mail.size());
        return;
    }
    out += line;
}

}  // namespace

bool HoldsAddress(QStringView text)
{
    return text.contains(Scheme) || text.contains(Mail, Qt::CaseInsensitive);
}

QString ShortAddressText(const QString& text)
{
    if (!HoldsAddress(text))
        return text;
    QString out;
    out.reserve(text.size());
    const QStringView all(text);
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        appendShortLine(out, all.mid(start, end - start));
        if (end >= all.size())
            return out;
        out += all[end];
        start = end + 1;
    }
}
