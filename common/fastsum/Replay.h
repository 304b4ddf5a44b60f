// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The replay of one block term by term, for the callers that hold a running
// sum as the integer significand S of one binade (quadsum's series, divergo's
// harmonic sums): the certain steps as integer additions on S, every other
// term as the plain step, and once the sum leaves the binade, plain steps to
// the end of the block.

#include <cstdint>

#include "common/fastsum/FastSum.h"

namespace fastsum {

// Sum describes the running sum:
//   Value                                   the sum's own type
//   bool integerStep(uint64_t& S, int k, uint64_t w)
//       term k's certain step w on S, where the result stays inside the
//       binade (S moved on, true), else false and S unchanged;
//   bool plainStep(uint64_t& S, int k, Value& after)
//       term k's plain step from S: true with S moved on where the sum stays
//       in the binade, else false with the sum after the whole block (the
//       remaining terms plain) in `after`;
//   Value value(uint64_t S)                 the sum of significand S.
// Bit k of `certain` is set where term k's step w is certain (its fraction
// and the block's residuals met their limits).
template <class Sum>
typename Sum::Value ReplayBlock(const Sum& sum, uint64_t S, const BlockSteps& steps, uint64_t certain) {
    for (int k = 0; k < kBlockTerms; ++k) {
        if (((certain >> k) & 1) != 0 && sum.integerStep(S, k, steps.step(k))) continue;
        typename Sum::Value after;
        if (!sum.plainStep(S, k, after)) return after;
    }
    return sum.value(S);
}

// The certain terms of a block from its summary.
inline uint64_t CertainSteps(const BlockSummary& summary) { return summary.residualsExact ? ~summary.uncertain : 0; }

}  // namespace fastsum
