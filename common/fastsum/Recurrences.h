// SPDX-License-Identifier: GPL-3.0-or-later
// Every recurrence of the fast sums, whole, in this one file: how its chains
// move from round to round (Recurrence), the chains a caller starts from,
// what a block needs to know of it (refines, chained, hasResidual), the term
// a register of slots forms from it (termOf), and its place in
// AllRecurrences. A new recurrence is one more entry in each, here alone
// (and the caller that starts its chains).
//
// The file has two parts. The first is the callers' interface (FastSeries.cpp,
// FastHarmonic.cpp, the tests, the benchmarks). The second is the terms'
// computation over a kernel's operations (Blocks.h), with the target of the
// kernel that reads it: Blocks.h reads this file again with
// FASTSUM_RECURRENCE_TERMS defined, once in each kernel file.

#ifndef NL_COMMON_FASTSUM_RECURRENCES_H
#define NL_COMMON_FASTSUM_RECURRENCES_H

#include <cstdint>

#include "common/Contract.h"
#include "common/fastsum/FastSum.h"

namespace fastsum {

// How a chain moves from one round to the next.
enum class Recurrence {
    // x = d/C and y close to C/d; every round x grows by `advance` (the
    // denominators of a slot grow by 16 steps) and y takes one Newton step
    // y' = y + y*(1 - x'*y). Y = y.
    Reciprocal,
    // The chains of Reciprocal, and w as there, but g = RN(Y + Y*e) - w
    // (exact): the fraction of the value rounded, not of Y + Y*e. One
    // operation less per term; the refined value's own rounding, up to half
    // an ulp of W, then has to be covered by the caller's proof, which suits
    // terms whose W is large (quadsum's series 1, W > 2^32: every value that
    // is not a half-integer proves its step).
    CoarseReciprocal,
    // x = d/C as for Reciprocal, but Y = RN(1/x) = RN(C/d), one division per
    // term: |e| is at most about 2^-53 for any d, where a Newton chain needs
    // denominators that grow slowly against their size. For the first, small
    // denominators.
    Divided,
    // x = n/c and y close to c/n (c = sqrt C), for d = n^2: the same Newton
    // chain on n; e = RN(1 - x*y) is the residual of y, and Y = RN(v*v) with
    // v = y + y*e, within about 3 units of 2^-53 of C/d. Y is the value to
    // round, and g = Y - w (exact): the step is as accurate as Y.
    SquaredReciprocal,
    // x = n/c as for SquaredReciprocal, and d/C = x*x exact (n < 2^26); then
    // as Divided: Y = RN(1/(x*x)), one division per term.
    SquaredDivided,
    // x = d/C as for Reciprocal, and Y = RN(1/x) = RN(C/d) alone: no
    // residual (e = 0), w = Y rounded, g = Y - w (exact). Y is within half an
    // ulp of W, which the caller's fraction limit has to cover: for the
    // kernels without a fused multiply-add, where one division costs far
    // less than an exact residual.
    Quotient,
    // x = n/c as for SquaredReciprocal, v = RN(1/x) and Y = RN(v*v), within
    // a relative 3.0001 * 2^-53 of C/d = (c/n)^2; e = 0 and g = Y - w as for
    // Quotient.
    SquaredQuotient,
};

// The state of the chains between blocks, slot by slot.
// (The arrays are aligned for the vector kernels' loads.)
struct Chains {
    alignas(64) double x[kSlots] = {};
    alignas(64) double y[kSlots] = {};
    double advance = 0;
    Recurrence recurrence = Recurrence::Reciprocal;
};

// Reciprocal chains for the denominators first + step*k (k = 0, 1, ...) at
// the scale C, a power of two: x = d * (1/C) and advance = 8*step/C exactly,
// y = C/d correctly rounded. Denominators below 2^53.
inline Chains ReciprocalChains(int64_t first, int64_t step, double scale) {
    // Contract: positive denominators below 2^32 (x of at most 32
    // significant bits, as the Dekker residual needs; PROOFS.md).
    NL_ASSERT(first > 0 && first + step * (kSlots - 1) > 0 && first + step * (kSlots - 1) < (int64_t{1} << 32) &&
              first < (int64_t{1} << 32));
    Chains chains;
    chains.recurrence = Recurrence::Reciprocal;
    for (int s = 0; s < kSlots; ++s) {
        const double d = static_cast<double>(first + step * s);
        chains.x[s] = d * (1.0 / scale);
        chains.y[s] = scale / d;
    }
    chains.advance = static_cast<double>(kSlots * step) / scale;
    return chains;
}

// The same row of denominators, the fraction taken from the rounded value.
inline Chains CoarseReciprocalChains(int64_t first, int64_t step, double scale) {
    Chains chains = ReciprocalChains(first, step, scale);
    chains.recurrence = Recurrence::CoarseReciprocal;
    return chains;
}

// The same row of denominators with one division per term.
inline Chains DividedChains(int64_t first, int64_t step, double scale) {
    Chains chains = ReciprocalChains(first, step, scale);
    chains.recurrence = Recurrence::Divided;
    return chains;
}

// The same row of denominators with Y = RN(C/d) alone.
inline Chains QuotientChains(int64_t first, int64_t step, double scale) {
    Chains chains = ReciprocalChains(first, step, scale);
    chains.recurrence = Recurrence::Quotient;
    return chains;
}

// Squared-reciprocal chains for d = n^2 with n = first, first + 1, ... at the
// scale C = 2^64: x = n * 2^-32, y = 2^32/n.
inline Chains SquaredReciprocalChains(int64_t first) {
    // Contract: 0 < n < 2^31.
    NL_ASSERT(first > 0 && first + kSlots <= (int64_t{1} << 31));
    Chains chains;
    chains.recurrence = Recurrence::SquaredReciprocal;
    for (int s = 0; s < kSlots; ++s) {
        const double n = static_cast<double>(first + s);
        chains.x[s] = n * 0x1p-32;
        chains.y[s] = 0x1p32 / n;
    }
    chains.advance = kSlots * 0x1p-32;
    return chains;
}

// The same squares with one division per term (n < 2^26).
inline Chains SquaredDividedChains(int64_t first) {
    Chains chains = SquaredReciprocalChains(first);
    chains.recurrence = Recurrence::SquaredDivided;
    return chains;
}

// The same squares with v = RN(c/n) and Y = RN(v*v) alone.
inline Chains SquaredQuotientChains(int64_t first) {
    Chains chains = SquaredReciprocalChains(first);
    chains.recurrence = Recurrence::SquaredQuotient;
    return chains;
}

// Whether a recurrence refines Y by its residual (w = Y + Y*e rounded); the
// others round Y itself.
constexpr bool refines(Recurrence recurrence) {
    return recurrence == Recurrence::Reciprocal || recurrence == Recurrence::CoarseReciprocal ||
           recurrence == Recurrence::Divided || recurrence == Recurrence::SquaredDivided;
}

// Whether g is the value rounded less w, exact (Y - w, or RN(Y + Y*e) - w
// for CoarseReciprocal); else g = RN(Y*e + (Y - w)), the fraction of Y + Y*e
// itself.
constexpr bool fractionOfRounded(Recurrence recurrence) {
    return !refines(recurrence) || recurrence == Recurrence::CoarseReciprocal;
}

// Whether a recurrence carries a Newton chain from round to round.
constexpr bool chained(Recurrence recurrence) {
    return recurrence == Recurrence::Reciprocal || recurrence == Recurrence::CoarseReciprocal ||
           recurrence == Recurrence::SquaredReciprocal;
}

// Whether a recurrence has a residual at all (e = 0 for the quotients).
constexpr bool hasResidual(Recurrence recurrence) {
    return recurrence != Recurrence::Quotient && recurrence != Recurrence::SquaredQuotient;
}

}  // namespace fastsum

#endif  // NL_COMMON_FASTSUM_RECURRENCES_H

#ifdef FASTSUM_RECURRENCE_TERMS
// The terms, over the operations Ops of a kernel and the Constants and Term
// of Blocks.h.
namespace fastsum::kernels {
namespace {

// The term of one register of slots from its chain (each kernel's residual
// and refinement in PROOFS.md), then the chain one round on.
template <class Ops, Recurrence kRecurrence>
[[gnu::always_inline]] FASTSUM_TARGET inline Term<Ops> termOf(const Constants<Ops>& k, typename Ops::V& x,
                                                              typename Ops::V& y) {
    using O = Ops;
    Term<Ops> t;
    if constexpr (kRecurrence == Recurrence::Reciprocal || kRecurrence == Recurrence::CoarseReciprocal ||
                  kRecurrence == Recurrence::Divided) {
        t.Y = kRecurrence == Recurrence::Divided ? O::div(k.one, x) : y;
        t.e = O::residual(k.own, k.one, x, t.Y);
    } else if constexpr (kRecurrence == Recurrence::SquaredDivided) {
        const auto d = O::mul(x, x);  // exact: n < 2^26
        t.Y = O::div(k.one, d);
        t.e = O::residualOfSquare(k.own, k.one, d, t.Y);
    } else if constexpr (kRecurrence == Recurrence::SquaredReciprocal) {
        t.e = O::residual(k.own, k.one, x, y);
        const auto v = O::refine(y, t.e, O::correction(y, t.e));
        t.Y = O::mul(v, v);
    } else if constexpr (kRecurrence == Recurrence::Quotient) {
        t.Y = O::div(k.one, x);
    } else {
        static_assert(kRecurrence == Recurrence::SquaredQuotient);
        const auto v = O::div(k.one, x);
        t.Y = O::mul(v, v);
    }
    if constexpr (refines(kRecurrence)) {
        t.c = O::correction(t.Y, t.e);
        t.refined = O::refine(t.Y, t.e, t.c);
    } else {
        if constexpr (!hasResidual(kRecurrence)) t.e = O::zero();
        t.c = t.e;  // not used: g = Y - w
        t.refined = t.Y;
    }
    x = O::add(x, k.advance);
    if constexpr (chained(kRecurrence)) y = O::newton(y, t.e, x, k.advance, k.one);
    return t;
}

template <Recurrence... kAll>
struct RecurrenceList {};

// Every recurrence above, for the kernels' dispatch on Chains::recurrence.
using AllRecurrences = RecurrenceList<Recurrence::Reciprocal, Recurrence::CoarseReciprocal, Recurrence::Divided,
                                      Recurrence::SquaredReciprocal, Recurrence::SquaredDivided, Recurrence::Quotient,
                                      Recurrence::SquaredQuotient>;

}  // namespace
}  // namespace fastsum::kernels
#endif  // FASTSUM_RECURRENCE_TERMS
