/*
 * Encodes the multi-column sort list's entries, each with the column in the low 31 bits and bit 31
 * marking descending, and turns short numeric dates into numbers that sort in date order.
 */
#include "rows/GridSort.h"

#include <QList>

void TSortIndexList::AddIndex(int ColumnIndex, bool Ascending)
{
    // The column is masked, so only Ascending can set bit 31; AddIndex(3, false) stores
    // 0x80000003.
    push_back(int32_t(uint32_t(ColumnIndex) & ~kDescending) |
              int32_t(Ascending ? 0u : kDescending));
}

int TSortIndexList::FindIndex(int ColumnIndex) const
{
    for (size_t i = 0; i < size(); ++i)
        if (Column((*this)[i]) == ColumnIndex)
            return int(i);
    return -1;
}

void TSortIndexList::ToggleIndex(int ColumnIndex)
{
    const int i = FindIndex(ColumnIndex);
    if (i >= 0)
        (*this)[size_t(i)] = int32_t(uint32_t((*this)[size_t(i)]) ^ kDescending);
}

bool ShortDateSortValue(QStringView text, bool dayFirst, double& value)
{
    value = 0;
    qsizetype sepPos = -1;
    QChar sep;
    // Separators are tried in this fixed order, not by where they appear: "1.2/3" picks '/',
    // splits into two parts and fails.
    for (QChar candidate : {QChar(u'/'), QChar(u'.'), QChar(u'-')}) {
        sepPos = text.indexOf(candidate);
        if (sepPos >= 0) {
            sep = candidate;
            break;
        }
    }
    if (sepPos < 0)
        return false;
    const auto parts = text.trimmed().split(sep);
    if (parts.size() != 3)
        return false;
    long long n[3];
    for (int i = 0; i < 3; ++i) {
        const QStringView p = parts[i];
        if (p.isEmpty() || p.size() > 9)
            return false;
        for (QChar ch : p)
            if (ch < u'0' || ch > u'9')
                return false;
        n[i] = p.toLongLong();
    }
    const long long day = dayFirst ? n[0] : n[1];
    const long long month = dayFirst ? n[1] : n[0];
    long long year = n[2];
    // Only years written with one or two digits are given a century.
    if (parts[2].size() <= 2)
        year += year <= 25 ? 2000 : 1900;
    // With "5.3.07" and dayFirst, day is 5, month 3 and year 7 becomes 2007, giving 20070305.
    value = double(year) * 10000.0 + double(month) * 100.0 + double(day);
    return true;
}
