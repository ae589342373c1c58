// Exchange formats of the string grid on a big sheet (100,000 rows x 10
// columns of numbers and short texts): XML, JSON, HTML, aligned and
// fixed-width text, the XML and fixed-width readers, and merging the runs of
// a 100,000-row column.  Reports bytes per second of the file where there is one.
#include "QelGrid.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

// A linear congruential step (seed * 1664525 + 1013904223, modulo 2^32) makes the sheet
// deterministic. Even columns get numbers from 0.00 to 9999.99, and odd columns get a word picked
// by the seed's bits from 8 up. "plum & ripe" and the quoted word give cells that the markup
// formats must escape.
void FillSheet(TQelStringGrid& g, int rows, int cols)
{
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(cols);
    g.SetRowCount(rows);
    static const char* const words[] = {"apple", "pear",       "nut",  "plum & ripe",
                                        "fig",   "say \"hi\"", "kiwi", "lime"};
    uint32_t seed = 12345;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            seed = seed * 1664525u + 1013904223u;
            g.WriteRawCellText(c, r,
                               c % 2 == 0 ? QString::number(double(seed % 1000000) / 100.0, 'f', 2)
                                          : QString::fromLatin1(words[(seed >> 8) % 8]));
        }
    }
}

// The sheet is built on first use and then shared by every benchmark, so its million writes are
// paid once per run and not inside any timing.
TQelStringGrid& Sheet()
{
    static std::unique_ptr<TQelStringGrid> g;
    if (!g) {
        g = std::make_unique<TQelStringGrid>();
        FillSheet(*g, kRows, kCols);
    }
    return *g;
}

// A single temporary directory serves the whole run; QTemporaryDir deletes it and its files when
// the static is destroyed at exit.
QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// Each iteration overwrites the same file. The byte rate uses the last file's size times the
// iteration count, which holds because the sheet never changes between saves.
template <typename Save>
void RunSave(benchmark::State& state, const char* name, Save save)
{
    TQelStringGrid& g = Sheet();
    const QString path = Dir().filePath(QString::fromLatin1(name));
    for (auto _ : state)
        save(g, path);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_SaveToXML(benchmark::State& state)
{
    RunSave(state, "big.xml",
            [](TQelStringGrid& g, const QString& p) { g.SaveToXML(p, "list", "row"); });
}

void BM_SaveToJSON(benchmark::State& state)
{
    RunSave(state, "big.json",
            [](TQelStringGrid& g, const QString& p) { g.SaveToJSON(p, QString()); });
}

void BM_SaveToHTML(benchmark::State& state)
{
    RunSave(state, "big.html",
            [](TQelStringGrid& g, const QString& p) { g.SaveToHTML(p, false, true); });
}

void BM_SaveToASCII(benchmark::State& state)
{
    RunSave(state, "big.txt", [](TQelStringGrid& g, const QString& p) { g.SaveToASCII(p); });
}

void BM_SaveToFixed(benchmark::State& state)
{
    RunSave(state, "big.fix", [](TQelStringGrid& g, const QString& p) {
        // The list starts empty and the call fills it with the column widths, as the fixed-width
        // load benchmark relies on.
        TIntList widths;
        g.SaveToFixed(p, widths);
    });
}

void BM_LoadFromXML(benchmark::State& state)
{
    const QString path = Dir().filePath("load.xml");
    Sheet().SaveToXML(path, "list", "row");
    for (auto _ : state) {
        // A fresh grid for each iteration means its construction and destruction are timed along
        // with the read.
        TQelStringGrid g;
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.LoadFromXML(path);
        benchmark::DoNotOptimize(g.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_LoadFromFixed(benchmark::State& state)
{
    const QString path = Dir().filePath("load.fix");
    TIntList widths;
    Sheet().SaveToFixed(path, widths);
    // Start positions are 1-based and run on by each width, so widths 8, 5, ... give positions 1,
    // 9, 14, ... The last width is not needed because it starts no column.
    TIntList positions{1};
    for (int i = 0; i + 1 < widths.size(); ++i)
        positions.append(positions.last() + widths[i]);
    for (auto _ : state) {
        TQelStringGrid g;
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.LoadFromFixed(path, positions, true);
        benchmark::DoNotOptimize(g.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_MergeColumnCells(benchmark::State& state)
{
    for (auto _ : state) {
        // Merging changes the grid, so each iteration builds a new one with timing paused and
        // times only the merge.
        state.PauseTiming();
        TQelStringGrid g;
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.SetColCount(2);
        g.SetRowCount(kRows);
        for (int r = 0; r < kRows; ++r)
            g.WriteRawCellText(0, r, QString::number(r / 4));  // runs of four equal texts
        state.ResumeTiming();
        // r / 4 gives 25,000 runs of four equal texts in column 0 to merge.
        g.MergeColumnCells(0, true);
        benchmark::DoNotOptimize(g.MergeCount());
    }
}

}  // namespace

// Real time is used so that file writes and reads count even when the thread waits on them.
BENCHMARK(BM_SaveToXML)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToJSON)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToHTML)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToASCII)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToFixed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromXML)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromFixed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergeColumnCells)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
