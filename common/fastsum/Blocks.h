// SPDX-License-Identifier: GPL-3.0-or-later
// The block steps of FastSum.h, written once: the block around the terms of
// every recurrence (Newton chains, divisions, quotients, their squared
// forms; Recurrences.h), as templates over the operations of one
// instruction set. Each kernel file supplies only an `Ops` class and
// includes this header once:
//
//   kWidth                  lanes of a register V (a divisor of kSlots)
//   V, Bits, Max            a register of doubles, of running 64-bit sums,
//                           of running maxima of magnitudes
//   Constants, constants()  whatever the kernel's residuals need besides
//                           the splatted values below (masks, ...)
//   load, store, splat, zero, add, sub, mul, div    IEEE operations, each
//                           rounded to nearest once, lane by lane
//   residual(own, one, x, Y)  RN(1 - x*Y) for x of at most 32 significant
//                           bits
//   residualOfSquare(own, one, d, Y)  the same for d of at most 52 bits
//   correction(Y, e)        what refine and fraction add to Y: e where a
//                           fused multiply-add forms Y + Y*e at once,
//                           RN(Y*e) where it does not (Dekker)
//   refine(Y, e, c)         RN(Y + Y*e)
//   fraction(Y, e, c, w)    RN(Y*e + (Y - w))
//   scaled(c, factor)       c at the second scale of a paired block
//   roundScaled(refined, factor, round)  RN(factor*refined + round)
//   newton(y, e, x, advance, one)  the chain's next y at the new x, from
//                           y's residual e at the old one
//   storeBits, zeroBits, addBits      the rounded bits and their sums
//   zeroMax, track, allBelow          the largest |v| against a limit
//   laneTotals              the summary's four lanes from the sums
//   residualLimitProves(l)  whether |e| < l proves e exact (see PROOFS.md)
//   kSummaryAfterRounds     whether the sums and maxima are formed after the
//                           rounds from the stored steps, so that the
//                           compiler may vectorize the slots' loop (the
//                           portable kernel)
//   kRoundsUnrolled, kPairedUnroll  how the loops unroll: the rounds of a
//                           block, and the registers of a paired round (1:
//                           one at a time, where the registers cannot hold
//                           all chains and both scales' sums; 0: as the
//                           compiler chooses; 16: all)
// and defines FASTSUM_TARGET (its target attribute, if any) before it
// includes this header. ScalarOps and Fused below are the shared parts:
// one term at a time on double, and the residual and refinement by fused
// multiply-adds. Everything here has internal linkage: each kernel's copy is
// compiled for that kernel's target alone.
//
// The recurrences themselves, and the terms each forms, are in
// Recurrences.h, which this header reads for the kernel's target; a new
// instruction set is one more kernel file, <Name>Kernel.cpp, with its entry
// (Kernels.h).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/BitCast.h"
#include "common/Contract.h"
#include "common/fastsum/Kernels.h"
#include "common/fastsum/Recurrences.h"

// The target of the including kernel file, on every function here.
#ifndef FASTSUM_TARGET
#define FASTSUM_TARGET
#endif

namespace fastsum::kernels {
namespace {

// The values every register of a block uses.
template <class Ops>
struct Constants {
    typename Ops::V one, round, advance, factor;
    typename Ops::Constants own;
};

// One register of terms: Y close to W, its residual e, the correction c
// (see Ops::correction) and the value to round.
template <class Ops>
struct Term {
    typename Ops::V Y, e, c, refined;
};

}  // namespace
}  // namespace fastsum::kernels

// The terms of every recurrence, compiled here for this kernel's target.
#define FASTSUM_RECURRENCE_TERMS
#include "common/fastsum/Recurrences.h"
#undef FASTSUM_RECURRENCE_TERMS

namespace fastsum::kernels {
namespace {

// The running sums of one scale of a block.
template <class Ops>
struct Running {
    static constexpr int kTotals = Ops::kWidth >= kLanes ? 1 : kLanes / Ops::kWidth;
    typename Ops::Bits totals[kTotals];
    typename Ops::Max fractionMax;
};

// The steps of one register at one scale, with the running sums: `value`
// rounded to an integer w (`rounded`, w + 1.5 * 2^52) and its fraction g.
template <class Ops, Recurrence kRecurrence>
[[gnu::always_inline]] FASTSUM_TARGET inline void storeSteps(const Constants<Ops>& k, BlockSteps& out, int at,
                                                             typename Ops::V Y, typename Ops::V e, typename Ops::V c,
                                                             typename Ops::V value, typename Ops::V rounded,
                                                             Running<Ops>& running) {
    const auto w = Ops::sub(rounded, k.round);
    const auto g = fractionOfRounded(kRecurrence) ? Ops::sub(value, w) : Ops::fraction(Y, e, c, w);
    Ops::storeBits(out.roundedBits + at, rounded);
    Ops::store(out.fraction + at, g);
    if constexpr (!Ops::kSummaryAfterRounds) {
        constexpr int W = Ops::kWidth;
        auto& total = running.totals[W >= kLanes ? 0 : (at % kLanes) / W];
        total = Ops::addBits(total, rounded);
        running.fractionMax = Ops::track(running.fractionMax, g);
    }
}

// Bit k set for each term k whose |g| is not below the limit (or is a NaN):
// for the few blocks that have such terms.
FASTSUM_TARGET inline uint64_t uncertainSteps(const BlockSteps& steps, double fractionLimit) {
    uint64_t mask = 0;
    for (int t = 0; t < kBlockTerms; ++t) {
        mask |= static_cast<uint64_t>(!(std::fabs(steps.fraction[t]) < fractionLimit)) << t;
    }
    return mask;
}

template <class Ops>
[[gnu::always_inline]] FASTSUM_TARGET inline void summarize(const BlockSteps& out, const Running<Ops>& running,
                                                            double fractionLimit, bool residualsExact,
                                                            BlockSummary& summary) {
    Ops::laneTotals(running.totals, summary.laneTotals);
    summary.uncertain = Ops::allBelow(running.fractionMax, fractionLimit) ? 0 : uncertainSteps(out, fractionLimit);
    summary.residualsExact = residualsExact;
}

// The summary from the stored steps, over whole rows (for the kernels that
// leave the vectorization of the slots to the compiler: kSummaryAfterRounds).
FASTSUM_TARGET inline void summarizeStored(const BlockSteps& out, double fractionLimit, bool residualsExact,
                                           BlockSummary& summary) {
    uint64_t total[kLanes] = {};
    for (int t = 0; t < kBlockTerms; t += kLanes) {
        for (int j = 0; j < kLanes; ++j) total[j] += out.roundedBits[t + j];
    }
    uint64_t fractionsOver = 0;  // a NaN counts
    for (int t = 0; t < kBlockTerms; ++t) fractionsOver += !(std::fabs(out.fraction[t]) < fractionLimit);
    for (int j = 0; j < kLanes; ++j) summary.laneTotals[j] = total[j];
    summary.uncertain = fractionsOver == 0 ? 0 : uncertainSteps(out, fractionLimit);
    summary.residualsExact = residualsExact;
}

// The register c of round r, at one scale or (with kPaired) at both.
// `exactBelow`: the residual limit where the call's residuals were found
// exact (0 where not), for the contract that every later residual stays
// below it.
template <class Ops, Recurrence kRecurrence, bool kPaired>
[[gnu::always_inline]] FASTSUM_TARGET inline void slotRegister(const Constants<Ops>& k, typename Ops::V& x,
                                                               typename Ops::V& y, int at, BlockSteps& out,
                                                               BlockSteps* out2, Running<Ops>& running,
                                                               Running<Ops>& running2, double exactBelow) {
    using O = Ops;
    const Term<Ops> t = termOf<Ops, kRecurrence>(k, x, y);
    if constexpr (nl::kContractsChecked && hasResidual(kRecurrence)) {
        // Contract: the chains' spacing keeps every residual below the limit
        // once the call's first ones are (PROOFS.md, "The chains between
        // their checks").
        NL_ASSERT(exactBelow == 0 || O::allBelow(O::track(O::zeroMax(), t.e), exactBelow));
    }
    storeSteps<Ops, kRecurrence>(k, out, at, t.Y, t.e, t.c, t.refined, O::add(t.refined, k.round), running);
    if constexpr (kPaired) {
        // factor * refined + 1.5 * 2^52 in one rounding, as refined would be
        // at the second scale (exactly factor times this one) plus 1.5 * 2^52.
        storeSteps<Ops, kRecurrence>(k, *out2, at, O::mul(t.Y, k.factor), t.e, O::scaled(t.c, k.factor),
                                     O::mul(t.refined, k.factor), O::roundScaled(t.refined, k.factor, k.round),
                                     running2);
    }
}

// Round r of a block: every register of slots.
template <class Ops, Recurrence kRecurrence, bool kPaired>
[[gnu::always_inline]] FASTSUM_TARGET inline void roundOf(const Constants<Ops>& k,
                                                          typename Ops::V (&x)[kSlots / Ops::kWidth],
                                                          typename Ops::V (&y)[kSlots / Ops::kWidth], int r,
                                                          BlockSteps& out, BlockSteps* out2, Running<Ops>& running,
                                                          Running<Ops>& running2, double exactBelow) {
    constexpr int W = Ops::kWidth;
    if constexpr (kPaired && Ops::kPairedUnroll == 1) {
#pragma GCC unroll 1
        for (int c = 0; c < kSlots / W; ++c) {
            slotRegister<Ops, kRecurrence, kPaired>(k, x[c], y[c], kSlots * r + W * c, out, out2, running, running2,
                                                    exactBelow);
        }
    } else if constexpr (Ops::kSummaryAfterRounds || (kPaired && Ops::kPairedUnroll == 0)) {
        // No register's terms depend on another's, nor do their stores.
#pragma GCC ivdep
        for (int c = 0; c < kSlots / W; ++c) {
            slotRegister<Ops, kRecurrence, kPaired>(k, x[c], y[c], kSlots * r + W * c, out, out2, running, running2,
                                                    exactBelow);
        }
    } else {
#pragma GCC unroll 16
        for (int c = 0; c < kSlots / W; ++c) {
            slotRegister<Ops, kRecurrence, kPaired>(k, x[c], y[c], kSlots * r + W * c, out, out2, running, running2,
                                                    exactBelow);
        }
    }
}

// 1/c for the chains' spacing below: c = (3/4) 2^floor(E/2) <= (3/4)
// sqrt(limit) for a limit in [2^E, 2^(E+1)), from the limit's exponent alone,
// as a square root and a division would lie on the path of every call's first
// summary.
FASTSUM_TARGET inline double inverseSpacing(double limit) {
    const int exponent = static_cast<int>(std::bit_cast<uint64_t>(limit) >> 52) - 1023;  // limit > 0, normal
    const uint64_t inverseRoot = static_cast<uint64_t>(1023 - (exponent >> 1)) << 52;   // 2^-floor(E/2)
    return (4.0 / 3.0) * std::bit_cast<double>(inverseRoot);
}

// Whether every residual of the call's `count` blocks is below the limit
// (and so exact, by the callers' proofs). Proof: PROOFS.md, "The chains
// between their checks". A Newton chain's residuals are checked where the
// call starts (the first round's); the chains' spacing then keeps every later
// one below the limit, where |advance| <= c x for every x the chain passes.
// Those x lie within |span| (the call's whole advance) of the first, so
// x >= K = |advance|/c + |span| at the start suffices, which y*K < 1 - 2^-19
// shows (x > (1 - limit)/y once the residuals are checked). A division's
// residual is at most 2^-52 by its correct rounding, below every limit the
// callers use; a quotient has none.
template <class Ops, Recurrence kRecurrence>
[[gnu::always_inline]] FASTSUM_TARGET inline bool residualsStayExact(const Constants<Ops>& k,
                                                                     const typename Ops::V (&x)[kSlots / Ops::kWidth],
                                                                     const typename Ops::V (&y)[kSlots / Ops::kWidth],
                                                                     double advance, int count, double limit) {
    if constexpr (!chained(kRecurrence)) {
        return true;
    } else {
        const double step = std::fabs(advance);
        const auto K = Ops::splat(step * inverseSpacing(limit) + step * (kRounds * count));
        typename Ops::Max residualMax = Ops::zeroMax(), spacingMax = Ops::zeroMax();
        for (int c = 0; c < kSlots / Ops::kWidth; ++c) {
            residualMax = Ops::track(residualMax, Ops::residual(k.own, k.one, x[c], y[c]));
            spacingMax = Ops::track(spacingMax, Ops::mul(y[c], K));
        }
        return Ops::allBelow(residualMax, limit) && Ops::allBelow(spacingMax, 1 - 0x1p-19);
    }
}

// `count` blocks of the chains' terms; with kPaired, the same terms also at
// factor times the scale into steps2 and summaries2 (see
// PairedBlockFunction).
template <class Ops, Recurrence kRecurrence, bool kPaired>
[[gnu::always_inline]] FASTSUM_TARGET inline void blocks(Chains& chains, int count, BlockSteps* steps,
                                                         BlockSummary* summaries, double factor, BlockSteps* steps2,
                                                         BlockSummary* summaries2, const Limits& limitsIn) {
    using O = Ops;
    using V = typename O::V;
    // A copy: the steps' stores might otherwise alias the limits, which
    // every block would then load again.
    const Limits limits = limitsIn;
    constexpr int W = O::kWidth;
    constexpr int kRegisters = kSlots / W;
    static_assert(kRegisters * W == kSlots && (W % kLanes == 0 || kLanes % W == 0));
    // 1.5 * 2^52 read at run time: as a constant, the compiler turns
    // w = rounded - 1.5 * 2^52 into an addition of -1.5 * 2^52, which holds a
    // second constant in a register, where AVX2's 16 have none to spare.
    static volatile double roundAtRunTime = kRound;
    const Constants<O> k = {O::splat(1.0), O::splat(roundAtRunTime), O::splat(chains.advance), O::splat(factor),
                            O::constants()};
    // The chains in registers for the whole call. Both copies are unrolled
    // at once: as loops, GCC turns them into calls of memcpy (its loop
    // distribution), which leave x and y in memory, and with AVX2's 16
    // registers a block then spills and reloads some of them and of the sums
    // (about 8 % more time per term; floor/kernel against floor/method in
    // bench/).
    V x[kRegisters], y[kRegisters];
#pragma GCC unroll 16
    for (int c = 0; c < kRegisters; ++c) {
        x[c] = O::load(chains.x + W * c);
        y[c] = O::load(chains.y + W * c);
    }
    const bool residualsExact = O::residualLimitProves(limits.residual) &&
                                residualsStayExact<O, kRecurrence>(k, x, y, chains.advance, count, limits.residual);
    const double exactBelow = residualsExact ? limits.residual : 0;
#pragma GCC unroll 1
    for (int b = 0; b < count; ++b) {
        Running<O> running, running2;
        for (auto& total : running.totals) total = O::zeroBits();
        running.fractionMax = O::zeroMax();
        running2 = running;
        BlockSteps* out2 = kPaired ? &steps2[b] : nullptr;
        if constexpr (O::kRoundsUnrolled) {
#pragma GCC unroll 4
            for (int r = 0; r < kRounds; ++r) {
                roundOf<O, kRecurrence, kPaired>(k, x, y, r, steps[b], out2, running, running2, exactBelow);
            }
        } else {
#pragma GCC unroll 1
            for (int r = 0; r < kRounds; ++r) {
                roundOf<O, kRecurrence, kPaired>(k, x, y, r, steps[b], out2, running, running2, exactBelow);
            }
        }
        if constexpr (O::kSummaryAfterRounds) {
            summarizeStored(steps[b], limits.fraction, residualsExact, summaries[b]);
            if constexpr (kPaired) summarizeStored(steps2[b], limits.fraction, residualsExact, summaries2[b]);
        } else {
            summarize<O>(steps[b], running, limits.fraction, residualsExact, summaries[b]);
            if constexpr (kPaired) summarize<O>(steps2[b], running2, limits.fraction, residualsExact, summaries2[b]);
        }
    }
#pragma GCC unroll 16
    for (int c = 0; c < kRegisters; ++c) {
        O::store(chains.x + W * c, x[c]);
        O::store(chains.y + W * c, y[c]);
    }
}

// One term at a time on double: the shared part of the portable kernel and
// the scalar Dekker kernel.
struct ScalarOps {
    static constexpr int kWidth = 1;
    static constexpr bool kRoundsUnrolled = false;
    static constexpr int kPairedUnroll = 16;
    static constexpr bool kSummaryAfterRounds = false;
    using V = double;
    using Bits = uint64_t;
    using Max = uint64_t;  // the largest bits of |v| so far

    FASTSUM_TARGET static V load(const double* p) { return *p; }
    FASTSUM_TARGET static void store(double* p, V v) { *p = v; }
    FASTSUM_TARGET static V splat(double v) { return v; }
    FASTSUM_TARGET static V zero() { return 0.0; }
    FASTSUM_TARGET static V add(V a, V b) { return a + b; }
    FASTSUM_TARGET static V sub(V a, V b) { return a - b; }
    FASTSUM_TARGET static V mul(V a, V b) { return a * b; }
    FASTSUM_TARGET static V div(V a, V b) { return a / b; }
    FASTSUM_TARGET static V fma(V a, V b, V c) { return std::fma(a, b, c); }
    FASTSUM_TARGET static V fnma(V a, V b, V c) { return std::fma(-a, b, c); }
    FASTSUM_TARGET static void storeBits(uint64_t* p, V v) { *p = std::bit_cast<uint64_t>(v); }
    FASTSUM_TARGET static Bits zeroBits() { return 0; }
    FASTSUM_TARGET static Bits addBits(Bits total, V v) { return total + std::bit_cast<uint64_t>(v); }
    // The bits of a double without its sign order as its magnitude does,
    // a NaN's above all others.
    FASTSUM_TARGET static Max zeroMax() { return 0; }
    FASTSUM_TARGET static Max track(Max max, V v) {
        return std::max(max, std::bit_cast<uint64_t>(v) & ~(uint64_t{1} << 63));
    }
    // Every |v| tracked below the limit (none a NaN).
    FASTSUM_TARGET static bool allBelow(Max max, double limit) { return max < std::bit_cast<uint64_t>(limit); }
    // Lane j of the summary from the totals of the terms k with k % 4 == j.
    FASTSUM_TARGET static void laneTotals(const Bits (&totals)[kLanes], uint64_t (&lanes)[kLanes]) {
        for (int j = 0; j < kLanes; ++j) lanes[j] = totals[j];
    }
};

// The residual and the refinement by fused multiply-adds, over the
// operations of Base (fma(a, b, c) = RN(a*b + c), fnma(a, b, c) =
// RN(c - a*b)): e = RN(1 - x*Y) in one operation, exact where the callers
// prove it (PROOFS.md, "quadsum: the block steps" and "divergo: the block
// steps", step 1); refined = RN(Y + Y*e) and
// g = RN(Y*e + (Y - w)) in one operation each; the chain's Newton step
// y' = RN(y + y*RN(1 - x'*y)).
template <class Base>
struct Fused : Base {
    using V = typename Base::V;
    struct Constants {};
    FASTSUM_TARGET static Constants constants() { return {}; }
    FASTSUM_TARGET static V residual(Constants, V one, V x, V Y) { return Base::fnma(x, Y, one); }
    FASTSUM_TARGET static V residualOfSquare(Constants, V one, V d, V Y) { return Base::fnma(d, Y, one); }
    FASTSUM_TARGET static V correction(V, V e) { return e; }
    FASTSUM_TARGET static V refine(V Y, V e, V) { return Base::fma(Y, e, Y); }
    FASTSUM_TARGET static V fraction(V Y, V e, V, V w) { return Base::fma(Y, e, Base::sub(Y, w)); }
    FASTSUM_TARGET static V scaled(V c, V) { return c; }
    FASTSUM_TARGET static V roundScaled(V refined, V factor, V round) { return Base::fma(refined, factor, round); }
    FASTSUM_TARGET static V newton(V y, V, V x, V, V one) { return Base::fma(y, Base::fnma(x, y, one), y); }
    FASTSUM_TARGET static bool residualLimitProves(double) { return true; }
};

// The block steps of one recurrence over Ops, for forRecurrence.
template <class Ops>
struct RunOver {
    template <Recurrence kRecurrence, bool kPaired>
    struct Run {
        FASTSUM_TARGET static void run(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                       double factor, BlockSteps* steps2, BlockSummary* summaries2,
                                       const Limits& limits) {
            blocks<Ops, kRecurrence, kPaired>(chains, count, steps, summaries, factor, steps2, summaries2, limits);
        }
    };
};

// The body of every kernel's entry points: the block steps of the chains'
// recurrence (see BlockFunction and PairedBlockFunction), inlined into the
// entry points, which carry the kernel's target.
template <class Ops, bool kPaired, Recurrence... kAll>
[[gnu::always_inline]] FASTSUM_TARGET inline void forRecurrence(RecurrenceList<kAll...>, Chains& chains, int count,
                                                                BlockSteps* steps, BlockSummary* summaries,
                                                                double factor, BlockSteps* steps2,
                                                                BlockSummary* summaries2, const Limits& limits) {
    // Contract: limits that can prove a step: below 1/2 (else w need not be
    // the integer nearest W) and comparable by their top halves; the second
    // scale a power of two.
    NL_ASSERT(IsBlockLimit(limits.fraction) && IsBlockLimit(limits.residual) && limits.fraction <= 0.5 &&
              (!kPaired || (factor > 0 && std::bit_cast<uint64_t>(factor) << 12 == 0)));
    NL_ASSERT(count >= 1 && count <= kBatchBlocks);
    // Contract: a residual limit above every division's residual (2^-52 at
    // most), and small enough for the chains' spacing to keep their
    // residuals below it.
    NL_ASSERT(limits.residual >= 0x1p-50 && limits.residual <= 0x1p-20);
    const bool known = ((chains.recurrence == kAll &&
                         (RunOver<Ops>::template Run<kAll, kPaired>::run(chains, count, steps, summaries, factor, steps2,
                                                                          summaries2, limits),
                          true)) ||
                        ...);
    NL_ASSERT(known);
}

}  // namespace
}  // namespace fastsum::kernels

// The entry points of a kernel over Ops, name##Blocks and name##PairedBlocks
// (as FASTSUM_DECLARE_KERNEL declares them).
#define FASTSUM_DEFINE_KERNEL(name, Ops)                                                                        \
    FASTSUM_TARGET void name##Blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,     \
                                     const Limits& limits) {                                                    \
        forRecurrence<Ops, false>(AllRecurrences{}, chains, count, steps, summaries, 1.0, nullptr, nullptr,     \
                                  limits);                                                                      \
    }                                                                                                           \
    FASTSUM_TARGET void name##PairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, \
                                           double factor, BlockSteps* steps2, BlockSummary* summaries2,         \
                                           const Limits& limits) {                                              \
        forRecurrence<Ops, true>(AllRecurrences{}, chains, count, steps, summaries, factor, steps2, summaries2,  \
                                 limits);                                                                       \
    }

// The entry of the kernel file <file>.cpp (KernelEntry, Kernels.h), which
// the build's table of entries names: FASTSUM_KERNEL_ENTRY(Avx2Kernel) =
// {...}; in Avx2Kernel.cpp.
#define FASTSUM_KERNEL_ENTRY(file)     \
    extern const KernelEntry k##file; \
    const KernelEntry k##file
