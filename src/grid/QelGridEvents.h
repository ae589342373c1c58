// The callback types of TQelStringGrid whose signatures are long or shared by several
// callbacks. Each is a std::function called only when set; parameters passed by
// reference are in and out. Several painting callbacks take the row before the column.
#pragma once

#include "BaseGrid.h"
#include "QelGridLook.h"
#include "rows/GridSort.h"

#include <QString>

#include <functional>

using TGetSortFormatEvent = std::function<void(TObject* Sender, int ACol, TSortStyle& AStyle,
                                               QString& aPrefix, QString& aSuffix)>;
using TCustomCompareEvent =
    std::function<void(TObject* Sender, const QString& str1, const QString& str2, int& Res)>;
using TGetFloatFormatEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, bool& IsFloat, QString& FloatFormat)>;
using TGetAlignmentEvent = std::function<void(TObject* Sender, int ARow, int ACol,
                                              TAlignment& HAlign, TVAlignment& VAlign)>;
using TBeforePasteCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value, bool& Allow)>;
using TAfterPasteCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)>;
using TGetCellColorEvent = std::function<void(TObject* Sender, int ARow, int ACol,
                                              TGridDrawState AState, TBrush& ABrush, TFont& AFont)>;
using TGetCellGradientEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TColor& Color, TColor& ColorTo,
                       TColor& ColorMirror, TColor& ColorMirrorTo, TGradientDirection& GD)>;
using TGetCellBorderEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TPen& APen, TCellBorders& Borders)>;
using TGetCellBorderPropEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TPen& LeftPen, TPen& TopPen,
                       TPen& RightPen, TPen& BottomPen)>;
using TCustomCellDrawEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, int ACol, int ARow, TGridDrawState AState,
                       const TRect& ARect, bool Printing)>;
using TCellValidateEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value, bool& Valid)>;
using TCellChangingEvent = std::function<void(TObject* Sender, int OldRow, int OldCol, int NewRow,
                                              int NewCol, bool& Allow)>;
using TAutoStepEvent = std::function<void(TObject* Sender, int OldRow, int OldCol, int& NewRow,
                                          int& NewCol, bool& Allow)>;
using TOfficeHintEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, QString& Title, QString& Notes)>;

/// The callbacks of TQelStringGrid, grouped by what raises them. The grid derives from
/// this class, so a callback is set on the grid itself (Grid.OnClickCell = ...). Each is
/// called only when set.
class TQelGridEvents {
public:
    // ---- Sorting ----
    /// Gives the sort style of a column, and a prefix and suffix to strip before comparing.
    TGetSortFormatEvent OnGetFormat;
    /// Compares two texts for ssCustom (Res below, equal to or above 0).
    TCustomCompareEvent OnCustomCompare;
    /// Compares two rows' cells of a column for ssRaw.
    std::function<void(TObject* Sender, int ACol, int Row1, int Row2, int& Res)> OnRawCompare;
    /// Asked before a header click sorts; set DoSort false to refuse.
    std::function<void(TObject* Sender, int ACol, bool& DoSort)> OnCanSort;
    /// After a header click sorted.
    std::function<void(TObject* Sender, int ACol)> OnClickSort;
    /// After a sort moved the current row's data to another row (when the current cell
    /// stays).
    std::function<void(TObject* Sender, int OldRow, int NewRow)> OnRowChanged;

    // ---- Change notification ----
    /// Told the cells that changed (see NotifyCellsChanged()).
    std::function<void(TObject* Sender, const TGridRect& R)> OnCellsChanged;

    // ---- Display text and formats ----
    /// Gives, per cell, whether its text is a number and the printf-like format to show it in.
    TGetFloatFormatEvent OnGetFloatFormat;
    /// May change the alignment of a cell.
    TGetAlignmentEvent OnGetAlignment;
    /// May change whether a cell's text wraps.
    std::function<void(TObject* Sender, int ACol, int ARow, bool& WordWrap)> OnGetWordWrap;
    /// Tells whether a cell is a password cell.
    std::function<void(TObject* Sender, int ARow, int ACol, bool& IsPassword)> OnIsPasswordCell;

    // ---- Files ----
    /// May change the text a file gets for a cell.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnSaveCell;
    /// May change a loaded text before it is stored.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnLoadCell;
    /// Told the percentage of rows written so far.
    std::function<void(TObject* Sender, int Progress)> OnFileProgress;
    /// May change the text written for a checked check box cell.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetCheckTrue;
    /// May change the text written for an unchecked check box cell.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetCheckFalse;

    // ---- Exports ----
    /// Opens an exported page (Show, AutoPreview); unset: the desktop's handler.
    std::function<void(const QString& FileName)> OnOpenExportedFile;

    // ---- The clipboard ----
    /// Asked before a copy; set Allow false to refuse.
    std::function<void(TObject* Sender, bool& Allow)> OnClipboardCopy;
    /// Asked before a cut; set Allow false to refuse.
    std::function<void(TObject* Sender, bool& Allow)> OnClipboardCut;
    /// Asked before a paste; set Allow false to refuse.
    std::function<void(TObject* Sender, bool& Allow)> OnClipboardPaste;
    /// Asked before a pasted text goes into a cell; may change it or refuse it.
    TBeforePasteCellEvent OnClipboardBeforePasteCell;
    /// As OnClipboardBeforePasteCell, for wide-encoded texts (given decoded).
    TBeforePasteCellEvent OnClipboardBeforePasteWideCell;
    /// After a pasted text went into a cell.
    TAfterPasteCellEvent OnClipboardAfterPasteCell;
    /// As OnClipboardAfterPasteCell, for wide-encoded texts (given decoded).
    TAfterPasteCellEvent OnClipboardAfterPasteWideCell;
    /// After a paste, with the cells written.
    std::function<void(TObject* Sender, const TGridRect& CellRect)> OnClipboardPasteDone;

    // ---- Painting (several take the row before the column) ----
    /// May change the background and font of a cell.
    TGetCellColorEvent OnGetCellColor;
    /// May change the gradient colours of a cell.
    TGetCellGradientEvent OnGetCellGradient;
    /// May give a cell a border: the pen and the sides.
    TGetCellBorderEvent OnGetCellBorder;
    /// May give each side of a cell's border a pen of its own.
    TGetCellBorderPropEvent OnGetCellBorderProp;
    /// Draws a cell's background itself (after the grid's background).
    TCustomCellDrawEvent OnCustomCellBkgDraw;
    /// Draws into a cell after the grid drew it.
    TCustomCellDrawEvent OnCustomCellDraw;
    /// Tells whether a scrollable cell paints as fixed.
    std::function<void(TObject* Sender, int ARow, int ACol, bool& IsFixed)> OnIsFixedCell;
    /// As OnGetCellColor, when printing.
    TGetCellColorEvent OnGetCellPrintColor;
    /// After every paint pass.
    std::function<void(TObject* Sender)> OnPainted;

    // ---- Measuring and the wheel ----
    /// May change the width auto-sizing gives a column.
    std::function<void(TObject* Sender, int ACol, int& AWidth)> OnUpdateColumnSize;
    /// Asked before the grid handles a wheel notch (a container may claim it).
    std::function<void(TObject* Sender, bool& Handled)> OnWheelQuery;

    // ---- Editing, navigation, clicks and hints ----
    /// Asked whether a cell can be edited.
    std::function<void(TObject* Sender, int ARow, int ACol, bool& CanEdit)> OnCanEditCell;
    /// Gives the editor type of a cell.
    std::function<void(TObject* Sender, int ACol, int ARow, TEditorType& AEditor)> OnGetEditorType;
    /// Asked to accept an edit's value (real column); may change it, or refuse it with
    /// Valid false.
    TCellValidateEvent OnCellValidate;
    /// The editor's text changed.
    TAfterPasteCellEvent OnEditChange;
    /// An edit ended (the editor closed after a commit).
    std::function<void(TObject* Sender)> OnEditingDone;
    /// An edit of a cell ended.
    std::function<void(TObject* Sender, int ACol, int ARow)> OnEditCellDone;
    /// Asked before the current cell moves to another row.
    std::function<void(TObject* Sender, int OldRow, int NewRow, bool& Allow)> OnRowChanging;
    /// Asked before the current cell moves to another column.
    std::function<void(TObject* Sender, int OldCol, int NewCol, bool& Allow)> OnColChanging;
    /// Asked before the current cell moves.
    TCellChangingEvent OnCellChanging;
    /// After the current cell left a row that was edited.
    std::function<void(TObject* Sender, int OldRow, int NewRow)> OnRowUpdate;
    /// May change where the Enter step goes, or refuse it.
    TAutoStepEvent OnAutoStep;
    /// Asked before the Insert key inserts a row.
    std::function<void(TObject* Sender, int ARow, bool& CanInsert)> OnCanInsertRow;
    /// After the Insert key inserted a row.
    std::function<void(TObject* Sender, int ARow)> OnAutoInsertRow;
    /// Asked before the Delete key deletes a row.
    std::function<void(TObject* Sender, int ARow, bool& CanDelete)> OnCanDeleteRow;
    /// After the Delete key deleted a row.
    std::function<void(TObject* Sender, int ARow)> OnAutoDeleteRow;
    /// Asked before navigation past the last row appends one.
    std::function<void(TObject* Sender, bool& CanAdd)> OnCanAddRow;
    /// After navigation appended a row.
    std::function<void(TObject* Sender, int ARow)> OnAutoAddRow;
    /// Asked before navigation past the last column appends one.
    std::function<void(TObject* Sender, bool& CanAdd)> OnCanAddCol;
    /// After navigation appended a column.
    std::function<void(TObject* Sender, int ACol)> OnAutoInsertCol;
    /// Asked before a click on a cell is handled.
    std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)> OnCanClickCell;
    /// A click on a cell.
    std::function<void(TObject* Sender, int ARow, int ACol)> OnClickCell;
    /// A double click on a cell.
    std::function<void(TObject* Sender, int ARow, int ACol)> OnDblClickCell;
    /// Asked before a column is sized with the mouse.
    std::function<void(TObject* Sender, int ACol, bool& Allow)> OnColumnSize;
    /// May change the width while a column is sized.
    std::function<void(TObject* Sender, int ACol, int& ColumnSize)> OnColumnSizing;
    /// After a column was sized.
    std::function<void(TObject* Sender, int ACol)> OnEndColumnSize;
    /// Asked before a row is sized with the mouse.
    std::function<void(TObject* Sender, int ARow, bool& Allow)> OnRowSize;
    /// May change the hint of a cell.
    std::function<void(TObject* Sender, int ARow, int ACol, QString& hintstr)> OnGridHint;
    /// May give a cell a hint of its own (replaces the hint when not empty).
    std::function<void(TObject* Sender, int ARow, int ACol, QString& hintstr)> OnGridWideHint;
    /// Gives the edit mask of a cell.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetEditMask;
    /// The anchor (address) under the pointer that becomes the hint; may be changed.
    std::function<void(TObject* Sender, int ARow, int ACol, QString& Anchor)> OnAnchorHint;
    /// The office-style hint note of a cell: Notes starts as the hint text, Title empty;
    /// a title set here is shown in bold above the notes.
    TOfficeHintEvent OnOfficeHint;

protected:
    TQelGridEvents() = default;
    ~TQelGridEvents() = default;
    TQelGridEvents(const TQelGridEvents&) = delete;
    TQelGridEvents& operator=(const TQelGridEvents&) = delete;
};
