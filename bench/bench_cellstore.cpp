// Cell store: filling and reading 1,000,000 rows x 10 columns of short numeric
// texts (with the heap bytes per cell), and the shown text of numeric cells.
#include "QelGrid.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <malloc.h>

namespace {

constexpr int kRows = 1'000'000;
constexpr int kCols = 10;

// Adds glibc's bytes in allocated chunks (uordblks) to its mmapped bytes (hblkhd), since large
// blocks are mmapped rather than taken from the arena.
size_t HeapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// Gives deterministic short numbers from 0.00 to 999.99. For example, c = 1 and r = 2 give (14 +
// 13) % 100000 / 100 = 0.27, shown as "0.27".
QString CellText(int c, int r)
{
    return QString::number((r * 7 + c * 13) % 100000 / 100.0, 'f', 2);
}

void BM_FillAndRead(benchmark::State& state)
{
    for (auto _ : state) {
        // The reading is taken before the grid exists, so the grid's own structure counts in the
        // growth as well as the cell texts.
        const size_t before = HeapInUse();
        auto grid = std::make_unique<TQelStringGrid>();
        grid->SetColCount(kCols);
        grid->SetRowCount(kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid->WriteCellText(c, r, CellText(c, r));
        // This reading is taken before the read loop, so temporary strings returned by
        // ReadCellText do not enter bytes_per_cell.
        const size_t after = HeapInUse();
        size_t chars = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                chars += static_cast<size_t>(grid->ReadCellText(c, r).size());
        benchmark::DoNotOptimize(chars);
        // The growth is divided by 10,000,000 cells; allocator overhead and freed but unreturned
        // memory are included in it.
        state.counters["bytes_per_cell"] =
            static_cast<double>(after - before) / (static_cast<double>(kRows) * kCols);
    }
}
// The fill alone creates ten million strings, so one iteration is enough.
BENCHMARK(BM_FillAndRead)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadAll(benchmark::State& state)
{
    // The grid is filled once outside the loop, so only the reads are timed.
    auto grid = std::make_unique<TQelStringGrid>();
    grid->SetColCount(kCols);
    grid->SetRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            grid->WriteCellText(c, r, CellText(c, r));
    for (auto _ : state) {
        size_t chars = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                chars += static_cast<size_t>(grid->ReadCellText(c, r).size());
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond);

// 10,000 numeric cells: plain, and with a float format callback.
void BM_ShownText(benchmark::State& state)
{
    TQelStringGrid grid;
    grid.SetColCount(kCols);
    grid.SetRowCount(1000);
    for (int r = 0; r < 1000; ++r)
        for (int c = 0; c < kCols; ++c)
            grid.WriteCellText(c, r, CellText(c, r));
    // Arg 0 reads with no callback. Arg 1 installs a callback that sets the format to "%.1f" for
    // every cell and ignores its other arguments.
    if (state.range(0))
        grid.OnGetFloatFormat = [](TObject*, int, int, bool&, QString& format) {
            format = QStringLiteral("%.1f");
        };
    for (auto _ : state) {
        size_t chars = 0;
        for (int r = 0; r < 1000; ++r)
            for (int c = 0; c < kCols; ++c)
                chars += static_cast<size_t>(grid.GetShownText(c, r).size());
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * 1000 * kCols);
}
BENCHMARK(BM_ShownText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QGuiApplication is constructed, so the variable must be set
    // first; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
