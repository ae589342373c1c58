// Grouping 1,000,000 rows x 10 columns on a column of 1,000 distinct values with
// summary rows, and ungrouping back; each is timed on its own.  ZELK_GROUP_ROWS sets
// another row count.
#include "QelGrid.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>

#include <memory>

namespace {

int Rows()
{
    const int n = qEnvironmentVariableIntValue("ZELK_GROUP_ROWS");
    return n > 0 ? n : 1'000'000;
}

// Column 2 holds one of 1,000 group values; the others numbers and short texts.
std::unique_ptr<TQelStringGrid> MakeGrid(int rows)
{
    auto grid = std::make_unique<TQelStringGrid>();
    grid->SetColCount(10);
    grid->SetRowCount(rows + 1);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    QRandomGenerator rng(7);
    for (int r = 1; r <= rows; ++r) {
        grid->SetCells(0, r, QString::number(r));
        grid->SetCells(1, r, QString::number(rng.bounded(1'000'000) / 100.0, 'f', 2));
        grid->SetCells(2, r, QStringLiteral("group %1").arg(rng.bounded(1000), 4, 10, QChar(u'0')));
        for (int c = 3; c < 10; ++c)
            grid->SetCells(c, r, QString::number(c * r % 977));
    }
    grid->Grouping().SetSummary(true);
    return grid;
}

void BM_Group(benchmark::State& state)
{
    const int rows = Rows();
    auto grid = MakeGrid(rows);
    for (auto _ : state) {
        grid->Group(2);
        state.PauseTiming();
        grid->UnGroup();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_UnGroup(benchmark::State& state)
{
    const int rows = Rows();
    auto grid = MakeGrid(rows);
    for (auto _ : state) {
        state.PauseTiming();
        grid->Group(2);
        state.ResumeTiming();
        grid->UnGroup();
    }
    state.counters["rows"] = rows;
}

}  // namespace

BENCHMARK(BM_Group)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UnGroup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
