// SPDX-License-Identifier: GPL-3.0-or-later
#include "quadsum/ReferenceSums.h"

namespace quadsum {

// The term counters run in 64 bits: n goes up to k inclusive, which for
// k = 2147483647 would not terminate in 32 bits, and every denominator
// (2n+1 up to 2^32 - 1, n*n below 2^62) is an exact 64-bit integer that
// converts exactly to the 64-bit significand.
//
// `s` is an extended variable: each addition is rounded once to extended and
// nothing is carried wider from one term to the next.

ext::Extended Series1Sum(int32_t k) {
    ext::Extended s = 0;
    for (int64_t n = 0; n <= k; ++n) {
        const ext::Extended d = ext::Extended(2 * n + 1);
        const ext::Extended t = ext::Extended(1) / d;
        if (n & 1) {
            s -= t;
        } else {
            s += t;
        }
    }
    return s;
}

ext::Extended Series2Sum(int32_t k) {
    ext::Extended s = 0;
    for (int64_t n = 1; n <= k; ++n) {
        const ext::Extended d = ext::Extended(n * n);
        const ext::Extended t = ext::Extended(1) / d;
        if (n & 1) {
            s += t;
        } else {
            s -= t;
        }
    }
    return s;
}

ext::Extended Series3Sum(int32_t k) {
    ext::Extended s = 0;
    for (int64_t n = 1; n <= k; ++n) {
        const ext::Extended d = ext::Extended(2 * n - 1);
        // Three roundings; the cube of d is never formed.
        const ext::Extended t = ((ext::Extended(1) / d) / d) / d;
        if (n & 1) {
            s += t;
        } else {
            s -= t;
        }
    }
    return s;
}

ext::Extended Series4Sum(int32_t k) {
    // p5 and p239 hold 5^(2n+1) and 239^(2n+1) as closely as the format
    // allows: each step multiplies by the base twice, rounding each product.
    ext::Extended p5 = 5;
    ext::Extended p239 = 239;
    ext::Extended s = ext::Extended(4) / p5 - ext::Extended(1) / p239;  // the term n = 0
    for (int64_t n = 1; n <= static_cast<int64_t>(k) - 1; ++n) {
        p5 = ext::mul(ext::mul(p5, 5), 5);
        // Overflows first at n = 1037: 239^2073 * 239 exceeds the range.
        p239 = ext::mul(ext::mul(p239, 239), 239);
        const ext::Extended a = ext::Extended(1) / ext::Extended(2 * n + 1);
        const ext::Extended b = ext::Extended(4) / p5;
        const ext::Extended c = ext::Extended(1) / p239;
        const ext::Extended t = a * (b - c);
        if (n & 1) {
            s -= t;
        } else {
            s += t;
        }
    }
    return s;
}

}  // namespace quadsum
