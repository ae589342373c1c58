/// @file
/// TQelStringGrid, the grid component of text cells: the general concerns of TQelGridCore
/// (core/QelGridCore.h: typed cell access, display formats, painting and sizing, editing
/// and navigation, hidden rows and columns, sorting, row and column operations, undo, the
/// clipboard and files) and the grid's features: tree nodes and row grouping, check boxes
/// and radio buttons.
// TQelStringGrid: the grid component of text cells, a feature per section.
//
// Each feature declares its operations, settings and private steps in a section of its
// own below, and keeps its code in files of its own (the file names head each section).
// The body's code reaches a feature (painting a cell's box, a key, clearing the rows) through
// TQelGridCore::WholeGrid(), or through a protected virtual hook of TQelGridCore that the
// feature overrides where a subclass may want to answer as well.
#pragma once

#include "core/QelGridCore.h"
#include "look/FloatingFooter.h"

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
    // Check propagation between tree nodes and their child rows (Grouping's AutoCheckGroup);
    // nothing here: the tree-node code overrides it. Called after a toggle at real row ARow.
    virtual void PropagateCheck(int /*ACol*/, int /*ARow*/, bool /*State*/) {}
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

private:
protected:
    // ---- Hooks of the body the features answer ----
    void ForgetNodesInRows(int fromRow, int toRow) override;

private:
    // ---- Tree nodes: private steps (rows/QelGridNodes.cpp) ----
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
};
