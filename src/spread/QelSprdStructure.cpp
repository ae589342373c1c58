// TQelSpreadGrid: clears, row and column insertion and removal, and the
// relocation of formula references when cells move (structural edits, moved
// formulas, pasted blocks).
//
// A structural edit never rebuilds what it can move: the calculation states
// and the dependency index shift with the cells, formula texts are rewritten
// in place, and only formulas whose ranges changed shape (or lost cells) are
// evaluated again, with what depends on them.  Nothing is evaluated while the
// texts are half rewritten, so no error is reported on the way.
#include "QelSprd.h"

#include "Builtins.h"
#include "CellNames.h"
#include "FormulaRelocate.h"
#include "OwnPlaceScan.h"
#include "QelGridUndo.h"
#include "cells/TextHelpers.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <tuple>
#include <unordered_set>

namespace {

uint64_t CellKey(int32_t col, int32_t row)
{
    return (uint64_t(uint32_t(col)) << 32) | uint64_t(uint32_t(row));
}

// Sets a flag for the lifetime of a scope.
struct TFlagScope {
    bool& Flag;
    bool Saved;
    explicit TFlagScope(bool& f) : Flag(f), Saved(f) { Flag = true; }
    ~TFlagScope() { Flag = Saved; }
};

bool HasBang(QStringView text) { return text.contains(u'!'); }

}  // namespace

// ---------------------------------------------------------------------------
// Evaluation after an edit

void TQelSpreadGrid::EvaluateChanged(std::vector<TFormulaNode>& cells)
{
    if (cells.empty())
        return;
    std::sort(cells.begin(), cells.end(), [](const TFormulaNode& a, const TFormulaNode& b) {
        return std::tie(a.Index, a.Col, a.Row) < std::tie(b.Index, b.Col, b.Row);
    });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    const TEvalPlan plan = TDependencyIndex::PlanForChange(cells);
    // A changed cell that depends on no other changed cell is not in the plan
    // (unless on a cycle): it comes first.  The others come in plan order.
    struct TNodeHash {
        size_t operator()(const TFormulaNode& n) const
        {
            return std::hash<uint64_t>()(CellKey(n.Col, n.Row)) ^ std::hash<const void*>()(n.Index);
        }
    };
    std::unordered_set<TFormulaNode, TNodeHash> planned(plan.Order.begin(), plan.Order.end());
    for (const TFormulaNode& n : cells) {
        if (planned.count(n))
            continue;
        auto* g = n.Index->Owner();
        if (g->IsFormula(g->CellView(n.Col, n.Row)))
            g->ReEvaluate(n.Col, n.Row);
        else
            g->FCalc.Remove(n.Col, n.Row);
    }
    if (!plan.Order.empty()) {
        auto* first = plan.Order.front().Index->Owner();
        first->RunPlan(plan);
    }
}

bool TQelSpreadGrid::IsConstantName(QStringView upperName) const
{
    if (const TLibBinder* libs = Libs()) {
        const QString name = upperName.toString();
        const TLibBinderItems& items = libs->Libs();
        for (int k = 0; k < items.Count(); ++k)
            if (TMathLib* lib = items.Items(k)->MathLib())
                if (lib->HandlesConstant(name))
                    return true;
    }
    const TBuiltinEntry* e = FindBuiltin(upperName);
    return e && e->Form == bfKeyword;
}

// ---------------------------------------------------------------------------
// Clears and structural changes

void TQelSpreadGrid::StructureChanged()
{
    if (Destroying())
        return;
    FCalc.Clear();
    BuildCellRefs();
    if (FDeps.FormulaCount() == 0 && FHiddenDeps.FormulaCount() == 0)
        return;
    if (FAutoRecalc)
        Recalc();
}

void TQelSpreadGrid::ClearRect(int ACol1, int ARow1, int ACol2, int ARow2)
{
    if (FStructureEdit || Destroying()) {
        TQelStringGrid::ClearRect(ACol1, ARow1, ACol2, ARow2);
        return;
    }
    // The cells that hold something now: they are what changes.
    const int lastCol = std::min(ACol2, std::max(TotalColCount(), StoredColCount()) - 1);
    const int lastRow = std::min(ARow2, std::min(RowCount(), StoredRowCount()) - 1);
    std::vector<TFormulaNode> changed;
    for (int c = std::max(ACol1, 0); c <= lastCol; ++c)
        for (int r = std::max(ARow1, 0); r <= lastRow; ++r)
            if (!CellView(c, r).isEmpty() || FDeps.HasFormula(c, r))
                changed.push_back(TFormulaNode{&FDeps, c, r});
    // A clear of most of a big sheet costs the same rebuilt from scratch.
    const bool rebuild =
        changed.size() > 65536 && changed.size() > size_t(FDeps.FormulaCount()) / 2;
    TQelStringGrid::ClearRect(ACol1, ARow1, ACol2, ARow2);
    if (rebuild) {
        StructureChanged();
        return;
    }
    for (const TFormulaNode& n : changed) {
        // Merged areas clear through their base cell: only truly emptied
        // cells lose their formula.
        if (IsFormula(CellView(n.Col, n.Row))) {
            UpdateCellRefs(n.Col, n.Row);
            continue;
        }
        FDeps.RemoveFormula(n.Col, n.Row);
        FCalc.Remove(n.Col, n.Row);
    }
    if (FAutoRecalc)
        EvaluateChanged(changed);
}

void TQelSpreadGrid::InsertRows(int RowIndex, int RCount, bool UpdateCellControls)
{
    (void)UpdateCellControls;  // cell controls always move with their rows
    // Grouping's own rows: the formulas are moved by grouping (QelSprdGroup.cpp).
    if (RCount <= 0 || Destroying() || FIsGrouping) {
        TQelStringGrid::InsertRows(RowIndex, RCount, true);
        return;
    }
    // Where the string grid puts the rows.
    int at = std::clamp(RowIndex, 0, RowCount());
    if (FloatingFooterVisible() && at >= RowCount())
        at = RowCount() - 1;
    const int oldCols = TotalColCount(), oldRows = RowCount();
    // With rows hidden, the new rows go in before the real row shown at `at`.
    const std::vector<int> realAt{NumHiddenRows() > 0 ? RealRowIndex(at) : at};
    {
        TFlagScope guard(FStructureEdit);
        TQelStringGrid::InsertRows(RowIndex, RCount, true);
    }
    if (FIsGrouping)
        return;
    NoteGroupRowsMoved(-1, {});
    LinesChanged(false, at, RowCount() - oldRows, oldCols, oldRows,
                 NumHiddenRows() > 0 ? &realAt : nullptr);
}

std::vector<int> TQelSpreadGrid::RealRowsOf(int from, int count) const
{
    std::vector<int> rows;
    for (int d = from; d < from + count && d < RowCount(); ++d)
        rows.push_back(RealRowIndex(d));
    return rows;
}

void TQelSpreadGrid::RemoveRows(int RowIndex, int RCount)
{
    if (RowIndex < 0 || RowIndex >= RowCount() || RCount <= 0 || Destroying() || FIsGrouping) {
        TQelStringGrid::RemoveRows(RowIndex, RCount);
        return;
    }
    NoteGroupRowsMoved(-1, {});
    const int oldCols = TotalColCount(), oldRows = RowCount();
    const std::vector<int> realRows =
        NumHiddenRows() > 0 ? RealRowsOf(RowIndex, RCount) : std::vector<int>();
    {
        TFlagScope guard(FStructureEdit);
        TQelStringGrid::RemoveRows(RowIndex, RCount);
    }
    LinesChanged(false, RowIndex, RowCount() - oldRows, oldCols, oldRows,
                 realRows.empty() ? nullptr : &realRows);
}

void TQelSpreadGrid::DeleteRows(int ARow, int RCount)
{
    if (ARow < 0 || ARow >= RowCount() || RCount <= 0 || Destroying() || FIsGrouping) {
        TQelStringGrid::DeleteRows(ARow, RCount);
        return;
    }
    NoteGroupRowsMoved(-1, {});
    const int oldCols = TotalColCount(), oldRows = RowCount();
    const std::vector<int> realRows =
        NumHiddenRows() > 0 ? RealRowsOf(ARow, RCount) : std::vector<int>();
    {
        TFlagScope guard(FStructureEdit);
        TQelStringGrid::DeleteRows(ARow, RCount);
    }
    LinesChanged(false, ARow, RowCount() - oldRows, oldCols, oldRows,
                 realRows.empty() ? nullptr : &realRows);
}

void TQelSpreadGrid::InsertCols(int ColIndex, int CCount)
{
    if (CCount <= 0 || Destroying()) {
        TQelStringGrid::InsertCols(ColIndex, CCount);
        return;
    }
    const int at = std::clamp(ColIndex, 0, TotalColCount());
    const int oldCols = TotalColCount(), oldRows = RowCount();
    {
        TFlagScope guard(FStructureEdit);
        TQelStringGrid::InsertCols(ColIndex, CCount);
    }
    LinesChanged(true, at, TotalColCount() - oldCols, oldCols, oldRows);
}

void TQelSpreadGrid::RemoveCols(int ColIndex, int CCount)
{
    if (ColIndex < 0 || CCount <= 0 || ColIndex >= TotalColCount() || Destroying()) {
        TQelStringGrid::RemoveCols(ColIndex, CCount);
        return;
    }
    const int oldCols = TotalColCount(), oldRows = RowCount();
    {
        TFlagScope guard(FStructureEdit);
        TQelStringGrid::RemoveCols(ColIndex, CCount);
    }
    LinesChanged(true, ColIndex, TotalColCount() - oldCols, oldCols, oldRows);
}

void TQelSpreadGrid::RebuildNameIndex()
{
    const TCellNameList& names = FGridFormula->CellNameList();
    if (FNameIndex.empty() && names.Count() == 0)
        return;
    FNameIndex.clear();
    for (int k = names.Count() - 1; k >= 0; --k)
        FNameIndex[CellKey(names.Cell(k).X, names.Cell(k).Y)] = k + 1;
}

// The state and steps of one LinesChanged: what the steps share, and each step in
// the order LinesChanged takes them.
struct TQelSpreadGrid::TLinesPass {
    TLinesPass(TQelSpreadGrid& g, bool columns, int at, int count)
        : G(g), Columns(columns), At(at), Count(count)
    {
    }
    TQelSpreadGrid& G;
    bool Columns;
    int At;
    int Count;
    // The edits of real lines: formula texts and names count real lines.
    std::vector<TLineEdit> RealEdits;
    QStringList GoneNames;  // names whose cell went
    // Cells of this grid in error, and whether column 0 holds calculated cells or
    // formulas, at their places after the edit.
    std::unordered_set<uint64_t> ErrorCells;
    bool CalcInCol0 = false;
    bool FormulaInCol0 = false;
    // Formulas to read again and evaluate: rewritten ones whose shape changed or
    // whose error moved, and those the dependency index reshaped.
    std::vector<TFormulaNode> Rescan;
    std::vector<TFormulaNode> Reshaped;
    TRelocation How;
    std::vector<char16_t> Buffer;

    // Without hidden rows the real lines are the displayed ones; with them, the
    // inserted rows go in before one real row, and removed rows may lie on both sides
    // of hidden ones: each run of removed real rows is one edit, the last run first,
    // so that the others keep their places.
    void FindRealEdits(const TLineEdit& gridEdit, const std::vector<int>* realRows)
    {
        if (!realRows || realRows->empty()) {
            RealEdits.push_back(gridEdit);
        } else if (Count > 0) {
            RealEdits.push_back(TLineEdit{realRows->front(), Count});
        } else {
            const std::vector<int>& rows = *realRows;
            const size_t used = std::min(rows.size(), size_t(-int64_t(Count)));
            for (size_t end = used; end > 0;) {
                size_t begin = end - 1;
                while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
                    --begin;
                RealEdits.push_back(TLineEdit{rows[begin], -int64_t(end - begin)});
                end = begin;
            }
        }
    }

    // Names follow their cells; a name whose cell is gone is deleted, and the
    // formulas that use it will read "#REF!".
    void MoveNames()
    {
        TCellNameList& names = G.FGridFormula->CellNameList();
        for (int k = names.Count() - 1; k >= 0; --k) {
            const TGridCoord cell = names.Cell(k);
            int64_t v = Columns ? cell.X : cell.Y;
            bool kept = true;
            for (const TLineEdit& e : RealEdits)
                kept = kept && e.MoveLine(v);
            if (!kept) {
                GoneNames.append(names.Name(k));
                names.Delete(k);
                continue;
            }
            TGridCoord moved = cell;
            (Columns ? moved.X : moved.Y) = int32_t(std::min<int64_t>(v, INT32_MAX));
            names.SetCell(k, moved);
        }
        G.RebuildNameIndex();
    }

    // Cells in error (few; a rewritten text moves their error position) and whether
    // column 0 holds calculated cells, at their places after the edit.
    void NoteCalculatedCells(const TLineEdit& gridEdit)
    {
        G.FCalc.ForEach([&](const TCalcEntry& e) {
            int64_t col = e.Col, row = e.Row;
            if (!gridEdit.MoveLine(Columns ? col : row))
                return;  // forgotten with its line
            if (e.ErrLen != 0)
                ErrorCells.insert(CellKey(int32_t(col), int32_t(row)));
            CalcInCol0 |= col == 0;
        });
    }

    bool NameGone(QStringView name) const
    {
        for (const QString& g : GoneNames)
            if (g.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    bool InError(TQelSpreadGrid* g, int c, int r) const
    {
        return g == &G ? !ErrorCells.empty() && ErrorCells.count(CellKey(c, r)) > 0
                       : g->HasError(c, r);
    }

    // Rewrites the formula texts of grid g by How (only those with a grid prefix when
    // onlyPrefixed).
    void RewriteGrid(TQelSpreadGrid* g, const TRelocateScope& scope, bool onlyPrefixed)
    {
        // One repaint for the whole rewrite, not one per cell.
        g->BeginUpdate();
        struct TUpdateEnd {
            TQelSpreadGrid* G;
            ~TUpdateEnd() { G->EndUpdate(); }
        } updateEnd{g};
        // Row by row: the store keeps each row's cells together.
        const int cols = std::max(g->TotalColCount(), g->StoredColCount());
        const int rows = std::min(g->RowCount(), g->StoredRowCount());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QStringView raw = g->CellView(c, r);
                if (!IsFormula(raw) || (onlyPrefixed && !HasBang(raw)))
                    continue;
                FormulaInCol0 |= c == 0 && g == &G;
                QString decoded;
                QStringView text = raw;
                if (raw[0] != u'=') {
                    decoded = g->FormulaText(c, r);
                    text = decoded;
                }
                // A formula the edit moved that reads its own row or column changes
                // its value.
                if (g == &G && MovedByEdit(c, r) && MayReadOwnPlace(text))
                    Rescan.push_back(TFormulaNode{&g->FDeps, c, r});
                QStringView view;
                const TRelocateResult res = RelocateReferences(text, How, scope, Buffer, view);
                if (!res.Changed)
                    continue;
                g->SetCellsFromView(c, r, view);
                // A changed shape changes the value; a changed text moves the
                // position of a reported error.
                if (res.Reshaped || InError(g, c, r))
                    Rescan.push_back(TFormulaNode{&g->FDeps, c, r});
            }
    }

    // Whether the cell (at its place after the edit) was moved by it.
    bool MovedByEdit(int c, int r) const { return (Columns ? c : r) >= At + std::max(Count, 0); }

    // How this grid's own formulas read: references name real rows (the hidden ones
    // count), against the counts before the edit.
    TRelocateScope OwnScope(int oldCols, int oldRows) const
    {
        TRelocateScope own;
        own.Mode = G.FCellNameMode;
        own.OwnGridEdited = true;
        TQelSpreadGrid* grid = &G;
        own.GridEdited = [grid](QStringView gridName) {
            return grid->TargetGrid(gridName) == grid;
        };
        const int realOldRows = oldRows + G.NumHiddenRows();
        own.ColCount = int64_t(oldCols) - G.FixedCols();
        own.RowCount = int64_t(realOldRows) - G.FixedRows();
        own.IsConstant = [grid, oldCols, realOldRows](const TCellRefParts& ref, QStringView text) {
            TGridCoord cell;
            const bool inside = RefToCell(ref, grid->FixedCols(), grid->FixedRows(), cell) &&
                                cell.X >= 0 && cell.Y >= 0 && cell.X < oldCols &&
                                cell.Y < realOldRows;
            return !inside && grid->IsConstantName(text.toString().toUpper());
        };
        if (!GoneNames.isEmpty())
            own.NameGone = [this, grid](QStringView gridName, QStringView name) {
                return (gridName.isEmpty() || grid->TargetGrid(gridName) == grid) && NameGone(name);
            };
        return own;
    }

    // Formulas of the bound grids that refer to this one by name.
    void RewriteBoundGrids(int32_t fixed)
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
            other.GridEdited = [g, grid](QStringView gridName) {
                return g->TargetGrid(gridName) == grid;
            };
            if (!GoneNames.isEmpty())
                other.NameGone = [this, g, grid](QStringView gridName, QStringView name) {
                    return !gridName.isEmpty() && g->TargetGrid(gridName) == grid && NameGone(name);
                };
            for (const TLineEdit& e : RealEdits) {
                How = TRelocation::Lines(Columns, e.At - fixed + 1, e.Count);
                RewriteGrid(g, other, true);
            }
        }
    }

    // Reshaped formulas read again what they refer to (the index moved their ranges
    // already; names and prefixes are read afresh), then they and their dependents
    // are evaluated.
    void Reevaluate(bool rebuild)
    {
        if (RealEdits.size() > 1) {
            // A formula rewritten by several edits is rescanned once.
            const auto key = [](const TFormulaNode& n) {
                return std::tuple(n.Index, n.Col, n.Row);
            };
            std::sort(
                Rescan.begin(), Rescan.end(),
                [&](const TFormulaNode& a, const TFormulaNode& b) { return key(a) < key(b); });
            Rescan.erase(std::unique(Rescan.begin(), Rescan.end()), Rescan.end());
        }
        Rescan.insert(Rescan.end(), Reshaped.begin(), Reshaped.end());
        if (rebuild) {
            G.StructureChanged();
            Rescan.clear();
        }
        for (const TFormulaNode& n : Rescan) {
            auto* g = n.Index->Owner();
            if (g->FDeps.HasFormula(n.Col, n.Row))
                g->UpdateCellRefs(n.Col, n.Row);
        }
        if (G.FAutoRecalc) {
            if (!Rescan.empty()) {
                G.DoBeforeRecalc();
                EvaluateChanged(Rescan);
                G.DoAfterRecalc();
            }
        } else {
            for (const TFormulaNode& n : Rescan)
                n.Index->Owner()->ClearCalcState(n.Col, n.Row);
        }
    }

    // Labels before the edited lines stay as they are.  Where the header column holds
    // no formula (the usual case), a label that only readers could care about is
    // stored as LabelRow would store it, without asking the index about each row.
    void Relabel()
    {
        if (!(G.FAutoHeaders && !Columns && G.FixedCols() > 0 && At >= G.FixedRows())) {
            G.AutoSpreadHeaders();
            return;
        }
        G.BeginUpdate();
        const bool plainHeader = !FormulaInCol0 && !CalcInCol0;
        char16_t digits[12];
        for (int r = At; r < G.RowCount(); ++r) {
            if (!plainHeader) {
                G.LabelRow(r);
                continue;
            }
            int n = 0;
            for (uint32_t v = uint32_t(r - G.FixedRows() + 1); n == 0 || v > 0; v /= 10)
                digits[11 - n++] = char16_t(u'0' + v % 10);
            const QStringView label(digits + 12 - n, n);
            TObject* obj = nullptr;
            if (G.CellView(0, r, obj) == label)
                continue;
            if (!obj && !(G.HideLastRow() && r == G.RowCount() - 1) && !G.HasDirtyRef(0, r))
                G.SetCellsFromView(0, r, label);
            else
                G.LabelRow(r);
        }
        G.EndUpdate();
    }
};

void TQelSpreadGrid::LinesChanged(bool columns, int at, int count, int oldCols, int oldRows,
                                  const std::vector<int>* realRows)
{
    if (count == 0)
        return;
    TFlagScope guard(FStructureEdit);
    // With rows hidden, the index of hidden-row formulas counts real rows, which
    // the shift below does not move: everything is read afresh at the end.
    const bool rebuild = NumHiddenRows() > 0 || FHiddenDeps.FormulaCount() > 0;
    if (rebuild)
        FHiddenDeps.RemoveAllFormulas();
    TLinesPass pass(*this, columns, at, count);
    // The store, the calculation states and the index count displayed lines.
    const TLineEdit gridEdit{at, count};
    pass.FindRealEdits(gridEdit, realRows);
    pass.MoveNames();
    pass.NoteCalculatedCells(gridEdit);

    // Calculation states and dependencies move with the cells.  On a large sheet that
    // runs on a second thread while this one rewrites the formula texts: the shifts
    // touch only the calculation table and the dependency indexes, the rewrite only
    // this grid's store.
    std::exception_ptr shiftFailure;
    auto shiftStates = [&] {
        try {
            FCalc.ShiftLines(columns, at, count);
            FDeps.ShiftLines(columns, at, count, pass.Reshaped);
        } catch (...) {
            shiftFailure = std::current_exception();
        }
    };
    constexpr int32_t kShiftAsideFrom = 20'000;  // formulas; fewer are quicker in line
    std::thread shifter;
    struct TJoin {
        std::thread& T;
        ~TJoin()
        {
            if (T.joinable())
                T.join();
        }
    } joinShifter{shifter};
    if (FDeps.FormulaCount() >= kShiftAsideFrom && std::thread::hardware_concurrency() > 1)
        shifter = std::thread(shiftStates);
    else
        shiftStates();

    // The formula texts.  References count from the first non-fixed line.  The
    // formulas of hidden rows are rewritten in their records (the index of
    // hidden-row formulas is rebuilt at the end).
    const int32_t fixed = columns ? FixedCols() : FixedRows();
    const TRelocateScope own = pass.OwnScope(oldCols, oldRows);
    for (const TLineEdit& e : pass.RealEdits) {
        pass.How = TRelocation::Lines(columns, e.At - fixed + 1, e.Count);
        pass.RewriteGrid(this, own, false);
        if (NumHiddenRows() > 0)
            RewriteHiddenFormulas(pass.How, own, pass.Buffer);
    }
    if (shifter.joinable())
        shifter.join();
    if (shiftFailure)
        std::rethrow_exception(shiftFailure);

    pass.RewriteBoundGrids(fixed);
    pass.Reevaluate(rebuild);
    pass.Relabel();
    if (Host())
        Invalidate();
}

// ---------------------------------------------------------------------------
// Relocation of copied and moved formulas

void TQelSpreadGrid::RewriteHiddenFormulas(const TRelocation& how, const TRelocateScope& scope,
                                           std::vector<char16_t>& buffer)
{
    for (const auto& held : HiddenRows()) {
        TGridItem* item = HiddenRowItem(held->FIdx);
        if (!item)
            continue;
        for (qsizetype c = 0; c < item->FTexts.size(); ++c) {
            const QString& raw = item->FTexts[c];
            if (!IsFormula(raw))
                continue;
            const QString text = raw[0] == u'=' ? raw : DecodeWideText(raw);
            QStringView view;
            if (RelocateReferences(text, how, scope, buffer, view).Changed)
                item->FTexts[c] = view.toString();
        }
    }
}

QString TQelSpreadGrid::RelocateFormula(const QString& Formula, int ColFrom, int RowFrom,
                                        int LeftDelta, int TopDelta, int RightDelta,
                                        int BottomDelta) const
{
    if (!IsFormula(Formula))
        return Formula;
    const QString text = Formula[0] == u'=' ? Formula : DecodeWideText(Formula);
    TRelocation how;
    how.Kind = TRelocation::rkOffset;
    how.ColFrom = int64_t(ColFrom) - FixedCols() + 1;
    how.RowFrom = int64_t(RowFrom) - FixedRows() + 1;
    how.LeftDelta = LeftDelta;
    how.TopDelta = TopDelta;
    how.RightDelta = RightDelta;
    how.BottomDelta = BottomDelta;
    TRelocateScope scope;
    scope.Mode = FCellNameMode;
    scope.ColCount = int64_t(ColCount()) - FixedCols();
    scope.RowCount = int64_t(RowCount()) - FixedRows();
    scope.IsConstant = [this](const TCellRefParts& ref, QStringView word) {
        TGridCoord cell;
        const bool inside = RefToCell(ref, FixedCols(), FixedRows(), cell) && cell.X >= 0 &&
                            cell.Y >= 0 && cell.X < ColCount() && cell.Y < RowCount();
        return !inside && IsConstantName(word.toString().toUpper());
    };
    QString out;
    return RelocateReferences(text, how, scope, out).Changed ? out : text;
}

QString TQelSpreadGrid::OffsetFormula(const QString& Formula, int dX, int dY) const
{
    return RelocateFormula(Formula, 0, 0, dX, dY, dX, dY);
}

void TQelSpreadGrid::MoveFormula(TGridCoord FromCell, TGridCoord ToCell)
{
    const QString text = ReadCellText(FromCell.X, FromCell.Y);
    SetCells(ToCell.X, ToCell.Y, OffsetFormula(text, ToCell.X - FromCell.X, ToCell.Y - FromCell.Y));
}

void TQelSpreadGrid::RelocatePastedCells(TGridCoord FromCell, const TGridRect& Target, bool Cut)
{
    if (Target.Left > Target.Right || Target.Top > Target.Bottom)
        return;
    // A text from elsewhere is pasted as written: its cells only need reading.
    const bool known = !(FromCell.X == -1 && FromCell.Y == -1);
    if (!known)
        FromCell = TGridCoord{Target.Left, Target.Top};
    const int dX = Target.Left - FromCell.X;
    const int dY = Target.Top - FromCell.Y;
    // Only cells of the store are visited (a paste clips to the grid).
    const int right = std::min(Target.Right, std::max(TotalColCount(), StoredColCount()) - 1);
    const int bottom = std::min(Target.Bottom, RowCount() - 1);
    if (right < Target.Left || bottom < Target.Top)
        return;
    // References name real rows: with rows hidden, a row offset counts them.
    const bool hidden = NumHiddenRows() > 0;
    const auto realRow = [&](int displRow) { return hidden ? RealRowIndex(displRow) : displRow; };
    // Rewrites are steps of the paste's undo entry, so that a redo ends where the
    // paste ended.
    const auto write = [&](int c, int r, QStringView text) {
        if (FUndoRedo)
            FUndoRedo->RegisterChange(c, r, ReadCellText(c, r), text.toString());
        SetCellsFromView(c, r, text);
    };
    std::vector<TFormulaNode> changed;
    bool namesMoved = false;
    if (Cut && known) {
        // A move: the pasted formulas keep reading the cells they read, and every
        // reference to a moved cell, here and in the rest of the sheet, follows it.
        const int w = right - Target.Left + 1, h = bottom - Target.Top + 1;
        const int srcTop = FromCell.Y, srcBottom = FromCell.Y + h - 1;
        const int64_t rTop = int64_t(realRow(std::max(srcTop, 0))) - FixedRows() + 1;
        const int64_t rBottom = int64_t(realRow(std::max(srcBottom, 0))) - FixedRows() + 1;
        const int64_t rDelta = int64_t(realRow(Target.Top)) - realRow(std::max(srcTop, 0));
        const TRelocation how =
            TRelocation::Block(int64_t(FromCell.X) - FixedCols() + 1, rTop,
                               int64_t(FromCell.X + w - 1) - FixedCols() + 1, rBottom, dX, rDelta);
        TRelocateScope scope;
        scope.Mode = FCellNameMode;
        scope.OwnGridEdited = true;
        scope.GridEdited = [this](QStringView gridName) { return TargetGrid(gridName) == this; };
        std::vector<char16_t> buffer;
        const int cols = std::max(TotalColCount(), StoredColCount());
        const int rows = std::min(RowCount(), StoredRowCount());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QStringView raw = CellView(c, r);
                if (!IsFormula(raw))
                    continue;
                const QString text = FormulaText(c, r);
                QStringView view;
                if (RelocateReferences(text, how, scope, buffer, view).Changed) {
                    write(c, r, view);
                    changed.push_back(TFormulaNode{&FDeps, c, r});
                }
            }
        // Formulas of hidden rows are rewritten in their records.
        RewriteHiddenFormulas(how, scope, buffer);
        for (int c = Target.Left; c <= right; ++c)
            for (int r = Target.Top; r <= bottom; ++r)
                changed.push_back(TFormulaNode{&FDeps, c, r});
    } else {
        for (int c = std::max(Target.Left, 0); c <= right; ++c)
            for (int r = std::max(Target.Top, 0); r <= bottom; ++r) {
                const QString text = ReadRawCellText(c, r);
                const int rowDelta = hidden && known ? realRow(r) - realRow(r - dY) : dY;
                if (IsFormula(text) && (dX != 0 || rowDelta != 0)) {
                    const QString moved = OffsetFormula(text, dX, rowDelta);
                    if (moved != text)
                        write(c, r, moved);
                }
                changed.push_back(TFormulaNode{&FDeps, c, r});
            }
    }
    if (Cut && known) {
        // A name goes with its cell.  Sources are read before any target is
        // written, so overlapping blocks keep every name.
        TCellNameList& names = FGridFormula->CellNameList();
        std::vector<std::pair<int, TGridCoord>> moves;
        for (int k = 0; k < names.Count(); ++k) {
            const TGridCoord cell = names.Cell(k);
            if (cell.X >= Target.Left - dX && cell.X <= right - dX && cell.Y >= Target.Top - dY &&
                cell.Y <= bottom - dY)
                moves.emplace_back(k, TGridCoord{cell.X + dX, cell.Y + dY});
        }
        for (const auto& [k, cell] : moves) {
            FNameIndex.erase(CellKey(names.Cell(k).X, names.Cell(k).Y));
            names.SetCell(k, cell);
        }
        for (const auto& [k, cell] : moves)
            FNameIndex[CellKey(cell.X, cell.Y)] = k + 1;
        namesMoved = !moves.empty();
        // The emptied sources lose their formulas; what read them changes.
        for (int c = std::max(Target.Left, 0) - dX; c <= right - dX; ++c)
            for (int r = std::max(Target.Top, 0) - dY; r <= bottom - dY; ++r)
                if (c >= 0 && r >= 0 &&
                    !(c >= Target.Left && c <= right && r >= Target.Top && r <= bottom))
                    changed.push_back(TFormulaNode{&FDeps, c, r});
    }
    if ((namesMoved && FDeps.FormulaCount() > 0) || (hidden && HiddenFormulaCount() > 0)) {
        // Formulas that use the names read the new cells; formulas of hidden rows
        // are kept in an index of their own, built with the rest.
        BuildCellRefs();
    }
    for (const TFormulaNode& n : changed) {
        if (IsFormula(CellView(n.Col, n.Row))) {
            UpdateCellRefs(n.Col, n.Row);
            ClearCalcState(n.Col, n.Row);
        } else {
            FDeps.RemoveFormula(n.Col, n.Row);
            FCalc.Remove(n.Col, n.Row);
        }
    }
    if (FAutoRecalc) {
        DoBeforeRecalc();
        EvaluateChanged(changed);
        DoAfterRecalc();
    }
    NotifyCellsChanged(GridRect(Target.Left, Target.Top, right, bottom));
}

void TQelSpreadGrid::CellsCut(const TGridRect& Source)
{
    // The emptied cells hold nothing now: what read them is brought up to date.
    std::vector<TFormulaNode> changed;
    const int right = std::min(Source.Right, std::max(TotalColCount(), StoredColCount()) - 1);
    const int bottom = std::min(Source.Bottom, RowCount() - 1);
    for (int c = std::max(Source.Left, 0); c <= right; ++c)
        for (int r = std::max(Source.Top, 0); r <= bottom; ++r) {
            if (IsFormula(CellView(c, r))) {
                UpdateCellRefs(c, r);
                ClearCalcState(c, r);
            } else {
                FDeps.RemoveFormula(c, r);
                FCalc.Remove(c, r);
            }
            changed.push_back(TFormulaNode{&FDeps, c, r});
        }
    if (FAutoRecalc) {
        DoBeforeRecalc();
        EvaluateChanged(changed);
        DoAfterRecalc();
    }
}

void TQelSpreadGrid::CellsRestored(const std::vector<TGridCoord>& Cells)
{
    // Many cells at once (the undo of a large paste or clear) cost the same
    // rebuilt from scratch.
    constexpr size_t kWholeAbove = 20'000;
    if (Cells.size() > kWholeAbove) {
        StructureChanged();
        return;
    }
    std::vector<TFormulaNode> changed;
    changed.reserve(Cells.size());
    const int cols = std::max(TotalColCount(), StoredColCount());
    for (const TGridCoord& c : Cells) {
        if (c.X < 0 || c.Y < 0 || c.X >= cols || c.Y >= RowCount())
            continue;
        if (IsFormula(CellView(c.X, c.Y))) {
            UpdateCellRefs(c.X, c.Y);
            ClearCalcState(c.X, c.Y);
        } else {
            FDeps.RemoveFormula(c.X, c.Y);
            FCalc.Remove(c.X, c.Y);
        }
        changed.push_back(TFormulaNode{&FDeps, c.X, c.Y});
    }
    if (FAutoRecalc) {
        DoBeforeRecalc();
        EvaluateChanged(changed);
        DoAfterRecalc();
    }
}

void TQelSpreadGrid::EndClipboardPaste()
{
    // The pasted cells were evaluated as they went in when AutoRecalc is set;
    // otherwise the paste still ends with the sheet calculated.
    TQelStringGrid::EndClipboardPaste();
    if (!FAutoRecalc)
        Recalc();
}

// ---- paste relocation ----
void TQelSpreadGrid::CellsPasted(TGridCoord SourceTopLeft, const TGridRect& Target,
                                 TClipOperation LastOp)
{
    TQelStringGrid::CellsPasted(SourceTopLeft, Target, LastOp);
    RelocatePastedCells(SourceTopLeft, Target, LastOp == coCut);
}
