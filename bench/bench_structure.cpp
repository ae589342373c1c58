// Structural edits on the 100,000-row W1 sheet (see gen_w1.cpp): one row
// inserted at the top (every formula below relocated, states and dependency
// index moved, values current), the same row removed again, one column
// inserted at the left, and the removal of the first data row (which turns
// the running chain's first link into #REF! and re-evaluates the chain).
#include "W1Sheet.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// ZELK_W1_ROWS=n makes a smaller sheet (for instruction counts under a
// simulator, which scale with the rows).
const QByteArray& W1()
{
    static const QByteArray text = [] {
        const long rows = qEnvironmentVariableIntValue("ZELK_W1_ROWS");
        return MakeW1Text(rows > 0 ? rows : 100000);
    }();
    return text;
}

// A loaded W1 whose first edit (which builds the reverse dependency part) is
// behind it, as on a sheet in use.
std::unique_ptr<TW1Sheet> LoadedW1()
{
    auto g = std::make_unique<TW1Sheet>();
    g->Load(W1());
    g->WriteCellText(1, 1, QStringLiteral("7"));
    g->DoCellEdited(1, 1);
    return g;
}

void BM_W1InsertRowTop(benchmark::State& state)
{
    auto g = LoadedW1();
    for (auto _ : state) {
        g->InsertRows(1, 1);
        state.PauseTiming();
        g->RemoveRows(1, 1);
        state.ResumeTiming();
    }
    state.counters["formulas"] = g->DependencyIndex().FormulaCount();
}

void BM_W1RemoveEmptyRowTop(benchmark::State& state)
{
    auto g = LoadedW1();
    for (auto _ : state) {
        state.PauseTiming();
        g->InsertRows(1, 1);
        state.ResumeTiming();
        g->RemoveRows(1, 1);
    }
}

void BM_W1InsertColLeft(benchmark::State& state)
{
    auto g = LoadedW1();
    for (auto _ : state) {
        g->InsertCols(1, 1);
        state.PauseTiming();
        g->RemoveCols(1, 1);
        state.ResumeTiming();
    }
}

void BM_W1RemoveFirstDataRow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto g = LoadedW1();
        state.ResumeTiming();
        g->RemoveRows(1, 1);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_W1InsertRowTop)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_W1RemoveEmptyRowTop)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_W1InsertColLeft)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_W1RemoveFirstDataRow)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
