// Tree nodes at size: an outline of a million rows of ten columns under a thousand
// nodes of a thousand rows each, folded and unfolded all at once and one node at a time.
#include "QelGrid.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

constexpr int kRows = 1000000;
constexpr int kCols = 10;
constexpr int kNodes = 1000;
constexpr int kSpan = kRows / kNodes;

// One fixed row, then kNodes nodes, each heading kSpan - 1 data rows; every cell holds
// a short text.
TQelStringGrid& outline()
{
    static TQelStringGrid* g = [] {
        auto* grid = new TQelStringGrid;
        grid->SetColCount(kCols);
        grid->SetRowCount(kRows + 1);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c < kCols; ++c)
                grid->SetCells(c, r, QString::number(r * 10 + c));
        for (int n = 0; n < kNodes; ++n)
            grid->AddNode(1 + n * kSpan, kSpan);
        return grid;
    }();
    return *g;
}

void BM_ContractAll(benchmark::State& state)
{
    TQelStringGrid& g = outline();
    for (auto _ : state) {
        g.ContractAll();
        state.PauseTiming();
        if (g.RowCount() != kNodes + 1)
            state.SkipWithError("the outline did not fold");
        g.ExpandAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContractAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExpandAll(benchmark::State& state)
{
    TQelStringGrid& g = outline();
    for (auto _ : state) {
        state.PauseTiming();
        g.ContractAll();
        state.ResumeTiming();
        g.ExpandAll();
        if (g.RowCount() != kRows + 1)
            state.SkipWithError("the outline did not unfold");
    }
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// One node in the middle of the open outline, folded and unfolded.
void BM_ContractExpandOneNode(benchmark::State& state)
{
    TQelStringGrid& g = outline();
    const int row = 1 + (kNodes / 2) * kSpan;
    for (auto _ : state) {
        g.ContractNode(row);
        g.ExpandNode(row);
    }
}
BENCHMARK(BM_ContractExpandOneNode)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
