// SPDX-License-Identifier: GPL-3.0-or-later
// The histories of the results against the commands whose results they
// trace, in one process and one run; at the end a table of the ratios
// history/command (CPU time). A benchmark ".../command/..." is paired with
// the one of the same name with "history" in its place.
//
//   history_benchmarks                               k, N = 10^6 and 10^8,
//                                                    the stagnation run, the tables
//   history_benchmarks --benchmark_filter=/1000000/  only k, N = 10^6
//
// NL_FASTSUM_KERNEL chooses the kernel of the fast sums, as for the
// benchmarks of the commands.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/NumberText.h"
#include "common/fastsum/FastSum.h"
#include "divergo/FastHarmonic.h"
#include "divergo/HarmonicHistory.h"
#include "divergo/HarmonicSums.h"
#include "eulerlim/LimitHistory.h"
#include "eulerlim/LimitTables.h"
#include "quadsum/SeriesHistory.h"
#include "quadsum/SeriesSums.h"
#include "bench/Commands.h"
#include "bench/RatioTable.h"

namespace {

void quadsumHistory(benchmark::State& state) {
    const auto k = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(quadsum::SeriesHistories(k));
}

void orderHistory(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(divergo::OrderHistory(n, '.'));
}

void stagnationHistory(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(divergo::StagnationHistory());
}

void tablesHistory(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(eulerlim::LimitHistoryOf(eulerlim::LimitValues1()));
        benchmark::DoNotOptimize(eulerlim::LimitHistoryOf(eulerlim::LimitValues2()));
    }
}

void registerAll() {
    using benchmark::kMillisecond;
    using benchmark::RegisterBenchmark;
    for (const int64_t size : {int64_t{1000000}, int64_t{100000000}}) {
        const int iterations = size > 1000000 ? 2 : 20;
        // Each command right before its history, so that both meet much the
        // same load on a shared machine.
        RegisterBenchmark("quadsum/command", commands::Quadsum)->Arg(size)->Iterations(iterations)->Unit(kMillisecond);
        RegisterBenchmark("quadsum/history", quadsumHistory)->Arg(size)->Iterations(iterations)->Unit(kMillisecond);
        RegisterBenchmark("order/command", commands::Divergo)->Arg(size)->Iterations(iterations)->Unit(kMillisecond);
        RegisterBenchmark("order/history", orderHistory)->Arg(size)->Iterations(iterations)->Unit(kMillisecond);
    }
    RegisterBenchmark("stagnation/command", commands::Stagnation)->Unit(kMillisecond);
    RegisterBenchmark("stagnation/history", stagnationHistory)->Unit(kMillisecond);
    RegisterBenchmark("tables/command", commands::LimitTables)->Unit(kMillisecond);
    RegisterBenchmark("tables/history", tablesHistory)->Unit(kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::AddCustomContext("fast-sum kernel",
                                fastsum::KernelName(fastsum::ResolvedKernel(fastsum::Kernel::Automatic)));
    bench::RatioReporter reporter({"/command", "/history", "history", "command s", "history s"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
