// SPDX-License-Identifier: GPL-3.0-or-later
// The block steps of Blocks.h with AVX2 and FMA: the 16 slots are four
// registers of four lanes, and the block keeps running maxima of the top
// halves of |g| and |e| instead of comparisons. On x86-64 only; run where
// the processor has both instruction sets.

#if defined(__x86_64__)
#include <immintrin.h>

#include <climits>

#define FASTSUM_TARGET __attribute__((target("avx2,fma")))
#include "common/fastsum/Blocks.h"

namespace fastsum::kernels {
namespace {

struct Avx2Base {
    static constexpr int kWidth = 4;
    static constexpr bool kSummaryAfterRounds = false;
    static constexpr bool kRoundsUnrolled = true;
    // Sixteen registers cannot hold the four chains and both scales' sums
    // at once: a paired round takes one register of slots at a time.
    static constexpr int kPairedUnroll = 1;
    using V = __m256d;
    using Bits = __m256i;
    using Max = __m256i;  // the largest top halves of |v| so far (u32 elements)

    FASTSUM_TARGET static V load(const double* p) { return _mm256_load_pd(p); }
    FASTSUM_TARGET static void store(double* p, V v) { _mm256_store_pd(p, v); }
    FASTSUM_TARGET static V splat(double v) { return _mm256_set1_pd(v); }
    FASTSUM_TARGET static V zero() { return _mm256_setzero_pd(); }
    FASTSUM_TARGET static V add(V a, V b) { return _mm256_add_pd(a, b); }
    FASTSUM_TARGET static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    FASTSUM_TARGET static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    FASTSUM_TARGET static V div(V a, V b) { return _mm256_div_pd(a, b); }
    FASTSUM_TARGET static V fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    FASTSUM_TARGET static V fnma(V a, V b, V c) { return _mm256_fnmadd_pd(a, b, c); }
    FASTSUM_TARGET static void storeBits(uint64_t* p, V v) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(p), _mm256_castpd_si256(v));
    }
    FASTSUM_TARGET static Bits zeroBits() { return _mm256_setzero_si256(); }
    FASTSUM_TARGET static Bits addBits(Bits total, V v) { return _mm256_add_epi64(total, _mm256_castpd_si256(v)); }
    // The bits of |v| shifted left by one (the sign shifted out): their top
    // 32 bits order as the magnitudes do, NaNs above all, and the shift needs
    // no mask in a register.
    FASTSUM_TARGET static Max zeroMax() { return _mm256_setzero_si256(); }
    FASTSUM_TARGET static Max track(Max max, V v) {
        return _mm256_max_epu32(max, _mm256_slli_epi64(_mm256_castpd_si256(v), 1));
    }
    // For x >= 0 (and NaN with its sign cleared) x >= limit exactly when the
    // top 32 bits of 2x's bits are at least those of the limit's, as the
    // limit's low 32 bits are zero (IsBlockLimit). The maximum's odd 32-bit
    // elements (those top halves) must be at most the limit's top half minus
    // one, unsigned; the even ones (bottom halves) are compared with
    // UINT32_MAX, which nothing exceeds.
    FASTSUM_TARGET static bool allBelow(Max max, double limit) {
        const uint64_t high = (std::bit_cast<uint64_t>(limit) << 1) >> 32;
        const __m256i tops = _mm256_set1_epi64x(static_cast<int64_t>(((high - 1) << 32) | 0xFFFFFFFFu));
        const __m256i within = _mm256_cmpeq_epi32(_mm256_max_epu32(max, tops), tops);
        return _mm256_movemask_epi8(within) == -1;
    }
    FASTSUM_TARGET static void laneTotals(const Bits (&totals)[1], uint64_t (&lanes)[kLanes]) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), totals[0]);
    }
};

using Avx2Ops = Fused<Avx2Base>;

// Below AVX-512 (eight lanes), above the portable kernel.
int avx2Rank() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? 40 : -1;
}

}  // namespace

FASTSUM_DEFINE_KERNEL(Avx2, Avx2Ops)
FASTSUM_KERNEL_ENTRY(Avx2Kernel) = {"avx2", true, avx2Rank, Avx2Blocks, Avx2PairedBlocks};

}  // namespace fastsum::kernels

#else
#include "common/fastsum/Kernels.h"
namespace fastsum::kernels {
FASTSUM_ABSENT_KERNEL(Avx2Kernel, "avx2");
}
#endif
