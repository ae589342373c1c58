// Workbooks of the string grid: writing and reading a sheet of 100,000 rows by
// 8 columns of numbers and short texts, as .xlsx and as .ods. The same files
// can be timed with other programs (see bench/office_compare.sh).
//
// ZELK_BENCH_KEEP=DIR keeps the workbooks (book.xlsx, book.ods) and the
// sheet as comma-separated text (book.csv) in DIR.
#include "QelGrid.h"
#include "QelGridOffice.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

constexpr int Rows = 100000;
constexpr int Cols = 8;

void FillSheet(TQelStringGrid& g)
{
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(Cols);
    g.SetRowCount(Rows);
    static const char* const words[] = {"apple", "pear",       "nut",  "plum, ripe",
                                        "fig",   "say \"hi\"", "kiwi", "lime"};
    uint32_t seed = 12345;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            seed = seed * 1664525u + 1013904223u;
            g.WriteRawCellText(c, r,
                               c % 2 == 0 ? QString::number(double(seed % 1000000) / 100.0, 'f', 2)
                                          : QString::fromLatin1(words[(seed >> 8) % 8]));
        }
}

struct TBench {
    QTemporaryDir tmp;
    QString dir;
    TQelStringGrid grid;
    TBench()
    {
        dir = qEnvironmentVariable("ZELK_BENCH_KEEP", tmp.path());
        QDir().mkpath(dir);
        FillSheet(grid);
        grid.SaveToCSV(QDir(dir).filePath("book.csv"));
    }
    QString Path(const char* ext) const
    {
        return QDir(dir).filePath(QStringLiteral("book.") + QLatin1String(ext));
    }
};

TBench& Bench()
{
    static TBench b;
    return b;
}

void BM_WriteWorkbook(benchmark::State& state, const char* ext)
{
    TBench& b = Bench();
    for (auto _ : state)
        SaveToXLS(b.grid, b.Path(ext), true);
    state.SetItemsProcessed(state.iterations() * Rows * Cols);
}

void BM_ReadWorkbook(benchmark::State& state, const char* ext)
{
    TBench& b = Bench();
    SaveToXLS(b.grid, b.Path(ext), true);
    for (auto _ : state) {
        TQelStringGrid g;
        LoadFromXLS(g, b.Path(ext));
        benchmark::DoNotOptimize(g.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * Rows * Cols);
}

BENCHMARK_CAPTURE(BM_WriteWorkbook, xlsx, "xlsx")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadWorkbook, xlsx, "xlsx")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_WriteWorkbook, ods, "ods")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadWorkbook, ods, "ods")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
