// The binary cell block: a rectangle of cells with their texts, properties and
// graphics, as binary grid files, streams, the private clipboard format and
// drops carry it.  This unit knows the bytes only; the grid turns its cells into
// records (TCellBlockWriter) and records back into cells (ReadCellBlock).
//
// Format (all numbers little-endian):
//
//   Block   := "ZQCB" Version:u16 Record*
//   Record  := Kind:u8 Length:u32 Payload[Length]
//
// Each record is one object of the block; its payload holds the object's
// properties in a fixed order for its kind.  A reader skips records of kinds it
// does not know and ignores bytes after the properties it knows, so a later
// version may add kinds and append properties without breaking older readers;
// a change that older readers cannot ignore raises the version.
//
//   rkGrid      (first, once)  ColCount:i32 RowCount:i32 FullGrid:u8 ID:i64
//                              ColWidths:(n:u32 i32*n) RowHeights:(n:u32 i32*n)
//   rkCell      (per cell, rows outer, columns inner)
//                              Col:i32 Row:i32 Text:str HasProp:u8
//   rkProps     (after a cell with HasProp)  the TCellProperties fields, then
//                              WithGraphic:u8
//   rkGraphic   (after props with WithGraphic)  the TCellGraphic fields
//   rkBitmap, rkIcon, rkPicture  (after a graphic of the matching kind) PNG:bytes
//   rkStrings   (after ctRadio or ctImages)  n:u32 str*n
//   rkFilePic   (after ctFilePicture)  Filename:str Width:i32 Height:i32
//   rkDecoration (after a graphic and its extra object, when the graphic has any of
//                 these)  BitmapColor:u32 IconColor:u32 ErrFrom:i32 ErrLen:i32 Var:u8
//                 Shared:u8 Balloon:(n:u32 str*n, n <= 2)
//                 the decoration's colours, numbers and expand state; Shared names a
//                 virtual or row check box (the graphic record then holds a data or
//                 plain box, which is what a reader without this record loads), which
//                 the loading grid gives its own shared graphic; Balloon the title
//                 and text of a balloon (ctBalloon, or one hung on a box or button).
//                 It comes after rkEnd in the numbering, so older readers skip it.
//   rkEnd       (last, once)   CellCount:u32 Crc32:u32 (of every byte before the
//                              record); CellCount is ColCount x RowCount, or, for
//                              a whole grid saved without its fixed cells (its
//                              first cell is then the first normal cell, and it
//                              lists every width and height), the cells from
//                              that first cell to the last column and row
//
//   str   := n:u32 UTF-16 code units*n     bytes := n:u32 byte*n
//
// A block is untrusted input (any program can put one on the clipboard): the
// reader checks every count and length against the bytes that remain before it
// allocates, checks enumerations, spans, positions and pictures, requires the
// end record (so a cut block is refused) and its checksum (so a damaged one is),
// and reports the first fault as ECellBlockError.  Nothing is returned unless
// the whole block is sound, so a grid that loads a block changes no cell when
// the block is bad.
#pragma once

#include "BaseGrid.h"
#include "SysUtils.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

class ECellBlockError : public EReadError {
public:
    explicit ECellBlockError(const QString& message) : EReadError(message) {}
};

// Largest block a reader accepts; beyond it a block is refused before any
// allocation follows from it.
constexpr int32_t kCellBlockMaxCols = 1 << 20;
constexpr int32_t kCellBlockMaxRows = 1 << 24;
constexpr int64_t kCellBlockMaxCells = int64_t(1) << 28;
constexpr int32_t kCellBlockMaxImageSide = 4096;
constexpr int32_t kCellBlockMaxSize = 1 << 16;  // widths, heights, spans, font size

struct TCellBlockGrid {
    int32_t ColCount = 0;
    int32_t RowCount = 0;
    bool FullGrid = false;
    int64_t ID = 0;
    std::vector<int32_t> ColWidths;
    std::vector<int32_t> RowHeights;
};

struct TCellBlockGraphic {
    TCellType CellType = ctNone;
    TCellVAlign CellVAlign = vaTop;
    TCellHAlign CellHAlign = haLeft;
    int32_t CellIndex = 0;
    bool CellTransparent = false;
    bool CellCreated = false;
    bool CellBoolean = false;
    TCheckBoxState CellCheckBoxState = cbUnchecked;
    int32_t CellAngle = 0;
    double CellValue = 0.0;
    int32_t CellErrFrom = 0;
    int32_t CellErrLen = 0;
    QString CellText;
    // The extra object of the kind (see the format).
    QImage Image;         // ctBitmap, ctBitButton, ctIcon, ctPicture
    QByteArray Png;       // the picture's bytes while the block is read
    QStringList Strings;  // ctRadio captions, ctImages indices as texts
    QString FileName;     // ctFilePicture
    int32_t FileWidth = 0;
    int32_t FileHeight = 0;
    bool HasExtra = false;
    // The decoration record (see the format).
    bool HasDecoration = false;
    TColor BitmapColor = clNone;
    TColor IconColor = clNone;
    int32_t DecoErrFrom = 0;
    int32_t DecoErrLen = 0;
    bool Var = false;
    TCellType Shared = ctNone;  // ctVirtCheckBox or ctRowCheckBox, else ctNone
    QStringList Balloon;
};

struct TCellBlockProps {
    bool IsBaseCell = true;
    int32_t CellSpanX = -1;
    int32_t CellSpanY = -1;
    int32_t OwnerCol = 0;
    int32_t OwnerRow = 0;
    TAlignment Alignment = taLeftJustify;
    TColor BorderColor = 0;
    int32_t BorderWidth = 0;
    TColor BrushColor = clNone;
    TColor BrushColorTo = clNone;
    TBrushStyle BrushStyle = bsSolid;
    int32_t CellObject = 0;
    TColor FontColor = clNone;
    QString FontName;
    int32_t FontSize = 0;
    uint32_t FontStyle = 0;
    TEditorType Editor = edNormal;
    TGradientDirection GradientDirection = GradientVertical;
    bool ReadOnly = false;
    TVAlignment VAlignment = vtaTop;
    bool WordWrap = true;
    int32_t NodeLevel = 0;
    bool WithGraphic = false;
    TCellBlockGraphic Graphic;
};

struct TCellBlockCell {
    int32_t Col = 0;
    int32_t Row = 0;
    QString Text;
    int32_t Props = -1;  // index into TCellBlock::Props, -1 without properties
};

struct TCellBlock {
    TCellBlockGrid Grid;
    std::vector<TCellBlockCell> Cells;
    std::vector<TCellBlockProps> Props;
    // The rectangle the cell records cover: its top-left cell and its size.  For
    // a block that is not the whole grid, the first cell and the grid record's
    // counts.  A whole grid's cells are at their grid positions: from (0, 0) when
    // its fixed cells were saved, else from its first normal cell, with the
    // counts less the fixed columns and rows left out.
    int32_t OriginCol = 0;
    int32_t OriginRow = 0;
    int32_t Cols = 0;
    int32_t Rows = 0;
};

// Writes a block record by record, straight into a byte array.
class TCellBlockWriter {
public:
    explicit TCellBlockWriter(QByteArray& out);
    void Grid(const TCellBlockGrid& grid);
    void Cell(int32_t col, int32_t row, QStringView text, bool hasProp);
    // The properties record and, with WithGraphic, the graphic and its extra object.
    void Props(const TCellBlockProps& props);
    // The end record; the block is complete after it.
    void Finish();

private:
    void Decoration(const TCellBlockGraphic& g);
    void Begin(uint8_t kind);
    void End();
    QByteArray& FOut;
    qsizetype FRecordStart = 0;
    uint32_t FCells = 0;
};

struct TCellBlockReadOptions {
    // Fuzzing turns the checksum off so that it reaches the record checks.
    bool VerifyChecksum = true;
};

// Reads and checks a whole block; raises ECellBlockError on the first fault.
TCellBlock ReadCellBlock(QByteArrayView bytes, TCellBlockReadOptions options = {});
// The grid record of a block (its size), read and checked without the cells.
TCellBlockGrid ReadCellBlockGrid(QByteArrayView bytes);

// CRC-32 (the polynomial of zip and PNG).
uint32_t CellBlockCrc32(QByteArrayView bytes, uint32_t crc = 0);
