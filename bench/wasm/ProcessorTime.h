// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The processor time of the benchmarks without Google Benchmark (not built
// for wasm): node's own under node, the process's natively, so that other
// work on a shared machine counts less.

#include <algorithm>
#include <functional>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The processor time node has used, in seconds.
EM_JS(double, processorSeconds, (), {
    const usage = process.cpuUsage();
    return (usage.user + usage.system) / 1e6;
});
#else
#include <ctime>

inline double processorSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
#endif

// The fastest of `repetitions` runs, in seconds of processor time.
inline double fastest(int repetitions, const std::function<void()>& run) {
    double best = 1e300;
    for (int r = 0; r < repetitions; ++r) {
        const double start = processorSeconds();
        run();
        best = std::min(best, processorSeconds() - start);
    }
    return best;
}
