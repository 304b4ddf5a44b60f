// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sums of series 1, 2 and 3 for large k, formed faster than by the plain
// loops but equal to them in every one of the 80 bits.
//
// The plain loops: series 1 and 2 make one extended division and one extended
// addition per term, series 3 three divisions and one addition. For
// k = 2147483647 that is about 14 s, and the window cannot respond meanwhile.
//
// - Series 3 stops at the first term that can no longer change the sum, near
//   n = 1.66e6; every later term would leave it unchanged as well. From
//   n = 1025 on, its terms are estimated in double arithmetic and added as
//   integer steps on the sum's significand where the step is certain.
// - Series 1 and 2 form the reciprocals with exact double arithmetic, 64
//   terms at a time (common/fastsum: AVX-512 or AVX2 vectors where the
//   processor has them, else the portable kernel where it has a fused
//   multiply-add, else the Dekker kernel, WebAssembly among them), and add
//   them as integer steps on the sum's 64-bit significand; terms whose step
//   is not certain, and everything outside the sum's binade, take the plain
//   step. The plain loop runs only where the floating-point environment is
//   not at its default, or where Plain is asked for.

#include <cstdint>
#include <vector>

#include "common/Extended.h"
#include "common/fastsum/FastSum.h"

namespace quadsum {

// Which computation forms series 1 and 2; the tests run each of them against
// the plain loop. A kernel the processor lacks runs the plain loop.
using SeriesKernel = fastsum::Kernel;

// Series 1, sum over n = 0..k of (-1)^n / (2n+1); no term for k < 0.
ext::Extended FastSeries1Sum(int32_t k, SeriesKernel kernel = SeriesKernel::Automatic);

// Series 2, sum over n = 1..k of (-1)^(n-1) / n^2; no term for k < 1.
ext::Extended FastSeries2Sum(int32_t k, SeriesKernel kernel = SeriesKernel::Automatic);

// Series 3, sum over n = 1..k of (-1)^(n-1) / (2n-1)^3 with the term formed
// as ((1/d)/d)/d; no term for k < 1. The estimated steps run with every
// kernel but Plain (they need no vectors).
ext::Extended FastSeries3Sum(int32_t k, SeriesKernel kernel = SeriesKernel::Automatic);

// FastSeries3Sum(k) for each k of `ks` (ascending; below 1 the sum is 0),
// all from one pass up to the largest.
std::vector<ext::Extended> FastSeries3Sums(const std::vector<int32_t>& ks,
                                           SeriesKernel kernel = SeriesKernel::Automatic);

// The terms n = from .. end-1 of series 1 (or 2) added to s, as the sums
// above add them: for the tests, which start the computation anywhere and
// from any sum. The block kernels take whole blocks of terms from n = 2^13
// (series 1; divisions up to 2^22, Newton chains from there) or 2^8
// (series 2; divisions up to 2^20) on; 0 <= from (1 <= from for series 2)
// and end <= 2^31.
ext::Extended Series1Terms(ext::Extended s, int64_t from, int64_t end, SeriesKernel kernel);
ext::Extended Series2Terms(ext::Extended s, int64_t from, int64_t end, SeriesKernel kernel);

// The number n of the first term of series 3 after which the sum can no
// longer change: for every k >= n - 1 the sum is the same.
int64_t Series3FirstIdleTerm(SeriesKernel kernel = SeriesKernel::Automatic);

}  // namespace quadsum
