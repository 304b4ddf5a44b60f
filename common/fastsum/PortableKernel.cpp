// The block steps in standard C++: the computation of FastSum.h slot by slot
// with std::fma on double, written as loops over the 8 slots of a round that
// the compiler may turn into vector instructions of the target (two lanes of
// NEON on aarch64, SSE or AVX on x86-64).
//
// Every operation is one IEEE operation rounded to nearest: the results are
// those of the vector kernels bit for bit.

#include <cmath>
#include <cstring>

#include "common/fastsum/Kernels.h"

namespace fastsum::kernels {
namespace {

// One round of reciprocal chains: for each slot Y, e and the refined Y + Y*e,
// then the chains one round on.
[[gnu::always_inline]] inline void reciprocalRound(double (&x)[kSlots], double (&y)[kSlots], double advance,
                                                   double (&Y)[kSlots], double (&e)[kSlots], double (&refined)[kSlots]) {
    for (int s = 0; s < kSlots; ++s) {
        Y[s] = y[s];
        e[s] = std::fma(-x[s], y[s], 1.0);
        refined[s] = std::fma(y[s], e[s], y[s]);
        x[s] = x[s] + advance;
        y[s] = std::fma(y[s], std::fma(-x[s], y[s], 1.0), y[s]);
    }
}

// One round of squared-reciprocal chains: u refined from the chain, Y = u^2,
// the residual against x*x split exactly into its rounded value and the
// rest.
[[gnu::always_inline]] inline void squaredReciprocalRound(double (&x)[kSlots], double (&y)[kSlots], double advance,
                                                          double (&Y)[kSlots], double (&e)[kSlots],
                                                          double (&refined)[kSlots]) {
    for (int s = 0; s < kSlots; ++s) {
        const double u = std::fma(y[s], std::fma(-x[s], y[s], 1.0), y[s]);
        Y[s] = u * u;
        const double dh = x[s] * x[s];
        const double dl = std::fma(x[s], x[s], -dh);
        e[s] = std::fma(-dl, Y[s], std::fma(-dh, Y[s], 1.0));
        refined[s] = Y[s];
        x[s] = x[s] + advance;
        y[s] = std::fma(y[s], std::fma(-x[s], y[s], 1.0), y[s]);
    }
}

inline uint64_t bitsOf(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

template <Recurrence kRecurrence>
[[gnu::always_inline]] inline BlockSummary block(Chains& chains, BlockSteps& out, const Limits& limits) {
    double x[kSlots], y[kSlots];
    for (int s = 0; s < kSlots; ++s) {
        x[s] = chains.x[s];
        y[s] = chains.y[s];
    }
    const double advance = chains.advance;
    uint64_t total[kSlots] = {};
    // Counts of the terms over each limit, as integers so that the loops
    // stay free of branches.
    uint64_t fractionOver[kSlots] = {};
    uint64_t residualOver[kSlots] = {};
    for (int r = 0; r < kRounds; ++r) {
        double Y[kSlots], e[kSlots], refined[kSlots];
        if constexpr (kRecurrence == Recurrence::Reciprocal) {
            reciprocalRound(x, y, advance, Y, e, refined);
        } else {
            squaredReciprocalRound(x, y, advance, Y, e, refined);
        }
        for (int s = 0; s < kSlots; ++s) {
            const double rounded = refined[s] + kRound;
            const double w = rounded - kRound;
            const double g = std::fma(Y[s], e[s], Y[s] - w);
            const uint64_t bits = bitsOf(rounded);
            out.roundedBits[kSlots * r + s] = bits;
            out.fraction[kSlots * r + s] = g;
            total[s] += bits;
            fractionOver[s] += !(std::fabs(g) < limits.fraction);
            residualOver[s] += !(std::fabs(e[s]) < limits.residual);
        }
    }
    for (int s = 0; s < kSlots; ++s) {
        chains.x[s] = x[s];
        chains.y[s] = y[s];
    }
    BlockSummary summary;
    uint64_t fractions = 0, residuals = 0;
    for (int j = 0; j < kLanes; ++j) summary.laneTotals[j] = total[j] + total[j + kLanes];
    for (int s = 0; s < kSlots; ++s) {
        fractions |= fractionOver[s];
        residuals |= residualOver[s];
    }
    summary.fractionsCertain = fractions == 0;
    summary.residualsExact = residuals == 0;
    return summary;
}

[[gnu::always_inline]] inline BlockSummary anyBlock(Chains& chains, BlockSteps& steps, const Limits& limits) {
    return chains.recurrence == Recurrence::Reciprocal ? block<Recurrence::Reciprocal>(chains, steps, limits)
                                                       : block<Recurrence::SquaredReciprocal>(chains, steps, limits);
}

}  // namespace

BlockSummary PortableBlock(Chains& chains, BlockSteps& steps, const Limits& limits) {
    return anyBlock(chains, steps, limits);
}

#if defined(__x86_64__)
// The same source for processors with FMA (and the AVX that comes with it):
// without it std::fma is a library call, a software emulation on processors
// that lack the instruction.
[[gnu::target("fma")]] BlockSummary PortableBlockFma(Chains& chains, BlockSteps& steps, const Limits& limits) {
    return anyBlock(chains, steps, limits);
}
#endif

}  // namespace fastsum::kernels
