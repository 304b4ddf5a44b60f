/*
 * Reference sums accumulated term by term in a plain loop, with no state shared between calls. The
 * series functions round only to extended, while the harmonic ones also narrow the running sum
 * after each addition, so the order of the terms affects the result.
 */
#include "tests/perf/PlainLoops.h"

namespace plain {

// The counters run in 64 bits, so that n <= k ends the loop for
// k = 2147483647 and every denominator (2n+1 below 2^32, n*n below 2^62) is
// the exact integer.

ext::Extended Series1Sum(int32_t k) {
    ext::Extended s = 0.0L;
    for (int64_t n = 0; n <= k; ++n) {
        const ext::Extended t = 1.0L / static_cast<ext::Extended>(2 * n + 1);
        // Counting starts at 0, so odd n is subtracted: k = 2 gives 1 - 1/3 + 1/5. A negative k
        // returns 0.
        if (n & 1) {
            s -= t;
        } else {
            s += t;
        }
    }
    return s;
}

ext::Extended Series2Sum(int32_t k) {
    ext::Extended s = 0.0L;
    for (int64_t n = 1; n <= k; ++n) {
        const ext::Extended t = 1.0L / static_cast<ext::Extended>(n * n);
        if (n & 1) {
            s += t;
        } else {
            s -= t;
        }
    }
    return s;
}

ext::Extended Series3Sum(int32_t k) {
    ext::Extended s = 0.0L;
    for (int64_t n = 1; n <= k; ++n) {
        const ext::Extended d = static_cast<ext::Extended>(2 * n - 1);
        // Each division rounds, so dividing once by d*d*d could change the last bits.
        const ext::Extended t = ((1.0L / d) / d) / d;
        if (n & 1) {
            s += t;
        } else {
            s -= t;
        }
    }
    return s;
}

double SumFromLeft(int32_t n) {
    double sum = 0.0;
    for (int64_t i = 1; i <= n; ++i) {
        const ext::Extended term = 1.0L / static_cast<ext::Extended>(i);
        sum = static_cast<double>(term + sum);
    }
    return sum;
}

double SumFromRight(int32_t n) {
    double sum = 0.0;
    // Smallest terms first, so they add up before meeting the large ones.
    for (int64_t i = n; i >= 1; --i) {
        const ext::Extended term = 1.0L / static_cast<ext::Extended>(i);
        sum = static_cast<double>(term + sum);
    }
    return sum;
}

StagnationEnd StagnationRun() {
    int32_t i = 0;
    float sum = 0.0f;
    for (;;) {
        ++i;
        const float previous = sum;
        const ext::Extended term = 1.0L / static_cast<ext::Extended>(i);
        sum = static_cast<float>(term + previous);
        // Floats between 8 and 16 lie 2^-20 apart, so a term below 2^-21 rounds away there. The
        // returned i counts that ineffective term too.
        if (sum == previous) break;
    }
    return {i, sum};
}

}  // namespace plain
