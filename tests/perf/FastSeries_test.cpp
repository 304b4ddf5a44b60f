// SPDX-License-Identifier: GPL-3.0-or-later
// The fast sums of series 1, 2 and 3 against the plain loops (ReferenceSums),
// on all 80 bits, with every kernel this processor runs.
//
// Never run these under valgrind (it computes x87 arithmetic with a 53-bit
// significand). The long comparisons run with NL_LONG_TESTS=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/Extended.h"
#include "quadsum/FastSeries.h"
#include "quadsum/ReferenceSums.h"
#include "tests/perf/EqualityHelpers.h"

namespace {

using ext::Extended;
using perftest::extendedBits;
using fastsum::KernelName;
using perftest::kernels;
using quadsum::SeriesKernel;

// The block kernels start at these terms, series 1 with divisions until its
// Newton chains start (the fast path's own thresholds).
constexpr int64_t kDividedFrom1 = int64_t{1} << 13;
constexpr int64_t kDividedFrom2 = int64_t{1} << 8;
constexpr int64_t kVectorFrom1 = int64_t{1} << 22;
constexpr int64_t kVectorFrom2 = int64_t{1} << 20;

// The plain steps from any term and any sum, for the range comparisons.
Extended plainSeries1Terms(Extended s, int64_t from, int64_t end) {
    for (int64_t n = from; n < end; ++n) {
        const Extended t = Extended(1) / Extended(2 * n + 1);
        s = (n & 1) ? s - t : s + t;
    }
    return s;
}

Extended plainSeries2Terms(Extended s, int64_t from, int64_t end) {
    for (int64_t n = from; n < end; ++n) {
        const Extended t = Extended(1) / Extended(n * n);
        s = (n & 1) ? s + t : s - t;
    }
    return s;
}

// An extended value in [1/2, 1) with the given 64-bit significand.
Extended upperHalfValue(uint64_t significand) { return ext::fromBits(0x3FFE, significand); }

TEST(FastSeries, EveryKFromMinus5To3000) {
    // The plain loops' bits once for every k, then each kernel against them.
    struct Plain { std::string series1, series2, series3; };
    std::vector<Plain> plain;
    for (int32_t k = -5; k <= 3000; ++k) {
        plain.push_back({extendedBits(quadsum::Series1Sum(k)), extendedBits(quadsum::Series2Sum(k)),
                         extendedBits(quadsum::Series3Sum(k))});
    }
    for (const SeriesKernel kernel : kernels()) {
        for (int32_t k = -5; k <= 3000; ++k) {
            const Plain& p = plain[static_cast<size_t>(k + 5)];
            ASSERT_EQ(extendedBits(quadsum::FastSeries1Sum(k, kernel)), p.series1) << KernelName(kernel) << ", k = " << k;
            ASSERT_EQ(extendedBits(quadsum::FastSeries2Sum(k, kernel)), p.series2) << KernelName(kernel) << ", k = " << k;
            ASSERT_EQ(extendedBits(quadsum::FastSeries3Sum(k, kernel)), p.series3) << KernelName(kernel) << ", k = " << k;
        }
    }
}

// Sizes just past the vector thresholds: the prefix, whole blocks, and the
// rest of fewer than 64 terms.
TEST(FastSeries, SizesAroundTheVectorStart) {
    const int32_t sizes[] = {static_cast<int32_t>(kDividedFrom2) + 63, static_cast<int32_t>(kDividedFrom2) + 64 * 5 + 1,
                             static_cast<int32_t>(kDividedFrom1) + 62, static_cast<int32_t>(kDividedFrom1) + 63,
                             static_cast<int32_t>(kDividedFrom1) + 64 * 3 + 17, static_cast<int32_t>(kVectorFrom2) - 1, static_cast<int32_t>(kVectorFrom2) + 62,
                             static_cast<int32_t>(kVectorFrom2) + 63, static_cast<int32_t>(kVectorFrom2) + 64 * 37 + 11,
                             static_cast<int32_t>(kVectorFrom1) + 62, static_cast<int32_t>(kVectorFrom1) + 63,
                             static_cast<int32_t>(kVectorFrom1) + 64 * 50 + 33};
    for (const int32_t k : sizes) {
        const std::string plain1 = extendedBits(quadsum::Series1Sum(k));
        const std::string plain2 = extendedBits(quadsum::Series2Sum(k));
        for (const SeriesKernel kernel : perftest::namedKernels()) {
            EXPECT_EQ(extendedBits(quadsum::FastSeries1Sum(k, kernel)), plain1) << KernelName(kernel) << ", k = " << k;
            EXPECT_EQ(extendedBits(quadsum::FastSeries2Sum(k, kernel)), plain2) << KernelName(kernel) << ", k = " << k;
        }
    }
}

// Series 3 stops at the first term that leaves the sum unchanged both ways;
// around that term and far beyond it the sum must be the plain one, and the
// estimated steps must find the same term. Every k from the first estimated
// term to the idle one passes through all of the estimated steps (about one
// in 2^18 of them uncertain, replayed as plain steps).
TEST(FastSeries, Series3AroundItsIdleTerm) {
    const int64_t idle = quadsum::Series3FirstIdleTerm(SeriesKernel::Plain);
    // The terms fall below half a unit of the sum (in [1/2, 1), 2^-65) where
    // (2n-1)^3 passes 2^65: near n = 1.66e6.
    EXPECT_GT(idle, 1600000);
    EXPECT_LT(idle, 1700000);
    std::vector<std::pair<int32_t, std::string>> plain;
    for (int64_t k = idle - 4; k <= idle + 4; ++k) {
        plain.emplace_back(static_cast<int32_t>(k), extendedBits(quadsum::Series3Sum(static_cast<int32_t>(k))));
    }
    plain.emplace_back(5000000, extendedBits(quadsum::Series3Sum(5000000)));
    for (const SeriesKernel kernel : kernels()) {
        EXPECT_EQ(quadsum::Series3FirstIdleTerm(kernel), idle) << KernelName(kernel);
        for (const auto& [k, bits] : plain) {
            EXPECT_EQ(extendedBits(quadsum::FastSeries3Sum(k, kernel)), bits) << KernelName(kernel) << ", k = " << k;
        }
    }
}

struct RangeCase {
    int64_t from;
    int64_t end;
    Extended start;
};

void expectSameRanges(const std::vector<RangeCase>& cases) {
    for (const SeriesKernel kernel : kernels()) {
        for (const RangeCase& c : cases) {
            if (c.from >= 0) {
                EXPECT_EQ(extendedBits(quadsum::Series1Terms(c.start, c.from, c.end, kernel)),
                          extendedBits(plainSeries1Terms(c.start, c.from, c.end)))
                    << KernelName(kernel) << ", series 1, n = " << c.from << " .. " << c.end - 1 << ", s = " << extendedBits(c.start);
            }
            if (c.from >= 1) {
                EXPECT_EQ(extendedBits(quadsum::Series2Terms(c.start, c.from, c.end, kernel)),
                          extendedBits(plainSeries2Terms(c.start, c.from, c.end)))
                    << KernelName(kernel) << ", series 2, n = " << c.from << " .. " << c.end - 1 << ", s = " << extendedBits(c.start);
            }
        }
    }
}

// The sums of series 3 at many bounds from one pass: each FastSeries3Sum
// at its bound, about the start of the estimated steps (term 1025), a bound
// given twice, and bounds about and beyond the idle term, where the pass
// stops.
TEST(FastSeries, Series3SumsFromOnePass) {
    const auto idle = static_cast<int32_t>(quadsum::Series3FirstIdleTerm(SeriesKernel::Plain));
    const std::vector<int32_t> ks = {-1, 0, 1, 2, 1024, 1025, 1026, 500000, 500000,
                                     idle - 2, idle - 1, idle, idle + 1, 5000000};
    for (const SeriesKernel kernel : kernels()) {
        const std::vector<Extended> sums = quadsum::FastSeries3Sums(ks, kernel);
        ASSERT_EQ(sums.size(), ks.size());
        for (size_t i = 0; i < ks.size(); ++i) {
            EXPECT_EQ(extendedBits(sums[i]), extendedBits(quadsum::FastSeries3Sum(ks[i], kernel)))
                << KernelName(kernel) << ", k = " << ks[i];
        }
    }
}

// Starting sums at and near the edges of [1/2, 1), where the sum leaves the
// binade of the integer steps, and outside it; starting terms where the
// steps are largest (the vector start) and smallest (the last terms of a
// 32-bit k).
TEST(FastSeries, RangesAtTheEdgesOfTheBinade) {
    const uint64_t half = uint64_t{1} << 63;
    const Extended starts[] = {
        0.5, upperHalfValue(half + 1), upperHalfValue(half + (uint64_t{1} << 40)),
        upperHalfValue(half + (uint64_t{1} << 45) - 1), upperHalfValue(half + (uint64_t{1} << 45)),
        upperHalfValue(~uint64_t{0}), upperHalfValue(~uint64_t{0} - (uint64_t{1} << 40)),
        upperHalfValue(~uint64_t{0} - (uint64_t{1} << 45)), 1.0, 0.25, 2.0, 0.0, -0.75,
        // the extended values of 0.785398163397448309616 and 0.822467033424113218236, near pi/4 and pi^2/12
        upperHalfValue(0xC90FDAA22168C235), upperHalfValue(0xD28D3312983E9918)};
    const int64_t top = int64_t{1} << 31;  // end of the terms of k = 2147483647
    std::vector<RangeCase> cases;
    for (const Extended s : starts) {
        cases.push_back({kDividedFrom2, kDividedFrom2 + 64 * 40 + 7, s});
        cases.push_back({kDividedFrom1, kDividedFrom1 + 64 * 40 + 7, s});
        cases.push_back({kVectorFrom2 - 64 * 20, kVectorFrom2 + 64 * 20 + 7, s});
        cases.push_back({kVectorFrom1 - 64 * 20, kVectorFrom1 + 64 * 20 + 7, s});
        cases.push_back({kVectorFrom1, kVectorFrom1 + 64 * 40 + 7, s});
        cases.push_back({kVectorFrom2 + 1, kVectorFrom2 + 64 * 40, s});
        cases.push_back({top - 64 * 30 - 3, top, s});
    }
    expectSameRanges(cases);
}

// Random starting terms, sums and lengths over the whole range of k, and
// among the first blocks of series 1.
TEST(FastSeries, RandomRanges) {
    std::mt19937_64 random = perftest::randomSource();
    std::uniform_int_distribution<int64_t> firstTerm(kVectorFrom2, (int64_t{1} << 31) - 3000);
    std::uniform_int_distribution<int64_t> smallFirstTerm(kDividedFrom2 - 64, 2 * kVectorFrom1);
    std::uniform_int_distribution<int64_t> length(1, 64 * 40);
    std::vector<RangeCase> cases;
    for (int i = 0; i < 2000; ++i) {
        const int64_t from = i % 4 == 3 ? smallFirstTerm(random) : firstTerm(random);
        const uint64_t significand = random() | (uint64_t{1} << 63);
        cases.push_back({from, from + length(random), upperHalfValue(significand)});
    }
    expectSameRanges(cases);
}

// A term of series 1 whose scaled value 2^64 t ends in exactly one half: the
// addition is a tie, decided by the parity of the sum's last bit. It is
// found by search above the start of the divided blocks and above that of
// the chains, and summed from two starting sums one unit apart, so that each
// parity meets the tie.
class Series1Tie : public ::testing::TestWithParam<int64_t> {};

TEST_P(Series1Tie, IsDecidedByTheSumsLastBit) {
    int64_t tie = -1;
    for (int64_t n = GetParam(); n < GetParam() + (int64_t{1} << 26) && tie < 0; ++n) {
        const Extended t = Extended(1) / Extended(2 * n + 1);
        // t in [2^(exponent-1), 2^exponent)
        const int exponent = (t.signAndExponent() & ext::kExponentMask) - ext::kExponentBias + 1;
        // t is its 64-bit significand times 2^(exponent-64): the lowest
        // -exponent bits of the significand lie below 2^-64.
        const int below = -exponent;
        const uint64_t significand = t.significand();
        const uint64_t mask = (uint64_t{1} << below) - 1;
        if ((significand & mask) == (uint64_t{1} << (below - 1))) tie = n;
    }
    ASSERT_GE(tie, 0) << "no tie found";
    const int64_t from = tie - 70;
    const uint64_t base = (uint64_t{3} << 62) + 12345;
    expectSameRanges({{from, from + 200, upperHalfValue(base)}, {from, from + 200, upperHalfValue(base + 1)}});
}

INSTANTIATE_TEST_SUITE_P(FastSeries, Series1Tie, ::testing::Values(kDividedFrom1 + 100, kVectorFrom1));

// Terms of series 1 whose correctly rounded 2^64/d rounds to another
// integer than 2^64/d itself (the quotient is then a half-integer): the
// kernels without fused operations, which take that quotient alone, must
// count them uncertain. Found above the start of the chains (d > 2^23),
// above d = 2^24 and above 2^28, and summed from two starting sums one unit
// apart.
TEST(FastSeries, Series1TermsWhoseQuotientRoundsWrong) {
    using u128 = unsigned __int128;
    std::vector<RangeCase> cases;
    for (const int j : {23, 24, 28}) {
        const int64_t from = (int64_t{1} << (j - 1)) + 1000;
        int64_t found = -1;
        for (int64_t n = from; n < from + (int64_t{1} << 24) && found < 0; ++n) {
            const u128 d = static_cast<u128>(2 * n + 1);
            const double Y = 0x1p64 / static_cast<double>(d);
            if (std::fabs(Y - std::floor(Y) - 0.5) > 0x1p-10) continue;
            const auto nearest = static_cast<uint64_t>(((u128{1} << 65) + d) / (2 * d));
            if (static_cast<uint64_t>(std::nearbyint(Y)) != nearest) found = n;
        }
        ASSERT_GE(found, 0) << "none found above n = " << from;
        const uint64_t base = (uint64_t{3} << 62) + 12345;
        cases.push_back({found - 70, found + 130, upperHalfValue(base)});
        cases.push_back({found - 70, found + 130, upperHalfValue(base + 1)});
    }
    expectSameRanges(cases);
}

// Under another rounding direction the sums are those of the plain loops
// under that direction: the block steps, proven for rounding to nearest,
// stand aside.
TEST(FastSeries, OtherRoundingDirectionsGiveThePlainSums) {
    const int32_t k = static_cast<int32_t>(kVectorFrom2) + 64 * 100 + 5;  // divided blocks in series 1, chained in 2
    for (const int direction : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(direction), 0);
        const Extended plain1 = quadsum::Series1Sum(k);
        const Extended plain2 = quadsum::Series2Sum(k);
        std::vector<Extended> fast;
        for (const SeriesKernel kernel : perftest::blockKernels()) {
            fast.push_back(quadsum::FastSeries1Sum(k, kernel));
            fast.push_back(quadsum::FastSeries2Sum(k, kernel));
        }
        // Series 3's estimated steps stand aside too (the same for every
        // block kernel).
        const Extended plain3 = quadsum::Series3Sum(3000);
        const Extended fast3 = quadsum::FastSeries3Sum(3000);
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(extendedBits(fast3), extendedBits(plain3)) << "series 3, direction " << direction;
        for (size_t i = 0; i < fast.size(); ++i) {
            EXPECT_EQ(extendedBits(fast[i]), extendedBits(i % 2 == 0 ? plain1 : plain2))
                << KernelName(perftest::blockKernels()[i / 2]) << ", series " << i % 2 + 1 << ", direction " << direction;
        }
    }
}

// ---- Long comparisons (NL_LONG_TESTS=1) -----------------------------------

// The plain loops' sums of series 1, 2 and 3 at k = 2147483647 (the same
// bits in the x87's arithmetic and in the software one).
constexpr const char* kPlainAtLargestK[3] = {"3ffe:c90fdaa1a168f6ce", "3ffe:d28d3312983e9b1d",
                                             "3ffe:f80cdac9c4ebe145"};

TEST(LongFastSeries, FullRunsAtTheLargestK) {
    if (!perftest::longTestsRequested()) GTEST_SKIP() << "set NL_LONG_TESTS=1 to run";
    const int32_t k = 2147483647;
    const std::string plain1 = kPlainAtLargestK[0], plain2 = kPlainAtLargestK[1], plain3 = kPlainAtLargestK[2];
    if (!perftest::plainFromTable()) {
        EXPECT_EQ(extendedBits(quadsum::Series1Sum(k)), plain1) << "series 1, the plain loop against the table";
        EXPECT_EQ(extendedBits(quadsum::Series2Sum(k)), plain2) << "series 2, the plain loop against the table";
        EXPECT_EQ(extendedBits(quadsum::Series3Sum(k)), plain3) << "series 3, the plain loop against the table";
    }
    // From the table, the plain kernel's runs of series 1 and 2, which are
    // the plain loops, stay out; series 3 stops at its first idle term.
    const auto kernels = perftest::plainFromTable() ? perftest::blockKernels() : perftest::namedKernels();
    for (const SeriesKernel kernel : kernels) {
        EXPECT_EQ(extendedBits(quadsum::FastSeries1Sum(k, kernel)), plain1) << KernelName(kernel);
        EXPECT_EQ(extendedBits(quadsum::FastSeries2Sum(k, kernel)), plain2) << KernelName(kernel);
    }
    for (const SeriesKernel kernel : perftest::namedKernels()) {
        EXPECT_EQ(extendedBits(quadsum::FastSeries3Sum(k, kernel)), plain3) << KernelName(kernel);
    }
}

// A thousand random k up to 3e8, with each block kernel. The plain sum for k is the plain loop's sum
// after term k, so one plain pass up to the largest k gives all of them.
TEST(LongFastSeries, ThousandRandomKUpTo3e8) {
    if (!perftest::longTestsRequested()) GTEST_SKIP() << "set NL_LONG_TESTS=1 to run";
    std::mt19937_64 random = perftest::randomSource();
    std::uniform_int_distribution<int32_t> size(0, 300000000);
    std::vector<int32_t> ks(1000);
    for (int32_t& k : ks) k = size(random);
    std::sort(ks.begin(), ks.end());
    Extended s1 = 0, s2 = 0, s3 = 0;
    int64_t n = 0;  // terms below n are in s1; below max(n, 1) in s2 and s3
    for (const int32_t k : ks) {
        s1 = plainSeries1Terms(s1, n, int64_t{k} + 1);
        s2 = plainSeries2Terms(s2, std::max<int64_t>(n, 1), int64_t{k} + 1);
        for (int64_t m = std::max<int64_t>(n, 1); m <= k; ++m) {
            const Extended d = Extended(2 * m - 1);
            const Extended t = ((Extended(1) / d) / d) / d;
            s3 = (m & 1) ? s3 + t : s3 - t;
        }
        n = int64_t{k} + 1;
        for (const SeriesKernel kernel : perftest::blockKernels()) {
            ASSERT_EQ(extendedBits(quadsum::FastSeries1Sum(k, kernel)), extendedBits(s1)) << KernelName(kernel) << ", k = " << k;
            ASSERT_EQ(extendedBits(quadsum::FastSeries2Sum(k, kernel)), extendedBits(s2)) << KernelName(kernel) << ", k = " << k;
        }
        ASSERT_EQ(extendedBits(quadsum::FastSeries3Sum(k)), extendedBits(s3)) << "k = " << k;
    }
}

}  // namespace
