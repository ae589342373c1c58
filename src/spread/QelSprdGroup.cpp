// Grouping a spreadsheet grid.  The string grid's Group sorts the rows and lays out
// header and summary rows with one permutation each; both reach RowsSorted, which
// relocates every moved formula by the distance its row moved, so a formula that
// reads its own row keeps reading the same cells.  Header and summary rows are
// inserted without the structural rewriting of formulas (a formula inside a group
// is never rewritten as if rows had been inserted into its ranges).
//
// UnGroup restores what Group changed: the rows come back in the order they had
// before Group (the sort is undone, not only the header rows), and every formula
// cell that was not edited while grouped gets back its text exactly.  Any
// structural change made while grouped (rows inserted, removed or sorted by the
// user) keeps the rows where they are and leaves the relocated texts.
#include "QelSprd.h"

#include "SysUtils.h"
#include "rows/GroupPlan.h"

#include <algorithm>
#include <numeric>

// What Group changed, for UnGroup to take back.
struct TQelSpreadGrid::TGroupRestore {
    // A formula cell: where it stood before Group and its text then; where it stands
    // while grouped and the text it got there.
    struct TCell {
        int Col = 0;
        int Row = 0;
        QString Text;
        int GroupedCol = 0;
        int GroupedRow = 0;
        QString GroupedText;
    };
    std::vector<TCell> Cells;
    // Row first + i before Group went to row first + RowMap[i] (through the sort and
    // the layout); the rows of the layout, for the check that nothing moved since.
    int First = 0;
    std::vector<int> RowMap;
    std::vector<int> SortOrder;  // the sort's newToOld
    int LayoutRows = 0;
    bool Capturing = false;  // RowsSorted calls come from Group's own steps
    int Captured = 0;
    bool Valid = true;
};

// Rows first .. moved as newToOld says (first -1: rows were inserted or removed).
void TQelSpreadGrid::NoteGroupRowsMoved(int first, const std::vector<int>& newToOld)
{
    if (!FGroupRestore)
        return;
    TGroupRestore& g = *FGroupRestore;
    if (first < 0 || !g.Capturing) {
        // Rows moved by other hands while grouped (UnGroup's own steps excepted).
        if (!FIsGrouping)
            g.Valid = false;
        return;
    }
    if (first != g.First) {
        g.Valid = false;
        return;
    }
    // Compose: the row that stood at old position p now stands where newToOld put it.
    std::vector<int> oldToNew(newToOld.size());
    for (size_t i = 0; i < newToOld.size(); ++i)
        oldToNew[size_t(newToOld[i])] = int(i);
    // The sort permutes the grouped rows alone (it raises nothing when the rows are in
    // order already); the layout has the header and summary rows besides.
    if (g.Captured == 0 && newToOld.size() == g.RowMap.size())
        g.SortOrder = newToOld;
    for (int& to : g.RowMap)
        if (to >= 0 && size_t(to) < oldToNew.size())
            to = oldToNew[size_t(to)];
    ++g.Captured;
}

void TQelSpreadGrid::Group(int Colindex)
{
    if (Colindex < FixedCols() || Colindex >= ColCount()) {
        TQelStringGrid::Group(Colindex);
        return;
    }
    if (GroupColumn() != -1)
        UnGroup();
    auto g = std::make_shared<TGroupRestore>();
    const int first = FixedRows();
    const int last = RowCount() - FixedFooters() - 1;
    g->First = first;
    g->RowMap.resize(size_t(std::max(last - first + 1, 0)));
    std::iota(g->RowMap.begin(), g->RowMap.end(), 0);
    const int cols = std::max(TotalColCount(), StoredColCount());
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < cols; ++c)
            if (IsFormula(CellView(c, r)))
                g->Cells.push_back({c, r, FormulaText(c, r), 0, 0, QString()});
    g->Capturing = true;
    FGroupRestore = g;
    TQelStringGrid::Group(Colindex);
    g->Capturing = false;
    if (GroupColumn() == -1) {
        FGroupRestore.reset();
        AutoSpreadHeaders();
        return;
    }
    g->LayoutRows = RowCount();
    // Where each formula stands now: its row through the permutations, its column
    // one to the left when it stood right of the grouped column.
    for (TGroupRestore::TCell& cell : g->Cells) {
        cell.GroupedRow = first + g->RowMap[size_t(cell.Row - first)];
        cell.GroupedCol = cell.Col > Colindex ? cell.Col - 1 : cell.Col;
        if (cell.Col != Colindex)
            cell.GroupedText = CellView(cell.GroupedCol, cell.GroupedRow).toString();
    }
    AutoSpreadHeaders();
}

void TQelSpreadGrid::UnGroup()
{
    if (GroupColumn() <= 0) {
        TQelStringGrid::UnGroup();
        return;
    }
    std::shared_ptr<TGroupRestore> g = std::move(FGroupRestore);
    // Contracted groups keep rows outside the store: bring them back first, so the
    // check below sees every row where Group left it.
    ExpandAll();
    std::vector<bool> unchanged;
    bool restoreOrder = g && g->Valid && RowCount() == g->LayoutRows;
    if (restoreOrder) {
        unchanged.reserve(g->Cells.size());
        for (const TGroupRestore::TCell& cell : g->Cells)
            unchanged.push_back(cell.Col == GroupColumn()
                                    ? false
                                    : CellView(cell.GroupedCol, cell.GroupedRow) ==
                                          cell.GroupedText);
    }
    TQelStringGrid::UnGroup();
    if (restoreOrder && !g->SortOrder.empty() &&
        RowCount() - FixedFooters() - g->First == int(g->SortOrder.size())) {
        // The rows stand in sorted order: position i holds the row that stood at
        // SortOrder[i].  Put each back.
        std::vector<int> back(g->SortOrder.size());
        for (size_t i = 0; i < back.size(); ++i)
            back[size_t(g->SortOrder[i])] = int(i);
        PermuteRows(g->First, back);
        RowsSorted(g->First, back);
    }
    if (restoreOrder) {
        for (size_t k = 0; k < g->Cells.size(); ++k)
            if (unchanged[k] && g->Cells[k].Row < RowCount())
                TStringGrid::SetCells(g->Cells[k].Col, g->Cells[k].Row, g->Cells[k].Text);
    }
    RowsRearranged();
    AutoSpreadHeaders();
}

QString TQelSpreadGrid::ColumnCalcText(int ACol, int displRow)
{
    if (!IsFormula(CellView(ACol, displRow)))
        return TQelStringGrid::ColumnCalcText(ACol, displRow);
    TFormulaValue v;
    if (GetCalcValue(ACol, displRow, v) == fcsValue)
        return v.IsNumber() ? FloatToStr(v.Number) : v.Text;
    return GetDisplText(ACol, displRow);
}
