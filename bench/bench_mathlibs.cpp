// Cost of the library functions on ordinary and on huge arguments; the huge
// ones must cost about the same as the ordinary ones (closed forms, bounds).
#include "MiscMathLib.h"
#include "ZuvMathsLib.h"

#include <benchmark/benchmark.h>

#include <initializer_list>

namespace {

// The library object and the parameter list are built once, outside the timed loop. Each iteration
// passes the function by its name, so a call is timed from the name to the result. errType and
// errParam are reused across calls and never checked, so a call that reports an error is timed the
// same way as one that returns a value.
template <typename Lib>
void Run(benchmark::State& state, const char* name, std::initializer_list<double> args)
{
    Lib lib;
    TParamList params;
    for (double a : args)
        params.Add(a);
    const QString fn = QString::fromLatin1(name);
    int errType = 0, errParam = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lib.CalcFunction(fn, params, errType, errParam));
}

void BM_Gamma_Ordinary(benchmark::State& s) { Run<TZuvMathsLib>(s, "GAMMA", {7.5}); }
void BM_Gamma_Recurrence(benchmark::State& s) { Run<TZuvMathsLib>(s, "GAMMA", {999.5}); }
void BM_Gamma_Huge(benchmark::State& s) { Run<TZuvMathsLib>(s, "GAMMA", {1e15}); }
void BM_InvGamma_HugeNegative(benchmark::State& s)
{
    Run<TZuvMathsLib>(s, "INVGAMMA", {-1e15 + 0.5});
}
// Both arguments are 1e300, so this times the huge case with two huge parameters at once.
void BM_Beta_Huge(benchmark::State& s) { Run<TZuvMathsLib>(s, "BETA", {1e300, 1e300}); }
void BM_IncompBeta_Ordinary(benchmark::State& s)
{
    Run<TZuvMathsLib>(s, "INCOMPBETA", {0.3, 2, 3});
}
void BM_IncompBeta_Million(benchmark::State& s)
{
    Run<TZuvMathsLib>(s, "INCOMPBETA", {0.5001, 1e6, 1e6});
}
void BM_IncompBeta_Huge(benchmark::State& s)
{
    Run<TZuvMathsLib>(s, "INCOMPBETA", {0.3, 2, 1e300});
}
void BM_ZuvFact_Max(benchmark::State& s) { Run<TZuvMathsLib>(s, "ZUVFACT", {1754}); }
// The template accepts any library type with this CalcFunction, so the finance library is timed
// the same way; the third argument is 1e300.
void BM_CumInt_HugePeriods(benchmark::State& s)
{
    Run<TFinanceMathLib>(s, "CUMINT", {100, 0, 1e300});
}

}  // namespace

BENCHMARK(BM_Gamma_Ordinary);
BENCHMARK(BM_Gamma_Recurrence);
BENCHMARK(BM_Gamma_Huge);
BENCHMARK(BM_InvGamma_HugeNegative);
BENCHMARK(BM_Beta_Huge);
BENCHMARK(BM_IncompBeta_Ordinary);
BENCHMARK(BM_IncompBeta_Million);
BENCHMARK(BM_IncompBeta_Huge);
BENCHMARK(BM_ZuvFact_Max);
BENCHMARK(BM_CumInt_HugePeriods);
BENCHMARK_MAIN();
