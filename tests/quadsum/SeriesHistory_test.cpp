// SPDX-License-Identifier: GPL-3.0-or-later
// The histories of the four series: every sampled partial sum against the
// plain loop, with every kernel this processor runs; the texts against the
// fields of "Výpočet"; the errors against the limits and their bounds.
//
// Never run these under valgrind (it computes x87 arithmetic with a 53-bit
// significand). NL_LONG_TESTS=1 adds a k of five million.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/fastsum/FastSum.h"
#include "quadsum/ReferenceSums.h"
#include "quadsum/SeriesHistory.h"
#include "quadsum/SeriesSums.h"
#include "tests/perf/EqualityHelpers.h"

namespace {

using perftest::extendedBits;
using quadsum::SeriesHistory;
using quadsum::SeriesHistoryFor;

ext::Extended PlainSum(int series, int32_t n) {
    switch (series) {
    case 1: return quadsum::Series1Sum(n);
    case 2: return quadsum::Series2Sum(n);
    case 3: return quadsum::Series3Sum(n);
    default: return quadsum::Series4Sum(n);
    }
}

std::vector<int32_t> BitTestKs() {
    std::vector<int32_t> ks = {100000, 8191, 65537, 1048579, 2200001};
    if (perftest::longTestsRequested()) ks.push_back(5000011);
    return ks;
}

TEST(SeriesHistory, EverySampleIsThePlainLoopsSum) {
    for (const int32_t k : BitTestKs()) {
        const std::vector<int32_t> points = quadsum::SeriesSamplePoints(k);
        for (int series = 1; series <= 3; ++series) {
            std::vector<std::string> plain;
            for (const int32_t n : points) plain.push_back(extendedBits(PlainSum(series, n)));
            for (const fastsum::Kernel kernel : perftest::kernels()) {
                const SeriesHistory h = SeriesHistoryFor(series, k, kernel);
                ASSERT_EQ(h.rows.size(), points.size());
                for (size_t i = 0; i < points.size(); ++i) {
                    ASSERT_EQ(h.rows[i].n, points[i]);
                    ASSERT_EQ(extendedBits(h.rows[i].sum), plain[i])
                        << fastsum::KernelName(kernel) << ", series " << series << ", k = " << k
                        << ", n = " << points[i];
                }
            }
        }
    }
}

// Series 3 stops changing near n = 1.66e6: its history to the largest k
// ends with the command's sum.
TEST(SeriesHistory, Series3ToTheLargestK) {
    const SeriesHistory h = SeriesHistoryFor(3, 2147483647);
    EXPECT_EQ(h.rows.back().n, 2147483647);
    EXPECT_EQ(extendedBits(h.rows.back().sum), extendedBits(quadsum::FastSeries3Sum(2147483647)));
    EXPECT_EQ(extendedBits(h.rows.back().sum), extendedBits(quadsum::Series3Sum(2000000)));
}

TEST(SeriesHistory, SamplePoints) {
    const std::vector<int32_t> points = quadsum::SeriesSamplePoints(123456);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), 1);
    EXPECT_EQ(points.back(), 123456);
    for (size_t i = 1; i < points.size(); ++i) ASSERT_LT(points[i - 1], points[i]);
    for (const int32_t power : {1, 10, 100, 1000, 10000, 100000}) {
        EXPECT_NE(std::find(points.begin(), points.end(), power), points.end()) << power;
    }
    // 20 a decade, once the integers no longer repeat: from 100 to 10^5 60.
    const auto count = std::count_if(points.begin(), points.end(), [](int32_t n) { return n >= 100 && n < 100000; });
    EXPECT_EQ(count, 60);
    EXPECT_TRUE(quadsum::SeriesSamplePoints(0).empty());
    EXPECT_EQ(quadsum::SeriesSamplePoints(1), std::vector<int32_t>{1});
}

// The row for n = 10^j shows what the fields show after "Výpočet" with
// k = 10^j, and the last row what they show for k itself.
TEST(SeriesHistory, TextsAreTheFieldsOfTheCommand) {
    using quadsum::Field;
    const Field sums[] = {Field::Edit1, Field::Edit2, Field::Edit3, Field::Edit4};
    const Field estimates[] = {Field::EditS1, Field::EditS2, Field::EditS3, Field::EditS4};
    const int32_t k = 123457;
    const std::array<SeriesHistory, 4> all = quadsum::SeriesHistories(k);
    for (int series = 1; series <= 4; ++series) {
        const SeriesHistory& h = all[series - 1];
        for (const quadsum::SeriesHistoryRow& row : h.rows) {
            const bool power = row.n == 1 || row.n == 10 || row.n == 100 || row.n == 1000 || row.n == 10000 ||
                               row.n == 100000;
            if (!power && row.n != k && row.n != 1037) continue;
            const quadsum::SeriesTexts texts = quadsum::SeriesTextsFor(row.n);
            EXPECT_EQ(row.sumText, texts.texts[static_cast<int>(sums[series - 1])].value_or("unset"))
                << "series " << series << ", n = " << row.n;
            EXPECT_EQ(row.estimateText, texts.texts[static_cast<int>(estimates[series - 1])].value_or("unset"))
                << "series " << series << ", n = " << row.n;
        }
    }
    // Two of the known texts, k = 10.
    EXPECT_EQ(SeriesHistoryFor(1, 10).rows.back().sumText, "0.80807895235139817");
    EXPECT_EQ(SeriesHistoryFor(3, 10).rows.back().estimateText, "3.14152608792950606");
}

// Series 4 completes up to k = 1037; beyond, its rows end there with the
// command's message.
TEST(SeriesHistory, MachinEndsWhereTheCommandEnds) {
    const SeriesHistory complete = SeriesHistoryFor(4, 1037);
    EXPECT_EQ(complete.rows.back().n, 1037);
    EXPECT_EQ(complete.error, "");
    for (const int32_t k : {1038, 5000, 2147483647}) {
        const SeriesHistory h = SeriesHistoryFor(4, k);
        EXPECT_EQ(h.rows.back().n, 1037) << k;
        EXPECT_EQ(h.error, "Floating point overflow") << k;
        EXPECT_EQ(h.rows.back().sumText, "0.78539816339744831");
        for (const quadsum::SeriesHistoryRow& row : h.rows) EXPECT_LE(row.n, 1037);
    }
    // The terms left out fall below half an ulp from index 13 on.
    const auto at = [](int32_t n) { return SeriesHistoryFor(4, n).rows.back(); };
    EXPECT_GT(at(12).boundUlps, 0.5);
    EXPECT_LT(at(13).boundUlps, 0.5);
    EXPECT_EQ(at(13).estimateText, "3.14159265358979324");
    EXPECT_EQ(at(11).estimateText, "3.14159265358979330");
}

// The errors against the exact explanation of the same values (three
// digits, in ulps of the value, which is that of the limit inside its
// binade), and against the bound: an alternating series with falling terms
// lies within its first term left out of the limit, up to the roundings.
TEST(SeriesHistory, ErrorsAndBounds) {
    using quadsum::Field;
    const Field sums[] = {Field::Edit1, Field::Edit2, Field::Edit3, Field::Edit4};
    const std::array<SeriesHistory, 4> all = quadsum::SeriesHistories(100000);
    for (int series = 1; series <= 4; ++series) {
        const SeriesHistory& h = all[series - 1];
        EXPECT_EQ(h.ulpPower, -64);
        EXPECT_EQ(h.estimateUlpPower, -62);
        for (const quadsum::SeriesHistoryRow& row : h.rows) {
            const exact::Explanation e = quadsum::ExplainResult(sums[series - 1], row.sum);
            if (e.ulpPower == h.ulpPower && row.errorUlps != 0) {
                const double three = std::stod(e.error->ulps);
                EXPECT_NEAR(row.errorUlps, three, std::abs(three) * 6e-3) << series << ", n = " << row.n;
            }
            // Roundings: at most one half ulp per term added.
            if (row.n <= 1000) {
                EXPECT_LE(std::abs(row.errorUlps), row.boundUlps + 0.5 * (row.n + 1)) << series << ", n = " << row.n;
            }
            const exact::Explanation pi = quadsum::ExplainResult(Field::EditPi, row.estimate);
            if (pi.ulpPower == h.estimateUlpPower && row.estimateErrorUlps != 0) {
                const double three = std::stod(pi.error->ulps);
                EXPECT_NEAR(row.estimateErrorUlps, three, std::abs(three) * 6e-3) << series << ", n = " << row.n;
            }
        }
    }
    // Series 1 at the even k = 10^5 ends on an added term: it lies above the
    // limit by about half the first term left out.
    const quadsum::SeriesHistoryRow& last = all[0].rows.back();
    EXPECT_NEAR(last.errorUlps / last.boundUlps, 0.5, 1e-4);
}

}  // namespace

namespace {

// Each field's history as its view shows it: the last row is the field after
// "Výpočet" with that k, every row of a sum or an estimate has a bound, the estimate's bound is the sum's scaled by |dE/ds|, and pi has the
// same text and error at every n and no bound.
TEST(FieldHistory, LastRowIsTheFieldAndEachBoundFitsItsQuantity) {
    constexpr int32_t k = 300;
    const quadsum::SeriesTexts shown = quadsum::SeriesTextsFor(k);
    ASSERT_EQ(shown.error, "");
    const size_t samples = quadsum::SeriesSamplePoints(k).size();
    for (int f = 0; f < quadsum::kFieldCount; ++f) {
        const auto field = static_cast<quadsum::Field>(f);
        const history::HistoryTable t = quadsum::FieldHistory(field, k);
        SCOPED_TRACE(quadsum::kFieldNames[f]);
        ASSERT_EQ(t.n.size(), samples);
        ASSERT_EQ(t.texts.size(), samples);
        EXPECT_EQ(t.n.back(), k);
        EXPECT_EQ(t.texts.back(), *shown.texts[f]);
        ASSERT_EQ(t.errors.size(), 1u);
        if (field == quadsum::Field::EditPi) {
            EXPECT_TRUE(t.bound.empty());
            EXPECT_EQ(t.texts.front(), t.texts.back());
            EXPECT_EQ(t.errors[0].values.front(), t.errors[0].values.back());
            EXPECT_LE(std::fabs(t.errors[0].values.back()), 0.5);
            continue;
        }
        ASSERT_EQ(t.bound.size(), samples);
        for (const double b : t.bound) EXPECT_GE(b, 0);  // Machin's falls below the doubles
        for (size_t i = 0; i < 10; ++i) EXPECT_GT(t.bound[i], 0);
        // The alternating series keep within their first term left out
        // while rounding is far below it (n = 1 .. 10 here).
        for (size_t i = 0; i < 10; ++i) EXPECT_LE(std::fabs(t.errors[0].values[i]), t.bound[i]) << t.n[i];
    }
    // 4s: the estimate's error is 4 times the sum's, in a unit 4 times as large.
    const history::HistoryTable sum1 = quadsum::FieldHistory(quadsum::Field::Edit1, k);
    const history::HistoryTable est1 = quadsum::FieldHistory(quadsum::Field::EditS1, k);
    EXPECT_EQ(est1.bound[3], sum1.bound[3]);
}

}  // namespace

namespace {

// What the pictures at k = 10^6 show. Series 1 and 2 (errors like 1/k and
// 1/k^2) follow the first term left out to the end: at a million terms
// that term is still some 10^7 ulps or more. Series 3 (1/k^3) follows it
// down to where rounding takes over, near n = 3.5*10^5, and stays at that
// floor; Machin's series is there within 13 terms.
TEST(FieldHistory, PicturesAtAMillionTerms) {
    using quadsum::Field;
    struct Case {
        Field field;
        double turnFrom, turnTo;  // n of the turning point; 0, 0: none
        double floorLow, floorHigh;  // |error| in ulps from the turn on
    };
    const Case cases[] = {
        {Field::Edit1, 0, 0, 0, 0},
        {Field::Edit2, 0, 0, 0, 0},
        {Field::Edit3, 2e5, 5e5, 50, 150},
        {Field::Edit4, 8, 13, 0.5, 2},
    };
    for (const Case& c : cases) {
        const history::HistoryTable t = quadsum::FieldHistory(c.field, 1000000);
        SCOPED_TRACE(quadsum::kFieldNames[static_cast<int>(c.field)]);
        const std::optional<size_t> turn = history::TurningPointOf(t);
        const std::vector<double>& error = t.errors[0].values;
        if (c.turnTo == 0) {
            EXPECT_FALSE(turn.has_value());
            for (size_t i = 0; i < t.n.size(); ++i) EXPECT_LE(std::fabs(error[i]), t.bound[i]) << t.n[i];
            continue;
        }
        ASSERT_TRUE(turn.has_value());
        EXPECT_GE(t.n[*turn], c.turnFrom);
        EXPECT_LE(t.n[*turn], c.turnTo);
        for (size_t i = 0; i < *turn; ++i) EXPECT_LE(std::fabs(error[i]), 2 * t.bound[i] + 0.5 * t.n[i]) << t.n[i];
        for (size_t i = *turn; i < t.n.size(); ++i) {
            EXPECT_GE(std::fabs(error[i]), c.floorLow) << t.n[i];
            EXPECT_LE(std::fabs(error[i]), c.floorHigh) << t.n[i];
        }
    }
}

}  // namespace
