// SPDX-License-Identifier: GPL-3.0-or-later
// The histories of quadsum's series sums and of divergo's order of summation
// against the commands whose results they trace, in one process, in
// WebAssembly under node: the pairs of history_benchmarks (the native side)
// at k, N = 10^6 and 10^8, with its table of the ratios history/command.
// After a warm-up, the fastest of a few runs of each counts, in processor
// time, each command right before its history.
//
//   History_wasm [repetitions [size ...]]
//       3 runs, k, N = 10^6 and 10^8 unless given
//
// bench/wasm/history.sh builds it as the web core is built (the target
// nlhistory-bench of the emscripten build) and runs it, then
// history_benchmarks.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fastsum/FastSum.h"
#include "divergo/HarmonicHistory.h"
#include "quadsum/SeriesHistory.h"
#include "bench/Commands.h"
#include "bench/RatioTable.h"
#include "bench/wasm/ProcessorTime.h"

namespace {

// Something of each result, so that no computation is left out.
volatile size_t sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<int32_t> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(static_cast<int32_t>(std::strtol(argv[i], nullptr, 10)));
    if (sizes.empty()) sizes = {1000000, 100000000};
    std::printf("kernel %s, fastest of %d runs\n",
                fastsum::KernelName(fastsum::ResolvedKernel(fastsum::Kernel::Automatic)), repetitions);

    // Once each before the clock: under node the module's code is compiled
    // for speed only once it has run a while, the histories' texts and
    // errors (MPFR) later than the sums, whose loops run long at once.
    for (int warm = 0; warm < 3; ++warm) {
        sink = sink + commands::QuadsumOnce(1000000).error.size() + quadsum::SeriesHistories(1000000)[0].rows.size() +
               commands::DivergoOnce(1000000).left.size() + divergo::OrderHistory(1000000, '.').size();
    }

    bench::RatioTable table("/command", "/history", "history", "command s", "history s");
    for (const int32_t size : sizes) {
        const std::string at = "/" + std::to_string(size);
        const double quadsumCommand =
            fastest(repetitions, [&] { sink = sink + commands::QuadsumOnce(size).error.size(); });
        const double quadsumHistory =
            fastest(repetitions, [&] { sink = sink + quadsum::SeriesHistories(size)[0].rows.size(); });
        const double orderCommand =
            fastest(repetitions, [&] { sink = sink + commands::DivergoOnce(size).left.size(); });
        const double orderHistory = fastest(repetitions, [&] { sink = sink + divergo::OrderHistory(size, '.').size(); });
        std::printf("k, N = %d: quadsum command %.3f s, history %.3f s; order command %.3f s, history %.3f s\n", size,
                    quadsumCommand, quadsumHistory, orderCommand, orderHistory);
        table.record("quadsum/command" + at, quadsumCommand);
        table.record("quadsum/history" + at, quadsumHistory);
        table.record("order/command" + at, orderCommand);
        table.record("order/history" + at, orderHistory);
    }
    table.print();
    return 0;
}
