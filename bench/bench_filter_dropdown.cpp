// Column filter drop-downs on 1,000,000 rows whose column holds 10,000 distinct values:
// opening the column's list as a click on its glyph does (building the entries, checking
// them against the column's condition, measuring them for the list's size) and choosing
// an entry (the list is built again, the filter applied). No window: the grid keeps the
// list. ZELK_FILTER_ROWS sets another row count.
#include "QelGrid.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

namespace {

int Rows()
{
    const int n = qEnvironmentVariableIntValue("ZELK_FILTER_ROWS");
    return n > 0 ? n : 1'000'000;
}

std::unique_ptr<TQelStringGrid> MakeGrid(int rows)
{
    auto grid = std::make_unique<TQelStringGrid>();
    grid->SetColCount(3);
    grid->SetRowCount(rows + 1);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    for (int r = 1; r <= rows; ++r) {
        grid->SetCells(1, r, QStringLiteral("v%1").arg((r * 7919) % 10'000));
        grid->SetCells(2, r, QString::number(r % 977));
    }
    grid->SetClientSize(800, 600);
    grid->SetFilterDropDownAuto(true);
    return grid;
}

void BM_OpenDropDown(benchmark::State& state)
{
    auto grid = MakeGrid(Rows());
    for (auto _ : state) {
        if (!grid->OpenFilterList(1))
            state.SkipWithError("the list did not open");
        grid->CloseFilterList();
    }
    state.counters["entries"] = double(grid->FilterList().size());
}

void BM_OpenCheckListWithCondition(benchmark::State& state)
{
    auto grid = MakeGrid(Rows());
    grid->SetFilterDropDownCheck(true);
    grid->Filter().ColumnFilter(1).SetCondition(QStringLiteral("v1|v2|v3"));
    for (auto _ : state) {
        if (!grid->OpenFilterList(1))
            state.SkipWithError("the list did not open");
        grid->CloseFilterList();
    }
}

void BM_ChooseEntry(benchmark::State& state)
{
    auto grid = MakeGrid(Rows());
    for (auto _ : state) {
        state.PauseTiming();
        grid->Filter().Clear();
        grid->SetFilterActive(false);
        grid->RemoveAllFilters();
        grid->OpenFilterList(1);
        state.ResumeTiming();
        grid->FilterListChoose(5);
    }
    state.counters["rows left"] = double(grid->RowCount() - grid->FixedRows());
}

}  // namespace

BENCHMARK(BM_OpenDropDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenCheckListWithCondition)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_ChooseEntry)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
