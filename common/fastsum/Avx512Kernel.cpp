// SPDX-License-Identifier: GPL-3.0-or-later
// The block steps with AVX-512: the 16 slots are two registers of eight
// lanes, so that a round is two independent chains; the block keeps running
// maxima of |g| and |e| (one VRANGEPD each) and the sum of the rounded bits,
// and compares the maxima with the limits once at its end. Built on x86-64
// only; chosen at run time where the processor has AVX-512 F and DQ (with
// FMA) and the operating system saves the 512-bit registers.

#include <immintrin.h>

#include "common/fastsum/Kernels.h"

#define FASTSUM_AVX512 __attribute__((target("avx512f,avx512dq,fma")))

namespace fastsum::kernels {
namespace {

constexpr int kWidth = 8;                    // lanes of a register
constexpr int kChains = kSlots / kWidth;     // registers of a round
static_assert(kChains * kWidth == kSlots && kWidth % kLanes == 0);

// VRANGEPD's control for max(|a|, |b|) with the sign cleared. A NaN operand
// gives a NaN, which then stays the maximum: it fails every comparison below
// as "not less than" the limit.
constexpr int kMaxMagnitude = 0b1011;

// Bit k set for each term k whose |g| is not below the limit (or is a NaN):
// for the few blocks that have such terms.
FASTSUM_AVX512 inline uint64_t uncertainSteps(const BlockSteps& steps, __m512d limit) {
    uint64_t mask = 0;
    for (int k = 0; k < kBlockTerms; k += kWidth) {
        const __m512d g = _mm512_abs_pd(_mm512_load_pd(steps.fraction + k));
        mask |= static_cast<uint64_t>(_mm512_cmp_pd_mask(g, limit, _CMP_NLT_UQ)) << k;
    }
    return mask;
}

// The steps of one register of terms at one scale, with their running sum
// and maximum of |g|.
struct Running {
    __m512i total;
    __m512d fractionMax;
};

// g is Y*e + (Y - w), or Y - w where Y is not refined by Y*e.
template <Recurrence kRecurrence>
FASTSUM_AVX512 inline void storeSteps(BlockSteps& out, int at, __m512d y, __m512d e, __m512d rounded,
                                      __m512d round, Running& running) {
    const __m512d w = _mm512_sub_pd(rounded, round);
    const __m512d g = kRecurrence == Recurrence::SquaredReciprocal || kRecurrence == Recurrence::Quotient ||
                              kRecurrence == Recurrence::SquaredQuotient
                          ? _mm512_sub_pd(y, w)
                          : _mm512_fmadd_pd(y, e, _mm512_sub_pd(y, w));
    const __m512i bits = _mm512_castpd_si512(rounded);
    _mm512_store_si512(out.roundedBits + at, bits);
    _mm512_store_pd(out.fraction + at, g);
    running.total = _mm512_add_epi64(running.total, bits);
    running.fractionMax = _mm512_range_pd(running.fractionMax, g, kMaxMagnitude);
}

FASTSUM_AVX512 inline void summarize(const BlockSteps& out, const Running& running, __m512d fractionLimit,
                                     bool residualsExact, BlockSummary& summary) {
    // Lane j of the summary is lanes j and j + 4 of the register.
    alignas(64) uint64_t lanes[kWidth];
    _mm512_store_si512(lanes, running.total);
    for (int j = 0; j < kLanes; ++j) summary.laneTotals[j] = lanes[j] + lanes[j + kLanes];
    const __mmask8 fractionOver = _mm512_cmp_pd_mask(running.fractionMax, fractionLimit, _CMP_NLT_UQ);
    summary.uncertain = fractionOver == 0 ? 0 : uncertainSteps(out, fractionLimit);
    summary.residualsExact = residualsExact;
}

// With kPaired, the same terms also at factor times the scale into steps2
// and summaries2 (see PairedBlockFunction).
template <Recurrence kRecurrence, bool kPaired>
FASTSUM_AVX512 inline void blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                  double factor, BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits) {
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d round = _mm512_set1_pd(kRound);
    const __m512d advance = _mm512_set1_pd(chains.advance);
    const __m512d scale2 = _mm512_set1_pd(factor);
    const __m512d fractionLimit = _mm512_set1_pd(limits.fraction);
    const __m512d residualLimit = _mm512_set1_pd(limits.residual);
    __m512d X[kChains], Y[kChains];
    for (int c = 0; c < kChains; ++c) {
        X[c] = _mm512_load_pd(chains.x + kWidth * c);
        Y[c] = _mm512_load_pd(chains.y + kWidth * c);
    }
#pragma GCC unroll 1
    for (int b = 0; b < count; ++b) {
        Running running = {_mm512_setzero_si512(), _mm512_setzero_pd()};
        Running running2 = running;
        __m512d residualMax = _mm512_setzero_pd();
#pragma GCC unroll 4
        for (int r = 0; r < kRounds; ++r) {
#pragma GCC unroll 2
            for (int c = 0; c < kChains; ++c) {
                __m512d y, e, refined;
                if constexpr (kRecurrence == Recurrence::Reciprocal) {
                    y = Y[c];
                    e = _mm512_fnmadd_pd(X[c], y, one);
                    refined = _mm512_fmadd_pd(y, e, y);
                } else if constexpr (kRecurrence == Recurrence::Divided) {
                    y = _mm512_div_pd(one, X[c]);
                    e = _mm512_fnmadd_pd(X[c], y, one);
                    refined = _mm512_fmadd_pd(y, e, y);
                } else if constexpr (kRecurrence == Recurrence::Quotient) {
                    y = _mm512_div_pd(one, X[c]);
                    e = _mm512_setzero_pd();
                    refined = y;
                } else if constexpr (kRecurrence == Recurrence::SquaredQuotient) {
                    const __m512d v = _mm512_div_pd(one, X[c]);
                    y = _mm512_mul_pd(v, v);
                    e = _mm512_setzero_pd();
                    refined = y;
                } else if constexpr (kRecurrence == Recurrence::SquaredDivided) {
                    const __m512d d = _mm512_mul_pd(X[c], X[c]);
                    y = _mm512_div_pd(one, d);
                    e = _mm512_fnmadd_pd(d, y, one);
                    refined = _mm512_fmadd_pd(y, e, y);
                } else {
                    e = _mm512_fnmadd_pd(X[c], Y[c], one);
                    const __m512d v = _mm512_fmadd_pd(Y[c], e, Y[c]);
                    y = _mm512_mul_pd(v, v);
                    refined = y;
                }
                X[c] = _mm512_add_pd(X[c], advance);
                if constexpr (kRecurrence == Recurrence::Reciprocal || kRecurrence == Recurrence::SquaredReciprocal) {
                    Y[c] = _mm512_fmadd_pd(Y[c], _mm512_fnmadd_pd(X[c], Y[c], one), Y[c]);
                }
                const int at = kSlots * r + kWidth * c;
                storeSteps<kRecurrence>(steps[b], at, y, e, _mm512_add_pd(refined, round), round, running);
                if constexpr (kPaired) {
                    // factor * refined + 1.5 * 2^52 in one rounding, as
                    // refined would be at the second scale (exactly factor
                    // times this one) plus 1.5 * 2^52.
                    storeSteps<kRecurrence>(steps2[b], at, _mm512_mul_pd(y, scale2), e, _mm512_fmadd_pd(refined, scale2, round),
                               round, running2);
                }
                residualMax = _mm512_range_pd(residualMax, e, kMaxMagnitude);
            }
        }
        const bool residualsExact = _mm512_cmp_pd_mask(residualMax, residualLimit, _CMP_NLT_UQ) == 0;
        summarize(steps[b], running, fractionLimit, residualsExact, summaries[b]);
        if constexpr (kPaired) summarize(steps2[b], running2, fractionLimit, residualsExact, summaries2[b]);
    }
    for (int c = 0; c < kChains; ++c) {
        _mm512_store_pd(chains.x + kWidth * c, X[c]);
        _mm512_store_pd(chains.y + kWidth * c, Y[c]);
    }
}

// The block steps of one recurrence, for forRecurrence.
template <Recurrence kRecurrence, bool kPaired>
struct Avx512Run {
    FASTSUM_AVX512 static void run(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                   double factor, BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits) {
        blocks<kRecurrence, kPaired>(chains, count, steps, summaries, factor, steps2, summaries2, limits);
    }
};

}  // namespace

FASTSUM_AVX512 void Avx512Blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                 const Limits& limits) {
    forRecurrence<Avx512Run, false>(chains, count, steps, summaries, 1.0, nullptr, nullptr, limits);
}

FASTSUM_AVX512 void Avx512PairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                       double factor, BlockSteps* steps2, BlockSummary* summaries2,
                                       const Limits& limits) {
    forRecurrence<Avx512Run, true>(chains, count, steps, summaries, factor, steps2, summaries2, limits);
}

}  // namespace fastsum::kernels
