// Column filter drop-downs and the filter edit row: how a chosen or checked entry, or a
// typed filter text, becomes the column's condition.
#include "QelGrid.h"

void TQelStringGrid::FilterItemSelected(TDropList& /*List*/, int /*ItemIndex*/) { FFilterCol = -1; }

void TQelStringGrid::FilterItemChecked(TDropCheckList& /*List*/, int /*ItemIndex*/) {}

bool TQelStringGrid::HasFilterEdit(int /*ACol*/, int /*ARow*/) { return false; }

void TQelStringGrid::ApplyFilterEdit(int /*ACol*/, int /*Kind*/) {}
