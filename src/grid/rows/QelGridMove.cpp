// Moving and swapping rows and columns.
#include "QelGrid.h"

void TQelStringGrid::MoveRow(int FromIndex, int ToIndex) { (void)FromIndex, (void)ToIndex; }
void TQelStringGrid::MoveColumn(int FromIndex, int ToIndex) { (void)FromIndex, (void)ToIndex; }
void TQelStringGrid::MoveRows(int FromIndex, int ToIndex, int Count)
{
    (void)FromIndex, (void)ToIndex, (void)Count;
}
void TQelStringGrid::SwapRows(int index1, int index2) { (void)index1, (void)index2; }
void TQelStringGrid::SwapColumns(int index1, int index2) { (void)index1, (void)index2; }
void TQelStringGrid::SwapCells(TGridCoord FromCell, TGridCoord ToCell)
{
    (void)FromCell, (void)ToCell;
}
void TQelStringGrid::SetColumnOrder() {}
void TQelStringGrid::ResetColumnOrder() {}
int TQelStringGrid::ColumnAtPosition(int ACol) { return ACol; }
int TQelStringGrid::ColumnPosition(int ACol) const { return ACol; }
void TQelStringGrid::RowMoved(int FromIndex, int ToIndex)
{
    TBaseGrid::RowMoved(FromIndex, ToIndex);
}
void TQelStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    TBaseGrid::ColumnMoved(FromIndex, ToIndex);
}
void TQelStringGrid::LinesMoved(bool, int, int, int) {}
void TQelStringGrid::LinesSwapped(bool, int, int) {}
bool TQelStringGrid::BeginColumnDrag(int& origin, int& destination, TPoint mousePt)
{
    return TBaseGrid::BeginColumnDrag(origin, destination, mousePt);
}
bool TQelStringGrid::EndColumnDrag(int& origin, int& destination, TPoint mousePt)
{
    return TBaseGrid::EndColumnDrag(origin, destination, mousePt);
}
bool TQelStringGrid::BeginRowDrag(int& origin, int& destination, TPoint mousePt)
{
    return TBaseGrid::BeginRowDrag(origin, destination, mousePt);
}
bool TQelStringGrid::EndRowDrag(int& origin, int& destination, TPoint mousePt)
{
    return TBaseGrid::EndRowDrag(origin, destination, mousePt);
}
void TQelStringGrid::MoveSortColumn(int, int) {}
void TQelStringGrid::MoveHiddenRowTexts(int, int) {}
void TQelStringGrid::MoveCellControlsLine(bool, int, int) {}
