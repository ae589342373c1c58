// Row filters: the conditions, matching a row, and the filter levels of hidden rows.
#include "QelGrid.h"

#include "rows/FilterCondition.h"

// ---------------------------------------------------------------------------
// TFilterData and TFilter

void TFilterData::BuildCondition(const QString& s)
{
    const QString t = s.contains(u' ') ? u'"' + s + u'"' : s;
    switch (FFilterType) {
    case ftStartsWith: FCondition = t + u'*'; break;
    case ftEndsWith: FCondition = u'*' + t; break;
    case ftContains: FCondition = u'*' + t + u'*'; break;
    case ftNotContains: FCondition = QStringLiteral("!*") + t + u'*'; break;
    case ftEqual: FCondition = t; break;
    case ftNotEqual: FCondition = u'!' + t; break;
    case ftClear:
    case ftNone: break;
    }
}

TFilterData& TFilter::Add()
{
    FItems.push_back(std::make_unique<TFilterData>());
    FItems.back()->SetOperation(FItems.size() == 1 ? foNONE : foAND);
    return *FItems.back();
}

TFilterData& TFilter::Insert(int /*Index*/)
{
    FItems.push_back(std::make_unique<TFilterData>());
    return *FItems.back();
}

void TFilter::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

bool TFilter::HasFilter(int Col) const
{
    for (const auto& d : FItems)
        if (d->Column() == Col)
            return true;
    return false;
}

TFilterType TFilter::HasFilterType(int Col) const
{
    for (const auto& d : FItems)
        if (d->Column() == Col)
            return d->FilterType();
    return ftContains;
}

void TFilter::RemoveColumnFilter(int Col)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i).Column() == Col)
            Delete(i);
    if (FOwner && Col >= 0 && Col < FOwner->ColCount() && FOwner->RowCount() > 0)
        FOwner->RepaintCell(Col, 0);
}

TFilterData& TFilter::ColumnFilter(int Col)
{
    for (const auto& d : FItems)
        if (d->Column() == Col)
            return *d;
    TFilterData& d = Add();
    d.SetColumn(Col);
    return d;
}

// ---------------------------------------------------------------------------
// The grid's filter (stubs filled in below as the work goes on)

void TQelStringGrid::SetFilterActive(bool Value) { FFilterActive = Value; }

bool TQelStringGrid::MatchFilter(int /*ARow*/) { return true; }

void TQelStringGrid::ApplyFilter() {}

void TQelStringGrid::FilterRow(int ARow)
{
    if (!MatchFilter(ARow))
        HideRow(RealRowIndex(ARow));
}

bool TQelStringGrid::RemoveLastFilter() { return false; }

void TQelStringGrid::RemoveAllFilters() {}

void TQelStringGrid::NarrowDown(const QString& ACondition, int AColumn)
{
    NarrowDown(ACondition, false, AColumn);
}

void TQelStringGrid::NarrowDown(const QString& /*ACondition*/, bool /*DoRemoveAccented*/,
                                int /*AColumn*/)
{
}

QString TQelStringGrid::RemoveAccents(const QString& s) { return s; }

bool TQelStringGrid::CheckFilter(QString& Message) const
{
    Message.clear();
    return true;
}

QString TQelStringGrid::FilterText(const TFilterData& /*d*/, int /*ARow*/) { return {}; }

void TQelStringGrid::ReportFilterError(int /*Index*/, const QString& /*Message*/) {}
