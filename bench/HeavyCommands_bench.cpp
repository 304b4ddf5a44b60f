// SPDX-License-Identifier: GPL-3.0-or-later
// The heavy computations of the three programs, each beside its plain
// reference loop, in one process and one run; at the end a table of the
// ratios own/reference (CPU time, so that other work on a shared machine
// counts less). "own" is what the program computes for its command; the
// reference loops are those kept beside it (ReferenceSums, SumFromLeft and
// SumFromRight) or, for the stagnation run and the limit tables, written
// here.
//
//   benchmarks                               the quick set (k, N = 10^8, the
//                                            stagnation run, the limit tables)
//   benchmarks --benchmark_filter=long       k, N = 2147483647 (about a minute)
//   benchmarks --benchmark_filter=.          everything
//
// A benchmark named ".../reference/..." is paired with the one of the same
// name with "own" in its place.
//
// The fast sums of quadsum and divergo run with the kernel the processor
// chooses; NL_FASTSUM_KERNEL=portable (or plain, avx2, avx512, dekker) chooses another, for
// instance the portable kernel of processors without AVX2:
//   NL_FASTSUM_KERNEL=portable benchmarks
// Built with -DNL_EXTENDED=soft on x86, the quick set also pairs the commands
// with the plain loops in the x87's arithmetic ("...-vs-x87").

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/NumberText.h"
#include "common/fastsum/FastSum.h"
#if defined(NL_EXTENDED_SOFT) && NL_EXTENDED_SOFT && (defined(__x86_64__) || defined(__i386__))
#include "common/extended/X87Float80.h"
#endif
#include "divergo/FastHarmonic.h"
#include "divergo/HarmonicSums.h"
#include "eulerlim/LimitTables.h"
#include "quadsum/ReferenceSums.h"
#include "quadsum/SeriesSums.h"
#include "bench/Commands.h"
#include "bench/RatioTable.h"

namespace {

// ---- quadsum: the command "Výpočet" ----------------------------------------

// The four plain loops (series 4 ends with its overflow from k = 1038 on).
void quadsumReference(benchmark::State& state) {
    const auto k = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(quadsum::Series1Sum(k));
        benchmark::DoNotOptimize(quadsum::Series2Sum(k));
        benchmark::DoNotOptimize(quadsum::Series3Sum(k));
        try {
            benchmark::DoNotOptimize(quadsum::Series4Sum(k));
        } catch (const Exception&) {
        }
    }
}

// The command's own computation: commands::Quadsum.
constexpr auto quadsumOwn = commands::Quadsum;

// ---- divergo: the command "Je sčítání komutativní?" -----------------------

void divergoReference(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatGeneral(divergo::SumFromLeft(n)));
        benchmark::DoNotOptimize(FormatGeneral(divergo::SumFromRight(n)));
    }
}

// What Komutativita computes once the number is read: commands::Divergo.
constexpr auto divergoOwn = commands::Divergo;

#if defined(NL_EXTENDED_SOFT) && NL_EXTENDED_SOFT && (defined(__x86_64__) || defined(__i386__))
// ---- the software arithmetic against the x87 ---------------------------------
//
// Built with the software extended arithmetic, the programs' own reference
// loops are software loops too. What a processor without an x87 must reach is
// the speed of the x87's plain loops, so on x86 the soft build also times
// these: the same plain loops in the x87 type, against the same commands.

template <class F>
F x87Series(int64_t first, int64_t last, bool addsEven, F (*denominator)(int64_t)) {
    F s = 0;
    for (int64_t n = first; n <= last; ++n) {
        const F t = F(1) / denominator(n);
        s = ((n & 1) == 0) == addsEven ? s + t : s - t;
    }
    return s;
}

void quadsumX87Reference(benchmark::State& state) {
    using F = ext::x87::Float80;
    const auto k = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(x87Series<F>(0, k, true, [](int64_t n) { return F(2 * n + 1); }));
        benchmark::DoNotOptimize(x87Series<F>(1, k, false, [](int64_t n) { return F(n * n); }));
        // Series 3 divides three times by d instead of once by d^3.
        F s = 0;
        for (int64_t n = 1; n <= k; ++n) {
            const F d = F(2 * n - 1);
            const F t = ((F(1) / d) / d) / d;
            s = (n & 1) ? s + t : s - t;
        }
        benchmark::DoNotOptimize(s);
        try {
            benchmark::DoNotOptimize(quadsum::Series4Sum(k));  // ends by k = 1037
        } catch (const Exception&) {
        }
    }
}

void divergoX87Reference(benchmark::State& state) {
    using F = ext::x87::Float80;
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        double left = 0, right = 0;
        for (int64_t i = 1; i <= n; ++i) left = (F(1) / F(i) + F(left)).roundedToDouble();
        for (int64_t i = n; i >= 1; --i) right = (F(1) / F(i) + F(right)).roundedToDouble();
        benchmark::DoNotOptimize(FormatGeneral(left));
        benchmark::DoNotOptimize(FormatGeneral(right));
    }
}
#define NL_BENCH_X87_REFERENCE 1
#endif

// ---- divergo: the stagnation run -------------------------------------------

// The run as plainly as it is defined, without its reports.
std::pair<int32_t, float> plainStagnationRun() {
    int32_t i = 0;
    float sum = 0.0f;
    for (;;) {
        ++i;
        const float previous = sum;
        const ext::Extended term = ext::Extended(1) / ext::Extended(i);
        sum = (term + previous).roundedToSingle();
        if (sum == previous) break;
    }
    return {i, sum};
}

void stagnationReference(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plainStagnationRun());
}

// The program's run: commands::Stagnation.
constexpr auto stagnationOwn = commands::Stagnation;

// ---- eulerlim: the two limit tables --------------------------------------

// The tables as plainly as they are defined, in the program's arithmetic
// (each store into a double checked): the term stored as a double, the texts
// of n and of the value, the next n formed in extended and stored.
std::vector<std::string> plainTable(int rows, double n, bool timesThousand) {
    std::vector<std::string> texts;
    for (int row = 1; row < rows; ++row) {
        const double v = ext::toDouble(eulerlim::EulerTerm(n));
        texts.push_back(FormatGeneral(n));
        texts.push_back(FormatGeneral(v));
        n = ext::toDouble(timesThousand ? ext::mul(1000, n) : ext::add(n, 30000000000000000LL));
    }
    return texts;
}

void limitTablesReference(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainTable(eulerlim::kTable1Rows, 10.0, true));
        benchmark::DoNotOptimize(plainTable(eulerlim::kTable2Rows, 1e16, false));
    }
}

constexpr auto limitTablesOwn = commands::LimitTables;

constexpr int64_t kQuickSize = 100000000;
constexpr int64_t kLargestSize = 2147483647;

void registerAll() {
    using benchmark::RegisterBenchmark;
    using benchmark::kMillisecond;
    // Each reference right before its own computation, so that both meet
    // much the same load on a shared machine.
    RegisterBenchmark("quick/quadsum/reference", quadsumReference)->Arg(kQuickSize)->Iterations(2)->Unit(kMillisecond);
    RegisterBenchmark("quick/quadsum/own", quadsumOwn)->Arg(kQuickSize)->Iterations(2)->Unit(kMillisecond);
    RegisterBenchmark("quick/divergo/reference", divergoReference)->Arg(kQuickSize)->Iterations(2)->Unit(kMillisecond);
    RegisterBenchmark("quick/divergo/own", divergoOwn)->Arg(kQuickSize)->Iterations(2)->Unit(kMillisecond);
    RegisterBenchmark("quick/stagnation/reference", stagnationReference)->Unit(kMillisecond);
    RegisterBenchmark("quick/stagnation/own", stagnationOwn)->Unit(kMillisecond);
    RegisterBenchmark("quick/limittables/reference", limitTablesReference)->Unit(kMillisecond);
    RegisterBenchmark("quick/limittables/own", limitTablesOwn)->Unit(kMillisecond);
#ifdef NL_BENCH_X87_REFERENCE
    RegisterBenchmark("quick/quadsum-vs-x87/reference", quadsumX87Reference)->Arg(kQuickSize)->Iterations(2)->Unit(kMillisecond);
    RegisterBenchmark("quick/quadsum-vs-x87/own", quadsumOwn)->Arg(kQuickSize)->Iterations(2)->Unit(kMillisecond);
    RegisterBenchmark("quick/divergo-vs-x87/reference", divergoX87Reference)->Arg(kQuickSize)->Iterations(2)->Unit(kMillisecond);
    RegisterBenchmark("quick/divergo-vs-x87/own", divergoOwn)->Arg(kQuickSize)->Iterations(2)->Unit(kMillisecond);
#endif
    RegisterBenchmark("long/quadsum/reference", quadsumReference)->Arg(kLargestSize)->Iterations(1)->Unit(kMillisecond);
    RegisterBenchmark("long/quadsum/own", quadsumOwn)->Arg(kLargestSize)->Iterations(1)->Unit(kMillisecond);
    RegisterBenchmark("long/divergo/reference", divergoReference)->Arg(kLargestSize)->Iterations(1)->Unit(kMillisecond);
    RegisterBenchmark("long/divergo/own", divergoOwn)->Arg(kLargestSize)->Iterations(1)->Unit(kMillisecond);
}

bool hasFilter(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_filter", std::strlen("--benchmark_filter")) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Without a filter, the quick set only.
    std::vector<char*> args(argv, argv + argc);
    char quickFilter[] = "--benchmark_filter=^quick/";
    if (!hasFilter(argc, argv)) args.push_back(quickFilter);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    registerAll();
    benchmark::AddCustomContext("fast-sum kernel",
                                fastsum::KernelName(fastsum::ResolvedKernel(fastsum::Kernel::Automatic)));
    bench::RatioReporter reporter({"/reference", "/own", "computation", "reference s", "own s"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
