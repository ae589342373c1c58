/*
 * Implements the grid's cell-property store. TCellProperties objects live in the object slots of
 * the underlying string grid. GetCellProperties creates them lazily with visual defaults, and
 * FreeSlotObject frees them, deleting only property objects. TCellGraphic frees its bitmap or icon
 * according to its cell type, and TCellProperties frees a graphic that is not shared. Text reads
 * and writes go through a merged range's base cell, and MergeCells and SplitCells mark ranges
 * through TMergeSpans. FHasCellProps lets range freeing skip grids that never had properties.
 */
#include "BaseGrid.h"

#include "SysUtils.h"
#include "cells/MergeSpans.h"
#include "cells/TextHelpers.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TCellGraphic

int TCellGraphic::FLiveCount = 0;

// FLiveCount goes up on each construction and down on each destruction, so it counts the live
// instances.
TCellGraphic::TCellGraphic() { ++FLiveCount; }

TCellGraphic::~TCellGraphic()
{
    // Ownership depends on the cell type. Bitmap-like types delete their bitmap only when
    // FCellCreated is set, images and balloons always delete it, and icons delete it only when
    // created.
    switch (FCellType) {
    case ctBitmap:
    case ctRadio:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
        if (FCellCreated)
            delete FCellBitmap;
        break;
    case ctImages:
    case ctBalloon: delete FCellBitmap; break;
    case ctIcon:
        if (FCellCreated)
            delete FCellIcon;
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctTriStateCheckBox:
        // A box owns the texts of a balloon hung on it, marked by FCellAngle 1.
        if (FCellAngle == 1)
            delete FCellBitmap;
        break;
    case ctRadioButton:
        // A radio button's FCellAngle is its group, so it cannot mark ownership: a button
        // holds nothing in FCellBitmap but the texts of a balloon hung on it, and owns them.
        delete FCellBitmap;
        break;
    default: break;
    }
    --FLiveCount;
}

// Copies the settings field by field. FCellBitmap and FCellIcon are not among them.
void TCellGraphic::Assign(const TCellGraphic& source)
{
    FCellType = source.FCellType;
    FCellVAlign = source.FCellVAlign;
    FCellHAlign = source.FCellHAlign;
    FCellIndex = source.FCellIndex;
    FCellTransparent = source.FCellTransparent;
    FCellValue = source.FCellValue;
    FCellAngle = source.FCellAngle;
    FCellBoolean = source.FCellBoolean;
    FCalc.FCellBoolean = source.FCalc.FCellBoolean;
    FCalc.FCellErrFrom = source.FCalc.FCellErrFrom;
    FCalc.FCellErrLen = source.FCalc.FCellErrLen;
    FCellText = source.FCellText;
    FCellCreated = source.FCellCreated;
    FCellBitmapColor = source.FCellBitmapColor;
    FCellIconColor = source.FCellIconColor;
    FCellErrFrom = source.FCellErrFrom;
    FCellErrLen = source.FCellErrLen;
    FCellVar = source.FCellVar;
}

// ---------------------------------------------------------------------------
// TCellProperties

int TCellProperties::FLiveCount = 0;

// The owner may be null. With an owner, the cell takes the grid's word wrap and sets
// FHasCellProps, so FreeCellPropertiesRange will walk the slots.
TCellProperties::TCellProperties(TBaseGrid* owner, int32_t col, int32_t row)
    : FOwnerGrid(owner), FOwnerCol(col), FOwnerRow(row)
{
    if (owner) {
        FWordWrap = owner->FWordWrap;
        owner->FHasCellProps = true;
    }
    ++FLiveCount;
}

TCellProperties::~TCellProperties()
{
    // Only a TCellGraphic that is not shared is deleted. Any other graphic object is left to
    // whoever holds it.
    if (auto* graphic = dynamic_cast<TCellGraphic*>(FGraphicObject);
        graphic && !graphic->IsShared())
        delete graphic;
    --FLiveCount;
}

// FGraphicObject is not copied, so each properties object keeps only the graphic its own
// destructor frees.
void TCellProperties::Assign(const TCellProperties& source)
{
    FIsBaseCell = source.FIsBaseCell;
    FCellSpanX = source.FCellSpanX;
    FCellSpanY = source.FCellSpanY;
    FOwnerRow = source.FOwnerRow;
    FOwnerCol = source.FOwnerCol;
    FObject = source.FObject;
    FAlignment = source.FAlignment;
    FBorderColor = source.FBorderColor;
    FBorderWidth = source.FBorderWidth;
    FBrushColor = source.FBrushColor;
    FBrushStyle = source.FBrushStyle;
    FFontColor = source.FFontColor;
    FFontStyle = source.FFontStyle;
    FFontName = source.FFontName;
    FFontSize = source.FFontSize;
    FReadOnly = source.FReadOnly;
    FEditor = source.FEditor;
    FVAlignment = source.FVAlignment;
    FWordWrap = source.FWordWrap;
    FNodeLevel = source.FNodeLevel;
    FControl = source.FControl;
}

// ---------------------------------------------------------------------------
// TBaseGrid

TBaseGrid::TBaseGrid() : FDefFont(std::make_unique<TFont>()), FDefBrush(std::make_unique<TBrush>())
{
    // ReadCellText applies display events only to rows below FNormalRowCount.
    FNormalRowCount = RowCount();
}

TBaseGrid::~TBaseGrid()
{
    // The flag makes SetCellGraphic do nothing while the slots are torn down.
    FDestroying = true;
    // Every slot of the store, also those beyond the counts (hidden columns,
    // columns and rows kept after a count was lowered), owns its properties.
    ForEachObject([](int, int, TObject*& obj) {
        if (dynamic_cast<TCellProperties*>(obj)) {
            FreeSlotObject(obj);
            obj = nullptr;
        }
    });
}

// For anything that is not a property object, dynamic_cast yields null, and deleting null does
// nothing.
void TBaseGrid::FreeSlotObject(TObject* obj)
{
    // Only property objects belong to the grid; anything else a caller put in a
    // slot directly is left alone.
    delete dynamic_cast<TCellProperties*>(obj);
}

bool TBaseGrid::HasCellProperties(int col, int row) const
{
    // Columns are bounded by TotalColCount, not ColCount.
    return col >= 0 && row >= 0 && col < TotalColCount() && row < RowCount() &&
           Objects(col, row) != nullptr;
}

TGridCoord TBaseGrid::BaseCell(int col, int row) const
{
    return TMergeSpans(*this).Origin(col, row);
}

bool TBaseGrid::IsBaseCell(int col, int row) const { return TMergeSpans(*this).IsOrigin(col, row); }

QString TBaseGrid::ReadCellText(int col, int row)
{
    // A cell inside a merged range reads the text of the range's base cell.
    const TGridCoord bc = HasCellProperties(col, row) ? BaseCell(col, row) : TGridCoord{col, row};
    QString value = Cells(bc.X, bc.Y);
    // Readers always get plain text: a stored wide-encoded text is decoded here.
    if (IsWideText(value))
        value = DecodeWideText(value);
    // Display events run only for rows below FNormalRowCount, after any wide text has been
    // decoded.
    if (bc.Y < FNormalRowCount) {
        DoGetDisplText(bc.X, bc.Y, value);
        if (OnGetDisplWideText)
            DoGetDisplWideText(bc.X, bc.Y, value);
    }
    return value;
}

bool TBaseGrid::IsWideCell(int col, int row)
{
    const TGridCoord bc = HasCellProperties(col, row) ? BaseCell(col, row) : TGridCoord{col, row};
    return IsWideText(Cells(bc.X, bc.Y));
}

void TBaseGrid::WriteCellText(int col, int row, const QString& text)
{
    // With properties present, the text goes to the base cell and the content-change hook runs.
    // The cell is repainted only when the grid has a host.
    if (HasCellProperties(col, row)) {
        const TGridCoord bc = BaseCell(col, row);
        TStringGrid::SetCells(bc.X, bc.Y, text);
        CellContentChanged(bc.X, bc.Y);
        if (Host())
            InvalidateCell(col, row);
    } else {
        TStringGrid::SetCells(col, row, text);
    }
    // Writing the last row notifies LastRowChanged only when FHideLastRow is set.
    if (FHideLastRow && row == RowCount() - 1)
        LastRowChanged();
}

void TBaseGrid::DoGetDisplText(int ACol, int ARow, QString& Value)
{
    if (OnGetDisplText)
        OnGetDisplText(this, ACol, ARow, Value);
}

void TBaseGrid::DoGetDisplWideText(int ACol, int ARow, QString& Value)
{
    if (OnGetDisplWideText)
        OnGetDisplWideText(this, ACol, ARow, Value);
}

// Does nothing here. WriteCellText calls it after writing a text to a base cell.
void TBaseGrid::CellContentChanged(int, int) {}

void TBaseGrid::LastRowChanged() {}

// Starts from the grid's font and a solid brush in the grid colour, aligned left and top.
// GetCellProperties copies the result into each new cell.
void TBaseGrid::GetVisualDefaults(int, int, TFont& AFont, TBrush& ABrush,
                                  TCellVisualDefaults& Defaults)
{
    AFont.Assign(Font());
    ABrush.SetColor(Color());
    ABrush.SetStyle(bsSolid);
    Defaults.HAlign = taLeftJustify;
    Defaults.VAlign = vtaTop;
    Defaults.WordWrap = FWordWrap;
    Defaults.ColorTo = clNone;
    Defaults.GradientDirection = GradientVertical;
}

// FNormalRowCount follows the row count only when the row count itself changes.
void TBaseGrid::SizeChanged(int oldColCount, int oldRowCount)
{
    if (RowCount() != oldRowCount)
        FNormalRowCount = RowCount();
    TObjStringGrid::SizeChanged(oldColCount, oldRowCount);
}

TCellProperties* TBaseGrid::GetCellProperties(int c, int r)
{
    // Out-of-range coordinates throw instead of growing the store.
    if (c < 0 || r < 0 || c >= TotalColCount() || r >= RowCount())
        throw EQelGridError(QStringLiteral("Cell index out of range [%1, %2]").arg(c).arg(r));
    if (TCellProperties* p = FindCellProperties(c, r))
        return p;

    auto props = std::make_unique<TCellProperties>(this, c, r);
    TCellVisualDefaults defaults;
    defaults.WordWrap = FWordWrap;
    // FDefFont is reset to the grid font each time, so one cell's overrides never reach the next.
    FDefFont->Assign(Font());
    GetVisualDefaults(c, r, *FDefFont, *FDefBrush, defaults);
    props->FAlignment = defaults.HAlign;
    props->FVAlignment = defaults.VAlign;
    props->FWordWrap = defaults.WordWrap;
    props->FFontName = FDefFont->Name();
    props->FFontSize = FDefFont->Size();
    props->FFontStyle = FDefFont->Style();
    props->FFontColor = FDefFont->Color();
    props->FBrushColor = FDefBrush->Color();
    props->FBrushColorTo = defaults.ColorTo;
    props->FGradientDirection = defaults.GradientDirection;
    props->FCalcType = acNONE;

    // Whatever else was in the slot was not the grid's; the slot now holds ours.
    TCellProperties* result = props.release();
    // Whatever was in the slot before is replaced without being freed.
    SetObjects(c, r, result);
    FHasCellProps = true;
    return result;
}

// Takes ownership of value at once, so the unique_ptr frees it if the bounds check throws. Passing
// the object already in the slot changes nothing. Otherwise the old object is freed only after the
// new one is in place.
void TBaseGrid::SetCellProperties(int c, int r, TCellProperties* value)
{
    std::unique_ptr<TCellProperties> incoming(value);
    if (c < 0 || r < 0 || c >= TotalColCount() || r >= RowCount())
        throw EQelGridError(QStringLiteral("Cell index out of range [%1, %2]").arg(c).arg(r));
    TObject* old = Objects(c, r);
    if (old == value) {
        incoming.release();
        return;
    }
    SetObjects(c, r, incoming.release());
    FreeSlotObject(old);
    if (value)
        FHasCellProps = true;
}

TObject* TBaseGrid::CellGraphic(int col, int row) const
{
    const TCellProperties* p = FindCellProperties(col, row);
    return p ? p->FGraphicObject : nullptr;
}

void TBaseGrid::SetCellGraphic(int col, int row, TObject* object)
{
    if (FDestroying)
        return;
    // This creates the cell's properties if it has none yet.
    GetCellProperties(col, row)->FGraphicObject = object;
}

void TBaseGrid::FreeCellPropertiesRange(int col1, int row1, int col2, int row2)
{
    // With no property objects ever created, there is nothing to free.
    if (!FHasCellProps)
        return;
    // Slots outside the stored extent hold nothing: bound the walk by it.
    const int lastRow = std::min(row2, StoredRowCount() - 1);
    const int lastCol = std::min(col2, StoredColCount() - 1);
    for (int r = std::max(row1, 0); r <= lastRow; ++r) {
        for (int c = std::max(col1, 0); c <= lastCol; ++c) {
            if (TObject* obj = Objects(c, r)) {
                SetObjects(c, r, nullptr);
                FreeSlotObject(obj);
            }
        }
    }
}

// The text is cleared while the object is still in the slot, so a merged cell clears its base
// cell. The slot is then emptied without freeing the object.
void TBaseGrid::DetachCellObject(int col, int row)
{
    WriteCellText(col, row, QString());
    SetObjects(col, row, nullptr);
}

// Each slot is emptied before its text is cleared, so WriteCellText writes the cell itself.
// Objects are not freed.
void TBaseGrid::ClearColumnSlots(int col)
{
    for (int row = 0; row < RowCount(); ++row) {
        SetObjects(col, row, nullptr);
        WriteCellText(col, row, QString());
    }
}

void TBaseGrid::ClearRowSlots(int row)
{
    for (int col = 0; col < ColCount(); ++col) {
        SetObjects(col, row, nullptr);
        WriteCellText(col, row, QString());
    }
}

// Spans that are empty or run past the grid are ignored silently.
void TBaseGrid::MergeCells(int c, int r, int spanx, int spany)
{
    if (c < 0 || r < 0 || spanx < 1 || spany < 1 || c + spanx > TotalColCount() ||
        r + spany > RowCount())
        return;
    // Ranges that overlap the new one are split first, so that no cell is left
    // pointing at a base cell that no longer holds its range.
    for (int col = c; col < c + spanx; ++col)
        for (int row = r; row < r + spany; ++row)
            if (const TCellProperties* p = FindCellProperties(col, row);
                p && TMergeSpans::InRange(*p))
                SplitCells(col, row);
    // The origin records extents of span minus 1, and each covered cell records its offset from
    // the origin. A 2x2 merge at (1,1) gives the origin 1,1 and the cell (2,2) the offset 1,1.
    for (int col = c; col < c + spanx; ++col) {
        for (int row = r; row < r + spany; ++row) {
            TCellProperties* p = GetCellProperties(col, row);
            if (col == c && row == r)
                TMergeSpans::MarkOrigin(*p, spanx - 1, spany - 1);
            else
                TMergeSpans::MarkCovered(*p, col - c, row - r);
        }
    }
    ++FMergeCount;
    InvalidateGridRect(GridRect(c, r, c + spanx - 1, r + spany - 1));
}

void TBaseGrid::SplitCells(int c, int r)
{
    const TGridCoord bc = BaseCell(c, r);
    const TMergeSpans::TCellMerge m = TMergeSpans(*this).At(bc.X, bc.Y);
    // Only the origin of a merged range can be split, so the merge count stays balanced with
    // MergeCells.
    if (!m.Merged || !m.Origin)
        return;  // not merged: nothing to split, the merge count stays
    // The ranges are clamped to the grid, so a range that reaches past a shrunken grid still
    // splits.
    const int lastCol = std::min(bc.X + m.SpanX, TotalColCount() - 1);
    const int lastRow = std::min(bc.Y + m.SpanY, RowCount() - 1);
    for (int col = bc.X; col <= lastCol; ++col)
        for (int row = bc.Y; row <= lastRow; ++row)
            if (TCellProperties* p = FindCellProperties(col, row))
                TMergeSpans::Clear(*p);
    InvalidateGridRect(GridRect(bc.X, bc.Y, lastCol, lastRow));
    --FMergeCount;
}

// Destination objects are freed unless they are the same object as the source. After the copy the
// source slots are emptied, so each moved object sits in exactly one slot.
void TBaseGrid::MoveRowSlots(int srcRow, int dstRow)
{
    if (srcRow == dstRow)
        return;
    const int width = StoredColCount();
    for (int c = 0; c < width; ++c) {
        TObject* old = Objects(c, dstRow);
        if (old && old != Objects(c, srcRow)) {
            SetObjects(c, dstRow, nullptr);
            FreeSlotObject(old);
        }
    }
    CopyRow(srcRow, dstRow);
    for (int c = 0; c < width; ++c)
        if (Objects(c, srcRow))
            SetObjects(c, srcRow, nullptr);
}

// The column counterpart of MoveRowSlots: it frees the destination objects, copies the column and
// empties the source slots.
void TBaseGrid::MoveColSlots(int srcCol, int dstCol)
{
    if (srcCol == dstCol)
        return;
    const int height = StoredRowCount();
    for (int r = 0; r < height; ++r) {
        TObject* old = Objects(dstCol, r);
        if (old && old != Objects(srcCol, r)) {
            SetObjects(dstCol, r, nullptr);
            FreeSlotObject(old);
        }
    }
    CopyCol(srcCol, dstCol);
    for (int r = 0; r < height; ++r)
        if (Objects(srcCol, r))
            SetObjects(srcCol, r, nullptr);
}
