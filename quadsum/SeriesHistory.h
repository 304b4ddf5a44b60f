// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How each result of "Výpočet" got where it is: the partial sums of the four
// series along their upper bound n, sampled from 1 to the k of the command,
// each with its text, its error against the limit, the bound that
// mathematics gives for that error, and the estimate of pi formed from it.
//
// Every sum is bit for bit the value the command shows for k = n, so the row
// for n = 10^j shows the text that Edit1 .. Edit4 show after "Výpočet" with
// k = 10^j, and the row for n = k the fields themselves.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Extended.h"
#include "common/HistoryPlot.h"
#include "quadsum/FastSeries.h"
#include "quadsum/SeriesSums.h"

namespace quadsum {

struct SeriesHistoryRow {
    int32_t n = 0;                   // the upper bound: the k that "Výpočet" would be given
    ext::Extended sum;               // s_n, as the command stores it
    std::string sumText;             // as Edit1 .. Edit4 show it
    double errorUlps = 0;            // (s_n - limit) / ulp of extended at the limit
    double boundUlps = 0;            // |first term left out| in the same unit (0 below the doubles)
    ext::Extended estimate;          // 4s, sqrt(12s), cube root of 32s, 4s, as the command forms it
    std::string estimateText;        // as EditS1 .. EditS4 show it
    double estimateErrorUlps = 0;    // (estimate - pi) / ulp of extended at pi
};

struct SeriesHistory {
    int series = 1;                  // 1 .. 4
    int ulpPower = 0;                // errorUlps and boundUlps count 2^ulpPower
    int estimateUlpPower = 0;        // estimateErrorUlps counts 2^estimateUlpPower
    std::vector<SeriesHistoryRow> rows;
    // Series 4 ends with the command's overflow for k >= 1038: its rows end
    // at the last k that completes, 1037, and `error` holds the message.
    std::string error;
};

// The upper bounds sampled for k: about 20 per decade, every power of ten
// up to k and k itself (series 4 stops earlier, see above).
std::vector<int32_t> SeriesSamplePoints(int32_t k);

// The history of one series (1 .. 4) up to k; no rows for k < 1 or
// another series.
SeriesHistory SeriesHistoryFor(int series, int32_t k, SeriesKernel kernel = SeriesKernel::Automatic);

// All four, in the order of the series.
std::array<SeriesHistory, 4> SeriesHistories(int32_t k, SeriesKernel kernel = SeriesKernel::Automatic);

// The history of a result field up to k, as its view shows it: a sum's
// texts and error with the first term left out as its bound; an estimate's
// texts and error against pi with the effect of that term on the estimate
// (|dE/ds| times it) as its bound; pi itself, the same text and error at
// every n.
history::HistoryTable FieldHistory(Field field, int32_t k, SeriesKernel kernel = SeriesKernel::Automatic);

}  // namespace quadsum
