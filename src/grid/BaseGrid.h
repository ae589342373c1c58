/// @file
/// TBaseGrid, the base of the grid component: per-cell property objects (colours, fonts,
/// alignment, merged areas, graphics), merged-cell redirection and the display-text hook.
// The base of the grid component: per-cell property objects, the cell graphic
// that also caches the spreadsheet's computed values, merged-cell redirection
// and the display-text hook.
//
// Ownership: every TCellProperties sits in exactly one object slot of the
// platform store and is owned by the TBaseGrid of that store, which frees it
// (with its TCellGraphic) when the cell is cleared, its row removed, the slot
// replaced, or the grid destroyed.  Row and column operations move slots; they
// never leave one object in two slots.
#pragma once

#include "Canvas.h"
#include "Grids.h"
#include "Types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class TBaseGrid;

// ---------------------------------------------------------------------------
// Enumerations of the per-cell objects

/// What a column footer computes from the column: nothing, sum, average, count,
/// minimum, maximum, spread, a custom value, distinct values or standard deviation.
enum TColumnCalcType : uint8_t {
    acNONE,
    acSUM,
    acAVG,
    acCOUNT,
    acMIN,
    acMAX,
    acSPREAD,
    acCUSTOM,
    acDISTINCT,
    acSTDDEV
};

/// Per-cell editor kinds (the in-place editor chooses by them).
enum TEditorType : uint8_t {
    edNormal,
    edSpinEdit,
    edComboEdit,
    edComboList,
    edEditBtn,
    edCheckBox,
    edDateEdit,
    edDateEditUpDown,
    edTimeEdit,
    edButton,
    edDataCheckBox,
    edNumeric,
    edPositiveNumeric,
    edFloat,
    edCapital,
    edMixedCase,
    edPassword,
    edUnitEditBtn,
    edLowerCase,
    edUpperCase,
    edFloatSpinEdit,
    edTimeSpinEdit,
    edDateSpinEdit,
    edNumericEditBtn,
    edFloatEditBtn,
    edCustom,
    edRichEdit,
    edUniEdit,
    edUniComboEdit,
    edUniComboList,
    edUniEditBtn,
    edUniMemo,
    edValidChars,
    edNone,
    edDateTimeEdit,
    edTrackbarDropDown,
    edMemoDropDown,
    edCalculatorDropDown,
    edTimePickerDropDown,
    edDetailDropDown,
    edGridDropDown
};

/// The direction of a cell's gradient fill.
enum TGradientDirection : uint8_t { GradientVertical, GradientHorizontal };

/// The kind of graphic a cell shows besides its text (ctNone: none).
enum TCellType : uint8_t {
    ctBitmap,
    ctIcon,
    ctNone,
    ctImageList,
    ctCheckBox,
    ctDataCheckBox,
    ctRotated,
    ctDataImage,
    ctNode,
    ctRadio,
    ctEmpty,
    ctImages,
    ctPicture,
    ctFilePicture,
    ctValue,
    ctProgress,
    ctComment,
    ctButton,
    ctBitButton,
    ctVirtCheckBox,
    ctRowCheckBox,
    ctProgressPie,
    ctSummary,
    ctRangeIndicator,
    ctXPProgress,
    ctInterface,
    ctScrollbar,
    ctRadioButton,
    ctBalloon,
    ctShape,
    ctRating,
    ctTriStateCheckBox,
    ctExpand
};

/// Where a cell graphic sits vertically, also relative to the text.
enum TCellVAlign : uint8_t { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
/// Where a cell graphic sits horizontally, also relative to the text.
enum TCellHAlign : uint8_t { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
/// The state of a cell check box.
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

// ---------------------------------------------------------------------------
/// The spreadsheet's cached cell value: nothing, a number or a text.  The
/// formula layer has a value type of its own; the spreadsheet converts.
class TCellValue {
public:
    /// What the value holds.
    enum TKind : uint8_t { cvEmpty, cvNumber, cvText };

    TCellValue() = default;
    /// A number value.
    TCellValue(double value) : FKind(cvNumber), FNumber(value) {}
    /// A text value.
    TCellValue(const QString& value) : FKind(cvText), FText(value) {}

    /// What the value holds.
    TKind Kind() const { return FKind; }
    /// Whether nothing is held.
    bool IsEmpty() const { return FKind == cvEmpty; }
    /// Whether a number is held.
    bool IsNumber() const { return FKind == cvNumber; }
    /// Whether a text is held.
    bool IsText() const { return FKind == cvText; }
    /// The number (0 unless a number is held) and the text (empty unless a text is held).
    double Number() const { return FKind == cvNumber ? FNumber : 0.0; }
    /// The text (empty unless a text is held).
    const QString& Text() const { return FText; }

    /// Makes the value empty.
    void Clear() { *this = TCellValue(); }
    friend bool operator==(const TCellValue& a, const TCellValue& b)
    {
        return a.FKind == b.FKind && (a.FKind != cvNumber || a.FNumber == b.FNumber) &&
               a.FText == b.FText;
    }

private:
    TKind FKind = cvEmpty;
    double FNumber = 0.0;
    QString FText;
};

/// The spreadsheet's calculation state of a cell.  Kept apart from the fields
/// that decorations, check boxes and progress bars use, so that a check box can
/// never be mistaken for a cached result or an error.
struct TCalcState {
    bool FCellBoolean = false;  ///< a computed value is cached in FCellVar
    TCellValue FCellVar;        ///< the cached computed value
    int32_t FCellErrFrom = 0;   ///< non-zero: the cell's formula has an error
    int32_t FCellErrLen = 0;    ///< non-zero: the cell is in error state
};

// ---------------------------------------------------------------------------
/// What is drawn in a cell besides its text; also the spreadsheet's value cache.
class TCellGraphic : public TObject {
public:
    TCellGraphic();
    ~TCellGraphic() override;
    TCellGraphic(const TCellGraphic&) = delete;
    TCellGraphic& operator=(const TCellGraphic&) = delete;

    /// Copies kind, alignments, index, transparency, value, angle, both Boolean
    /// flags, the error fields, text, FCellCreated and the decoration's colours, numbers
    /// and expand state; not the bitmap, icon, cached value or check box state.
    void Assign(const TCellGraphic& source);

    /// Graphics of these kinds are shared by many cells and owned by the grid
    /// elsewhere; clearing a cell never frees them.
    bool IsShared() const { return FCellType == ctVirtCheckBox || FCellType == ctRowCheckBox; }

    /// Live instances, for leak checks.
    static int LiveCount() { return FLiveCount; }

    /// The kind of graphic.
    TCellType FCellType = ctNone;
    TObject* FCellBitmap = nullptr;  ///< owned by kind, see the destructor
    TObject* FCellIcon = nullptr;    ///< owned when FCellCreated
    /// The graphic's vertical place.
    TCellVAlign FCellVAlign = vaTop;
    /// The graphic's horizontal place.
    TCellHAlign FCellHAlign = haLeft;
    /// The picture index of image-list graphics (also a sort key).
    int32_t FCellIndex = 0;
    /// Draw the graphic transparently.
    bool FCellTransparent = false;
    /// The graphic owns its icon.
    bool FCellCreated = false;
    bool FCellBoolean = false;  ///< check state and similar (not the spreadsheet's flag)
    int32_t FCellAngle = 0;  ///< rotation; check boxes: 1 = bitmap owned; spreadsheet: name index
    /// The graphic's number (progress, rating and similar kinds).
    double FCellValue = 0.0;
    /// The graphic's text (comments, balloons and similar kinds).
    QString FCellText;
    /// The state of a three-state check box.
    TCheckBoxState FCellCheckBoxState = cbUnchecked;
    /// The colour a decoration keeps in place of FCellBitmap (progress bars, shapes, ratings).
    TColor FCellBitmapColor = clNone;
    /// The colour a decoration keeps in place of FCellIcon (progress bars, range indicators).
    TColor FCellIconColor = clNone;
    /// A decoration's first number: a progress bar's minimum, a scroll bar's range, an error
    /// mark's position (the spreadsheet's error state is in Calc()).
    int32_t FCellErrFrom = 0;
    /// A decoration's second number: a progress bar's maximum, an error mark's length.
    int32_t FCellErrLen = 0;
    /// An expand mark's state (true: expanded).
    bool FCellVar = false;

    /// The spreadsheet's calculation state of the cell.
    TCalcState& Calc() { return FCalc; }
    /// The spreadsheet's calculation state of the cell (read only).
    const TCalcState& Calc() const { return FCalc; }

private:
    TCalcState FCalc;
    static int FLiveCount;
};

// ---------------------------------------------------------------------------
/// Formatting, merge span and other per-cell settings.  Created on demand.
class TCellProperties : public TObject {
public:
    /// Properties of cell (col, row) of `owner` (which owns them).
    TCellProperties(TBaseGrid* owner, int32_t col, int32_t row);
    // Frees the cell's TCellGraphic unless it is a shared one; other objects
    // in FGraphicObject are not owned.
    ~TCellProperties() override;
    TCellProperties(const TCellProperties&) = delete;
    TCellProperties& operator=(const TCellProperties&) = delete;

    /// Copies the merge state, owner position, user value, alignment, border,
    /// brush, font, read-only flag, editor, vertical alignment, word wrap, node
    /// level and control; keeps gradient, calculation, graphic and paint marker.
    void Assign(const TCellProperties& source);

    /// The graphic, when FGraphicObject holds a TCellGraphic.
    TCellGraphic* Graphic() const { return dynamic_cast<TCellGraphic*>(FGraphicObject); }

    /// Whether the cell is the top-left cell of its merged area (or not merged).
    bool IsBaseCell() const { return FIsBaseCell; }
    /// See FCellSpanX.
    int32_t CellSpanX() const { return FCellSpanX; }
    /// See FCellSpanY.
    int32_t CellSpanY() const { return FCellSpanY; }
    /// A number the user keeps with the cell.
    int32_t CellObject() const { return FObject; }
    /// Sets CellObject().
    void SetCellObject(int32_t value) { FObject = value; }

    /// Live instances, for leak checks.
    static int LiveCount() { return FLiveCount; }

    /// The grid that owns the properties.
    TBaseGrid* FOwnerGrid;
    /// The column of the cell.
    int32_t FOwnerCol;
    /// The row of the cell.
    int32_t FOwnerRow;
    /// A number the user keeps with the cell (CellObject()).
    int32_t FObject = 0;
    /// The cell's TCellGraphic (owned) or another object (not owned).
    TObject* FGraphicObject = nullptr;
    /// How the background is filled.
    TBrushStyle FBrushStyle = bsSolid;
    /// The background colour (clNone: the grid's).
    TColor FBrushColor = clNone;
    /// The end colour of a gradient background (clNone: no gradient).
    TColor FBrushColorTo = clNone;
    /// The font size in points (0: the grid's).
    int32_t FFontSize = 0;
    /// The text colour (clNone: the grid's).
    TColor FFontColor = clNone;
    /// The font style.
    TFontStyles FFontStyle;
    /// Merged area: in the base cell the extra rows it spans, in another cell its row
    /// distance from the base cell; -1 when not merged.
    int32_t FCellSpanY = -1;
    /// Merged area: in the base cell the extra columns it spans, in another cell its
    /// column distance from the base cell; -1 when not merged.
    int32_t FCellSpanX = -1;
    /// The width of the cell's own border.
    int32_t FBorderWidth = 0;
    /// The colour of the cell's own border.
    TColor FBorderColor = 0;
    /// The horizontal alignment of the text.
    TAlignment FAlignment = taLeftJustify;
    /// The vertical alignment of the text.
    TVAlignment FVAlignment = vtaTop;
    /// The paint pass that last drew the cell (a merged area is drawn once per pass).
    int32_t FPaintID = 0;
    /// Whether the text wraps.
    bool FWordWrap = true;
    /// See IsBaseCell().
    bool FIsBaseCell = true;
    /// What the footer computes for this column.
    TColumnCalcType FCalcType = acNONE;
    TObject* FCalcObject = nullptr;  ///< not owned
    /// The outline level of a node cell.
    int32_t FNodeLevel = 0;
    /// The editor of the cell.
    TEditorType FEditor = edNormal;
    /// The font name (empty: the grid's).
    QString FFontName;
    /// The cell cannot be edited.
    bool FReadOnly = false;
    /// The direction of a gradient background.
    TGradientDirection FGradientDirection = GradientVertical;
    TObject* FControl = nullptr;  ///< not owned

private:
    static int FLiveCount;
};

/// What the visual-defaults query answers for one cell besides font and brush.
struct TCellVisualDefaults {
    /// The horizontal alignment.
    TAlignment HAlign = taLeftJustify;
    /// The vertical alignment.
    TVAlignment VAlign = vtaTop;
    /// Whether the text wraps.
    bool WordWrap = true;
    /// The end colour of a gradient background (clNone: none).
    TColor ColorTo = clNone;
    /// The direction of the gradient.
    TGradientDirection GradientDirection = GradientVertical;
};

// ---------------------------------------------------------------------------
/// A link in the class chain on the platform string grid; no state of its own.
class TObjStringGrid : public TStringGrid {
public:
    TObjStringGrid() = default;
};

// ---------------------------------------------------------------------------
/// The base of the grid component: per-cell property objects (owned, see the file
/// comment), merged cells and the display-text hook.
class TBaseGrid : public TObjStringGrid {
public:
    TBaseGrid();
    ~TBaseGrid() override;

    // ---- Cell slots (all indices are real indices) ----------------------------------
    /// The stored text of a cell, as it is (no merge redirection, no hook).
    QString ReadRawCellText(int col, int row) const { return Cells(col, row); }
    /// Stores a text into exactly this cell (no merge redirection). The raw write goes to
    /// the store alone (TStringGrid::SetCells), never to a derived grid's SetCells.
    void WriteRawCellText(int col, int row, const QString& text)
    {
        TStringGrid::SetCells(col, row, text);
    }
    /// The text of the cell's base cell, passed through the display-text hook for
    /// rows below FNormalRowCount.
    QString ReadCellText(int col, int row);
    /// Stores into the cell's base cell.
    void WriteCellText(int col, int row, const QString& text);
    /// The stored text of the cell's base cell begins with the wide-encoding prefix.
    bool IsWideCell(int col, int row);

    /// Whether the cell's object slot holds TCellProperties.
    bool HasCellProperties(int col, int row) const;
    /// The cell's properties, or null where the cell has none (never creates them): the
    /// lookup for callers that only read a cell's properties.
    const TCellProperties* FindCellProperties(int c, int r) const
    {
        return HasCellProperties(c, r) ? dynamic_cast<const TCellProperties*>(Objects(c, r))
                                       : nullptr;
    }
    /// FindCellProperties for changing the properties found.
    TCellProperties* FindCellProperties(int c, int r)
    {
        return const_cast<TCellProperties*>(std::as_const(*this).FindCellProperties(c, r));
    }
    /// Created with the cell's visual defaults on first use.
    TCellProperties* GetCellProperties(int c, int r);
    /// Frees the object in the slot, if any, and stores `value` (the grid owns it).
    void SetCellProperties(int c, int r, TCellProperties* value);
    /// The object hanging on the cell's properties (usually its TCellGraphic), or nullptr.
    TObject* CellGraphic(int col, int row) const;
    /// Hangs `object` on the cell's properties (created when missing).  The previous
    /// object is not freed: the caller that replaces it takes it back.
    void SetCellGraphic(int col, int row, TObject* object);
    /// Frees the properties of every cell in the rectangle (inclusive).
    void FreeCellPropertiesRange(int col1, int row1, int col2, int row2);
    /// Empties the text (through WriteCellText) and the object slot; the object is
    /// not freed (it has been moved elsewhere).
    void DetachCellObject(int col, int row);
    /// Empties every cell of a column: text and object slot (objects are not freed).
    void ClearColumnSlots(int col);
    /// Empties every cell of a row: text and object slot (objects are not freed).
    void ClearRowSlots(int row);

    /// The top-left cell of the merged area holding the cell (the cell itself when not merged).
    TGridCoord BaseCell(int col, int row) const;
    /// Whether the cell is the top-left cell of its merged area, or not merged.
    bool IsBaseCell(int col, int row) const;
    /// Merges spanx columns by spany rows from (c, r) into one cell.
    void MergeCells(int c, int r, int spanx, int spany);
    /// Splits the merged area whose base cell is (c, r).
    void SplitCells(int c, int r);
    /// The number of merged areas.
    int32_t MergeCount() const { return FMergeCount; }

    // ---- Merged-range queries (QelGridMerge.cpp) ----
    /// The spans of the cell's base cell; (0, 0) for a cell that is not merged.
    TPoint CellSpan(int ACol, int ARow) const;
    /// How far the cell's range reaches beyond this cell; (0, 0) when not merged.
    TPoint CellExt(int ACol, int ARow) const;
    /// The range holding the cell (a one-cell rectangle when not merged).
    TGridRect FullCell(int ACol, int ARow) const;
    /// Width and height in pixels of the cell or of its whole range, from the
    /// column widths and row heights (also for cells off screen).
    TPoint CellSize(int c, int r) const;
    /// Whether the cell lies in a merged area.
    bool IsMergedCell(int ACol, int ARow) const;
    /// Whether the cell lies in a merged area and is not its base cell.
    bool IsMergedNonBaseCell(int ACol, int ARow) const;
    /// Whether the cell's merged area spans more than one column.
    bool IsXMergedCell(int ACol, int ARow) const;
    /// Whether the cell's merged area spans more than one row.
    bool IsYMergedCell(int ACol, int ARow) const;
    /// The smallest row span (beyond the first row) of the merged cells of a row; RowCount()
    /// when none spans rows.
    int MinRowSpan(int ARow) const;
    /// The largest row span (beyond the first row) of the merged cells of a row; 0 when none.
    int MaxRowSpan(int ARow) const;
    /// Whether the two rows lie in the same merged areas wherever both are merged across rows.
    bool RowSpanIdentical(int ARow, int ARow2) const;
    /// Whether the two columns are merged alike in every row: the same rows merged across
    /// columns, each in one area with the other.
    bool ColSpanIdentical(int ACol, int ACol2) const;

    // Real columns of the store: ColCount here; hidden columns add to it below.
    int TotalColCount() const override { return ColCount(); }
    /// The grid's named cells (none for a plain grid).
    virtual const QStringList* GetCellNameList() { return nullptr; }

    /// Whether any cell has ever had properties.
    bool HasCellProps() const { return FHasCellProps; }
    /// The rows the display-text hook applies to: RowCount() as of its last change.
    int32_t NormalRowCount() const { return FNormalRowCount; }
    /// The last row is not shown: it paints as the background, and a write into it is
    /// reported to LastRowChanged().
    bool HideLastRow() const { return FHideLastRow; }
    /// Sets HideLastRow().
    void SetHideLastRow(bool value) { FHideLastRow = value; }
    /// Whether the grid is being destroyed.
    bool Destroying() const { return FDestroying; }

    /// OnGetDisplText(Sender, ACol, ARow, Value); OnGetDisplWideText likewise on
    /// the decoded UTF-16 text.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetDisplText;
    /// See OnGetDisplText.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetDisplWideText;

protected:
    virtual void DoGetDisplText(int ACol, int ARow, QString& Value);
    virtual void DoGetDisplWideText(int ACol, int ARow, QString& Value);
    // After WriteCellText stored into a cell that has properties (base cell given).
    virtual void CellContentChanged(int ACol, int ARow);
    // After the last row was written while FHideLastRow is set.
    virtual void LastRowChanged();
    // The visual defaults of a cell, as painting would use them; fills font and
    // brush and the other defaults.
    virtual void GetVisualDefaults(int ACol, int ARow, TFont& AFont, TBrush& ABrush,
                                   TCellVisualDefaults& Defaults);
    void SizeChanged(int oldColCount, int oldRowCount) override;

    // Moves every slot of one row (column) onto another, also beyond the counts:
    // objects left in the destination are freed first, the source keeps its
    // texts but no object references.  Widths and heights are not touched.
    void MoveRowSlots(int srcRow, int dstRow);
    void MoveColSlots(int srcCol, int dstCol);
    // Frees one object taken out of a slot (properties with their graphic).
    static void FreeSlotObject(TObject* obj);

    bool FHasCellProps = false;
    int32_t FNormalRowCount = 0;
    bool FWordWrap = true;
    int32_t FMergeCount = 0;
    bool FHideLastRow = false;
    std::unique_ptr<TFont> FDefFont;
    std::unique_ptr<TBrush> FDefBrush;
    bool FDestroying = false;

    friend class TCellProperties;
};
