// Tree nodes of TQelStringGrid: node rows, their levels and spans, expanding and
// contracting them, and row insertion and removal inside an outline.
#include "QelGrid.h"

void TQelStringGrid::AddNode(int, int) {}
void TQelStringGrid::RemoveNode(int) {}
void TQelStringGrid::RemoveAllNodes() {}
bool TQelStringGrid::IsNode(int) const { return false; }
bool TQelStringGrid::IsSummary(int) const { return false; }
bool TQelStringGrid::GetNodeState(int) const { return false; }
void TQelStringGrid::SetNodeState(int, bool) {}
int TQelStringGrid::GetNodeLevel(int) const { return -1; }
int TQelStringGrid::GetNodeSpan(int) const { return -1; }
void TQelStringGrid::SetNodeSpan(int, int) {}
void TQelStringGrid::UpdateNodeSpan(int, int) {}
int TQelStringGrid::GetSubNodeCount(int) const { return 0; }
void TQelStringGrid::UpdateSubNodeCount(int, int) {}
int TQelStringGrid::GetNodeSpanType(int) const { return 1; }
int TQelStringGrid::GetParentRow(int) const { return -1; }
void TQelStringGrid::ExpandNode(int) {}
void TQelStringGrid::ContractNode(int) {}
void TQelStringGrid::ExpandAll() {}
void TQelStringGrid::ContractAll() {}
void TQelStringGrid::InsertNormalRow(int) {}
void TQelStringGrid::RemoveNormalRow(int) {}
void TQelStringGrid::InsertChildRow(int, int) {}
void TQelStringGrid::RemoveChildRow(int) {}
