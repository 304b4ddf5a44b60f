// SPDX-License-Identifier: GPL-3.0-or-later
#include "quadsum/SeriesHistory.h"

#include <algorithm>
#include <cmath>

#include "common/Exceptions.h"
#include "common/History.h"
#include "common/NumberText.h"
#include "quadsum/ReferenceSums.h"
#include "quadsum/SeriesSums.h"

namespace quadsum {
namespace {

// The last k for which series 4 completes; from 1038 on its powers overflow.
constexpr int32_t kLastMachinK = 1037;

Field SumField(int series) {
    static constexpr Field kFields[] = {Field::Edit1, Field::Edit2, Field::Edit3, Field::Edit4};
    return kFields[series - 1];
}

// |a|, the first term that the sum with upper bound n leaves out, divided
// by 2^ulpPower; a double, so 0 where that lies below the doubles.
double FirstTermLeftOut(int series, int64_t n, int ulpPower) {
    switch (series) {
    case 1: return std::ldexp(1.0 / static_cast<double>(2 * n + 3), -ulpPower);
    case 2: {
        const double d = static_cast<double>(n + 1);
        return std::ldexp(1.0 / d / d, -ulpPower);
    }
    case 3: {
        const double d = static_cast<double>(2 * n + 1);
        return std::ldexp(1.0 / d / d / d, -ulpPower);
    }
    default: {
        // The term with index n: (4/5^m - 1/239^m)/m with m = 2n + 1, as a
        // power of two: 5^-m leaves the doubles near n = 230.
        const double m = static_cast<double>(2 * n + 1);
        const double log2Magnitude = 2.0 - m * std::log2(5.0) - std::log2(m) - ulpPower;
        return std::exp2(log2Magnitude) * (1.0 - std::pow(5.0 / 239.0, m) / 4.0);
    }
    }
}

}  // namespace

std::vector<int32_t> SeriesSamplePoints(int32_t k) {
    std::vector<int32_t> points;
    for (const int64_t n : history::SamplePoints(k, 20)) points.push_back(static_cast<int32_t>(n));
    return points;
}

// Segments keep the bits. The plain loop with upper bound n applies the
// steps s <- s +- t_m for m = first .. n in this order, each step a function
// of m and of s alone. The loop with a larger bound n' applies the same
// steps first, so its s after step n is s_n, and then the steps n+1 .. n'.
// Series1Terms(s, from, end) and Series2Terms add the terms from .. end-1
// to s as those steps add them (their contract, tested against the plain
// steps from any sum); given s_n and the range n+1 .. n' they therefore
// give s_n'. By induction over the sample points every row is the plain
// loop's value for its bound. Series 3 takes its sums at all the bounds
// from one pass of FastSeries3Sum up to k (FastSeries3Sums), which stops
// where the sum no longer changes; series 4 is short and is summed afresh
// for each bound by the command's own loop.
SeriesHistory SeriesHistoryFor(int series, int32_t k, SeriesKernel kernel) {
    SeriesHistory h;
    h.series = series;
    if (series < 1 || series > 4) return h;
    const exact::Target limit = ResultTarget(SumField(series));
    h.ulpPower = history::UlpPowerAt(limit, exact::Format::Extended);
    h.estimateUlpPower = history::UlpPowerAt(exact::Target::Pi(), exact::Format::Extended);

    std::vector<int32_t> points = SeriesSamplePoints(k);
    if (series == 4 && k > kLastMachinK) {
        try {
            Series4Sum(k);
        } catch (const Exception& e) {
            h.error = e.message();
        }
        while (!points.empty() && points.back() > kLastMachinK) points.pop_back();
        if (points.empty() || points.back() != kLastMachinK) points.push_back(kLastMachinK);
    }

    // Series 1 has the term n = 0, series 2 starts at n = 1.
    ext::Extended s = 0;
    int64_t next = series == 1 ? 0 : 1;  // the first term not yet added
    const std::vector<ext::Extended> sums3 = series == 3 ? FastSeries3Sums(points, kernel) : std::vector<ext::Extended>{};
    h.rows.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const int32_t n = points[i];
        switch (series) {
        case 1: s = Series1Terms(s, next, int64_t{n} + 1, kernel); break;
        case 2: s = Series2Terms(s, next, int64_t{n} + 1, kernel); break;
        case 3: s = sums3[i]; break;
        default: s = Series4Sum(n); break;
        }
        next = int64_t{n} + 1;

        SeriesHistoryRow row;
        row.n = n;
        row.sum = s;
        row.sumText = ResultText(s);
        row.errorUlps = history::ErrorInUlps(exact::FromExtended(s), limit, h.ulpPower);
        row.boundUlps = FirstTermLeftOut(series, n, h.ulpPower);
        row.estimate = PiEstimate(series, s);
        row.estimateText = ResultText(row.estimate);
        row.estimateErrorUlps =
            history::ErrorInUlps(exact::FromExtended(row.estimate), exact::Target::Pi(), h.estimateUlpPower);
        h.rows.push_back(std::move(row));
    }
    return h;
}

history::HistoryTable FieldHistory(Field field, int32_t k, SeriesKernel kernel) {
    history::HistoryTable table;
    if (field == Field::EditPi) {
        const int ulpPower = history::UlpPowerAt(exact::Target::Pi(), exact::Format::Extended);
        const double error = history::ErrorInUlps(exact::FromExtended(ext::kPi), exact::Target::Pi(), ulpPower);
        table.errors.push_back({"chyba π", {}});
        for (const int32_t n : SeriesSamplePoints(k)) {
            table.n.push_back(n);
            table.texts.push_back(ResultText(ext::kPi));
            table.errors[0].values.push_back(error);
        }
        return table;
    }
    const int index = static_cast<int>(field);
    const int series = index / 2 + 1;
    const bool estimate = index % 2 == 1;
    const SeriesHistory h = SeriesHistoryFor(series, k, kernel);
    table.errors.push_back({estimate ? "chyba odhadu π" : "chyba součtu", {}});
    table.boundName = estimate ? "vliv prvního vynechaného členu" : "první vynechaný člen";
    table.note = h.error;
    for (const SeriesHistoryRow& row : h.rows) {
        table.n.push_back(row.n);
        table.texts.push_back(estimate ? row.estimateText : row.sumText);
        table.errors[0].values.push_back(estimate ? row.estimateErrorUlps : row.errorUlps);
        double bound = row.boundUlps;
        if (estimate) {
            // E = 4s, sqrt(12s) or (32s)^(1/3): dE/ds = 4, 6/E, 32/(3E^2).
            const double e = ext::toDouble(row.estimate);
            const double slope = series == 2 ? 6 / e : series == 3 ? 32 / (3 * e * e) : 4;
            bound = std::ldexp(row.boundUlps * slope, h.ulpPower - h.estimateUlpPower);
        }
        table.bound.push_back(bound);
    }
    return table;
}

std::array<SeriesHistory, 4> SeriesHistories(int32_t k, SeriesKernel kernel) {
    return {SeriesHistoryFor(1, k, kernel), SeriesHistoryFor(2, k, kernel), SeriesHistoryFor(3, k, kernel),
            SeriesHistoryFor(4, k, kernel)};
}

}  // namespace quadsum
