// SPDX-License-Identifier: GPL-3.0-or-later
// The histories of the harmonic-series window: both orders of summation at
// every sample against the plain loops with every kernel, their texts, the
// stagnation run at its reports beside the true partial sums.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fastsum/FastSum.h"
#include "divergo/HarmonicHistory.h"
#include "divergo/HarmonicSums.h"
#include "tests/perf/EqualityHelpers.h"

namespace {

using divergo::OrderHistory;
using divergo::OrderHistoryRow;
using perftest::doubleBits;

TEST(OrderHistory, EverySampleIsThePlainLoopsSum) {
    std::vector<int32_t> ns = {100000, 22, 54321, 1 << 22};
    if (perftest::longTestsRequested()) ns.push_back(30000001);
    for (const int32_t n : ns) {
        const std::vector<int32_t> points = divergo::OrderSamplePoints(n);
        ASSERT_EQ(points.back(), n);
        std::vector<std::string> left, right;
        for (const int32_t m : points) {
            left.push_back(doubleBits(divergo::SumFromLeft(m)));
            right.push_back(doubleBits(divergo::SumFromRight(m)));
        }
        for (const fastsum::Kernel kernel : perftest::kernels()) {
            const std::vector<OrderHistoryRow> rows = OrderHistory(n, '.', kernel);
            ASSERT_EQ(rows.size(), points.size());
            for (size_t i = 0; i < points.size(); ++i) {
                ASSERT_EQ(rows[i].n, points[i]);
                ASSERT_EQ(doubleBits(rows[i].left), left[i])
                    << fastsum::KernelName(kernel) << ", N = " << n << ", n = " << points[i];
                ASSERT_EQ(doubleBits(rows[i].right), right[i])
                    << fastsum::KernelName(kernel) << ", N = " << n << ", n = " << points[i];
            }
        }
    }
}

// About 10 a decade, cheap ones first: the right sums below N cost at most
// 1.5 N terms.
TEST(OrderHistory, SamplePoints) {
    for (const int32_t n : {1, 2, 999, 1000000, 2147483647}) {
        const std::vector<int32_t> points = divergo::OrderSamplePoints(n);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front(), 1);
        EXPECT_EQ(points.back(), n);
        double cost = 0;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            EXPECT_LT(points[i], points[i + 1]);
            cost += points[i];
        }
        EXPECT_LE(cost, 1.5 * n) << n;
    }
    const std::vector<int32_t> points = divergo::OrderSamplePoints(1000000);
    const auto between = [&points](int32_t lo, int32_t hi) {
        return std::count_if(points.begin(), points.end(), [=](int32_t m) { return m >= lo && m < hi; });
    };
    EXPECT_EQ(between(100, 1000), 10);
    EXPECT_EQ(between(10000, 100000), 10);
    EXPECT_GE(between(100000, 1000000), 1);
    EXPECT_TRUE(divergo::OrderSamplePoints(0).empty());
}

TEST(OrderHistory, TextsAndDifferences) {
    struct Case {
        int32_t n;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {10, "2.92896825396825", "2.92896825396825"},
        {1000, "7.48547086055034", "7.48547086055034"},
        {10000, "9.78760603604434", "9.78760603604439"},
        {100000, "12.0901461298633", "12.0901461298634"},
    };
    const std::vector<OrderHistoryRow> rows = OrderHistory(100000, '.');
    for (const Case& c : cases) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&c](const OrderHistoryRow& r) { return r.n == c.n; });
        ASSERT_NE(row, rows.end()) << c.n;
        EXPECT_EQ(row->leftText, c.left);
        EXPECT_EQ(row->rightText, c.right);
        EXPECT_EQ(row->differenceUlps, std::ldexp(row->right - row->left, -row->ulpPower));
        EXPECT_EQ(row->differenceUlps, std::round(row->differenceUlps));
        // Both errors are measured in the same unit, so they differ by the difference.
        EXPECT_NEAR(row->rightErrorUlps - row->leftErrorUlps, row->differenceUlps, 1e-6);
    }
    // N = 22 is the first N whose two texts differ; at N = 21 the sums
    // already differ by an ulp that the 15 digits do not show.
    const OrderHistoryRow at21 = OrderHistory(21, '.').back();
    EXPECT_EQ(at21.leftText, at21.rightText);
    EXPECT_EQ(std::abs(at21.differenceUlps), 1);
    const OrderHistoryRow at22 = OrderHistory(22, '.').back();
    EXPECT_EQ(at22.leftText, "3.69081325021727");
    EXPECT_EQ(at22.rightText, "3.69081325021728");
    // The separator is the one given, whatever the process's own is.
    const OrderHistoryRow comma = OrderHistory(22, ',').back();
    EXPECT_EQ(comma.leftText, "3,69081325021727");
    EXPECT_EQ(comma.rightText, "3,69081325021728");
}

// For N = 10^6 the sum that starts with the small terms ends closer to H_N.
TEST(OrderHistory, SmallTermsFirstEndsCloser) {
    const OrderHistoryRow last = OrderHistory(1000000, '.').back();
    EXPECT_EQ(last.ulpPower, -49);  // 8 <= H_N < 16
    EXPECT_EQ(last.leftText, "14.3927267228648");
    EXPECT_EQ(last.rightText, "14.3927267228658");
    EXPECT_LT(std::abs(last.rightErrorUlps), 30);
    EXPECT_GT(std::abs(last.leftErrorUlps), 400);
    EXPECT_LT(last.leftErrorUlps, 0);
}

// What the picture at N = 10^6 shows: the two sums drift apart. The
// difference walks to and fro, but its largest value in each decade grows
// with the decade, up to the 549 ulps of N = 10^6.
TEST(OrderHistory, TheDifferenceDriftsWithN) {
    std::vector<double> largest(7, 0);  // by decade: 1..9, 10..99, ...
    for (const OrderHistoryRow& row : OrderHistory(1000000, '.')) {
        const auto decade = static_cast<size_t>(std::floor(std::log10(row.n)));
        largest[decade] = std::max(largest[decade], std::abs(row.differenceUlps));
    }
    EXPECT_EQ(largest[6], 549);
    for (size_t decade = 3; decade < largest.size(); ++decade)
        EXPECT_GT(largest[decade], largest[decade - 1]) << "decade 10^" << decade;
}

TEST(StagnationHistory, ReportsAndEnd) {
    const std::vector<divergo::StagnationHistoryRow> rows = divergo::StagnationHistory();
    ASSERT_EQ(rows.size(), 210u);
    struct Case {
        size_t index;
        const char* terms;
        const char* sum;
    };
    const Case cases[] = {
        {0, "10000", "9.78761292"},
        {1, "20000", "10.48075676"},
        {99, "1000000", "14.35735798"},
        {208, "2090000", "15.39686298"},
        {209, "2097152", "15.40368271"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows[c.index].termsText, c.terms);
        EXPECT_EQ(rows[c.index].sumText, c.sum);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const divergo::StagnationHistoryRow& row = rows[i];
        if (i + 1 < rows.size()) {
            EXPECT_EQ(row.terms, static_cast<int32_t>((i + 1) * divergo::kReportInterval));
        }
        EXPECT_EQ(row.ulpPower, -20);  // 8 <= H_n < 16 from n = 1674 on
        // The single's error, exactly from its bits, against the double H_n.
        EXPECT_NEAR(row.errorUlps, std::ldexp(double(row.sum) - row.trueSum, 20), 1e-3);
    }
    // H_10000 and H_10^6, the doubles nearest to them.
    EXPECT_EQ(rows[0].trueSum, 9.787606036044382);
    EXPECT_EQ(rows[99].trueSum, 14.392726722865724);
    // The sum runs ahead of H_n and ends about 0.27 above it.
    EXPECT_NEAR(rows.back().trueSum, 15.133, 1e-3);
    EXPECT_GT(rows.back().errorUlps, 0.27 * 1048576);
}

}  // namespace
