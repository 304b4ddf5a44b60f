// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two sums of the order-of-summation command, 1/1 + 1/2 + ... + 1/n and
// 1/n + ... + 1/2 + 1/1, formed faster than by the plain loops but equal to
// them in every bit of both doubles.
//
// The plain loops add each term (one extended division) in extended and
// store the sum as a double after every addition: a chain of about 10 cycles
// per term, 12.5 s for n = 2147483647.
//
// - The terms are formed with exact double arithmetic, 64 at a time
//   (common/fastsum: AVX-512 or AVX2 vectors where the processor has them,
//   else the portable kernel where it has a fused multiply-add, else the
//   Dekker kernel, WebAssembly among them), and while
//   the sum stays within one binade each doubly rounded addition is an
//   integer step on its significand; terms whose step is not certain, and
//   the blocks that cross into the next binade, take the plain step.
// - Above 2^22 the two sums take their steps from the same reciprocals,
//   formed once: the right sum's steps, needed in the opposite order, are
//   kept as totals for both parities of the sum, which is all that its
//   uncertain steps depend on.
// - Without the block steps: the two sums are independent, so one loop
//   carries both chains at once and the processor overlaps them.

#include <cstdint>
#include <vector>

#include "common/fastsum/FastSum.h"

namespace divergo {

struct HarmonicSums {
    double left;   // 1/1 + 1/2 + ... + 1/n
    double right;  // 1/n + ... + 1/2 + 1/1
};

// Which computation forms the sums; the tests run each against the plain
// loops. Plain carries both plain chains in one loop; a kernel the processor
// lacks runs as Plain.
using HarmonicKernel = fastsum::Kernel;

// Both sums of the first n terms; n <= 0 gives 0 and 0.
HarmonicSums FastHarmonicSums(int32_t n, HarmonicKernel kernel = HarmonicKernel::Automatic);

// The same two sums, and besides the left sum after each of the terms
// `leftAt` (ascending, each within 1 .. n) in `lefts`: the left sums of the
// history's samples from the command's own pass, each the value
// FastHarmonicSums(m).left.
HarmonicSums FastHarmonicSums(int32_t n, const std::vector<int32_t>& leftAt, std::vector<double>& lefts,
                              HarmonicKernel kernel = HarmonicKernel::Automatic);

// `count` terms i = first, first + direction, ... (direction 1 or -1, every
// i within 1 .. 2^31 - 1) added to s, as the sums above add them: for the
// tests, which start the computation anywhere and from any sum. The block
// kernels take whole blocks of 64 terms, the plain steps the rest.
double HarmonicTerms(double s, int64_t first, int direction, int64_t count, HarmonicKernel kernel);

// How many of the terms 1 .. n both sums take from the same reciprocals
// (the chunks planned as paired): for the tests, which check that the
// pairing is in use where it should be.
int64_t PairedTerms(int32_t n);

}  // namespace divergo
