// Moved and exchanged rows and columns of a spreadsheet grid: the string grid has moved
// the cells; here every formula that reads a moved cell follows it, and the moved
// formulas keep reading the cells they read.  The rule is the relocation of a move
// (TLineMove: insert at the target, move the cells there, remove the emptied lines),
// applied to this grid's formulas, those of its hidden rows and the references into it
// from the bound grids.  Names follow their cells.  With an undo list the move is one
// step: the grid registers the line change, and here every cell the rewrite changed.
//
// The calculation states and the dependency index follow the moved cells where they
// can (TCalcTable::MoveLines, TDependencyIndex::MoveLines): only formulas whose ranges
// the move reshaped, whose reported error moved in a rewritten text, or that read
// their own place are evaluated again, with what depends on them.
#include "QelSprd.h"

#include "FormulaRelocate.h"
#include "OwnPlaceScan.h"
#include "QelGridUndo.h"

#include <algorithm>

struct TQelSpreadGrid::TMovePass {
    TMovePass(TQelSpreadGrid& g, bool columns, const TLineChange& store, const TLineChange& real)
        : G(g), Columns(columns), Store(store), Real(real)
    {
    }
    TQelSpreadGrid& G;
    bool Columns;
    const TLineChange& Store;
    const TLineChange& Real;
    std::vector<char16_t> Buffer;
    // Undo: the cells the rewrite changed, with their texts from before it (the grid
    // has registered the line change itself in the same step).
    bool Undo = false;
    // An undo or redo moving the lines: the list's entries give the cells their texts.
    bool Replaying = false;
    struct TRewritten {
        int Col, Row;
        QString Old;
    };
    std::vector<TRewritten> Rewritten;
    std::vector<TFormulaNode> OtherGrids;  // rewritten formulas of bound grids
    // Whether the calculation states and the index follow the moved cells (else both
    // are built afresh), and then the formulas to read again and evaluate.
    bool Follow = false;
    std::vector<TFormulaNode> Rescan;
    std::vector<TFormulaNode> Reshaped;
    bool FormulaInCol0 = false;

    int Cols() const { return std::max(G.TotalColCount(), G.StoredColCount()); }
    int Rows() const { return std::min(G.RowCount(), G.StoredRowCount()); }

    // The change in reference numbers (counted from the first non-fixed line).
    TRelocation Relocation() const
    {
        const int64_t fixed = Columns ? G.FixedCols() : G.FixedRows();
        return TRelocation::MoveLines(Columns, Real.Shifted(1 - fixed));
    }

    TRelocateScope OwnScope() const
    {
        TRelocateScope own;
        own.Mode = G.FCellNameMode;
        own.OwnGridEdited = true;
        TQelSpreadGrid* grid = &G;
        own.GridEdited = [grid](QStringView name) { return grid->TargetGrid(name) == grid; };
        const int cols = G.TotalColCount(), rows = G.RowCount() + G.NumHiddenRows();
        own.ColCount = int64_t(cols) - G.FixedCols();
        own.RowCount = int64_t(rows) - G.FixedRows();
        own.IsConstant = [grid, cols, rows](const TCellRefParts& ref, QStringView text) {
            TGridCoord cell;
            const bool inside = RefToCell(ref, grid->FixedCols(), grid->FixedRows(), cell) &&
                                cell.X >= 0 && cell.Y >= 0 && cell.X < cols && cell.Y < rows;
            return !inside && grid->IsConstantName(text.toString().toUpper());
        };
        return own;
    }

    void RewriteOwn(const TRelocation& how, const TRelocateScope& scope)
    {
        Undo = G.FUndoRedo != nullptr && !G.FUndoRedo->ReplayingLines();
        Replaying = G.FUndoRedo != nullptr && G.FUndoRedo->ReplayingLines();
        // The hidden rows' formulas are not kept by the list: they follow every time.
        if (!Replaying)
            RewriteShown(how, scope);
        G.RewriteHiddenFormulas(how, scope, Buffer);
    }

    void RewriteShown(const TRelocation& how, const TRelocateScope& scope)
    {
        G.BeginUpdate();
        const int cols = Cols(), rows = Rows();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (!IsFormula(G.CellView(c, r)))
                    continue;
                FormulaInCol0 |= c == 0;
                const QStringView raw = G.CellView(c, r);
                QString decoded;
                QStringView text = raw;
                if (raw[0] != u'=') {
                    decoded = G.FormulaText(c, r);
                    text = decoded;
                }
                if (Follow && ReadsOwnPlace(c, r, text))
                    Rescan.push_back(TFormulaNode{&G.FDeps, c, r});
                QStringView view;
                const TRelocateResult res = RelocateReferences(text, how, scope, Buffer, view);
                if (!res.Changed)
                    continue;
                // A changed shape changes the value; a changed text moves the position
                // of a reported error.
                if (Follow && (res.Reshaped || G.HasError(c, r)))
                    Rescan.push_back(TFormulaNode{&G.FDeps, c, r});
                if (Undo)
                    Rewritten.push_back(TRewritten{c, r, G.ReadRawCellText(c, r)});
                G.SetCellsFromView(c, r, view);
            }
        G.EndUpdate();
    }

    // References into this grid from the formulas of the other bound grids.
    void RewriteBoundGrids(const TRelocation& how)
    {
        const TGridBinder* b = G.FGridFormula->Binder();
        if (!b)
            return;
        TQelSpreadGrid* grid = &G;
        for (int k = 0; k < b->Grids().Count(); ++k) {
            auto* g = dynamic_cast<TQelSpreadGrid*>(b->Grids().Items(k)->CellSource());
            if (!g || g == grid)
                continue;
            TRelocateScope other;
            other.Mode = g->FCellNameMode;
            other.OwnGridEdited = false;
            other.GridEdited = [g, grid](QStringView name) { return g->TargetGrid(name) == grid; };
            const int cols = std::max(g->TotalColCount(), g->StoredColCount());
            const int rows = std::min(g->RowCount(), g->StoredRowCount());
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const QStringView raw = g->CellView(c, r);
                    if (!IsFormula(raw) || !raw.contains(u'!'))
                        continue;
                    const QString text = g->FormulaText(c, r);
                    QStringView view;
                    if (RelocateReferences(text, how, other, Buffer, view).Changed) {
                        g->SetCellsFromView(c, r, view);
                        OtherGrids.push_back(TFormulaNode{&g->FDeps, c, r});
                    }
                }
        }
    }

    void MoveNames()
    {
        TCellNameList& names = G.FGridFormula->CellNameList();
        if (names.Count() == 0)
            return;
        for (int k = 0; k < names.Count(); ++k) {
            TGridCoord cell = names.Cell(k);
            int32_t& v = Columns ? cell.X : cell.Y;
            v = int32_t(Real.MoveLine(v));
            names.SetCell(k, cell);
        }
        G.RebuildNameIndex();
    }

    // The calculation states and the index can follow the cells when they count the
    // same lines as the formulas (nothing hidden) and every value but those of the
    // formulas the move touches stays: with host functions, whose values may depend on
    // anything, the sheet is calculated afresh.  An undo or redo moving the lines leaves
    // the texts to the list's entries, so the sheet is read afresh then too.
    bool CanFollow() const
    {
        const bool replaying = G.FUndoRedo != nullptr && G.FUndoRedo->ReplayingLines();
        return !replaying && G.FAutoRecalc && G.NumHiddenRows() == 0 &&
               G.FHiddenDeps.FormulaCount() == 0 && G.NumHiddenColumns() == 0 &&
               !G.FGridFormula->IsCustomFunction && SameChange(Store, Real);
    }

    static bool SameChange(const TLineChange& a, const TLineChange& b)
    {
        if (a.IsSwap != b.IsSwap)
            return false;
        return a.IsSwap ? a.Swap.A == b.Swap.A && a.Swap.B == b.Swap.B
                        : a.Move.At == b.Move.At && a.Move.Count == b.Move.Count &&
                              a.Move.Before == b.Move.Before;
    }

    // The calculation states and the index move with the cells, before the texts are
    // rewritten (which asks for the errors at the cells' new places).
    void MoveStates()
    {
        G.FCalc.MoveLines(Columns, Store);
        G.FDeps.MoveLines(Columns, Store, Reshaped);
    }

    // A moved formula that reads its own row or column (ROW, COL) changes its value.
    bool ReadsOwnPlace(int c, int r, QStringView text) const
    {
        const int line = Columns ? c : r;
        if (line < Store.First() || line > Store.Last())
            return false;
        return MayReadOwnPlace(text);
    }

    // The formulas whose values may have changed read their references again and are
    // evaluated, with what depends on them.
    void Reevaluate()
    {
        Rescan.insert(Rescan.end(), Reshaped.begin(), Reshaped.end());
        for (const TFormulaNode& n : Rescan) {
            auto* g = n.Index->Owner();
            if (g->FDeps.HasFormula(n.Col, n.Row))
                g->UpdateCellRefs(n.Col, n.Row);
        }
        if (!Rescan.empty()) {
            G.DoBeforeRecalc();
            G.EvaluateChanged(Rescan);
            G.DoAfterRecalc();
        }
        G.NotifyCellsChanged(GridRect(0, 0, G.ColCount() - 1, G.RowCount() - 1));
    }

    // The row labels: a row move changes those of the rows between its ends only.
    // Where column 0 holds no formula (the usual case), a label that only readers could
    // care about is stored as LabelRow would store it, without asking the index about
    // each row.
    void Relabel()
    {
        if (!G.FAutoHeaders)
            return;
        const int first = int(Store.First());
        if (Columns || G.FixedCols() == 0 || FormulaInCol0 || first < G.FixedRows()) {
            G.AutoSpreadHeaders();
            return;
        }
        G.BeginUpdate();
        const int last = int(std::min<int64_t>(Store.Last(), G.RowCount() - 1));
        char16_t digits[12];
        for (int r = first; r <= last; ++r) {
            int n = 0;
            for (uint32_t v = uint32_t(r - G.FixedRows() + 1); n == 0 || v > 0; v /= 10)
                digits[11 - n++] = char16_t(u'0' + v % 10);
            const QStringView label(digits + 12 - n, n);
            TObject* obj = nullptr;
            if (G.CellView(0, r, obj) == label)
                continue;
            if (!obj && !(G.HideLastRow() && r == G.RowCount() - 1) && !G.FCalc.Find(0, r) &&
                !G.HasDirtyRef(0, r))
                G.SetCellsFromView(0, r, label);
            else
                G.LabelRow(r);
        }
        G.EndUpdate();
    }

    // The rewritten cells join the grid's undo step, after its line change: an undo
    // gives them their texts back before the lines move back, a redo rewrites them after
    // the lines moved again.
    void RegisterUndo()
    {
        if (!Undo || Rewritten.empty())
            return;
        TQelGridUndoRedo& list = *G.FUndoRedo;
        list.StartSequence();
        for (const TRewritten& w : Rewritten)
            list.RegisterChange(w.Col, w.Row, w.Old, G.ReadRawCellText(w.Col, w.Row));
        list.StopSequence();
    }
};

void TQelSpreadGrid::LinesRearranged(bool Columns, const TLineChange& Store,
                                     const TLineChange& Real)
{
    TQelStringGrid::LinesRearranged(Columns, Store, Real);
    if (Destroying() || FIsGrouping || !Real.Changes())
        return;
    TMovePass pass(*this, Columns, Store, Real);
    const TRelocation how = pass.Relocation();
    const bool editing = FStructureEdit;
    FStructureEdit = true;
    struct TRestore {
        bool& Flag;
        bool Saved;
        ~TRestore() { Flag = Saved; }
    } restore{FStructureEdit, editing};
    NoteGroupRowsMoved(-1, {});
    pass.Follow = pass.CanFollow();
    if (pass.Follow)
        pass.MoveStates();
    pass.RewriteOwn(how, pass.OwnScope());
    pass.RewriteBoundGrids(how);
    pass.MoveNames();
    pass.RegisterUndo();
    if (pass.Follow) {
        pass.Reevaluate();
    } else {
        // The index and the calculation states count cells: read afresh.
        if (NumHiddenRows() > 0 || FHiddenDeps.FormulaCount() > 0)
            FHiddenDeps.RemoveAllFormulas();
        StructureChanged();
    }
    if (pass.Follow)
        pass.Relabel();
    else
        AutoSpreadHeaders();
    for (const TFormulaNode& n : pass.OtherGrids) {
        TQelSpreadGrid* g = n.Index->Owner();
        if (g->FDeps.HasFormula(n.Col, n.Row))
            g->UpdateCellRefs(n.Col, n.Row);
    }
    if (FAutoRecalc && !pass.OtherGrids.empty())
        EvaluateChanged(pass.OtherGrids);
}
