// Sorting 1,000,000 rows x 10 columns on a numeric column and on a text column
// compared with the locale's collation; hiding and showing half of the rows.
// ZELK_SORT_ROWS sets another row count.
#include "QelGrid.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

int Rows()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number. Any value
    // that is not positive falls back to a million rows.
    const int n = qEnvironmentVariableIntValue("ZELK_SORT_ROWS");
    return n > 0 ? n : 1'000'000;
}

// Column 1: numbers; column 2: words; the others: short texts.
std::unique_ptr<TQelStringGrid> MakeGrid(int rows)
{
    static const char* const kWords[] = {"apple",  "Zebra", "mango", "Äpfel", "kiwi",  "banana",
                                         "Cherry", "date",  "fig",   "grape", "lemon", "Olive"};
    auto grid = std::make_unique<TQelStringGrid>();
    grid->SetColCount(10);
    // Row 0 is the fixed header, so data rows run from 1 to rows.
    grid->SetRowCount(rows + 1);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    // A fixed seed gives the same data on every run.
    QRandomGenerator rng(1);
    for (int r = 1; r <= rows; ++r) {
        grid->SetCells(0, r, QString::number(r));
        // bounded(1'000'000) / 100.0 spans 0.00 to 9999.99; for example, 123456 becomes "1234.56".
        grid->SetCells(1, r, QString::number(rng.bounded(1'000'000) / 100.0, 'f', 2));
        // The words mix upper and lower case and include an umlaut, so the text sort depends on
        // the collation.
        grid->SetCells(2, r,
                       QStringLiteral("%1 %2")
                           .arg(QLatin1String(kWords[rng.bounded(12)]))
                           .arg(rng.bounded(100000)));
        for (int c = 3; c < 10; ++c)
            grid->SetCells(c, r, QString::number(c * r % 977));
    }
    return grid;
}

void Shuffle(TQelStringGrid& grid, int rows)
{
    // This is a permutation of 0 to rows-1, one entry per data row. It is handed to ApplyRowOrder
    // with 1.
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    grid.ApplyRowOrder(1, order);
}

void SortOn(benchmark::State& state, int col, TSortStyle style)
{
    const int rows = Rows();
    auto grid = MakeGrid(rows);
    // BM_SortNumeric and BM_SortAutomatic differ only in DefaultFormat, on the same column 1.
    grid->SortSettings().AutoFormat = false;
    grid->SortSettings().DefaultFormat = style;
    for (auto _ : state) {
        // The shuffle is left out of the timing. Without it, later iterations would sort data that
        // is already in order.
        state.PauseTiming();
        Shuffle(*grid, rows);
        state.ResumeTiming();
        grid->Sort(col, sdAscending);
    }
    state.counters["rows"] = rows;
}

void BM_SortNumeric(benchmark::State& state) { SortOn(state, 1, ssNumeric); }
void BM_SortAutomatic(benchmark::State& state) { SortOn(state, 1, ssAutomatic); }
void BM_SortCollatedText(benchmark::State& state) { SortOn(state, 2, ssAnsiAlphaNoCase); }

void BM_HideShowHalf(benchmark::State& state)
{
    const int rows = Rows();
    auto grid = MakeGrid(rows);
    std::vector<int> every2nd;
    // These are the odd rows 1, 3, 5 and so on; with a million rows that is 500,000 of them.
    for (int r = 1; r <= rows; r += 2)
        every2nd.push_back(r);
    for (auto _ : state) {
        // The rows are shown again and the filter level reset, so each iteration starts with every
        // row visible.
        grid->HideRowList(every2nd);
        grid->UnHideRowList();
        grid->SetFilterLevel(0);
    }
    state.counters["rows"] = rows;
}

}  // namespace

// Wall-clock time is measured instead of CPU time.
BENCHMARK(BM_SortNumeric)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SortAutomatic)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SortCollatedText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_HideShowHalf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    // Here the offscreen platform is set even when QT_QPA_PLATFORM already has a value.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
