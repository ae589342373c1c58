/// @file
/// TQelGridCore, the body of the grid component of text cells: typed cell access, display
/// formats, painting and sizing, in-place editing and navigation, hidden rows and columns,
/// sorting, row and column operations, undo, the clipboard and files. Programs use
/// TQelStringGrid (QelGrid.h), which adds the grid's features on top of it.
// TQelGridCore: the general concerns of the grid of text cells.
//
// One class; its implementation is split by concern, a folder each:
//   core/   the class spine: construction, counts, index mapping between real and
//           displayed rows and columns, change notification, typed cell access
//   cells/  display text, number formats, rich text, merged ranges, text helpers
//   look/   painting, measuring and auto-sizing, colours and looks
//   edit/   the in-place editor, keys and mouse, clipboard and smart paste, undo
//   rows/   hidden rows and columns, clearing, inserting and removing rows, sorting
//   files/  CSV, cell files and binary cell blocks, XML and JSON, text, HTML
// The grid's features (tree nodes and grouping, check boxes, ...) are declared by
// TQelStringGrid, which derives from this class; where this class's code reaches a feature
// (painting a cell's box, a key, clearing the rows) it goes through WholeGrid(), or through a
// protected virtual hook here that the feature overrides. The grid's plain settings (look and
// measuring, files, editor and hints) are classes of their own in QelGridSettings.h and its
// callbacks one class in QelGridEvents.h; the grid derives from them, so they are set on the grid
// as before.
//
// Indices: the store is addressed by real column indices; hidden columns keep
// their place beyond ColCount.  Hidden rows leave the store, so store rows are
// displayed rows; RealRowIndex / DisplRowIndex map between the two.  Parameters
// say which index they mean (realCol, displCol).
#pragma once

#include "BaseGrid.h"
#include "DateUtils.h"
#include "QelGridEvents.h"
#include "QelGridLook.h"
#include "QelGridSettings.h"
#include "edit/EditorFilter.h"
#include "rows/GridSort.h"
#include "rows/HiddenColumnStore.h"
#include "rows/HiddenRowStore.h"
#include "HtmlExport.h"
#include "QelEditorHost.h"
#include "QelNavigation.h"
#include "QelObj.h"
#include "cells/CheckBoxes.h"
#include "cells/TextHelpers.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

class TQelGridUndoRedo;
struct TGroupPlan;  // row grouping
class QIODevice;    // cell files and binary cell blocks
struct TCellBlock;
class TGridImageList;  // image-list cells

/// How a cell's shown text is to be laid out by the painter.
struct TCellTextLayout {
    QString Text;                  ///< what to draw (already cut for single-line display)
    TCellTextKind Kind = ckPlain;  ///< ckHTML and ckRTF go to the rich renderers
    bool WordWrap = false;         ///< wrap at word boundaries within the cell
    int Lines = 1;                 ///< LineCount of the shown text
    bool MultiLine = false;        ///< draw each CR LF separated line below the previous one
    bool Ellipsis = false;         ///< end the (last) line with an ellipsis when it does not fit
    bool IsURL = false;            ///< underlined, in URLColor
    uint32_t DrawFlags = 0;        ///< DT_ flags for TCanvas::DrawText (without alignment)
};

/// The body of the grid component of text cells (see the file comment): a TBaseGrid with
/// typed cell access, display formats, painting and sizing, editing and navigation, hidden
/// rows and columns, sorting, row and column operations, undo, the clipboard and files.
class TQelGridCore : public TBaseGrid,
                     public TQelGridLookSettings,
                     public TQelGridFileSettings,
                     public TQelGridEditSettings,
                     public TQelGridEvents {
    // The features are part of the grid's implementation: they work on its state.
    friend class TQelStringGrid;

public:
    /// A grid of 5 columns and 10 rows with one fixed row and one fixed column.
    ~TQelGridCore() override;

protected:
    // Made only as the body of a TQelStringGrid.
    TQelGridCore();
    // The whole grid this body belongs to (every TQelGridCore is the body of a
    // TQelStringGrid): the body's code reaches the features through it.
    TQelStringGrid& WholeGrid();
    const TQelStringGrid& WholeGrid() const;

public:
    // ---- Counts and fixed areas ------------------------------------------------------
    /// Below 1 becomes 1; raises the high-water marks; with FixedColAlways
    /// (FixedRowAlways) re-applies the fixed count.
    void SetColCount(int value) override;
    /// Sets RowCount().
    void SetRowCount(int value) override;
    /// With FixedColAlways (FixedRowAlways) set, 0 becomes 1 and a value not below
    /// the count becomes count - 1.
    void SetFixedCols(int value) override;
    /// Sets FixedRows() (see SetFixedCols()).
    void SetFixedRows(int value) override;
    /// Keep at least one fixed column, and at least one scrollable column.
    bool FixedColAlways() const { return FFixedColAlways; }
    /// Sets FixedColAlways().
    void SetFixedColAlways(bool value);
    /// Keep at least one fixed row, and at least one scrollable row.
    bool FixedRowAlways() const { return FFixedRowAlways; }
    /// Sets FixedRowAlways().
    void SetFixedRowAlways(bool value);
    /// Rows at the bottom that navigation does not enter (footer rows).
    int FixedFooters() const { return FFixedFooters; }
    /// Sets FixedFooters().
    void SetFixedFooters(int value) { FFixedFooters = value < 0 ? 0 : value; }
    /// Columns at the right that navigation does not enter.
    int FixedRightCols() const { return FFixedRightCols; }
    /// Sets FixedRightCols().
    void SetFixedRightCols(int value) { FFixedRightCols = value < 0 ? 0 : value; }
    /// The largest counts the grid ever had.
    int MaxColCount() const { return FMaxColCount; }
    /// See MaxColCount().
    int MaxRowCount() const { return FMaxRowCount; }

    // ---- Hidden columns and rows: counts and index mapping ---------------------------
    /// The number of hidden columns.
    int NumHiddenColumns() const { return FHiddenCols.Count(); }
    /// The number of hidden rows.
    int NumHiddenRows() const { return static_cast<int>(FGridItems.size()); }
    /// Real columns in the store: ColCount + NumHiddenColumns.
    int TotalColCount() const override { return ColCount() + FHiddenCols.Count(); }
    /// TotalColCount() under another name.
    int AllColCount() const { return TotalColCount(); }
    /// Rows shown and hidden.
    int TotalRowCount() const { return RowCount() + NumHiddenRows(); }
    /// TotalRowCount() under another name.
    int AllRowCount() const { return TotalRowCount(); }
    /// Identities while nothing is hidden; every column maps, whatever its index.
    int RealColIndex(int displCol) const;
    /// The displayed index of a real column.
    int DisplColIndex(int realCol) const;
    /// The real index of a displayed row.
    int RealRowIndex(int displRow) const;
    /// The displayed index of a real row.
    int DisplRowIndex(int realRow) const;
    /// Whether a real column is hidden.
    bool IsHiddenColumn(int realCol) const;
    /// Whether a real row is hidden.
    bool IsHiddenRow(int realRow) const;

    // ---- hidden rows and columns: operations (QelGridHide.cpp) ----
    /// Row arguments are real indices.  Hidden rows leave the store with their texts,
    /// property objects and heights and come back at their places; column hiding only
    /// moves widths.  HideRows / UnHideRows / UnHideRow raise OnCellsChanged, the
    /// filter-level primitives HideRowList / UnHideRowList move rows silently.
    void HideRow(int Rowindex) { HideRows(Rowindex, Rowindex); }
    /// Hides the rows FromRow .. ToRow, recording their heights.
    void HideRows(int FromRow, int ToRow);
    /// As HideRows without recording heights; nothing when FromRow is hidden already.
    void HideRowsEx(int FromRow, int ToRow);
    /// Hides the listed displayed rows (ascending) as one new filter level.
    void HideRowList(const std::vector<int>& RowList);
    /// Hides the rows of the selection.
    void HideSelectedRows();
    /// Hides the scrollable rows outside the selection.
    void HideUnSelectedRows();
    /// Shows one hidden row again.
    void UnHideRow(int Rowindex);
    /// Shows the hidden rows of the range; nothing unless FromRow is hidden.
    void UnHideRows(int FromRow, int ToRow);
    /// Shows every hidden row again.
    void UnHideRowsAll();
    /// Shows the rows of the latest filter level (every hidden row at level 1 or
    /// below); the caller lowers the level.
    void UnHideRowList();
    /// For loops: fills ListHidden with the hidden real rows on the first call.
    bool IsHiddenRow(int Rowindex, std::optional<std::vector<int>>& ListHidden) const;
    /// The real row of the current cell.
    int RealRow() const { return RealRowIndex(Row()); }
    /// The real column of the current cell.
    int RealCol() const { return RealColIndex(Col()); }
    /// Hides one column.
    void HideColumn(int ColIndex) { HideColumns(ColIndex, ColIndex); }
    /// Shows one hidden column again.
    void UnHideColumn(int ColIndex) { UnHideColumns(ColIndex, ColIndex); }
    /// The last displayed column is never hidden.
    void HideColumns(int FromCol, int ToCol);
    /// Shows the hidden columns of the range again.
    void UnHideColumns(int FromCol, int ToCol);
    /// Shows every hidden column again.
    void UnHideColumnsAll();
    /// The width a hidden column comes back with.
    int HiddenColWidth(int realCol) const;
    /// The number of filter levels of hidden rows in force.
    int FilterLevel() const { return FFilterLevel; }
    /// Sets FilterLevel().
    void SetFilterLevel(int value) { FFilterLevel = value < 0 ? 0 : value; }
    /// The hidden rows.
    const THiddenRowStore& HiddenRows() const { return FGridItems; }
    /// The hidden columns: their flags, the widths they come back with, the count and
    /// the map between real and displayed columns.
    const THiddenColumnStore& HiddenColumns() const { return FHiddenCols; }

public:
    // ---- sorting (QelGridSort.cpp) ----
    /// How the grid sorts.
    TSortSettings& SortSettings() { return FSortSettings; }
    /// How the grid sorts (read only).
    const TSortSettings& SortSettings() const { return FSortSettings; }
    /// The columns of a sort on several columns, in order.
    TSortIndexList& SortIndexes() { return FSortIndexes; }
    /// The columns of a sort on several columns (read only).
    const TSortIndexList& SortIndexes() const { return FSortIndexes; }
    /// Real columns whose header clicks do not sort.
    std::vector<int>& IgnoreColumns() { return FIgnoreColumns; }
    /// Whether the column is in IgnoreColumns().
    bool IsIgnoredColumn(int ACol) const;
    /// -1, 0 or +1: the cell of Row1 sorts before, with or after that of Row2 in
    /// ascending order (sort column Col, real; rows displayed).
    int CompareCells(int Col, int Row1, TSortDirection Direction, int Row2);
    /// Sorts the scrollable rows (above the footers) by SortSettings().Column and Direction.
    virtual void QSort();
    /// Sorts the scrollable rows by the columns of SortIndexes() (error when empty).
    virtual void QSortIndexed();
    /// Puts the rows back in the order they had before sorting.
    void QUnSort();
    /// Sorts by a column in the current direction.
    void SortByColumn(int Col);
    /// Sorts by a column in the given direction.
    void Sort(int Column, TSortDirection Direction);
    /// Sorts the rows Left .. Right by a column.
    void QuickSort(int Col, int Left, int Right);
    /// Sorts the rows Left .. Right by the columns of SortIndexes().
    void QuickSortIndexed(int Left, int Right);
    /// Swaps two rows when they are out of order, comparing from column Col on; true when
    /// swapped.
    bool SortLine(int Col, int ARow1, int ARow2);
    /// Swaps two rows (every slot and the sort cross-reference).
    virtual void SortSwapRows(int ARow1, int ARow2);
    /// The real row now at sorted position `a` (see SortRowXRef()).
    int SortedRowIndex(int a) const;
    /// The sorted position of a row (see SortRowXRef()).
    int UnSortedRowIndex(int ARow) const;
    /// Starts the sort cross-reference afresh: every row at its own place.
    void InitSortXRef();
    /// For each position, the row it held before the sorts (for QUnSort()).
    const std::vector<int>& SortRowXRef() const { return FSortRowXRef; }
    /// A header click on the sort row (displayed column).
    void ClickSort(int ACol, TShiftState Shift);
    /// 1 or -1: the direction of the last sort.
    int SortDir() const { return FSortDir; }
    /// Milliseconds the last header-click sort took.
    uint32_t SortTime() const { return FSortTime; }
    /// What a sort compares for a cell that computes its value (a spreadsheet's
    /// formula): svNone compares the cell's text as usual; otherwise the number,
    /// the text, or an error (after numbers and texts).
    struct TSortValue {
        /// What the value is.
        enum TKind : uint8_t { svNone, svNumber, svText, svError };
        /// What the value is.
        TKind Kind = svNone;
        /// The number, for svNumber.
        double Number = 0;
        QString Text;  ///< for svText the value, otherwise the shown text (when asked for)
    };
    /// ShownText: also the shown text of a number or an error (text sort styles).
    virtual TSortValue CellSortValue(int ACol, int ARow, bool ShownText)
    {
        (void)ACol;
        (void)ARow;
        (void)ShownText;
        return {};
    }
    /// Rows FixedRows + i took the rows FixedRows + newToOld[i] held (displayed rows);
    /// called after every sort and unsort that moved whole rows.
    virtual void RowsSorted(int first, const std::vector<int>& newToOld)
    {
        (void)first;
        (void)newToOld;
    }
    /// A displayed row is about to leave the store into `item` (its texts and objects
    /// are in the item already); derived grids keep what else they need in FExtra.
    virtual void HidingRow(int displRow, TGridItem& item)
    {
        (void)displRow;
        (void)item;
    }
    /// Rows were hidden, shown again or sorted: displayed positions changed.
    virtual void RowsRearranged() {}
    /// Rearranges rows first .. (every row moves whole unless SingleColumn), keeps the
    /// sort cross-reference in step and calls RowsSorted.
    void ApplyRowOrder(int first, const std::vector<int>& newToOld);

    // ---- Settings of the cell store ----------------------------------------------------
    /// Format of SetCellAsFloat and of the float-format step of the display.
    virtual QString FloatFormat() const { return FFloatFormat; }
    /// Sets FloatFormat().
    void SetFloatFormat(const QString& value) { FFloatFormat = value; }
    /// SetCellAsDate() writes dates at or before day 0 instead of an empty text.
    bool ShowNullDates() const { return FShowNullDates; }
    /// Sets ShowNullDates().
    void SetShowNullDates(bool value) { FShowNullDates = value; }
    /// Clearing cells keeps their properties.
    bool ClearTextOnly() const { return FClearTextOnly; }
    /// Sets ClearTextOnly().
    void SetClearTextOnly(bool value) { FClearTextOnly = value; }
    /// Files include hidden columns.
    bool SaveHiddenCells() const { return FSaveHiddenCells; }
    /// Sets SaveHiddenCells().
    void SetSaveHiddenCells(bool value) { FSaveHiddenCells = value; }

    // ---- Typed access (QelGridCells.cpp) -------------------------------------------------
    /// Raise EQelGridError "Cell does not contain integer value" / "Cell does not
    /// contain a float value" / "Error at position: ..." on bad text.
    int GetCellAsInteger(int col, int row);
    /// Writes an integer.
    void SetCellAsInteger(int col, int row, int value);
    /// Reads a float (see GetCellAsInteger() for the errors).
    double GetCellAsFloat(int col, int row);
    /// Writes a float in FloatFormat().
    void SetCellAsFloat(int col, int row, double value);
    /// Writes a date in the short date format (see ShowNullDates()).
    void SetCellAsDate(int col, int row, TDateTime value);
    /// The cell's number ("." as decimal point, thousands separators removed); 0 for an
    /// empty cell; raises EQelGridError "Error at position: ..." on other text.
    double CellToReal(int ACol, int ARow);
    /// Reads by real row (footer and group calculations): a hidden row's saved
    /// text through the display-text hook, a visible row through ReadCellText;
    /// negative indices give empty text.
    QString ReadRealCellText(int col, int realRow);
    /// ReadRealCellText() as a number; raises EQelGridError when it is not one.
    double GetRealCellAsFloat(int col, int realRow);

    /// Frees the cell's graphic (unless shared) and clears FGraphicObject; false
    /// when the cell has no TCellGraphic.
    bool RemoveCellGraphic(int col, int row);

    // ---- Change notification ---------------------------------------------------------------
    /// OnCellsChanged, then every registered notifier, then CalcFooter(-1).
    virtual void NotifyCellsChanged(const TGridRect& R);
    /// Notifiers are not owned; unregister before one goes away.
    void RegisterNotifier(TGridChangeNotifier* notifier);
    /// Removes a notifier.
    void UnRegisterNotifier(TGridChangeNotifier* notifier);
    /// Footer calculations (-1: every column) and the footer row; nothing here.
    virtual void CalcFooter(int ACol);
    /// Repaints the footer row; nothing here.
    virtual void UpdateFooter();

    // ---- Undo -----------------------------------------------------------------------------------
    /// Not owned; assigning tells the component its grid.
    TQelGridUndoRedo* UndoRedo() const { return FUndoRedo; }
    /// Sets UndoRedo().
    void SetUndoRedo(TQelGridUndoRedo* value);

    // ---- Display text and formats (QelGridDisplay.cpp) -----------------------------------------
    /// Numbers align right unless the cell says otherwise.
    bool AutoNumAlign() const { return FAutoNumAlign; }
    /// Sets AutoNumAlign().
    void SetAutoNumAlign(bool value) { FAutoNumAlign = value; }
    /// The horizontal alignment of cells without their own.
    TAlignment DefaultAlignment() const { return FDefaultAlignment; }
    /// Sets DefaultAlignment().
    void SetDefaultAlignment(TAlignment value) { FDefaultAlignment = value; }
    /// The vertical alignment of cells without their own.
    TVAlignment VAlignment() const { return FVAlignment; }
    /// Sets VAlignment().
    void SetVAlignment(TVAlignment value) { FVAlignment = value; }
    /// Texts wrap at word boundaries.
    bool WordWrap() const { return FWordWrap; }
    /// Sets WordWrap().
    void SetWordWrap(bool value);
    /// Cell texts may hold several lines (CR LF separated).
    bool Multilinecells() const { return FMultilinecells; }
    /// Sets Multilinecells().
    void SetMultilinecells(bool value) { FMultilinecells = value; }
    /// A text that does not fit ends with an ellipsis.
    bool EnhTextSize() const { return FEnhTextSize; }
    /// Sets EnhTextSize().
    void SetEnhTextSize(bool value) { FEnhTextSize = value; }
    /// Cell texts in mark-up are shown as rich text.
    bool EnableHTML() const { return FEnableHTML; }
    /// Sets EnableHTML().
    void SetEnableHTML(bool value) { FEnableHTML = value; }
    /// The character that masks password cells (see IsPasswordCell()).
    QChar PasswordChar() const { return FPasswordChar; }
    /// Sets PasswordChar().
    void SetPasswordChar(QChar value) { FPasswordChar = value; }
    /// Addresses in cells show as links.
    bool URLShow() const { return FURLShow; }
    /// Sets URLShow().
    void SetURLShow(bool value) { FURLShow = value; }
    /// A link shows its whole address, scheme included.
    bool URLFull() const { return FURLFull; }
    /// Sets URLFull().
    void SetURLFull(bool value) { FURLFull = value; }
    /// Addresses inside a longer text become links too.
    bool URLShowInText() const { return FURLShowInText; }
    /// Sets URLShowInText().
    void SetURLShowInText(bool value) { FURLShowInText = value; }
    /// The colour of links.
    TColor URLColor() const { return FURLColor; }
    /// Sets URLColor().
    void SetURLColor(TColor value) { FURLColor = value; }
    /// Group header settings.
    TGrouping& Grouping() { return FGrouping; }
    /// Group header settings (read only).
    const TGrouping& Grouping() const { return FGrouping; }
    /// Mouse behaviour settings.
    TMouseActions& MouseActions() { return FMouseActions; }
    /// Mouse behaviour settings (read only).
    const TMouseActions& MouseActions() const { return FMouseActions; }

    /// ReadCellText plus the float-format step.
    virtual QString GetFloatText(int ACol, int ARow);
    /// The text shown for a formula-kind text; ReadCellText here.
    virtual QString GetDisplText(int ACol, int ARow);
    /// The text to show: float format, formula result, password masking.
    QString GetShownText(int ACol, int ARow, TCellTextKind* Kind = nullptr);
    /// The alignment of a cell: the grid's defaults, numbers to the right with AutoNumAlign(),
    /// the cell's properties, then DoGetAlignment() and OnGetAlignment.
    void GetCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
    /// Whether a cell's text wraps (WordWrap(), the cell's properties, OnGetWordWrap).
    bool GetCellWordWrap(int ACol, int ARow);
    /// Whether a cell's text is masked with PasswordChar() (OnIsPasswordCell).
    bool IsPasswordCell(int ACol, int ARow);
    /// The shown text with the line and address rules applied, for the painter.
    TCellTextLayout GetCellTextLayout(int ACol, int ARow);

    // ---- Clearing, row and column operations (QelGridRows.cpp) ---------------------------------
    /// Column indices are real indices.
    virtual void ClearRect(int ACol1, int ARow1, int ACol2, int ARow2);
    /// Empties every cell of the grid (hidden columns included) and the search text.
    void Clear();
    /// Clear() and also the hidden rows' texts and every slot beyond the counts.
    void ClearAll();
    /// Empties RCount rows from RowIndex, every column.
    void ClearRows(int RowIndex, int RCount);
    /// Empties CCount columns from ColIndex, every row.
    void ClearCols(int ColIndex, int CCount);
    /// Empties the scrollable cells of RCount rows from RowIndex.
    void ClearNormalRows(int RowIndex, int RCount);
    /// Empties the scrollable cells of CCount columns from ColIndex.
    void ClearNormalCols(int ColIndex, int CCount);
    /// Empties every scrollable cell (fixed cells, right fixed columns and footers stay).
    void ClearNormalCells();
    /// Empties the selected cells (or the rows or columns of a disjunct selection).
    void ClearSelection();
    /// Inserts RCount empty rows before RowIndex (a floating footer stays last).
    virtual void InsertRows(int RowIndex, int RCount, bool UpdateCellControls = true);
    /// Removes RCount rows from RowIndex with their cells and properties.
    virtual void RemoveRows(int RowIndex, int RCount);
    /// Deletes RCount rows from ARow: their properties are freed, the rows below move
    /// up.
    virtual void DeleteRows(int ARow, int RCount);
    /// Inserts CCount empty columns before the real column ColIndex.
    virtual void InsertCols(int ColIndex, int CCount);
    /// Removes CCount real columns from ColIndex with their cells.
    virtual void RemoveCols(int ColIndex, int CCount);
    /// Appends an empty row (before a floating footer).
    void AddRow();
    /// Appends an empty column.
    void AddColumn();
    /// The incremental-search text (emptied by Clear and ClearAll).
    const QString& SearchText() const { return FSearchText; }

    // --- Comma-separated files (QelGridCsv.cpp) ---
    /// What the writer tells ExportNotification.
    enum TGridExportState : uint8_t {
        esExportStart,
        esExportNewRow,
        esExportDone,
        esExportSelRow,
        esExportFail,
        esExportNextRow
    };

    /// Writes the save area to a new file (replacing an existing one only when
    /// the whole new file could be written).  Unicode: Encoding() with its
    /// byte-order mark; otherwise UTF-8 without a mark.
    void SaveToCSV(const QString& FileName, bool Unicode = false);
    /// Adds the save area's rows after the existing file's text (a missing file
    /// counts as empty) and writes the whole file back.
    void AppendToCSV(const QString& FileName, bool Unicode = false);
    /// Loads from the save area's first cell; a file of zero bytes is ignored.
    /// MaxRows > 0 limits the lines read.
    void LoadFromCSV(const QString& FileName, int MaxRows = 0);
    /// Decodes the file with a TTextEncoding value instead of detecting it.
    void LoadFromCSV(const QString& FileName, uint8_t AEncoding, int MaxRows = 0);
    /// Loads the stream from its current position to its end.
    void LoadFromCSVStream(class QIODevice& AStream, int MaxRows = 0);
    /// Like LoadFromCSV, the rows added after the last row.
    void InsertFromCSV(const QString& FileName, int MaxRows = 0);

    /// The text written for a cell (real column).
    virtual QString SaveCellText(int ACol, int ARow);
    /// Stores one loaded cell (real column) after OnLoadCell, with WriteRawCellText.
    virtual void LoadCellText(int ACol, int ARow, const QString& Value);
    /// Runs once after every load: recomputes the column footers.
    virtual void AfterFileLoad();
    /// Told by the writer about its progress; nothing here.
    virtual void ExportNotification(TGridExportState AState, int ARow);

    /// Whether the file code may store loaded cells and write saved cells straight from
    /// and to the store when no callback or setting would change the text: true when the
    /// grid's class opted in (OptInPlainCellTransfer, below). A subclass may also answer
    /// for itself here.
    virtual bool PlainCellTransfer() const;
    /// Whether writers may take the string grid's own SaveCellView steps inline: the
    /// grid's class opted in and said its SaveCellView is the string grid's (a subclass
    /// that answers PlainCellTransfer for itself keeps its own SaveCellView).
    bool InlineSaveCellView() const { return FOwnSaveCellView && ClassOptedIn(); }
    /// Whether the cells of a row may be saved through SaveCellView: PlainCellTransfer and
    /// no save or display callback, address anchors or float-format callback.
    bool PlainCellSave() const;
    /// The cells the file formats save and load: from the first saved column and row
    /// (column and row 0 when fixed cells are saved) to the last column and row (the
    /// right fixed columns and footers left out unless fixed cells are saved).
    TGridRect SaveArea() const;
    /// Whether ReadCellText of a cell without properties or wide encoding is its stored
    /// text: PlainCellTransfer and no display callback or address anchors.
    bool PlainCellRead() const;
    /// The stored text of a cell when SaveCellText would return exactly it (PlainCellSave
    /// holds, and the cell has no properties, no wide encoding, no mark-up to strip or rich
    /// text to convert); false otherwise, and the writer calls SaveCellText. The view lasts
    /// until the store changes or SaveCellView is asked again (a subclass may hand out a
    /// text of its own, such as a formatted value). Asked only while PlainCellSave holds.
    virtual bool SaveCellView(int ACol, int ARow, QStringView& View) const;

    // ---- XML, JSON, aligned and fixed-width text, HTML export, bulk merging ----
    // (QelGridXml.cpp, QelGridText.cpp, QelGridHtml.cpp, QelGridMerge.cpp)
    /// The encoding named in the XML declaration, and the one the export is written in.
    const QString& XMLEncoding() const { return FXMLEncoding; }
    /// Sets XMLEncoding().
    void SetXMLEncoding(const QString& value) { FXMLEncoding = value; }
    /// Writes the save area as a list of records of fields (field names from
    /// FieldDescr, else FIELDn).  EQelGridError "Cannot Create file ..." when the
    /// file cannot be written, or for an encoding the writer does not know.
    void SaveToXML(const QString& FileName, const QString& ListDescr, const QString& RecordDescr,
                   const QStringList& FieldDescr = QStringList(), bool ExportEmptyCells = false);
    /// Writes the save area as JSON rows (names when FieldDescr covers every column).
    void SaveToJSON(const QString& FileName, const QString& RecordDescr,
                    const QStringList& FieldDescr = QStringList());
    /// Reads the records of an XML document into rows; a missing or malformed file
    /// raises EQelGridError and leaves the grid as it was.  With fixed rows saved,
    /// attribute names (and, with LoadFieldDescr, leaf names) fill empty cells of
    /// row 0 and the records start below it, at the first normal row (at least 1).
    void LoadFromXML(const QString& FileName, bool LevelToRow = false, bool LoadFieldDescr = false);
    /// The aligned text listing (a new file, or after the lines of an existing one).
    void SaveToASCII(const QString& FileName, bool Unicode = false);
    /// The aligned text listing after the lines of an existing file.
    void AppendToASCII(const QString& FileName, bool Unicode = false);
    /// Fixed-width file: positions holds field widths and is extended by the grid.
    void SaveToFixed(const QString& FileName, TIntList& positions);
    /// Reads fields starting at 1-based positions (sorted by the grid); the last
    /// field runs to the end of the line.  MaxRows -1 (or 0): every line.
    void LoadFromFixed(const QString& FileName, TIntList& positions, bool DoTrim = true,
                       int MaxRows = -1);
    /// The aligned listing's lines (SaveToASCII without the file).
    QStringList BuildASCIILines();

    /// The options of the HTML export.
    THTMLSettings& HTMLSettings() { return *FHTMLSettings; }
    /// The options of the HTML export (read only).
    const THTMLSettings& HTMLSettings() const { return *FHTMLSettings; }
    /// The HTML document; dir is the folder prefix for picture files ("/" separators,
    /// ending in "/", or empty for the current folder).
    QString SaveToHTMLString(const QString& dir = QString());
    /// Writes the HTML document to a file (Show: open it afterwards).
    void SaveToHTML(const QString& FileName, bool Show = false, bool Unicode = false);
    /// Writes the HTML document after the lines of an existing file.
    void AppendToHTML(const QString& FileName, bool Show = false, bool Unicode = false);
    /// Puts the document on the clipboard as text/html (and the HTML clipboard
    /// envelope in its own format); Exception when there is no clipboard.
    void CopyToClipBoardAsHTML();
    /// Whether a cell's text is mark-up that goes into HTML as it stands
    /// (EnableHTML and a mark-up text); any other text is escaped.
    virtual bool IsHTMLMarkupCell(int ACol, int ARow, const QString& Text);
    /// The image list that image-list cells show by index (not owned; none by default).
    TGridImageList* GridImages() const { return FGridImages; }
    /// Sets GridImages().
    void SetGridImages(TGridImageList* Value) { FGridImages = Value; }

    /// Bulk merging (ColIndex, RowIndex: real indices).
    void MergeColumnCells(int ColIndex, bool MainMerge);
    /// Merges runs of equal texts in a row (see MergeColumnCells()).
    void MergeRowCells(int RowIndex, bool MainMerge);
    /// Splits every merged area of a column.
    void SplitColumnCells(int ACol);
    /// Splits every merged area of a row.
    void SplitRowCells(int ARow);
    /// Splits every merged area of the grid.
    void SplitAllCells();
    /// Joins column ColIndex2 into ColIndex1 (trimmed text1 + Separator + text2) and
    /// removes ColIndex2; EQelGridError for equal or missing columns.
    void MergeCols(int ColIndex1, int ColIndex2, const QString& Separator);

protected:
    // ---- The plain cell transfer: an explicit opt-in ----
    // Opts the class T of the grid in to the plain cell transfer. Opting in promises that
    // T's transfer steps (SaveCellText, LoadCellText, GetFloatText and the display hooks
    // DoGetDisplText, DoGetDisplWideText, GetGroupInfo) give for a cell without properties,
    // wide encoding or mark-up, with no callback set, what the string grid's own give (its
    // stored text), or that T's SaveCellView declines the cells where they do not; and,
    // with ownSaveCellView, that T's SaveCellView is the string grid's own. The opt-in
    // holds for objects of exactly T: a subclass of T (one that overrides LoadCellText,
    // say) takes the general steps until it opts in itself in its own constructor, so an
    // override is never skipped unnoticed. The string grid and the spreadsheet grid opt in
    // in their constructors.
    template <class T>
    void OptInPlainCellTransfer(const T*, bool ownSaveCellView)
    {
        FPlainTransferClass = &typeid(T);
        FOwnSaveCellView = ownSaveCellView;
    }
    // The grid is an object of exactly the class that opted in.
    bool ClassOptedIn() const
    {
        return FPlainTransferClass && *FPlainTransferClass == typeid(*this);
    }
    QString FXMLEncoding = QStringLiteral("ISO-8859-1");
    std::unique_ptr<THTMLSettings> FHTMLSettings = std::make_unique<THTMLSettings>();
    // Writes a picture of a cell graphic for the HTML export to FileName as JPEG
    // (pictures, bitmaps and icons; transparent parts on white); false when the
    // object holds no picture this grid can draw.
    virtual bool SaveCellPictureAsJPEG(TObject* Picture, const QString& FileName);
    TGridImageList* FGridImages = nullptr;
    // The document with picture files written to pictureDir + "images/" and
    // referenced as refPrefix + "images/imgN.jpg"; xmlEncoding names the
    // encoding in the XHTML declaration.
    QString BuildHTMLDocument(const QString& pictureDir, const QString& refPrefix,
                              const QString& xmlEncoding);
    // Writes `existing` lines, the header file, the document and the footer file.
    void WriteHTMLFile(const QString& FileName, const QStringList& existing, bool Show,
                       bool Unicode);

public:
    // ---- cell files and binary cell blocks (QelGridCellFile.cpp, CellBlock.h) ----
    /// The cell file: header "C,R", one "cw" width line per saved column, one line
    /// per non-empty saved cell; UTF-8, or UTF-16 LE with its mark when Unicode.
    void SaveToFile(const QString& FileName, bool Unicode = false);
    /// Reads a cell file (see SaveToFile()).
    void LoadFromFile(const QString& FileName);
    /// The cell stream form (UTF-16 LE lines, positions relative to the save area);
    /// a load stops before the first line that is not a cell or width line.
    void SaveToStream(QIODevice& Stream);
    /// Reads the cell stream form (see SaveToStream()).
    void LoadFromStream(QIODevice& Stream);
    /// Copies the cells of another TQelStringGrid through the stream form.
    void AssignCells(TObject* Source);
    /// The binary cell block of a rectangle (real columns) and of the save area.
    void SaveRectToBinStream(const TGridRect& Rect, QIODevice& Stream);
    /// The binary cell block of the save area.
    void SaveToBinStream(QIODevice& Stream);
    /// The binary cell block of the save area, into a file.
    void SaveToBinFile(const QString& FileName);
    /// Loads a block with its first cell at Point. A bad block raises ECellBlockError
    /// and changes nothing; cells beyond the grid are skipped unless the clipboard
    /// growth settings let the grid grow to hold them.
    void LoadAtPointFromBinStream(TGridCoord Point, QIODevice& Stream);
    /// Loads a block at the top-left corner; a whole grid's cells go to their grid
    /// positions (a whole grid saved without its fixed cells begins past them).
    /// Afterwards the rows whose column-0 graphic is a tree node are counted
    /// (NumNodes) and column 0 is repainted when there are any.
    void LoadFromBinStream(QIODevice& Stream);
    /// LoadFromBinStream() from a file.
    void LoadFromBinFile(const QString& FileName);
    /// Tree-node rows found by the last LoadFromBinStream.
    int NumNodes() const { return FNumNodes; }
    /// The same on bytes; the load answers the rectangle it wrote (Left > Right: none).
    QByteArray SaveRectToBinBytes(const TGridRect& Rect);
    /// LoadAtPointFromBinStream() on bytes; answers the rectangle written.
    TGridRect LoadAtPointFromBinBytes(TGridCoord Point, QByteArrayView Bytes);
    /// The identifier this grid writes into its blocks (unique within the machine's
    /// running programs, in practice).
    int64_t GridID() const { return FGridID; }
    /// Places a block that was read and checked already (ReadCellBlock); with
    /// RecordUndo every written text is registered with the undo component.
    TGridRect LoadAtPointFromBlock(TGridCoord Point, const TCellBlock& Block,
                                   bool RecordUndo = false);

    // ---- clipboard (QelGridClipboard.cpp, GridClipboard.h) ----
    // Text is tab-separated columns and line-separated rows; a cell holding a line
    // break, a tab or a leading quote is quoted, with its quotes doubled, so that it
    // reads back as the same one cell. With AllowRTFClipboard and AllowFmtClipboard
    // the grid also exchanges "Rich Text Format" and the private "TQelStringGrid
    // Cells" block (a MIME type of its own). Clipboard content is untrusted: a bad
    // block or a text beyond the grid's limits raises an error and changes nothing.

    /// How the cells of a paste came: from a cut of this grid (they move once: the paste
    /// relocates them as moved cells) or from a copy; told to CellsPasted().
    enum TClipOperation : uint8_t { coCut, coCopy };
    /// What the reader tells ImportNotification(): start, a new row, done, a selected row.
    enum TGridImportState : uint8_t { isImportStart, isImportNewRow, isImportDone, isImportSelRow };
    /// Multi-line cells go to the clipboard quoted, as spreadsheets expect.
    bool ExcelClipboardFormat() const { return FExcelClipboardFormat; }
    /// Sets ExcelClipboardFormat().
    void SetExcelClipboardFormat(bool value) { FExcelClipboardFormat = value; }
    /// Copies the selection (widened to whole merged areas).
    void CopySelectionToClipboard();
    /// Copies the save area's cells.
    void CopyToClipBoard();
    /// Copies the selection and empties it.
    void CutSelectionToClipboard();
    /// Copies the save area's cells and empties them.
    void CutToClipboard();
    /// Pastes at the selection's top-left; a smaller block fills a larger selection.
    void PasteSelectionFromClipboard();
    /// Pastes at the save area's first cell.
    void PasteFromClipboard();
    /// The selection as clipboard text.
    QString GetSelectionAsText();
    /// Pastes clipboard text at the selection.
    void SetSelectionAsText(const QString& Value);
    /// The clipboard text of a block (real columns; selectedOnly: only the disjunct
    /// selection's rows or columns).
    QString RangeAsText(const TGridRect& Block, bool SelectedOnly);
    /// Copies a block (see RangeAsText()).
    void CopyRangeToClipboard(const TGridRect& Block, bool SelectedOnly);
    /// Pastes the clipboard with its top-left at (ACol, ARow): the number of cells
    /// handled, with the pasted row and column counts.
    int PasteAt(int ACol, int ARow, int& Rows, int& Cols);
    /// PasteAt() with the given text instead of the clipboard.
    int PasteTextAt(int ACol, int ARow, const QString& Text, int& Rows, int& Cols);
    /// Widens the selection to hold whole merged areas.
    void ExtendSelectionToMergedCells();
    /// Stores one pasted text (undo, check boxes, the real column).
    virtual void PasteCellText(int ACol, int ARow, const QString& Text);
    /// Around a block paste and the fill of a smart paste; nothing here.
    virtual void BeginClipboardPaste();
    /// See BeginClipboardPaste().
    virtual void EndClipboardPaste();
    /// After cells were pasted: where the copied block came from ((-1, -1): another
    /// window), the block written and the last clipboard operation. Here it marks the
    /// grid modified; a spreadsheet relocates the formulas of the pasted cells.
    virtual void CellsPasted(TGridCoord SourceTopLeft, const TGridRect& Target,
                             TClipOperation LastOp);
    /// Told by the readers about their progress; nothing here.
    virtual void ImportNotification(TGridImportState AState, int ARow);
    /// The top-left cell of the block this grid last copied or cut.
    TGridCoord ClipTopLeft() const { return FClipTopLeft; }
    /// Whether this grid last copied or cut.
    TClipOperation ClipLastOp() const { return FClipLastOp; }
    /// Where a pasted text was copied from: ClipTopLeft when the text is what this
    /// grid last put on the clipboard, else (-1, -1) (another window, or another
    /// copy since).
    TGridCoord ClipSourceOf(QStringView Text) const;
    /// True while PasteSelectionFromClipboard or PasteFromClipboard runs (the
    /// after-load hook at their end then knows the pasted cells were handled).
    bool ClipboardPasting() const { return FClipboardPasting; }
    /// After an undo or redo wrote back the texts of these cells (real columns): a
    /// spreadsheet brings them and what reads them up to date; nothing here.
    virtual void CellsRestored(const std::vector<TGridCoord>& Cells) { (void)Cells; }
    /// After a cut emptied the cells of Source (a spreadsheet brings the cells
    /// that read them up to date); nothing here.
    virtual void CellsCut(const TGridRect& Source) { (void)Source; }

    // ---- Cell painting (QelGridPaint.cpp) ----------------------------------------------
    /// The look of one cell as GetVisualProperties computes it.
    struct TCellVisual {
        /// The drawing state (selected, focused, fixed, ...).
        TGridDrawState State;
        /// The background.
        TBrush Brush;
        /// The end colour of a gradient background (clNone: none).
        TColor ColorTo = clNone;
        /// The start colour of the lower half of a mirrored gradient.
        TColor MirrorColor = clNone;
        /// The end colour of the lower half of a mirrored gradient.
        TColor MirrorColorTo = clNone;
        /// The font of the text.
        TFont Font;
        /// The horizontal alignment.
        TAlignment HA = taLeftJustify;
        /// The vertical alignment.
        TVAlignment VA = vtaTop;
        /// Whether the text wraps.
        bool WW = false;
        /// The direction of the gradient.
        TGradientDirection GD = GradientVertical;
    };

    /// Paints a cell completely on any canvas (widget, QImage, PDF page, printer).
    void PaintCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    /// Paints only background and grid lines; a selected cell counts as active row.
    void PaintCellExt(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect,
                      TGridDrawState AState);
    /// What GetVisualProperties is asked for one cell.
    struct TVisualRequest {
        int Col = 0;           ///< the cell's column (displayed when Remap)
        int Row = 0;           ///< the cell's row
        TGridDrawState State;  ///< the state the cell is drawn in; the answer may add to it
        bool Print = false;    ///< print fonts and the print colour hook
        bool Select = false;   ///< apply selection colours
        bool Remap = true;     ///< Col is a displayed column
    };
    /// Everything a cell's look depends on, in a fixed order of steps (later ones win);
    /// the word wrap starts from WordWrap().
    virtual TCellVisual GetVisualProperties(const TVisualRequest& In);
    /// The same with the request spelled out.
    TCellVisual GetVisualProperties(int ACol, int ARow, TGridDrawState AState, bool Print,
                                    bool Select, bool Remap);
    /// Fixed for painting: footer rows, fixed right columns, fixed rows and columns (on
    /// the base cell of a merged range), else OnIsFixedCell.
    virtual bool IsFixed(int ACol, int ARow);
    /// Drawn as selected (fixed rows and columns never are).
    bool IsSelected(int ACol, int ARow);
    /// Whether selection colours show now: ShowSelection, and focus or no AutoHideSelection.
    bool SelectionVisible() const;
    /// The pixel rectangle of a cell; for a merged cell the whole merged area.
    TRect CellRectEx(int ACol, int ARow) const;
    /// Repaints one cell (its whole merged area) later.
    void RepaintCell(int ACol, int ARow);
    /// Repaints one row later.
    void RepaintRow(int ARow);
    /// Repaints one column later.
    void RepaintCol(int ACol);
    /// Repaints a rectangle of cells later.
    void RepaintRect(const TGridRect& R);
    void Paint(TCanvas& canvas) override;
    /// Increases by one at the end of every paint pass. Painting cells with PaintCell
    /// outside a paint pass (pictures, pages): call NextPaintPass after each picture so
    /// that merged areas are painted again in the next one.
    int32_t PaintID() const { return FPaintID; }
    /// Starts a new paint pass (see PaintID()).
    void NextPaintPass();
    /// The control's border colour (set by SetLook).
    TColor BorderColor() const { return FBorderColor; }
    /// The row under the mouse with HoverRow on (-1: none).
    int HoverRowIdx() const { return FHoverRowIdx; }
    /// Sets HoverRowIdx().
    void SetHoverRowIdx(int ARow);
    /// Follows the mouse with the hover row (called on every mouse move).
    void UpdateHoverRow(int x, int y);
    void MouseLeave() override;

    /// The grid's own grid lines (the platform's are held at 0 and never drawn, so
    /// TCustomGrid::GridLineWidth, the layout's, stays 0 while this one answers).
    int GridLineWidth() const { return FGridLineWidth; }
    /// Sets GridLineWidth().
    void SetGridLineWidth(int value) override;
    /// The colour of the grid lines between fixed cells (FixedGridLineColor() by another name).
    TColor GridFixedLineColor() const { return FixedGridLineColor(); }
    /// Sets GridFixedLineColor().
    void SetGridFixedLineColor(TColor value) { SetFixedGridLineColor(value); }
    /// Remembered; the platform's default drawing stays off.
    bool DefaultDrawing() const { return FOwnDefaultDrawing; }
    /// Sets DefaultDrawing().
    void SetDefaultDrawing(bool value) override;

    /// The style of fixed cells.
    TGridLook Look() const { return FLook; }
    /// Applies the look's colours (only when the value changes), see QelGridPaint.cpp.
    void SetLook(TGridLook value);
    /// The fixed-cell gradient colours.
    TControlLook& ControlLook() { return FControlLook; }
    /// The fixed-cell gradient colours (read only).
    const TControlLook& ControlLook() const { return FControlLook; }

    // ---- Measuring, auto-sizing, wheel and zoom (QelGridMeasure.cpp) -------------------
    /// Width (cx) and height (cy) of the cell's shown text in pixels. VS: the height of
    /// the text wrapped into the cell's width; SB: 17 pixels kept free on the right.
    TSize GetCellTextSize(int ACol, int ARow, bool VS = false, bool SB = false);
    /// Sizes a column to its widest text (plus Padding).
    void AutoSizeCol(int ACol, int Padding = 0);
    /// Sizes every column to its texts (the fixed ones with DoFixedCols).
    void AutoSizeColumns(bool DoFixedCols, int Padding = 0);
    /// Sizes a row to its highest text (plus Padding).
    void AutoSizeRow(int ARow, int Padding = 0);
    /// Sizes every row to its texts (the fixed ones with DoFixedRows).
    void AutoSizeRows(bool DoFixedRows, int Padding = 0);
    /// Changes ZoomFactor and every size by Step, within -20 .. 20.
    void Zoom(int Step);
    /// The zoom step, -20 .. 20 (0: none).
    int ZoomFactor() const { return FZoomFactor; }
    /// Sets ZoomFactor().
    void SetZoomFactor(int value);
    /// Rows per notch when WheelIncrement is below 1: the system's lines per notch
    /// minus 1, at least 1 (read at creation; tests may set it).
    int SystemWheelStep() const { return FSystemWheelStep; }
    /// Sets SystemWheelStep().
    void SetSystemWheelStep(int value) { FSystemWheelStep = value < 1 ? 1 : value; }
    /// Reads the system setting again (QStyleHints::wheelScrollLines).
    void ReadSystemWheelStep();
    // ---- sizing after loading and while typing ----
    /// Runs after every load (and after reading the grid's description): MinColWidth
    /// becomes 10 and MinRowHeight DefaultRowHeight, the first time only and only where
    /// they are still 0; with AutoSize the normal columns are then sized with padding 4.
    void SizeAfterLoad();
    /// With SizeWhileTyping on, sizes the edited cell's row (column) to the text being
    /// typed; the editor follows the cell, and it is reopened with the caret at the end
    /// when the row's growth scrolled the grid.
    void SizeWhileTypingStep();
    /// Limit rule: equal limits keep the value; a positive minimum raises, a positive
    /// maximum lowers.
    static int ClampToLimits(int value, int minimum, int maximum);
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // ---- Editing and navigation (edit/QelGridEdit.cpp, edit/QelGridNav.cpp) ----
    // The in-place editor's life: opening (MayShowEditor), the cell moves it allows
    // (SelectCell), the commit of the typed value (ValidateCell), the editor's keys, the grid's
    // keys and mouse, and the cell hints. Cells are given as displayed columns unless a
    // callback says otherwise (OnCellValidate gets the real column).
    /// Keyboard and navigation settings.
    TNavigation& Navigation() { return FNavigation; }
    /// Keyboard and navigation settings (read only).
    const TNavigation& Navigation() const { return FNavigation; }
    /// Extends TCustomGrid::SetOptions to remember whether editing is wanted at all: the
    /// grid switches goEditing per cell while the current cell moves.
    void SetOptions(TGridOptions value) override;
    /// Editing is switched on for the grid (goEditing as the host set it).
    bool EditingEnabled() const { return Options().Contains(goEditing) || FEditingSwitchedOff; }

    /// The grid's modified flag (set by accepted edits and the Insert and Delete keys).
    bool Modified() const { return FModified; }
    /// Sets Modified().
    void SetModified(bool value) { FModified = value; }
    /// Items of the combo editors (edComboEdit, edComboList), range and step of the spin
    /// editors (edSpinEdit, edFloatSpinEdit).
    QStringList& ComboItems() { return FComboItems; }
    /// The items of the combo editors (read only).
    const QStringList& ComboItems() const { return FComboItems; }
    /// The smallest value of the spin editors.
    double SpinMin() const { return FSpinMin; }
    /// The largest value of the spin editors.
    double SpinMax() const { return FSpinMax; }
    /// The step of the spin editors.
    double SpinStep() const { return FSpinStep; }
    /// Sets the range and step of the spin editors.
    void SetSpinRange(double minValue, double maxValue, double step = 1.0);

    /// The look-up list (with Navigation.LookupHistory edited texts join it).
    QStringList& LookupItems() { return FLookupItems; }
    /// The look-up list (read only).
    const QStringList& LookupItems() const { return FLookupItems; }
    /// Typing in a grid that does not edit jumps to the first row of the sorted column whose
    /// text begins with the typed characters (Navigation.AutoGotoWhenSorted); the
    /// characters typed so far with AutoGotoIncremental.
    const QString& AutoGotoText() const { return FAutoGotoText; }

    /// Whether the editor is open.
    bool EditMode() const { return EditorVisible(); }
    /// Whether an edit is pending (the editor was opened and not committed yet).
    bool Editing() const { return FEditing; }
    /// Whether ValidateCell() is running.
    bool Validating() const { return FValidating; }
    /// The editor type of the edit in progress.
    TEditorType EditControl() const { return FEditControl; }
    /// The text the edited cell held when the editor opened (Escape writes it back).
    const QString& CellCache() const { return FCellCache; }
    /// The text of the edited cell before the edit, as validation compares it.
    const QString& OldCellText() const { return FOldCellText; }
    /// The cell the last ValidateCell decided on (real column; (-1, -1) when it
    /// decided nothing) and the text that cell held before the edit.
    TGridCoord ValidatedCell() const { return FValidatedCell; }
    /// See ValidatedCell().
    const QString& ValidatedOldText() const { return FValidatedOldText; }
    /// The value the last validation committed.
    const QString& NewCellText() const { return FNewCellText; }
    /// The cell the editor was last opened on.
    TGridCoord OldCell() const { return TGridCoord{FOldCol, FOldRow}; }
    /// The character typed that opened the editor (null when opened otherwise).
    QChar StartEditChar() const { return FStartEditChar; }
    /// Clicks on cells go to the formula being edited (DoEditCellClick) instead of moving.
    bool CellSelectorMode() const { return FCellSelectorMode; }
    /// Sets CellSelectorMode().
    void SetCellSelectorMode(bool value) { FCellSelectorMode = value; }

    /// Focus the grid, go to the cell (scrolled into view) and open the editor there.
    void EditCell(int ACol, int ARow);
    /// Opens the editor on the current cell.
    void ShowInplaceEdit();
    /// Closes the editor (its text goes to the cell) and validates.
    void HideInplaceEdit();
    /// Ends an edit from an editor with the key that ended it (Enter, Tab, arrows).
    void DoneInplaceEdit(TKey Key, TShiftState Shift);
    /// Commits NewValue to the edited cell: OnCellValidate, DoCellEdited, undo, write-back.
    /// False when refused (the user stays in the editor). Called with no edit pending, it
    /// commits to the current cell.
    virtual bool ValidateCell(const QString& NewValue);
    /// Whether a cell can be edited: editing on, not read-only, not fixed unless allowed,
    /// and OnCanEditCell agrees.
    bool IsEditable(int ACol, int ARow);
    /// The stored text of the current cell (its base cell when merged; with VirtualEdit as
    /// the display hook shows it).
    QString CurrentCell();
    /// The value of the edit in progress: the open editor's text, else the stored text of
    /// the edited cell (which may no longer be the current one).
    QString PendingEditText() const;
    /// Sets CurrentCell().
    void SetCurrentCell(const QString& value);
    /// The Enter step from (ACol, ARow): forward or back, opening the editor after it when
    /// EditAfter (and StepAutoEdit) allow. Runs only with StepOnEnter unless forced.
    void StepToNextCell(int ACol, int ARow, bool EditAfter, bool Forward, bool Force = false);
    /// StepAuto: the editor is full (length limit or edit mask); commits and steps on.
    void EditorFull();
    /// Runs after an accepted value; recomputes the column footer here.
    virtual void DoCellEdited(int ACol, int ARow);
    /// Writes FCellCache back into the current cell (Escape).
    virtual void CancelEdit();

    /// For the editor controls: the character filter of the current editor type, the
    /// editor's focus and its key releases (with caret index and caret point).
    TEditorFilterContext EditorFilterContext() const;
    /// See EditorFilterContext().
    QChar FilterEditorKey(QChar ch, const QString& text, int selStart, int selLength) const;
    /// Sets EditorFocused().
    void SetEditorFocused(bool focused) { FEditorFocus = focused ? 1 : 0; }
    /// Whether the editor has the focus (see EditorFilterContext()).
    bool EditorFocused() const;
    /// See EditorFilterContext().
    void EditorKeyReleased(const QString& text, int caretIndex, TPoint caretPoint);
    /// The edit mask of a cell (OnGetEditMask); empty for none.
    virtual QString GetEditMask(int ACol, int ARow);
    /// The window that shows the editor, for its caret, its selection and the formula hint
    /// (QelEditorHost.h): the one set here (not owned), else the grid's host when it
    /// implements the interface. Without one the grid keeps the caret of its emulated
    /// editor (at the end of the text unless set).
    void SetEditorHost(IQelEditorHost* host) { FEditorHost = host; }
    /// The window that shows the editor (see SetEditorHost()), or nullptr.
    IQelEditorHost* EditorHost() const;
    /// The editor's caret index.
    int EditorSelStart() const;
    /// The length of the editor's selection from the caret.
    int EditorSelLength() const;
    /// Selects length characters of the editor's text from start.
    void SetEditorSelection(int start, int length);
    /// The hint beside the editor's caret (rich text) and whether it is showing.
    void ShowEditHint(const QString& text, TPoint caretPoint, int maxWidth);
    /// Hides the hint beside the editor's caret.
    void HideEditHint();
    /// Whether the hint beside the editor's caret is showing.
    bool EditHintShowing() const { return FEditHintShowing; }

    /// The cell whose hint showed last ((-1, -1): none).
    TGridCoord LastHintPos() const { return FLastHintPos; }
    /// The hint text for a point shows in the grid's own hint window (see above).
    bool HintUsesInternalWindow(const QString& hintText) const;
    bool HintRequest(int x, int y, QString& hintText, TPoint& hintPos) override;

    // Entry points of the host, extended.
    void KeyDown(TKey& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void CharTyped(QChar ch) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    /// A click on a header cell of the sort row sorts (QelGridSort.cpp).
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    bool EditorKeyDown(TKey& key, TShiftState shift, int selStart, int selLength,
                       int textLength) override;
    bool EditorKeyPress(QChar& key) override;
    void EditorTextChanged(const QString& text) override;
    void EditorExit() override;

protected:
    // ---- Display hooks ----
    // OnGetDisplText, address anchors, group counts.
    void DoGetDisplText(int ACol, int ARow, QString& Value) override;
    virtual void DoGetAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
    virtual void DoGetWordWrap(int ACol, int ARow, bool& WordWrap);
    virtual void DoIsPasswordCell(int ACol, int ARow, bool& IsPassword);
    // Row grouping (specified with tree nodes): true for a group header row,
    // with the group's row span and its number of sub-groups.
    virtual bool GetGroupInfo(int ARow, int& RowSpan, int& SubGroups);
    // Turns the address found at `pos` of `text` into a mark-up anchor.
    virtual QString MakeURLAnchor(const QString& text, int pos);
    void GetVisualDefaults(int ACol, int ARow, TFont& AFont, TBrush& ABrush,
                           TCellVisualDefaults& Defaults) override;
    void LastRowChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

    // ---- Cell painting: hooks and state (QelGridPaint.cpp) ----------------------------
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    virtual void DrawCellContent(TCanvas& ACanvas, int ACol, TGridDrawState AState, TRect ARect,
                                 int ARow);
    // Plain text (mark-up and rich text go to the rich renderer) in the inner rectangle.
    virtual void DrawCellText(TCanvas& ACanvas, int ACol, int ARow, TRect ARect,
                              TGridDrawState AState, const TFont& AFont, TAlignment HA,
                              TVAlignment VA, bool WW);
    TRect PaintNodeParts(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect);  // text rect
    // Fires OnGetCellColor after the active-cell headers and the cell's own colours.
    virtual void DoGetCellColor(int ACol, int ARow, TFont& AFont, TBrush& ABrush,
                                TGridDrawState AState);
    virtual void DoGetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush& ABrush,
                                     TFont& AFont);
    virtual void DoGetCellBorder(int ACol, int ARow, TPen& APen, TCellBorders& Borders);
    // The print font for a cell; printing replaces the font unless it prints with the
    // display fonts. Default: the display font stays.
    virtual void GetPrintFont(int ACol, int ARow, bool FixedCell, TFont& AFont);
    // Disjunct selection modes: false when the mode is off; else Selected tells whether
    // the row (column, cell) is in the selected list.
    virtual bool DisjunctRowSelected(int /*ARow*/, bool& /*Selected*/) { return false; }
    virtual bool DisjunctColSelected(int /*ACol*/, bool& /*Selected*/) { return false; }
    virtual bool DisjunctCellSelected(int /*ACol*/, int /*ARow*/, bool& /*Selected*/)
    {
        return false;
    }
    // Enabled-rows mode: false for a disabled row.
    virtual bool RowEnabled(int /*ARow*/) { return true; }
    // The sort indicator of a header cell: 0 none, 1 ascending, 2 descending.
    // 0: no glyph; 1: ascending; 2: descending (the sort row's header cells).
    virtual int SortIndicator(int ACol, int ARow);
    // The header cell of the active cell (ActiveCellShow): the current row's cell in the
    // last fixed column, or the current column's cell in the last fixed row.
    bool IsActiveHeader(int ACol, int ARow) const;
    // Fixed-cell edges of the looks drawn after the text.
    void DrawFixedCellEdges(TCanvas& ACanvas, const TRect& ARect, bool Fixed);
    void DrawListViewHeader(TCanvas& ACanvas, const TRect& ARect, bool Hot, bool Pressed);
    // The cell painting core (full: PaintCell; not full: PaintCellExt).
    void PaintCellCore(TCanvas& ACanvas, int ACol, int ARow, TRect ARect, TGridDrawState AState,
                       bool Full);
    // Its steps: a covered cell of a merged range paints the range's base cell (true when
    // the cell was covered); the background; the grid lines.
    bool PaintCoveredCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect,
                          TGridDrawState AState, bool Full);
    void PaintCellBackground(TCanvas& ACanvas, int ACol, const TRect& ARect, const TCellVisual& v);
    void PaintCellGridLines(TCanvas& ACanvas, int ACol, const TRect& ARect, bool FixedLines,
                            TColor BrushColor);
    // The steps of GetVisualProperties, in their order.
    bool VisualFontAndProperties(const TVisualRequest& In, int realCol, TCellVisual& Out);
    void VisualBackground(const TVisualRequest& In, int realCol, bool ownColor, TCellVisual& Out);
    void VisualColourHooks(const TVisualRequest& In, TCellVisual& Out);
    void VisualSelection(const TVisualRequest& In, TCellVisual& Out);
    // The dotted focus rectangle.
    static void DrawFocusRect(TCanvas& ACanvas, const TRect& r);
    // SelectionRectangle: the frame around the visible part of the selected range.
    void DrawSelectionRectangle(TCanvas& ACanvas);
    // Repaints the grid when a look setting changed.
    void LookChanged() override;
    // Settings of a new grid (constructor).
    void InitPainting();
    // True while the grid is being loaded from a stored description (SetLook then keeps
    // the colours).
    bool FLoading = false;
    TColor FBorderColor = clNone;

    int32_t FPaintID = 1;
    int FHoverRowIdx = -1;
    int FGridLineWidth = 1;
    bool FOwnDefaultDrawing = true;
    const std::type_info* FPlainTransferClass = nullptr;  // OptInPlainCellTransfer
    bool FOwnSaveCellView = false;
    TGridLook FLook = glXP;
    TControlLook FControlLook{this};
    // Working copies of the fixed-cell gradient colours (ControlLook writes and SetLook).
    TColor FGradFrom = clNone, FGradTo = clNone, FGradMirrorFrom = clNone, FGradMirrorTo = clNone;
    TColor FGradHoverFrom = clNone, FGradHoverTo = clNone, FGradHoverMirrorFrom = clNone;
    TColor FGradHoverMirrorTo = clNone, FGradHoverBorder = clNone;
    TColor FGradDownFrom = clNone, FGradDownTo = clNone, FGradDownMirrorFrom = clNone;
    TColor FGradDownMirrorTo = clNone, FGradDownBorder = clNone;
    TColor FSortHeaderColor = clNone;
    friend class TControlLook;
    // r grown by the widths and heights of span.X columns and span.Y rows after the cell's.
    TRect SpanRect(TRect r, int ACol, int ARow, TPoint span) const;

    // ---- Measuring, wheel and zoom: state (QelGridMeasure.cpp) --------------------------
    // The font a cell's text is measured with (FixedFont or Font, cell properties, the
    // active-cell bold, the zoom).
    void GetMeasureFont(int ACol, int ARow, TFont& AFont);
    bool WheelNotch(bool towardsUser, TShiftState shift, TPoint mousePos);
    // The widest line of a shown text without wrapping, in the canvas font.
    int NaturalTextWidth(TCanvas& ACanvas, const QString& AText, int* ALines);
    // A canvas without a device that measures text (never the paint canvas).
    TCanvas& MeasureCanvas();
    std::unique_ptr<TCanvas> FTextMeasure;
    long long FWheelRest = 0;
    int FZoomFactor = 0;
    bool FLoadLimitsSet = false;  // SizeAfterLoad set the limits' defaults once
    int FSystemWheelStep = 2;

    // ---- Hidden columns and rows: the data model ----
    // Hides a real column: its width is saved, the widths of the displayed columns right of it
    // shift left, ColCount drops by one; texts and objects stay.
    void HideColumnData(int realCol);
    void UnHideColumnData(int realCol);
    // Takes a displayed row out of the store into FGridItems (texts and objects
    // move with it) and puts a hidden real row back.
    void HideRowData(int displRow);
    void UnHideRowData(int realRow);
    // The record of a hidden real row, or null.
    TGridItem* HiddenRowItem(int realRow) const;

    // ---- Hooks of features to come ----
    // Floating footer.
    virtual bool FloatingFooterVisible() const { return false; }
    virtual void SetFloatingFooterVisible(bool) {}
    virtual int FloatingFooterStyle() const { return 0; }
    // Tree nodes: whether the grid has any.
    bool HasNodes() const { return FNumNodes > 0; }
    // The node rows among the displayed rows fromRow .. toRow are about to lose their
    // column-0 graphic (a clear or a row removal): they no longer count as nodes.
    virtual void ForgetNodesInRows(int /*fromRow*/, int /*toRow*/) {}
    // Per-row lists (modified rows, enabled rows, disjunct row selection).
    virtual void InsertRowListEntries(int /*RowIndex*/, int /*RCount*/) {}
    virtual void DeleteRowListEntries(int /*RowIndex*/, int /*RCount*/, bool /*AllLists*/) {}
    // ---- editing: row states and filters around edits ----
    // An accepted or refused edit changed a row's text (grids with fixed columns): the
    // row-state list marks it modified and repaints its marker cell.
    virtual void MarkRowModified(int /*ARow*/) {}
    // Row filters around the Insert key: SuspendFilter switches an active filter off and
    // says whether it did; RestoreFilter switches it on again, keeping the (displayed) row
    // KeepRow shown, so the new empty row is not filtered away at once. Called in pairs only.
    virtual bool SuspendFilter() { return false; }
    virtual void RestoreFilter(int /*KeepRow*/) {}
    // Disjunct selection: true when active, with the selected rows (columns).
    virtual bool DisjunctRowSelection(std::vector<int>& /*Rows*/) { return false; }
    virtual bool DisjunctColSelection(std::vector<int>& /*Cols*/) { return false; }
    // Clears the disjunct row selection (a wheel move of the current row starts afresh).
    virtual void ClearRowSelect() {}
    // Cell controls.
    virtual bool HasCellControls() const { return false; }
    virtual void MoveCellControls(int /*FromRealRow*/, int /*Delta*/) {}
    virtual void DropCellControls(int /*FirstRow*/, int /*LastRow*/) {}
    virtual void CellControlsUpdate() {}
    virtual void RepaintSearchFooter() {}

    // ---- State ----
    THiddenColumnStore FHiddenCols;  // hidden columns by real index, with their widths
    THiddenRowStore FGridItems;      // hidden rows, ascending real index
    // ---- hidden rows and sorting: state ----
    int32_t FFilterLevel = 0;
    TSortSettings FSortSettings;
    TSortIndexList FSortIndexes;
    std::vector<int> FIgnoreColumns;
    std::vector<int> FSortRowXRef;
    std::vector<int> FUnSortRowXRef;
    int32_t FSortDir = 1;
    int32_t FSortRow = 0;
    uint32_t FSortTime = 0;
    // Takes displayed rows (ascending, valid) out into hidden-row records and puts
    // records back at their places; both in one pass over the store.
    void HideDisplayedRows(std::vector<int> rows, int level, bool recordHeights, bool notify);
    void RestoreHiddenRows(THiddenRowStore::TItems items, bool notify);
    int32_t FMaxColCount = 0;
    int32_t FMaxRowCount = 0;
    bool FFixedColAlways = false;
    bool FFixedRowAlways = false;
    int32_t FFixedFooters = 0;
    int32_t FFixedRightCols = 0;
    QString FFloatFormat = QStringLiteral("%.2f");
    bool FShowNullDates = true;
    bool FClearTextOnly = false;
    bool FSaveHiddenCells = false;
    bool FNilObjects = false;       // clearing detaches objects instead of freeing them
    bool FBlockCellChange = false;  // ClearRect sends no notification
    QString FSearchText;
    std::vector<TGridChangeNotifier*> FNotifiers;
    TQelGridUndoRedo* FUndoRedo = nullptr;

    bool FAutoNumAlign = false;
    TAlignment FDefaultAlignment = taLeftJustify;
    TVAlignment FVAlignment = vtaTop;
    bool FMultilinecells = false;
    bool FEnhTextSize = false;
    bool FEnableHTML = true;
    QChar FPasswordChar = u'*';
    bool FURLShow = false;
    bool FURLFull = false;
    bool FURLShowInText = false;
    TColor FURLColor = clBlue;
    TGrouping FGrouping;
    TCellNode FCellNode;
    TMouseActions FMouseActions;

    // --- Comma-separated files: protected part (QelGridCsv.cpp) ---
    // The whole file as text, and the shared reading and writing steps.
    QString DecodeCsvBytes(QByteArrayView bytes) const;
    QString BuildCsvText();
    // The same text as UTF-8 bytes (BuildCsvText().toUtf8()), built as bytes
    // directly where the writer allows, without the whole text in between.
    QByteArray BuildCsvUtf8();
    void WriteCsvFile(const QString& FileName, const QString& text, bool Unicode);
    // Takes the text over: it is released before AfterFileLoad runs.
    void LoadCsvText(QString text, int MaxRows, bool inserting);

    // ---- cell files and binary cell blocks: state ----
    static int64_t NewGridID();
    int64_t FGridID = NewGridID();
    void CellFileLines(QStringList& lines, bool streamForm);
    void LoadCellFileLines(const QStringList& lines, bool streamForm);
    // ---- clipboard: state ----
    TGridCoord FClipTopLeft{-1, -1};
    // The text this grid last put on the clipboard (its hash and length).
    size_t FClipTextHash = 0;
    qsizetype FClipTextSize = -1;
    TClipOperation FClipLastOp = coCut;
    bool FClipboardPasting = false;
    bool FPasteAll = false;
    bool FExcelClipboardFormat = false;
    // The clipboard keys (with AllowClipboardShortCuts); true when the key was one.
    bool ClipboardKey(TKey& key, TShiftState shift);

    // ---- Editing and navigation: hooks and state (QelGridEdit.cpp, QelGridNav.cpp) -------------
    // A read-only cell is not editable; nothing is without editing switched on; then
    // OnCanEditCell (row before column).
    virtual void DoCanEditCell(int ACol, int ARow, bool& CanEdit);
    virtual void DoGetEditorType(int ACol, int ARow, TEditorType& AEditor);
    // OnRowChanging, OnColChanging, OnCellChanging for a move of the current cell.
    virtual void DoCellChanging(int NewCol, int NewRow, bool& Allow);
    virtual void StartEditTracking(int ACol, int ARow);
    virtual void DoEditHint(const QString& EditText, TPoint CaretPoint, int CaretIndex);
    virtual void DoEditFormulaMode(bool Flag);
    virtual void DoEditCellClick(int ACol, int ARow);
    // Whether the editor may open now; opening it starts an edit.
    virtual bool MayShowEditor();
    bool SelectCell(int col, int row) override;
    bool CanEditShow() override;
    TInplaceEditorSpec CreateEditor() override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    bool BeginColumnSize(int col) override;
    void ColumnSizing(int col, int& width) override;
    void EndColumnSize(int col) override;
    bool BeginRowSize(int row) override;
    void SelectionMoved(const TGridRect& oldSel) override;

    TNavigation FNavigation;
    bool FModified = false;
    bool FOldModified = false;
    QStringList FComboItems;
    double FSpinMin = 0.0;
    double FSpinMax = 100.0;
    double FSpinStep = 1.0;
    bool FEditing = false;
    bool FValidating = false;
    QString FCellCache;
    int32_t FOldCol = -1;
    int32_t FOldRow = -1;
    QString FOldCellText;
    TGridCoord FValidatedCell{-1, -1};
    QString FValidatedOldText;
    QString FNewCellText;
    TEditorType FEditControl = edNormal;
    QChar FStartEditChar;
    QString FEditText;
    bool FCellSelectorMode = false;
    TGridCoord FLastHintPos{-1, -1};
    QStringList FLookupItems;
    QString FAutoGotoText;

private:
    int FNumNodes = 0;
    // The steps QSort and QSortIndexed share: the normal rows sorted on the levels
    // (column, direction 1 or -1), the current row and the scroll position kept as the
    // navigation settings say.
    void SortNormalRows(const std::vector<std::pair<int, int>>& levels);
    // ---- Editing and navigation: private steps ----
    bool FEditingSwitchedOff = false;  // goEditing off for the current cell only
    bool FForceSelect = false;         // SelectCell answers yes at once
    bool FLoadingEditor = false;       // the grid itself puts text into the editor
    bool FStartCharPending = false;    // FStartEditChar not yet delivered to the editor
    int8_t FEditorFocus = -1;          // -1: not told by a host
    bool FExitingEditor = false;       // the editor lost the focus: a refusal closes it
    bool FEditorWordWrap = false;      // the open editor is the multi-line one
    TGridCoord FRowUpdate{-1, -1};     // (old row, new row) of a move for OnRowUpdate
    bool FReopenEditor = false;        // AlwaysEdit: the editor was open when the cell moved
    IQelEditorHost* FEditorHost = nullptr;
    int FEmuSelStart = -1;  // emulated editor: caret index, -1 for the end
    int FEmuSelLength = 0;
    bool FEditHintShowing = false;
    bool FEditorSpecWordWrap() const { return FEditorWordWrap; }
    void setCellEditing(bool on);
    bool hasClickableControl(int ACol, int ARow);
    bool navKey(TKey& key, TShiftState shift);
    // The smart paste's steps (QelGridClipboard.cpp): one filled cell, and the fill of a
    // one-column or one-row selection (true when it was a series, TFillSeries).
    void putFillCell(int c, int r, QString v, bool first, TGridCoord from);
    bool fillLine(const TGridRect& S, int rows, int cols);
    // navKey's plain arrows (no Ctrl, no row select) within the scrollable cells:
    // appending on Down, wrapping at the edges, skipping fixed cells.
    bool arrowKey(TKey key, bool sh, const TGridRect& cells);
    bool insertRowKey();
    bool deleteRowKey();
    bool tabKey(TShiftState shift);
    bool stepTarget(int& col, int& row, bool forward, TAdvanceDirection dir, bool& added);
    bool commitPending();
    void platformKeyDown(TKey& key, TShiftState shift);
    void autoSizeColumn(int col);
    void refusedInEditor();
    // The text the editor was given for a cell and the text the cell stored then.
    struct TEditShown {
        TGridCoord Cell{-1, -1};  // base cell, real column
        QString Shown;
        QString Stored;
        bool Active = false;  // the two differ
    };
    TEditShown FEditShown;
    // The keypad's decimal key was pressed: its character becomes the decimal separator.
    bool FDecimalKeyDown = false;
    QChar decimalKeyChar(QChar ch);
    // Ctrl+Up/Down with CursorMoveRows: the selected rows move one row up or down.
    bool moveSelectedRows(int delta);
    // Arrow moves over fixed cells (IsFixed) with SkipFixedCells; true when handled.
    bool skipFixedCells(int dx, int dy, bool extend);
    // The current cell's text holds a mark-up control: Enter, F2 and typing do nothing.
    bool currentHasMarkupControl();
    // AutoGotoWhenSorted: the typed character searches the sorted column.
    bool autoGotoChar(QChar ch);
    // The text of an editor that opened without mark-up, as the cell stores it.
    QString editorValueToCell(const QString& value) const;
    // The address under the pointer in a mark-up cell ((col, row) displayed).
    QString anchorAt(int col, int row, int x, int y);
    void ShiftRowsForRemoval(int RowIndex, int RCount);
    void FixRowAfterRemoval(int savedRow, int savedTopRow);
};
