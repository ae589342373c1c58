// The spreadsheet grid and rows that leave the store or change places: hidden rows
// keep their formula values for the references that read them, precedents are
// mapped onto displayed rows, and sorted rows carry their formulas relocated.
#include "QelSprd.h"

#include <algorithm>

namespace {

// The formula values of a hidden row, by real column.
class THiddenRowValues : public TObject {
public:
    std::vector<std::pair<int, TFormulaValue>> Values;
};

}  // namespace

void TQelSpreadGrid::ScanPrecedents(int ACol, int ARow, QStringView Formula, std::vector<TPrecedent>& out)
{
    ScanReferences(ACol, ARow, Formula, out);
    if (NumHiddenRows() == 0)
        return;
    // References name real rows; the index holds displayed ones.  A reference that
    // only reaches hidden rows reads saved values and depends on nothing.
    auto end = std::remove_if(out.begin(), out.end(), [&](TPrecedent& p) {
        if (p.Index != &FDeps)
            return false;
        const int top = DisplRowIndex(p.Rect.Top);
        const int bottom = DisplRowIndex(p.Rect.Bottom + 1) - 1;
        p.Rect.Top = top;
        p.Rect.Bottom = bottom;
        return bottom < top;
    });
    out.erase(end, out.end());
}

bool TQelSpreadGrid::ReadHiddenCell(int32_t col, int32_t realRow, TFormulaValue& value, QString& text) const
{
    text.clear();
    const TGridItem* item = HiddenRowItem(realRow);
    if (!item)
        return false;
    if (const auto* saved = dynamic_cast<const THiddenRowValues*>(item->FExtra.get()))
        for (const auto& [c, v] : saved->Values)
            if (c == col) {
                value = v;
                return true;
            }
    if (col >= 0 && col < item->FTexts.size())
        text = item->FTexts[col];
    return false;
}

void TQelSpreadGrid::HidingRow(int displRow, TGridItem& item)
{
    auto saved = std::make_unique<THiddenRowValues>();
    for (int c = 0; c < item.FTexts.size(); ++c) {
        if (!IsFormula(item.FTexts[c]))
            continue;
        TFormulaValue v;
        if (GetCalcValue(c, displRow, v) == fcsValue)
            saved->Values.emplace_back(c, v);
    }
    if (!saved->Values.empty())
        item.FExtra = std::move(saved);
}

void TQelSpreadGrid::RowsSorted(int first, const std::vector<int>& newToOld)
{
    const int n = int(newToOld.size());
    const int cols = std::max(TotalColCount(), StoredColCount());
    // Formulas and names count real rows; hidden rows take no part in a sort.
    const bool hidden = NumHiddenRows() > 0;
    for (int i = 0; i < n; ++i) {
        const int row = first + i;
        const int from = first + newToOld[size_t(i)];
        const int dy = hidden ? RealRowIndex(row) - RealRowIndex(from) : row - from;
        if (dy == 0)
            continue;
        for (int c = 0; c < cols; ++c) {
            if (!IsFormula(CellView(c, row)))
                continue;
            TStringGrid::SetCells(c, row, OffsetFormula(FormulaText(c, row), 0, dy));
        }
    }
    // Names follow their cells.
    std::vector<int> oldToNew(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        oldToNew[size_t(newToOld[size_t(i)])] = i;
    TCellNameList& names = FGridFormula->CellNameList();
    for (int k = 0; k < names.Count(); ++k) {
        TGridCoord cell = names.Cell(k);
        if (hidden && IsHiddenRow(cell.Y))
            continue;
        const int displ = hidden ? DisplRowIndex(cell.Y) : cell.Y;
        if (displ >= first && displ < first + n) {
            const int to = first + oldToNew[size_t(displ - first)];
            cell.Y = hidden ? RealRowIndex(to) : to;
            names.SetCell(k, cell);
        }
    }
    RebuildNameIndex();
}

void TQelSpreadGrid::RowsRearranged() { StructureChanged(); }
