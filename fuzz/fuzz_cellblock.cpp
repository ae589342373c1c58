// The binary cell block, as the clipboard and drops hand it over: read and
// loaded at a point of a grid that already holds cells, properties and a shared
// graphic; what loaded is written as a block again and read back.
//
// The checksum of the end record would stop almost every mutation at the door,
// so the target puts the right checksum into an input that ends with an end
// record before it is read: the record checks behind it are what is fuzzed.
#include "files/CellBlock.h"
#include "FuzzTarget.h"
#include "QelGrid.h"
#include "SysUtils.h"

ZELK_FUZZ_TARGET(cellblock)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const uint8_t flags = data[0];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    // End record: kind 10, length 8, cell count, checksum of everything before it.
    const qsizetype end = bytes.size() - 13;
    if (end >= 0 && uint8_t(bytes[end]) == 10 &&
        bytes.mid(end + 1, 4) == QByteArray("\x08\0\0\0", 4)) {
        const uint32_t crc = CellBlockCrc32(QByteArrayView(bytes).first(end));
        for (int i = 0; i < 4; ++i)
            bytes[end + 9 + i] = char((crc >> (8 * i)) & 0xFF);
    }
    TQelStringGrid grid;
    grid.SetColCount(6);
    grid.SetRowCount(6);
    grid.WriteCellText(1, 1, QStringLiteral("kept"));
    grid.GetCellProperties(2, 2)->FBrushColor = 0x123456;
    TCellGraphic shared;
    shared.FCellType = ctVirtCheckBox;
    grid.GetCellProperties(3, 3)->FGraphicObject = &shared;
    grid.Navigation().SetAllowClipboardColGrow((flags & 1) != 0);
    grid.Navigation().SetAllowClipboardRowGrow((flags & 2) != 0);
    try {
        const TGridRect r =
            grid.LoadAtPointFromBinBytes(TGridCoord{flags >> 4, (flags >> 2) & 3}, bytes);
        if (r.Left <= r.Right) {
            const QByteArray again = grid.SaveRectToBinBytes(r);
            (void)ReadCellBlock(again);
        }
    } catch (const Exception&) {
    }
    // The shared graphic is the grid's to let go, never to free.
    if (grid.HasCellProperties(3, 3) && grid.GetCellProperties(3, 3)->FGraphicObject == &shared)
        grid.GetCellProperties(3, 3)->FGraphicObject = nullptr;
    return 0;
}
