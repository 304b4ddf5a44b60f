// SPDX-License-Identifier: GPL-3.0-or-later
// The block steps without a fused multiply-add, for processors that lack one
// (WebAssembly above all, where std::fma is a library routine): the exact
// residual of each reciprocal is formed from products of split operands,
// each of them exact in double (Dekker's method), instead of one fused
// operation. Split supplies that residual and refinement to the computation
// of Blocks.h, over two sets of operations:
//   ScalarDekkerOps   standard C++ on double, one term at a time (every
//                     build: the native builds compile and test it);
//   Simd128DekkerOps  WebAssembly SIMD128, two terms per f64x2 operation
//                     (built where the compiler targets wasm with -msimd128).
// Both perform the same IEEE operations in the same order on every term,
// each rounded to nearest once, so they give the same bits.
//
// Contract: x of at most 32 significant bits (d of at most 52 for the
// squares), and a residual limit of at most 2^-30: then |e| below the limit
// means e = RN(1 - x*Y), the fused kernels' e bit for bit; Y*e is rounded
// before it is added, which the callers' limits cover. Proof:
// common/fastsum/PROOFS.md, "The Dekker kernel".

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

// Every operation rounds once, as written (the build says so too: no
// contraction into fused operations).
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

#include "common/fastsum/Blocks.h"

namespace fastsum::kernels {
namespace {

// The masks that truncate a double to its top h significant bits.
constexpr uint64_t truncationMask(int h) { return ~((uint64_t{1} << (53 - h)) - 1); }

// The largest residual limit for which |e| below it proves e = RN(r).
constexpr double kLargestResidualLimit = 0x1p-30;

// The residual from split products and the refinement with Y*e rounded
// first, over the operations of Base (with mask and truncate, the AND of a
// double with a mask).
template <class Base>
struct Split : Base {
    using V = typename Base::V;
    using O = Base;
    struct Constants {
        typename Base::Mask top16, top26, top27, top37;
    };
    static Constants constants() {
        return {O::mask(truncationMask(16)), O::mask(truncationMask(26)), O::mask(truncationMask(27)),
                O::mask(truncationMask(37))};
    }
    // RN(1 - x*Y) from the split x = xh + xl (xh the top bits that xMask
    // keeps) and Y = Yh + Yl (likewise by yMask), every product exact: with
    // kSplitLow, x*Yl as xh*Yl + xl*Yl (where x has too many bits for one
    // exact product). PROOFS.md, "The Dekker kernel".
    template <bool kSplitLow>
    [[gnu::always_inline]] static V splitResidual(V one, V x, typename Base::Mask xMask, V Y,
                                                  typename Base::Mask yMask) {
        const auto xh = O::truncate(x, xMask);
        const auto xl = O::sub(x, xh);
        const auto Yh = O::truncate(Y, yMask);
        const auto Yl = O::sub(Y, Yh);
        const auto t1 = O::sub(one, O::mul(xh, Yh));
        const auto t2 = O::sub(t1, O::mul(xl, Yh));
        if constexpr (kSplitLow) {
            return O::sub(O::sub(t2, O::mul(xh, Yl)), O::mul(xl, Yl));
        } else {
            return O::sub(t2, O::mul(x, Yl));
        }
    }
    // x with at most 32 significant bits: 16 + 16 and 37 + 16 bits
    // ("residual32"); d with at most 52: 26 + 26 and 27 + 26 ("residual52").
    [[gnu::always_inline]] static V residual(const Constants& k, V one, V x, V Y) {
        return splitResidual<false>(one, x, k.top16, Y, k.top37);
    }
    [[gnu::always_inline]] static V residualOfSquare(const Constants& k, V one, V d, V Y) {
        return splitResidual<true>(one, d, k.top26, Y, k.top27);
    }
    static V correction(V Y, V e) { return O::mul(Y, e); }
    static V refine(V Y, V, V ye) { return O::add(Y, ye); }
    static V fraction(V Y, V, V ye, V w) { return O::add(ye, O::sub(Y, w)); }
    // refined * factor is exact; the sum with 1.5 * 2^52 is rounded once, as
    // at the second scale.
    static V scaled(V ye, V factor) { return O::mul(ye, factor); }
    static V roundScaled(V refined, V factor, V round) { return O::add(O::mul(refined, factor), round); }
    // The residual of y at the new x, 1 - x*y = r - advance*y, from e.
    static V newton(V y, V e, V, V advance, V) { return O::add(y, O::mul(y, O::sub(e, O::mul(advance, y)))); }
    static bool residualLimitProves(double limit) { return limit <= kLargestResidualLimit; }
};

// One term at a time: ScalarOps with truncation by a mask of bits.
struct DekkerScalarBase : ScalarOps {
    using Mask = uint64_t;
    static Mask mask(uint64_t bits) { return bits; }
    static V truncate(V v, Mask mask) { return std::bit_cast<double>(std::bit_cast<uint64_t>(v) & mask); }
};
using ScalarDekkerOps = Split<DekkerScalarBase>;

#if defined(__wasm_simd128__)
// Two terms at a time: f64x2, i64x2 and v128 operations.
struct Simd128Base {
    static constexpr int kWidth = 2;
    static constexpr bool kSummaryAfterRounds = false;
    static constexpr bool kRoundsUnrolled = false;
    static constexpr int kPairedUnroll = 0;
    using V = v128_t;
    using Mask = v128_t;
    using Bits = v128_t;
    using Max = v128_t;  // the largest top halves of |v| so far (u32 lanes)

    static V load(const double* p) { return wasm_v128_load(p); }
    static void store(double* p, V v) { wasm_v128_store(p, v); }
    static V splat(double v) { return wasm_f64x2_splat(v); }
    static V zero() { return wasm_f64x2_splat(0.0); }
    static V add(V a, V b) { return wasm_f64x2_add(a, b); }
    static V sub(V a, V b) { return wasm_f64x2_sub(a, b); }
    static V mul(V a, V b) { return wasm_f64x2_mul(a, b); }
    static V div(V a, V b) { return wasm_f64x2_div(a, b); }
    static Mask mask(uint64_t bits) { return wasm_i64x2_splat(static_cast<int64_t>(bits)); }
    static V truncate(V v, Mask mask) { return wasm_v128_and(v, mask); }
    static void storeBits(uint64_t* p, V v) { wasm_v128_store(p, v); }
    static Bits zeroBits() { return wasm_i64x2_splat(0); }
    static Bits addBits(Bits total, V v) { return wasm_i64x2_add(total, v); }
    // As the AVX2 kernel does: with the limit's low 32 bits zero
    // (IsBlockLimit), |v| < limit exactly when the top 32 bits of |v| are
    // below those of the limit; the low halves, which the maximum mixes in,
    // are masked off before the comparison.
    static Max zeroMax() { return wasm_i64x2_splat(0); }
    static Max track(Max max, V v) { return wasm_u32x4_max(max, wasm_f64x2_abs(v)); }
    static bool allBelow(Max max, double limit) {
        const int64_t top = static_cast<int64_t>(std::bit_cast<uint64_t>(limit) >> 32);
        const v128_t tops = wasm_v128_and(max, wasm_i64x2_splat(static_cast<int64_t>(0xFFFFFFFF00000000u)));
        return !wasm_v128_any_true(wasm_u32x4_gt(tops, wasm_i64x2_splat((top - 1) << 32)));
    }
    // Totals 0 hold lanes 0 and 1, totals 1 lanes 2 and 3 (a register holds
    // terms k and k + 1 with k even).
    static void laneTotals(const Bits (&totals)[kLanes / kWidth], uint64_t (&lanes)[kLanes]) {
        for (int t = 0; t < kLanes / kWidth; ++t) {
            lanes[2 * t] = static_cast<uint64_t>(wasm_i64x2_extract_lane(totals[t], 0));
            lanes[2 * t + 1] = static_cast<uint64_t>(wasm_i64x2_extract_lane(totals[t], 1));
        }
    }
};
using Simd128DekkerOps = Split<Simd128Base>;
#endif

}  // namespace

FASTSUM_DEFINE_KERNEL(Dekker, ScalarDekkerOps)
#if defined(__wasm_simd128__)
FASTSUM_DEFINE_KERNEL(Simd128, Simd128DekkerOps)
#endif

// Always there, and Automatic's choice where nothing with a fused
// multiply-add is; the SIMD128 form where the build has it.
FASTSUM_KERNEL_ENTRY(DekkerKernel) = {"dekker", false, [] { return 10; },
#if defined(__wasm_simd128__)
                                      Simd128Blocks, Simd128PairedBlocks
#else
                                      DekkerBlocks, DekkerPairedBlocks
#endif
};

}  // namespace fastsum::kernels
