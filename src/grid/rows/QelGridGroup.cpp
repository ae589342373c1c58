// Row grouping of TQelStringGrid: Group and UnGroup, the group calculations and the
// column calculations they use.  Placeholders until grouping is built.
#include "QelGrid.h"

void TQelStringGrid::Group(int) {}

void TQelStringGrid::UnGroup() {}

void TQelStringGrid::SetGroupColumn(int value)
{
    if (value == -1)
        UnGroup();
    else if (value > 0)
        Group(value);
}

void TQelStringGrid::GroupSum(int) {}
void TQelStringGrid::GroupAvg(int) {}
void TQelStringGrid::GroupMin(int) {}
void TQelStringGrid::GroupMax(int) {}
void TQelStringGrid::GroupCount(int) {}
void TQelStringGrid::GroupCustomCalc(int) {}
void TQelStringGrid::GroupDistinct(int) {}
void TQelStringGrid::GroupStdDev(int) {}

double TQelStringGrid::ColumnSum(int, int, int) { return 0.0; }
double TQelStringGrid::ColumnAvg(int, int, int) { return 0.0; }
double TQelStringGrid::ColumnMin(int, int, int) { return 0.0; }
double TQelStringGrid::ColumnMax(int, int, int) { return 0.0; }
int TQelStringGrid::ColumnDistinct(int, int, int) { return 0; }
double TQelStringGrid::ColumnStdDev(int, int, int) { return 0.0; }
