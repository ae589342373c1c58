// Column calculations: sums, averages, extremes, standard deviations and distinct
// counts over a column's rows.  They serve the group summaries and the footer.  The
// rows are displayed rows, or real rows when the range reaches past the displayed
// ones (hidden rows are then read from their saved texts); while the grid is grouped,
// header and summary rows that are shown take no part.  Progress goes through
// ExportNotification: start, each counted row, done.
#include "QelGrid.h"

#include "cells/TextHelpers.h"
#include "rows/DistinctTexts.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// -1 for either row means the normal rows.
void NormalRange(const TQelStringGrid& grid, int& fromRow, int& toRow)
{
    if (fromRow == -1 || toRow == -1) {
        fromRow = grid.FixedRows();
        toRow = grid.RowCount() - grid.FixedFooters() - 1;
    }
}

}  // namespace

void TQelStringGrid::WalkColumn(int ACol, int FromRow, int ToRow,
                                const std::function<void(const QString&, int)>& visit)
{
    NormalRange(*this, FromRow, ToRow);
    // A range that reaches past the displayed rows counts real rows.
    const bool real = CalcReadsRealRows(ToRow);
    const bool grouped = FGroupColumn != -1;
    ExportNotification(esExportStart, FromRow);
    for (int r = FromRow; r <= ToRow; ++r) {
        QString text;
        if (real && IsHiddenRow(r)) {
            text = ReadRealCellText(ACol, r);
        } else {
            const int d = real ? DisplRowIndex(r) : r;
            if (d < 0 || d >= RowCount())
                continue;
            if (grouped && (IsNode(d) || IsSummary(d)))
                continue;
            // Only the base cell of a merged area counts.
            if (const TCellProperties* p = FindCellProperties(ACol, d); p && !p->IsBaseCell())
                continue;
            text = ColumnCalcText(ACol, d);
        }
        ExportNotification(esExportNextRow, r);
        visit(text, r);
    }
    ExportNotification(esExportDone, -1);
}

double TQelStringGrid::ColumnSum(int ACol, int FromRow, int ToRow)
{
    double sum = 0;
    WalkColumn(ACol, FromRow, ToRow, [&](const QString& text, int) {
        double v = 0;
        if (TryCellTextToFloat(text, v))
            sum += v;
    });
    return sum;
}

double TQelStringGrid::ColumnAvg(int ACol, int FromRow, int ToRow)
{
    NormalRange(*this, FromRow, ToRow);
    if (ToRow < FromRow)
        return 0;
    return ColumnSum(ACol, FromRow, ToRow) / double(ToRow - FromRow + 1);
}

double TQelStringGrid::ColumnExtreme(int ACol, int FromRow, int ToRow, bool largest)
{
    NormalRange(*this, FromRow, ToRow);
    // The first cell starts the result, and must hold a number.
    const bool real = CalcReadsRealRows(ToRow);
    double result = real ? GetRealCellAsFloat(ACol, FromRow) : GetCellAsFloat(ACol, FromRow);
    WalkColumn(ACol, FromRow, ToRow, [&](const QString& text, int) {
        double v = 0;
        if (TryCellTextToFloat(text, v) && (largest ? v > result : v < result))
            result = v;
    });
    return result;
}

double TQelStringGrid::ColumnMin(int ACol, int FromRow, int ToRow)
{
    return ColumnExtreme(ACol, FromRow, ToRow, false);
}

double TQelStringGrid::ColumnMax(int ACol, int FromRow, int ToRow)
{
    return ColumnExtreme(ACol, FromRow, ToRow, true);
}

double TQelStringGrid::ColumnStdDev(int ACol, int FromRow, int ToRow)
{
    NormalRange(*this, FromRow, ToRow);
    if (ToRow < FromRow)
        return 0;
    const double avg = ColumnAvg(ACol, FromRow, ToRow);
    const bool real = CalcReadsRealRows(ToRow);
    double squares = 0;
    WalkColumn(ACol, FromRow, ToRow, [&](const QString& text, int r) {
        double v = 0;
        // A cell that is not a number raises the typed read's error.
        if (!TryCellTextToFloat(text, v))
            v = real ? GetRealCellAsFloat(ACol, r) : GetCellAsFloat(ACol, r);
        squares += (v - avg) * (v - avg);
    });
    return std::sqrt(squares / double(ToRow - FromRow + 1));
}

int TQelStringGrid::ColumnDistinct(int ACol, int FromRow, int ToRow)
{
    NormalRange(*this, FromRow, ToRow);
    TDistinctTexts seen(size_t(std::max(0, ToRow - FromRow + 1)));
    // The string grid itself, with stored texts as they read, no merged cells and no
    // grouping, reads the store's views; every other grid reads as the walk does.
    if (typeid(*this) == typeid(TQelStringGrid) && PlainCellRead() && !HasCellProps() &&
        FGroupColumn == -1 && !CalcReadsRealRows(ToRow)) {
        ExportNotification(esExportStart, FromRow);
        // Rows in batches: every text of a batch is hashed and its slot fetched before
        // any is added, so the table's cache misses overlap.
        constexpr int kBatch = 16;
        QStringView views[kBatch];
        QString wide[kBatch];
        uint64_t hashes[kBatch];
        const int last = std::min(ToRow, RowCount() - 1);
        for (int first = std::max(0, FromRow); first <= last; first += kBatch) {
            const int n = std::min(kBatch, last - first + 1);
            for (int k = 0; k < n; ++k) {
                views[k] = CellView(ACol, first + k);
                if (IsWideText(views[k])) {
                    wide[k] = ReadCellText(ACol, first + k);
                    views[k] = wide[k];
                }
                hashes[k] = seen.Hash(views[k]);
                seen.Prefetch(hashes[k]);
            }
            for (int k = 0; k < n; ++k) {
                seen.Add(views[k], hashes[k]);
                ExportNotification(esExportNextRow, first + k);
            }
        }
        ExportNotification(esExportDone, -1);
        return seen.Count();
    }
    WalkColumn(ACol, FromRow, ToRow, [&](const QString& text, int) { seen.Add(text); });
    return seen.Count();
}
