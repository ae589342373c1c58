// The workbench window on the offscreen platform:
// - start-up: the main window built, "spread.csv" loaded and recalculated, the window
//   shown, until the main sheet's first paint;
// - Open of the recalculation workload W1 (100,000 rows, see gen_w1.cpp) in the running
//   window, with the repaint that follows, next to the headless load and recalculation of
//   the same file (what zelkcalc does with it).
#include "W1Sheet.h"
#include "QelGridWidget.h"
#include "QelSprd.h"
#include "Uzelk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

QByteArray MakeW1(long n) { return MakeW1Text(n); }

class TBenchDialogs : public IWorkbenchDialogs {
public:
    QString File;
    bool ExecuteOpen(QWidget*, TFileDialog& d) override
    {
        d.FileName = File;
        return true;
    }
    bool ExecuteSave(QWidget*, TFileDialog&) override { return false; }
    bool InputQuery(QWidget*, const QString&, const QString&, QString&) override { return false; }
    void ShowMessage(QWidget*, const QString&) override {}
};

// A folder holding the shipped sheet (and W1 when asked), made the current one.
class TBenchFolder {
public:
    TBenchFolder()
    {
        FSaved = QDir::currentPath();
        QFile::copy(QStringLiteral(ZELK_APP_DIR "/spread.csv"),
                    FDir.filePath(QStringLiteral("spread.csv")));
        QDir::setCurrent(FDir.path());
    }
    ~TBenchFolder() { QDir::setCurrent(FSaved); }
    QString W1File()
    {
        const QString path = FDir.filePath(QStringLiteral("W1.csv"));
        if (!QFile::exists(path)) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(MakeW1(100000));
        }
        return path;
    }

private:
    QTemporaryDir FDir;
    QString FSaved;
};

void BM_WorkbenchStartupToFirstPaint(benchmark::State& state)
{
    TBenchFolder folder;
    TBenchDialogs dialogs;
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>(&dialogs);
        bool painted = false;
        form->OnFirstPaint = [&painted] { painted = true; };
        form->show();
        while (!painted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkbenchStartupToFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_WorkbenchOpenW1(benchmark::State& state)
{
    TBenchFolder folder;
    TBenchDialogs dialogs;
    dialogs.File = folder.W1File();
    int rows = 0;
    for (auto _ : state) {
        // Each time in a window just started with the shipped sheet.
        state.PauseTiming();
        auto form = std::make_unique<TForm1>(&dialogs);
        form->show();
        QApplication::processEvents();
        state.ResumeTiming();
        form->SpeedButton2Click();
        form->QelSpreadGrid1View->viewport()->repaint();
        state.PauseTiming();
        rows = form->QelSpreadGrid1->RowCount();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WorkbenchOpenW1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file loaded and recalculated without a window.
void BM_HeadlessLoadW1(benchmark::State& state)
{
    TBenchFolder folder;
    const QString file = folder.W1File();
    for (auto _ : state) {
        TQelSpreadGrid g;
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        g.SetSaveFixedCells(false);
        g.LoadFromCSV(file, -1);
        benchmark::DoNotOptimize(g.RowCount());
    }
}
BENCHMARK(BM_HeadlessLoadW1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
