// TQelSpreadGrid: listed rows (RemoveRowList, RemoveDuplicates) are removed the way
// RemoveRows deletes rows, one run of adjacent rows at a time from the bottom up, so
// that formulas follow: references to removed rows become invalid, the others shift.
// Kept for undo, the rows leave whole and every other formula text and row label is kept
// as it was, so that the undo writes back what relocation and relabelling rewrote (the
// sheet then recalculates).
#include "QelSprd.h"

#include "cells/RemovedRows.h"

#include <algorithm>

void TQelSpreadGrid::RemoveListedRows(const std::vector<int>& rows, TRemovedRows* keep)
{
    if (rows.empty() || Destroying() || FIsGrouping) {
        TQelStringGrid::RemoveListedRows(rows, keep);
        return;
    }
    if (keep) {
        const int cols = std::max(StoredColCount(), TotalColCount());
        const int last = std::min(RowCount(), StoredRowCount());
        for (int r = 0; r < last; ++r) {
            if (std::binary_search(rows.begin(), rows.end(), r))
                continue;  // its texts leave with the row
            // Formulas are relocated, the row labels of the header column renumbered.
            for (int c = 0; c < cols; ++c)
                if (const QStringView text = CellView(c, r); c < FixedCols() || IsFormula(text))
                    keep->Texts.push_back({c, r, text.toString()});
        }
        KeepRows(rows, *keep);
    }
    size_t end = rows.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        RemoveRows(rows[begin], int(end - begin));
        end = begin;
    }
}
