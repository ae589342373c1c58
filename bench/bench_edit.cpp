// The commit of an edit in a sheet on screen: W1 (see gen_w1.cpp) with 100,000 rows in a
// TQelSpreadGrid shown by a TQelGridWidget (offscreen platform). Each iteration types a new
// value for A1 into the open in-place editor (not timed) and times Enter: the validation,
// the store, the recalculation of A1's dependents (F1, the H chain down the sheet, the
// totals) and the repaint of what changed on screen. The goal is one frame, 16 ms.
#include "W1Sheet.h"
#include "QelGridWidget.h"
#include "QelSprd.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <random>

namespace {

QByteArray MakeW1(long n) { return MakeW1Text(n); }

struct TShownSheet {
    TQelSpreadGrid Grid;
    TQelGridWidget Widget;

    explicit TShownSheet(long rows)
    {
        Grid.SetColCount(2);
        Grid.SetRowCount(2);
        Grid.SetFixedCols(1);
        Grid.SetFixedRows(1);
        Grid.SetSaveFixedCells(false);
        Grid.SetDelimiter(u',');
        Grid.SetOptions(Grid.Options() + goEditing);
        QByteArray bytes = MakeW1(rows);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        Grid.LoadFromCSVStream(buf);
        Widget.SetGrid(&Grid);
        Widget.resize(1000, 700);
        Widget.show();
        Widget.activateWindow();
        Widget.setFocus();
        QApplication::processEvents();
        Grid.FocusCell(1, 1, true);
        QApplication::processEvents();
    }
    ~TShownSheet() { Widget.SetGrid(nullptr); }

    // Opens the editor on A1 and types value into it.
    QLineEdit* Type(const QString& value)
    {
        Grid.ShowInplaceEdit();
        auto* edit = qobject_cast<QLineEdit*>(Widget.Editor());
        if (!edit)
            return nullptr;
        edit->setText(value);
        Grid.EditorTextChanged(value);
        QApplication::processEvents();
        return edit;
    }
    void Enter(QLineEdit* edit)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(edit, &release);
        QApplication::processEvents();  // paints what the commit invalidated
    }
};

void BM_CommitEditOfA1OnScreen(benchmark::State& state)
{
    TShownSheet sheet(state.range(0));
    int v = 1;
    for (auto _ : state) {
        state.PauseTiming();
        QLineEdit* edit = sheet.Type(QString::number(++v % 1000 + 1));
        if (!edit) {
            state.SkipWithError("the editor did not open");
            break;
        }
        state.ResumeTiming();
        sheet.Enter(edit);
    }
    if (sheet.Grid.EditMode() || sheet.Grid.Cells(1, 1) != QString::number(v % 1000 + 1))
        state.SkipWithError("the edit was not committed");
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_CommitEditOfA1OnScreen)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The commit on the shown sheet without the editor and without painting: the validation,
// the recalculation and the repaint requests of the recalculated cells.
void BM_CommitEditOfA1ShownUnpainted(benchmark::State& state)
{
    TShownSheet sheet(state.range(0));
    int v = 1;
    for (auto _ : state) {
        sheet.Grid.ValidateCell(QString::number(++v % 1000 + 1));
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommitEditOfA1ShownUnpainted)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The same commit without the window: validation, store and recalculation only.
void BM_CommitEditOfA1Headless(benchmark::State& state)
{
    TQelSpreadGrid g;
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetSaveFixedCells(false);
    g.SetDelimiter(u',');
    QByteArray bytes = MakeW1(state.range(0));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    g.LoadFromCSVStream(buf);
    int v = 1;
    for (auto _ : state)
        g.ValidateCell(QString::number(++v % 1000 + 1));
}
BENCHMARK(BM_CommitEditOfA1Headless)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
