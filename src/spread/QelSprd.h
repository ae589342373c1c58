/// @file
/// TQelSpreadGrid, the spreadsheet grid: a string grid whose cells may hold formulas, which
/// it evaluates, caches, formats and keeps current in dependency order.
// TQelSpreadGrid: the spreadsheet grid.  A string grid whose cells may hold
// formulas ("=..."), which it evaluates with its own TGridFormula, caches,
// formats and keeps current.
//
// Implementation files:
//   QelSprd.cpp        construction, cell names and references, header labels
//   QelSprdCalc.cpp    formula cells: calculation state, display and save text,
//                      dependency scan, recalculation and propagation
//   QelSprdErrors.cpp  error messages and callbacks, editing hooks
//   QelSprdStructure.cpp  clears, row and column insertion and removal, formula
//                      relocation (structural edits, moves, pastes)
//   QelSprdEntry.cpp   formula entry aids: parameter hints, cell selector
//
// Recalculation works on a dependency index (DependencyIndex.h) kept current
// by edits, Cells writes, loads, clears and structural changes.  Recalc
// evaluates every formula cell once, after every formula cell it reads; an
// edit re-evaluates exactly the cells that depend on the edited one,
// transitively and across bound grids, each once and in order.  Cells on a
// true cycle get error 8 "Circular reference"; nothing else does.
//
// The calculation state of formula cells (cached value, calculated flag,
// error span) lives in a compact table owned by the grid (CalcTable.h), not
// in per-cell graphic objects.  Symbolic cell names live in the evaluator's
// cell-name list; a cell's name index is kept in a small map of its own.
#pragma once

#include "CalcTable.h"
#include "CellSource.h"
#include "DependencyIndex.h"
#include "GridFormula.h"
#include "MathLib.h"
#include "QelGrid.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct TRelocation;
struct TRelocateScope;

class TQelSpreadGrid;

/// A dependency record: the formula in Dst (of DstGrd) reads Src (of SrcGrd).
/// Kept for code that reads such records; the grid itself works on its
/// dependency index and leaves its TCellRefList empty.
struct TCellRef {
    /// The cell that is read.
    TGridCoord Src;
    /// The formula cell that reads it.
    TGridCoord Dst;
    /// The grid of Src.
    TQelSpreadGrid* SrcGrd = nullptr;
    /// The grid of Dst.
    TQelSpreadGrid* DstGrd = nullptr;
    /// Marks a record whose formula must be evaluated again.
    bool Dirty = false;
};

/// An owned list of dependency records in insertion order.
class TCellRefList {
public:
    /// The number of records.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// The record at 0-based Index.
    const TCellRef& Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    /// The record at 0-based Index (writable).
    TCellRef& Items(int Index) { return FItems.at(static_cast<size_t>(Index)); }
    /// Appends a copy, unless the record refers from a cell to itself.
    void Add(const TCellRef& Value);
    /// Removes the record at 0-based Index.
    void Delete(int Index);
    /// Removes every record whose Dst is gc in AGrid.
    void DeleteRef(TQelSpreadGrid* AGrid, TGridCoord gc);
    /// Removes every record.
    void DeleteAll() { FItems.clear(); }
    /// Clears every Dirty mark.
    void ClearAll();
    /// Clears the Dirty mark of every record whose Src is not (ACol, ARow).
    void ClearCell(int ACol, int ARow);

private:
    std::vector<TCellRef> FItems;
};

/// What a cell whose formula failed shows: its formula, or ErrorText().
enum TErrorDisplay : uint8_t { edFormula = 0, edErrorText = 1 };

/// Gives the printf-like format (and whether it is a date) of a formula cell's number.
using TCellFormatEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Format, bool& DateType)>;
/// Told a formula error: the cell and the message.
using TFormulaErrorEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const QString& S)>;
/// Told a formula error: the cell, the code, the position in the formula, the
/// parameter and the message.
using TFormulaErrorInfoEvent = std::function<void(TObject* Sender, int ACol, int ARow, int ErrType,
                                                  int ErrPos, int ErrParam, const QString& ErrStr)>;
/// A notification without arguments.
using TNotifyEvent = std::function<void(TObject* Sender)>;

/// The spreadsheet grid: a TQelStringGrid whose cells may hold formulas ("=..."),
/// evaluated with its own TGridFormula, cached, formatted and kept current in dependency
/// order (see the file comment).
class TQelSpreadGrid : public TQelStringGrid, public ICellSource {
public:
    /// A sheet in A1 names with header labels, automatic recalculation, editing and
    /// sizing of rows and columns.
    TQelSpreadGrid();
    ~TQelSpreadGrid() override;

    // ---- Geometry (ICellSource and the relabelling setters) ----------------------------
    int32_t ColCount() const override { return TQelStringGrid::ColCount(); }
    int32_t RowCount() const override { return TQelStringGrid::RowCount(); }
    int32_t FixedCols() const override { return TQelStringGrid::FixedCols(); }
    int32_t FixedRows() const override { return TQelStringGrid::FixedRows(); }
    /// Inherited; with AutoHeaders the header labels are then rewritten.
    void SetColCount(int Value) override;
    /// Inherited; with AutoHeaders the rows added at the end are labelled (all rows when
    /// the fixed rows change).
    void SetRowCount(int Value) override;
    /// Inherited; with AutoHeaders a count of 0 clears the old header column. The header
    /// labels are rewritten (except while a file is read) and the formulas' references
    /// rebuilt, since every cell name moves with the fixed columns.
    void SetFixedCols(int Value) override;
    /// As SetFixedCols(), for the fixed rows and the header row.
    void SetFixedRows(int Value) override;
    int32_t DisplRowIndex(int32_t realRow) const override
    {
        return TQelStringGrid::DisplRowIndex(realRow);
    }

    // ---- Cell text ---------------------------------------------------------------------
    /// The stored text of a cell, through the base cell of a merged area.
    QString ReadCellText(int col, int row) { return TBaseGrid::ReadCellText(col, row); }
    QString ReadCellText(int32_t col, int32_t row) const override;
    /// The stored text of a cell: a formula cell gives its formula.
    QString Cells(int col, int row) const { return TStringGrid::Cells(col, row); }
    /// The Cells write: stores the text (WriteCellText) and, with AutoRecalc, brings the
    /// dependency index and the calculation state of the cell and its dependents up to
    /// date (a formula is evaluated at once).
    void SetCells(int col, int row, const QString& text) override;

    // ---- Names and references ------------------------------------------------------------
    TCellNameMode CellNameMode() const override { return FCellNameMode; }
    /// Sets CellNameMode().
    void SetCellNameMode(TCellNameMode Value);
    /// Label the fixed row with column names and the fixed column with row numbers.
    bool AutoHeaders() const { return FAutoHeaders; }
    /// Sets AutoHeaders().
    void SetAutoHeaders(bool Value);
    /// The reference name of a cell in CellNameMode() ("B3" or "R3C2").
    QString CellToName(int Col, int Row) const;
    /// The cell a reference name stands for: (-1, -1), or a partly set cell, when the text
    /// is not a name. Either letter case; in A1 mode the digits may also come first
    /// ("4AA" is AA4), as users sometimes type them.
    TGridCoord NameToCell(const QString& s) const;
    /// The reference name of a range ("A1:B5").
    QString RangeToName(const TGridRect& gr) const;
    /// The range a reference name stands for; a part that does not read stays -1.
    TGridRect NameToRange(const QString& s) const;
    /// The column and row parts of a cell's reference name.
    void CellToNameParts(int Col, int Row, QString& ColPart, QString& RowPart) const;
    /// The column and row parts of both corners of a range's reference name.
    void RangeToNameParts(const TGridRect& gr, QString& ColPart1, QString& RowPart1,
                          QString& ColPart2, QString& RowPart2) const;
    /// The symbolic name of a cell ("" when it has none).
    QString CellName(int ACol, int ARow) const;
    /// Names the cell, or renames it when it has a name.  A name must be valid for
    /// the cell-name list (TCellNameList::IsValidName: a letter first, letters,
    /// digits and "_", and not readable as a cell reference); false when refused.
    bool SetCellName(int ACol, int ARow, const QString& Value);
    /// The cell bearing a name (letter case ignored), or (-1, -1).
    TGridCoord FindCellName(const QString& value) const;
    /// Forgets every cell name; formulas that use one no longer resolve it.
    void ClearCellNames();
    /// Writes the header labels (with AutoHeaders()): column names in the fixed row, row
    /// numbers in the fixed column.
    void AutoSpreadHeaders();
    /// After the grid's settings were read in one go: labels the headers.
    virtual void Loaded();
    /// The grid's cell names as the evaluator keeps them.
    const TCellNameList* GetCellNameList() const override { return &FGridFormula->CellNameList(); }
    /// The grid's cell names as a list of texts (valid until the next call).
    const QStringList* GetCellNameList() override;

    // ---- Formula cells -----------------------------------------------------------------------
    /// Whether a text is a formula: it starts with "=" (also when wide-encoded).
    static bool IsFormula(const QString& s);
    /// Whether a text is a formula (see above).
    static bool IsFormula(QStringView s);
    /// Whether the cell holds a formula.
    bool HasFormula(int ACol, int ARow) { return IsFormula(ReadCellText(ACol, ARow)); }
    /// The cell's formula reported an error (its error start is not 0).
    bool HasError(int ACol, int ARow) const;
    /// 0 not calculated, 1 calculated, 2 error (an error wins over the calculated flag).
    int GetCalcState(int ACol, int ARow) const;
    /// Caches a value for a formula cell and marks it calculated.
    void SetCalcValue(int ACol, int ARow, const TFormulaValue& Value);
    /// Puts a formula cell into the error state (ErrFrom: where the error starts).
    void SetCalcError(int ACol, int ARow, int ErrFrom, int ErrLen);
    /// Forgets the cached value and state of a cell.
    void ClearCalcState(int ACol, int ARow);
    /// The cached value (number 0 when there is none).
    TFormulaValue GetCalcValue(int ACol, int ARow) const;
    TFormulaCalcState GetCalcValue(int32_t col, int32_t row, TFormulaValue& value) const override;
    bool ReadNumber(int32_t col, int32_t row, double& value) const override;
    /// The text of a formula cell: with Raw its formula, otherwise its (formatted) result,
    /// evaluating it when it is not calculated, or its error display.
    void CalcCellText(int ACol, int ARow, QString& Text, bool Raw);

    /// Evaluates every formula cell once, in dependency order.
    void Recalc();
    /// Re-evaluates one cell, then every cell that depends on it.
    void RecalcCell(int ACol, int ARow);
    /// Re-evaluates, in order, every cell that depends on (ACol, ARow).
    void UpdateDependents(int ACol, int ARow);
    /// True when a change of the cell propagates: some formula reads it.
    bool HasDirtyRef(int ACol, int ARow) const;
    /// Rebuilds the dependency index from the formulas of the grid.
    void BuildCellRefs();
    /// Forgets what the formula of a cell reads.
    void ClearCellRefs(int ACol, int ARow);
    /// Records what the formula of a cell reads (Formula with its "=").
    void CollectCellRefs(int ACol, int ARow, const QString& Formula);

    /// Commit of an edit: the cell already holds its new text.  Updates the cell's
    /// dependencies, evaluates it when it holds a formula, and with AutoRecalc
    /// re-evaluates its dependents (in this and in bound grids).
    void DoCellEdited(int ACol, int ARow) override;
    /// The commit of an edit of the current cell wrapped in the recalculation callbacks:
    /// the string grid's validation, which stores the value and calls DoCellEdited.
    bool ValidateCell(const QString& NewValue) override;

    // ---- Errors
    // ----------------------------------------------------------------------------------
    /// The message of an error code (FormulaErrorMessage()).
    virtual QString ErrorToString(int ErrType);
    /// Reports a formula error through OnFormulaError and OnFormulaErrorInfo.
    virtual void HandleError(int ACol, int ARow, int ErrType, int ErrPos, int ErrParam);

    // ---- Formula entry aids (QelSprdEntry.cpp) ----
    /// The parameter hint (rich text) of one parameter of a function named in upper case:
    /// the libraries' (binder order, the last that handles the name), else the built-in
    /// ones; empty when there is none.
    QString FunctionHint(const QString& FuncName, int ParamIndex);
    /// A Control-click on a normal cell while the editor is open puts the cell's name at the
    /// caret (over the selection) and selects it; any other press as the string grid.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    // ---- Settings
    // ----------------------------------------------------------------------------------
    /// Evaluate dependents at once when a cell changes.
    bool AutoRecalc() const { return FAutoRecalc; }
    /// Sets AutoRecalc().
    void SetAutoRecalc(bool Value) { FAutoRecalc = Value; }
    /// Show formulas instead of their values.
    bool ShowFormula() const { return FShowFormula; }
    /// Sets ShowFormula().
    void SetShowFormula(bool Value);
    /// Files get the formulas (else their values).
    bool SaveFormula() const { return FSaveFormula; }
    /// Sets SaveFormula().
    void SetSaveFormula(bool Value) { FSaveFormula = Value; }
    /// The printf-like format of formula results that are numbers.
    const QString& CellFormat() const { return FCellFormat; }
    /// Sets CellFormat().
    void SetCellFormat(const QString& Value);
    /// The function libraries formulas may call (not owned).
    TLibBinder* Libs() const { return FGridFormula->Libs(); }
    /// Sets Libs().
    void SetLibs(TLibBinder* Value) { FGridFormula->SetLibs(Value); }
    /// The named grids formulas may reference (not owned).
    TGridBinder* Binder() const { return FGridFormula->Binder(); }
    /// Sets Binder().
    void SetBinder(TGridBinder* Value) { FGridFormula->SetBinder(Value); }
    /// What a failed formula shows with edErrorText.
    const QString& ErrorText() const { return FErrorText; }
    /// Sets ErrorText().
    void SetErrorText(const QString& Value) { FErrorText = Value; }
    /// What a failed formula shows.
    TErrorDisplay ErrorDisplay() const { return FErrorDisplay; }
    /// Sets ErrorDisplay().
    void SetErrorDisplay(TErrorDisplay Value) { FErrorDisplay = Value; }
    /// Show the parameter hint of the function around the caret while a formula is typed.
    bool EditHint() const { return FEditHint; }
    /// Sets EditHint().
    void SetEditHint(bool Value) { FEditHint = Value; }
    /// While a formula is typed, clicking a cell adds its name.
    bool FormulaCellClick() const { return FFormulaCellClick; }
    /// Sets FormulaCellClick().
    void SetFormulaCellClick(bool Value) { FFormulaCellClick = Value; }

    /// The evaluator's custom-function callbacks.
    TIsCustomFunction& OnIsCustomFunction() { return FGridFormula->IsCustomFunction; }
    /// The evaluator's custom-function callback that computes a claimed function.
    TCalcCustomFunction& OnCalcCustomFunction() { return FGridFormula->CalcCustomFunction; }

    /// Gives the format of a formula cell's number.
    TCellFormatEvent OnCellFormat;
    /// Called before a recalculation.
    TNotifyEvent OnBeforeRecalc;
    /// Called after a recalculation.
    TNotifyEvent OnAfterRecalc;
    /// Told every formula error with its message.
    TFormulaErrorEvent OnFormulaError;
    /// Told every formula error with its code and position.
    TFormulaErrorInfoEvent OnFormulaErrorInfo;

    /// 2.3.0.1 packed into four bytes, major highest; "2.3.0.1 Sep, 2013".
    static int32_t GetVersionNr();
    /// The version as text (see GetVersionNr()).
    static QString GetVersionString();

    // ---- Overridden steps of the string grid
    // ------------------------------------------------------
    QString GetDisplText(int ACol, int ARow) override;
    QString SaveCellText(int ACol, int ARow) override;
    /// Files move the stored texts of plain cells straight to and from the store: the
    /// class opts in to the plain cell transfer (its SaveCellView declines what its
    /// SaveCellText changes); a subclass takes the general steps unless it opts in too.
    /// The stored text of a cell that holds no formula and whose saved text
    /// (ReadCellText) is exactly that text, or the formatted value of a
    /// calculated formula saved as its value.
    bool SaveCellView(int ACol, int ARow, QStringView& View) const override;
    void AfterFileLoad() override;
    void ClearRect(int ACol1, int ARow1, int ACol2, int ARow2) override;
    void InsertRows(int RowIndex, int RCount, bool UpdateCellControls = true) override;
    void RemoveRows(int RowIndex, int RCount) override;
    void DeleteRows(int ARow, int RCount) override;
    void InsertCols(int ColIndex, int CCount) override;
    void RemoveCols(int ColIndex, int CCount) override;
    void CalcFooter(int ACol) override;

    // ---- structural edits and formula relocation ----
    // Inserting and removing rows and columns (the overrides above) rewrites the
    // references of every formula, here and in the grids of the Binder, so that
    // they keep pointing at the same cells: every part, absolute or not, follows
    // its line; a reference into removed lines becomes "#REF!" (error 4 when
    // evaluated); a range keeps the lines of it that remain, grows when lines
    // are inserted strictly inside it and shifts when they are inserted at its
    // first line.  Cell names follow their cells; a name whose cell is removed
    // is deleted and the formulas using it read "#REF!".  The dependency index
    // and the calculation states move with the cells, and with AutoRecalc only
    // the formulas whose ranges changed shape, and what depends on them, are
    // evaluated again.

    /// A formula's references rewritten as for a copy or a move: relative parts
    /// at or after column ColFrom and row RowFrom (grid indices) move, single
    /// cells and first corners of ranges by LeftDelta and TopDelta, last corners
    /// by RightDelta and BottomDelta; absolute parts stay; a reference pushed
    /// before the first non-fixed cell becomes "#REF!".  A text that is no
    /// formula comes back unchanged; a wide-encoded formula comes back decoded.
    QString RelocateFormula(const QString& Formula, int ColFrom, int RowFrom, int LeftDelta,
                            int TopDelta, int RightDelta, int BottomDelta) const;
    /// The formula of a cell copied or moved by (dX, dY) cells, e.g. a row that a
    /// sort moves by dY rows: relative parts follow, absolute parts stay.
    QString OffsetFormula(const QString& Formula, int dX, int dY) const;
    /// Writes the text of FromCell, relocated by the offset to ToCell, into
    /// ToCell (the Cells write); FromCell keeps its text.
    void MoveFormula(TGridCoord FromCell, TGridCoord ToCell);
    /// After a paste into Target of the block copied (Cut false) or cut (Cut
    /// true) from this grid with its top-left cell at FromCell: the pasted
    /// formulas are relocated by the offset from FromCell to Target's top-left
    /// cell; after a cut, a name of a moved cell moves with it.  The dependency
    /// index is brought up to date and, with AutoRecalc, the pasted cells and
    /// what depends on them (and on the emptied cells of a cut) are evaluated.
    /// FromCell (-1, -1): the text came from elsewhere; Recalc.
    void RelocatePastedCells(TGridCoord FromCell, const TGridRect& Target, bool Cut);
    // ---- paste relocation ----
    /// Pasted formulas are relocated from where they were copied (RelocatePastedCells).
    void CellsPasted(TGridCoord SourceTopLeft, const TGridRect& Target,
                     TClipOperation LastOp) override;
    /// A cut: what read the emptied cells is brought up to date.
    void CellsCut(const TGridRect& Source) override;
    /// An undo or redo: the restored cells and what reads them are brought up to date.
    void CellsRestored(const std::vector<TGridCoord>& Cells) override;
    /// Ends a formatted or smart paste calculated: with AutoRecalc the pasted cells
    /// were evaluated as they went in, without it the sheet is recalculated.
    void EndClipboardPaste() override;
    // ---- end structural edits and formula relocation ----

protected:
    // ---- moved and exchanged rows and columns (QelSprdMove.cpp) ----
    // Formulas follow the moved cells, here, in hidden rows and in the bound grids;
    // names follow their cells; with an undo list the move is one step.
    void LinesRearranged(bool Columns, const TLineChange& Store, const TLineChange& Real) override;

public:
    // ---- hidden rows and sorting ----
    // A reference to a hidden row reads the row's own cells: a formula's value as it
    // was when the row was hidden, any other cell's text.  Hiding, showing and
    // sorting rows recalculate the sheet; a sort carries each moved row's formulas
    // relocated like a copy of the row (relative parts follow, absolute parts stay),
    // and cell names move with their rows.
    // A formula in a hidden row is still a cell of the sheet: it is kept in an
    // index of its own (by real row) and evaluated in order with the others, so
    // it follows its precedents and what reads it sees its value.
    int32_t HiddenRowCount() const override { return NumHiddenRows(); }
    /// The number of formulas in hidden rows.
    int32_t HiddenFormulaCount() const { return FHiddenDeps.FormulaCount(); }
    bool IsHiddenRealRow(int32_t realRow) const override
    {
        return TQelStringGrid::IsHiddenRow(realRow);
    }
    bool ReadHiddenCell(int32_t col, int32_t realRow, TFormulaValue& value,
                        QString& text) const override;
    int32_t ReadNumbers(int32_t col, int32_t row, int32_t count, double* out) const override;
    void HidingRow(int displRow, TGridItem& item) override;
    void RowsSorted(int first, const std::vector<int>& newToOld) override;
    /// A formula sorts by its value: numbers, texts, then errors.
    TSortValue CellSortValue(int ACol, int ARow, bool ShownText) override;
    void RowsRearranged() override;
    /// Listed rows go the way RemoveRows() takes them, so formulas follow; kept for undo,
    /// every formula text is kept with them (QelSprdRemoveRows.cpp).
    void RemoveListedRows(const std::vector<int>& rows, TRemovedRows* keep) override;
    /// Groups as the string grid does, then labels the rows afresh; formulas move with
    /// their rows (see QelSprdGroup.cpp).
    void Group(int Colindex) override;
    /// Ungroups, puts the rows back in their order from before Group() and gives every
    /// formula not edited meanwhile its text from then; labels the rows afresh.
    void UnGroup() override;

    // ---- Access for tests and tools
    // ------------------------------------------------------------------
    /// The grid's evaluator.
    TGridFormula& GridFormula() { return *FGridFormula; }
    /// The dependency index of the shown cells.
    TDependencyIndex& DependencyIndex() { return FDeps; }
    /// The calculation states of the formula cells.
    const TCalcTable& CalcTable() const { return FCalc; }
    /// Always empty: dependencies are kept in DependencyIndex().
    TCellRefList& CellRefList() { return FCellRefList; }
    /// Formula cells evaluated since construction (statistics).
    int64_t EvaluationCount() const { return FEvaluations; }

protected:
    /// A formula cell counts in column calculations with its value.
    QString ColumnCalcText(int ACol, int displRow) override;
    void DoGetAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) override;
    void SetEditText(int ACol, int ARow, const QString& Value) override;
    virtual void DoBeforeRecalc();
    virtual void DoAfterRecalc();
    // ---- Formula entry aids: the editor's hooks (QelSprdEntry.cpp) ----
    // The hint of the function around the caret while a formula is typed (EditHint).
    void DoEditHint(const QString& Text, TPoint CaretPos, int SelStart) override;
    // Clicks on cells add their names while the text is a formula (FormulaCellClick).
    void DoEditFormulaMode(bool Value) override;
    // Appends the clicked cell's name to the editor's text, caret at the end.
    void DoEditCellClick(int Col, int Row) override;

private:
    // Writes the row number into the fixed column of a row, unless it is there.
    void LabelRow(int ARow);
    // A cell without calculation state whose text is a plain whole number.
    bool PlainNumberCell(int32_t col, int32_t row, double& value) const;
    void GridFormulaError(int ACol, int ARow, int ErrType, int ErrPos, int ErrParam,
                          const QString& ErrStr);
    // The formula of a cell as evaluated (decoded, with "="), or "" when it has none.
    QString FormulaText(int ACol, int ARow);
    // Evaluates the formula cell (state cleared by the caller); true when a value was
    // cached.  Exceptions from the evaluation become the cell's error.
    bool EvaluateCell(int ACol, int ARow, TFormulaValue& value);
    // Evaluation as Recalc and propagation do it: state cleared, evaluated, the
    // format callbacks raised for a fresh value, the cell repainted.
    void ReEvaluate(int ACol, int ARow);
    // The cell's format after the format callbacks (OnCellFormat, OnGetFloatFormat).
    void FormatCallbacks(int ACol, int ARow, QString& format, bool& dateType);
    // Raises the format callbacks for a freshly calculated cell without making its text.
    void FreshValueCallbacks(int ACol, int ARow);
    void ReportCircular(int ACol, int ARow);
    void RunPlan(const TEvalPlan& plan);
    // Compiled formulas (kept in the calculation table): whether they may run now.
    // Brings them up to date with the store first: after one cell's write only that
    // cell's program goes, after anything else all of them.
    bool ProgramsCurrent();
    // Evaluates a formula cell through its compiled program (state cleared, value
    // cached); false when the program cannot give the value (EvaluateCell must).
    bool RunCellProgram(TCalcEntry& e);
    QString FormatValue(int ACol, int ARow, const TFormulaValue& value, bool fresh);
    QString FormatNumber(double v, const QString& format) const;
    // Brings the index entry of one cell up to date with its text.
    void UpdateCellRefs(int ACol, int ARow);
    void ScanPrecedents(int ACol, int ARow, QStringView Formula, std::vector<TPrecedent>& out);
    // The references of a formula as written (real rows); ScanPrecedents maps them
    // onto displayed rows while rows are hidden.
    void ScanReferences(int ACol, int ARow, QStringView Formula, std::vector<TPrecedent>& out);
    // The scan's quick road for plain formulas; false when the general one must read it.
    bool QuickPrecedents(QStringView text, std::vector<TPrecedent>& out);
    TQelSpreadGrid* TargetGrid(QStringView gridName);
    // After a clear or a structural change: states dropped, index rebuilt, Recalc.
    void StructureChanged();
    // ---- structural edits ----
    // After the store inserted (count > 0) or removed (count < 0) lines at
    // `at`: names, calculation states, dependency index and formula texts
    // follow; reshaped formulas are evaluated again.  oldCols/oldRows: the
    // counts before the edit.  realRows: with rows hidden, the real rows that were
    // inserted before (its one entry) or removed (ascending), which formula texts
    // and names follow, since they name real rows; null when nothing is hidden.
    void LinesChanged(bool columns, int at, int count, int oldCols, int oldRows,
                      const std::vector<int>* realRows = nullptr);
    struct TLinesPass;  // LinesChanged's steps
    struct TMovePass;   // LinesRearranged's steps
    // The cell -> name look-up made anew from the name list (after names moved).
    void RebuildNameIndex();
    // The real rows of displayed rows from .. from + count - 1 (within the grid).
    std::vector<int> RealRowsOf(int from, int count) const;
    // Evaluates the given formula cells (of any bound grid) and everything that
    // depends on them, each once and in order.
    static void EvaluateChanged(std::vector<TFormulaNode>& cells);
    // Whether a reference without prefix that lies outside the grid reads as a
    // constant of the libraries or the built-ins (LN10, PI2).
    bool IsConstantName(QStringView upperName) const;
    // What Group changed, for UnGroup (QelSprdGroup.cpp).
    struct TGroupRestore;
    std::shared_ptr<TGroupRestore> FGroupRestore;
    void NoteGroupRowsMoved(int first, const std::vector<int>& newToOld);
    bool FStructureEdit = false;  // the store is being changed: ClearRect only clears
    // ---- end structural edits ----
    bool AnyNames() const;

    std::unique_ptr<TGridFormula> FGridFormula;
    bool FShowFormula = false;
    bool FSaveFormula = true;
    bool FAutoRecalc = true;
    QString FCellFormat = QStringLiteral("%.2f");
    bool FCellFormatOk = true;  // FCellFormat takes exactly one float
    TCellRefList FCellRefList;
    bool FSetCV = false;
    TCellNameMode FCellNameMode = nmA1;
    bool FAutoHeaders = false;
    bool FReading = false;
    bool FEditHint = false;
    QString FErrorText = QStringLiteral("Error");
    TErrorDisplay FErrorDisplay = edFormula;
    bool FFormulaCellClick = true;

    TDependencyIndex FDeps;
    // The formulas of hidden rows, at (column, real row); visible formulas that
    // read hidden rows record those rows (real) here as well.
    TDependencyIndex FHiddenDeps;
    void BuildHiddenRefs();
    // Rewrites the references of the formulas kept in hidden rows.
    void RewriteHiddenFormulas(const TRelocation& how, const TRelocateScope& scope,
                               std::vector<char16_t>& buffer);
    void EvaluateHiddenCell(int col, int realRow, bool cyclic);
    bool FValidatingNow = false;  // ValidateCell brings the edited cell up to date
    bool FHiddenEval = false;     // a hidden-row formula is being evaluated
    bool FHiddenError = false;    // and it reported an error
    TCalcTable FCalc;
    std::unordered_map<uint64_t, int32_t> FNameIndex;  // cell -> 1-based name index
    QStringList FNameStrings;                          // GetCellNameList's text form
    int64_t FEvaluations = 0;
    mutable QString FSaveText;  // SaveCellView's formatted value
    int FEvalDepth = 0;         // evaluations of this grid in progress (re-entry guard)
    std::vector<TPrecedent> FPrecBuf;
    // The plain whole numbers of the columns that long range reads go down again and
    // again, by row (NaN where a cell holds anything else or has an object), kept
    // with the store's change count like the compiled formulas, at most
    // kColumnNumberCells cells.  A column is kept once reads of it went over it
    // more than once (a sheet loaded and calculated once keeps nothing).
    static constexpr size_t kColumnNumberCells = size_t(1) << 23;
    struct TColumnNumbers {
        std::vector<double> Values;  // empty until kept
        int64_t Reads = 0;           // plain numbers read from the store before it was kept
    };
    mutable std::unordered_map<int32_t, TColumnNumbers> FColumnNumbers;
    mutable size_t FColumnNumberCells = 0;
    mutable uint64_t FColumnNumbersEpoch = 0;
    // The numbers of a column, brought up to date, or made when the plain numbers
    // read from it (counted by ReadNumbers) went over it more than once; null when
    // the column is not kept (yet).
    const std::vector<double>* ColumnNumbers(int32_t col) const;
    // The key and store count the compiled formulas stand for, and the buffer they
    // are recorded into.
    TFastProgramKey FProgramKey;
    uint64_t FProgramEpoch = 0;
    std::vector<TFastOp> FProgramBuf;
    bool FNoRecording = false;  // a whole-sheet calculation that does not compile
    // ---- errors: the message a library gave its own error code (above 100), handed to the
    // error callbacks while the evaluator's report of it is handled ----
    QString FLibraryErrorText;
};
