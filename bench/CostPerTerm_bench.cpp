// SPDX-License-Identifier: GPL-3.0-or-later
// What a term of the fast sums costs, against what the processor can do at
// best (bench/COST-PER-TERM.md puts the figures together):
//
//   floor/fma/...      independent fused multiply-adds, per instruction
//   floor/div/...      independent divisions, per instruction
//   floor/method/ymm/...  the method's own instructions for one term, written
//                      out by hand for four lanes (AVX2 and FMA): what the
//                      processor makes of them without a compiler in between,
//                      per term
//   floor/kernel/...   the block function of every kernel this processor runs,
//                      on Newton chains as quadsum and divergo use them, per term
//                      (harmonic-paired: both of divergo's sums at once, per
//                      term of one sum)
//
//   benchmarks --benchmark_filter=floor

#include <benchmark/benchmark.h>

#include <bit>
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
// Independent accumulators, so that latency (4 cycles) never limits the
// throughput of two ports: 16 of the 32 registers of AVX-512, 12 of the 16 of
// AVX2 (with 16, one of them and the factor would live on the stack).
constexpr int64_t kRepeats = 1 << 16;

// One loop per instruction and register width: the intrinsics must be
// inlined into a function compiled for their target.
#define NL_THROUGHPUT_LOOP(name, isa, Vector, set1, step, kAccumulators)                                  \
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
NL_THROUGHPUT_LOOP(fmaZmm, "avx512f,fma", __m512d, _mm512_set1_pd, NL_FMA512, 16)
NL_THROUGHPUT_LOOP(fmaYmm, "avx2,fma", __m256d, _mm256_set1_pd, NL_FMA256, 12)
NL_THROUGHPUT_LOOP(divZmm, "avx512f", __m512d, _mm512_set1_pd, NL_DIV512, 16)
NL_THROUGHPUT_LOOP(divYmm, "avx2", __m256d, _mm256_set1_pd, NL_DIV256, 12)

// The method's instructions for one register of four terms, as the AVX2
// kernel's computation asks for them (Fused<Avx2Base>, Blocks.h), each value
// in a register of its own and the two temporaries a and b reused: the
// residual, the refined value or the square, the rounding to an integer step,
// the fraction, the two stores, the sum of the steps, the maximum of the
// fractions, and the chain's next x and y. Before each batch, the residuals
// where it starts against their limit; after each block, its summary as the
// kernel forms it: the maximum against its limit, the lane totals and the two
// flags.
#define NL_METHOD_RESIDUAL(X, Y)                                    \
    "vmovapd %[one], %[a]\n vfnmadd231pd %[" X "], %[" Y "], %[a]\n" /* e = 1 - x*y */
#define NL_METHOD_CHAIN(X, Y)                                                       \
    "vaddpd %[advance], %[" X "], %[" X "]\n"               /* x' = x + advance */     \
    "vmovapd %[one], %[a]\n vfnmadd231pd %[" X "], %[" Y "], %[a]\n"                  \
    "vfmadd231pd %[a], %[" Y "], %[" Y "]\n"                /* y' = y + y*(1 - x'*y) */
#define NL_METHOD_TRACK(V, MAX) "vpsllq $1, %[" V "], %[" V "]\n vpmaxud %[" V "], %[" MAX "], %[" MAX "]\n"
// Series 1 (CoarseReciprocal): Y = y, refined = Y + Y*e, g = refined - w.
#define NL_METHOD_RECIPROCAL(X, Y, OFFSET)                                                 \
    NL_METHOD_RESIDUAL(X, Y)                                                               \
    "vmovapd %[" Y "], %[b]\n vfmadd231pd %[" Y "], %[a], %[b]\n"  /* refined */           \
    "vaddpd %[round], %[b], %[a]\n"                                /* w + 1.5*2^52 */     \
    "vmovapd %[a], " OFFSET "(%[out])\n vpaddq %[a], %[total], %[total]\n"                \
    "vsubpd %[round], %[a], %[a]\n vsubpd %[a], %[b], %[b]\n"     /* g = refined - w */  \
    "vmovapd %[b], 512+" OFFSET "(%[out])\n"                                              \
    NL_METHOD_TRACK("b", "fractionMax") NL_METHOD_CHAIN(X, Y)
// Series 2: v = y + y*e, Y = v*v, g = Y - w.
#define NL_METHOD_SQUARED(X, Y, OFFSET)                                                    \
    NL_METHOD_RESIDUAL(X, Y)                                                               \
    "vmovapd %[" Y "], %[b]\n vfmadd231pd %[" Y "], %[a], %[b]\n"  /* v */                 \
    "vmulpd %[b], %[b], %[b]\n"                                    /* Y = v*v */          \
    "vaddpd %[round], %[b], %[a]\n"                                /* w + 1.5*2^52 */     \
    "vmovapd %[a], " OFFSET "(%[out])\n vpaddq %[a], %[total], %[total]\n"                \
    "vsubpd %[round], %[a], %[a]\n vsubpd %[a], %[b], %[b]\n"     /* g = Y - w */        \
    "vmovapd %[b], 512+" OFFSET "(%[out])\n"                                              \
    NL_METHOD_TRACK("b", "fractionMax") NL_METHOD_CHAIN(X, Y)
// One round: the four registers of slots, their steps at 32-byte offsets.
#define NL_METHOD_ROUND(TERM, R)                                                                  \
    TERM("x0", "y0", #R "*128+0") TERM("x1", "y1", #R "*128+32") TERM("x2", "y2", #R "*128+64") \
        TERM("x3", "y3", #R "*128+96")

// A limit's top half of twice its bits, less one, in the odd elements, and
// whether a maximum stays within it (as the AVX2 kernel's allBelow).
[[gnu::target("avx2,fma")]] __m256i methodTops(double limit) {
    const int32_t high = static_cast<int32_t>((std::bit_cast<uint64_t>(limit) << 1) >> 32);
    return _mm256_set_epi32(high - 1, -1, high - 1, -1, high - 1, -1, high - 1, -1);
}
[[gnu::target("avx2,fma")]] inline bool methodWithin(__m256i max, __m256i tops) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(max, tops), tops)) == -1;
}

// A block of 64 terms at a time (four rounds), on the chains that the kernels'
// benchmark of the same series starts from.
template <bool kSquared>
[[gnu::target("avx2,fma")]] void methodPerTerm(benchmark::State& state, fastsum::Chains start, double fractionLimit,
                                               double residualLimit) {
    constexpr int kBatches = 4096;
    fastsum::BlockSteps steps[fastsum::kBatchBlocks];
    fastsum::BlockSummary summaries[fastsum::kBatchBlocks];
    const __m256i fractionTops = methodTops(fractionLimit), residualTops = methodTops(residualLimit);
    for (auto _ : state) {
        __m256d x0 = _mm256_load_pd(start.x), x1 = _mm256_load_pd(start.x + 4), x2 = _mm256_load_pd(start.x + 8),
                x3 = _mm256_load_pd(start.x + 12);
        __m256d y0 = _mm256_load_pd(start.y), y1 = _mm256_load_pd(start.y + 4), y2 = _mm256_load_pd(start.y + 8),
                y3 = _mm256_load_pd(start.y + 12);
        const __m256d one = _mm256_set1_pd(1.0), round = _mm256_set1_pd(0x1.8p52),
                      advance = _mm256_set1_pd(start.advance);
        __m256d a, b;
        for (int batch = 0; batch < kBatches; ++batch) {
            // The residuals where the batch starts, as the kernel checks them.
            __m256i residualMax = _mm256_setzero_si256();
            const __m256d xs[] = {x0, x1, x2, x3}, ys[] = {y0, y1, y2, y3};
            for (int c = 0; c < 4; ++c) {
                const __m256d e = _mm256_fnmadd_pd(xs[c], ys[c], one);
                residualMax = _mm256_max_epu32(residualMax, _mm256_slli_epi64(_mm256_castpd_si256(e), 1));
            }
            const bool residualsExact = methodWithin(residualMax, residualTops);
            for (int block = 0; block < fastsum::kBatchBlocks; ++block) {
                fastsum::BlockSteps& out = steps[block];
                __m256i total = _mm256_setzero_si256(), fractionMax = total;
                // A block of the method's instructions for TERM, on the
                // registers above.
#define NL_METHOD_BLOCK(TERM)                                                                                    \
    asm volatile(NL_METHOD_ROUND(TERM, 0) NL_METHOD_ROUND(TERM, 1) NL_METHOD_ROUND(TERM, 2) NL_METHOD_ROUND(TERM, 3) \
                 : [x0] "+x"(x0), [x1] "+x"(x1), [x2] "+x"(x2), [x3] "+x"(x3), [y0] "+x"(y0), [y1] "+x"(y1),     \
                   [y2] "+x"(y2), [y3] "+x"(y3), [total] "+x"(total), [fractionMax] "+x"(fractionMax),           \
                   [a] "=&x"(a), [b] "=&x"(b)                                                                     \
                 : [one] "x"(one), [round] "x"(round), [advance] "x"(advance), [out] "r"(&out)                    \
                 : "memory")
                if constexpr (kSquared) {
                    NL_METHOD_BLOCK(NL_METHOD_SQUARED);
                } else {
                    NL_METHOD_BLOCK(NL_METHOD_RECIPROCAL);
                }
#undef NL_METHOD_BLOCK
                fastsum::BlockSummary& summary = summaries[block];
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(summary.laneTotals), total);
                summary.uncertain = methodWithin(fractionMax, fractionTops) ? 0 : 1;
                summary.residualsExact = residualsExact;
            }
            benchmark::DoNotOptimize(steps);
            benchmark::DoNotOptimize(summaries);
        }
    }
    state.counters["per_term"] = perItem(double{kBatches} * fastsum::kBatchBlocks * fastsum::kBlockTerms);
}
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
        RegisterBenchmark("floor/method/ymm/series1", methodPerTerm<false>,
                          fastsum::CoarseReciprocalChains((int64_t{1} << 31) + 1, 2, 0x1p64), 0.5, 0x1p-34);
        RegisterBenchmark("floor/method/ymm/series2", methodPerTerm<true>, fastsum::SquaredReciprocalChains(int64_t{1} << 30),
                          0.5 - 0x1p-20, 0x1p-30);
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
                          fastsum::CoarseReciprocalChains((int64_t{1} << 31) + 1, 2, 0x1p64), 0.5, 0x1p-34);
        RegisterBenchmark(("floor/kernel/" + name + "/series2").c_str(), kernelPerTerm, kernel,
                          fastsum::SquaredReciprocalChains(int64_t{1} << 30), 0.5 - 0x1p-20, 0x1p-30);
    }
}

// Registered before main() runs the benchmarks; the heavy commands register
// theirs in main.
const bool floorRegistered = (registerFloor(), true);

}  // namespace
