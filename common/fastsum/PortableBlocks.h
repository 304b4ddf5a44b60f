// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block steps in standard C++: the computation of FastSum.h slot by slot
// with std::fma on double, written as one loop over the 8 slots of a round
// that the compiler may turn into vector instructions of the target (two
// lanes of NEON on aarch64, SSE or AVX on x86-64).
//
// Every operation is one IEEE operation rounded to nearest: the results are
// those of the vector kernels bit for bit.
//
// Included by PortableKernel.cpp, and on x86-64 by X86FmaKernel.cpp, which
// compiles the same source for processors with FMA. Everything here has
// internal linkage and is inlined into the entry points, so that each is
// compiled for its own target.

#include "common/BitCast.h"
#include <cmath>

#include "common/fastsum/Kernels.h"

namespace fastsum::kernels {
namespace {

// The term of one slot from its chain: Y, its residual e and the value to
// round (Y + Y*e, or Y itself for squared reciprocals); then the chain one
// round on.
template <Recurrence kRecurrence>
[[gnu::always_inline]] inline void slotTerm(double& x, double& y, double advance, double& Y, double& e,
                                            double& refined) {
    if constexpr (kRecurrence == Recurrence::SquaredReciprocal) {
        e = std::fma(-x, y, 1.0);
        const double v = std::fma(y, e, y);
        Y = v * v;
        refined = Y;
    } else if constexpr (kRecurrence == Recurrence::Quotient) {
        Y = 1.0 / x;
        e = 0.0;
        refined = Y;
    } else if constexpr (kRecurrence == Recurrence::SquaredQuotient) {
        const double v = 1.0 / x;
        Y = v * v;
        e = 0.0;
        refined = Y;
    } else if constexpr (kRecurrence == Recurrence::SquaredDivided) {
        const double d = x * x;
        Y = 1.0 / d;
        e = std::fma(-d, Y, 1.0);
        refined = std::fma(Y, e, Y);
    } else {
        Y = kRecurrence == Recurrence::Divided ? 1.0 / x : y;
        e = std::fma(-x, Y, 1.0);
        refined = std::fma(Y, e, Y);
    }
    x = x + advance;
    if constexpr (kRecurrence == Recurrence::Reciprocal || kRecurrence == Recurrence::SquaredReciprocal) {
        y = std::fma(y, std::fma(-x, y, 1.0), y);
    }
}

// g of a term: Y*e + (Y - w), or Y - w where Y is not refined by Y*e.
template <Recurrence kRecurrence>
[[gnu::always_inline]] inline double fraction(double Y, double e, double w) {
    if constexpr (kRecurrence == Recurrence::SquaredReciprocal || kRecurrence == Recurrence::Quotient ||
                  kRecurrence == Recurrence::SquaredQuotient) {
        return Y - w;
    } else {
        return std::fma(Y, e, Y - w);
    }
}

// The summary of a block's steps: the lane totals and which fractions miss
// their limit; whether every residual met its limit is the caller's.
[[gnu::always_inline]] inline void summarize(const BlockSteps& out, double fractionLimit, BlockSummary& summary) {
    uint64_t total[kLanes] = {};
    for (int k = 0; k < kBlockTerms; k += kLanes) {
        for (int j = 0; j < kLanes; ++j) total[j] += out.roundedBits[k + j];
    }
    // A count of the terms not below the limit (a NaN included); for the few
    // blocks that have such fractions, which terms.
    uint64_t fractionsOver = 0;
    for (int k = 0; k < kBlockTerms; ++k) fractionsOver += !(std::fabs(out.fraction[k]) < fractionLimit);
    uint64_t uncertain = 0;
    if (fractionsOver != 0) {
        for (int k = 0; k < kBlockTerms; ++k) {
            uncertain |= static_cast<uint64_t>(!(std::fabs(out.fraction[k]) < fractionLimit)) << k;
        }
    }
    for (int j = 0; j < kLanes; ++j) summary.laneTotals[j] = total[j];
    summary.uncertain = uncertain;
}

// With kPaired, the same terms also at factor times the scale into steps2
// and summaries2 (see PairedBlockFunction).
template <Recurrence kRecurrence, bool kPaired>
[[gnu::always_inline]] inline void blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                          double factor, BlockSteps* steps2, BlockSummary* summaries2,
                                          const Limits& limits) {
    double x[kSlots], y[kSlots];
    for (int s = 0; s < kSlots; ++s) {
        x[s] = chains.x[s];
        y[s] = chains.y[s];
    }
    const double advance = chains.advance;
    for (int b = 0; b < count; ++b) {
        BlockSteps& out = steps[b];
        // The terms round by round; the summaries afterwards, over whole
        // rows, so that their sums and masks stay in registers.
        double residual[kBlockTerms];
        for (int r = 0; r < kRounds; ++r) {
            for (int s = 0; s < kSlots; ++s) {
                double Y, e, refined;
                slotTerm<kRecurrence>(x[s], y[s], advance, Y, e, refined);
                const double rounded = refined + kRound;
                const double w = rounded - kRound;
                out.roundedBits[kSlots * r + s] = std::bit_cast<uint64_t>(rounded);
                out.fraction[kSlots * r + s] = fraction<kRecurrence>(Y, e, w);
                residual[kSlots * r + s] = e;
                if constexpr (kPaired) {
                    // factor * refined + 1.5 * 2^52 in one rounding, as
                    // refined would be at the second scale (exactly factor
                    // times this one) plus 1.5 * 2^52.
                    const double Y2 = Y * factor;
                    const double rounded2 = std::fma(refined, factor, kRound);
                    const double w2 = rounded2 - kRound;
                    steps2[b].roundedBits[kSlots * r + s] = std::bit_cast<uint64_t>(rounded2);
                    steps2[b].fraction[kSlots * r + s] = fraction<kRecurrence>(Y2, e, w2);
                }
            }
        }
        uint64_t residualsOver = 0;
        for (int k = 0; k < kBlockTerms; ++k) residualsOver += !(std::fabs(residual[k]) < limits.residual);
        summarize(out, limits.fraction, summaries[b]);
        summaries[b].residualsExact = residualsOver == 0;
        if constexpr (kPaired) {
            summarize(steps2[b], limits.fraction, summaries2[b]);
            summaries2[b].residualsExact = residualsOver == 0;
        }
    }
    for (int s = 0; s < kSlots; ++s) {
        chains.x[s] = x[s];
        chains.y[s] = y[s];
    }
}

// The block steps of one recurrence, for forRecurrence.
template <Recurrence kRecurrence, bool kPaired>
struct PortableRun {
    [[gnu::always_inline]] static void run(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                           double factor, BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits) {
        blocks<kRecurrence, kPaired>(chains, count, steps, summaries, factor, steps2, summaries2, limits);
    }
};

}  // namespace

}  // namespace fastsum::kernels
