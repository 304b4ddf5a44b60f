// SPDX-License-Identifier: GPL-3.0-or-later
// The contracts that the fast sums' exactness proofs rest on
// (common/Contract.h, common/fastsum/PROOFS.md): a bound loosened past what
// a proof covers stops the program where the contracts are checked (debug
// and sanitizer builds). Skipped, and said so, where they are off.

#include <gtest/gtest.h>

#include <functional>

#include "common/Contract.h"
#include "common/Extended.h"
#include "common/fastsum/FastSum.h"
#include "common/fastsum/Recurrences.h"
#include "divergo/FastHarmonic.h"
#include "quadsum/FastSeries.h"

namespace {

using fastsum::Kernel;

struct LoosenedBound {
    const char* what;
    std::function<void()> run;
};

// One block of series 1's chains under the given limits. A fraction limit
// beyond 1/2 proves no step: w need not be the integer nearest W.
void blockWithLimits(double fractionLimit, double residualLimit) {
    fastsum::Chains chains = fastsum::ReciprocalChains(int64_t{1} << 30, 2, 0x1p64);
    fastsum::BlockSteps steps;
    fastsum::BlockSummary summary;
    fastsum::BlockFunctionFor(Kernel::Automatic)(chains, 1, &steps, &summary, {fractionLimit, residualLimit});
}
void blockWithFractionLimit(double fractionLimit) { blockWithLimits(fractionLimit, 0x1p-34); }

TEST(Contracts, LoosenedBoundsStopTheProgram) {
    if (!nl::kContractsChecked) {
        GTEST_SKIP() << "the contracts are off in this build (NL_CONTRACTS: debug and sanitizer builds)";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LoosenedBound cases[] = {
        {"a fraction limit above 1/2", [] { blockWithFractionLimit(0.75); }},
        // The chains' spacing keeps their residuals below limits up to 2^-20
        // alone.
        {"a residual limit above 2^-20", [] { blockWithLimits(0.5 - 0x1p-20, 0x1p-19); }},
        // Series 1's d = 2n+1 reaches 2^32: its residuals are no longer
        // exact.
        {"series 1 past 2^31 terms",
         [] {
             quadsum::Series1Terms(ext::Extended(3) / ext::Extended(4), (int64_t{1} << 31) - 4096,
                                   (int64_t{1} << 31) + 4096, Kernel::Automatic);
         }},
        // The harmonic terms 1/i need i < 2^31.
        {"harmonic terms past 2^31",
         [] { divergo::HarmonicTerms(20.0, (int64_t{1} << 31) - 64, 1, 128, Kernel::Automatic); }},
    };
    for (const LoosenedBound& c : cases) {
        EXPECT_DEATH(c.run(), "contract broken") << c.what;
    }
    // The bounds the proofs cover pass.
    blockWithFractionLimit(0.5 - 0x1p-20);
    quadsum::Series1Terms(ext::Extended(3) / ext::Extended(4), (int64_t{1} << 31) - 4096, int64_t{1} << 31,
                          Kernel::Automatic);
}

}  // namespace
