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
    static constexpr bool kRoundsUnrolled = false;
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
    FASTSUM_TARGET static Max zeroMax() { return _mm256_setzero_si256(); }
    FASTSUM_TARGET static Max track(Max max, V v) {
        return _mm256_max_epu32(max, _mm256_castpd_si256(_mm256_andnot_pd(_mm256_set1_pd(-0.0), v)));
    }
    // For x >= 0 (and NaN with its sign cleared) x >= limit exactly when the
    // top 32 bits of x are at least those of the limit, as the limit's low
    // 32 bits are zero (IsBlockLimit). The maximum's odd 32-bit elements are
    // compared with the top half minus one, the even ones (the bottom
    // halves) with INT32_MAX, which nothing exceeds.
    FASTSUM_TARGET static bool allBelow(Max max, double limit) {
        const int32_t high = static_cast<int32_t>(std::bit_cast<uint64_t>(limit) >> 32);
        const __m256i tops =
            _mm256_set_epi32(high - 1, INT32_MAX, high - 1, INT32_MAX, high - 1, INT32_MAX, high - 1, INT32_MAX);
        const __m256i over = _mm256_cmpgt_epi32(max, tops);
        return _mm256_testz_si256(over, over);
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
