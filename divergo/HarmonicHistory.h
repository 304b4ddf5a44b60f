// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the results of the harmonic-series window got where they are: the two
// sums of the order-of-summation command along N, and the stagnation run's
// single-precision sum at each of its reports beside the true partial sum.
// Every value is bit for bit the one the command forms for that N (or shows
// at that report).

#include <cstdint>
#include <string>
#include <vector>

#include "common/HistoryPlot.h"
#include "divergo/FastHarmonic.h"

namespace divergo {

// ---- Order of summation --------------------------------------------------

struct OrderHistoryRow {
    int32_t n = 0;               // the number of terms: the N of the command
    double left = 0;             // SumFromLeft(n)
    double right = 0;            // SumFromRight(n)
    std::string leftText;        // as EditZleva shows it
    std::string rightText;       // as EditZprava shows it
    double differenceUlps = 0;   // (right - left) / ulp, exact (an integer where both lie in H_n's binade)
    double leftErrorUlps = 0;    // (left - H_n) / ulp
    double rightErrorUlps = 0;   // (right - H_n) / ulp
    int ulpPower = 0;            // ulp = 2^ulpPower, the double's at H_n
};

// The N sampled for the history up to n: about 10 per decade from 1, as far
// up as the right sums, each a sum of its own, fit into a budget of 1.5 n
// terms; then n itself. The left sums come from one pass.
std::vector<int32_t> OrderSamplePoints(int32_t n);

// The rows at OrderSamplePoints(n), their texts with the decimal separator
// `separator` as the fields show them; none for n < 1.
std::vector<OrderHistoryRow> OrderHistory(int32_t n, char separator,
                                          HarmonicKernel kernel = HarmonicKernel::Automatic);

// The history of EditZleva (right false) or EditZprava for the command's N,
// as its view shows it: the field's texts along N, the errors of both sums
// against H_N, and n/2 ulps as the bound of the error of either: each
// addition rounds its sum to the double once, by at most half an ulp (the
// extended term and sum add a relative 2^-64 besides).
history::HistoryTable OrderFieldHistory(bool right, int32_t n, char separator,
                                        HarmonicKernel kernel = HarmonicKernel::Automatic);

// ---- Stagnation run ------------------------------------------------------

struct StagnationHistoryRow {
    int32_t terms = 0;       // the term number shown
    float sum = 0;           // the single-precision sum shown
    std::string termsText;   // as EditSecteno shows it
    std::string sumText;     // as EditSoucet shows it
    double trueSum = 0;      // H_terms, the double nearest to it
    double errorUlps = 0;    // (sum - H_terms) / ulp of single at H_terms
    int ulpPower = 0;        // that ulp = 2^ulpPower
};

// One row at each report (terms 10000, 20000, ..., 2090000) and one for the
// end of the run (2097152): 210 rows.
std::vector<StagnationHistoryRow> StagnationHistory();

// The history of EditSoucet as its view shows it: the single-precision sum
// at each report, its error against H_n, and n/2 ulps as the bound of that
// error (each addition rounds the sum to single once, by at most half an ulp).
history::HistoryTable StagnationFieldHistory();

}  // namespace divergo
