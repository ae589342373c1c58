// The cell stream form (UTF-16 lines, stops at foreign data), loaded into grids
// with and without fixed cells and Multilinecells, then copied with AssignCells.
#include "FuzzCellGrid.h"
#include "FuzzTarget.h"
#include "QelGrid.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QBuffer>

using fuzzcells::kResaveCells;
using fuzzcells::Prepare;
using fuzzcells::TFuzzGrid;

ZELK_FUZZ_TARGET(cellstream)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    TFuzzGrid grid;
    Prepare(grid, data[0]);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    buffer.open(QIODevice::ReadOnly);
    try {
        grid.LoadFromStream(buffer);
        // Copying saves every cell: only for grids a save of which takes no time.
        if (int64_t(grid.ColCount()) * grid.RowCount() <= kResaveCells) {
            TQelStringGrid copy;
            copy.AssignCells(&grid);
        }
    } catch (const Exception&) {
    }
    return 0;
}
