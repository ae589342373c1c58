// Fixed-width text into a grid: the first byte gives the number of fields (1 to
// 8), the next bytes their start positions (1-based, in any order, repeats
// allowed), the rest is the file.
#include "FuzzFiles.h"
#include "FuzzTarget.h"
#include "QelGrid.h"
#include "SysUtils.h"

ZELK_FUZZ_TARGET(fixedwidth)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const int fields = 1 + data[0] % 8;
    if (size < size_t(1 + fields))
        return 0;
    TIntList positions;
    for (int i = 0; i < fields; ++i)
        positions.push_back(data[1 + i] == 255 ? 1 << 30
                                               : data[1 + i]);  // 0 is refused; 255 is far away
    const QString path = fuzzfiles::Write(
        QStringLiteral("in.txt"), QByteArrayView(reinterpret_cast<const char*>(data + 1 + fields),
                                                 qsizetype(size - 1 - fields)));
    TQelStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFixedCols(data[0] & 16 ? 1 : 0);
    grid.SetFixedRows(data[0] & 32 ? 1 : 0);
    try {
        grid.LoadFromFixed(path, positions, data[0] & 64, data[0] & 128 ? 3 : -1);
    } catch (const Exception&) {
    }
    return 0;
}
