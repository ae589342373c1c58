// Row filters on 1,000,000 rows x 5 columns: applying two conditions and removing the
// level again, narrowing while a search text is typed and shortened one character at a
// time, and the value list of a column with 10,000 distinct values.
// ZELK_FILTER_ROWS sets another row count.
#include "QelGrid.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>

#include <memory>

namespace {

int Rows()
{
    const int n = qEnvironmentVariableIntValue("ZELK_FILTER_ROWS");
    return n > 0 ? n : 1'000'000;
}

// Column 1: numbers 0 .. 999.99; column 2: a word and a number; column 3: one of 10,000
// values; column 4: a short text.
std::unique_ptr<TQelStringGrid> MakeGrid(int rows)
{
    static const char* const kWords[] = {"apple",  "Zebra", "mango", "Äpfel", "kiwi",  "banana",
                                         "Cherry", "date",  "fig",   "grape", "lemon", "Olive"};
    auto grid = std::make_unique<TQelStringGrid>();
    grid->SetColCount(5);
    grid->SetRowCount(rows + 1);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    QRandomGenerator rng(1);
    for (int r = 1; r <= rows; ++r) {
        grid->SetCells(0, r, QString::number(r));
        grid->SetCells(1, r, QString::number(rng.bounded(100'000) / 100.0, 'f', 2));
        grid->SetCells(2, r,
                       QStringLiteral("%1 %2")
                           .arg(QLatin1String(kWords[rng.bounded(12)]))
                           .arg(rng.bounded(100000)));
        grid->SetCells(3, r, QStringLiteral("v%1").arg(rng.bounded(10'000)));
        grid->SetCells(4, r, QString::number(r % 977));
    }
    return grid;
}

TQelStringGrid& SharedGrid()
{
    static std::unique_ptr<TQelStringGrid> grid = MakeGrid(Rows());
    return *grid;
}

void TwoConditions(TQelStringGrid& grid)
{
    grid.Filter().Clear();
    TFilterData& a = grid.Filter().Add();
    a.SetColumn(1);
    a.SetCondition(QStringLiteral(">250&<750"));
    TFilterData& b = grid.Filter().Add();
    b.SetColumn(2);
    b.SetCondition(QStringLiteral("*an*"));
    b.SetCaseSensitive(false);
}

void BM_ApplyFilterTwoConditions(benchmark::State& state)
{
    TQelStringGrid& grid = SharedGrid();
    TwoConditions(grid);
    for (auto _ : state) {
        grid.ApplyFilter();
        state.PauseTiming();
        state.counters["shown"] = grid.RowCount() - 1;
        grid.RemoveAllFilters();
        state.ResumeTiming();
    }
    state.counters["rows"] = Rows();
}

// The matching alone, without hiding: MatchFilter on every normal row.
void BM_MatchTwoConditions(benchmark::State& state)
{
    TQelStringGrid& grid = SharedGrid();
    TwoConditions(grid);
    for (auto _ : state) {
        int passed = 0;
        for (int r = 1; r < grid.RowCount(); ++r)
            passed += grid.MatchFilter(r) ? 1 : 0;
        state.counters["passed"] = passed;
    }
}

void BM_RemoveLastFilter(benchmark::State& state)
{
    TQelStringGrid& grid = SharedGrid();
    TwoConditions(grid);
    for (auto _ : state) {
        state.PauseTiming();
        grid.ApplyFilter();
        state.ResumeTiming();
        grid.RemoveLastFilter();
    }
    state.counters["rows"] = Rows();
}

// Types "lemon 1" and takes it back again, one character at a time: the time is per
// character. Column -1 searches whole rows.
void NarrowDownTyping(benchmark::State& state, int column)
{
    TQelStringGrid& grid = SharedGrid();
    const QString word = QStringLiteral("lemon 1");
    int steps = 0;
    for (auto _ : state) {
        for (int n = 1; n <= word.size(); ++n, ++steps)
            grid.NarrowDown(word.left(n), column);
        state.counters["shown"] = grid.RowCount() - 1;
        for (int n = int(word.size()) - 1; n >= 0; --n, ++steps)
            grid.NarrowDown(word.left(n), column);
    }
    state.counters["chars"] = steps;
    state.counters["per_char"] = benchmark::Counter(
        double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NarrowDownColumn(benchmark::State& state) { NarrowDownTyping(state, 2); }
void BM_NarrowDownWholeRow(benchmark::State& state) { NarrowDownTyping(state, -1); }

// The first character alone: every row is tested.
void BM_NarrowDownFirstCharacter(benchmark::State& state)
{
    TQelStringGrid& grid = SharedGrid();
    for (auto _ : state) {
        grid.NarrowDown(QStringLiteral("l"), 2);
        state.PauseTiming();
        grid.NarrowDown(QString(), 2);
        state.ResumeTiming();
    }
}

void BM_FilterValueList10000(benchmark::State& state)
{
    TQelStringGrid& grid = SharedGrid();
    for (auto _ : state) {
        const QStringList list = grid.FilterValueList(3);
        state.counters["values"] = double(list.size());
    }
}

}  // namespace

BENCHMARK(BM_ApplyFilterTwoConditions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MatchTwoConditions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RemoveLastFilter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_NarrowDownFirstCharacter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_NarrowDownColumn)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_NarrowDownWholeRow)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_FilterValueList10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
