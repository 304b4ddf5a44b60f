#pragma once
// The plain loops of the two heavy commands, written exactly as the sums are
// defined: one extended division per term (three for series 3), one extended
// addition per term, the running sum kept as an extended variable (quadsum) or
// stored as a double after every addition (divergo). The fast computations
// are judged against these, bit for bit.

#include <cstdint>

#include "common/Extended.h"

namespace plain {

// quadsum, series 1: sum over n = 0..k of (-1)^n / (2n+1).
ext::Extended Series1Sum(int32_t k);
// quadsum, series 2: sum over n = 1..k of (-1)^(n-1) / n^2.
ext::Extended Series2Sum(int32_t k);
// quadsum, series 3: sum over n = 1..k of (-1)^(n-1) / (2n-1)^3, the term
// formed as ((1/d)/d)/d.
ext::Extended Series3Sum(int32_t k);

// divergo: 1/1 + 1/2 + ... + 1/n, and 1/n + ... + 1/1; each term and each
// addition in extended, the sum rounded to double after every addition.
double SumFromLeft(int32_t n);
double SumFromRight(int32_t n);

// divergo, the stagnation run without its reports: 1/1 + 1/2 + ... added in
// extended and stored as a single, until a term leaves the sum unchanged.
struct StagnationEnd {
    int32_t terms;
    float sum;
};
StagnationEnd StagnationRun();

}  // namespace plain
