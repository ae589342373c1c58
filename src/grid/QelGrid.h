/// @file
/// TQelStringGrid, the grid component of text cells: the general concerns of TQelGridCore
/// (core/QelGridCore.h: typed cell access, display formats, painting and sizing, editing
/// and navigation, hidden rows and columns, sorting, row and column operations, undo, the
/// clipboard and files) and the grid's features: tree nodes and row grouping, check boxes
/// and cell decorations, row filters and their drop-downs, moving and swapping rows and
/// columns, column layout and visual properties files, calculations and the floating
/// footer, bulk cell utilities.
// TQelStringGrid: the grid component of text cells, a feature per section.
//
// Each feature declares its operations, settings and private steps in a section of its
// own below, and keeps its code in files of its own (the file names head each section).
// The body's code reaches a feature (painting a cell's box, a key, clearing the rows) through
// TQelGridCore::WholeGrid(), or through a protected virtual hook of TQelGridCore that the
// feature overrides where a subclass may want to answer as well.
#pragma once

#include "cells/Decorations.h"
#include "core/QelGridCore.h"
#include "rows/ColumnOrder.h"
#include "edit/FilterDropDown.h"
#include "rows/GridFilter.h"
#include "look/FloatingFooter.h"

struct TLineChange;   // moved and exchanged rows and columns (LineEdit.h)
struct TRemovedRows;  // rows taken out by RemoveRowList, held for undo (cells/RemovedRows.h)

/// The grid component of text cells (see the file comment).
class TQelStringGrid : public TQelGridCore {
    // The body reaches the features' hooks and private steps.
    friend class TQelGridCore;

public:
    /// A grid of 5 columns and 10 rows with one fixed row and one fixed column.
    TQelStringGrid();
    ~TQelStringGrid() override;

    // ---- Tree nodes and row grouping (rows/QelGridNodes.cpp, rows/QelGridGroup.cpp) ----
    // A node is a row that heads a run of rows below it (its span, the node row
    // included); contracting it hides the rest of the run, expanding it shows it again.
    // The node lives in the TCellGraphic of column 0 of its row (kind ctNode):
    // FCellBoolean is true while contracted, FCellIndex is the span (0: down to the
    // next node row), Calc().FCellErrFrom the number of child rows added with
    // InsertChildRow, FCellAngle the displayed row the node was made at.  Every row
    // carries its nesting level in the FNodeLevel of its column-0 properties.

    /// Look and behaviour of node rows.
    TCellNode& CellNode() { return FCellNode; }
    /// Look and behaviour of node rows (read only).
    const TCellNode& CellNode() const { return FCellNode; }
    /// Makes the real row ARow a node covering Span rows (itself included; 0: down to
    /// the next node row), expanded; raises the level of every row it covers.  Nothing
    /// for a row outside the grid or a negative span.
    void AddNode(int ARow, int Span);
    /// Expands the node at the real row ARow and removes it; nothing when ARow is not a node.
    void RemoveNode(int ARow);
    /// Expands and removes every node.
    void RemoveAllNodes();
    /// Whether the displayed row ARow is a node row (false for rows outside the grid).
    bool IsNode(int ARow) const;
    /// Whether the displayed row ARow is a group summary row.
    bool IsSummary(int ARow) const;
    /// True when the displayed row ARow is a contracted node.
    bool GetNodeState(int ARow) const;
    /// Contracts (true) or expands (false) the node at the displayed row ARow.
    void SetNodeState(int ARow, bool Value);
    /// The nesting level of the node at the displayed row ARow; -1 when it is not a node.
    int GetNodeLevel(int ARow) const;
    /// The span of the node at the displayed row ARow; -1 when it is not a node.
    int GetNodeSpan(int ARow) const;
    /// Sets the span of the node at the displayed row ARow (levels are not changed).
    void SetNodeSpan(int ARow, int Span);
    /// Adds Delta to the span of the node at the displayed row ARow.
    void UpdateNodeSpan(int ARow, int Delta);
    /// The number of child rows added under the node at the displayed row ARow; 0 when
    /// it is not a node.
    int GetSubNodeCount(int ARow) const;
    /// Adds Delta to the sub-node count of the node at the displayed row ARow.
    void UpdateSubNodeCount(int ARow, int Delta);
    /// The tree-line shape of the displayed row ARow: 0 for a node row, 2 when the next
    /// row (not a footer) is nested at least as deep, else 1.
    int GetNodeSpanType(int ARow) const;
    /// The displayed node row that covers the displayed row ARow; for a node row the
    /// node one level out, or the node row itself when it is outermost; -1 when no node
    /// covers ARow.
    int GetParentRow(int ARow) const;
    /// Expands the node at the real row ARow (with CellNode().ExpandOne() every other
    /// node is contracted first); nothing unless it is a contracted node.
    void ExpandNode(int ARow);
    /// Contracts the node at the real row ARow: every row of its span below it is
    /// hidden, nested nodes included (they come back expanded); nothing unless it is an
    /// expanded node.
    void ContractNode(int ARow);
    /// Expands every node.
    void ExpandAll();
    /// Contracts every outermost node (nested nodes stay marked expanded inside).
    void ContractAll();
    /// Inserts a plain row before the real row ARow (hidden rows below move down).
    void InsertNormalRow(int ARow);
    /// Removes the displayed row ARow.
    void RemoveNormalRow(int ARow);
    /// Inserts a row under the node that covers the real row ARow, InsertAt rows below
    /// ARow, widening that node and its ancestors by one row.
    void InsertChildRow(int ARow, int InsertAt);
    /// Removes the real row ARow from the node that covers it, narrowing that node and
    /// its ancestors by one row.
    void RemoveChildRow(int ARow);
    /// Sorts the rows on the real column Colindex and folds every run of equal values
    /// under a header node row (and a summary row with Grouping().Summary()); the
    /// grouped column leaves the grid.
    virtual void Group(int Colindex);
    /// Undoes Group(): the grouped column comes back, headers and summaries go.
    virtual void UnGroup();
    /// The grouped column; -1 when the grid is not grouped.
    int GroupColumn() const { return FGroupColumn; }
    /// -1 ungroups; a positive value groups on that column; other values do nothing.
    void SetGroupColumn(int value);
    /// Writes the sum of column ColIndex over each expanded group into its summary row
    /// (or its header row without summaries).
    void GroupSum(int ColIndex);
    /// As GroupSum() with the average.
    void GroupAvg(int ColIndex);
    /// As GroupSum() with the minimum.
    void GroupMin(int ColIndex);
    /// As GroupSum() with the maximum.
    void GroupMax(int ColIndex);
    /// As GroupSum() with the number of data rows of the group.
    void GroupCount(int ColIndex);
    /// As GroupSum() with the value OnGroupCalc answers.
    void GroupCustomCalc(int ColIndex);
    /// As GroupSum() with the number of distinct texts (case ignored).
    void GroupDistinct(int ColIndex);
    /// As GroupSum() with the population standard deviation.
    void GroupStdDev(int ColIndex);
    /// The sum of the numbers in column ACol from FromRow to ToRow (-1 for either: the
    /// normal rows); texts that are not numbers count nothing.
    double ColumnSum(int ACol, int FromRow = -1, int ToRow = -1);
    /// ColumnSum() divided by the number of rows; 0 for an empty range.
    double ColumnAvg(int ACol, int FromRow = -1, int ToRow = -1);
    /// The smallest number in the rows (see ColumnSum()).
    double ColumnMin(int ACol, int FromRow = -1, int ToRow = -1);
    /// The largest number in the rows (see ColumnSum()).
    double ColumnMax(int ACol, int FromRow = -1, int ToRow = -1);
    /// The number of different texts in the rows, compared without regard to case.
    int ColumnDistinct(int ACol, int FromRow = -1, int ToRow = -1);
    /// The population standard deviation of the numbers in the rows.
    double ColumnStdDev(int ACol, int FromRow = -1, int ToRow = -1);
    /// The grouped column; -1 when not grouped.
    int32_t FGroupColumn = -1;
    /// The grouped column's header text (row 0), kept for UnGroup().
    QString FGroupCaption;
    /// The grouped column's last-row text, kept for UnGroup().
    QString FGroupFooter;
    /// The grouped column's width, kept for UnGroup().
    int32_t FGroupWidth = 0;
    /// True while Group() or UnGroup() restructures the rows.
    bool FIsGrouping = false;

private:
    // ---- grouping steps (rows/QelGridGroup.cpp, rows/QelGridColumnCalc.cpp) ----
    void LayOutGroups(const TGroupPlan& plan, int first, int headerCol);
    void MergeGroupRows();
    void SetGroupRowColors(int displRow, bool header, int fromCol, int toCol);
    void GroupCalc(int ACol, int kind);
    // Visits the counted rows of a column calculation with their text.
    void WalkColumn(int ACol, int FromRow, int ToRow,
                    const std::function<void(const QString&, int)>& visit);
    double ColumnExtreme(int ACol, int FromRow, int ToRow, bool largest);
    // The node on the first grouped row is a data row (every row held the sentinel).
    bool FGroupHeaderless = false;

protected:
    /// The text a column calculation reads from a displayed cell (a spreadsheet grid
    /// gives a formula's value).
    virtual QString ColumnCalcText(int ACol, int displRow) { return ReadCellText(ACol, displRow); }

public:
    // ---- Check boxes and radio buttons in cells (cells/CheckBoxes.cpp, look/CheckPaint.cpp,
    // edit/CheckToggle.cpp) ----
    // ACol is a real column, ARow a real row: a cell of a hidden row is read from and written
    // to its saved row. Adding outside the store raises Exception "Invalid cell"; reading or
    // setting a cell without a box reports false and changes nothing.
    /// A two-state box: a data box (Data) keeps its state in the cell text.
    void AddCheckBox(int ACol, int ARow, bool State, bool Data);
    /// A tri-state box.
    void AddCheckBox(int ACol, int ARow, TCheckBoxState State);
    /// A virtual check box: a data box whose graphic the grid shares among its cells.
    void AddVirtCheckBox(int ACol, int ARow);
    /// A row check box in column 0: its state is the row's disjunct selection.
    void AddRowCheckBox(int ARow);
    /// A box in every row of the column (see MouseActions().CheckAllCheck()); summary rows
    /// are skipped and node rows get a tri-state box.
    void AddCheckBoxColumn(int ACol, bool DefaultState = false, bool DataCheckBox = false);
    /// A tri-state box in every row of the column.
    void AddTriStateCheckBoxColumn(int ACol, TCheckBoxState State);
    /// Removes a plain, data or tri-state box (the text stays).
    void RemoveCheckBox(int ACol, int ARow);
    /// RemoveCheckBox on every row of the column.
    void RemoveCheckBoxColumn(int ACol);
    /// The cell carries one of the five check box kinds.
    bool HasCheckBox(int ACol, int ARow);
    /// The cell carries a data, virtual or row check box.
    bool HasDataCheckBox(int ACol, int ARow);
    /// Reads a two-state box's state; false when none was read (tri-state boxes: checked).
    bool GetCheckBoxState(int ACol, int ARow, bool& State);
    /// Reads any box's state.
    bool GetCheckBoxState(int ACol, int ARow, TCheckBoxState& State);
    /// The Boolean state; false when none was read.
    bool IsChecked(int ACol, int ARow);
    /// Sets a box's state (repaint, no callback); false without a box.
    bool SetCheckBoxState(int ACol, int ARow, bool State);
    /// Sets a tri-state box's state; false for any other cell.
    bool SetCheckBoxState(int ACol, int ARow, TCheckBoxState State);
    /// Toggles a box as a click does, without the editability test.
    bool ToggleCheckBox(int ACol, int ARow);
    /// Checks every box of the column (displayed rows from FixedRows).
    void CheckAll(int ACol);
    /// Unchecks every box of the column.
    void UnCheckAll(int ACol);
    /// cbChecked for true, cbUnchecked for false.
    static TCheckBoxState BoolToCheckBoxState(bool bChecked);
    /// A radio button of group rgCol.
    void AddRadioButton(int ACol, int ARow, bool State = false);
    /// A radio button of the given group.
    void AddRadioButtonGroup(int ACol, int ARow, TRadioButtonGroup Group, bool State = false);
    /// AddRadioButton on every normal row of the column.
    void AddRadioButtonColumn(int ACol);
    /// AddRadioButtonGroup(rgRow) on every normal row of the column.
    void AddRadioButtonGroupColumn(int ACol);
    /// Removes a radio button.
    void RemoveRadioButton(int ACol, int ARow);
    /// RemoveRadioButton on every normal row of the column.
    void RemoveRadioButtonColumn(int ACol);
    /// The base cell carries a radio button.
    bool HasRadioButton(int ACol, int ARow);
    /// The base cell carries a radio button of the group.
    bool HasRadioButtonGroup(int ACol, int ARow, TRadioButtonGroup Group);
    /// The base cell's radio button is checked.
    bool IsRadioButtonChecked(int ACol, int ARow);
    /// Sets the base cell's radio button alone (the others keep their states).
    bool SetRadioButtonState(int ACol, int ARow, bool State);
    /// Checks the button of row Index and unchecks the others of the column.
    void SetRadioButtonColumnIndex(int ACol, int Index);
    /// The first normal row whose radio button is checked, or -1.
    int GetRadioButtonColumnIndex(int ACol);
    /// Removes, from the last row up, every row whose IsChecked equals RemoveChecked.
    void RemoveCheckedRows(int CheckBoxColumn, bool RemoveChecked);
    /// The check-true text of a cell: CheckTrue() after OnGetCheckTrue.
    virtual QString GetCheckTrue(int ACol, int ARow);
    /// The check-false text of a cell: CheckFalse() after OnGetCheckFalse.
    virtual QString GetCheckFalse(int ACol, int ARow);
    /// The box or button rectangle of a cell drawn in ARect (empty without one).
    TRect CheckBoxRect(int ACol, int ARow, const TRect& ARect);

protected:
    // The interactive toggle of a click or the Space key (displayed column, displayed row):
    // refused without CheckAlwaysActive unless the cell may be edited and its row is
    // enabled. True when the cell carried a box or button and it was worked.
    bool ToggleCheckBoxInteractive(int ACol, int ARow, bool ByMouse);
    bool SelectRadioButtonInteractive(int ACol, int ARow);
    // The mouse and the Space key: true when a box or button took the event.
    bool CheckMouseDown(int x, int y);
    void CheckMouseUp(int x, int y);
    bool CheckSpaceKey();
    // Check propagation between tree nodes and their child rows (Grouping's AutoCheckGroup,
    // cells/CheckPropagation.cpp). Called after a toggle at real row ARow.
    virtual void PropagateCheck(int ACol, int ARow, bool State);
    // Sets the boxes of the nodes around the displayed row from their rows' states.
    void UpdateParentChecks(int ACol, int displRow);
    // Row check boxes: sets the row's disjunct selection; nothing here (the disjunct
    // selection overrides it). DisjunctRowSelected reads it.
    virtual void SelectCheckRow(int /*ARow*/, bool /*Select*/) {}
    // Paints the cell's box or button (if any) and takes its room from the text rectangle;
    // true when the text is not drawn (a data box's text is its state).
    bool DrawCellCheck(TCanvas& ACanvas, int ACol, int ARow, TRect& ATextRect);

private:
    // The cell of a real column and real row for the check operations (see CheckBoxes.cpp).
    struct TCheckCell;
    TCheckCell FindCheckCell(int ACol, int ARow);
    TCellGraphic* NewCheckGraphic(int ACol, int ARow, TCellType Kind);
    void WriteCheckText(const TCheckCell& cell, const QString& text);
    void RepaintCheckCell(const TCheckCell& cell);
    bool ReadCheckBool(const TCheckCell& cell, bool& State);
    void SetColumnChecks(int ACol, bool State);
    // The HTML export's mark of a cell's box or button (a disabled input element) in Mark;
    // KeepText: the cell text goes beside it (not for a data box, whose text is its state,
    // nor for a box without a text of its own). False when the cell has none.
    bool CheckBoxHtml(int realCol, int ARow, bool xhtml, QString& Mark, bool& KeepText);
    // The cell of the last click on a box, for OnCheckBoxMouseUp (real column and row).
    TGridCoord FCheckDown{-1, -1};

public:
    // ---- Cell decorations (cells/Decorations.cpp, look/DecorationPaint.cpp,
    // edit/DecorationClicks.cpp) ----
    // ACol is a real column, ARow a real row (a hidden row's cell is read and written where it
    // is kept). Add and Create replace the cell's graphic (an empty cell gets its properties);
    // Create makes the object and the graphic owns it, Add keeps the caller's object, which
    // stays the caller's. Remove acts only on a graphic of its kind. Adding outside the store
    // raises Exception "Invalid cell".
    /// A bitmap (the caller's).
    void AddBitmap(int ACol, int ARow, TCellBitmap* ABmp, bool Transparent, TCellHAlign hal,
                   TCellVAlign val);
    /// A new bitmap the graphic owns.
    TCellBitmap* CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign hal,
                              TCellVAlign val);
    /// The cell's bitmap, or null.
    TCellBitmap* GetBitmap(int ACol, int ARow);
    /// The cell carries a bitmap.
    bool HasBitmap(int ACol, int ARow);
    /// Removes a bitmap.
    void RemoveBitmap(int ACol, int ARow);
    /// An icon (the caller's).
    void AddIcon(int ACol, int ARow, TCellIcon* AIcon, TCellHAlign hal, TCellVAlign val);
    /// A new icon the graphic owns.
    TCellIcon* CreateIcon(int ACol, int ARow, TCellHAlign hal, TCellVAlign val);
    /// Removes an icon.
    void RemoveIcon(int ACol, int ARow);
    /// An image of GridImages by index (nothing without GridImages).
    void AddImageIdx(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val);
    /// Reads the image index; false without GridImages or an image-list graphic.
    bool GetImageIdx(int ACol, int ARow, int& Aidx);
    /// Sets the image index; false without GridImages or an image-list graphic.
    bool SetImageIdx(int ACol, int ARow, int Aidx);
    /// Removes an image-list image.
    void RemoveImageIdx(int ACol, int ARow);
    /// An image whose index is the cell text (an empty text becomes Aidx).
    void AddDataImage(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val);
    /// The base cell carries a data image.
    bool HasDataImage(int ACol, int ARow);
    /// Removes a data image.
    void RemoveDataImage(int ACol, int ARow);
    /// A row (Dir 0) or column of GridImages images; the list is the graphic's, and a change
    /// to it through its own methods repaints the cell. Null without GridImages.
    TCellIntegers* AddMultiImage(int ACol, int ARow, int Dir, TCellHAlign hal, TCellVAlign val);
    /// Removes a multi-image.
    void RemoveMultiImage(int ACol, int ARow);
    /// A picture (the caller's) sized by the stretch mode, padding pixels from the edges.
    void AddPicture(int ACol, int ARow, TCellPicture* APicture, bool Transparent,
                    TStretchMode StretchMode, int Padding, TCellHAlign hal, TCellVAlign val);
    /// A new picture the graphic owns.
    TCellPicture* CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode,
                                int Padding, TCellHAlign hal, TCellVAlign val);
    /// The cell's picture, or null.
    TCellPicture* GetPicture(int ACol, int ARow);
    /// The cell carries a picture.
    bool HasPicture(int ACol, int ARow);
    /// Removes a picture.
    void RemovePicture(int ACol, int ARow);
    /// A picture kept as a file (the caller's).
    void AddFilePicture(int ACol, int ARow, TCellFilePicture* APicture, bool Transparent,
                        TStretchMode StretchMode, int Padding, TCellHAlign hal, TCellVAlign val);
    /// A new file picture the graphic owns.
    TCellFilePicture* CreateFilePicture(int ACol, int ARow, bool Transparent,
                                        TStretchMode StretchMode, int Padding, TCellHAlign hal,
                                        TCellVAlign val);
    /// The cell's file picture, or null.
    TCellFilePicture* GetFilePicture(int ACol, int ARow);
    /// Removes a file picture.
    void RemoveFilePicture(int ACol, int ARow);
    /// The drawn size of a picture graphic in a cell of cw x rh pixels.
    static QSize GetPictureSize(const TCellGraphic& Graphic, int cw, int rh);
    /// Text turned by AAngle degrees; s becomes the cell text.
    void AddRotated(int ACol, int ARow, int AAngle, const QString& s);
    /// Turns the text, reusing the cell's graphic.
    void SetRotated(int ACol, int ARow, int AAngle);
    /// Whether the text is turned, and by how much.
    bool IsRotated(int ACol, int ARow, int& aAngle);
    /// Removes the rotation.
    void RemoveRotated(int ACol, int ARow);
    /// An option group over the caller's list: side by side when DirRadio != 0.
    void AddRadio(int ACol, int ARow, int DirRadio, int IdxRadio, TCellStrings* sl);
    /// An option group over a new empty list the graphic owns.
    TCellStrings* CreateRadio(int ACol, int ARow, int DirRadio, int IdxRadio);
    /// Reads the chosen option; false without an option group.
    bool GetRadioIdx(int ACol, int ARow, int& IdxRadio);
    /// Chooses an option (-1 also empties the cell text); false without an option group.
    bool SetRadioIdx(int ACol, int ARow, int IdxRadio);
    /// The options of an option group, or null.
    TCellStrings* GetRadioStrings(int ACol, int ARow);
    /// The cell carries an option group.
    bool IsRadio(int ACol, int ARow);
    /// Removes an option group.
    void RemoveRadio(int ACol, int ARow);
    /// A push button of bw x bh pixels (0: the cell's size) with a caption.
    void AddButton(int ACol, int ARow, int bw, int bh, const QString& Caption, TCellHAlign hal,
                   TCellVAlign val);
    /// Sets a button's caption (ACol displayed).
    void SetButtonText(int ACol, int ARow, const QString& Caption);
    /// A button's caption (ACol displayed).
    QString GetButtonText(int ACol, int ARow);
    /// Shows a button pushed or released (ACol displayed; node cells are left alone).
    void PushButton(int ACol, int ARow, bool Push);
    /// The cell carries a button (plain or with a glyph).
    bool HasButton(int ACol, int ARow);
    /// Removes a plain button.
    void RemoveButton(int ACol, int ARow);
    /// Removes every button of the grid.
    void RemoveAllButtons();
    /// A button with a glyph (the caller's).
    void AddBitButton(int ACol, int ARow, int bw, int bh, const QString& Caption,
                      TCellBitmap* Glyph, TCellHAlign hal, TCellVAlign val);
    /// A button with a new glyph the graphic owns.
    TCellBitmap* CreateBitButton(int ACol, int ARow, int bw, int bh, const QString& Caption,
                                 TCellHAlign hal, TCellVAlign val);
    /// Removes a button with a glyph.
    void RemoveBitButton(int ACol, int ARow);
    /// A progress bar of the cell's number from 0 to 100.
    void AddProgress(int ACol, int ARow, TColor FGColor, TColor BKColor);
    /// A progress bar with its text colours on the bar and on the background.
    void AddProgressEx(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                       TColor BKTextColor);
    /// A progress bar from Min to Max whose value is shown by Fmt (printf-style, "%d%%").
    void AddProgressFormatted(int ACol, int ARow, TColor FGColor, TColor FGTextColor,
                              TColor BKColor, TColor BKTextColor, const QString& Fmt, int Min,
                              int Max);
    /// The cell carries a progress bar.
    bool HasProgress(int ACol, int ARow);
    /// Removes a progress bar.
    void RemoveProgress(int ACol, int ARow);
    /// A progress bar in the style's look, from Min to Max.
    void AddQelProgress(int ACol, int ARow, int Min, int Max);
    /// Removes a style progress bar.
    void RemoveQelProgress(int ACol, int ARow);
    /// A pie before the text filled Value percent.
    void AddProgressPie(int ACol, int ARow, TColor Color, int Value);
    /// Sets a pie's value.
    void SetProgressPie(int ACol, int ARow, int Value);
    /// Removes a pie.
    void RemoveProgressPie(int ACol, int ARow);
    /// A bar from the middle to the left (below zero) or right of the cell's number over
    /// -Range to Range.
    void AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor,
                           bool ShowValue);
    /// Removes a range indicator.
    void RemoveRangeIndicator(int ACol, int ARow);
    /// A comment, marked in the cell's corner in ControlLook().CommentColor() and shown as a
    /// hint over the cell.
    void AddComment(int ACol, int ARow, const QString& Comment);
    /// A comment with a mark of its own colour.
    void AddColorComment(int ACol, int ARow, const QString& Comment, TColor Color);
    /// Whether the cell carries a comment, and its text.
    bool IsComment(int ACol, int ARow, QString& Comment);
    /// Removes a comment.
    void RemoveComment(int ACol, int ARow);
    /// Removes every comment of the displayed grid.
    void RemoveAllComments();
    /// A shape.
    void AddShape(int ACol, int ARow, TCellShape Shape, TColor FillColor, TColor LineColor,
                  TCellHAlign hal, TCellVAlign val);
    /// Sets a shape's fill.
    void SetShapeColor(int ACol, int ARow, TColor FillColor);
    /// A shape's fill; clNone without a shape.
    TColor GetShapeColor(int ACol, int ARow);
    /// The cell carries a shape.
    bool HasShape(int ACol, int ARow);
    /// Removes a shape.
    void RemoveShape(int ACol, int ARow);
    /// A rating of Scale stars; the cell's number is the rating, a click sets it.
    void AddRating(int ACol, int ARow, int Scale, TColor FillColor, TColor EmptyColor);
    /// The cell carries a rating.
    bool HasRating(int ACol, int ARow);
    /// Removes a rating.
    void RemoveRating(int ACol, int ARow);
    /// A scroll bar over the cell's text (AutoRange: its range follows the text).
    void AddScrollBar(int ACol, int ARow, bool AutoRange);
    /// Sets the base cell's scroll position (kept within the range).
    void SetScrollPosition(int ACol, int ARow, int Pos);
    /// The base cell's scroll position, -1 without a scroll bar.
    int GetScrollPosition(int ACol, int ARow);
    /// Sets the base cell's scroll range and page.
    void SetScrollProp(int ACol, int ARow, TScrollProp Prop);
    /// The base cell's scroll range and page; both -1 without a scroll bar.
    TScrollProp GetScrollProp(int ACol, int ARow);
    /// The cell carries a scroll bar.
    bool HasScrollBar(int ACol, int ARow);
    /// The cell carries a scroll bar whose range follows its text.
    bool HasAutoRangeScrollBar(int ACol, int ARow);
    /// Removes a scroll bar.
    void RemoveScrollBar(int ACol, int ARow);
    /// An expand mark: a click switches the row between its height and ExpandedHeight.
    void AddExpand(int ACol, int ARow, int ExpandedHeight);
    /// Inverts the expand state; the new state.
    bool ToggleExpand(int ACol, int ARow);
    /// The expand state.
    bool GetExpandState(int ACol, int ARow);
    /// The row height of the state; DefaultRowHeight without an expand mark.
    int GetExpandHeight(int ACol, int ARow, bool Expanded);
    /// The cell carries an expand mark.
    bool HasExpand(int ACol, int ARow);
    /// Removes an expand mark.
    void RemoveExpand(int ACol, int ARow);
    /// Keeps the caller's object with the cell.
    void AddInterfacedCell(int ACol, int ARow, TObject* AObject);
    /// The object kept with the cell, or null.
    TObject* GetInterfacedCell(int ACol, int ARow);
    /// Removes the object kept with the cell.
    void RemoveInterfacedCell(int ACol, int ARow);
    /// A balloon hint; on a check box or radio button it hangs on that graphic; on any other
    /// graphic nothing happens.
    void AddBalloon(int ACol, int ARow, const QString& Title, const QString& Text,
                    TBalloonIcon Icon);
    /// Whether the cell carries a balloon, and its texts and icon.
    bool IsBalloon(int ACol, int ARow, QString& Title, QString& Text, TBalloonIcon& Icon);
    /// The cell carries a balloon.
    bool HasBalloon(int ACol, int ARow);
    /// Removes a balloon (also one hung on a box or button).
    void RemoveBalloon(int ACol, int ARow);
    /// Marks ErrLen characters of the text from ErrPos as wrong.
    void AddMarker(int ACol, int ARow, int ErrPos, int ErrLen);
    /// Reads the error mark; (0, 0) without a graphic.
    void GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen);
    /// Removes the error mark.
    void RemoveMarker(int ACol, int ARow);
    /// Removes every error mark of the displayed grid.
    void RemoveAllMarkers();
    /// The grid's scroll-bar range step for a cell (AutoRange): the range is the text's
    /// height beyond the cell's, the page the cell's height.
    virtual void AutoRangeScrollBar(int ACol, int ARow);
    /// Paints the decoration of a cell (ACol displayed) into ARect on any canvas, as the
    /// cell painter does (printing uses it); true when the cell's text is not drawn beside it.
    bool PaintDecoration(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect);
    /// A click on a cell button (real column, real row).
    TButtonClickEvent OnButtonClick;
    /// A click set a rating (real column, real row, the new rating).
    TCellValueEvent OnRatingChange;
    /// A click or drag moved a cell scroll bar (real column, real row, the new position).
    TCellValueEvent OnScrollCell;
    /// The balloon of the last hint request when it has a title, so that a window can show it
    /// as a balloon (title over text) rather than as a plain hint; false otherwise.
    bool HintBalloon(QString& Title, QString& Text, TBalloonIcon& Icon) const;

protected:
    // Paints the cell's decoration (if any) and takes its room from the text rectangle; true
    // when the text is not drawn (an image whose text is its index, an option group).
    bool DrawCellDecoration(TCanvas& ACanvas, int ACol, int ARow, TRect& ATextRect);
    // A click on a button, rating, option, expand mark or scroll bar (displayed cell
    // coordinates in pixels): true when a decoration took it.
    bool DecorationMouseDown(int x, int y);
    // Releases a pushed button (a release over it is its click) and ends a thumb drag.
    void DecorationMouseUp(int x, int y);
    // The mouse moved with a button held or a thumb dragged: true when a decoration took it.
    bool DecorationMouseMove(int x, int y);
    // The second press of a double click on a button presses it again: true when it did.
    bool DecorationDoubleClick(int x, int y);
    // A character typed on the current cell's button (Space, Enter) or rating (digits, '+',
    // '-'): true when a decoration took it.
    bool DecorationCharKey(QChar ch);
    // The hint over a comment mark or balloon: true when one is shown.
    bool DecorationHint(int x, int y, QString& HintText, TPoint& HintPos);
    // The HTML export's picture of a cell's drawn decoration (null image when none).
    QImage DecorationHtmlImage(int realCol, int ARow);

private:
    // Replaces the cell's graphic by a new one of the kind and placement.
    TCellGraphic* NewDecoration(int ACol, int ARow, TCellType Kind, TCellHAlign hal,
                                TCellVAlign val);
    // The cell's graphic when it is of the kind, else null.
    TCellGraphic* DecorationOf(int ACol, int ARow, TCellType Kind);
    // Removes the cell's graphic when it is of the kind, and repaints.
    void RemoveDecoration(int ACol, int ARow, TCellType Kind);
    void RepaintDecoration(int ACol, int ARow);
    // Every decoration of the kind on the displayed grid removed.
    void RemoveDecorationsOf(TCellType Kind);
    // The cell of the button held down (real column and row), -1 when none.
    TGridCoord FButtonDown{-1, -1};
    // Sets a rating (displayed row) and raises OnRatingChange.
    void setRating(int realCol, int displRow, int value);
    // Moves a scroll bar (kept within its range); OnScrollCell when the position changed.
    void moveScrollBar(int realCol, int realRow, int pos);
    // The scroll bar whose thumb is dragged and where the drag began.
    TScrollThumbDrag FThumbDrag;
    // The balloon of the last hint request (empty title: none).
    QString FHintBalloonTitle, FHintBalloonText;
    TBalloonIcon FHintBalloonIcon = biNone;

protected:
    // A cell (column, displayed row) loaded from a cell block or cell file as a virtual or row
    // check box gets the grid's shared graphic of that kind in place of its stand-in.
    void AttachSharedCheckBox(int ACol, int ARow, TCellType Kind);

public:
    // ---- Row filters (rows/QelGridFilter.cpp, rows/QelGridFilterList.cpp,
    // edit/QelGridFilterDrop.cpp, edit/QelGridFilterEdit.cpp, look/QelGridFilterPaint.cpp; the
    // condition language in rows/FilterCondition.h) ----
    // A filter hides the normal rows whose cells fail the conditions of Filter() as one
    // filter level of hidden rows; levels stack and come off one at a time, restoring the
    // exact rows in their order.  Row arguments are displayed rows, columns real columns.
    // The column header drop-downs and the filter edit row build conditions interactively.

    /// The conditions, tested in collection order.
    TFilter& Filter() { return *FFilter; }
    /// The conditions (read only).
    const TFilter& Filter() const { return *FFilter; }
    /// Whether the filter is applied.
    bool FilterActive() const { return FFilterActive; }
    /// Switching on focuses the first normal cell when the current cell is outside the
    /// grid and applies the filter as a new level; switching off shows the latest level's
    /// rows again without lowering FilterLevel(). The top row becomes the first normal
    /// row either way; the footer is recomputed even when the value does not change.
    void SetFilterActive(bool Value);
    /// Node rows and group summary rows are never hidden by a filter.
    bool FilterNormalCellsOnly() const { return FFilterNormalCellsOnly; }
    /// Sets FilterNormalCellsOnly().
    void SetFilterNormalCellsOnly(bool value) { FFilterNormalCellsOnly = value; }
    /// FixedRows() as it was when ApplyFilter() last ran; restored when a level comes off.
    int FilterFixedRows() const { return FFilterFixedRows; }
    /// The search text of the previous NarrowDown().
    const QString& LastFilter() const { return FLastFilter; }
    /// Whether the displayed row ARow passes the enabled conditions (joined by their
    /// Operation), with OnCustomFilter having the last word.  A condition that cannot be
    /// read, or a conversion that fails while matching, does not match.
    virtual bool MatchFilter(int ARow);
    /// Tests every normal row (from FixedRows() to RowCount() - FixedFooters() - 1) and
    /// hides the failing ones as one new filter level (FilterLevel() rises by one; an
    /// empty or all-passing filter still pushes a level).  When an enabled condition
    /// cannot be read (unbalanced parentheses, an operator without an operand) nothing is
    /// hidden: the level is pushed empty, FilterError() says why and OnFilterError fires.
    void ApplyFilter();
    /// Hides the displayed row ARow when it fails MatchFilter().
    void FilterRow(int ARow);
    /// Shows the rows of the latest level again; FixedRows() returns to FilterFixedRows().
    /// False with no level applied (nothing changes); otherwise true when more than one
    /// level remains.
    bool RemoveLastFilter();
    /// Removes every level (the conditions stay); with no level applied, empties Filter().
    void RemoveAllFilters();
    /// NarrowDown(ACondition, false, AColumn).
    void NarrowDown(const QString& ACondition, int AColumn);
    /// Narrows the rows while a search text grows by one character (a new level over the
    /// previous one) and widens them while it shrinks by one (the latest level comes off);
    /// any other change starts afresh.  AColumn -1 searches whole rows (every stored text
    /// of the row), another value the stored text of that column, ignoring case.  An
    /// empty text shows every row again.
    void NarrowDown(const QString& ACondition, bool DoRemoveAccented, int AColumn);
    /// Folds accented letters of s to their base letters: the canonical decomposition
    /// without its combining marks.  Letters without accents, of any script, stay.
    static QString RemoveAccents(const QString& s);
    /// Why the last ApplyFilter() hid nothing because of an unreadable condition; empty
    /// when it read every condition.
    const QString& FilterError() const { return FFilterError; }
    /// Checks every enabled expression condition; false with the first problem in
    /// Message ("Condition N (...): reason").
    bool CheckFilter(QString& Message) const;
    /// The distinct texts of the column's normal rows (trimmed, compared without case):
    /// numbers first in numeric order, then the other texts in the order of the user's
    /// collation (case-insensitive).  With IncludeHidden, the column's texts in hidden
    /// rows take part too.  ACol is a real column; an empty list outside the grid.
    QStringList FilterValueList(int ACol, bool IncludeHidden = false);
    /// Final say on each tested row.
    TCustomFilterEvent OnCustomFilter;
    /// The percentage of rows tested so far, during ApplyFilter().
    TFilterProgressEvent OnFilterProgress;
    /// An enabled condition could not be read; ApplyFilter() hides nothing.
    TFilterErrorEvent OnFilterError;

    // Column filter drop-downs and the filter edit row.
    /// The drop-downs are on; switching them on also sets FixedRowAlways() and repaints.
    bool FilterDropDownAuto() const { return FFilterDropDownAuto; }
    /// Sets FilterDropDownAuto().
    void SetFilterDropDownAuto(bool value);
    /// The header row that carries the drop-down glyphs.
    int FilterDropDownRow() const { return FFilterRow; }
    /// Sets FilterDropDownRow().
    void SetFilterDropDownRow(int value) { FFilterRow = value; }
    /// Which columns offer a drop-down: fdNormal from FixedCols() on, fdAll every column.
    TFilterDropDownColumns FilterDropDownColumns() const { return FFilterDropDownColumns; }
    /// Sets FilterDropDownColumns().
    void SetFilterDropDownColumns(TFilterDropDownColumns value) { FFilterDropDownColumns = value; }
    /// The first entry of a single-choice list; choosing it removes the column's
    /// condition.  Empty for none.
    const QString& FilterDropDownClear() const { return FFilterDropDownClear; }
    /// Sets FilterDropDownClear().
    void SetFilterDropDownClear(const QString& value) { FFilterDropDownClear = value; }
    /// Check-list mode: several values can be checked at once.
    bool FilterDropDownCheck() const { return FFilterDropDownCheck; }
    /// Sets FilterDropDownCheck().
    void SetFilterDropDownCheck(bool value) { FFilterDropDownCheck = value; }
    /// In check-list mode, a first entry that checks or unchecks all the others (empty: none).
    const QString& FilterDropDownCheckUnCheckAll() const { return FFilterDropDownCheckUnCheckAll; }
    /// Sets FilterDropDownCheckUnCheckAll().
    void SetFilterDropDownCheckUnCheckAll(const QString& value)
    {
        FFilterDropDownCheckUnCheckAll = value;
    }
    /// Conditions of several columns are kept side by side; when false, a choice replaces
    /// every condition.
    bool FilterDropDownMultiCol() const { return FFilterDropDownMultiCol; }
    /// Sets FilterDropDownMultiCol().
    void SetFilterDropDownMultiCol(bool value) { FFilterDropDownMultiCol = value; }
    /// A choice switches the filter off, changes the conditions and switches it on again.
    bool AutoFilterUpdate() const { return FAutoFilterUpdate; }
    /// Sets AutoFilterUpdate().
    void SetAutoFilterUpdate(bool value) { FAutoFilterUpdate = value; }
    /// The look of the drop-down lists.
    TFilterDropDown& FilterDropDown() { return FFilterDropDown; }
    /// The look of the drop-down lists (read only).
    const TFilterDropDown& FilterDropDown() const { return FFilterDropDown; }
    /// The filter edit row.
    TFilterEdit& FilterEdit() { return FFilterEdit; }
    /// The filter edit row (read only).
    const TFilterEdit& FilterEdit() const { return FFilterEdit; }
    /// Fills FilterList() with the entries of the real column ACol's drop-down: its distinct
    /// values as FilterValueList() orders them (a text holding a space as text="text"), or
    /// the two check-box texts for a data check-box column, after the clear or check-all
    /// entry, then OnGetColumnFilter.  True when the list holds any entry; a header cell
    /// shows a glyph exactly then.
    virtual bool BuildFilterList(int ACol);
    /// The entries of the last column built: a plain text, or name=condition.
    const QStringList& FilterList() const { return FFilterList; }
    /// The column whose list is open; -1 when none.
    int FilterCol() const { return FFilterCol; }
    /// Sets FilterCol() (the drop-down window opens and closes lists).
    void SetFilterCol(int value) { FFilterCol = value; }
    /// The single-choice list.
    TDropList& DropList() { return FDropList; }
    /// The check list.
    TDropCheckList& DropCheckList() { return FDropCheckList; }
    /// A single-choice entry was chosen: it becomes the column's condition (the clear
    /// entry removes it) and, with AutoFilterUpdate(), the filter is applied again.
    virtual void FilterItemSelected(TDropList& List, int ItemIndex);
    /// A check-list entry changed: the checked entries, joined with "|", become the
    /// column's condition (all checked: none) and the filter is applied again.
    virtual void FilterItemChecked(TDropCheckList& List, int ItemIndex);
    /// Whether the cell (displayed column, displayed row) is a filter edit cell.
    bool HasFilterEdit(int ACol, int ARow);
    /// Applies the filter edit cell of column ACol with kind Kind (a TFilterType; 7 keeps
    /// the column's kind; ftClear empties the cell and continues as ftContains).
    void ApplyFilterEdit(int ACol, int Kind);
    /// Lets the entries of a column's drop-down be changed.
    TGetColumnFilterEvent OnGetColumnFilter;
    /// Allows or refuses the opening of a drop-down.
    TFilterShowEvent OnFilterShow;
    /// A drop-down closed.
    TFilterCloseEvent OnFilterClose;
    /// A single-choice entry was chosen (the condition may be changed).
    TFilterSelectEvent OnFilterSelect;
    /// A checked entry joins the condition (it may be changed).
    TFilterCheckEvent OnFilterCheck;
    /// A check-list entry was checked or unchecked.
    TFilterCheckClickEvent OnFilterCheckClick;
    /// A choice, a check or a filter edit was applied.
    std::function<void(TObject* Sender)> OnFilterDone;
    /// Says whether a cell of the filter edit row has a filter edit.
    THasFilterEditEvent OnHasFilterEdit;
    /// A filter edit cell's condition was applied.
    TFilterEditUpdateEvent OnFilterEditUpdate;

protected:
    // ---- Row filters: hooks of the body ----
    // The Insert key: an active filter goes off while the row goes in (true when it was
    // on), and comes back on keeping the new displayed row KeepRow shown.
    bool SuspendFilter() override;
    void RestoreFilter(int KeepRow) override;

private:
    // ---- Row filters: private steps and state ----
    // The text of the displayed row ARow that condition d tests (before trimming).
    QString FilterText(const TFilterData& d, int ARow);
    // Reports an unreadable condition (FFilterError, OnFilterError).
    void ReportFilterError(int Index, const QString& Message);
    // Whether one enabled condition matches the displayed row ARow.
    bool MatchFilterData(int Index, const TFilterData& d, int ARow);
    // fcRow: whether the folded condition occurs in the texts of the displayed row ARow.
    bool MatchRowText(const QString& cond, bool removeAccented, int ARow) const;
    // The conditions read for matching, kept while they do not change (rows/QelGridFilter.cpp).
    struct TFilterCache;
    std::shared_ptr<TFilterCache> FFilterCache;
    // A displayed row ApplyFilter() leaves shown (a row just inserted); -1 for none.
    int32_t FFilterKeepRow = -1;
    std::unique_ptr<TFilter> FFilter = std::make_unique<TFilter>(this);
    bool FFilterActive = false;
    bool FFilterNormalCellsOnly = true;
    int32_t FFilterFixedRows = 0;
    QString FLastFilter;
    QString FFilterError;
    bool FFilterDropDownAuto = false;
    int32_t FFilterRow = 0;
    TFilterDropDownColumns FFilterDropDownColumns = fdNormal;
    QString FFilterDropDownClear = QStringLiteral("(All)");
    bool FFilterDropDownCheck = false;
    QString FFilterDropDownCheckUnCheckAll;
    bool FFilterDropDownMultiCol = true;
    bool FAutoFilterUpdate = true;
    TFilterDropDown FFilterDropDown;
    TFilterEdit FFilterEdit;
    QStringList FFilterList;
    int32_t FFilterCol = -1;
    TDropList FDropList;
    TDropCheckList FDropCheckList;

public:
    // ---- Column filter drop-downs and the filter edit row: lists, editor and glyphs
    // (edit/QelGridFilterDrop.cpp, edit/QelGridFilterEdit.cpp, look/QelGridFilterPaint.cpp;
    // the window side in edit/FilterDropDown.h) ----
    // A release on a header glyph opens the column's list; the window shows it and reports
    // the user's choice to the entry points below. Without a window the lists, the kind
    // menu and the editor are only kept in the grid, so every step can be driven directly.

    /// Opens the drop-down of the real column realCol (as a click on its glyph does): the
    /// list box of the mode gets the column's entries (checked where a condition part of the
    /// column names them), is sized and placed under the glyph and shown, unless
    /// OnFilterShow refuses. True when it opened.
    bool OpenFilterList(int realCol);
    /// Closes the open list without a choice; OnFilterClose fires for its column.
    void CloseFilterList();
    /// Whether a list is open.
    bool FilterListOpen() const;
    /// Where the last list opened, in client coordinates.
    TRect FilterListBounds() const { return FFilterBounds; }
    /// The window's report: the single-choice entry at index was chosen (the list closed).
    void FilterListChoose(int index);
    /// The window's report: the check-list entry at index was checked or unchecked.
    void FilterListCheck(int index, bool checked);
    /// The window's report: the list closed without a choice (Escape, a click outside).
    void FilterListClosed();
    /// Opens the filter text editor on the filter edit cell of the displayed column
    /// displCol (as a click in the cell does).
    void OpenFilterEditor(int displCol);
    /// The real column whose filter text is being edited; -1 when none.
    int FilterEditCol() const { return FFilterEditCol; }
    /// The window's report: the filter text editor ended with text. OnCellValidate may
    /// refuse it (false: the editor stays); otherwise OnEditingDone fires, the text is
    /// stored in the cell and the column's condition is applied with its kind unchanged.
    bool FilterEditFinished(const QString& text);
    /// The window's report: the filter text editor closed with Escape (nothing changes).
    void FilterEditCancelled();
    /// The window's report: kind (0 starts with .. 6 clear) was chosen in the kind menu of
    /// the real column realCol; the column's filter edit is applied with it.
    void FilterEditKindChosen(int realCol, int kind);
    /// The window side that shows lists, the kind menu and the editor: the one set with
    /// SetFilterHost, else one made by the installed factory for the grid's host, else null.
    IQelFilterHost* FilterHost();
    /// Sets the window side (owned); null makes the grid keep everything to itself.
    void SetFilterHost(std::unique_ptr<IQelFilterHost> host);

protected:
    // The release of the primary button: closes or opens a list; true when the release
    // belonged to a glyph (it then sorts nothing). sizing: a column was being sized.
    bool FilterDropDownMouseUp(int x, int y, bool sizing);
    // A press on a fixed cell: opens the filter text editor or marks the kind glyph; true
    // when the press belonged to a filter edit cell.
    bool FilterEditMouseDown(int x, int y);
    // The release after a press on a kind glyph: opens the kind menu; true when marked.
    bool FilterEditMouseUp(int x, int y);
    // Paints a filter edit cell's background and kind glyph and a header cell's drop-down
    // glyph; returns the rectangle left for the text.
    TRect PaintFilterParts(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect);
    // Whether the header cell shows a drop-down glyph.
    bool ShowsFilterGlyph(int ACol, int ARow);

private:
    std::unique_ptr<IQelFilterHost> FFilterHost;
    // The grid's host the window side was made for (a new host gets a new one).
    IGridHost* FFilterHostFor = nullptr;
    bool FFilterHostSet = false;
    int FFilterKindCol = -1;
    int FFilterEditCol = -1;
    TRect FFilterBounds{};

public:
    // ---- Calculations over columns, rows and blocks; the footer row (rows/QelGridCalc.cpp) ----
    // The column walks (ColumnSum and the others above) serve grouping and the footer; here
    // are the counts, the custom column calculation, the row and block calculations and the
    // footer row's step. A cell that is not a number is skipped, except where a calculation
    // starts from a cell (minima, maxima, blocks) or reads every cell (standard deviation):
    // there the typed read's EQelGridError reaches the caller.

    /// The number of rows of the range, ToRow - FromRow + 1 (-1 for either: the normal rows).
    int ColumnCount(int ACol, int FromRow = -1, int ToRow = -1);
    /// The value OnColumnCalc gives for the range (0 when it is not set).
    double ColumnCustomCalc(int ACol, int FromRow = -1, int ToRow = -1);
    /// The sum of the numbers in row ARow from fromCol to toCol (base cells of merged areas).
    double RowSum(int ARow, int fromCol, int toCol);
    /// RowSum() divided by the number of columns; 0 when toCol < fromCol.
    double RowAvg(int ARow, int fromCol, int toCol);
    /// The smallest number of the row, starting from the cell (fromCol, ARow).
    double RowMin(int ARow, int fromCol, int toCol);
    /// The largest number of the row, starting from the cell (fromCol, ARow).
    double RowMax(int ARow, int fromCol, int toCol);
    /// A calculation over every cell of the block (corners in any order); every cell must
    /// hold a number. ctAvg divides by the number of cells.
    double RectCalc(const TGridRect& GR, TCalcType CalcType);
    /// RectCalc() with ctSum.
    double RectSum(const TGridRect& GR) { return RectCalc(GR, ctSum); }
    /// RectCalc() with ctAvg.
    double RectAvg(const TGridRect& GR) { return RectCalc(GR, ctAvg); }
    /// RectCalc() with ctMin.
    double RectMin(const TGridRect& GR) { return RectCalc(GR, ctMin); }
    /// RectCalc() with ctMax.
    double RectMax(const TGridRect& GR) { return RectCalc(GR, ctMax); }
    /// OnColumnCalc(Sender, ACol, FromRow, ToRow, Res): the value of ColumnCustomCalc().
    std::function<void(TObject* Sender, int ACol, int FromRow, int ToRow, double& Res)>
        OnColumnCalc;
    /// The footer row's calculations (-1: every column); nothing unless the footer is shown
    /// in fsFixedLastRow style with EnableCalculation.
    void CalcFooter(int ACol) override;
    /// Repaints the footer strip.
    void UpdateFooter() override;
    /// Rows moved (sorting, hiding, grouping): the footer re-reads its columns next time.
    void PermuteRows(int first, const std::vector<int>& newToOld) override;
    /// OnFooterCalc(Sender, ACol, ARow, Value): a footer cell's value for acCUSTOM.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnFooterCalc;

    // ---- Floating footer (look/FloatingFooter.cpp) ----
    /// The strip below the cells (see TFloatingFooter).
    TFloatingFooter& FloatingFooter() { return *FFloatingFooter; }
    /// The strip below the cells (read only).
    const TFloatingFooter& FloatingFooter() const { return *FFloatingFooter; }
    /// The strip's rectangle in client coordinates (empty while hidden).
    TRect FooterRect() const;
    /// The column shown at a horizontal position of the strip (fixed columns, then from
    /// LeftCol() on); -1 right of the last column.
    int FooterColumnAt(int X) const;
    /// What fsCustomPreview shows for the current row.
    QString FooterPreviewText();
    /// Draws the strip onto a canvas (the paint pass does so after the cells).
    void PaintFloatingFooter(TCanvas& ACanvas);
    /// OnFooterPaint(Sender, AColumn, Canvas, ARect): draws a footer cell (Sender: the strip).
    std::function<void(TObject* Sender, int AColumn, TCanvas& Canvas, const TRect& ARect)>
        OnFooterPaint;
    /// Told once the strip exists (Sender: the strip).
    std::function<void(TObject* Sender)> OnCreatedFloatingFooter;

    // ---- Bulk cell utilities (cells/BulkUtilities.cpp) ----
    // Each operation that writes texts is one undo step when the grid records undo.

    /// Every cell of the fill area (DoFixed: every cell; else the normal cells) gets Txt.
    void TextFill(bool DoFixed, const QString& Txt);
    /// Every cell of the fill area gets Fmt formatted with its column and row (two integer
    /// arguments); a format that does not take them raises EQelGridError.
    void FormatFill(bool DoFixed, const QString& Fmt);
    /// Every cell of the fill area gets a pseudo-random integer from 0 to Rnd - 1.
    void RandomFill(bool DoFixed, int Rnd);
    /// Every cell of the fill area gets "column:row".
    void LinearFill(bool DoFixed);
    /// Leading normal rows (columns) that running numbers skip.
    int AutoNumberStart() const { return FAutoNumberStart; }
    /// Sets AutoNumberStart().
    void SetAutoNumberStart(int value) { FAutoNumberStart = value; }
    /// Added to every running number.
    int AutoNumberOffset() const { return FAutoNumberOffset; }
    /// Sets AutoNumberOffset().
    void SetAutoNumberOffset(int value) { FAutoNumberOffset = value; }
    /// Numbering from the top (left) or from the bottom (right).
    TSortDirection AutoNumberDirection() const { return FAutoNumberDirection; }
    /// Sets AutoNumberDirection().
    void SetAutoNumberDirection(TSortDirection value) { FAutoNumberDirection = value; }
    /// Running numbers 1, 2, ... down the normal rows of a column.
    void AutoNumberCol(int ACol);
    /// Running numbers along the normal columns of a row.
    void AutoNumberRow(int ARow);
    /// Cuts leading and trailing spaces and control characters from the block's texts.
    void TrimRect(int ACol1, int ARow1, int ACol2, int ARow2);
    /// TrimRect() over a whole column.
    void TrimColumn(int ACol);
    /// TrimRect() over a whole row.
    void TrimRow(int ARow);
    /// TrimRect() over every cell.
    void TrimAll();
    /// Gives every cell of the block AColor as its background.
    void ColorRect(int ACol1, int ARow1, int ACol2, int ARow2, TColor AColor);
    /// Removes the listed displayed rows (distinct, ascending) with their texts, objects and
    /// heights; no cells-changed notification.
    void RemoveRowList(const std::vector<int>& RowList);
    /// Removes every normal row whose text in ACol equals (case ignored) that of a row above.
    void RemoveDuplicates(int ACol, bool DoCase);
    /// The distinct texts of a column's normal rows (case ignored), sorted, each spelled as
    /// first met.
    QStringList DistinctValues(int ACol, bool CaseSensitive);
    /// The number of rows marked modified.
    int ModifiedRowCount() const;
    /// Whether a row is marked modified.
    bool RowModified(int ARow) const;
    /// Forgets every modified-row mark.
    void ClearModifiedRows();
    /// The selection becomes the first normal cell alone.
    void ClearSelectedCells();
    /// RectSum() over the selection.
    double SelectionSum() { return RectSum(Selection()); }
    /// RectAvg() over the selection.
    double SelectionAvg() { return RectAvg(Selection()); }
    /// RectMin() over the selection.
    double SelectionMin() { return RectMin(Selection()); }
    /// RectMax() over the selection.
    double SelectionMax() { return RectMax(Selection()); }
    /// Texts of the first fixed row ("\n" in them breaks the line).
    const QStringList& ColumnHeaders() const { return FColumnHeaders; }
    /// Sets ColumnHeaders() and shows them.
    void SetColumnHeaders(const QStringList& value);
    /// Texts of the first fixed column.
    const QStringList& RowHeaders() const { return FRowHeaders; }
    /// Sets RowHeaders() and shows them.
    void SetRowHeaders(const QStringList& value);
    /// Writes ColumnHeaders() into row 0 (with fixed rows).
    void ShowColumnHeaders();
    /// Empties row 0.
    void ClearColumnHeaders();
    /// Writes RowHeaders() into column 0 (with fixed columns).
    void ShowRowHeaders();
    /// Empties column 0.
    void ClearRowHeaders();

private:
    // ---- calculations and the floating footer: state ----
    // Per footer column, the numbers its calculation reads, so that an edit re-reads only
    // the rows it changed (see rows/QelGridCalc.cpp).
    struct TFooterColumnCache {
        int FromRow = 0;
        int ToRow = -1;
        int RowCount = -1;
        int Hidden = -1;
        int Group = -1;
        std::vector<double> Values;  // per row FromRow .. ToRow: a number or a marker
    };
    std::vector<std::unique_ptr<TFooterColumnCache>> FFooterCache;
    const TGridRect* FFooterChanged = nullptr;  // rows an incremental recompute re-reads
    std::unique_ptr<TFloatingFooter> FFloatingFooter = std::make_unique<TFloatingFooter>(*this);
    int FFooterHintCol = -1;
    void CalcFooterColumn(int ACol, int h);
    bool FooterColumnFromCache(int ACol, TColumnCalcType kind, int FromRow, int ToRow,
                               double& value);
    void ForgetFooterCache();
    // Whether a column walk to ToRow reads real rows: the range reaches past the displayed
    // rows (past the last displayed row above the footer row while the footer is shown).
    bool CalcReadsRealRows(int ToRow) const
    {
        return ToRow >= RowCount() - (HideLastRow() ? 1 : 0);
    }
    void PaintFooterRow(TCanvas& ACanvas, const TRect& strip);
    // The pointer over the strip: true when (X, Y) is on it.
    bool FooterMouseDown(int X, int Y);
    bool FooterHint(int X, int Y, QString& HintText);
    // Changed cells: the footer figures they can change are computed again.
    void FooterCellsChanged(const TGridRect& R);
    // Writes the fill area's cells with texts from `text` as one undo step.
    void FillArea(bool DoFixed, const std::function<QString(int, int)>& text);
    // ---- bulk utilities: state ----
    int FAutoNumberStart = 0;
    int FAutoNumberOffset = 0;
    TSortDirection FAutoNumberDirection = sdAscending;
    std::vector<uint8_t> FModifiedRows;
    QStringList FColumnHeaders;
    QStringList FRowHeaders;
    friend class TFloatingFooter;

protected:
    // ---- the body's hooks the footer and the row marks answer ----
    bool FloatingFooterVisible() const override { return FFloatingFooter->Visible(); }
    void SetFloatingFooterVisible(bool v) override { FFloatingFooter->SetVisible(v); }
    int FloatingFooterStyle() const override { return FFloatingFooter->FooterStyle(); }
    void InsertRowListEntries(int RowIndex, int RCount) override;
    void DeleteRowListEntries(int RowIndex, int RCount, bool AllLists) override;
    void MarkRowModified(int ARow) override;

    // ---- bulk utilities: removing listed rows (cells/BulkUtilities.cpp) ----
    /// Takes the listed displayed rows (distinct, ascending, inside the grid) out of the
    /// grid; keep, when given, receives them whole for undo (see KeepRows()). The
    /// spreadsheet grid removes them the way it deletes rows, relocating its formulas.
    virtual void RemoveListedRows(const std::vector<int>& rows, TRemovedRows* keep);
    /// Records the listed rows in keep (their places, heights and modified marks) and
    /// takes their texts and objects out of the store, leaving the rows empty.
    void KeepRows(const std::vector<int>& rows, TRemovedRows& keep);
    /// Puts rows that RemoveListedRows() kept back where they were, with the texts keep
    /// holds for other cells.
    void PutBackRows(TRemovedRows& keep);
    friend class TRemovedRowsStep;

protected:
    // ---- Hooks of the body the features answer ----
    void ForgetNodesInRows(int fromRow, int toRow) override;

private:
    // ---- Tree nodes: private steps (rows/QelGridNodes.cpp) ----
    // The filter level ContractAll hid its rows at; -1 while it holds none.
    int FOutlineLevel = -1;
    // Gives ContractAll's filter level back once its rows are all shown again.
    void ReleaseOutlineLevel();
    // The node graphic of a displayed row, or null (also for rows outside the grid).
    TCellGraphic* NodeGraphic(int displRow) const;
    // Whether a real row exists and is shown.
    bool IsShownRealRow(int realRow) const;
    // The next node row below a displayed row (RowCount less the footers when none).
    int NextNodeRow(int displRow) const;
    // The last real row a node at a displayed row covers; -1 when it is not a node.
    int NodeLastRealRow(int displRow) const;
    // Adds delta to the column-0 level of the displayed rows (never below 0).
    void AddNodeLevels(int fromDispl, int toDispl, int delta);
    // Expands a node without the ExpandOne rule.
    void ExpandNodeInner(int realRow);
    // InsertChildRow's walk up: every ancestor of a shallower level gains one row.
    void WidenNodeAncestors(int parent, int lastLevel);

public:
    // ---- Moving and swapping (rows/QelGridMove.cpp, rows/QelGridMoveDrag.cpp) ----
    // Row and column indices are displayed ones unless named real.  A move takes the
    // texts and cell objects along, and what belongs to the line: heights and widths
    // with EnhRowColMove, hidden columns' flags and widths, hidden rows' saved texts,
    // the sort column and indexes, the current column, embedded controls, check boxes
    // and node state (they live in the cell objects).  OnRowMoved and OnColumnMoved
    // (inherited from the platform grid) are raised after each move, also when the user
    // drags a header (goRowMoving, goColMoving).  Out-of-range indices do nothing.

    /// The grid itself moves row heights and column widths (and, for columns, the
    /// hidden columns' flags and widths) with a moved row or column.
    bool EnhRowColMove() const { return FEnhRowColMove; }
    /// Sets EnhRowColMove().
    void SetEnhRowColMove(bool value) { FEnhRowColMove = value; }
    /// Moves one row from FromIndex to ToIndex; the rows between shift by one.
    virtual void MoveRow(int FromIndex, int ToIndex);
    /// Moves one column from FromIndex to ToIndex (recording the column order first when
    /// none is recorded); the columns between shift by one.
    virtual void MoveColumn(int FromIndex, int ToIndex);
    /// Moves Count rows from FromIndex so that they stand before the row that was at
    /// ToIndex (at ToIndex when it lies above the block); nothing when FromIndex equals
    /// ToIndex or Count is 0.  Heights do not travel; a block running past the last row
    /// is cut at it.
    virtual void MoveRows(int FromIndex, int ToIndex, int Count);
    /// Exchanges two rows: texts, cell objects, heights and embedded controls.
    virtual void SwapRows(int index1, int index2);
    /// Exchanges two columns: texts, cell objects, widths and the sort column.
    virtual void SwapColumns(int index1, int index2);
    /// Exchanges the stored texts and object references of two cells (displayed
    /// columns and rows), nothing else.
    virtual void SwapCells(TGridCoord FromCell, TGridCoord ToCell);
    /// Records the present order: position p holds column p.
    void SetColumnOrder();
    /// Shows every hidden column and moves every column back to its recorded position
    /// (records the order when none is recorded).
    void ResetColumnOrder();
    /// The column that sat at position ACol when the order was recorded (recording it
    /// first when none is); while grouped, one more at or right of GroupColumn().
    int ColumnAtPosition(int ACol);
    /// The present position of the column whose recorded index is ACol; ACol when no
    /// order is recorded or none matches; while grouped, one less at or right of
    /// GroupColumn().
    int ColumnPosition(int ACol) const;
    /// The column order record: for each real position the recorded index; empty until
    /// the first column move or SetColumnOrder().
    const std::vector<int32_t>& ColumnOrder() const { return FColumnOrder.Entries(); }
    /// Puts a saved record in place without moving any column (a layout being
    /// restored: ResetColumnOrder() then moves the columns to it).
    void AssignColumnOrder(std::vector<int32_t> Order) { FColumnOrder.Assign(std::move(Order)); }
    /// Forgets the column order record.
    void ClearColumnOrder() { FColumnOrder.Clear(); }
    /// The coupled grid that repeats this grid's moves.
    TSyncGrid& SyncGrid() { return FSyncGrid; }
    /// The coupled grid (read only).
    const TSyncGrid& SyncGrid() const { return FSyncGrid; }
    /// True in a coupled grid while it repeats a move of the grid it is coupled to.
    bool SyncedMove() const { return FSyncedMove; }
    /// The grid's handling of a row move (the platform calls it after a header drag):
    /// texts and objects, heights with EnhRowColMove, OnRowMoved, the coupled grid.
    void RowMoved(int FromIndex, int ToIndex) override;
    /// The grid's handling of a column move (see the section comment).
    void ColumnMoved(int FromIndex, int ToIndex) override;

protected:
    // Rows or columns were moved or exchanged.  Store counts the store's lines
    // (displayed rows, real columns), Real real rows and columns (hidden rows between
    // moved ones keep their places among the shown ones).  Called after the store, the
    // sizes and the hidden lines moved and before OnRowMoved / OnColumnMoved; derived
    // grids follow here (a spreadsheet relocates its formulas).
    virtual void LinesRearranged(bool Columns, const TLineChange& Store, const TLineChange& Real);
    // Embedded cell controls follow moved lines (store lines; nothing here).
    virtual void MoveCellControlLines(bool /*Columns*/, const TLineChange& /*Store*/) {}
    // Header dragging: the drag only starts and ends where the options and the fixed
    // areas allow it.
    bool BeginColumnDrag(int& origin, int& destination, TPoint mousePt) override;
    bool CheckColumnDrag(int& origin, int& destination, TPoint mousePt) override;
    bool EndColumnDrag(int& origin, int& destination, TPoint mousePt) override;
    bool BeginRowDrag(int& origin, int& destination, TPoint mousePt) override;
    bool CheckRowDrag(int& origin, int& destination, TPoint mousePt) override;
    bool EndRowDrag(int& origin, int& destination, TPoint mousePt) override;
    // Columns inserted or removed: the column order record keeps one entry per real
    // column (an inserted column is recorded after every other).
    void ColumnsInserted(int index, int count) override;
    void ColumnsDeleted(int index, int count) override;

private:
    // ---- moving and swapping: state and steps ----
    bool FEnhRowColMove = true;
    TColumnOrder FColumnOrder;
    TSyncGrid FSyncGrid{this};
    bool FSyncedMove = false;
    // The steps shared by the moves and exchanges (rows/QelGridMove.cpp).
    void MoveRealColumnData(int realFrom, int realTo);
    // A recorded order shorter than the columns (columns added at the end) is completed.
    void CompleteColumnOrder();
    void MoveRealRowItems(const TLineChange& realMove);
    void FollowLines(bool columns, const TLineChange& store, const TLineChange& real);
    // The coupled grid that is to repeat a row (column) move now, or null.
    TQelStringGrid* SyncPartner(bool columns) const;
    // The rows (columns) a header drag may take and drop: first and last displayed index.
    std::pair<int, int> MovableRows() const;
    std::pair<int, int> MovableCols() const;

public:
    // ---- Column layout persistence (files/ColumnLayout.cpp) ----
    // The column widths and order are kept in the store ColumnSize() names: with
    // Location clRegistry the per-user settings (QSettings, native format; Key a path such
    // as "Software/Acme/Demo", Section a group in it), with clIniFile the INI file Key
    // (section Section). Values: "Col<i>" the width of displayed column i, "Pos<i>" the
    // column order record's entry i. The storage operations do nothing while Key or
    // Section is empty. With ColumnSize().Save() on, the widths are loaded when a window
    // starts showing the grid and saved when the grid is destroyed.

    /// Writes "Col<i>" for every displayed column. Raises EFCreateError when the store
    /// cannot be written.
    void SaveColSizes();
    /// Sets every displayed column whose "Col<i>" the store holds (a width from 0 to
    /// MaxLayoutColWidth) to that width; other values are left alone.
    void LoadColSizes();
    /// Writes "Pos<i>" for every entry of the column order record (nothing when no order
    /// is recorded). Raises EFCreateError when the store cannot be written.
    void SaveColPositions();
    /// Moves the columns to a saved order and records it (hidden columns stay hidden);
    /// nothing when no order is saved. A saved order that is no order of the grid's
    /// columns raises EConvertError and changes nothing.
    void LoadColPositions();
    /// The whole layout as one text: "N#widths#order#visibility", N the number of
    /// columns shown and hidden, the widths of the displayed columns (the default width
    /// past them), the column order record (0 .. N - 1 when none is recorded) and a flag
    /// per real column (1 shown, 0 hidden), lists joined by ",".
    QString ColumnStatesToString() const;
    /// Restores the layout of such a text: the column count, order, hidden columns and
    /// widths. The text is checked first: a malformed one raises EConvertError and
    /// changes nothing; an empty one does nothing.
    void StringToColumnStates(const QString& Value);
    /// The widest column width a stored layout may give.
    static constexpr int MaxLayoutColWidth = 100000;

    // ---- Visual properties file (files/VisualProps.cpp, format in files/VisualProps.h) ----
    /// Writes the grid's colours, fonts and look settings to FileName as Name=Value lines,
    /// replacing it. Raises EFCreateError "Cannot Create <FileName>" when it cannot.
    void SaveVisualProps(const QString& FileName);
    /// Reads such a file and applies it; Look() is glCustom afterwards. Names are read in
    /// any letter case and order, unknown ones ignored, absent ones leave their setting
    /// alone. Raises EFOpenError "Cannot open file <FileName>" when it cannot be read and
    /// EConvertError "<Key>: <reason>" for a malformed value; nothing is applied then.
    void LoadVisualProps(const QString& FileName);

protected:
    // A window starts showing the grid: the saved column widths come in (ColumnSize().Save()).
    void HostAttached() override;

private:
    friend class TVisualPropsFile;
    // Brings the columns to a saved order (entry k: the recorded index of the column that
    // goes to place k; a permutation, or empty for the recorded order) and records it;
    // every column is shown afterwards.
    void ApplySavedColumnOrder(const std::vector<int32_t>& order);
    // The destructor's save of the widths (ColumnSize().Save()); failures are dropped.
    void SaveLayoutOnDestroy() noexcept;
};
