// SPDX-License-Identifier: GPL-3.0-or-later
// The block kernels of the fast sums (common/fastsum) on their own: every
// kernel this processor runs with fused operations gives the same block, bit
// for bit; the kernel without them (Dekker) the same residual checks and the
// same certain steps, with fractions that differ by one rounding at most;
// and every step a kernel counts as certain is the integer nearest to C/d.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "common/fastsum/FastSum.h"
#include "common/fastsum/Kernels.h"
#include "common/fastsum/Recurrences.h"
#include "tests/perf/EqualityHelpers.h"

namespace {

using fastsum::BlockSteps;
using fastsum::BlockSummary;
using fastsum::Chains;
using fastsum::Kernel;
using fastsum::KernelName;

using u128 = unsigned __int128;

// The integer nearest num/den (no ties occur in the cases below).
uint64_t nearest(u128 num, u128 den) { return static_cast<uint64_t>((2 * num + den) / (2 * den)); }

// Every block kernel this processor runs, those with fused operations first:
// the first is the one the others are compared with term by term.
std::vector<Kernel> blockKernels() {
    std::vector<Kernel> list = fastsum::BlockKernels();
    std::stable_partition(list.begin(), list.end(), fastsum::KernelFused);
    return list;
}

// Dekker rounds Y*e before adding it (common/fastsum/DekkerKernel.cpp): its
// fractions may differ from the fused kernels' by that rounding, far below
// this, and a term this close to the limit may be certain in one kernel and
// not in the other.
constexpr double kUnfusedDifference = 0x1p-40;

struct Case {
    const char* what;
    Chains chains;
    // Denominator of term j of the whole run (j = 64*block + k), and C as
    // 2^scaleExponent.
    int64_t first, step;
    bool squared;
    int scaleExponent;
    double fractionLimit;
    // How far the Dekker kernel's fractions may lie from the fused ones: a
    // fraction of the value rounded (CoarseReciprocal) differs where the one
    // extra rounding moves that value by an ulp, up to 2^-12 here.
    double unfusedDifference = kUnfusedDifference;
};

std::vector<Case> cases() {
    const double quadsumLimit = 0.5 - 0x1p-20;
    const double divergoLimit = 0.5 - 0x1p-11;
    std::vector<Case> list;
    // Series 1 (d = 2n+1 at 2^64) and 2 (d = n^2 at 2^64), where their
    // blocks start and where k ends; the harmonic terms at the scales of the
    // binades [8, 16) and [16, 32), rising and falling.
    // Series 1's chains take the fraction of the refined value, certain
    // wherever that is not a half-integer (quadsum/FastSeries.cpp).
    for (const int64_t n : {int64_t{1} << 22, int64_t{1} << 29, (int64_t{1} << 31) - 64 * 20}) {
        list.push_back({"series 1", fastsum::CoarseReciprocalChains(2 * n + 1, 2, 0x1p64), 2 * n + 1, 2, false, 64,
                        0.5, 0x1p-12});
    }
    for (const int64_t n : {int64_t{1} << 13, int64_t{1} << 18}) {
        list.push_back({"series 1, divided", fastsum::DividedChains(2 * n + 1, 2, 0x1p64), 2 * n + 1, 2, false, 64,
                        0.5 - 0x1p-10});
    }
    for (const int64_t n : {int64_t{1} << 8, int64_t{1} << 19}) {
        list.push_back({"series 2, divided", fastsum::SquaredDividedChains(n), n, 1, true, 64, 0.5 - 0x1p-10});
    }
    for (const int64_t n : {int64_t{1} << 20, int64_t{1} << 27, (int64_t{1} << 31) - 64 * 20}) {
        list.push_back({"series 2", fastsum::SquaredReciprocalChains(n), n, 1, true, 64, quadsumLimit});
    }
    for (const int64_t i : {(int64_t{1} << 22) + 1, int64_t{300000007}, int64_t{2147483647} - 64 * 20}) {
        for (const int direction : {1, -1}) {
            for (const int e : {49, 48}) {
                list.push_back({"harmonic", fastsum::ReciprocalChains(i, direction, std::ldexp(1.0, e)), i, direction,
                                false, e, divergoLimit});
            }
        }
    }
    // One division alone per term (the kernels without fused operations),
    // with the limits that prove such steps: series 1 from the chains'
    // start, where half an ulp of Y is 2^-13 and the limit 1/2 - 2^-12,
    // series 2 with the chains' limit, the harmonic terms below 2^32.
    for (const int64_t n : {int64_t{1} << 22, int64_t{1} << 26, (int64_t{1} << 31) - 64 * 20}) {
        list.push_back({"series 1, quotients", fastsum::QuotientChains(2 * n + 1, 2, 0x1p64), 2 * n + 1, 2, false,
                        64, 0.5 - 0x1p-12});
    }
    for (const int64_t n : {int64_t{1} << 20, int64_t{1} << 27, (int64_t{1} << 31) - 64 * 20}) {
        list.push_back({"series 2, quotients", fastsum::SquaredQuotientChains(n), n, 1, true, 64, quadsumLimit});
    }
    for (const int64_t i : {(int64_t{1} << 22) + 1, int64_t{300000007}}) {
        for (const int direction : {1, -1}) {
            list.push_back({"harmonic, quotients", fastsum::QuotientChains(i, direction, 0x1p49), i, direction, false,
                            49, divergoLimit});
        }
    }
    // Divisions for the small terms, where Newton chains would drift.
    for (const int64_t i : {int64_t{200}, int64_t{5000}, int64_t{1} << 22}) {
        for (const int direction : {1, -1}) {
            list.push_back({"harmonic, divided", fastsum::DividedChains(i + 64 * 20, direction, 0x1p50),
                            i + 64 * 20, direction, false, 50, divergoLimit});
        }
    }
    return list;
}

std::string bits(const BlockSteps& steps, int k) {
    char text[64];
    std::snprintf(text, sizeof text, "%016llx %016llx", static_cast<unsigned long long>(steps.roundedBits[k]),
                  static_cast<unsigned long long>(std::bit_cast<uint64_t>(steps.fraction[k])));
    return text;
}

TEST(FastSumKernels, EveryKernelGivesTheSameCertainSteps) {
    const std::vector<Kernel> kernels = blockKernels();
    ASSERT_FALSE(kernels.empty());
    constexpr int kBlocks = 20;
    for (const Case& c : cases()) {
        // Series 2's chains keep their residuals below 2^-30, the others
        // below 2^-34 (quadsum/FastSeries.cpp).
        const bool squaredChains = c.chains.recurrence == fastsum::Recurrence::SquaredReciprocal;
        const fastsum::Limits limits = {c.fractionLimit, squaredChains ? 0x1p-30 : 0x1p-34};
        std::vector<BlockSteps> first(kBlocks);
        std::vector<BlockSummary> firstSummary(kBlocks);
        for (const Kernel kernel : kernels) {
            const fastsum::BlockFunction block = fastsum::BlockFunctionFor(kernel);
            ASSERT_NE(block, nullptr) << KernelName(kernel);
            Chains chains = c.chains;
            int certain = 0;
            // In batches of 1, 2, 3, ... blocks: the chains carry on between
            // the calls as within them.
            std::vector<BlockSteps> allSteps(kBlocks);
            std::vector<BlockSummary> allSummaries(kBlocks);
            for (int b = 0, count = 1; b < kBlocks; b += count, ++count) {
                count = std::min({count, fastsum::kBatchBlocks, kBlocks - b});
                block(chains, count, &allSteps[b], &allSummaries[b], limits);
            }
            for (int b = 0; b < kBlocks; ++b) {
                const BlockSteps& steps = allSteps[b];
                const BlockSummary& summary = allSummaries[b];
                bool allCertain = true;
                for (int k = 0; k < fastsum::kBlockTerms; ++k) {
                    const int64_t j = int64_t{fastsum::kBlockTerms} * b + k;
                    const u128 d = c.squared ? u128(c.first + j) * u128(c.first + j) : u128(c.first + c.step * j);
                    const bool isCertain = std::fabs(steps.fraction[k]) < c.fractionLimit;
                    EXPECT_EQ(summary.certain(k), isCertain) << KernelName(kernel) << ", " << c.what << ", term " << k;
                    allCertain = allCertain && isCertain;
                    if (isCertain && summary.residualsExact) {
                        ++certain;
                        ASSERT_EQ(steps.step(k), nearest(u128{1} << c.scaleExponent, d))
                            << KernelName(kernel) << ", " << c.what << ", d = " << static_cast<uint64_t>(d);
                    }
                }
                EXPECT_EQ(summary.fractionsCertain(), allCertain) << KernelName(kernel) << ", " << c.what;
                uint64_t lanes[fastsum::kLanes] = {};
                for (int k = 0; k < fastsum::kBlockTerms; ++k) lanes[k % fastsum::kLanes] += steps.roundedBits[k];
                for (int lane = 0; lane < fastsum::kLanes; ++lane) EXPECT_EQ(summary.laneTotals[lane], lanes[lane]);
                if (kernel == kernels.front()) {
                    first[b] = steps;
                    firstSummary[b] = summary;
                } else if (fastsum::KernelFused(kernel)) {
                    for (int k = 0; k < fastsum::kBlockTerms; ++k) {
                        ASSERT_EQ(bits(steps, k), bits(first[b], k))
                            << KernelName(kernel) << " against " << KernelName(kernels.front()) << ", " << c.what
                            << ", block " << b << ", term " << k;
                    }
                    EXPECT_EQ(summary.uncertain, firstSummary[b].uncertain);
                    EXPECT_EQ(summary.residualsExact, firstSummary[b].residualsExact);
                } else {
                    // The same residuals (bit for bit where they pass), so
                    // the same residual check.
                    EXPECT_EQ(summary.residualsExact, firstSummary[b].residualsExact) << c.what << ", block " << b;
                    for (int k = 0; k < fastsum::kBlockTerms; ++k) {
                        const double g = steps.fraction[k], fused = first[b].fraction[k];
                        if (summary.certain(k) && firstSummary[b].certain(k)) {
                            ASSERT_EQ(steps.roundedBits[k], first[b].roundedBits[k])
                                << c.what << ", block " << b << ", term " << k;
                            ASSERT_LE(std::fabs(g - fused), c.unfusedDifference)
                                << c.what << ", block " << b << ", term " << k;
                        } else if (summary.certain(k) != firstSummary[b].certain(k)) {
                            ASSERT_LE(std::fabs(std::fabs(fused) - c.fractionLimit), c.unfusedDifference)
                                << c.what << ", block " << b << ", term " << k << ", g = " << g;
                        }
                    }
                }
            }
            // Nearly every step is certain: a kernel that gave up on them
            // would still sum correctly through the plain steps, only slowly.
            EXPECT_GT(certain, kBlocks * fastsum::kBlockTerms * 9 / 10) << KernelName(kernel) << ", " << c.what;
        }
    }
}

bool sameSummary(const BlockSummary& a, const BlockSummary& b) {
    return std::equal(a.laneTotals, a.laneTotals + fastsum::kLanes, b.laneTotals) && a.uncertain == b.uncertain &&
           a.residualsExact == b.residualsExact;
}

// The paired form gives at both scales what the block function gives at
// each scale alone, bit for bit: divergo's two sums rely on it.
TEST(FastSumKernels, PairedBlocksAreTheBlocksAtBothScales) {
    using fastsum::Recurrence;
    struct PairCase {
        int64_t first;
        int direction;
        int scaleExponent, secondExponent;
        Recurrence recurrence;
    };
    const PairCase cases[] = {
        {(int64_t{1} << 22) + 1, 1, 48, 52, Recurrence::Reciprocal},
        {300000007, -1, 49, 53, Recurrence::Reciprocal},
        {2147483647 - 64 * 30, -1, 48, 75, Recurrence::Reciprocal},
        {int64_t{1} << 30, 1, 49, 49, Recurrence::Reciprocal},
        {int64_t{1} << 30, 1, 52, 48, Recurrence::Reciprocal},
        {5000, 1, 48, 51, Recurrence::Divided},
        {(int64_t{1} << 22) + 1, 1, 48, 52, Recurrence::Quotient},
        {300000007, -1, 49, 53, Recurrence::Quotient},
        {int64_t{1} << 30, 1, 52, 48, Recurrence::Quotient},
    };
    const fastsum::Limits limits = {0.5 - 0x1p-12 - 0x1p-19, 0x1p-34};
    constexpr int kBatches = 3;
    for (const Kernel kernel : blockKernels()) {
        const fastsum::BlockFunction block = fastsum::BlockFunctionFor(kernel);
        const fastsum::PairedBlockFunction paired = fastsum::PairedBlockFunctionFor(kernel);
        ASSERT_NE(paired, nullptr) << KernelName(kernel);
        for (const PairCase& c : cases) {
            auto chainsAt = [&](int exponent) {
                Chains chains = fastsum::ReciprocalChains(c.first, c.direction, std::ldexp(1.0, exponent));
                chains.recurrence = c.recurrence;
                return chains;
            };
            Chains alone = chainsAt(c.scaleExponent), secondAlone = chainsAt(c.secondExponent);
            Chains both = alone;
            const double factor = std::ldexp(1.0, c.secondExponent - c.scaleExponent);
            for (int batch = 0; batch < kBatches; ++batch) {
                BlockSteps steps[fastsum::kBatchBlocks], secondSteps[fastsum::kBatchBlocks];
                BlockSteps pairedSteps[fastsum::kBatchBlocks], pairedSecond[fastsum::kBatchBlocks];
                BlockSummary summaries[fastsum::kBatchBlocks], secondSummaries[fastsum::kBatchBlocks];
                BlockSummary pairedSummaries[fastsum::kBatchBlocks], pairedSecondSummaries[fastsum::kBatchBlocks];
                block(alone, fastsum::kBatchBlocks, steps, summaries, limits);
                block(secondAlone, fastsum::kBatchBlocks, secondSteps, secondSummaries, limits);
                paired(both, fastsum::kBatchBlocks, pairedSteps, pairedSummaries, factor, pairedSecond,
                       pairedSecondSummaries, limits);
                for (int b = 0; b < fastsum::kBatchBlocks; ++b) {
                    for (int k = 0; k < fastsum::kBlockTerms; ++k) {
                        ASSERT_EQ(bits(pairedSteps[b], k), bits(steps[b], k))
                            << KernelName(kernel) << ", i from " << c.first << ", block " << b << ", term " << k;
                        ASSERT_EQ(bits(pairedSecond[b], k), bits(secondSteps[b], k))
                            << KernelName(kernel) << ", i from " << c.first << ", second scale, block " << b
                            << ", term " << k;
                    }
                    EXPECT_TRUE(sameSummary(pairedSummaries[b], summaries[b])) << KernelName(kernel);
                    EXPECT_TRUE(sameSummary(pairedSecondSummaries[b], secondSummaries[b])) << KernelName(kernel);
                }
            }
        }
    }
}

// A chain that has drifted (here: started far from its reciprocals) makes
// its block fail the residual limit instead of giving wrong steps.
TEST(FastSumKernels, DriftedChainsFailTheResidualLimit) {
    struct Drift {
        Chains chains;
        double residualLimit;
    };
    const Drift drifts[] = {{fastsum::ReciprocalChains(int64_t{1} << 30, 1, 0x1p64), 0x1p-34},
                            {fastsum::SquaredReciprocalChains(int64_t{1} << 30), 0x1p-30}};
    for (const Kernel kernel : blockKernels()) {
        for (Drift drift : drifts) {
            drift.chains.y[5] *= 1 + 0x1p-20;
            BlockSteps steps;
            BlockSummary summary;
            fastsum::BlockFunctionFor(kernel)(drift.chains, 1, &steps, &summary, {0.5 - 0x1p-20, drift.residualLimit});
            EXPECT_FALSE(summary.residualsExact) << KernelName(kernel);
        }
    }
}

// The residuals are checked where a call starts; its chains' spacing carries
// the check through its blocks: |advance| <= (3/4) x sqrt(limit) for every x
// the chains pass, which the kernels take as x >= 16/c + 64 * blocks at the
// call's start for a step of 1 (c = (3/4) 2^-17 at the limit 2^-34: 16/c =
// 2796202.7). Chains that start below that report no exact residual however
// small theirs are; above it every certain step is the nearest integer.
TEST(FastSumKernels, ChainsSpacedTooWideReportNoExactResiduals) {
    struct Spacing {
        int64_t first;
        int direction;
        int blocks;
        bool exact;
    };
    constexpr int64_t kLowest = 2796203;
    const Spacing spacings[] = {
        {kLowest + 64 - 3, 1, 1, false},
        {kLowest + 64 * 3 + 20, 1, 3, true},
        // Falling: the last slot starts lowest, 15 below the first.
        {kLowest + 15 + 64 + 20, -1, 1, true},
        {kLowest + 15 + 64 + 20, -1, 2, false},
    };
    for (const Kernel kernel : blockKernels()) {
        for (const Spacing& s : spacings) {
            Chains chains = fastsum::ReciprocalChains(s.first, s.direction, 0x1p64);
            std::vector<BlockSteps> steps(s.blocks);
            std::vector<BlockSummary> summaries(s.blocks);
            fastsum::BlockFunctionFor(kernel)(chains, s.blocks, steps.data(), summaries.data(),
                                              {0.5 - 0x1p-20, 0x1p-34});
            for (int b = 0; b < s.blocks; ++b) {
                EXPECT_EQ(summaries[b].residualsExact, s.exact)
                    << KernelName(kernel) << ", from " << s.first << ", block " << b;
                if (!summaries[b].residualsExact) continue;
                for (int k = 0; k < fastsum::kBlockTerms; ++k) {
                    const int64_t d = s.first + s.direction * (int64_t{fastsum::kBlockTerms} * b + k);
                    if (summaries[b].certain(k)) {
                        ASSERT_EQ(steps[b].step(k), nearest(u128{1} << 64, d)) << KernelName(kernel) << ", d = " << d;
                    }
                }
            }
        }
    }
}

// Dekker proves its residuals exact only below 2^-30 (the split products'
// partial sums are exact there): a wider residual limit passes no block.
TEST(FastSumKernels, DekkerRefusesResidualLimitsItCannotProve) {
    const std::optional<Kernel> dekker = fastsum::KernelNamed("dekker");
    ASSERT_TRUE(dekker.has_value());
    const fastsum::BlockFunction block = fastsum::BlockFunctionFor(*dekker);
    ASSERT_NE(block, nullptr);
    for (const double residualLimit : {0x1p-30, 0x1p-29}) {
        Chains chains = fastsum::ReciprocalChains(int64_t{1} << 30, 1, 0x1p64);
        BlockSteps steps;
        BlockSummary summary;
        block(chains, 1, &steps, &summary, {0.5 - 0x1p-20, residualLimit});
        EXPECT_EQ(summary.residualsExact, residualLimit <= 0x1p-30) << residualLimit;
    }
}

// Plain, and any kernel under another rounding direction, has no block
// function: the sums take the plain steps.
TEST(FastSumKernels, PlainStepsWhereTheBlocksDoNotApply) {
    EXPECT_EQ(fastsum::BlockFunctionFor(Kernel::Plain), nullptr);
    EXPECT_EQ(fastsum::ResolvedKernel(Kernel::Plain), Kernel::Plain);
    const std::optional<Kernel> portable = fastsum::KernelNamed("portable");
    ASSERT_TRUE(portable.has_value());
    EXPECT_NE(fastsum::ResolvedKernel(Kernel::Automatic), Kernel::Automatic);
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const bool none = fastsum::BlockFunctionFor(*portable) == nullptr;
    std::fesetround(FE_TONEAREST);
    EXPECT_TRUE(none);
}

// The kernels by name: each runnable one found under its own name, once; the
// names of the build known on every processor, whether or not it runs them;
// where several files define a name, the form of the highest rank this
// processor runs stands for it (on x86-64 with FMA, "portable" is the form
// compiled for FMA), and Automatic is the highest of all.
TEST(FastSumKernels, KernelsByName) {
    const std::vector<Kernel> all = fastsum::BlockKernels();
    for (const Kernel kernel : all) {
        EXPECT_EQ(fastsum::KernelNamed(fastsum::KernelName(kernel)), kernel) << KernelName(kernel);
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [&](Kernel k) { return std::string(KernelName(k)) == KernelName(kernel); }),
                  1);
    }
    for (const char* name : {"automatic", "plain", "portable", "avx2", "avx512", "dekker"}) {
        EXPECT_TRUE(fastsum::KernelKnown(name)) << name;
    }
    EXPECT_FALSE(fastsum::KernelKnown("wasm"));
    EXPECT_FALSE(fastsum::KernelNamed("wasm").has_value());
    EXPECT_EQ(fastsum::KernelNamed("plain"), Kernel::Plain);

    const auto entries = fastsum::kernels::RegisteredKernels();
    const fastsum::kernels::KernelEntry* best = nullptr;
    for (const fastsum::kernels::KernelEntry* entry : entries) {
        if (entry->rank() < 0) continue;
        if (best == nullptr || entry->rank() > best->rank()) best = entry;
        const std::optional<Kernel> named = fastsum::KernelNamed(entry->name);
        ASSERT_TRUE(named.has_value()) << entry->name;
        int chosen = -1;  // the rank of the entry whose block function the name runs
        for (const fastsum::kernels::KernelEntry* other : entries) {
            if (other->blocks == fastsum::BlockFunctionFor(*named)) chosen = other->rank();
        }
        EXPECT_GE(chosen, entry->rank()) << entry->name;
    }
    ASSERT_NE(best, nullptr);
    if (std::getenv("NL_FASTSUM_KERNEL") == nullptr) {
        EXPECT_EQ(fastsum::BlockFunctionFor(Kernel::Automatic), best->blocks) << best->name;
    }
}

}  // namespace
