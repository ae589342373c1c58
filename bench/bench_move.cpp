// Moving rows and columns: the first column to the last and the first row to the last
// of a 1,000,000 x 10 string grid (every cell filled, one fixed row and column), and
// the first data row of the W1 sheet (100,000 rows, 300,000 formulas) to its last data
// row and back, with every formula relocated, the calculation states and the
// dependency index carried along, and the formulas whose values the move changes (the
// totals, whose ranges lose or regain the moved row) evaluated again; and the W1 move
// undone through an undo list.
#include "QelGrid.h"
#include "QelGridUndo.h"
#include "W1Sheet.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 1'000'000;
constexpr int kCols = 10;

TQelStringGrid& BigGrid()
{
    static TQelStringGrid* g = [] {
        auto* grid = new TQelStringGrid;
        grid->SetColCount(kCols);
        grid->SetRowCount(kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid->SetCells(c, r, QString::number(r * kCols + c));
        return grid;
    }();
    return *g;
}

void BM_MoveColumnFirstToLast(benchmark::State& state)
{
    TQelStringGrid& g = BigGrid();
    for (auto _ : state)
        g.MoveColumn(1, kCols - 1);
    state.counters["rows"] = g.RowCount();
}
BENCHMARK(BM_MoveColumnFirstToLast)->Unit(benchmark::kMillisecond);

void BM_MoveRowFirstToLast(benchmark::State& state)
{
    TQelStringGrid& g = BigGrid();
    for (auto _ : state)
        g.MoveRow(1, kRows - 1);
}
BENCHMARK(BM_MoveRowFirstToLast)->Unit(benchmark::kMillisecond);

std::unique_ptr<TW1Sheet> LoadedW1()
{
    const long rows = qEnvironmentVariableIntValue("ZELK_W1_ROWS");
    auto g = std::make_unique<TW1Sheet>();
    g->Load(MakeW1Text(rows > 0 ? rows : 100000));
    return g;
}

// Each iteration moves the first data row to the last data row (above the totals) or
// back: one move, relocation and evaluation each.
void BM_W1MoveRowFirstToLast(benchmark::State& state)
{
    auto g = LoadedW1();
    const int last = g->RowCount() - 2;  // the last data row; the totals follow
    bool back = false;
    for (auto _ : state) {
        if (back)
            g->MoveRow(last, 1);
        else
            g->MoveRow(1, last);
        back = !back;
    }
    state.counters["formulas"] = double(g->DependencyIndex().FormulaCount());
}
BENCHMARK(BM_W1MoveRowFirstToLast)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_W1MoveColumnFirstToLast(benchmark::State& state)
{
    auto g = LoadedW1();
    const int last = g->ColCount() - 1;
    bool back = false;
    for (auto _ : state) {
        if (back)
            g->MoveColumn(last, 1);
        else
            g->MoveColumn(1, last);
        back = !back;
    }
}
BENCHMARK(BM_W1MoveColumnFirstToLast)->Unit(benchmark::kMillisecond)->Iterations(4);

// With an undo list: each iteration moves the first data row to the last and undoes
// the move (the step keeps the line change and the rewritten formulas; the undo moves
// the row back and gives the formulas their texts).
void BM_W1MoveRowAndUndo(benchmark::State& state)
{
    auto g = LoadedW1();
    TQelGridUndoRedo undo;
    g->SetUndoRedo(&undo);
    const int last = g->RowCount() - 2;
    for (auto _ : state) {
        g->MoveRow(1, last);
        undo.Undo();
    }
    state.counters["entries"] = undo.Count();
    g->SetUndoRedo(nullptr);
}
BENCHMARK(BM_W1MoveRowAndUndo)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
