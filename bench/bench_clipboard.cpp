// Copying and pasting a block of 100,000 rows by 10 columns through the clipboard
// (the offscreen platform's): the text form and the private cell-block form, each
// way. The goal is at most half a second for each.
#include "QelGrid.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

// One extra column and row are allocated because the data starts at index 1. For example, cell (2,
// 3) gets "R3C2". The selection then covers exactly the filled block.
void Fill(TQelStringGrid& g)
{
    g.SetColCount(kCols + 1);
    g.SetRowCount(kRows + 1);
    g.SetOptions(g.Options() + goEditing);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            g.WriteRawCellText(c, r, QStringLiteral("R%1C%2").arg(r).arg(c));
    g.SetSelection(GridRect(1, 1, kCols, kRows));
}

void Copy(benchmark::State& state, bool privateForm)
{
    TQelStringGrid g;
    Fill(g);
    // With true, a copy also places the private cell-block form; with false, only text is placed.
    g.Navigation().SetAllowFmtClipboard(privateForm);
    for (auto _ : state)
        g.CopySelectionToClipboard();
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void Paste(benchmark::State& state, bool privateForm)
{
    TQelStringGrid src;
    Fill(src);
    src.Navigation().SetAllowFmtClipboard(privateForm);
    // The clipboard is filled once before the loop, so every iteration pastes the same content.
    src.CopySelectionToClipboard();
    TQelStringGrid dst;
    dst.SetColCount(kCols + 1);
    dst.SetRowCount(kRows + 1);
    dst.SetOptions(dst.Options() + goEditing);
    dst.Navigation().SetAllowFmtClipboard(privateForm);
    for (auto _ : state) {
        // The selection is reset to the top-left data cell each time, so every paste writes the
        // same 100,000 x 10 block into dst from (1, 1).
        dst.SetSelection(GridRect(1, 1, 1, 1));
        dst.PasteSelectionFromClipboard();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

// BENCHMARK registers functions that take only the state, so each form gets a one-line wrapper
// around Copy or Paste.
void BM_CopyText(benchmark::State& s) { Copy(s, false); }
void BM_CopyTextAndCells(benchmark::State& s) { Copy(s, true); }
void BM_PasteText(benchmark::State& s) { Paste(s, false); }
void BM_PasteCells(benchmark::State& s) { Paste(s, true); }
BENCHMARK(BM_CopyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTextAndCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteCells)->Unit(benchmark::kMillisecond);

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
