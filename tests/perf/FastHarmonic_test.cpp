// SPDX-License-Identifier: GPL-3.0-or-later
// The fast sums of the order-of-summation command against the plain loops
// (SumFromLeft, SumFromRight), on all 64 bits of each double, with every
// kernel this processor runs.
//
// Never run these under valgrind (it computes x87 arithmetic with a 53-bit
// significand). The long comparisons run with NL_LONG_TESTS=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "common/Extended.h"
#include "divergo/FastHarmonic.h"
#include "divergo/HarmonicSums.h"
#include "tests/perf/EqualityHelpers.h"

namespace {

using divergo::HarmonicKernel;
using perftest::doubleBits;
using fastsum::KernelName;
using perftest::kernels;

// Above this i the block kernels carry Newton chains, below it they divide
// (the fast path's own threshold).
constexpr int64_t kVectorAbove = int64_t{1} << 22;

// The plain steps from any term and any sum, for the range comparisons.
double plainTerms(double s, int64_t first, int direction, int64_t count) {
    for (int64_t k = 0; k < count; ++k) {
        const ext::Extended term = ext::Extended(1) / ext::Extended(first + direction * k);
        s = (term + s).roundedToDouble();
    }
    return s;
}

void expectSameSums(int32_t n, HarmonicKernel kernel) {
    const divergo::HarmonicSums sums = divergo::FastHarmonicSums(n, kernel);
    EXPECT_EQ(doubleBits(sums.left), doubleBits(divergo::SumFromLeft(n))) << KernelName(kernel) << ", left, n = " << n;
    EXPECT_EQ(doubleBits(sums.right), doubleBits(divergo::SumFromRight(n))) << KernelName(kernel) << ", right, n = " << n;
}

TEST(FastHarmonic, EveryNFromMinus5To3000) {
    for (const HarmonicKernel kernel : kernels()) {
        for (int32_t n = -5; n <= 3000; ++n) expectSameSums(n, kernel);
    }
}

// The smallest n whose two sums differ, and the texts' worked example.
TEST(FastHarmonic, KnownSums) {
    const divergo::HarmonicSums at22 = divergo::FastHarmonicSums(22);
    EXPECT_NE(at22.left, at22.right);
    const divergo::HarmonicSums atMillion = divergo::FastHarmonicSums(1000000);
    EXPECT_EQ(doubleBits(atMillion.left), doubleBits(divergo::SumFromLeft(1000000)));
    EXPECT_EQ(doubleBits(atMillion.right), doubleBits(divergo::SumFromRight(1000000)));
}

// Sizes past the vector threshold: the shared plain part, whole blocks, and
// the rest of fewer than 64 terms on each side.
TEST(FastHarmonic, SizesAroundTheVectorStart) {
    const int32_t sizes[] = {static_cast<int32_t>(kVectorAbove) + 1, static_cast<int32_t>(kVectorAbove) + 64,
                             static_cast<int32_t>(kVectorAbove) + 65, static_cast<int32_t>(kVectorAbove) + 64 * 41 + 29,
                             10000000};
    for (const int32_t n : sizes) {
        const double left = divergo::SumFromLeft(n);
        const double right = divergo::SumFromRight(n);
        for (const HarmonicKernel kernel : perftest::namedKernels()) {
            const divergo::HarmonicSums sums = divergo::FastHarmonicSums(n, kernel);
            EXPECT_EQ(doubleBits(sums.left), doubleBits(left)) << KernelName(kernel) << ", left, n = " << n;
            EXPECT_EQ(doubleBits(sums.right), doubleBits(right)) << KernelName(kernel) << ", right, n = " << n;
        }
    }
}

// Sizes where the two sums share their reciprocals over most of the terms
// past 2^22, the right sum in several binades: its uncertain steps (some of
// them ties of the second rounding) are composed for both parities of the
// sum and taken in its own order afterwards.
TEST(FastHarmonic, SharedReciprocals) {
    for (const int32_t n : {6000000, 9000017, (1 << 24) + 77}) {
        EXPECT_GT(divergo::PairedTerms(n), (n - kVectorAbove) / 2) << "n = " << n;
        const double left = divergo::SumFromLeft(n);
        const double right = divergo::SumFromRight(n);
        for (const HarmonicKernel kernel : perftest::blockKernels()) {
            const divergo::HarmonicSums sums = divergo::FastHarmonicSums(n, kernel);
            EXPECT_EQ(doubleBits(sums.left), doubleBits(left)) << KernelName(kernel) << ", left, n = " << n;
            EXPECT_EQ(doubleBits(sums.right), doubleBits(right)) << KernelName(kernel) << ", right, n = " << n;
        }
    }
    EXPECT_EQ(divergo::PairedTerms(static_cast<int32_t>(kVectorAbove)), 0);
}

// The left sums after given terms, taken from the command's own pass: at
// chunk boundaries of the paired terms past 2^22 and either side of them,
// in the terms after the last whole chunk, a point given twice, and n.
TEST(FastHarmonic, LeftSumsAtPointsOfThePass) {
    constexpr int32_t n = 6000000;
    const int32_t chunkEnd = (1 << 22) + (1 << 16);
    const int32_t lastChunkEnd = n / (1 << 16) * (1 << 16);
    const std::vector<int32_t> points = {1, 64, 1 << 16, (1 << 16) + 1, 1 << 22, (1 << 22) + 1, chunkEnd,
                                         chunkEnd + 1, 5000000, 5000000, lastChunkEnd, lastChunkEnd + 1,
                                         n - 1, n};
    std::vector<std::string> expected;
    double left = 0;
    int32_t added = 0;
    for (const int32_t m : points) {
        left = plainTerms(left, added + 1, 1, m - added);
        added = m;
        expected.push_back(doubleBits(left));
    }
    const double right = divergo::SumFromRight(n);
    for (const HarmonicKernel kernel : kernels()) {
        std::vector<double> lefts;
        const divergo::HarmonicSums sums = divergo::FastHarmonicSums(n, points, lefts, kernel);
        ASSERT_EQ(lefts.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(doubleBits(lefts[i]), expected[i]) << KernelName(kernel) << ", after term " << points[i];
        }
        EXPECT_EQ(doubleBits(sums.left), expected.back()) << KernelName(kernel);
        EXPECT_EQ(doubleBits(sums.right), doubleBits(right)) << KernelName(kernel);
    }
}

struct RangeCase {
    int64_t first;
    int direction;
    int64_t count;
    double start;
};

void expectSameRanges(const std::vector<RangeCase>& cases) {
    for (const HarmonicKernel kernel : kernels()) {
        for (const RangeCase& c : cases) {
            EXPECT_EQ(doubleBits(divergo::HarmonicTerms(c.start, c.first, c.direction, c.count, kernel)),
                      doubleBits(plainTerms(c.start, c.first, c.direction, c.count)))
                << KernelName(kernel) << ", i from " << c.first << " by " << c.direction << ", " << c.count << " terms, s = "
                << doubleBits(c.start);
        }
    }
}

// Starting sums just below a power of two, so that blocks cross into the
// next binade; sums so small that the steps are too large for the vector
// kernel (the start of the right sum), and so large that they are too small
// (below 4 units); the right sum from its very first term.
TEST(FastHarmonic, RangesAcrossBinades) {
    const int64_t top = 2147483647;
    std::vector<RangeCase> cases;
    for (const double power : {1.0, 2.0, 4.0, 8.0, 16.0, 32.0}) {
        for (const int ulps : {1, 64, 4096, 1 << 20}) {
            const double start = power - ulps * std::ldexp(power, -53);
            cases.push_back({kVectorAbove + 1, 1, 64 * 30 + 5, start});
            cases.push_back({top, -1, 64 * 30 + 5, start});
            cases.push_back({200000000, 1, 64 * 30 + 5, start});
        }
    }
    for (const double start : {0.0, 1e-9, 2.3e-7, 1e-5, 3e8, 1e9, 1e12}) {
        cases.push_back({top, -1, 64 * 40 + 3, start});
        cases.push_back({kVectorAbove + 1, 1, 64 * 40 + 3, start});
    }
    cases.push_back({top, -1, 100000, 0.0});
    expectSameRanges(cases);
}

// The first terms, whose steps are too large for the blocks until the sum
// has grown, and the terms around 2^22, where the blocks pass between
// divisions and Newton chains, in both directions and from several sums.
TEST(FastHarmonic, RangesOfSmallTermsAndAcrossTheChainStart) {
    std::vector<RangeCase> cases;
    for (const double start : {0.0, 0.5, 3.0, 15.999999999999998, 20.0}) {
        cases.push_back({1, 1, 64 * 200 + 7, start});
        cases.push_back({64 * 200 + 7, -1, 64 * 200 + 7, start});
        cases.push_back({64 * 3 + 1, -1, 64 * 3 + 1, start});
        for (const int64_t offset : {-64 * 10 - 3, -64 * 10, -1, 0, 1, 63, 64}) {
            cases.push_back({kVectorAbove + offset, 1, 64 * 25 + 9, start});
            cases.push_back({kVectorAbove - offset + 64 * 10, -1, 64 * 25 + 9, start});
        }
    }
    expectSameRanges(cases);
}

// A term whose step in the binade [16, 32) is within a hair of a half unit
// (so the fast computation cannot take it as certain), placed as term 20 of
// a block, and starting sums that make the sum reach 32 before it, at it, or
// after it within the block.
TEST(FastHarmonic, UncertainStepsNearTheEndOfABinade) {
    // T = t / 2^-48, t = 1/i rounded to 64 bits: exact in extended, with 20
    // bits below the point for these i.
    int64_t uncertain = -1;
    for (int64_t i = 100000000; i < 101000000 && uncertain < 0; ++i) {
        const ext::Extended T = ext::scale(ext::Extended(1) / ext::Extended(i), 48);
        const ext::Extended fraction = T - ext::floor(T);
        if (ext::abs(fraction - 0.5) < 0x1p-14) uncertain = i;
    }
    ASSERT_GE(uncertain, 0) << "no such term found";
    for (const int direction : {1, -1}) {
        const int64_t first = uncertain - 20 * direction;
        const double step = std::ldexp(1.0, 48) / static_cast<double>(first);  // in units of 2^-48
        std::vector<RangeCase> cases;
        for (int j = 0; j <= 70; ++j) {
            const double start = 32.0 - std::ldexp(std::floor((j + 0.37) * step), -48);
            cases.push_back({first, direction, 64 * 2 + 5, start});
        }
        expectSameRanges(cases);
    }
}

// Where the kernels without fused operations pass between the chains and
// one division per term: their steps fall below 2^32 at i = 2^23 for a sum
// in [1/8, 1/4), at 2^25 for one in [1/32, 1/16); in both directions, from
// sums near both ends of those binades.
TEST(FastHarmonic, RangesAcrossTheQuotientStart) {
    std::vector<RangeCase> cases;
    for (const int e : {23, 25}) {
        const int64_t at = int64_t{1} << e;
        for (const double start : {std::ldexp(1.0, 20 - e), std::ldexp(1.0, 21 - e) * (1 - 0x1p-40),
                                   std::ldexp(1.3, 20 - e)}) {
            for (const int64_t offset : {-64 * 10 - 3, -1, 0, 1, 64}) {
                cases.push_back({at + offset, 1, 64 * 25 + 9, start});
                cases.push_back({at - offset + 64 * 10, -1, 64 * 25 + 9, start});
            }
        }
    }
    expectSameRanges(cases);
}

// Random starting terms, directions, sums and lengths: anywhere, and among
// the terms below 2^23.
TEST(FastHarmonic, RandomRanges) {
    std::mt19937_64 random = perftest::randomSource();
    std::uniform_int_distribution<int64_t> firstTerm(kVectorAbove + 64 * 40, 2147483647);
    std::uniform_int_distribution<int64_t> smallFirstTerm(64 * 40, 2 * kVectorAbove);
    std::uniform_int_distribution<int64_t> length(1, 64 * 40);
    std::uniform_real_distribution<double> logSum(-3.0, 5.0);
    std::vector<RangeCase> cases;
    for (int i = 0; i < 2000; ++i) {
        const int direction = (random() & 1) ? 1 : -1;
        const int64_t count = length(random);
        int64_t first = i % 4 == 3 ? smallFirstTerm(random) : firstTerm(random);
        if (direction > 0) first = std::min(first, 2147483647 - count + 1);
        cases.push_back({first, direction, count, std::exp2(logSum(random))});
    }
    expectSameRanges(cases);
}

// Under another rounding direction the sums are those of the plain loops
// under that direction: the block steps, proven for rounding to nearest,
// stand aside.
TEST(FastHarmonic, OtherRoundingDirectionsGiveThePlainSums) {
    const int32_t n = static_cast<int32_t>(kVectorAbove) + 64 * 100 + 5;
    for (const int direction : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(direction), 0);
        const double left = divergo::SumFromLeft(n);
        const double right = divergo::SumFromRight(n);
        std::vector<divergo::HarmonicSums> fast;
        for (const HarmonicKernel kernel : perftest::blockKernels()) fast.push_back(divergo::FastHarmonicSums(n, kernel));
        std::fesetround(FE_TONEAREST);
        for (size_t i = 0; i < fast.size(); ++i) {
            const char* name = KernelName(perftest::blockKernels()[i]);
            EXPECT_EQ(doubleBits(fast[i].left), doubleBits(left)) << name << ", direction " << direction;
            EXPECT_EQ(doubleBits(fast[i].right), doubleBits(right)) << name << ", direction " << direction;
        }
    }
}

// ---- Long comparisons (NL_LONG_TESTS=1) -----------------------------------

// The plain loops' sums from the left and from the right at N = 2147483647.
constexpr const char* kPlainAtLargestN[2] = {"403610954ee625dc", "403610954ee4df0d"};

TEST(LongFastHarmonic, FullRunAtTheLargestN) {
    if (!perftest::longTestsRequested()) GTEST_SKIP() << "set NL_LONG_TESTS=1 to run";
    const int32_t n = 2147483647;
    const std::string left = kPlainAtLargestN[0], right = kPlainAtLargestN[1];
    if (!perftest::plainFromTable()) {
        EXPECT_EQ(doubleBits(divergo::SumFromLeft(n)), left) << "the plain loop from the left against the table";
        EXPECT_EQ(doubleBits(divergo::SumFromRight(n)), right) << "the plain loop from the right against the table";
    }
    // From the table, the plain kernel's run, which is the plain loops, stays
    // out.
    const auto kernels = perftest::plainFromTable() ? perftest::blockKernels() : perftest::namedKernels();
    for (const HarmonicKernel kernel : kernels) {
        const divergo::HarmonicSums sums = divergo::FastHarmonicSums(n, kernel);
        EXPECT_EQ(doubleBits(sums.left), left) << KernelName(kernel);
        EXPECT_EQ(doubleBits(sums.right), right) << KernelName(kernel);
    }
}

// A thousand random n up to 3e8, with each block kernel. The plain left sum
// for n is the plain loop's sum after term n, so one pass gives all of them;
// each right sum is a plain loop of its own.
TEST(LongFastHarmonic, ThousandRandomNUpTo3e8) {
    if (!perftest::longTestsRequested()) GTEST_SKIP() << "set NL_LONG_TESTS=1 to run";
    std::mt19937_64 random = perftest::randomSource();
    std::uniform_int_distribution<int32_t> size(0, 300000000);
    std::vector<int32_t> ns(1000);
    for (int32_t& n : ns) n = size(random);
    std::sort(ns.begin(), ns.end());
    double left = 0.0;
    int64_t next = 1;
    for (const int32_t n : ns) {
        left = plainTerms(left, next, 1, n + 1 - next);
        next = int64_t{n} + 1;
        const double right = divergo::SumFromRight(n);
        for (const HarmonicKernel kernel : perftest::blockKernels()) {
            const divergo::HarmonicSums sums = divergo::FastHarmonicSums(n, kernel);
            ASSERT_EQ(doubleBits(sums.left), doubleBits(left)) << KernelName(kernel) << ", left, n = " << n;
            ASSERT_EQ(doubleBits(sums.right), doubleBits(right)) << KernelName(kernel) << ", right, n = " << n;
        }
    }
}

}  // namespace
