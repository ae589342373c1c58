// The spreadsheet grid and rows that leave the store or change places: hidden rows
// keep their formula values for the references that read them, precedents are
// mapped onto displayed rows, and sorted rows carry their formulas relocated.
#include "QelSprd.h"

#include "cells/TextHelpers.h"

#include <algorithm>

namespace {

// The formula values of a hidden row, by real column.
class THiddenRowValues : public TObject {
public:
    std::vector<std::pair<int, TFormulaValue>> Values;
};

}  // namespace

void TQelSpreadGrid::ScanPrecedents(int ACol, int ARow, QStringView Formula,
                                    std::vector<TPrecedent>& out)
{
    ScanReferences(ACol, ARow, Formula, out);
    if (NumHiddenRows() == 0)
        return;
    // References name real rows; the index holds displayed ones.  The part of a
    // reference that reaches hidden rows is recorded (by real row) in the index
    // of hidden-row formulas, whose values can change while hidden.
    const size_t n = out.size();
    for (size_t k = 0; k < n; ++k) {
        TPrecedent& p = out[k];
        if (p.Index != &FDeps)
            continue;
        const TGridRect real = p.Rect;
        const int top = DisplRowIndex(real.Top);
        const int bottom = DisplRowIndex(real.Bottom + 1) - 1;
        p.Rect.Top = top;
        p.Rect.Bottom = bottom;
        if (int64_t(bottom) - top < int64_t(real.Bottom) - real.Top)
            out.push_back(TPrecedent{&FHiddenDeps, real});
    }
    // A reference whose rows are all hidden reads nothing displayed.
    auto end = std::remove_if(out.begin(), out.end(), [&](const TPrecedent& p) {
        return p.Index == &FDeps && p.Rect.Bottom < p.Rect.Top;
    });
    out.erase(end, out.end());
}

void TQelSpreadGrid::BuildHiddenRefs()
{
    FHiddenDeps.RemoveAllFormulas();
    for (const auto& held : HiddenRows()) {
        TGridItem* item = HiddenRowItem(held->FIdx);
        if (!item)
            continue;
        // Saved values are by column, and columns may have moved: the formulas are
        // evaluated afresh in order (until then a hidden formula reads as its text,
        // like a shown one not yet calculated).
        if (auto* saved = dynamic_cast<THiddenRowValues*>(item->FExtra.get()))
            saved->Values.clear();
        for (qsizetype c = 0; c < item->FTexts.size(); ++c) {
            const QString& raw = item->FTexts[c];
            if (!IsFormula(raw))
                continue;
            const QString text = raw[0] == u'=' ? raw : DecodeWideText(raw);
            ScanPrecedents(int(c), held->FIdx, text, FPrecBuf);
            FHiddenDeps.SetFormula(int(c), held->FIdx, FPrecBuf);
        }
    }
}

void TQelSpreadGrid::EvaluateHiddenCell(int col, int realRow, bool cyclic)
{
    TGridItem* item = HiddenRowItem(realRow);
    if (!item || col < 0 || col >= item->FTexts.size())
        return;
    auto* saved = dynamic_cast<THiddenRowValues*>(item->FExtra.get());
    if (!saved && !item->FExtra) {
        item->FExtra = std::make_unique<THiddenRowValues>();
        saved = static_cast<THiddenRowValues*>(item->FExtra.get());
    }
    if (!saved)
        return;
    auto& values = saved->Values;
    values.erase(std::remove_if(values.begin(), values.end(),
                                [col](const auto& v) { return v.first == col; }),
                 values.end());
    const QString& raw = item->FTexts[col];
    if (cyclic || !IsFormula(raw))
        return;
    const QString text = raw[0] == u'=' ? raw : DecodeWideText(raw);
    if (text.size() < 2)
        return;
    // Evaluated like a shown cell, but errors are not reported (the cell cannot
    // be seen) and nothing is compiled or cached in the shown cells' table: a
    // cell in error keeps no value, and readers take its text, as for shown ones.
    TGridFormula& f = *FGridFormula;
    f.AssignExpression(QStringView(text).mid(1));
    f.SetCol(col);
    f.SetRow(realRow);
    f.RecordProgram(nullptr);
    const bool quiet = FHiddenEval;
    FHiddenEval = true;
    ++FEvalDepth;
    bool ok = false;
    TFormulaValue v;
    try {
        ok = f.Calc(v);
    } catch (...) {
        ok = false;
    }
    --FEvalDepth;
    FHiddenEval = quiet;
    if (ok && !FHiddenError)
        values.emplace_back(col, v);
    FHiddenError = false;
}

bool TQelSpreadGrid::ReadHiddenCell(int32_t col, int32_t realRow, TFormulaValue& value,
                                    QString& text) const
{
    text.clear();
    const TGridItem* item = HiddenRowItem(realRow);
    if (!item)
        return false;
    // A saved value belongs to a formula in that column.
    if (const auto* saved = dynamic_cast<const THiddenRowValues*>(item->FExtra.get());
        saved && col >= 0 && col < item->FTexts.size() && IsFormula(item->FTexts[col]))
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
    // The row is still in the store: its slots move into the item after this call.
    const int width = StoredColCount();
    for (int c = 0; c < width; ++c) {
        if (!IsFormula(CellView(c, displRow)))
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
    NoteGroupRowsMoved(first, newToOld);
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

TQelStringGrid::TSortValue TQelSpreadGrid::CellSortValue(int ACol, int ARow, bool ShownText)
{
    TSortValue out;
    if (!IsFormula(CellView(ACol, ARow)))
        return out;
    TFormulaValue v;
    switch (GetCalcValue(ACol, ARow, v)) {
    case fcsValue:
        if (v.IsNumber()) {
            out.Kind = TSortValue::svNumber;
            out.Number = v.Number;
            if (ShownText)
                out.Text = GetDisplText(ACol, ARow);
        } else {
            out.Kind = TSortValue::svText;
            out.Text = v.Text;
        }
        break;
    case fcsError:
        out.Kind = TSortValue::svError;
        if (ShownText)
            out.Text = GetDisplText(ACol, ARow);
        break;
    default: break;  // not calculated: its text
    }
    return out;
}
