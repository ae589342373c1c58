/// @file
/// The string-grid control model: TCustomGrid (geometry, scrolling, current cell and
/// selection, keyboard and mouse handling, the in-place editor protocol and the paint pass)
/// and TStringGrid (a text slot and an object slot per cell).
///
/// A grid is a plain C++ object without a window; it talks to whatever shows it through
/// IGridHost (GridHost.h). The host forwards its events to the entry points below.
///
/// Conventions:
/// - Cells are addressed (col, row), zero-based, fixed rows and columns counted.
/// - A property X is read with X() and written with SetX(v).
/// - Callbacks On... are public std::function members, called only when set; their first
///   parameter is the grid (Sender). Parameters passed by reference are in and out.
/// - Virtual hooks carry the behaviour a subclass extends; each default fires the matching
///   callback where there is one.
/// - Pixel geometry: column c occupies [left, left + ColWidths(c)) followed by a grid line of
///   GridLineWidth() pixels; rows the same downwards. Fixed columns and rows start at 0 and
///   never scroll; the scrollable cells start at LeftCol() / TopRow() right after them.
/// QtCore and QtGui only.
#pragma once

#include "Canvas.h"
#include "GridHost.h"
#include "Types.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

/// Grid options: which grid lines show, what the mouse may select, size and move, whether
/// cells edit, Tab moves between cells, whole rows select, the editor stays open, and
/// scrolling follows the thumb.
enum TGridOption : uint8_t {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
/// A set of grid options.
using TGridOptions = TSet<TGridOption>;

/// Default options of a new grid.
constexpr TGridOptions DefaultGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                          goRangeSelect};

/// What a drawn cell is: selected, the focused current cell, fixed, in a selected row,
/// under the mouse (fixed cells) or held down.
enum TGridDrawStateItem : uint8_t {
    gdSelected,
    gdFocused,
    gdFixed,
    gdRowSelected,
    gdHotTrack,
    gdPressed
};
/// The state of a drawn cell.
using TGridDrawState = TSet<TGridDrawStateItem>;

/// What a mouse drag is doing.
enum TGridState : uint8_t {
    gsNormal,
    gsSelecting,
    gsRowSizing,
    gsColSizing,
    gsRowMoving,
    gsColMoving
};

/// Which scroll bars the grid shows.
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

/// One line of a grid (a row or a column): the texts and object references of its cells.
struct TGridLine {
    /// The texts of the line's cells.
    QStringList Strings;
    std::vector<TObject*> Objects;  ///< same length as Strings
    /// The number of cells in the line.
    int Count() const { return int(Strings.size()); }
};

/// The grid control model without a cell store: geometry, scrolling, the current cell
/// and selection, keyboard and mouse handling, the in-place editor protocol and the
/// paint pass (see the file comment).
class TCustomGrid : public TObject {
public:
    /// A 5 x 5 grid with one fixed row and column and the default options.
    TCustomGrid();
    ~TCustomGrid() override;
    TCustomGrid(const TCustomGrid&) = delete;
    TCustomGrid& operator=(const TCustomGrid&) = delete;

    // ---- Host ---------------------------------------------------------------------------
    /// The host is not owned; pass nullptr before the host goes away.
    void SetHost(IGridHost* host);
    /// The window that shows the grid, or nullptr.
    IGridHost* Host() const { return FHost; }

    // ---- Counts and sizes ---------------------------------------------------------------
    /// ColCount and RowCount are at least 1. Lowering a count below the fixed count lowers
    /// the fixed count with it; a count equal to its fixed count (no scrollable cells) is
    /// allowed. Values out of range are clamped.
    ///
    /// The setters that a derived grid extends (the counts, the fixed counts, the options,
    /// the grid lines, default drawing) are virtual, so that a caller holding any base of
    /// a grid runs the most derived one. An override calls its base setter qualified
    /// (TCustomGrid::SetColCount) for the plain change; this class itself never calls
    /// them unqualified, so an override is not re-entered from here.
    int ColCount() const { return FColCount; }
    /// Sets ColCount().
    virtual void SetColCount(int value);
    /// The number of rows, fixed rows included.
    int RowCount() const { return FRowCount; }
    /// Sets RowCount().
    virtual void SetRowCount(int value);
    /// The number of fixed columns at the left.
    int FixedCols() const { return FFixedCols; }
    virtual void SetFixedCols(int value);  ///< clamped to 0..ColCount
    /// The number of fixed rows at the top.
    int FixedRows() const { return FFixedRows; }
    virtual void SetFixedRows(int value);  ///< clamped to 0..RowCount

    /// Setting a default size resets every column (row) to it.
    int DefaultColWidth() const { return FDefaultColWidth; }
    /// Sets DefaultColWidth().
    void SetDefaultColWidth(int value);
    /// The height of rows without their own height.
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    /// Sets DefaultRowHeight().
    void SetDefaultRowHeight(int value);
    /// Per-index sizes (negative values count as 0). Sizes set for indices at or beyond the
    /// count are kept and come back when the count grows again; an index out of range
    /// reads as the default size.
    int ColWidths(int col) const;
    /// Sets the width of one column.
    void SetColWidths(int col, int width);
    /// The height of one row (see ColWidths()).
    int RowHeights(int row) const;
    /// Sets the height of one row.
    void SetRowHeights(int row, int height);
    /// The width of grid lines in pixels: the lines this class draws and lays cells out
    /// with. A derived grid that draws lines of its own keeps these at 0 and overrides the
    /// setter; its getter of the same name answers for its own lines, this one still for
    /// the layout's.
    int GridLineWidth() const { return FGridLineWidth; }
    /// Sets GridLineWidth().
    virtual void SetGridLineWidth(int value);
    /// Per-column Tab stop (default true): Tab skips columns without one.
    bool TabStops(int col) const;
    /// Sets the Tab stop of one column.
    void SetTabStops(int col, bool value);

    /// The grid's options.
    TGridOptions Options() const { return FOptions; }
    /// Sets Options().
    virtual void SetOptions(TGridOptions value);

    /// The background colour of scrollable cells.
    TColor Color() const { return FColor; }
    /// Sets Color().
    void SetColor(TColor value);
    /// The background colour of fixed cells.
    TColor FixedColor() const { return FFixedColor; }
    /// Sets FixedColor().
    void SetFixedColor(TColor value);
    /// The colour of the grid lines between scrollable cells.
    TColor GridLineColor() const { return FGridLineColor; }
    /// Sets GridLineColor().
    void SetGridLineColor(TColor value);
    /// The colour of the grid lines between fixed cells.
    TColor FixedGridLineColor() const { return FFixedGridLineColor; }
    /// Sets FixedGridLineColor().
    void SetFixedGridLineColor(TColor value);
    /// Font of the cells; the paint pass puts it on the canvas before each cell.
    TFont& Font() { return FFont; }
    /// The font of the cells (read only).
    const TFont& Font() const { return FFont; }
    /// With DefaultDrawing the paint pass fills each cell's background before DrawCell and
    /// TStringGrid draws the text; without it DrawCell draws everything.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    /// Sets DefaultDrawing().
    virtual void SetDefaultDrawing(bool value);
    /// Which scroll bars show.
    TScrollStyle ScrollBars() const { return FScrollBars; }
    /// Sets ScrollBars().
    void SetScrollBars(TScrollStyle value);

    // ---- Client area and scrolling --------------------------------------------------------
    /// The host reports its client size; a grid without a host starts at 400 x 300.
    void SetClientSize(int width, int height);
    /// The client width in pixels.
    int ClientWidth() const { return FClientWidth; }
    /// The client height in pixels: the height the host reported less the strip reserved at
    /// the bottom (SetBottomReserve()); cells, scrolling and the mouse use this height.
    int ClientHeight() const { return FClientHeight; }
    /// The height the host reported, the bottom strip included.
    int HostHeight() const { return FHostHeight; }
    /// Pixels at the bottom of the host's area that the cells leave to a strip the grid draws
    /// itself (a footer); 0 by default. The strip runs from ClientHeight() to HostHeight().
    void SetBottomReserve(int height);
    /// See SetBottomReserve().
    int BottomReserve() const { return FBottomReserve; }

    /// First scrollable column and row on screen. Setting clamps to FixedCols .. the last
    /// position that still fills the client area (see MaxTopLeft).
    int LeftCol() const { return FTopLeft.X; }
    /// Sets LeftCol().
    void SetLeftCol(int value);
    /// The first scrollable row on screen.
    int TopRow() const { return FTopLeft.Y; }
    /// Sets TopRow().
    void SetTopRow(int value);
    /// The largest LeftCol / TopRow: the last page of cells fills the client area.
    TGridCoord MaxTopLeft() const;
    /// Fully visible scrollable columns / rows from LeftCol / TopRow on (0 when none fits).
    int VisibleColCount() const;
    /// Fully visible scrollable rows from TopRow on.
    int VisibleRowCount() const;
    /// Last column / row at least partly visible, and last fully visible (at least the
    /// first scrollable one, so a page is never empty).
    int LastVisibleCol() const;
    /// The last row at least partly visible.
    int LastVisibleRow() const;
    /// The last fully visible column.
    int LastFullVisibleCol() const;
    /// The last fully visible row.
    int LastFullVisibleRow() const;
    /// Widths of the fixed area: fixed columns (rows) with their grid lines.
    int FixedWidth() const;
    /// The height of the fixed rows with their grid lines.
    int FixedHeight() const;

    /// The pixel rectangle of any cell (grid line excluded, right and bottom exclusive),
    /// on screen or not: cells scrolled out to the left or top get negative coordinates,
    /// cells beyond the client area coordinates past it. Fixed cells are always at their
    /// fixed place. Indices outside the grid give an empty rectangle at (0, 0).
    TRect CellRect(int col, int row) const;
    /// The cell at a client point. A grid line belongs to the cell before it. Points
    /// outside every cell (left or above the grid, past the last column or row, in the
    /// unscrolled area right of or below the cells) give -1 for that axis.
    TGridCoord MouseCoord(int x, int y) const;
    /// MouseCoord() into two integers.
    void MouseToCell(int x, int y, int& col, int& row) const;
    /// The sizing zone under a point: gsColSizing (in the fixed rows, within 3 pixels of a
    /// column's right edge; index = that column), gsRowSizing (in the fixed columns near a
    /// row's bottom edge), else gsNormal. Only with goColSizing / goRowSizing.
    TGridState SizingZone(int x, int y, int* index = nullptr) const;

    // ---- Current cell and selection --------------------------------------------------------
    /// The column of the current cell.
    int Col() const { return FCurrent.X; }
    /// Sets Col().
    void SetCol(int value);
    /// The row of the current cell.
    int Row() const { return FCurrent.Y; }
    /// Sets Row().
    void SetRow(int value);
    /// Moves the current cell (asks SelectCell first; Show scrolls it into view); MoveAnchor
    /// false keeps the anchor so the selection stretches (with goRangeSelect). Indices are
    /// clamped into the grid. Returns whether the move happened.
    bool FocusCell(int col, int row, bool moveAnchor, bool show = true);
    /// The selection rectangle, spanned by the anchor and the current cell (row-select
    /// mode: whole rows of scrollable columns).
    TGridRect Selection() const;
    /// Anchor := top-left, current cell := bottom-right, without SelectCell. A rectangle
    /// with a negative coordinate hides the selection instead (the current cell stays).
    void SetSelection(const TGridRect& value);
    /// The corner of the selection opposite the current cell.
    TGridCoord Anchor() const { return FAnchor; }
    /// While hidden no cell draws as selected; Selection() reports (-1, -1, -1, -1).
    void HideSelection();
    /// Shows the selection again after HideSelection().
    void RestoreSelection();
    /// Whether the selection is hidden.
    bool SelectionHidden() const { return FSelectionHidden; }
    /// Scrolls so the cell is fully visible (as far as the client area allows).
    void ClampInView(int col, int row);

    /// Fixed cell under the mouse and fixed cell held down (-1 when none).
    int HotCol() const { return FHot.X; }
    /// The row of the fixed cell under the mouse, or -1.
    int HotRow() const { return FHot.Y; }
    /// The column of the fixed cell held down, or -1.
    int PressedCol() const { return FPressed.X; }
    /// The row of the fixed cell held down, or -1.
    int PressedRow() const { return FPressed.Y; }
    /// What the mouse drag in progress is doing.
    TGridState GridState() const { return FGridState; }

    // ---- Structure ---------------------------------------------------------------------------
    /// Rows and columns move with their sizes; the current cell follows the moved cell;
    /// ColumnMoved / RowMoved tell subclasses to move their data. Indices out of range are
    /// ignored.
    void MoveColumn(int fromIndex, int toIndex);
    // ---- row permutation ----
    /// Rearranges rows first .. first + newToOld.size() - 1 in one pass: new row
    /// first + i takes what row first + newToOld[i] held (heights and, in the string
    /// grid, slots).  newToOld must be a permutation of 0 .. size - 1.  The current
    /// cell and anchor stay where they are; no notification is raised.
    virtual void PermuteRows(int first, const std::vector<int>& newToOld);
    /// Moves a row to another index (see MoveColumn()).
    void MoveRow(int fromIndex, int toIndex);
    /// Insert empty lines before index (index = count appends) or delete lines; counts
    /// change by count; sizes shift; the data hooks RowsInserted ... let subclasses follow.
    virtual void InsertRow(int index, int count = 1);
    /// Deletes `count` rows from `index` (see InsertRow()).
    virtual void DeleteRow(int index, int count = 1);
    /// Inserts `count` empty columns before `index` (see InsertRow()).
    virtual void InsertColumn(int index, int count = 1);
    /// Deletes `count` columns from `index` (see InsertRow()).
    virtual void DeleteColumn(int index, int count = 1);

    // ---- Repainting ----------------------------------------------------------------------------
    /// Repaints one cell later.
    void InvalidateCell(int col, int row);
    /// Repaints one row later.
    void InvalidateRow(int row);
    /// Repaints one column later.
    void InvalidateCol(int col);
    /// Repaints a rectangle of cells later.
    void InvalidateGridRect(const TGridRect& r);
    /// Repaints a pixel rectangle of the client area later.
    void InvalidateRect(const TRect& r);
    /// Repaints the whole grid later.
    void Invalidate();
    /// Nestable bulk-update bracket: repaint requests and scroll bar updates are collected
    /// and sent once when the outermost EndUpdate runs.
    void BeginUpdate();
    /// Closes a BeginUpdate() bracket.
    void EndUpdate();
    /// The number of open BeginUpdate() brackets.
    int UpdateCount() const { return FUpdateCount; }

    // ---- Canvas -----------------------------------------------------------------------------
    /// During a paint pass the canvas being painted; otherwise a canvas without a device that
    /// measures text with the grid's font (needs a QGuiApplication).
    TCanvas& Canvas();
    /// Whether a paint pass is running.
    bool Painting() const { return FPaintCanvas != nullptr; }

    // ---- Focus ----------------------------------------------------------------------------------
    /// Asks the host for the focus; without a host the grid just counts as focused.
    void SetFocus();
    /// Whether the grid or its editor has the focus.
    bool Focused() const;

    // ---- In-place editor
    // --------------------------------------------------------------------------
    /// EditorMode true
    /// asks for the editor on the current cell (it opens when CanEditShow allows); false closes it,
    /// storing its text through SetEditText.
    bool EditorMode() const { return FEditorMode; }
    /// Sets EditorMode().
    void SetEditorMode(bool value);
    /// Opens the in-place editor on the current cell (SetEditorMode(true)).
    void ShowEditor();
    /// Closes the in-place editor (SetEditorMode(false)).
    void HideEditor();
    /// The editor is on screen (for a cell: InplaceCol/InplaceRow), -1 when closed.
    bool EditorVisible() const { return FInplaceCol >= 0; }
    /// The column the editor is open on, -1 when closed.
    int InplaceCol() const { return FInplaceCol; }
    /// The row the editor is open on, -1 when closed.
    int InplaceRow() const { return FInplaceRow; }
    /// The editor's current text (the host's, or the emulated one without a host).
    QString InplaceEditorText() const;
    /// Replaces the editor's text (not reported back as a change).
    void SetInplaceEditorText(const QString& text);

    // ---- Deferred notifications
    // ------------------------------------------------------------------
    /// Runs fn after the current
    /// event: through IGridHost::Post, or without a host queued in the grid until ProcessPosted()
    /// is called. ProcessPosted runs, in order, what was queued when it started; what those
    /// functions post waits for the next call.
    void Post(std::function<void()> fn);
    /// Runs the deferred notifications queued without a host (see Post()).
    void ProcessPosted();
    /// The number of deferred notifications queued without a host.
    int PostedCount() const { return int(FPosted.size()); }

    // ---- Entry points for the host
    // -----------------------------------------------------------------
    /// Painting: the host paints
    /// the whole client area (clip as it likes) with Paint.
    virtual void Paint(TCanvas& canvas);
    /// A key was pressed on the grid window. The host calls KeyDown for every key press, then
    /// CharTyped for the character it produces (if any), and KeyUp. WantsTab tells the host whether
    /// Tab belongs to the grid (goTabs) or moves the focus.
    virtual void KeyDown(TKey& key, TShiftState shift);
    /// A key was released (see KeyDown()).
    virtual void KeyUp(TKey& key, TShiftState shift);
    /// A character is about to be typed on the grid; fires OnKeyPress.
    virtual void KeyPress(QChar& key);
    /// A character was typed on the grid (see KeyDown()).
    virtual void CharTyped(QChar ch);
    /// Whether Tab belongs to the grid (goTabs) rather than moving the focus.
    bool WantsTab() const { return FOptions.Contains(goTabs); }
    /// A mouse button was pressed. For the second press of a double click the host calls DblClick
    /// instead of MouseDown (it fires OnDblClick and OnMouseDown with ssDouble). The host keeps the
    /// mouse captured while a button is down and, while the pointer is outside the client area with
    /// a button down, calls DragScrollTick about every 60 ms (it does nothing when there is nothing
    /// to scroll).
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    /// The mouse moved over the grid (see MouseDown()).
    virtual void MouseMove(TShiftState shift, int x, int y);
    /// A mouse button was released (see MouseDown()).
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    /// The second press of a double click (see MouseDown()).
    virtual void DblClick(TMouseButton button, TShiftState shift, int x, int y);
    /// The mouse left the grid window.
    virtual void MouseLeave();
    /// Scrolls one step towards the pointer while a button is held outside (see MouseDown()).
    void DragScrollTick();
    /// Wheel: delta in eighths of a degree (120 per notch). Returns whether it was handled.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    /// Focus moved into (true) or out of (false) the grid or its editor.
    void FocusChanged(bool focused);
    /// The user moved a scroll bar to position (cell units); tracking is true while the
    /// thumb is being dragged (followed only with goThumbTracking; the final position comes
    /// with tracking false).
    void ScrollBarMoved(bool vertical, int position, bool tracking);
    /// A hint is about to show for the point: true with the text and its position to show it.
    /// Default: no hint (subclasses answer per cell).
    virtual bool HintRequest(int x, int y, QString& hintText, TPoint& hintPos);

    /// Editor events. EditorKeyDown comes first for every key pressed in the editor
    /// (caret/selection given as selStart, selLength in a text of textLength characters);
    /// true means the grid took the key (or a handler consumed it) and the editor must not
    /// process it. EditorKeyPress likewise for characters. EditorTextChanged after every
    /// change of the text by the user. EditorExit when the editor loses the focus to a
    /// window other than the grid.
    virtual bool EditorKeyDown(TKey& key, TShiftState shift, int selStart, int selLength,
                               int textLength);
    /// A character typed in the editor (see EditorKeyDown()).
    virtual bool EditorKeyPress(QChar& key);
    /// The user changed the editor's text (see EditorKeyDown()).
    virtual void EditorTextChanged(const QString& text);
    /// The editor lost the focus to another window (see EditorKeyDown()).
    virtual void EditorExit();

    // ---- Callbacks
    // ------------------------------------------------------------------------------------
    /// Asked before the current cell moves; set CanSelect false to keep it.
    std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)> OnSelectCell;
    /// After LeftCol() or TopRow() changed.
    std::function<void(TObject* Sender)> OnTopLeftChanged;
    /// Draws a cell (after the background when DefaultDrawing() is set).
    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect,
                       TGridDrawState State)>
        OnDrawCell;
    /// Gives the text the editor opens with for a cell.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnGetEditText;
    /// Told the editor's text for a cell as the user changes it and when the editor closes.
    std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)> OnSetEditText;
    /// After a column moved.
    std::function<void(TObject* Sender, int FromIndex, int ToIndex)> OnColumnMoved;
    /// After a row moved.
    std::function<void(TObject* Sender, int FromIndex, int ToIndex)> OnRowMoved;
    /// A key was pressed; set Key to 0 to consume it.
    std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)> OnKeyDown;
    /// A key was released.
    std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)> OnKeyUp;
    /// A character is about to be typed; set Key to a null QChar to consume it.
    std::function<void(TObject* Sender, QChar& Key)> OnKeyPress;
    /// A mouse button was pressed.
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>
        OnMouseDown;
    /// The mouse moved.
    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)> OnMouseMove;
    /// A mouse button was released.
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>
        OnMouseUp;
    /// A click on the grid.
    std::function<void(TObject* Sender)> OnClick;
    /// A double click on the grid.
    std::function<void(TObject* Sender)> OnDblClick;
    /// A wheel turn; set Handled to stop the grid's own handling.
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos,
                       bool& Handled)>
        OnMouseWheel;
    /// A wheel turn downwards (when OnMouseWheel did not handle it).
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>
        OnMouseWheelDown;
    /// A wheel turn upwards (when OnMouseWheel did not handle it).
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>
        OnMouseWheelUp;
    /// The grid received the focus.
    std::function<void(TObject* Sender)> OnEnter;
    /// The grid lost the focus.
    std::function<void(TObject* Sender)> OnExit;

protected:
    // ---- Hooks ----
    // A host started showing the grid (SetHost with a host), after the scroll bars were
    // sent. Default: nothing.
    virtual void HostAttached() {}
    // Asked before every move of the current cell; false keeps it. Default: OnSelectCell. May
    // change options (goEditing) for the target cell.
    virtual bool SelectCell(int col, int row);
    // After LeftCol or TopRow changed. Default: OnTopLeftChanged.
    virtual void TopLeftChanged();
    // Draws one cell (fixed, partly visible and scrollable cells alike). Default: OnDrawCell.
    // Draws on Canvas() with its font set to Font() and, with DefaultDrawing, its brush
    // colour to the cell's background colour (already filled).
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    // Runs after all cells and grid lines have been drawn. Default: nothing.
    virtual void PaintEpilogue(TCanvas& canvas);
    // Whether the editor may be on screen now. Default: goEditing without goRowSelect,
    // EditorMode on, and the grid focused or goAlwaysShowEditor.
    virtual bool CanEditShow();
    // Whether the editor's text may be modified (false opens it read-only). Default true.
    virtual bool CanEditModify();
    // The editor's kind and look for the current cell, asked every time it opens.
    virtual TInplaceEditorSpec CreateEditor();
    // Text exchange with the editor: its text when it opens on a cell, and every change
    // and the final text when it closes. Defaults: OnGetEditText; OnSetEditText.
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& value);
    // The selection changed from oldSel (repaints old and new). Default: repaint.
    virtual void SelectionMoved(const TGridRect& oldSel);
    // Column and row sizing with the mouse: the veto at the start, the proposed size
    // while dragging (may be changed), the end.
    virtual bool BeginColumnSize(int col);
    virtual void ColumnSizing(int col, int& width);
    virtual void EndColumnSize(int col);
    virtual bool BeginRowSize(int row);
    virtual void RowSizing(int row, int& height);
    virtual void EndRowSize(int row);
    // Column and row moving with the mouse: the veto at the start (origin may change), the
    // check while dragging (destination may change; false refuses that place) and the veto
    // at the end.
    virtual bool BeginColumnDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool CheckColumnDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool EndColumnDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool BeginRowDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool CheckRowDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool EndRowDrag(int& origin, int& destination, TPoint mousePt);
    // After MoveColumn / MoveRow moved the sizes. Defaults: OnColumnMoved / OnRowMoved.
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void RowMoved(int fromIndex, int toIndex);
    // The width (height) of line fromIndex taken out and put in at toIndex, as MoveColumn
    // (MoveRow) moves it; nothing else changes.
    void MoveLineSize(bool columns, int fromIndex, int toIndex);
    // Data hooks of the structural operations, called after the counts changed.
    virtual void RowsInserted(int index, int count);
    virtual void RowsDeleted(int index, int count);
    virtual void ColumnsInserted(int index, int count);
    virtual void ColumnsDeleted(int index, int count);
    // Counts changed (after the change; sizes already adjusted).
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    // One wheel notch down / up: OnMouseWheelDown / OnMouseWheelUp first; when they leave
    // it unhandled, the current row moves one row down / up. Returns whether handled.
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    virtual void Click();
    virtual void DoEnter();
    virtual void DoExit();

    // The non-virtual paint pass that Paint runs: background, cells (DrawCell), grid lines,
    // the move indicator, PaintEpilogue.
    void PaintPass(TCanvas& canvas);
    // The draw state of a cell as the paint pass computes it.
    TGridDrawState CellDrawState(int col, int row) const;
    // Moves the current cell without scrolling rules of FocusCell (SelectCell is asked).
    bool MoveCurrent(int col, int row, bool moveAnchor, bool show);
    // Moves the far end of the selection (mouse drags, Shift+click), without SelectCell.
    void MoveAnchor(int col, int row);
    void MoveTopLeft(int leftCol, int topRow);
    // Refreshes editor position and contents after the current cell or scroll changed.
    void UpdateEdit();
    // The editor closes without leaving EditorMode (its text goes to SetEditText first).
    void HideEdit();
    void UpdateScrollBars();
    // True while a subclass changes cells in the editor's cell: the editor text is not
    // refreshed (TStringGrid sets it while storing editor text).
    int FEditUpdate = 0;
    // A cell's text changed: refreshes the open editor's text when it is on that cell
    // (not while FEditUpdate is set).
    void CellChangedUnderEditor(int col, int row);

private:
    int colExtent(int col) const { return ColWidths(col); }
    int rowExtent(int row) const { return RowHeights(row); }
    int colPos(int col) const;  // left edge of a column in client coordinates
    int rowPos(int row) const;
    int firstScrollCol() const { return FFixedCols; }
    int firstScrollRow() const { return FFixedRows; }
    int lastFull(bool vertical) const;
    int lastPartial(bool vertical) const;
    int maxTopLeft(bool vertical) const;
    void clampTopLeft();
    void clampCurrent();
    void setHot(TGridCoord c);
    void setPressed(TGridCoord c);
    void moveSizes(std::vector<int32_t>& sizes, int from, int to);
    void insertSizes(std::vector<int32_t>& sizes, int index, int count);
    void deleteSizes(std::vector<int32_t>& sizes, int index, int count);
    void flushUpdate();
    void showEditorChar(QChar ch);
    TGridCoord clampedCoordAt(int x, int y) const;
    void dragSelectTo(int x, int y);
    void drawMoveIndicator(TCanvas& canvas);
    void navigate(TKey& key, TShiftState shift);

    IGridHost* FHost = nullptr;
    TCanvas* FPaintCanvas = nullptr;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    // Per-index sizes; -1 means the default size; indices past the vector are default.
    std::vector<int32_t> FColWidths;
    std::vector<int32_t> FRowHeights;
    std::vector<uint8_t> FTabStops;  // 1: tab stop (default for indices past the vector)
    TGridOptions FOptions = DefaultGridOptions;
    TColor FColor = clWindow;
    TColor FFixedColor = clBtnFace;
    TColor FGridLineColor = clSilver;
    TColor FFixedGridLineColor = clBlack;
    TFont FFont;
    bool FDefaultDrawing = true;
    TScrollStyle FScrollBars = ssBoth;
    int FClientWidth = 400;
    int FClientHeight = 300;
    int FHostHeight = 300;
    int FBottomReserve = 0;

    TGridCoord FTopLeft{1, 1};
    TGridCoord FCurrent{1, 1};
    TGridCoord FAnchor{1, 1};
    bool FSelectionHidden = false;
    TGridCoord FHot{-1, -1};
    TGridCoord FPressed{-1, -1};

    // Mouse drags.
    TGridState FGridState = gsNormal;
    int FSizingIndex = -1;
    int FSizingStart = 0;  // pointer position where sizing started
    int FSizingOrig = 0;   // size when sizing started
    int FMoveIndex = -1;   // line being moved
    int FMovePos = -1;     // where it would go
    TPoint FLastMouse;
    bool FMouseDown = false;

    // Editor.
    bool FEditorMode = false;
    int FInplaceCol = -1;
    int FInplaceRow = -1;
    bool FCanEditModify = true;
    TInplaceEditorSpec FEditorSpec;
    QString FEditOriginal;      // text when the editor opened (Escape restores it)
    QString FEmulatedEditText;  // the editor's text without a host
    bool FEmulatedAllSelected = false;

    // Focus without a host.
    bool FFocused = false;

    // Updates.
    int FUpdateCount = 0;
    bool FPendingAll = false;
    bool FPendingAny = false;
    TRect FPendingRect;
    bool FPendingScrollBars = false;
    TGridScrollBarInfo FLastHorz, FLastVert;
    bool FScrollBarsSent = false;

    long long FWheelAccumulator = 0;
    std::deque<std::function<void()>> FPosted;
};

/// A grid of text cells with one untyped object reference per cell.
///
/// Store: one pointer per stored row (rows that were never written hold no memory), each
/// row as wide as its last written column. A cell's text takes 24 bytes in its row: texts
/// of up to 11 UTF-16 code units are kept in place, longer ones in a QString of their own
/// (shared with the QString they were written from). A row of one slot keeps it in its
/// row record (no allocation); wider rows hold an array of slots. Object references live
/// in a second array per row that exists only once the row holds an object. Slots of columns and
/// rows at or beyond the counts are kept when a count shrinks and come back when it grows.
///
/// Ownership: the slots never own the objects they reference. Nothing in this class frees
/// an object: clearing a slot, assigning a row or column (SetRows, SetCols), copying over a
/// row or column, deleting rows or columns and ClearStore drop the references only, and the
/// destructor leaves the objects alone. Whoever puts objects into the slots keeps them alive
/// and frees them (the grid layer's TBaseGrid does so for its cell properties).
class TStringGrid : public TCustomGrid {
public:
    TStringGrid();
    ~TStringGrid() override;

    /// Text of a cell; empty for an unstored or invalid cell. Writing to a negative index,
    /// or to a row at or beyond max(RowCount, stored rows), or a column at or beyond
    /// max(TotalColCount() + HiddenColAllowance(), widest stored row), is ignored. Writing
    /// repaints the cell and refreshes the open editor on it.
    QString Cells(int col, int row) const;
    /// Sets the text of a cell (see Cells()). Virtual: a derived grid may do more with a
    /// written text (a spreadsheet recalculates). Writers that mean the store alone (moving
    /// texts, restoring hidden cells) call TStringGrid::SetCells qualified;
    /// SetCellsFromView always writes the store alone.
    virtual void SetCells(int col, int row, const QString& text);
    /// The text of a cell without building a QString (no allocation, no reference count):
    /// for readers that only look at the text (compare, parse, measure, write it out).
    /// The view is valid until the store next changes: any write of a text or an object,
    /// ClearSlot, row or column assignment, copy, insertion, deletion or move, a change of
    /// the counts that frees rows, ClearStore or the grid's destruction. Copy it into a
    /// QString (toString()) to keep it longer. Empty for an unstored or invalid cell.
    QStringView CellView(int col, int row) const;
    /// CellView that also gives the cell's object reference (nullptr when none), for
    /// readers that need both (one row look-up).
    QStringView CellView(int col, int row, TObject*& obj) const;
    /// SetCells from a view: the same rules and effects; a text short enough to be kept in
    /// place is stored without building a QString (longer texts are copied into one).
    void SetCellsFromView(int col, int row, QStringView text);
    /// Slots a row that is stored for the first time reserves at once (0: grow as needed),
    /// for writers that fill rows of a known width column by column (a file loader). Only
    /// the memory reserved changes: a row's width still follows its last written column.
    void SetNewRowWidthHint(int width) { FNewRowWidthHint = width < 0 ? 0 : width; }
    /// The slots reserved for a row stored for the first time (see SetNewRowWidthHint()).
    int NewRowWidthHint() const { return FNewRowWidthHint; }
    /// The object reference of a cell; nullptr for none or an invalid cell.
    TObject* Objects(int col, int row) const;
    /// Sets the object reference of a cell (not owned; the same rules as SetCells()).
    void SetObjects(int col, int row, TObject* obj);
    /// Empties a slot's text and object reference (the object is not freed).
    void ClearSlot(int col, int row);

    /// The slots of one row (texts and object references) held outside the store: see
    /// DetachRow(). Move-only; dropping it drops its texts, never its objects.
    class TDetachedRow;
    /// Takes a row's slots out of the store whole, moving them without copying a text;
    /// the row is left empty. Empty for an unstored or invalid row. A view of the row is
    /// invalid afterwards.
    TDetachedRow DetachRow(int row);
    /// Puts detached slots in as a row's slots (see DetachRow()); the row's former
    /// references are dropped, not freed. A row where no write is allowed drops them.
    void AttachRow(int row, TDetachedRow&& detached);

    /// Whole rows and columns: a copy of their slots (Rows: columns 0 .. max(ColCount,
    /// stored width) - 1; Cols: rows 0 .. RowCount - 1) and assignment from such a copy
    /// (missing entries clear the slot; extra entries are stored as far as allowed). The
    /// references that an assignment replaces are dropped, not freed.
    TGridLine Rows(int row) const;
    /// Assigns a whole row (see Rows()).
    void SetRows(int row, const TGridLine& line);
    /// A copy of a whole column (see Rows()).
    TGridLine Cols(int col) const;
    /// Assigns a whole column (see Rows()).
    void SetCols(int col, const TGridLine& line);
    /// Copies every slot of one row (column) onto another: texts and object references,
    /// also in columns (rows) beyond the counts. The source keeps its slots, so afterwards
    /// both reference the same objects; the target's former references are dropped.
    void CopyRow(int srcRow, int dstRow);
    /// Copies every slot of one column onto another (see CopyRow()).
    void CopyCol(int srcCol, int dstCol);

    /// The store's extent: rows held (including rows beyond RowCount) and the widest row.
    int StoredRowCount() const { return int(FRows.size()); }
    /// The width of the widest stored row.
    int StoredColCount() const { return FStoredWidth; }
    /// Real columns of the store: ColCount here. A subclass that keeps hidden columns past
    /// ColCount counts them too, so that writes to them are always stored.
    virtual int TotalColCount() const { return ColCount(); }
    /// Calls fn for every slot holding an object (row by row, columns ascending); fn may
    /// replace the reference.
    void ForEachObject(const std::function<void(int col, int row, TObject*& obj)>& fn);
    /// Drops every text and object reference (objects are not freed).
    void ClearStore();

    /// A count of the store's changes: every write of a text or an object, ClearSlot, row
    /// or column assignment, copy, insertion, deletion or move, ForEachObject and ClearStore
    /// add to it. An unchanged count means unchanged cells, so readers can keep what they
    /// derived from the texts (parsed formulas) for as long as it stays the same.
    uint64_t StoreEpoch() const { return FStoreEpoch; }
    /// The cell of the last change when that change wrote one cell (SetCells,
    /// SetCellsFromView, SetObjects, ClearSlot); Epoch is the count after it. A reader whose
    /// count is Epoch - 1 then knows that this cell alone changed since.
    struct TCellWrite {
        /// The column of the written cell.
        int Col = -1;
        /// The row of the written cell.
        int Row = -1;
        /// StoreEpoch() after the write.
        uint64_t Epoch = 0;
    };
    /// The last single-cell change (see TCellWrite).
    TCellWrite LastCellWrite() const { return FLastCellWrite; }
    /// What changed since a reader saw the count `seen`: nothing, one cell (given in
    /// `cell`), or more (anything else).
    enum class TStoreChange { None, OneCell, More };
    /// What changed since `seen` (see TStoreChange).
    TStoreChange ChangesSince(uint64_t seen, TCellWrite& cell) const
    {
        if (seen == FStoreEpoch)
            return TStoreChange::None;
        if (FLastCellWrite.Epoch == FStoreEpoch && FStoreEpoch == seen + 1) {
            cell = FLastCellWrite;
            return TStoreChange::OneCell;
        }
        return TStoreChange::More;
    }

protected:
    // Columns past TotalColCount() that writes may still reach (default 1024): room for
    // callers that store a few columns beyond the count. Negative values count as 0.
    int HiddenColAllowance() const { return FHiddenColAllowance; }
    void SetHiddenColAllowance(int value) { FHiddenColAllowance = value < 0 ? 0 : value; }

    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void PermuteRows(int first, const std::vector<int>& newToOld) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void RowsInserted(int index, int count) override;
    void RowsDeleted(int index, int count) override;
    void ColumnsInserted(int index, int count) override;
    void ColumnsDeleted(int index, int count) override;

private:
    // One cell's text in 24 bytes: up to kInline code units in place, or a QString on the
    // heap. FUnits[kInline] is the tag: the in-place length, or kBoxed; in the boxed form
    // the first 8 bytes hold the QString pointer.
    class TCellText {
    public:
        static constexpr int kInline = 11;

        TCellText() noexcept = default;
        TCellText(const TCellText& other) { copyFrom(other); }
        TCellText(TCellText&& other) noexcept { takeFrom(other); }
        TCellText& operator=(const TCellText& other);
        TCellText& operator=(TCellText&& other) noexcept;
        ~TCellText() { Clear(); }

        void Set(const QString& text);
        void Set(QStringView text);
        // Set on a slot that holds no text yet (a new slot).
        void SetNew(QStringView text)
        {
            const qsizetype n = text.size();
            if (n > kInline) {
                setBox(new QString(text.toString()));
                return;
            }
            if (n > 0)
                std::memcpy(FUnits, text.utf16(), size_t(n) * sizeof(char16_t));
            FUnits[kInline] = char16_t(n);
        }
        void Clear() noexcept;
        bool IsEmpty() const { return FUnits[kInline] == 0; }
        QStringView View() const
        {
            if (boxed())
                return QStringView(*box());
            return QStringView(FUnits, qsizetype(FUnits[kInline]));
        }
        QString ToString() const;

    private:
        static constexpr char16_t kBoxed = 0xFFFF;
        bool boxed() const { return FUnits[kInline] == kBoxed; }
        QString* box() const;
        void setBox(QString* p);
        void copyFrom(const TCellText& other);
        void takeFrom(TCellText& other) noexcept;

        alignas(8) char16_t FUnits[kInline + 1] = {};
    };
    static_assert(sizeof(TCellText) == 24);

    // The slots of one row: texts and, once the row holds an object, as many object
    // references. A row of one slot without objects keeps its text in place, so a row
    // of one cell (a file of one-cell lines) takes no allocation of its own. Slots are
    // moved as plain bytes (a text is its bytes or a box pointer); unused capacity is
    // left unconstructed.
    class TRowSlots {
    public:
        TRowSlots() noexcept : FOne() {}
        TRowSlots(const TRowSlots& other);
        TRowSlots& operator=(const TRowSlots& other);
        ~TRowSlots();
        int Width() const { return int(FSize); }
        size_t Capacity() const { return FCap == 0 ? 1 : FCap; }
        TCellText* Texts() { return FCap == 0 ? &FOne : FHeap.Texts; }
        const TCellText* Texts() const { return FCap == 0 ? &FOne : FHeap.Texts; }
        // The object references (Width() of them), or nullptr while the row holds none.
        TObject** Objects() const { return FCap == 0 ? nullptr : FHeap.Objects; }
        TObject* ObjectAt(int col) const
        {
            TObject** objects = Objects();
            return objects ? objects[col] : nullptr;
        }
        // Object references for every slot (all empty at first).
        void MakeObjects();
        // Room for cap slots.
        void Reserve(size_t cap);
        // Empty slots added or slots dropped at the end.
        void Resize(size_t width);
        // One empty slot added at the end; the capacity must allow it.
        TCellText& AppendEmpty()
        {
            TCellText* t = new (Texts() + FSize) TCellText();
            ++FSize;
            if (TObject** objects = Objects())
                objects[FSize - 1] = nullptr;
            return *t;
        }
        // count empty slots inserted before index (< Width()).
        void Insert(size_t index, size_t count);
        // The slots [from, to) removed.
        void Erase(size_t from, size_t to);

    private:
        void destroy() noexcept;
        void copyFrom(const TRowSlots& other);
        // The slots into arrays of cap (>= Width()) of their own.
        void moveToHeap(size_t cap);

        union {
            TCellText FOne;  // FCap == 0: the row's one slot
            struct {
                TCellText* Texts;
                TObject** Objects;  // nullptr until the row holds an object
            } FHeap;
        };
        uint32_t FSize = 0;
        uint32_t FCap = 0;  // 0: one slot in place, no objects
    };
    static_assert(sizeof(TRowSlots) == 32);

    // Storage of the rows: carved from blocks of many rows (one allocation for many
    // rows, and rows of one load lie together), freed rows reused by later ones. Blocks
    // go back only when the store is emptied (ClearStore) or the grid is destroyed.
    class TRowPool {
    public:
        TRowPool() = default;
        TRowPool(const TRowPool&) = delete;
        TRowPool& operator=(const TRowPool&) = delete;
        // Room for one row (uninitialised).
        void* Take()
        {
            if (FFree) {
                TCell* c = FFree;
                FFree = c->Next;
                return c;
            }
            if (FLeft == 0)
                addBlock();
            --FLeft;
            return FUncarved++;
        }
        // The room of a destroyed row.
        void Give(void* p) noexcept
        {
            TCell* c = static_cast<TCell*>(p);
            c->Next = FFree;
            FFree = c;
        }
        // Drops every block; only when no row lives in them.
        void Release() noexcept;

    private:
        union TCell {
            TCell* Next;
            alignas(TRowSlots) unsigned char Bytes[sizeof(TRowSlots)];
        };
        void addBlock();

        std::vector<std::unique_ptr<TCell[]>> FBlocks;
        TCell* FFree = nullptr;
        TCell* FUncarved = nullptr;  // the rest of the last block
        size_t FLeft = 0;
    };

    TRowSlots* newRow()
    {
        void* p = FRowPool.Take();
        return new (p) TRowSlots();  // cannot throw
    }
    TRowSlots* newRow(const TRowSlots& src);
    void deleteRow(TRowSlots* r) noexcept
    {
        if (!r)
            return;
        r->~TRowSlots();
        FRowPool.Give(r);
    }

    const TRowSlots* storedRow(int row) const
    {
        if (row < 0 || row >= int(FRows.size()))
            return nullptr;
        return FRows[size_t(row)];
    }
    // The row grown to hold col, or nullptr when the write is not allowed.
    TRowSlots* rowForWrite(int col, int row);
    int storeColLimit() const;
    void setObject(TRowSlots& r, int col, TObject* obj);
    void clearSlot(TRowSlots& r, int col);
    void cellChanged(int col, int row);
    void freeRow(int row);
    void growRow(TRowSlots& r, int width);
    void recomputeStoredWidth();

    // Raw pointers keep insertion at the top a single memmove; the grid owns them (the
    // rows live in FRowPool, which outlives them).
    TRowPool FRowPool;
    std::vector<TRowSlots*> FRows;
    uint64_t FStoreEpoch = 0;
    TCellWrite FLastCellWrite;
    void noteStoreChange() { ++FStoreEpoch; }
    void noteCellWrite(int col, int row) { FLastCellWrite = {col, row, ++FStoreEpoch}; }
    int FStoredWidth = 0;  // widest row (an upper bound after rows were freed)
    int FHiddenColAllowance = 1024;
    int FNewRowWidthHint = 0;
};

/// A row's slots outside the store (see TStringGrid::DetachRow()): texts by column and,
/// where set, object references (not owned).
class TStringGrid::TDetachedRow {
public:
    TDetachedRow() noexcept = default;
    /// Takes the slots of other, which is left empty.
    TDetachedRow(TDetachedRow&& other) noexcept { swapWith(other); }
    /// Frees the slots held and takes those of other, which is left empty.
    TDetachedRow& operator=(TDetachedRow&& other) noexcept
    {
        if (this != &other) {
            TDetachedRow gone(std::move(*this));
            swapWith(other);
        }
        return *this;
    }
    TDetachedRow(const TDetachedRow&) = delete;
    TDetachedRow& operator=(const TDetachedRow&) = delete;

    /// The number of slots (columns) held.
    int Width() const { return FSlots.Width(); }
    /// The text of a column; empty beyond the slots. Valid until the slots change.
    QStringView TextView(int col) const
    {
        return col >= 0 && col < Width() ? FSlots.Texts()[col].View() : QStringView();
    }
    /// The object reference of a column; nullptr beyond the slots or when none.
    TObject* ObjectAt(int col) const
    {
        return col >= 0 && col < Width() ? FSlots.ObjectAt(col) : nullptr;
    }
    /// Sets a column's text, adding slots up to it when needed.
    void SetText(int col, QStringView text);
    /// Sets a column's object reference, adding slots up to it when needed.
    void SetObject(int col, TObject* obj);
    /// count empty slots inserted before col (nothing when col lies past the slots).
    void InsertSlots(int col, int count);
    /// The slots col .. col + count - 1 removed (as far as they exist).
    void EraseSlots(int col, int count);

private:
    friend class TStringGrid;
    void swapWith(TDetachedRow& other) noexcept;
    TRowSlots FSlots;
};

// Inline: the readers of the store (file writers, formula scans) call it for every cell.
inline QStringView TStringGrid::CellView(int col, int row) const
{
    const TRowSlots* r = storedRow(row);
    if (!r || col < 0 || col >= r->Width())
        return QStringView();
    return r->Texts()[col].View();
}

// Inline: called for every cell written. Both calls do nothing without a host or an
// open editor, so bulk writers without a window (file loads) skip them here.
inline void TStringGrid::cellChanged(int col, int row)
{
    if (Host())
        InvalidateCell(col, row);
    if (EditorVisible())
        CellChangedUnderEditor(col, row);
}

inline QStringView TStringGrid::CellView(int col, int row, TObject*& obj) const
{
    const TRowSlots* r = storedRow(row);
    if (!r || col < 0 || col >= r->Width()) {
        obj = nullptr;
        return QStringView();
    }
    obj = r->ObjectAt(col);
    return r->Texts()[col].View();
}
