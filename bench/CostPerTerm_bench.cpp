// SPDX-License-Identifier: GPL-3.0-or-later
// What a term of the fast sums costs, against what the processor can do at
// best (bench/COST-PER-TERM.md puts the figures together):
//
//   floor/fma/...      independent fused multiply-adds, 16 chains, per instruction
//   floor/div/...      independent divisions, per instruction
//   floor/kernel/...   the block function of every kernel this processor runs,
//                      on Newton chains as quadsum and divergo use them, per term
//                      (harmonic-paired: both of divergo's sums at once, per
//                      term of one sum)
//
//   benchmarks --benchmark_filter=floor

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "common/fastsum/FastSum.h"
#include "common/fastsum/Recurrences.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Seconds per counted item, shown as its inverse rate.
benchmark::Counter perItem(double items) {
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

#if defined(__x86_64__)
// 16 independent accumulators, so that latency (4 cycles) never limits the
// throughput of two ports.
constexpr int kAccumulators = 16;
constexpr int64_t kRepeats = 1 << 16;

// One loop per instruction and register width: the intrinsics must be
// inlined into a function compiled for their target.
#define NL_THROUGHPUT_LOOP(name, isa, Vector, set1, step)                                                 \
    [[gnu::target(isa)]] void name    (benchmark::State& state) {                                           \
        Vector acc[kAccumulators];                                                                         \
        for (int i = 0; i < kAccumulators; ++i) acc[i] = set1(1.0 + i * 0x1p-10);                          \
        const Vector factor = set1(1.0 - 0x1p-30);                                                         \
        for (auto _ : state) {                                                                             \
            for (int64_t r = 0; r < kRepeats; ++r) {                                                       \
                _Pragma("GCC unroll 16") for (int i = 0; i < kAccumulators; ++i) acc[i] = step(acc[i], factor); \
            }                                                                                              \
            for (int i = 0; i < kAccumulators; ++i) benchmark::DoNotOptimize(acc[i]);                      \
        }                                                                                                  \
        state.counters["per_instruction"] = perItem(static_cast<double>(kRepeats * kAccumulators));        \
    }

#define NL_FMA512(a, f) _mm512_fmadd_pd(a, f, f)
#define NL_FMA256(a, f) _mm256_fmadd_pd(a, f, f)
#define NL_DIV512(a, f) _mm512_div_pd(f, a)
#define NL_DIV256(a, f) _mm256_div_pd(f, a)
NL_THROUGHPUT_LOOP(fmaZmm, "avx512f,fma", __m512d, _mm512_set1_pd, NL_FMA512)
NL_THROUGHPUT_LOOP(fmaYmm, "avx2,fma", __m256d, _mm256_set1_pd, NL_FMA256)
NL_THROUGHPUT_LOOP(divZmm, "avx512f", __m512d, _mm512_set1_pd, NL_DIV512)
NL_THROUGHPUT_LOOP(divYmm, "avx2", __m256d, _mm256_set1_pd, NL_DIV256)
#endif

// The block function of a kernel on one kind of chain, batch after batch:
// the terms from about 2^30 on, as in the bulk of both programs' work.
void kernelPerTerm(benchmark::State& state, fastsum::Kernel kernel, fastsum::Chains start, double fractionLimit,
                   double residualLimit) {
    const fastsum::BlockFunction block = fastsum::BlockFunctionFor(kernel);
    if (block == nullptr) {
        state.SkipWithError("no block function");
        return;
    }
    constexpr int kBatches = 4096;
    fastsum::BlockSteps steps[fastsum::kBatchBlocks];
    fastsum::BlockSummary summaries[fastsum::kBatchBlocks];
    const fastsum::Limits limits = {fractionLimit, residualLimit};
    for (auto _ : state) {
        fastsum::Chains chains = start;
        for (int b = 0; b < kBatches; ++b) {
            block(chains, fastsum::kBatchBlocks, steps, summaries, limits);
            benchmark::DoNotOptimize(summaries);
        }
    }
    state.counters["per_term"] = perItem(double{kBatches} * fastsum::kBatchBlocks * fastsum::kBlockTerms);
}

// The paired block function on divergo's terms: both sums' steps, per term
// of one sum (two terms each time).
void pairedPerTerm(benchmark::State& state, fastsum::Kernel kernel) {
    const fastsum::PairedBlockFunction paired = fastsum::PairedBlockFunctionFor(kernel);
    if (paired == nullptr) {
        state.SkipWithError("no block function");
        return;
    }
    constexpr int kBatches = 4096;
    fastsum::BlockSteps steps[fastsum::kBatchBlocks], steps2[fastsum::kBatchBlocks];
    fastsum::BlockSummary summaries[fastsum::kBatchBlocks], summaries2[fastsum::kBatchBlocks];
    const fastsum::Limits limits = {0.5 - 0x1p-12 - 0x1p-19, 0x1p-34};
    const fastsum::Chains start = fastsum::ReciprocalChains(int64_t{1} << 30, 1, 0x1p48);
    for (auto _ : state) {
        fastsum::Chains chains = start;
        for (int b = 0; b < kBatches; ++b) {
            paired(chains, fastsum::kBatchBlocks, steps, summaries, 0x1p4, steps2, summaries2, limits);
            benchmark::DoNotOptimize(summaries);
            benchmark::DoNotOptimize(summaries2);
        }
    }
    state.counters["per_term"] = perItem(2.0 * kBatches * fastsum::kBatchBlocks * fastsum::kBlockTerms);
}

void registerFloor() {
    using benchmark::RegisterBenchmark;
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma")) {
        RegisterBenchmark("floor/fma/zmm", fmaZmm);
        RegisterBenchmark("floor/div/zmm", divZmm);
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        RegisterBenchmark("floor/fma/ymm", fmaYmm);
        RegisterBenchmark("floor/div/ymm", divYmm);
    }
#endif
    for (const fastsum::Kernel kernel : fastsum::BlockKernels()) {
        const std::string name = fastsum::KernelName(kernel);
        // divergo's terms 1/i at the scale of the binade [16, 32); quadsum's
        // series 1 and 2.
        RegisterBenchmark(("floor/kernel/" + name + "/harmonic").c_str(), kernelPerTerm, kernel,
                          fastsum::ReciprocalChains(int64_t{1} << 30, 1, 0x1p48), 0.5 - 0x1p-12 - 0x1p-19, 0x1p-34);
        RegisterBenchmark(("floor/kernel/" + name + "/harmonic-paired").c_str(), pairedPerTerm, kernel);
        RegisterBenchmark(("floor/kernel/" + name + "/series1").c_str(), kernelPerTerm, kernel,
                          fastsum::ReciprocalChains((int64_t{1} << 31) + 1, 2, 0x1p64), 0.5 - 0x1p-20, 0x1p-34);
        RegisterBenchmark(("floor/kernel/" + name + "/series2").c_str(), kernelPerTerm, kernel,
                          fastsum::SquaredReciprocalChains(int64_t{1} << 30), 0.5 - 0x1p-20, 0x1p-30);
    }
}

// Registered before main() runs the benchmarks; the heavy commands register
// theirs in main.
const bool floorRegistered = (registerFloor(), true);

}  // namespace
