// The grid the cell-file targets load into: the file steps opened up, and the
// settings a fuzz input's first byte chooses.
#pragma once

#include "QelGrid.h"

#include <cstdint>

namespace fuzzcells {

// Grids larger than this are loaded but not saved again (a save is linear in the cells).
constexpr int64_t kResaveCells = 20000;

class TFuzzGrid : public TQelStringGrid {
public:
    using TQelStringGrid::CellFileLines;
    using TQelStringGrid::LoadCellFileLines;
};

// Bits of flags: save fixed cells, Multilinecells, a fixed column, a fixed row.
inline void Prepare(TFuzzGrid& g, uint8_t flags)
{
    g.SetSaveFixedCells((flags & 1) != 0);
    g.SetMultilinecells((flags & 2) != 0);
    g.SetFixedCols(flags & 4 ? 1 : 0);
    g.SetFixedRows(flags & 8 ? 1 : 0);
}

}  // namespace fuzzcells
