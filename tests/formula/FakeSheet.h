// A small in-memory grid for formula tests: texts, cached values, fixed
// counts, an optional hidden-row mapping and a cell-name list.
#pragma once

#include <CellSource.h>
#include <GridFormula.h>

#include <QString>
#include <functional>
#include <map>
#include <utility>

// Each cell is looked up by its (col, row) pair in two maps, one for texts and one for cached
// formula values. A pair missing from a map reads as an empty QString or as not calculated.
class FakeSheet : public ICellSource {
public:
    FakeSheet(int32_t cols, int32_t rows, int32_t fixedCols = 1, int32_t fixedRows = 1)
        : FCols(cols), FRows(rows), FFixedCols(fixedCols), FFixedRows(fixedRows)
    {
    }

    int32_t ColCount() const override { return FCols; }
    int32_t RowCount() const override { return FRows; }
    int32_t FixedCols() const override { return FFixedCols; }
    int32_t FixedRows() const override { return FFixedRows; }

    QString ReadCellText(int32_t col, int32_t row) const override
    {
        // Every text read raises Reads, even for cells never set. A test can use it to see how
        // often the evaluator fell back to cell text.
        ++Reads;
        auto it = FTexts.find({col, row});
        return it == FTexts.end() ? QString() : it->second;
    }
    TFormulaCalcState GetCalcValue(int32_t col, int32_t row, TFormulaValue& value) const override
    {
        auto it = FCache.find({col, row});
        // Only values stored with Cache count as calculated. Otherwise value is left untouched.
        if (it == FCache.end())
            return fcsNotCalculated;
        value = it->second;
        return fcsValue;
    }
    // With QuickNumbers set, the quick read answers for cached numbers and
    // for texts the evaluator converts to a number, as a real grid may.
    bool ReadNumber(int32_t col, int32_t row, double& value) const override
    {
        if (!QuickNumbers)
            return false;
        // A cached value takes precedence over the cell's text. A cached non-number refuses the
        // quick read instead of trying the text.
        if (auto it = FCache.find({col, row}); it != FCache.end()) {
            if (!it->second.IsNumber())
                return false;
            value = it->second.Number;
            return true;
        }
        auto it = FTexts.find({col, row});
        // Missing or empty text refuses the quick read, so blank cells take the evaluator's normal
        // route.
        if (it == FTexts.end() || it->second.isEmpty())
            return false;
        // Only a text conversion counts as a read here; answering from the cache leaves Reads
        // unchanged.
        ++Reads;
        return TGridFormula::CellTextToFloat(it->second, value);
    }
    int32_t DisplRowIndex(int32_t realRow) const override
    {
        // Without a DisplRow mapping, display rows equal real rows.
        return DisplRow ? DisplRow(realRow) : realRow;
    }
    const TCellNameList* GetCellNameList() const override { return Names; }
    TCellNameMode CellNameMode() const override { return nmA1; }

    // Grid coordinates (fixed cells counted).
    void Set(int32_t col, int32_t row, const QString& text) { FTexts[{col, row}] = text; }
    void Cache(int32_t col, int32_t row, const TFormulaValue& v) { FCache[{col, row}] = v; }
    // SetSize changes only the counts. Fixed counts and stored cells stay, including cells that
    // now lie outside the grid.
    void SetSize(int32_t cols, int32_t rows)
    {
        FCols = cols;
        FRows = rows;
    }

    std::function<int32_t(int32_t)> DisplRow;
    // The list is not owned. nullptr means the sheet offers no cell names.
    const TCellNameList* Names = nullptr;
    // It is mutable because the const read overrides increment it.
    mutable int Reads = 0;
    bool QuickNumbers = false;

private:
    int32_t FCols, FRows, FFixedCols, FFixedRows;
    std::map<std::pair<int32_t, int32_t>, QString> FTexts;
    std::map<std::pair<int32_t, int32_t>, TFormulaValue> FCache;
};
