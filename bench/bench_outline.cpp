// Outline nodes on a big sheet: a click on a node glyph to the repaint. The sheet has
// 1,000,000 rows x 10 columns in 1,000 groups of 1,000 rows (a header node and its 999
// rows); the click goes to the glyph of the group at the top of the window and folds or
// unfolds it, then the 1920 x 1080 window is drawn into a picture. The goal is 16 ms per
// click, repaint included.
#include "Canvas.h"
#include "QelGrid.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 1'000'000;
constexpr int kCols = 10;
constexpr int kGroup = 1000;

std::unique_ptr<TQelStringGrid> makeOutline(int rows)
{
    auto grid = std::make_unique<TQelStringGrid>();
    grid->SetColCount(kCols);
    grid->SetRowCount(rows + 1);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->Font().SetName(QStringLiteral("DejaVu Sans"));
    grid->BeginUpdate();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < kCols; ++c)
            grid->SetCells(c, r, QString::number(r * 7 + c));
    for (int r = 1; r <= rows; r += kGroup)
        grid->AddNode(r, kGroup);
    grid->EndUpdate();
    grid->SetClientSize(1920, 1080);
    return grid;
}

// Built once for both runs; freed before the application object.
std::unique_ptr<TQelStringGrid> grid;

void clickToRepaint(benchmark::State& state, int topRow, bool click = true)
{
    if (!grid)
        grid = makeOutline(kRows);
    grid->ExpandAll();
    grid->SetTopRow(topRow);
    QImage image(1920, 1080, QImage::Format_RGB32);
    const int row = grid->TopRow();
    const TRect cell = grid->CellRect(0, row);
    const int x = cell.Left + 6;
    const int y = (cell.Top + cell.Bottom) / 2;
    for (auto _ : state) {
        if (click) {
            grid->MouseDown(mbLeft, {}, x, y);
            grid->MouseUp(mbLeft, {}, x, y);
        }
        QPainter painter(&image);
        TCanvas canvas(&painter);
        grid->Paint(canvas);
    }
}

// The first group, at the top of the sheet.
void BM_NodeClickToRepaintTop(benchmark::State& state) { clickToRepaint(state, 1); }
// A group in the middle of the sheet: half a million rows above and below.
void BM_NodeClickToRepaintMiddle(benchmark::State& state) { clickToRepaint(state, kRows / 2 + 1); }

// The repaint alone, for comparison: the same window without a click.
void BM_OutlineRepaintOnly(benchmark::State& state) { clickToRepaint(state, 1, false); }

}  // namespace

BENCHMARK(BM_OutlineRepaintOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeClickToRepaintTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeClickToRepaintMiddle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    grid.reset();
    return 0;
}
