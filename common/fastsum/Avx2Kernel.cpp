// SPDX-License-Identifier: GPL-3.0-or-later
// The block steps with AVX2 and FMA: the 16 slots are four registers of four
// lanes, and the block keeps running maxima of the top halves of |g| and |e|
// instead of comparisons. Built on x86-64 only; chosen at run time where the
// processor has both instruction sets.

#include <immintrin.h>

#include <climits>

#include "common/fastsum/Kernels.h"

#define FASTSUM_AVX2 __attribute__((target("avx2,fma")))

namespace fastsum::kernels {
namespace {

constexpr int kChains = kSlots / kLanes;

// For x >= 0 (and NaN with its sign cleared) x >= limit exactly when the top
// 32 bits of x are at least those of the limit, as the limit's low 32 bits
// are zero (IsBlockLimit). The limit as compared with the maximum of such
// top halves: the odd 32-bit elements against the top half minus one, the
// even ones (the bottom halves) against INT32_MAX, which nothing exceeds.
FASTSUM_AVX2 inline __m256i topHalfLimit(double limit) {
    const int32_t high = static_cast<int32_t>(std::bit_cast<uint64_t>(limit) >> 32);
    return _mm256_set_epi32(high - 1, INT32_MAX, high - 1, INT32_MAX, high - 1, INT32_MAX, high - 1, INT32_MAX);
}

// Bit k set for each term k whose |g| is not below the limit (or is a NaN):
// for the few blocks that have such terms.
FASTSUM_AVX2 inline uint64_t uncertainSteps(const BlockSteps& steps, double fractionLimit) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d limit = _mm256_set1_pd(fractionLimit);
    uint64_t mask = 0;
    for (int k = 0; k < kBlockTerms; k += kLanes) {
        const __m256d g = _mm256_andnot_pd(sign, _mm256_load_pd(steps.fraction + k));
        const int over = _mm256_movemask_pd(_mm256_cmp_pd(g, limit, _CMP_NLT_UQ));
        mask |= static_cast<uint64_t>(over) << k;
    }
    return mask;
}

// The steps of one register of terms at one scale, with their running sum
// and maximum of |g|.
struct Running {
    __m256i total;
    __m256i fractionMax;
};

// g is Y*e + (Y - w), or Y - w where Y is not refined by Y*e.
template <Recurrence kRecurrence>
FASTSUM_AVX2 inline void storeSteps(BlockSteps& out, int at, __m256d y, __m256d e, __m256d rounded, __m256d round,
                                    Running& running) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d w = _mm256_sub_pd(rounded, round);
    const __m256d g = kRecurrence == Recurrence::SquaredReciprocal || kRecurrence == Recurrence::Quotient ||
                              kRecurrence == Recurrence::SquaredQuotient
                          ? _mm256_sub_pd(y, w)
                          : _mm256_fmadd_pd(y, e, _mm256_sub_pd(y, w));
    const __m256i bits = _mm256_castpd_si256(rounded);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.roundedBits + at), bits);
    _mm256_store_pd(out.fraction + at, g);
    running.total = _mm256_add_epi64(running.total, bits);
    running.fractionMax = _mm256_max_epu32(running.fractionMax, _mm256_castpd_si256(_mm256_andnot_pd(sign, g)));
}

FASTSUM_AVX2 inline void summarize(const BlockSteps& out, const Running& running, const Limits& limits,
                                   bool residualsExact, BlockSummary& summary) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(summary.laneTotals), running.total);
    const __m256i fractionOver = _mm256_cmpgt_epi32(running.fractionMax, topHalfLimit(limits.fraction));
    summary.uncertain = _mm256_testz_si256(fractionOver, fractionOver) ? 0 : uncertainSteps(out, limits.fraction);
    summary.residualsExact = residualsExact;
}

// The values every register of a block uses.
struct Constants {
    __m256d one, round, sign, advance, scale2;
};

// One register of four slots: its terms of round r, at one scale or (with
// kPaired) at both, and its chain one round on.
template <Recurrence kRecurrence, bool kPaired>
FASTSUM_AVX2 inline void slotRegister(const Constants& k, __m256d& X, __m256d& Y, int at, BlockSteps& out,
                                      BlockSteps* out2, Running& running, Running& running2, __m256i& residualMax) {
    __m256d y, e, refined;
    if constexpr (kRecurrence == Recurrence::Reciprocal) {
        y = Y;
        e = _mm256_fnmadd_pd(X, y, k.one);
        refined = _mm256_fmadd_pd(y, e, y);
    } else if constexpr (kRecurrence == Recurrence::Divided) {
        y = _mm256_div_pd(k.one, X);
        e = _mm256_fnmadd_pd(X, y, k.one);
        refined = _mm256_fmadd_pd(y, e, y);
    } else if constexpr (kRecurrence == Recurrence::Quotient) {
        y = _mm256_div_pd(k.one, X);
        e = _mm256_setzero_pd();
        refined = y;
    } else if constexpr (kRecurrence == Recurrence::SquaredQuotient) {
        const __m256d v = _mm256_div_pd(k.one, X);
        y = _mm256_mul_pd(v, v);
        e = _mm256_setzero_pd();
        refined = y;
    } else if constexpr (kRecurrence == Recurrence::SquaredDivided) {
        const __m256d d = _mm256_mul_pd(X, X);
        y = _mm256_div_pd(k.one, d);
        e = _mm256_fnmadd_pd(d, y, k.one);
        refined = _mm256_fmadd_pd(y, e, y);
    } else {
        e = _mm256_fnmadd_pd(X, Y, k.one);
        const __m256d v = _mm256_fmadd_pd(Y, e, Y);
        y = _mm256_mul_pd(v, v);
        refined = y;
    }
    X = _mm256_add_pd(X, k.advance);
    if constexpr (kRecurrence == Recurrence::Reciprocal || kRecurrence == Recurrence::SquaredReciprocal) {
        Y = _mm256_fmadd_pd(Y, _mm256_fnmadd_pd(X, Y, k.one), Y);
    }
    storeSteps<kRecurrence>(out, at, y, e, _mm256_add_pd(refined, k.round), k.round, running);
    if constexpr (kPaired) {
        // factor * refined + 1.5 * 2^52 in one rounding, as refined would be
        // at the second scale (exactly factor times this one) plus 1.5 * 2^52.
        storeSteps<kRecurrence>(*out2, at, _mm256_mul_pd(y, k.scale2), e, _mm256_fmadd_pd(refined, k.scale2, k.round),
                                k.round, running2);
    }
    residualMax = _mm256_max_epu32(residualMax, _mm256_castpd_si256(_mm256_andnot_pd(k.sign, e)));
}

// With kPaired, the same terms also at factor times the scale into steps2
// and summaries2 (see PairedBlockFunction).
template <Recurrence kRecurrence, bool kPaired>
FASTSUM_AVX2 inline void blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,
                                BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits) {
    const Constants k = {_mm256_set1_pd(1.0), _mm256_set1_pd(kRound), _mm256_set1_pd(-0.0),
                         _mm256_set1_pd(chains.advance), _mm256_set1_pd(factor)};
    const __m256i residualLimit = topHalfLimit(limits.residual);
    __m256d X[kChains], Y[kChains];
    for (int c = 0; c < kChains; ++c) {
        X[c] = _mm256_load_pd(chains.x + kLanes * c);
        Y[c] = _mm256_load_pd(chains.y + kLanes * c);
    }
#pragma GCC unroll 1
    for (int b = 0; b < count; ++b) {
        Running running = {_mm256_setzero_si256(), _mm256_setzero_si256()};
        Running running2 = running;
        __m256i residualMax = _mm256_setzero_si256();
        BlockSteps* out2 = kPaired ? &steps2[b] : nullptr;
#pragma GCC unroll 1
        for (int r = 0; r < kRounds; ++r) {
            if constexpr (kPaired) {
                // Sixteen registers cannot hold the four chains and both
                // scales' sums at once: one register of slots at a time.
#pragma GCC unroll 1
                for (int c = 0; c < kChains; ++c) {
                    slotRegister<kRecurrence, true>(k, X[c], Y[c], kSlots * r + kLanes * c, steps[b], out2, running,
                                                    running2, residualMax);
                }
            } else {
#pragma GCC unroll 4
                for (int c = 0; c < kChains; ++c) {
                    slotRegister<kRecurrence, false>(k, X[c], Y[c], kSlots * r + kLanes * c, steps[b], out2, running,
                                                     running2, residualMax);
                }
            }
        }
        const __m256i residualOver = _mm256_cmpgt_epi32(residualMax, residualLimit);
        const bool residualsExact = _mm256_testz_si256(residualOver, residualOver);
        summarize(steps[b], running, limits, residualsExact, summaries[b]);
        if constexpr (kPaired) summarize(steps2[b], running2, limits, residualsExact, summaries2[b]);
    }
    for (int c = 0; c < kChains; ++c) {
        _mm256_store_pd(chains.x + kLanes * c, X[c]);
        _mm256_store_pd(chains.y + kLanes * c, Y[c]);
    }
}

// The block steps of one recurrence, for forRecurrence.
template <Recurrence kRecurrence, bool kPaired>
struct Avx2Run {
    FASTSUM_AVX2 static void run(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                 double factor, BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits) {
        blocks<kRecurrence, kPaired>(chains, count, steps, summaries, factor, steps2, summaries2, limits);
    }
};

}  // namespace

FASTSUM_AVX2 void Avx2Blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                             const Limits& limits) {
    forRecurrence<Avx2Run, false>(chains, count, steps, summaries, 1.0, nullptr, nullptr, limits);
}

FASTSUM_AVX2 void Avx2PairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                   double factor, BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits) {
    forRecurrence<Avx2Run, true>(chains, count, steps, summaries, factor, steps2, summaries2, limits);
}

}  // namespace fastsum::kernels
