// SPDX-License-Identifier: GPL-3.0-or-later
// The block steps without a fused multiply-add, for processors that lack one
// (WebAssembly above all, where std::fma is a library routine): the exact
// residual of each reciprocal is formed from products of split operands,
// each of them exact in double (Dekker's method), instead of one fused
// operation. Two forms of one computation:
//   ScalarOps    standard C++ on double, one term at a time (every build:
//                the native builds compile and test it);
//   Simd128Ops   WebAssembly SIMD128, two terms per f64x2 operation (built
//                where the compiler targets wasm with -msimd128).
// Both perform the same IEEE operations in the same order on every term,
// each rounded to nearest once, so they give the same bits.
//
// What differs from the fused kernels (Fused in Blocks.h)
//
// The fused kernels form, for x = d/C and a double Y close to C/d,
//   e = RN(1 - x*Y),   refined = RN(Y + Y*e),   g = RN(Y*e + (Y - w)).
// This kernel forms the same e, bit for bit, whenever |e| < 2^-30 (below),
// and the other two with Y*e rounded first:
//   ye = RN(Y*e),      refined = RN(Y + ye),    g = RN(ye + (Y - w)).
// Against the fused forms that adds one rounding of ye: at most 2^-53 |Y e|.
// Where the callers prove their steps (quadsum/FastSeries.cpp,
// divergo/FastHarmonic.cpp), |Y e| is below 2^41 * 2^-34 = 2^7 (series 1),
// 2^44 * 2^-34 = 2^10 (the harmonic sums) or 2^50 * 2^-53 = 2^-3 (the
// divided terms), so the extra error is below 2^-43; each caller's limit
// keeps more than 2^-21 in reserve beyond its own bounds, so a step that
// passes the limits is the plain loop's step here as there. Series 2's chains
// form v = RN(y + RN(y*e)) instead of RN(y + y*e): relative 2^-83 more, on
// a bound of 3.02 * 2^-53. The step w and the fraction g of a term may thus
// differ from a fused kernel's in their last bits, and a term within about
// 2^-43 of a limit may be certain in one and uncertain in the other; the
// certain steps are the same integers (the one nearest C/d), so the sums are
// the same bit for bit.
//
// The quotients (Quotient, SquaredQuotient) need neither residual nor
// refinement: Y is one division (and for squares one product), the same
// IEEE operations as in every kernel, so w and g are the fused kernels'
// bit for bit. This is the kernel they are for: here a division costs less
// than the exact residual and its refinement, where with fused operations
// the chains cost less than a division (bench/COST-PER-TERM.md).
//
// The exact residual without a fused operation
//
// For a double a with A significant bits, "a truncated to h bits" (the low
// 53 - h bits of its significand cleared, one AND) is a_h, and a_l = a - a_h
// is exact, below 2^(E-h+1) for a in [2^E, 2^(E+1)), and a multiple of the
// last place of a: it has at most A - h significant bits. A product of two
// doubles with at most 53 significant bits between them is exact.
//
// residual32: x with at most 32 significant bits (every x of the chains and
// divisions here: x = d/C with d = 2n+1 < 2^32, or n/2^32 or i/C with
// n, i < 2^31; ReciprocalChains and SquaredReciprocalChains keep x exact).
// x = xh + xl, xh x truncated to 16 bits and xl of at most 16 bits;
// Y = Yh + Yl, Yh Y truncated to 37 bits and Yl of at most 16 bits. So xh*Yh
// (16 + 37 bits), xl*Yh (16 + 37) and x*Yl (32 + 16) are exact. Let
// r = 1 - x*Y (real), x in [2^a, 2^(a+1)), Y in [2^b, 2^(b+1)), and x*Y in
// [1/2, 2), so that -2 <= a + b <= 0:
//   t1 = RN(1 - xh*Yh)    1 and xh*Yh are multiples of 2^(a+b-51), and
//                         |t1| = |r + xl*Yh + x*Yl| < |r| + 2^(a+b-13) is
//                         below 2^(a+b+2): exact;
//   t2 = RN(t1 - xl*Yh)   all multiples of 2^(a+b-67) (the last place of x
//                         is at least 2^(a-31), that of Yh 2^(b-36)), and
//                         |t2| = |r + x*Yl| < |r| + 2^(a+b-35) is below
//                         2^(a+b-14) for |r| < 2^-17: exact;
//   e  = RN(t2 - x*Yl)    = RN(r), one rounding of the exact residual, as a
//                         fused operation gives it.
// Whatever r, each of the three roundings moves its partial sum by at most
// 2^-53 times its magnitude, at most 1 + |r|, so |e - r| <= 2^-51 (1 + |r|).
// So |e| < 2^-30 means |r| < 2^-29: x*Y lies in [1/2, 2) and every partial
// sum was exact, e = RN(r). The callers' residual limits (2^-34 and 2^-30)
// are met by this kernel exactly where a fused one meets them, with the
// same e. A limit above 2^-30 is refused: the block then reports residuals
// that are not exact.
//
// residual52: d with at most 52 significant bits (d = x*x = n^2/2^64 of the
// divided squares, exact for n < 2^26). d = dh + dl, dh d truncated to
// 26 bits and dl of at most 26; Y = Yh + Yl, Yh truncated to 27 bits and Yl
// of at most 26. The four products are exact (at most 53 bits each). With
// d in [2^a, 2^(a+1)), Y in [2^b, 2^(b+1)), r = 1 - d*Y and d*Y in [1/2, 2):
//   t1 = RN(1 - dh*Yh)   multiples of 2^(a+b-51), |t1| < |r| + 2^(a+b-22):
//                        exact;
//   t2 = RN(t1 - dl*Yh)  multiples of 2^(a+b-77), |t2| = |r + dh*Yl + dl*Yl|
//                        < |r| + 2^(a+b-25) + 2^(a+b-50), below 2^(a+b-24)
//                        for |r| < 2^-28: exact;
//   t3 = RN(t2 - dh*Yl)  multiples of 2^(a+b-77), |t3| = |r + dl*Yl| below
//                        2^(a+b-24): exact;
//   e  = RN(t3 - dl*Yl)  = RN(r).
// As above |e - r| <= 2^-50 (1 + |r|), and |e| < 2^-30 means e = RN(r).
//
// No operand comes near the ends of the double range: x*Y is close to 1, and
// the smallest product, of two low parts, is about 2^-100.
//
// The chains: the Newton step for the next round's x' = x + advance needs
// the residual of y at x', 1 - x'*y = r - advance*y; it is formed as
// RN(e - RN(advance*y)), and y' = RN(y + RN(y * that)). Unlike e, nothing
// here needs to be exact: the chain only has to stay close enough for the
// next residual to pass its limit, which the residual check verifies term by
// term (y' is within a relative 2^-52 + (advance*y)^2 of 1/x', as the fused
// step is within 2^-53 + (advance*y)^2).
//
// The paired form: with factor a power of two, the chains at factor * C hold
// x/factor and factor * y exactly, and truncation commutes with that scaling,
// so e, and factor times ye, Y and refined, are what the block function
// forms at that scale; refined * factor + 1.5 * 2^52 is one rounding of the
// exact factor * refined plus 1.5 * 2^52. So the paired form gives at both
// scales what the block function gives at each.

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
    static constexpr bool kRoundsUnrolled = false;
    static constexpr bool kPairedOneRegister = false;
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

}  // namespace fastsum::kernels
