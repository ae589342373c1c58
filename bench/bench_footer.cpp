// The footer row and the bulk utilities on a million rows: a committed edit under a
// footer of 10 sums, to the repainted strip; removing duplicate rows from 1,000,000 x 5
// with half of them duplicates (and, recorded for undo, removing and undoing it);
// ColumnDistinct over 1,000,000 cells. ZELK_FOOTER_ROWS
// sets another row count.
#include "Canvas.h"
#include "QelGrid.h"
#include "QelGridUndo.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>

namespace {

int Rows()
{
    const int n = qEnvironmentVariableIntValue("ZELK_FOOTER_ROWS");
    return n > 0 ? n : 1'000'000;
}

// A fixed column and 10 columns of numbers; the footer row sums each of them.
std::unique_ptr<TQelStringGrid> MakeFooterGrid(int rows)
{
    auto grid = std::make_unique<TQelStringGrid>();
    grid->SetColCount(11);
    grid->SetRowCount(rows + 2);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    QRandomGenerator rng(7);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 10; ++c)
            grid->SetCells(c, r, QString::number(rng.bounded(100000) / 100.0, 'f', 2));
    grid->SetClientSize(1200, 600);
    grid->FloatingFooter().SetVisible(true);
    for (int c = 1; c <= 10; ++c)
        grid->FloatingFooter().SetColumnCalc(c, acSUM);
    return grid;
}

// Each iteration commits one typed number (the cell write, the edited-cell step and the
// change notification, as the in-place editor does) and paints the strip.
void BM_FooterEdit(benchmark::State& state)
{
    const int rows = Rows();
    auto grid = MakeFooterGrid(rows);
    QImage image(1200, 640, QImage::Format_RGB32);
    QRandomGenerator rng(11);
    for (auto _ : state) {
        const int col = 1 + int(rng.bounded(10));
        const int row = 1 + int(rng.bounded(rows));
        grid->WriteCellText(col, row, QString::number(rng.bounded(1000)));
        grid->DoCellEdited(col, row);
        grid->NotifyCellsChanged(GridRect(col, row, col, row));
        QPainter painter(&image);
        TCanvas canvas(&painter);
        grid->PaintFloatingFooter(canvas);
    }
    state.counters["rows"] = rows;
}

// Five columns; rows come in pairs whose first column matches (case differs in half).
std::unique_ptr<TQelStringGrid> MakeDuplicateGrid(int rows)
{
    auto grid = std::make_unique<TQelStringGrid>();
    grid->SetColCount(5);
    grid->SetRowCount(rows + 1);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    for (int r = 1; r <= rows; ++r) {
        const int key = (r - 1) / 2;
        grid->SetCells(
            0, r,
            r % 4 == 0 ? QStringLiteral("KEY-%1").arg(key) : QStringLiteral("key-%1").arg(key));
        for (int c = 1; c < 5; ++c)
            grid->SetCells(c, r, QString::number(r * c));
    }
    return grid;
}

void BM_RemoveDuplicates(benchmark::State& state)
{
    const int rows = Rows();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = MakeDuplicateGrid(rows);
        state.ResumeTiming();
        grid->RemoveDuplicates(0, false);
        state.PauseTiming();
        if (grid->RowCount() != rows / 2 + 1)
            state.SkipWithError("wrong number of rows left");
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The same where the grid records undo: the removed rows are kept whole for the step,
// which is then undone (the rows go back where they were).
void BM_RemoveDuplicatesAndUndo(benchmark::State& state)
{
    const int rows = Rows();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = MakeDuplicateGrid(rows);
        TQelGridUndoRedo undo;
        grid->SetUndoRedo(&undo);
        state.ResumeTiming();
        grid->RemoveDuplicates(0, false);
        undo.Undo();
        state.PauseTiming();
        if (grid->RowCount() != rows + 1)
            state.SkipWithError("the rows did not come back");
        grid->SetUndoRedo(nullptr);
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_ColumnDistinct(benchmark::State& state)
{
    const int rows = Rows();
    auto grid = MakeDuplicateGrid(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(grid->ColumnDistinct(0, -1, -1));
    state.counters["rows"] = rows;
}

}  // namespace

BENCHMARK(BM_FooterEdit)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_RemoveDuplicates)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RemoveDuplicatesAndUndo)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ColumnDistinct)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
