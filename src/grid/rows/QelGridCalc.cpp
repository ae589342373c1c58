// Calculations over columns, rows and blocks, and the footer row's step.
//
// The column walks themselves (ColumnSum, ColumnMin, ...) live in QelGridColumnCalc.cpp,
// where grouping uses them; this file adds the counts, the row and block calculations and
// CalcFooter. A footer over a long grid must follow typing without re-reading every row at
// each keystroke, so each footer column keeps the numbers its calculation read (one double
// per row of its range). A change the grid is told about (NotifyCellsChanged, a committed
// edit) re-reads only the changed rows of the changed columns; every other call of
// CalcFooter, and any change of the range, the row count, the hidden rows or the grouping,
// reads the column afresh. The results are those of the column walks. A footer figure
// keeps the form of its column's numbers: a sum, minimum or maximum over whole numbers is
// written whole, as are the counts; the other figures take the float format.
#include "QelGrid.h"

#include "SysUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Entries of a footer column's numbers that are no number: a visited text, or a row the
// walk leaves out (a shown group row, a cell covered by a merged area). Two quiet NaNs
// with different payloads.
constexpr uint64_t kTextBits = 0x7FF8000000000001ULL;
constexpr uint64_t kSkippedBits = 0x7FF8000000000002ULL;

double Marker(uint64_t bits) { return std::bit_cast<double>(bits); }

bool IsMarker(double v, uint64_t bits) { return std::bit_cast<uint64_t>(v) == bits; }

// Whether every number a footer column read is whole (texts and skipped rows aside).
bool AllWhole(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(),
                       [](double v) { return std::isnan(v) || v == std::floor(v); });
}

void NormalRows(const TQelStringGrid& grid, int& fromRow, int& toRow)
{
    if (fromRow == -1 || toRow == -1) {
        fromRow = grid.FixedRows();
        toRow = grid.RowCount() - grid.FixedFooters() - 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Column counts and the custom calculation

int TQelStringGrid::ColumnCount(int /*ACol*/, int FromRow, int ToRow)
{
    NormalRows(*this, FromRow, ToRow);
    return ToRow - FromRow + 1;
}

double TQelStringGrid::ColumnCustomCalc(int ACol, int FromRow, int ToRow)
{
    double res = 0;
    if (OnColumnCalc)
        OnColumnCalc(this, ACol, FromRow, ToRow, res);
    return res;
}

// ---------------------------------------------------------------------------
// Rows and blocks

namespace {

enum class TRowKind { Sum, Min, Max };

}  // namespace

static double RowWalk(TQelStringGrid& g, int ARow, int fromCol, int toCol, TRowKind kind)
{
    if (toCol < fromCol)
        return 0;
    double result = kind == TRowKind::Sum ? 0 : g.GetCellAsFloat(fromCol, ARow);
    for (int c = fromCol; c <= toCol; ++c) {
        if (const TCellProperties* p = g.FindCellProperties(c, ARow); p && !p->IsBaseCell())
            continue;
        double v = 0;
        if (!TryCellTextToFloat(g.ReadCellText(c, ARow), v))
            continue;
        if (kind == TRowKind::Sum)
            result += v;
        else if (kind == TRowKind::Min ? v < result : v > result)
            result = v;
    }
    return result;
}

double TQelStringGrid::RowSum(int ARow, int fromCol, int toCol)
{
    return RowWalk(*this, ARow, fromCol, toCol, TRowKind::Sum);
}

double TQelStringGrid::RowAvg(int ARow, int fromCol, int toCol)
{
    // An empty range has no average: 0, as for the column average.
    if (toCol < fromCol)
        return 0;
    return RowSum(ARow, fromCol, toCol) / double(toCol - fromCol + 1);
}

double TQelStringGrid::RowMin(int ARow, int fromCol, int toCol)
{
    return RowWalk(*this, ARow, fromCol, toCol, TRowKind::Min);
}

double TQelStringGrid::RowMax(int ARow, int fromCol, int toCol)
{
    return RowWalk(*this, ARow, fromCol, toCol, TRowKind::Max);
}

double TQelStringGrid::RectCalc(const TGridRect& GR, TCalcType CalcType)
{
    const int left = std::min(GR.Left, GR.Right), right = std::max(GR.Left, GR.Right);
    const int top = std::min(GR.Top, GR.Bottom), bottom = std::max(GR.Top, GR.Bottom);
    double result = 0;
    if (CalcType == ctMin || CalcType == ctMax)
        result = GetRealCellAsFloat(left, top);
    long long cells = 0;
    for (int c = left; c <= right; ++c) {
        for (int r = top; r <= bottom; ++r) {
            const double v = GetRealCellAsFloat(c, r);
            ++cells;
            switch (CalcType) {
            case ctSum:
            case ctAvg: result += v; break;
            case ctMin: result = std::min(result, v); break;
            case ctMax: result = std::max(result, v); break;
            }
        }
    }
    if (CalcType == ctAvg && cells > 0)
        result /= double(cells);
    return result;
}

// ---------------------------------------------------------------------------
// The footer row

void TQelStringGrid::CalcFooter(int ACol)
{
    const TFloatingFooter& footer = *FFloatingFooter;
    if (!footer.Visible() || footer.FooterStyle() != fsFixedLastRow || !footer.EnableCalculation())
        return;
    const int h = footer.CalculateHiddenRows() ? NumHiddenRows() : 0;
    if (ACol >= 0) {
        CalcFooterColumn(ACol, h);
        return;
    }
    for (int c = 0; c < AllColCount(); ++c)
        CalcFooterColumn(c, h);
}

void TQelStringGrid::UpdateFooter()
{
    if (FFloatingFooter)
        FFloatingFooter->Invalidate();
}

void TQelStringGrid::CalcFooterColumn(int ACol, int h)
{
    const int footerRow = RowCount() - 1;
    const TCellProperties* props = FindCellProperties(ACol, footerRow);
    if (!props || footerRow < 0)
        return;
    const TColumnCalcType kind = props->FCalcType;
    const int fromRow = FixedRows();
    // With hidden rows counted the range reaches past the displayed rows, which makes the
    // column walk read real rows.
    const int toRow = RowCount() + h - 2;
    // An incremental recompute leaves alone what the changed cells cannot have changed.
    const TGridRect* changed = FFooterChanged;
    const bool inChanged = !changed || (ACol >= changed->Left && ACol <= changed->Right);
    try {
        switch (kind) {
        case acSUM:
        case acAVG:
        case acMIN:
        case acMAX:
        case acSTDDEV: {
            if (!inChanged)
                return;
            double value = 0;
            FooterColumnFromCache(ACol, kind, fromRow, toRow, value);
            // Over a column of whole numbers a sum or an extreme stays whole.
            if ((kind == acSUM || kind == acMIN || kind == acMAX) &&
                AllWhole(FFooterCache[size_t(ACol)]->Values) && value == std::floor(value))
                WriteCellText(ACol, footerRow, FloatToStr(value));
            else
                SetCellAsFloat(ACol, footerRow, value);
            break;
        }
        case acDISTINCT:
            // A count of texts is a whole number.
            if (inChanged)
                WriteCellText(ACol, footerRow,
                              QString::number(ColumnDistinct(ACol, fromRow, toRow)));
            break;
        case acCOUNT: SetCellAsInteger(ACol, footerRow, RowCount() + h - fromRow - 1); break;
        case acCUSTOM: {
            QString value;
            if (OnFooterCalc)
                OnFooterCalc(this, ACol, RowCount() + h - 1, value);
            else if (FFloatingFooter->OnCalcFooter)
                FFloatingFooter->OnCalcFooter(this, ACol, RowCount() + h - 1, value);
            WriteCellText(ACol, footerRow, value);
            break;
        }
        case acNONE:
        case acSPREAD: break;
        }
    } catch (const EQelGridError&) {
        // A minimum, maximum or deviation over a column holding a text has no value: the
        // footer cell shows none rather than a stale figure, and the edit that asked for
        // the recomputation goes on.
        WriteCellText(ACol, footerRow, QString());
    }
}

// The calculation of a footer column from its kept numbers; re-reads the column when its
// numbers are missing or stale, or only the changed rows during an incremental recompute.
bool TQelStringGrid::FooterColumnFromCache(int ACol, TColumnCalcType kind, int FromRow, int ToRow,
                                           double& value)
{
    if (FFooterCache.size() <= size_t(ACol))
        FFooterCache.resize(size_t(ACol) + 1);
    auto& slot = FFooterCache[size_t(ACol)];
    const bool real = CalcReadsRealRows(ToRow);
    const bool fresh = slot && FFooterChanged && slot->FromRow == FromRow && slot->ToRow == ToRow &&
                       slot->RowCount == RowCount() && slot->Hidden == NumHiddenRows() &&
                       slot->Group == FGroupColumn;
    if (!fresh) {
        slot = std::make_unique<TFooterColumnCache>();
        slot->FromRow = FromRow;
        slot->ToRow = ToRow;
        slot->RowCount = RowCount();
        slot->Hidden = NumHiddenRows();
        slot->Group = FGroupColumn;
        slot->Values.assign(size_t(std::max(0, ToRow - FromRow + 1)), Marker(kSkippedBits));
        WalkColumn(ACol, FromRow, ToRow, [&](const QString& text, int r) {
            double v = 0;
            slot->Values[size_t(r - FromRow)] = TryCellTextToFloat(text, v) ? v : Marker(kTextBits);
        });
    } else {
        // Only the changed rows, by the same rules as the walk.
        const bool grouped = FGroupColumn != -1;
        for (int d = std::max(0, FFooterChanged->Top);
             d <= FFooterChanged->Bottom && d < RowCount(); ++d) {
            const int r = real ? RealRowIndex(d) : d;
            if (r < FromRow || r > ToRow)
                continue;
            double& entry = slot->Values[size_t(r - FromRow)];
            entry = Marker(kSkippedBits);
            if (grouped && (IsNode(d) || IsSummary(d)))
                continue;
            if (const TCellProperties* p = FindCellProperties(ACol, d); p && !p->IsBaseCell())
                continue;
            double v = 0;
            entry = TryCellTextToFloat(ColumnCalcText(ACol, d), v) ? v : Marker(kTextBits);
        }
    }
    const std::vector<double>& values = slot->Values;
    const double rows = double(ToRow - FromRow + 1);
    double sum = 0;
    for (double v : values)
        if (!std::isnan(v))
            sum += v;
    switch (kind) {
    case acSUM: value = sum; break;
    case acAVG: value = ToRow < FromRow ? 0 : sum / rows; break;
    case acMIN:
    case acMAX: {
        // The first row starts the result and must hold a number.
        value = real ? GetRealCellAsFloat(ACol, FromRow) : GetCellAsFloat(ACol, FromRow);
        for (double v : values)
            if (!std::isnan(v) && (kind == acMIN ? v < value : v > value))
                value = v;
        break;
    }
    case acSTDDEV: {
        if (ToRow < FromRow) {
            value = 0;
            break;
        }
        const double avg = sum / rows;
        double squares = 0;
        for (double v : values) {
            if (IsMarker(v, kTextBits))
                throw EQelGridError(QStringLiteral("Cell does not contain a float value"));
            if (!std::isnan(v))
                squares += (v - avg) * (v - avg);
        }
        value = std::sqrt(squares / rows);
        break;
    }
    default: return false;
    }
    return true;
}

void TQelStringGrid::ForgetFooterCache() { FFooterCache.clear(); }

void TQelStringGrid::PermuteRows(int first, const std::vector<int>& newToOld)
{
    ForgetFooterCache();
    TBaseGrid::PermuteRows(first, newToOld);
}

// Told about changed cells (a committed edit, a paste, an undo): the footer columns of the
// changed block re-read its rows; custom and count figures, which may depend on any cell,
// are asked again.
void TQelStringGrid::FooterCellsChanged(const TGridRect& R)
{
    const TGridRect* outer = FFooterChanged;
    FFooterChanged = &R;
    try {
        CalcFooter(-1);
    } catch (...) {
        FFooterChanged = outer;
        throw;
    }
    FFooterChanged = outer;
}
