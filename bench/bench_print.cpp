// Printing a sheet of 100,000 rows: the page pass alone (counting, measuring every cell)
// and a whole print job to a PDF file (counting pass, drawing pass, the PDF writer).
// Reports pages per second.
#include "GridPrint.h"
#include "PrintTarget.h"
#include "QelGrid.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Rows x 8 columns of short texts and numbers, a fixed header row and column.
std::unique_ptr<TQelStringGrid> bigSheet(int rows)
{
    // Each of the 8 columns gets its own pattern in every row, row 0 included. Column 0 holds the
    // row number. Column 3 holds r * 0.37 with two decimals, so r = 10 gives "3.70".
    auto g = std::make_unique<TQelStringGrid>();
    g->SetColCount(8);
    g->SetRowCount(rows);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->Font().SetName(QStringLiteral("DejaVu Sans"));
    g->FixedFont().SetName(QStringLiteral("DejaVu Sans"));
    for (int r = 0; r < rows; ++r) {
        g->SetCells(0, r, QString::number(r));
        g->SetCells(1, r, QStringLiteral("Item %1").arg(r % 997));
        g->SetCells(2, r, QString::number(r * 3));
        g->SetCells(3, r, QString::number(r * 0.37, 'f', 2));
        g->SetCells(4, r, QStringLiteral("text %1").arg(r % 97));
        g->SetCells(5, r, QStringLiteral("abc"));
        g->SetCells(6, r, QString::number(r % 13));
        g->SetCells(7, r, QStringLiteral("end"));
    }
    return g;
}

void settings(TQelGridPrint& p)
{
    TPrintSettings& s = p.PrintSettings();
    // Both side margins and the header and footer sizes get the same value, 100, so the count and
    // PDF benchmarks lay pages out the same way.
    s.LeftSize = s.RightSize = s.HeaderSize = s.FooterSize = 100;
    s.PageNr = ppBottomCenter;
}

void BM_CountPages100k(benchmark::State& state)
{
    auto g = bigSheet(100000);
    TQelGridPrint p(*g);
    settings(p);
    QPrinter printer(QPrinter::HighResolution);
    TQtPrinterTarget target(printer);
    const TRect page = target.PageUnits();
    // The preview rectangle spans the whole page in the target's page units.
    p.PrevRect = TRect{0, 0, page.Width(), page.Height()};
    // The print range runs from cell 0,0 to the last column and row, so the pass measures all
    // 100,000 rows.
    p.FPrintRect = TGridRect{0, 0, g->ColCount() - 1, g->RowCount() - 1};
    int64_t pages = 0;
    for (auto _ : state)
        pages = p.PrintPages(target.MeasureCanvas(), pmCountPrint, false, -1);
    state.counters["pages"] = double(pages);
    // kIsRate divides this total by the elapsed seconds. Pages times iterations therefore comes
    // out as pages per second.
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PrintPdf100k(benchmark::State& state)
{
    auto g = bigSheet(100000);
    TQelGridPrint p(*g);
    settings(p);
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        // The printer and target are made anew in each iteration, so every run is a fresh job
        // writing the same file name in the temporary directory.
        QPrinter printer(QPrinter::HighResolution);
        SetupPdfPrinter(printer, dir.filePath(QStringLiteral("big.pdf")));
        TQtPrinterTarget target(printer);
        p.Print(target);
        pages = target.PagesPrinted();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// Each pass covers 100,000 rows, so the run count is fixed at one.
BENCHMARK(BM_CountPages100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintPdf100k)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // The offscreen platform is used unless another one is already chosen, so the benchmark runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
