// SPDX-License-Identifier: GPL-3.0-or-later
// The block steps of Blocks.h with AVX-512: the 16 slots are two registers
// of eight lanes, so that a round is two independent chains; the block keeps
// running maxima of |g| and |e| (one VRANGEPD each) and compares them with
// the limits once at its end. On x86-64 only; run where the processor has
// AVX-512 F and DQ (with FMA) and the operating system saves the 512-bit
// registers.

#if defined(__x86_64__)
#include <immintrin.h>

#define FASTSUM_TARGET __attribute__((target("avx512f,avx512dq,fma")))
#include "common/fastsum/Blocks.h"

namespace fastsum::kernels {
namespace {

// VRANGEPD's control for max(|a|, |b|) with the sign cleared. A NaN operand
// gives a NaN, which then stays the maximum: it fails every comparison as
// "not less than" the limit.
constexpr int kMaxMagnitude = 0b1011;

struct Avx512Base {
    static constexpr int kWidth = 8;
    static constexpr bool kSummaryAfterRounds = false;
    static constexpr bool kRoundsUnrolled = true;
    static constexpr int kPairedUnroll = 16;
    using V = __m512d;
    using Bits = __m512i;
    using Max = __m512d;

    FASTSUM_TARGET static V load(const double* p) { return _mm512_load_pd(p); }
    FASTSUM_TARGET static void store(double* p, V v) { _mm512_store_pd(p, v); }
    FASTSUM_TARGET static V splat(double v) { return _mm512_set1_pd(v); }
    FASTSUM_TARGET static V zero() { return _mm512_setzero_pd(); }
    FASTSUM_TARGET static V add(V a, V b) { return _mm512_add_pd(a, b); }
    FASTSUM_TARGET static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    FASTSUM_TARGET static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    FASTSUM_TARGET static V div(V a, V b) { return _mm512_div_pd(a, b); }
    FASTSUM_TARGET static V fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
    FASTSUM_TARGET static V fnma(V a, V b, V c) { return _mm512_fnmadd_pd(a, b, c); }
    FASTSUM_TARGET static void storeBits(uint64_t* p, V v) { _mm512_store_si512(p, _mm512_castpd_si512(v)); }
    FASTSUM_TARGET static Bits zeroBits() { return _mm512_setzero_si512(); }
    FASTSUM_TARGET static Bits addBits(Bits total, V v) { return _mm512_add_epi64(total, _mm512_castpd_si512(v)); }
    FASTSUM_TARGET static Max zeroMax() { return _mm512_setzero_pd(); }
    FASTSUM_TARGET static Max track(Max max, V v) { return _mm512_range_pd(max, v, kMaxMagnitude); }
    FASTSUM_TARGET static bool allBelow(Max max, double limit) {
        return _mm512_cmp_pd_mask(max, _mm512_set1_pd(limit), _CMP_NLT_UQ) == 0;
    }
    // Lane j of the summary is lanes j and j + 4 of the register.
    FASTSUM_TARGET static void laneTotals(const Bits (&totals)[1], uint64_t (&lanes)[kLanes]) {
        alignas(64) uint64_t all[kWidth];
        _mm512_store_si512(all, totals[0]);
        for (int j = 0; j < kLanes; ++j) lanes[j] = all[j] + all[j + kLanes];
    }
};

using Avx512Ops = Fused<Avx512Base>;

// The fastest there is. libgcc reports AVX-512 only where XCR0 shows the
// operating system saving the mask and upper registers.
int avx512Rank() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("fma")
               ? 50
               : -1;
}

}  // namespace

FASTSUM_DEFINE_KERNEL(Avx512, Avx512Ops)
FASTSUM_KERNEL_ENTRY(Avx512Kernel) = {"avx512", true, avx512Rank, Avx512Blocks, Avx512PairedBlocks};

}  // namespace fastsum::kernels

#else
#include "common/fastsum/Kernels.h"
namespace fastsum::kernels {
FASTSUM_ABSENT_KERNEL(Avx512Kernel, "avx512");
}
#endif
