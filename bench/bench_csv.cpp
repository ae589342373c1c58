// Comma-separated files of the string grid: loading and saving sheets of
// numbers and short texts (100,000 x 8 and 1,000,000 x 10).  Reports bytes
// per second of the file.  BM_LoadCsvPeakMemory loads two files of 50 MB
// (ZELK_BENCH_CSV_MB sets the size) once each and reports the load's peak
// memory: the rise of the process's peak resident size over what it held before,
// in MB and as a multiple of the file's size.
#include "files/CsvTokenizer.h"
#include "QelGrid.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A sheet of numbers and short texts, with a few cells that need quotes.
void FillSheet(TQelStringGrid& g, int rows, int cols)
{
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(cols);
    g.SetRowCount(rows);
    static const char* const words[] = {"apple", "pear",       "nut",  "plum, ripe",
                                        "fig",   "say \"hi\"", "kiwi", "lime"};
    uint32_t seed = 12345;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            seed = seed * 1664525u + 1013904223u;
            QString text;
            if (c % 2 == 0)
                text = QString::number(double(seed % 1000000) / 100.0, 'f', 2);
            else
                text = QString::fromLatin1(words[(seed >> 8) % 8]);
            g.WriteRawCellText(c, r, text);
        }
    }
}

struct TSheetFile {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
};

// One file per size, written once.
TSheetFile& SheetFile(int rows, int cols)
{
    static std::unique_ptr<TSheetFile> files[2];
    std::unique_ptr<TSheetFile>& f = files[rows > 100000 ? 1 : 0];
    if (!f) {
        f = std::make_unique<TSheetFile>();
        f->path = f->dir.filePath("sheet.csv");
        TQelStringGrid g;
        FillSheet(g, rows, cols);
        g.SaveToCSV(f->path);
        f->bytes = QFileInfo(f->path).size();
    }
    return *f;
}

void BM_LoadCsv(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int cols = int(state.range(1));
    TSheetFile& f = SheetFile(rows, cols);
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TQelStringGrid>();
        g->SetFixedCols(0);
        g->SetFixedRows(0);
        state.ResumeTiming();
        g->LoadFromCSV(f.path);
        benchmark::DoNotOptimize(g->RowCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void BM_SaveCsv(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int cols = int(state.range(1));
    TSheetFile& f = SheetFile(rows, cols);
    TQelStringGrid g;
    FillSheet(g, rows, cols);
    const QString out = f.dir.filePath("out.csv");
    for (auto _ : state)
        g.SaveToCSV(out);
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

// The tokenizer alone over the text of the 100,000 x 8 sheet (its plain,
// quoted and doubled-quote cells), with a handler that only sums the cells'
// lengths: the reader's own cost, without decoding or storing.
void BM_TokenizeCsv(benchmark::State& state)
{
    TSheetFile& f = SheetFile(100000, 8);
    QFile file(f.path);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    struct TSum final : TCsvHandler {
        int64_t Chars = 0;
        void Field(QStringView t) override { Chars += t.size(); }
        bool EndRow() override { return true; }
    } sum;
    TCsvTokenizer tokenizer(TCsvReadOptions{});
    for (auto _ : state)
        benchmark::DoNotOptimize(tokenizer.Tokenize(text, sum));
    benchmark::DoNotOptimize(sum.Chars);
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

// Delimiter detection on one line of a formula of n "+" terms (a whole file of
// one cell) and on a file of n rows: it reads a bounded start of the text, so
// its time does not grow with n.
void BM_DetectDelimiter(benchmark::State& state)
{
    const int n = int(state.range(0));
    QString text;
    if (state.range(1) == 0) {
        text = QStringLiteral("=1");
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("+1");
    } else {
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("%1,,=SUM(A%1;2),\"a;b\",2024-03-15\r\n").arg(i);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TCsvTokenizer::DetectDelimiter(text));
}

// A value in kB of /proc/self/status ("VmRSS", "VmHWM"); 0 when unknown.
qint64 StatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1)
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
    return 0;
}

// Starts the peak resident size again from the present size (Linux).
bool ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The two files of the memory benchmark: 0 an ordinary sheet of many small
// cells (ten per row); 1 a quote that never closes at the top, then short lines
// of one cell each (every line its own row).
TSheetFile& PeakFile(int kind)
{
    static std::unique_ptr<TSheetFile> files[2];
    std::unique_ptr<TSheetFile>& f = files[kind];
    if (!f) {
        f = std::make_unique<TSheetFile>();
        f->path = f->dir.filePath(QStringLiteral("peak.csv"));
        const qint64 target = qEnvironmentVariableIntValue("ZELK_BENCH_CSV_MB") > 0
                                  ? qint64(qEnvironmentVariableIntValue("ZELK_BENCH_CSV_MB")) << 20
                                  : qint64(50) << 20;
        QFile out(f->path);
        if (!out.open(QIODevice::WriteOnly))
            return *f;
        QByteArray chunk;
        uint32_t seed = 12345;
        if (kind == 1)
            out.write("\"x,open quote\n");
        for (qint64 row = 0; f->bytes < target; ++row) {
            if (kind == 0) {
                for (int c = 0; c < 10; ++c) {
                    seed = seed * 1664525u + 1013904223u;
                    chunk +=
                        c % 2 ? QByteArray::number(seed % 100000) : "ab" + QByteArray::number(c);
                    chunk += c < 9 ? ',' : '\n';
                }
            } else {
                chunk += QByteArray::number(row % 100) + '\n';
            }
            if (chunk.size() >= (1 << 20) || f->bytes + chunk.size() >= target) {
                f->bytes += out.write(chunk);
                chunk.clear();
            }
        }
    }
    return *f;
}

void BM_LoadCsvPeakMemory(benchmark::State& state)
{
    TSheetFile& f = PeakFile(int(state.range(0)));
    double peakKb = 0;
    for (auto _ : state) {
        auto g = std::make_unique<TQelStringGrid>();
        g->SetFixedCols(0);
        g->SetFixedRows(0);
#if defined(__GLIBC__)
        malloc_trim(0);  // what earlier benchmarks freed does not hide this load's growth
#endif
        if (!ResetPeak()) {
            state.SkipWithError("the peak resident size cannot be reset");
            return;
        }
        const qint64 before = StatusKb("VmRSS:");
        g->LoadFromCSV(f.path);
        peakKb = double(StatusKb("VmHWM:") - before);
        benchmark::DoNotOptimize(g->RowCount());
    }
    state.counters["peak_MB"] = peakKb / 1024;
    state.counters["peak_per_file"] = peakKb * 1024 / double(std::max<qint64>(f.bytes, 1));
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

BENCHMARK(BM_DetectDelimiter)->ArgsProduct({{1000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TokenizeCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCsv)
    ->Args({100000, 8})
    ->Args({1000000, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// 0: many small cells; 1: an unclosed quote, then one-cell rows.
BENCHMARK(BM_LoadCsvPeakMemory)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveCsv)
    ->Args({100000, 8})
    ->Args({1000000, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
