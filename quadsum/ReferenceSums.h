// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four alternating series for pi, each summed by the plain loop: one
// extended division per term (three for series 3), the running sum rounded to
// extended after every term. These loops define the results; any faster way
// of forming the sums must give the same values bit for bit.

#include <cstdint>

#include "common/Extended.h"

namespace quadsum {

// Series 1 (Leibniz), limit pi/4: sum over n = 0..k of (-1)^n / (2n+1).
// k + 1 terms; none for k < 0.
ext::Extended Series1Sum(int32_t k);

// Series 2, limit pi^2/12: sum over n = 1..k of (-1)^(n-1) / n^2.
// k terms; none for k < 1.
ext::Extended Series2Sum(int32_t k);

// Series 3, limit pi^3/32: sum over n = 1..k of (-1)^(n-1) / (2n-1)^3, each
// term formed as ((1/d)/d)/d. k terms; none for k < 1.
ext::Extended Series3Sum(int32_t k);

// Series 4 (Machin), limit pi/4: sum over n = 0..k-1 of
// (-1)^n / (2n+1) * (4/5^(2n+1) - 1/239^(2n+1)), the powers carried from term
// to term. k terms, but at least the term n = 0. Raises EOverflow from
// n = 1037 on, where 239^(2n+1) leaves the extended range.
ext::Extended Series4Sum(int32_t k);

}  // namespace quadsum
