// The block steps with AVX2 and FMA: each chain is one register of four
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

template <Recurrence kRecurrence>
FASTSUM_AVX2 inline BlockSummary block(Chains& chains, BlockSteps& out, const Limits& limits) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d round = _mm256_set1_pd(kRound);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d advance = _mm256_set1_pd(chains.advance);
    __m256d X[kChains], Y[kChains];
    for (int c = 0; c < kChains; ++c) {
        X[c] = _mm256_load_pd(chains.x + kLanes * c);
        Y[c] = _mm256_load_pd(chains.y + kLanes * c);
    }
    __m256i total = _mm256_setzero_si256();
    __m256i fractionMax = _mm256_setzero_si256();
    __m256i residualMax = _mm256_setzero_si256();
#pragma GCC unroll 1
    for (int r = 0; r < kRounds; ++r) {
#pragma GCC unroll 2
        for (int c = 0; c < kChains; ++c) {
            __m256d y, e, refined;
            if constexpr (kRecurrence == Recurrence::Reciprocal) {
                y = Y[c];
                e = _mm256_fnmadd_pd(X[c], y, one);
                refined = _mm256_fmadd_pd(y, e, y);
            } else if constexpr (kRecurrence == Recurrence::Divided) {
                y = _mm256_div_pd(one, X[c]);
                e = _mm256_fnmadd_pd(X[c], y, one);
                refined = _mm256_fmadd_pd(y, e, y);
            } else {
                const __m256d u = _mm256_fmadd_pd(Y[c], _mm256_fnmadd_pd(X[c], Y[c], one), Y[c]);
                y = _mm256_mul_pd(u, u);
                const __m256d dh = _mm256_mul_pd(X[c], X[c]);
                const __m256d dl = _mm256_fmsub_pd(X[c], X[c], dh);
                e = _mm256_fnmadd_pd(dl, y, _mm256_fnmadd_pd(dh, y, one));
                refined = y;
            }
            X[c] = _mm256_add_pd(X[c], advance);
            if constexpr (kRecurrence != Recurrence::Divided) {
                Y[c] = _mm256_fmadd_pd(Y[c], _mm256_fnmadd_pd(X[c], Y[c], one), Y[c]);
            }
            const __m256d rounded = _mm256_add_pd(refined, round);
            const __m256d w = _mm256_sub_pd(rounded, round);
            const __m256d g = _mm256_fmadd_pd(y, e, _mm256_sub_pd(y, w));
            const __m256i bits = _mm256_castpd_si256(rounded);
            const int at = kSlots * r + kLanes * c;
            _mm256_store_si256(reinterpret_cast<__m256i*>(out.roundedBits + at), bits);
            _mm256_store_pd(out.fraction + at, g);
            total = _mm256_add_epi64(total, bits);
            fractionMax = _mm256_max_epu32(fractionMax, _mm256_castpd_si256(_mm256_andnot_pd(sign, g)));
            residualMax = _mm256_max_epu32(residualMax, _mm256_castpd_si256(_mm256_andnot_pd(sign, e)));
        }
    }
    for (int c = 0; c < kChains; ++c) {
        _mm256_store_pd(chains.x + kLanes * c, X[c]);
        _mm256_store_pd(chains.y + kLanes * c, Y[c]);
    }
    BlockSummary summary;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(summary.laneTotals), total);
    const __m256i fractionOver = _mm256_cmpgt_epi32(fractionMax, topHalfLimit(limits.fraction));
    const __m256i residualOver = _mm256_cmpgt_epi32(residualMax, topHalfLimit(limits.residual));
    summary.fractionsCertain = _mm256_testz_si256(fractionOver, fractionOver);
    summary.residualsExact = _mm256_testz_si256(residualOver, residualOver);
    return summary;
}

}  // namespace

FASTSUM_AVX2 BlockSummary Avx2Block(Chains& chains, BlockSteps& steps, const Limits& limits) {
    switch (chains.recurrence) {
    case Recurrence::Reciprocal:
        return block<Recurrence::Reciprocal>(chains, steps, limits);
    case Recurrence::Divided:
        return block<Recurrence::Divided>(chains, steps, limits);
    case Recurrence::SquaredReciprocal:
        break;
    }
    return block<Recurrence::SquaredReciprocal>(chains, steps, limits);
}

}  // namespace fastsum::kernels
