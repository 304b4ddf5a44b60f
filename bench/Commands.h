// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs' commands as benchmarks: what each command computes once its
// input is read, the texts included. The benchmarks of the fast sums put
// them beside their plain reference loops, those of the histories beside
// the histories of their results.

#include <cstdint>
#include <string>

#include "common/NumberText.h"
#include "divergo/FastHarmonic.h"
#include "divergo/HarmonicSums.h"
#include "eulerlim/LimitTables.h"
#include "quadsum/SeriesSums.h"

namespace commands {

// What each command computes, for any benchmark: Google Benchmark's below,
// the WebAssembly programs' (bench/wasm) directly.

// "Výpočet": the nine texts (or the texts up to the error), the series
// formed as the program forms them.
inline auto QuadsumOnce(int32_t k) { return quadsum::SeriesTextsFor(k); }

// "Je sčítání komutativní?" once N is read: both sums and their texts.
struct DivergoTexts {
    std::string left, right;
};
inline DivergoTexts DivergoOnce(int32_t n) {
    const divergo::HarmonicSums sums = divergo::FastHarmonicSums(n);
    return {FormatGeneral(sums.left), FormatGeneral(sums.right)};
}

}  // namespace commands

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>

namespace commands {

inline void Quadsum(benchmark::State& state) {
    const auto k = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(QuadsumOnce(k));
}

inline void Divergo(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(DivergoOnce(n));
}

// "Je harm. řada konvergentní?" with its 209 reports going nowhere.
inline void Stagnation(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(divergo::StagnationRun([](const divergo::StagnationState&) {}));
}

// eulerlim's two tables as its main window fills them.
inline void LimitTables(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(eulerlim::LimitTable1());
        benchmark::DoNotOptimize(eulerlim::LimitTable2());
    }
}

}  // namespace commands
#endif
