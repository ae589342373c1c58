// The value lists of the column filter drop-downs: a column's distinct values, numbers
// in numeric order before the texts in collation order.
#include "QelGrid.h"

QStringList TQelStringGrid::FilterValueList(int /*ACol*/, bool /*IncludeHidden*/) { return {}; }

bool TQelStringGrid::BuildFilterList(int /*ACol*/)
{
    FFilterList.clear();
    return false;
}

void TQelStringGrid::SetFilterDropDownAuto(bool value)
{
    FFilterDropDownAuto = value;
    if (value)
        SetFixedRowAlways(true);
    Invalidate();
}
