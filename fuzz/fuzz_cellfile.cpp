// The grid's cell file (the text form, as LoadFromFile reads it after decoding)
// and the cell stream form, on grids with and without fixed cells and
// Multilinecells; what loaded is saved again.
#include "FuzzCellGrid.h"
#include "FuzzTarget.h"
#include "QelGrid.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QBuffer>

using fuzzcells::kResaveCells;
using fuzzcells::Prepare;
using fuzzcells::TFuzzGrid;

ZELK_FUZZ_TARGET(cellfile)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const uint8_t flags = data[0];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1),
                               static_cast<qsizetype>(size - 1));
    TFuzzGrid grid;
    Prepare(grid, flags);
    try {
        grid.LoadCellFileLines(ReadTextLines(bytes).Lines, false);
        // Saving again walks every cell: only for grids a save of which takes no time.
        if (int64_t(grid.TotalColCount()) * grid.RowCount() <= kResaveCells) {
            QStringList lines;
            grid.CellFileLines(lines, false);
        }
    } catch (const Exception&) {
    }
    return 0;
}
