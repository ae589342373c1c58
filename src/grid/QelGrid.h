// TQelStringGrid: the grid component of text cells.
//
// One class; its implementation is split by concern, a folder each:
//   core/   the class spine: construction, counts, index mapping between real and
//           displayed rows and columns, change notification, typed cell access
//   cells/  display text, number formats, rich text, merged ranges, text helpers
//   look/   painting, measuring and auto-sizing, colours and looks
//   edit/   the in-place editor, keys and mouse, clipboard and smart paste, undo
//   rows/   hidden rows and columns, clearing, inserting and removing rows, sorting
//   files/  CSV, cell files and binary cell blocks, XML and JSON, text, HTML
// The headers of the grid's public classes sit at the top of the folder.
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
#include "edit/EditorFilter.h"
#include "rows/GridSort.h"
#include "rows/HiddenColumnStore.h"
#include "rows/HiddenRowStore.h"
#include "HtmlExport.h"
#include "QelEditorHost.h"
#include "QelNavigation.h"
#include "QelObj.h"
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
class QIODevice;  // cell files and binary cell blocks
struct TCellBlock;
class TGridImageList;  // image-list cells

// How a cell's shown text is to be laid out by the painter.
struct TCellTextLayout {
    QString Text;                  // what to draw (already cut for single-line display)
    TCellTextKind Kind = ckPlain;  // ckHTML and ckRTF go to the rich renderers
    bool WordWrap = false;         // wrap at word boundaries within the cell
    int Lines = 1;                 // LineCount of the shown text
    bool MultiLine = false;        // draw each CR LF separated line below the previous one
    bool Ellipsis = false;         // end the (last) line with an ellipsis when it does not fit
    bool IsURL = false;            // underlined, in URLColor
    uint32_t DrawFlags = 0;        // DT_ flags for TCanvas::DrawText (without alignment)
};

class TQelStringGrid : public TBaseGrid {
public:
    TQelStringGrid();
    ~TQelStringGrid() override;

    // ---- Counts and fixed areas ------------------------------------------------------
    // Below 1 becomes 1; raises the high-water marks; with FixedColAlways
    // (FixedRowAlways) re-applies the fixed count.
    void SetColCount(int value) override;
    void SetRowCount(int value) override;
    // With FixedColAlways (FixedRowAlways) set, 0 becomes 1 and a value not below
    // the count becomes count - 1.
    void SetFixedCols(int value) override;
    void SetFixedRows(int value) override;
    bool FixedColAlways() const { return FFixedColAlways; }
    void SetFixedColAlways(bool value);
    bool FixedRowAlways() const { return FFixedRowAlways; }
    void SetFixedRowAlways(bool value);
    int FixedFooters() const { return FFixedFooters; }
    void SetFixedFooters(int value) { FFixedFooters = value < 0 ? 0 : value; }
    int FixedRightCols() const { return FFixedRightCols; }
    void SetFixedRightCols(int value) { FFixedRightCols = value < 0 ? 0 : value; }
    // The largest counts the grid ever had.
    int MaxColCount() const { return FMaxColCount; }
    int MaxRowCount() const { return FMaxRowCount; }

    // ---- Hidden columns and rows: counts and index mapping ---------------------------
    int NumHiddenColumns() const { return FHiddenCols.Count(); }
    int NumHiddenRows() const { return static_cast<int>(FGridItems.size()); }
    // Real columns in the store: ColCount + NumHiddenColumns.
    int TotalColCount() const override { return ColCount() + FHiddenCols.Count(); }
    int AllColCount() const { return TotalColCount(); }
    int TotalRowCount() const { return RowCount() + NumHiddenRows(); }
    int AllRowCount() const { return TotalRowCount(); }
    // Identities while nothing is hidden; every column maps, whatever its index.
    int RealColIndex(int displCol) const;
    int DisplColIndex(int realCol) const;
    int RealRowIndex(int displRow) const;
    int DisplRowIndex(int realRow) const;
    bool IsHiddenColumn(int realCol) const;
    bool IsHiddenRow(int realRow) const;

    // ---- hidden rows and columns: operations (QelGridHide.cpp) ----
    // Row arguments are real indices.  Hidden rows leave the store with their texts,
    // property objects and heights and come back at their places; column hiding only
    // moves widths.  HideRows / UnHideRows / UnHideRow raise OnCellsChanged, the
    // filter-level primitives HideRowList / UnHideRowList move rows silently.
    void HideRow(int Rowindex) { HideRows(Rowindex, Rowindex); }
    void HideRows(int FromRow, int ToRow);
    // As HideRows without recording heights; nothing when FromRow is hidden already.
    void HideRowsEx(int FromRow, int ToRow);
    // Hides the listed displayed rows (ascending) as one new filter level.
    void HideRowList(const std::vector<int>& RowList);
    void HideSelectedRows();
    void HideUnSelectedRows();
    void UnHideRow(int Rowindex);
    // Shows the hidden rows of the range; nothing unless FromRow is hidden.
    void UnHideRows(int FromRow, int ToRow);
    void UnHideRowsAll();
    // Shows the rows of the latest filter level (every hidden row at level 1 or
    // below); the caller lowers the level.
    void UnHideRowList();
    // For loops: fills ListHidden with the hidden real rows on the first call.
    bool IsHiddenRow(int Rowindex, std::optional<std::vector<int>>& ListHidden) const;
    int RealRow() const { return RealRowIndex(Row()); }
    int RealCol() const { return RealColIndex(Col()); }
    void HideColumn(int ColIndex) { HideColumns(ColIndex, ColIndex); }
    void UnHideColumn(int ColIndex) { UnHideColumns(ColIndex, ColIndex); }
    // The last displayed column is never hidden.
    void HideColumns(int FromCol, int ToCol);
    void UnHideColumns(int FromCol, int ToCol);
    void UnHideColumnsAll();
    // The width a hidden column comes back with.
    int HiddenColWidth(int realCol) const;
    int FilterLevel() const { return FFilterLevel; }
    void SetFilterLevel(int value) { FFilterLevel = value < 0 ? 0 : value; }
    const THiddenRowStore& HiddenRows() const { return FGridItems; }
    const THiddenColumnStore& HiddenColumns() const { return FHiddenCols; }

    // ---- sorting (QelGridSort.cpp) ----
    TSortSettings& SortSettings() { return FSortSettings; }
    const TSortSettings& SortSettings() const { return FSortSettings; }
    TSortIndexList& SortIndexes() { return FSortIndexes; }
    const TSortIndexList& SortIndexes() const { return FSortIndexes; }
    std::vector<int>& IgnoreColumns() { return FIgnoreColumns; }
    bool IsIgnoredColumn(int ACol) const;
    // -1, 0 or +1: the cell of Row1 sorts before, with or after that of Row2 in
    // ascending order (sort column Col, real; rows displayed).
    int CompareCells(int Col, int Row1, TSortDirection Direction, int Row2);
    virtual void QSort();
    virtual void QSortIndexed();
    void QUnSort();
    void SortByColumn(int Col);
    void Sort(int Column, TSortDirection Direction);
    void QuickSort(int Col, int Left, int Right);
    void QuickSortIndexed(int Left, int Right);
    bool SortLine(int Col, int ARow1, int ARow2);
    virtual void SortSwapRows(int ARow1, int ARow2);
    int SortedRowIndex(int a) const;
    int UnSortedRowIndex(int ARow) const;
    void InitSortXRef();
    const std::vector<int>& SortRowXRef() const { return FSortRowXRef; }
    // A header click on the sort row (displayed column).
    void ClickSort(int ACol, TShiftState Shift);
    int SortDir() const { return FSortDir; }
    uint32_t SortTime() const { return FSortTime; }
    TGetSortFormatEvent OnGetFormat;
    TCustomCompareEvent OnCustomCompare;
    std::function<void(TObject* Sender, int ACol, int Row1, int Row2, int& Res)> OnRawCompare;
    std::function<void(TObject* Sender, int ACol, bool& DoSort)> OnCanSort;
    std::function<void(TObject* Sender, int ACol)> OnClickSort;
    std::function<void(TObject* Sender, int OldRow, int NewRow)> OnRowChanged;
    // What a sort compares for a cell that computes its value (a spreadsheet's
    // formula): svNone compares the cell's text as usual; otherwise the number,
    // the text, or an error (after numbers and texts).
    struct TSortValue {
        enum TKind : uint8_t { svNone, svNumber, svText, svError };
        TKind Kind = svNone;
        double Number = 0;
        QString Text;  // for svText the value, otherwise the shown text (when asked for)
    };
    // ShownText: also the shown text of a number or an error (text sort styles).
    virtual TSortValue CellSortValue(int ACol, int ARow, bool ShownText)
    {
        (void)ACol;
        (void)ARow;
        (void)ShownText;
        return {};
    }
    // Rows FixedRows + i took the rows FixedRows + newToOld[i] held (displayed rows);
    // called after every sort and unsort that moved whole rows.
    virtual void RowsSorted(int first, const std::vector<int>& newToOld)
    {
        (void)first;
        (void)newToOld;
    }
    // A displayed row is about to leave the store into `item` (its texts and objects
    // are in the item already); derived grids keep what else they need in FExtra.
    virtual void HidingRow(int displRow, TGridItem& item)
    {
        (void)displRow;
        (void)item;
    }
    // Rows were hidden, shown again or sorted: displayed positions changed.
    virtual void RowsRearranged() {}
    // Rearranges rows first .. (every row moves whole unless SingleColumn), keeps the
    // sort cross-reference in step and calls RowsSorted.
    void ApplyRowOrder(int first, const std::vector<int>& newToOld);

    // ---- Settings of the cell store ----------------------------------------------------
    // Format of SetCellAsFloat and of the float-format step of the display.
    virtual QString FloatFormat() const { return FFloatFormat; }
    void SetFloatFormat(const QString& value) { FFloatFormat = value; }
    bool ShowNullDates() const { return FShowNullDates; }
    void SetShowNullDates(bool value) { FShowNullDates = value; }
    bool ClearTextOnly() const { return FClearTextOnly; }
    void SetClearTextOnly(bool value) { FClearTextOnly = value; }
    bool SaveHiddenCells() const { return FSaveHiddenCells; }
    void SetSaveHiddenCells(bool value) { FSaveHiddenCells = value; }

    // ---- Typed access (QelGridCells.cpp) -------------------------------------------------
    // Raise EQelGridError "Cell does not contain integer value" / "Cell does not
    // contain a float value" / "Error at position: ..." on bad text.
    int GetCellAsInteger(int col, int row);
    void SetCellAsInteger(int col, int row, int value);
    double GetCellAsFloat(int col, int row);
    void SetCellAsFloat(int col, int row, double value);
    void SetCellAsDate(int col, int row, TDateTime value);
    double CellToReal(int ACol, int ARow);
    // Reads by real row (footer and group calculations): a hidden row's saved
    // text through the display-text hook, a visible row through ReadCellText;
    // negative indices give empty text.
    QString ReadRealCellText(int col, int realRow);
    double GetRealCellAsFloat(int col, int realRow);

    // Frees the cell's graphic (unless shared) and clears FGraphicObject; false
    // when the cell has no TCellGraphic.
    bool RemoveCellGraphic(int col, int row);

    // ---- Change notification ---------------------------------------------------------------
    // OnCellsChanged, then every registered notifier, then CalcFooter(-1).
    virtual void NotifyCellsChanged(const TGridRect& R);
    std::function<void(TObject* Sender, const TGridRect& R)> OnCellsChanged;
    // Notifiers are not owned; unregister before one goes away.
    void RegisterNotifier(TGridChangeNotifier* notifier);
    void UnRegisterNotifier(TGridChangeNotifier* notifier);
    // Footer calculations (-1: every column) and the footer row; nothing here.
    virtual void CalcFooter(int ACol);
    virtual void UpdateFooter();

    // ---- Undo -----------------------------------------------------------------------------------
    // Not owned; assigning tells the component its grid.
    TQelGridUndoRedo* UndoRedo() const { return FUndoRedo; }
    void SetUndoRedo(TQelGridUndoRedo* value);

    // ---- Display text and formats (QelGridDisplay.cpp) -----------------------------------------
    bool AutoNumAlign() const { return FAutoNumAlign; }
    void SetAutoNumAlign(bool value) { FAutoNumAlign = value; }
    TAlignment DefaultAlignment() const { return FDefaultAlignment; }
    void SetDefaultAlignment(TAlignment value) { FDefaultAlignment = value; }
    TVAlignment VAlignment() const { return FVAlignment; }
    void SetVAlignment(TVAlignment value) { FVAlignment = value; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool Multilinecells() const { return FMultilinecells; }
    void SetMultilinecells(bool value) { FMultilinecells = value; }
    bool EnhTextSize() const { return FEnhTextSize; }
    void SetEnhTextSize(bool value) { FEnhTextSize = value; }
    bool EnableHTML() const { return FEnableHTML; }
    void SetEnableHTML(bool value) { FEnableHTML = value; }
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value) { FPasswordChar = value; }
    bool URLShow() const { return FURLShow; }
    void SetURLShow(bool value) { FURLShow = value; }
    bool URLFull() const { return FURLFull; }
    void SetURLFull(bool value) { FURLFull = value; }
    bool URLShowInText() const { return FURLShowInText; }
    void SetURLShowInText(bool value) { FURLShowInText = value; }
    TColor URLColor() const { return FURLColor; }
    void SetURLColor(TColor value) { FURLColor = value; }
    TGrouping& Grouping() { return FGrouping; }
    const TGrouping& Grouping() const { return FGrouping; }
    TMouseActions& MouseActions() { return FMouseActions; }
    const TMouseActions& MouseActions() const { return FMouseActions; }

    // ReadCellText plus the float-format step.
    virtual QString GetFloatText(int ACol, int ARow);
    // The text shown for a formula-kind text; ReadCellText here.
    virtual QString GetDisplText(int ACol, int ARow);
    // The text to show: float format, formula result, password masking.
    QString GetShownText(int ACol, int ARow, TCellTextKind* Kind = nullptr);
    void GetCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
    bool GetCellWordWrap(int ACol, int ARow);
    bool IsPasswordCell(int ACol, int ARow);
    // The shown text with the line and address rules applied, for the painter.
    TCellTextLayout GetCellTextLayout(int ACol, int ARow);

    TGetFloatFormatEvent OnGetFloatFormat;
    TGetAlignmentEvent OnGetAlignment;
    std::function<void(TObject* Sender, int ACol, int ARow, bool& WordWrap)> OnGetWordWrap;
    std::function<void(TObject* Sender, int ARow, int ACol, bool& IsPassword)> OnIsPasswordCell;

    // ---- Clearing, row and column operations (QelGridRows.cpp) ---------------------------------
    // Column indices are real indices.
    virtual void ClearRect(int ACol1, int ARow1, int ACol2, int ARow2);
    void Clear();
    void ClearAll();
    void ClearRows(int RowIndex, int RCount);
    void ClearCols(int ColIndex, int CCount);
    void ClearNormalRows(int RowIndex, int RCount);
    void ClearNormalCols(int ColIndex, int CCount);
    void ClearNormalCells();
    void ClearSelection();
    virtual void InsertRows(int RowIndex, int RCount, bool UpdateCellControls = true);
    virtual void RemoveRows(int RowIndex, int RCount);
    virtual void DeleteRows(int ARow, int RCount);
    virtual void InsertCols(int ColIndex, int CCount);
    virtual void RemoveCols(int ColIndex, int CCount);
    void AddRow();
    void AddColumn();
    // The incremental-search text (emptied by Clear and ClearAll).
    const QString& SearchText() const { return FSearchText; }

    // --- Comma-separated files (QelGridCsv.cpp) ---
    // What the writer tells ExportNotification.
    enum TGridExportState : uint8_t {
        esExportStart,
        esExportNewRow,
        esExportDone,
        esExportSelRow,
        esExportFail,
        esExportNextRow
    };

    // The cell separator; QChar() (#0) means "," when writing and detection
    // from the first two lines when reading (detection never changes it).
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar value) { FDelimiter = value; }
    bool QuoteEmptyCells() const { return FQuoteEmptyCells; }
    void SetQuoteEmptyCells(bool value) { FQuoteEmptyCells = value; }
    bool AlwaysQuotes() const { return FAlwaysQuotes; }
    void SetAlwaysQuotes(bool value) { FAlwaysQuotes = value; }
    bool JavaCSV() const { return FJavaCSV; }
    void SetJavaCSV(bool value) { FJavaCSV = value; }
    // Whether files include the fixed (and footer, right fixed) rows and columns.
    bool SaveFixedCells() const { return FSaveFixedCells; }
    void SetSaveFixedCells(bool value) { FSaveFixedCells = value; }
    bool SaveFixedCols() const { return FSaveFixedCols; }
    void SetSaveFixedCols(bool value) { FSaveFixedCols = value; }
    bool SaveFixedRows() const { return FSaveFixedRows; }
    void SetSaveFixedRows(bool value) { FSaveFixedRows = value; }
    // Save the displayed value (GetFloatText) instead of the stored text.
    bool SaveVirtCells() const { return FSaveVirtCells; }
    void SetSaveVirtCells(bool value) { FSaveVirtCells = value; }
    bool SaveWithHTML() const { return FSaveWithHTML; }
    void SetSaveWithHTML(bool value) { FSaveWithHTML = value; }
    bool SaveWithRTF() const { return FSaveWithRTF; }
    void SetSaveWithRTF(bool value) { FSaveWithRTF = value; }
    // When false, the first line of a file is skipped.
    bool LoadFirstRow() const { return FLoadFirstRow; }
    void SetLoadFirstRow(bool value) { FLoadFirstRow = value; }
    // Files without a byte-order mark are written and read in CP437.
    bool OemConvert() const { return FOemConvert; }
    void SetOemConvert(bool value) { FOemConvert = value; }
    const QString& CheckTrue() const { return FCheckTrue; }
    void SetCheckTrue(const QString& value) { FCheckTrue = value; }
    const QString& CheckFalse() const { return FCheckFalse; }
    void SetCheckFalse(const QString& value) { FCheckFalse = value; }
    // A TTextEncoding value (TextFile.h): the encoding of Unicode saves.
    uint8_t Encoding() const { return FEncoding; }
    void SetEncoding(uint8_t value) { FEncoding = value; }

    // Writes the save area to a new file (replacing an existing one only when
    // the whole new file could be written).  Unicode: Encoding() with its
    // byte-order mark; otherwise UTF-8 without a mark.
    void SaveToCSV(const QString& FileName, bool Unicode = false);
    // Adds the save area's rows after the existing file's text (a missing file
    // counts as empty) and writes the whole file back.
    void AppendToCSV(const QString& FileName, bool Unicode = false);
    // Loads from the save area's first cell; a file of zero bytes is ignored.
    // MaxRows > 0 limits the lines read.
    void LoadFromCSV(const QString& FileName, int MaxRows = 0);
    // Decodes the file with a TTextEncoding value instead of detecting it.
    void LoadFromCSV(const QString& FileName, uint8_t AEncoding, int MaxRows = 0);
    // Loads the stream from its current position to its end.
    void LoadFromCSVStream(class QIODevice& AStream, int MaxRows = 0);
    // Like LoadFromCSV, the rows added after the last row.
    void InsertFromCSV(const QString& FileName, int MaxRows = 0);

    // The text written for a cell (real column).
    virtual QString SaveCellText(int ACol, int ARow);
    // Stores one loaded cell (real column) after OnLoadCell, with WriteRawCellText.
    virtual void LoadCellText(int ACol, int ARow, const QString& Value);
    // Runs once after every load: recomputes the column footers.
    virtual void AfterFileLoad();
    // Told by the writer about its progress; nothing here.
    virtual void ExportNotification(TGridExportState AState, int ARow);

    // Whether the file code may store loaded cells and write saved cells straight from
    // and to the store when no callback or setting would change the text: true when the
    // grid's class opted in (OptInPlainCellTransfer, below). A subclass may also answer
    // for itself here.
    virtual bool PlainCellTransfer() const;
    // Whether writers may take the string grid's own SaveCellView steps inline: the
    // grid's class opted in and said its SaveCellView is the string grid's (a subclass
    // that answers PlainCellTransfer for itself keeps its own SaveCellView).
    bool InlineSaveCellView() const { return FOwnSaveCellView && ClassOptedIn(); }
    // Whether the cells of a row may be saved through SaveCellView: PlainCellTransfer and
    // no save or display callback, address anchors or float-format callback.
    bool PlainCellSave() const;
    // The cells the file formats save and load: from the first saved column and row
    // (column and row 0 when fixed cells are saved) to the last column and row (the
    // right fixed columns and footers left out unless fixed cells are saved).
    TGridRect SaveArea() const;
    // Whether ReadCellText of a cell without properties or wide encoding is its stored
    // text: PlainCellTransfer and no display callback or address anchors.
    bool PlainCellRead() const;
    // The stored text of a cell when SaveCellText would return exactly it (PlainCellSave
    // holds, and the cell has no properties, no wide encoding, no mark-up to strip or rich
    // text to convert); false otherwise, and the writer calls SaveCellText. The view lasts
    // until the store changes or SaveCellView is asked again (a subclass may hand out a
    // text of its own, such as a formatted value). Asked only while PlainCellSave holds.
    virtual bool SaveCellView(int ACol, int ARow, QStringView& View) const;

    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnSaveCell;
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnLoadCell;
    std::function<void(TObject* Sender, int Progress)> OnFileProgress;
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetCheckTrue;
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetCheckFalse;

    // ---- XML, JSON, aligned and fixed-width text, HTML export, bulk merging ----
    // (QelGridXml.cpp, QelGridText.cpp, QelGridHtml.cpp, QelGridMerge.cpp)
    // The encoding named in the XML declaration, and the one the export is written in.
    const QString& XMLEncoding() const { return FXMLEncoding; }
    void SetXMLEncoding(const QString& value) { FXMLEncoding = value; }
    // Writes the save area as a list of records of fields (field names from
    // FieldDescr, else FIELDn).  EQelGridError "Cannot Create file ..." when the
    // file cannot be written, or for an encoding the writer does not know.
    void SaveToXML(const QString& FileName, const QString& ListDescr, const QString& RecordDescr,
                   const QStringList& FieldDescr = QStringList(), bool ExportEmptyCells = false);
    // Writes the save area as JSON rows (names when FieldDescr covers every column).
    void SaveToJSON(const QString& FileName, const QString& RecordDescr,
                    const QStringList& FieldDescr = QStringList());
    // Reads the records of an XML document into rows; a missing or malformed file
    // raises EQelGridError and leaves the grid as it was.  With fixed rows saved,
    // attribute names (and, with LoadFieldDescr, leaf names) fill empty cells of
    // row 0 and the records start below it, at the first normal row (at least 1).
    void LoadFromXML(const QString& FileName, bool LevelToRow = false, bool LoadFieldDescr = false);
    // The aligned text listing (a new file, or after the lines of an existing one).
    void SaveToASCII(const QString& FileName, bool Unicode = false);
    void AppendToASCII(const QString& FileName, bool Unicode = false);
    // Fixed-width file: positions holds field widths and is extended by the grid.
    void SaveToFixed(const QString& FileName, TIntList& positions);
    // Reads fields starting at 1-based positions (sorted by the grid); the last
    // field runs to the end of the line.  MaxRows -1 (or 0): every line.
    void LoadFromFixed(const QString& FileName, TIntList& positions, bool DoTrim = true,
                       int MaxRows = -1);
    // The aligned listing's lines (SaveToASCII without the file).
    QStringList BuildASCIILines();

    THTMLSettings& HTMLSettings() { return *FHTMLSettings; }
    const THTMLSettings& HTMLSettings() const { return *FHTMLSettings; }
    // The HTML document; dir is the folder prefix for picture files ("/" separators,
    // ending in "/", or empty for the current folder).
    QString SaveToHTMLString(const QString& dir = QString());
    void SaveToHTML(const QString& FileName, bool Show = false, bool Unicode = false);
    void AppendToHTML(const QString& FileName, bool Show = false, bool Unicode = false);
    // Puts the document on the clipboard as text/html (and the HTML clipboard
    // envelope in its own format); Exception when there is no clipboard.
    void CopyToClipBoardAsHTML();
    // Opens an exported page (Show, AutoPreview); unset: the desktop's handler.
    std::function<void(const QString& FileName)> OnOpenExportedFile;
    // Whether a cell's text is mark-up that goes into HTML as it stands
    // (EnableHTML and a mark-up text); any other text is escaped.
    virtual bool IsHTMLMarkupCell(int ACol, int ARow, const QString& Text);
    // The image list that image-list cells show by index (not owned; none by default).
    TGridImageList* GridImages() const { return FGridImages; }
    void SetGridImages(TGridImageList* Value) { FGridImages = Value; }

    // Bulk merging (ColIndex, RowIndex: real indices).
    void MergeColumnCells(int ColIndex, bool MainMerge);
    void MergeRowCells(int RowIndex, bool MainMerge);
    void SplitColumnCells(int ACol);
    void SplitRowCells(int ARow);
    void SplitAllCells();
    // Joins column ColIndex2 into ColIndex1 (trimmed text1 + Separator + text2) and
    // removes ColIndex2; EQelGridError for equal or missing columns.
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
    // The cell file: header "C,R", one "cw" width line per saved column, one line
    // per non-empty saved cell; UTF-8, or UTF-16 LE with its mark when Unicode.
    void SaveToFile(const QString& FileName, bool Unicode = false);
    void LoadFromFile(const QString& FileName);
    // The cell stream form (UTF-16 LE lines, positions relative to the save area);
    // a load stops before the first line that is not a cell or width line.
    void SaveToStream(QIODevice& Stream);
    void LoadFromStream(QIODevice& Stream);
    // Copies the cells of another TQelStringGrid through the stream form.
    void AssignCells(TObject* Source);
    // The binary cell block of a rectangle (real columns) and of the save area.
    void SaveRectToBinStream(const TGridRect& Rect, QIODevice& Stream);
    void SaveToBinStream(QIODevice& Stream);
    void SaveToBinFile(const QString& FileName);
    // Loads a block with its first cell at Point. A bad block raises ECellBlockError
    // and changes nothing; cells beyond the grid are skipped unless the clipboard
    // growth settings let the grid grow to hold them.
    void LoadAtPointFromBinStream(TGridCoord Point, QIODevice& Stream);
    // Loads a block at the top-left corner; a whole grid's cells go to their grid
    // positions (a whole grid saved without its fixed cells begins past them).
    // Afterwards the rows whose column-0 graphic is a tree node are counted
    // (NumNodes) and column 0 is repainted when there are any.
    void LoadFromBinStream(QIODevice& Stream);
    void LoadFromBinFile(const QString& FileName);
    // Tree-node rows found by the last LoadFromBinStream.
    int NumNodes() const { return FNumNodes; }
    // The same on bytes; the load answers the rectangle it wrote (Left > Right: none).
    QByteArray SaveRectToBinBytes(const TGridRect& Rect);
    TGridRect LoadAtPointFromBinBytes(TGridCoord Point, QByteArrayView Bytes);
    // The identifier this grid writes into its blocks (unique within the machine's
    // running programs, in practice).
    int64_t GridID() const { return FGridID; }
    // Places a block that was read and checked already (ReadCellBlock); with
    // RecordUndo every written text is registered with the undo component.
    TGridRect LoadAtPointFromBlock(TGridCoord Point, const TCellBlock& Block,
                                   bool RecordUndo = false);

    // ---- clipboard (QelGridClipboard.cpp, GridClipboard.h) ----
    // Text is tab-separated columns and line-separated rows; a cell holding a line
    // break, a tab or a leading quote is quoted, with its quotes doubled, so that it
    // reads back as the same one cell. With AllowRTFClipboard and AllowFmtClipboard
    // the grid also exchanges "Rich Text Format" and the private "TQelStringGrid
    // Cells" block (a MIME type of its own). Clipboard content is untrusted: a bad
    // block or a text beyond the grid's limits raises an error and changes nothing.
    enum TClipOperation : uint8_t { coCut, coCopy };
    enum TGridImportState : uint8_t { isImportStart, isImportNewRow, isImportDone, isImportSelRow };
    bool ExcelClipboardFormat() const { return FExcelClipboardFormat; }
    void SetExcelClipboardFormat(bool value) { FExcelClipboardFormat = value; }
    void CopySelectionToClipboard();
    void CopyToClipBoard();
    void CutSelectionToClipboard();
    void CutToClipboard();
    void PasteSelectionFromClipboard();
    void PasteFromClipboard();
    QString GetSelectionAsText();
    void SetSelectionAsText(const QString& Value);
    // The clipboard text of a block (real columns; selectedOnly: only the disjunct
    // selection's rows or columns).
    QString RangeAsText(const TGridRect& Block, bool SelectedOnly);
    void CopyRangeToClipboard(const TGridRect& Block, bool SelectedOnly);
    // Pastes the clipboard with its top-left at (ACol, ARow): the number of cells
    // handled, with the pasted row and column counts.
    int PasteAt(int ACol, int ARow, int& Rows, int& Cols);
    int PasteTextAt(int ACol, int ARow, const QString& Text, int& Rows, int& Cols);
    void ExtendSelectionToMergedCells();
    // Stores one pasted text (undo, check boxes, the real column).
    virtual void PasteCellText(int ACol, int ARow, const QString& Text);
    // Around a block paste and the fill of a smart paste; nothing here.
    virtual void BeginClipboardPaste();
    virtual void EndClipboardPaste();
    // After cells were pasted: where the copied block came from ((-1, -1): another
    // window), the block written and the last clipboard operation. Here it marks the
    // grid modified; a spreadsheet relocates the formulas of the pasted cells.
    virtual void CellsPasted(TGridCoord SourceTopLeft, const TGridRect& Target,
                             TClipOperation LastOp);
    virtual void ImportNotification(TGridImportState AState, int ARow);
    TGridCoord ClipTopLeft() const { return FClipTopLeft; }
    TClipOperation ClipLastOp() const { return FClipLastOp; }
    // Where a pasted text was copied from: ClipTopLeft when the text is what this
    // grid last put on the clipboard, else (-1, -1) (another window, or another
    // copy since).
    TGridCoord ClipSourceOf(QStringView Text) const;
    // True while PasteSelectionFromClipboard or PasteFromClipboard runs (the
    // after-load hook at their end then knows the pasted cells were handled).
    bool ClipboardPasting() const { return FClipboardPasting; }
    // After an undo or redo wrote back the texts of these cells (real columns): a
    // spreadsheet brings them and what reads them up to date; nothing here.
    virtual void CellsRestored(const std::vector<TGridCoord>& Cells) { (void)Cells; }
    // After a cut emptied the cells of Source (a spreadsheet brings the cells
    // that read them up to date); nothing here.
    virtual void CellsCut(const TGridRect& Source) { (void)Source; }

    std::function<void(TObject* Sender, bool& Allow)> OnClipboardCopy;
    std::function<void(TObject* Sender, bool& Allow)> OnClipboardCut;
    std::function<void(TObject* Sender, bool& Allow)> OnClipboardPaste;
    TBeforePasteCellEvent OnClipboardBeforePasteCell;
    TBeforePasteCellEvent OnClipboardBeforePasteWideCell;
    TAfterPasteCellEvent OnClipboardAfterPasteCell;
    TAfterPasteCellEvent OnClipboardAfterPasteWideCell;
    std::function<void(TObject* Sender, const TGridRect& CellRect)> OnClipboardPasteDone;

    // ---- Cell painting (QelGridPaint.cpp) ----------------------------------------------
    // The look of one cell as GetVisualProperties computes it.
    struct TCellVisual {
        TGridDrawState State;
        TBrush Brush;
        TColor ColorTo = clNone;
        TColor MirrorColor = clNone;
        TColor MirrorColorTo = clNone;
        TFont Font;
        TAlignment HA = taLeftJustify;
        TVAlignment VA = vtaTop;
        bool WW = false;
        TGradientDirection GD = GradientVertical;
    };

    // Paints a cell completely on any canvas (widget, QImage, PDF page, printer).
    void PaintCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    // Paints only background and grid lines; a selected cell counts as active row.
    void PaintCellExt(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect,
                      TGridDrawState AState);
    // Everything a cell's look depends on, in a fixed order of steps (later ones win).
    // Remap: ACol is a displayed column; Select: apply selection colours; Print: print
    // fonts and the print colour hook. ABrush and AFont are filled in; the other
    // reference parameters are in and out.
    virtual void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print,
                                     bool Select, bool Remap, TBrush& ABrush, TColor& AColorTo,
                                     TColor& AMirrorColor, TColor& AMirrorColorTo, TFont& AFont,
                                     TAlignment& HA, TVAlignment& VA, bool& WW,
                                     TGradientDirection& GD);
    // The same as one value (WW starts from WordWrap()).
    TCellVisual GetVisualProperties(int ACol, int ARow, TGridDrawState AState, bool Print,
                                    bool Select, bool Remap);
    // Fixed for painting: footer rows, fixed right columns, fixed rows and columns (on
    // the base cell of a merged range), else OnIsFixedCell.
    virtual bool IsFixed(int ACol, int ARow);
    // Drawn as selected (fixed rows and columns never are).
    bool IsSelected(int ACol, int ARow);
    // Whether selection colours show now: ShowSelection, and focus or no AutoHideSelection.
    bool SelectionVisible() const;
    // The pixel rectangle of a cell; for a merged cell the whole merged area.
    TRect CellRectEx(int ACol, int ARow) const;
    void RepaintCell(int ACol, int ARow);
    void RepaintRow(int ARow);
    void RepaintCol(int ACol);
    void RepaintRect(const TGridRect& R);
    void Paint(TCanvas& canvas) override;
    // Increases by one at the end of every paint pass. Painting cells with PaintCell
    // outside a paint pass (pictures, pages): call NextPaintPass after each picture so
    // that merged areas are painted again in the next one.
    int32_t PaintID() const { return FPaintID; }
    void NextPaintPass();
    // The control's border colour (set by SetLook).
    TColor BorderColor() const { return FBorderColor; }
    // The row under the mouse with HoverRow on (-1: none).
    int HoverRowIdx() const { return FHoverRowIdx; }
    void SetHoverRowIdx(int ARow);
    // Follows the mouse with the hover row (called on every mouse move).
    void UpdateHoverRow(int x, int y);
    void MouseLeave() override;

    // The grid's own grid lines (the platform's are held at 0 and never drawn, so
    // TCustomGrid::GridLineWidth, the layout's, stays 0 while this one answers).
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int value) override;
    TColor GridFixedLineColor() const { return FixedGridLineColor(); }
    void SetGridFixedLineColor(TColor value) { SetFixedGridLineColor(value); }
    // Remembered; the platform's default drawing stays off.
    bool DefaultDrawing() const { return FOwnDefaultDrawing; }
    void SetDefaultDrawing(bool value) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool RightToLeft() const { return FRightToLeft; }
    void SetRightToLeft(bool value);

    TFont& FixedFont() { return FFixedFont; }
    const TFont& FixedFont() const { return FFixedFont; }
    TGridLook Look() const { return FLook; }
    // Applies the look's colours (only when the value changes), see QelGridPaint.cpp.
    void SetLook(TGridLook value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    TColor SelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor value);
    TColor SelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor value);
    TColor SelectionColorTo() const { return FSelectionColorTo; }
    void SetSelectionColorTo(TColor value);
    TColor SelectionMirrorColor() const { return FSelectionMirrorColor; }
    void SetSelectionMirrorColor(TColor value);
    TColor SelectionMirrorColorTo() const { return FSelectionMirrorColorTo; }
    void SetSelectionMirrorColorTo(TColor value);
    bool SelectionColorMixer() const { return FSelectionColorMixer; }
    void SetSelectionColorMixer(bool value);
    int SelectionColorMixerFactor() const { return FSelectionColorMixerFactor; }
    void SetSelectionColorMixerFactor(int value);
    bool ShowSelection() const { return FShowSelection; }
    void SetShowSelection(bool value);
    bool AutoHideSelection() const { return FAutoHideSelection; }
    void SetAutoHideSelection(bool value);
    bool SelectionRectangle() const { return FSelectionRectangle; }
    void SetSelectionRectangle(bool value);
    TColor SelectionRectangleColor() const { return FSelectionRectangleColor; }
    void SetSelectionRectangleColor(TColor value);
    TGridSelectionStyle SelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TGridSelectionStyle value);
    bool ActiveCellShow() const { return FActiveCellShow; }
    void SetActiveCellShow(bool value);
    TFont& ActiveCellFont() { return FActiveCellFont; }
    const TFont& ActiveCellFont() const { return FActiveCellFont; }
    TColor ActiveCellColor() const { return FActiveCellColor; }
    void SetActiveCellColor(TColor value);
    TColor ActiveCellColorTo() const { return FActiveCellColorTo; }
    void SetActiveCellColorTo(TColor value);
    bool ActiveRowShow() const { return FActiveRowShow; }
    void SetActiveRowShow(bool value);
    TColor ActiveRowColor() const { return FActiveRowColor; }
    void SetActiveRowColor(TColor value);
    TColor ActiveRowColorTo() const { return FActiveRowColorTo; }
    void SetActiveRowColorTo(TColor value);
    TColor ActiveRowMirrorColor() const { return FActiveRowMirrorColor; }
    void SetActiveRowMirrorColor(TColor value);
    TColor ActiveRowMirrorColorTo() const { return FActiveRowMirrorColorTo; }
    void SetActiveRowMirrorColorTo(TColor value);
    bool HoverRow() const { return FHoverRow; }
    void SetHoverRow(bool value);
    TColor HoverRowColor() const { return FHoverRowColor; }
    void SetHoverRowColor(TColor value) { FHoverRowColor = value; }
    TColor HoverRowColorTo() const { return FHoverRowColorTo; }
    void SetHoverRowColorTo(TColor value) { FHoverRowColorTo = value; }
    THoverRowCells HoverRowCells() const { return FHoverRowCells; }
    void SetHoverRowCells(THoverRowCells value) { FHoverRowCells = value; }
    THoverFixedCells HoverFixedCells() const { return FHoverFixedCells; }
    void SetHoverFixedCells(THoverFixedCells value) { FHoverFixedCells = value; }
    bool HideFocusRect() const { return FHideFocusRect; }
    void SetHideFocusRect(bool value);
    bool UseDisabledFont() const { return FUseDisabledFont; }
    void SetUseDisabledFont(bool value) { FUseDisabledFont = value; }
    TColor DisabledFontColor() const { return FDisabledFontColor; }
    void SetDisabledFontColor(TColor value) { FDisabledFontColor = value; }
    // Text margins: X left and right (right only without XYOffsetTopLeftOnly), Y top.
    TPoint XYOffset() const { return FXYOffset; }
    void SetXYOffset(TPoint value);
    bool XYOffsetTopLeftOnly() const { return FXYOffsetTopLeftOnly; }
    void SetXYOffsetTopLeftOnly(bool value);
    TBands& Bands() { return FBands; }
    const TBands& Bands() const { return FBands; }
    TAutoColor& AutoColor() { return FAutoColor; }
    const TAutoColor& AutoColor() const { return FAutoColor; }
    TControlLook& ControlLook() { return FControlLook; }
    const TControlLook& ControlLook() const { return FControlLook; }

    // Callbacks of painting; several take the row before the column.
    TGetCellColorEvent OnGetCellColor;
    TGetCellGradientEvent OnGetCellGradient;
    TGetCellBorderEvent OnGetCellBorder;
    TGetCellBorderPropEvent OnGetCellBorderProp;
    TCustomCellDrawEvent OnCustomCellBkgDraw;
    TCustomCellDrawEvent OnCustomCellDraw;
    std::function<void(TObject* Sender, int ARow, int ACol, bool& IsFixed)> OnIsFixedCell;
    TGetCellColorEvent OnGetCellPrintColor;
    std::function<void(TObject* Sender)> OnPainted;

    // ---- Measuring, auto-sizing, wheel and zoom (QelGridMeasure.cpp) -------------------
    // Width (cx) and height (cy) of the cell's shown text in pixels. VS: the height of
    // the text wrapped into the cell's width; SB: 17 pixels kept free on the right.
    TSize GetCellTextSize(int ACol, int ARow, bool VS = false, bool SB = false);
    void AutoSizeCol(int ACol, int Padding = 0);
    void AutoSizeColumns(bool DoFixedCols, int Padding = 0);
    void AutoSizeRow(int ARow, int Padding = 0);
    void AutoSizeRows(bool DoFixedRows, int Padding = 0);
    // Changes ZoomFactor and every size by Step, within -20 .. 20.
    void Zoom(int Step);
    int ZoomFactor() const { return FZoomFactor; }
    void SetZoomFactor(int value);
    int MinColWidth() const { return FMinColWidth; }
    void SetMinColWidth(int value) { FMinColWidth = value; }
    int MaxColWidth() const { return FMaxColWidth; }
    void SetMaxColWidth(int value) { FMaxColWidth = value; }
    int MinRowHeight() const { return FMinRowHeight; }
    void SetMinRowHeight(int value) { FMinRowHeight = value; }
    int MaxRowHeight() const { return FMaxRowHeight; }
    void SetMaxRowHeight(int value) { FMaxRowHeight = value; }
    bool SizeGrowOnly() const { return FSizeGrowOnly; }
    void SetSizeGrowOnly(bool value) { FSizeGrowOnly = value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }
    TColumnSize& ColumnSize() { return FColumnSize; }
    const TColumnSize& ColumnSize() const { return FColumnSize; }
    TSizeWhileTyping& SizeWhileTyping() { return FSizeWhileTyping; }
    const TSizeWhileTyping& SizeWhileTyping() const { return FSizeWhileTyping; }
    bool IntelliZoom() const { return FIntelliZoom; }
    void SetIntelliZoom(bool value) { FIntelliZoom = value; }
    bool EnableWheel() const { return FEnableWheel; }
    void SetEnableWheel(bool value) { FEnableWheel = value; }
    // Rows per notch when WheelIncrement is below 1: the system's lines per notch
    // minus 1, at least 1 (read at creation; tests may set it).
    int SystemWheelStep() const { return FSystemWheelStep; }
    void SetSystemWheelStep(int value) { FSystemWheelStep = value < 1 ? 1 : value; }
    // Reads the system setting again (QStyleHints::wheelScrollLines).
    void ReadSystemWheelStep();
    // ---- sizing after loading and while typing ----
    // Runs after every load (and after reading the grid's description): MinColWidth
    // becomes 10 and MinRowHeight DefaultRowHeight, the first time only and only where
    // they are still 0; with AutoSize the normal columns are then sized with padding 4.
    void SizeAfterLoad();
    // With SizeWhileTyping on, sizes the edited cell's row (column) to the text being
    // typed; the editor follows the cell, and it is reopened with the caret at the end
    // when the row's growth scrolled the grid.
    void SizeWhileTypingStep();
    // Limit rule: equal limits keep the value; a positive minimum raises, a positive
    // maximum lowers.
    static int ClampToLimits(int value, int minimum, int maximum);
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    std::function<void(TObject* Sender, int ACol, int& AWidth)> OnUpdateColumnSize;
    // Asked before the grid handles a wheel notch (a container may claim it).
    std::function<void(TObject* Sender, bool& Handled)> OnWheelQuery;
    // ---- Editing and navigation (QelGridEdit.cpp, QelGridNav.cpp)
    // ---------------------------------- The in-place editor's life: opening (MayShowEditor), the
    // cell moves it allows (SelectCell), the commit of the typed value (ValidateCell), the editor's
    // keys, the grid's keys and mouse, and the cell hints. Cells are given as displayed columns
    // unless a callback says otherwise (OnCellValidate gets the real column).
    TNavigation& Navigation() { return FNavigation; }
    const TNavigation& Navigation() const { return FNavigation; }
    // Extends TCustomGrid::SetOptions to remember whether editing is wanted at all: the
    // grid switches goEditing per cell while the current cell moves.
    void SetOptions(TGridOptions value) override;
    // Editing is switched on for the grid (goEditing as the host set it).
    bool EditingEnabled() const { return Options().Contains(goEditing) || FEditingSwitchedOff; }

    TEditorType DefaultEditor() const { return FDefaultEditor; }
    void SetDefaultEditor(TEditorType value) { FDefaultEditor = value; }
    int MaxEditLength() const { return FMaxEditLength; }
    void SetMaxEditLength(int value) { FMaxEditLength = value < 0 ? 0 : value; }
    // edValidChars: the characters the editor accepts.
    const QString& ValidChars() const { return FValidChars; }
    void SetValidChars(const QString& value) { FValidChars = value; }
    bool AlwaysValidate() const { return FAlwaysValidate; }
    void SetAlwaysValidate(bool value) { FAlwaysValidate = value; }
    // A refused value shows a balloon tip on the editor when a title or text is set.
    const QString& InvalidEntryTitle() const { return FInvalidEntryTitle; }
    void SetInvalidEntryTitle(const QString& value) { FInvalidEntryTitle = value; }
    const QString& InvalidEntryText() const { return FInvalidEntryText; }
    void SetInvalidEntryText(const QString& value) { FInvalidEntryText = value; }
    int InvalidEntryIcon() const { return FInvalidEntryIcon; }
    void SetInvalidEntryIcon(int value) { FInvalidEntryIcon = value; }
    // The grid's modified flag (set by accepted edits and the Insert and Delete keys).
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    // Items of the combo editors (edComboEdit, edComboList), range and step of the spin
    // editors (edSpinEdit, edFloatSpinEdit).
    QStringList& ComboItems() { return FComboItems; }
    const QStringList& ComboItems() const { return FComboItems; }
    double SpinMin() const { return FSpinMin; }
    double SpinMax() const { return FSpinMax; }
    double SpinStep() const { return FSpinStep; }
    void SetSpinRange(double minValue, double maxValue, double step = 1.0);

    // The editor shows a cell's text with its mark-up tags (off: without them; an edit
    // that leaves the shown text as it was keeps the cell's mark-up).
    bool EditWithTags() const { return FEditWithTags; }
    void SetEditWithTags(bool value) { FEditWithTags = value; }
    // CurrentCell reads through the display-text hook (ReadCellText), so the editor opens
    // on the text the cell shows rather than the one it stores.
    bool VirtualEdit() const { return FVirtualEdit; }
    void SetVirtualEdit(bool value) { FVirtualEdit = value; }
    // The numeric keypad's decimal key types the locale's decimal separator.
    bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
    void SetExcelStyleDecimalSeparator(bool value) { FExcelStyleDecimalSeparator = value; }
    // The look-up list (with Navigation.LookupHistory edited texts join it).
    QStringList& LookupItems() { return FLookupItems; }
    const QStringList& LookupItems() const { return FLookupItems; }
    // Typing in a grid that does not edit jumps to the first row of the sorted column whose
    // text begins with the typed characters (Navigation.AutoGotoWhenSorted); the
    // characters typed so far with AutoGotoIncremental.
    const QString& AutoGotoText() const { return FAutoGotoText; }

    // Editing state.
    bool EditMode() const { return EditorVisible(); }
    bool Editing() const { return FEditing; }
    bool Validating() const { return FValidating; }
    TEditorType EditControl() const { return FEditControl; }
    const QString& CellCache() const { return FCellCache; }
    const QString& OldCellText() const { return FOldCellText; }
    // The cell the last ValidateCell decided on (real column; (-1, -1) when it
    // decided nothing) and the text that cell held before the edit.
    TGridCoord ValidatedCell() const { return FValidatedCell; }
    const QString& ValidatedOldText() const { return FValidatedOldText; }
    const QString& NewCellText() const { return FNewCellText; }
    TGridCoord OldCell() const { return TGridCoord{FOldCol, FOldRow}; }
    QChar StartEditChar() const { return FStartEditChar; }
    // Clicks on cells go to the formula being edited (DoEditCellClick) instead of moving.
    bool CellSelectorMode() const { return FCellSelectorMode; }
    void SetCellSelectorMode(bool value) { FCellSelectorMode = value; }

    // Focus the grid, go to the cell (scrolled into view) and open the editor there.
    void EditCell(int ACol, int ARow);
    void ShowInplaceEdit();
    // Closes the editor (its text goes to the cell) and validates.
    void HideInplaceEdit();
    // Ends an edit from an editor with the key that ended it (Enter, Tab, arrows).
    void DoneInplaceEdit(TKey Key, TShiftState Shift);
    // Commits NewValue to the edited cell: OnCellValidate, DoCellEdited, undo, write-back.
    // False when refused (the user stays in the editor). Called with no edit pending, it
    // commits to the current cell.
    virtual bool ValidateCell(const QString& NewValue);
    bool IsEditable(int ACol, int ARow);
    // The stored text of the current cell (its base cell when merged; with VirtualEdit as
    // the display hook shows it).
    QString CurrentCell();
    // The value of the edit in progress: the open editor's text, else the stored text of
    // the edited cell (which may no longer be the current one).
    QString PendingEditText() const;
    void SetCurrentCell(const QString& value);
    // The Enter step from (ACol, ARow): forward or back, opening the editor after it when
    // EditAfter (and StepAutoEdit) allow. Runs only with StepOnEnter unless forced.
    void StepToNextCell(int ACol, int ARow, bool EditAfter, bool Forward, bool Force = false);
    // StepAuto: the editor is full (length limit or edit mask); commits and steps on.
    void EditorFull();
    // Runs after an accepted value; recomputes the column footer here.
    virtual void DoCellEdited(int ACol, int ARow);
    // Writes FCellCache back into the current cell (Escape).
    virtual void CancelEdit();

    // For the editor controls: the character filter of the current editor type, the
    // editor's focus and its key releases (with caret index and caret point).
    TEditorFilterContext EditorFilterContext() const;
    QChar FilterEditorKey(QChar ch, const QString& text, int selStart, int selLength) const;
    void SetEditorFocused(bool focused) { FEditorFocus = focused ? 1 : 0; }
    bool EditorFocused() const;
    void EditorKeyReleased(const QString& text, int caretIndex, TPoint caretPoint);
    // The edit mask of a cell (OnGetEditMask); empty for none.
    virtual QString GetEditMask(int ACol, int ARow);
    // The window that shows the editor, for its caret, its selection and the formula hint
    // (QelEditorHost.h): the one set here (not owned), else the grid's host when it
    // implements the interface. Without one the grid keeps the caret of its emulated
    // editor (at the end of the text unless set).
    void SetEditorHost(IQelEditorHost* host) { FEditorHost = host; }
    IQelEditorHost* EditorHost() const;
    int EditorSelStart() const;
    int EditorSelLength() const;
    void SetEditorSelection(int start, int length);
    // The hint beside the editor's caret (rich text) and whether it is showing.
    void ShowEditHint(const QString& text, TPoint caretPoint, int maxWidth);
    void HideEditHint();
    bool EditHintShowing() const { return FEditHintShowing; }

    // Hints.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value) { FShowHint = value; }
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor value) { FHintColor = value; }
    bool HintShowCells() const { return FHintShowCells; }
    void SetHintShowCells(bool value) { FHintShowCells = value; }
    bool HintShowLargeText() const { return FHintShowLargeText; }
    void SetHintShowLargeText(bool value) { FHintShowLargeText = value; }
    enum THintPos : uint8_t { hpCell, hpCursor };
    THintPos HintShowLargeTextPos() const { return FHintShowLargeTextPos; }
    void SetHintShowLargeTextPos(THintPos value) { FHintShowLargeTextPos = value; }
    // ControlLook.HintMaxWidth: 0 = no limit.
    int HintMaxWidth() const { return FHintMaxWidth; }
    void SetHintMaxWidth(int value) { FHintMaxWidth = value < 0 ? 0 : value; }
    TGridCoord LastHintPos() const { return FLastHintPos; }
    // HintShowCells shows a cell's mark-up as it is (the hint window lays it out) rather
    // than its plain text.
    bool HTMLHint() const { return FHTMLHint; }
    void SetHTMLHint(bool value) { FHTMLHint = value; }
    // Over a mark-up text the anchor under the pointer (its address) is the hint.
    bool AnchorHint() const { return FAnchorHint; }
    void SetAnchorHint(bool value) { FAnchorHint = value; }
    // Mark-up and wide-encoded hints show in the grid's own hint window, which lays the
    // mark-up out; off, they go to the platform's tool tip as plain text.
    bool UseInternalHintClass() const { return FUseInternalHintClass; }
    void SetUseInternalHintClass(bool value) { FUseInternalHintClass = value; }
    // The hint text for a point shows in the grid's own hint window (see above).
    bool HintUsesInternalWindow(const QString& hintText) const;
    bool HintRequest(int x, int y, QString& hintText, TPoint& hintPos) override;

    // Entry points of the host, extended.
    void KeyDown(TKey& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void CharTyped(QChar ch) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // A click on a header cell of the sort row sorts (QelGridSort.cpp).
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    bool EditorKeyDown(TKey& key, TShiftState shift, int selStart, int selLength,
                       int textLength) override;
    bool EditorKeyPress(QChar& key) override;
    void EditorTextChanged(const QString& text) override;
    void EditorExit() override;

    std::function<void(TObject* Sender, int ARow, int ACol, bool& CanEdit)> OnCanEditCell;
    std::function<void(TObject* Sender, int ACol, int ARow, TEditorType& AEditor)> OnGetEditorType;
    TCellValidateEvent OnCellValidate;
    TAfterPasteCellEvent OnEditChange;
    std::function<void(TObject* Sender)> OnEditingDone;
    std::function<void(TObject* Sender, int ACol, int ARow)> OnEditCellDone;
    std::function<void(TObject* Sender, int OldRow, int NewRow, bool& Allow)> OnRowChanging;
    std::function<void(TObject* Sender, int OldCol, int NewCol, bool& Allow)> OnColChanging;
    TCellChangingEvent OnCellChanging;
    std::function<void(TObject* Sender, int OldRow, int NewRow)> OnRowUpdate;
    TAutoStepEvent OnAutoStep;
    std::function<void(TObject* Sender, int ARow, bool& CanInsert)> OnCanInsertRow;
    std::function<void(TObject* Sender, int ARow)> OnAutoInsertRow;
    std::function<void(TObject* Sender, int ARow, bool& CanDelete)> OnCanDeleteRow;
    std::function<void(TObject* Sender, int ARow)> OnAutoDeleteRow;
    std::function<void(TObject* Sender, bool& CanAdd)> OnCanAddRow;
    std::function<void(TObject* Sender, int ARow)> OnAutoAddRow;
    std::function<void(TObject* Sender, bool& CanAdd)> OnCanAddCol;
    std::function<void(TObject* Sender, int ACol)> OnAutoInsertCol;
    std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)> OnCanClickCell;
    std::function<void(TObject* Sender, int ARow, int ACol)> OnClickCell;
    std::function<void(TObject* Sender, int ARow, int ACol)> OnDblClickCell;
    std::function<void(TObject* Sender, int ACol, bool& Allow)> OnColumnSize;
    std::function<void(TObject* Sender, int ACol, int& ColumnSize)> OnColumnSizing;
    std::function<void(TObject* Sender, int ACol)> OnEndColumnSize;
    std::function<void(TObject* Sender, int ARow, bool& Allow)> OnRowSize;
    std::function<void(TObject* Sender, int ARow, int ACol, QString& hintstr)> OnGridHint;
    std::function<void(TObject* Sender, int ARow, int ACol, QString& hintstr)> OnGridWideHint;
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetEditMask;
    // The anchor (address) under the pointer that becomes the hint; may be changed.
    std::function<void(TObject* Sender, int ARow, int ACol, QString& Anchor)> OnAnchorHint;
    // The office-style hint note of a cell: Notes starts as the hint text, Title empty;
    // a title set here is shown in bold above the notes.
    TOfficeHintEvent OnOfficeHint;

protected:
    // ---- Display hooks
    // ---------------------------------------------------------------------------- OnGetDisplText,
    // address anchors, group counts.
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
    // The dotted focus rectangle.
    static void DrawFocusRect(TCanvas& ACanvas, const TRect& r);
    // SelectionRectangle: the frame around the visible part of the selected range.
    void DrawSelectionRectangle(TCanvas& ACanvas);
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
    bool FEnabled = true;
    bool FRightToLeft = false;
    TFont FFixedFont;
    TGridLook FLook = glXP;
    bool FFlat = false;
    TColor FSelectionColor = RGBColor(182, 202, 234);
    TColor FSelectionTextColor = RGBColor(0, 0, 0);
    TColor FSelectionColorTo = clNone;
    TColor FSelectionMirrorColor = clNone;
    TColor FSelectionMirrorColorTo = clNone;
    bool FSelectionColorMixer = false;
    int FSelectionColorMixerFactor = 50;
    bool FShowSelection = true;
    bool FAutoHideSelection = false;
    bool FSelectionRectangle = false;
    TColor FSelectionRectangleColor = RGBColor(0, 0, 0);
    TGridSelectionStyle FSelectionStyle = ssDefault;
    bool FActiveCellShow = false;
    TFont FActiveCellFont;
    TColor FActiveCellColor = RGBColor(128, 128, 128);
    TColor FActiveCellColorTo = clNone;
    bool FActiveRowShow = false;
    TColor FActiveRowColor = clInfoBk;
    TColor FActiveRowColorTo = clNone;
    TColor FActiveRowMirrorColor = clNone;
    TColor FActiveRowMirrorColorTo = clNone;
    bool FHoverRow = false;
    TColor FHoverRowColor = clInfoBk;
    TColor FHoverRowColorTo = clNone;
    THoverRowCells FHoverRowCells{hcNormal, hcSelected};
    THoverFixedCells FHoverFixedCells = hfNone;
    bool FHideFocusRect = false;
    bool FUseDisabledFont = true;
    TColor FDisabledFontColor = RGBColor(192, 192, 192);
    TPoint FXYOffset{2, 2};
    bool FXYOffsetTopLeftOnly = false;
    TBands FBands;
    TAutoColor FAutoColor;
    TControlLook FControlLook{this};
    // Working copies of the fixed-cell gradient colours (ControlLook writes and SetLook).
    TColor FGradFrom = clNone, FGradTo = clNone, FGradMirrorFrom = clNone, FGradMirrorTo = clNone;
    TColor FGradHoverFrom = clNone, FGradHoverTo = clNone, FGradHoverMirrorFrom = clNone;
    TColor FGradHoverMirrorTo = clNone, FGradHoverBorder = clNone;
    TColor FGradDownFrom = clNone, FGradDownTo = clNone, FGradDownMirrorFrom = clNone;
    TColor FGradDownMirrorTo = clNone, FGradDownBorder = clNone;
    TColor FSortHeaderColor = clNone;
    friend class TControlLook;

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
    int FMinColWidth = 0;
    int FMaxColWidth = 0;
    int FMinRowHeight = 0;
    int FMaxRowHeight = 0;
    bool FSizeGrowOnly = false;
    bool FAutoSize = false;
    TColumnSize FColumnSize;
    TSizeWhileTyping FSizeWhileTyping;
    bool FLoadLimitsSet = false;  // SizeAfterLoad set the limits' defaults once
    bool FIntelliZoom = true;
    bool FEnableWheel = true;
    int FSystemWheelStep = 2;

    // ---- Hidden columns and rows: the data model
    // -------------------------------------------------- Hides a real column: its width is saved,
    // the widths of the displayed columns right of it shift left, ColCount drops by one; texts and
    // objects stay.
    void HideColumnData(int realCol);
    void UnHideColumnData(int realCol);
    // Takes a displayed row out of the store into FGridItems (texts and objects
    // move with it) and puts a hidden real row back.
    void HideRowData(int displRow);
    void UnHideRowData(int realRow);
    // The record of a hidden real row, or null.
    TGridItem* HiddenRowItem(int realRow) const;

    // ---- Hooks of features specified with other parts
    // ------------------------------------------------ Floating footer.
    virtual bool FloatingFooterVisible() const { return false; }
    virtual void SetFloatingFooterVisible(bool) {}
    virtual int FloatingFooterStyle() const { return 0; }
    // Tree nodes.
    virtual bool HasNodes() const { return false; }
    virtual void RemoveAllNodes() {}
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

    // ---- State
    // -------------------------------------------------------------------------------------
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

    QChar FDelimiter;
    bool FQuoteEmptyCells = true;
    bool FAlwaysQuotes = false;
    bool FJavaCSV = false;
    bool FSaveFixedCells = true;
    bool FSaveFixedCols = false;
    bool FSaveFixedRows = false;
    bool FSaveVirtCells = true;
    bool FSaveWithHTML = true;
    bool FSaveWithRTF = false;
    bool FLoadFirstRow = true;
    bool FOemConvert = false;
    QString FCheckTrue = QStringLiteral("Y");
    QString FCheckFalse = QStringLiteral("N");
    uint8_t FEncoding = 0;  // teUTF8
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
    TEditorType FDefaultEditor = edNormal;
    int32_t FMaxEditLength = 0;
    QString FValidChars;
    bool FAlwaysValidate = false;
    QString FInvalidEntryTitle;
    QString FInvalidEntryText;
    int32_t FInvalidEntryIcon = 0;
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
    bool FShowHint = false;
    TColor FHintColor = clInfoBk;
    bool FHintShowCells = false;
    bool FHintShowLargeText = false;
    THintPos FHintShowLargeTextPos = hpCell;
    int32_t FHintMaxWidth = 0;
    bool FHTMLHint = false;
    bool FAnchorHint = false;
    bool FUseInternalHintClass = true;
    bool FEditWithTags = false;
    bool FVirtualEdit = false;
    bool FExcelStyleDecimalSeparator = false;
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
