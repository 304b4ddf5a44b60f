// SPDX-License-Identifier: GPL-3.0-or-later
// The fast sums of the two heavy commands against their plain loops in one
// process, for WebAssembly (run under node) and, built the same way, for the
// desktop processor: quadsum's series 1 to 4 as "Výpočet" forms them and
// divergo's left and right sums of "Je sčítání komutativní?". No Google
// Benchmark (not built for wasm): each computation runs a few times and the
// fastest run counts (the plain loops, which take a minute in wasm, run
// once), in processor time (node's own, under node), so that
// other work on a shared machine counts less. Every fast result is checked against the plain loop's
// bits; under SIMD128 the kernel's two forms are compared block by block.
//
//   FastSums_wasm [k [repetitions [kernel [fast]]]]
//       k, N = 10^8, 3 runs of the fast sums, the automatic kernel; "fast"
//       leaves out the plain loops (a minute in wasm) and their check
//
// bench/wasm/run.sh builds it with em++ and with the host compiler and runs
// both.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/fastsum/FastSum.h"
#include "common/fastsum/Kernels.h"
#include "common/fastsum/Recurrences.h"
#include "divergo/FastHarmonic.h"
#include "divergo/HarmonicSums.h"
#include "quadsum/FastSeries.h"
#include "quadsum/ReferenceSums.h"
#include "bench/wasm/ProcessorTime.h"

namespace {

struct QuadsumSums {
    ext::Extended s[4];
    bool same(const QuadsumSums& o) const {
        for (int i = 0; i < 4; ++i) {
            if (s[i].signAndExponent() != o.s[i].signAndExponent() || s[i].significand() != o.s[i].significand())
                return false;
        }
        return true;
    }
};

ext::Extended series4(int32_t k) {
    try {
        return quadsum::Series4Sum(k);
    } catch (const Exception&) {
        return 0;  // the overflow of k >= 1038, in both computations alike
    }
}

#if defined(__wasm_simd128__)
}  // namespace

// The Dekker kernel's two forms (DekkerKernel.cpp); its entry holds the
// SIMD128 one.
namespace fastsum::kernels {
FASTSUM_DECLARE_KERNEL(Dekker);
FASTSUM_DECLARE_KERNEL(Simd128);
}  // namespace fastsum::kernels

namespace {

// The SIMD128 form against the scalar form of the kernel, block by block,
// for a row of each recurrence the sums use.
bool formsAgree() {
    using namespace fastsum;
    const Chains rows[] = {ReciprocalChains(int64_t{1} << 23 | 1, 2, 0x1p64),
                           CoarseReciprocalChains(int64_t{1} << 23 | 1, 2, 0x1p64), DividedChains(16385, 2, 0x1p64),
                           SquaredReciprocalChains(int64_t{1} << 20), SquaredDividedChains(256),
                           ReciprocalChains(2147483647 - 64 * 8 * 4, -1, 0x1p48), DividedChains(300, 1, 0x1p50),
                           QuotientChains(int64_t{1} << 23 | 1, 2, 0x1p64), SquaredQuotientChains(int64_t{1} << 20),
                           QuotientChains(2147483647 - 64 * 8 * 4, -1, 0x1p48)};
    const Limits limits = {0.5 - 0x1p-20, 0x1p-30};
    for (const Chains& row : rows) {
        Chains a = row, b = row;
        for (int batch = 0; batch < 4; ++batch) {
            BlockSteps sa[kBatchBlocks], sb[kBatchBlocks], pa[kBatchBlocks], pb[kBatchBlocks];
            BlockSummary ma[kBatchBlocks], mb[kBatchBlocks], qa[kBatchBlocks], qb[kBatchBlocks];
            Chains a2 = a, b2 = b;
            kernels::DekkerBlocks(a, kBatchBlocks, sa, ma, limits);
            kernels::Simd128Blocks(b, kBatchBlocks, sb, mb, limits);
            kernels::DekkerPairedBlocks(a2, kBatchBlocks, pa, qa, 0x1p3, pb, qb, limits);
            if (std::memcmp(sa, sb, sizeof sa) != 0) return false;
            for (int j = 0; j < kBatchBlocks; ++j) {
                if (std::memcmp(ma[j].laneTotals, mb[j].laneTotals, sizeof ma[j].laneTotals) != 0 ||
                    ma[j].uncertain != mb[j].uncertain || ma[j].residualsExact != mb[j].residualsExact)
                    return false;
            }
            kernels::Simd128PairedBlocks(b2, kBatchBlocks, sb, mb, 0x1p3, sa, ma, limits);
            if (std::memcmp(pa, sb, sizeof pa) != 0 || std::memcmp(pb, sa, sizeof pb) != 0) return false;
            if (std::memcmp(a.x, b.x, sizeof a.x) != 0 || std::memcmp(a.y, b.y, sizeof a.y) != 0) return false;
        }
    }
    return true;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const int32_t k = argc > 1 ? static_cast<int32_t>(std::strtol(argv[1], nullptr, 10)) : 100000000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const fastsum::Kernel kernel =
        fastsum::KernelNamed(argc > 3 ? argv[3] : "automatic").value_or(fastsum::Kernel::Automatic);
    const bool plainToo = !(argc > 4 && std::strcmp(argv[4], "fast") == 0);
    int failures = 0;
#if defined(__wasm_simd128__)
    const bool agree = formsAgree();
    std::printf("SIMD128 and scalar forms of the kernel agree: %s\n", agree ? "yes" : "NO");
    failures += !agree;
#endif
    std::printf("kernel %s, k = N = %d, fastest of %d runs\n", fastsum::KernelName(fastsum::ResolvedKernel(kernel)),
                k, repetitions);

    QuadsumSums plain{}, own{};
    const double quadsumPlain = !plainToo ? 0 : fastest(1, [&] {
        plain = {{quadsum::Series1Sum(k), quadsum::Series2Sum(k), quadsum::Series3Sum(k), series4(k)}};
    });
    const double quadsumOwn = fastest(repetitions, [&] {
        own = {{quadsum::FastSeries1Sum(k, kernel), quadsum::FastSeries2Sum(k, kernel), quadsum::FastSeries3Sum(k, kernel),
                series4(k)}};
    });
    const bool quadsumSame = !plainToo || own.same(plain);
    // Where the fast quadsum spends its time: series 3 and the small terms
    // of series 1 and 2 (divisions, below the chains) do not use the chains.
    const double series1 = fastest(1, [&] { own.s[0] = quadsum::FastSeries1Sum(k, kernel); });
    const double series2 = fastest(1, [&] { own.s[1] = quadsum::FastSeries2Sum(k, kernel); });
    const double series3 = fastest(1, [&] { own.s[2] = quadsum::FastSeries3Sum(k, kernel); });

    double left = 0, right = 0;
    divergo::HarmonicSums sums{};
    const double divergoPlain = !plainToo ? 0 : fastest(1, [&] {
        left = divergo::SumFromLeft(k);
        right = divergo::SumFromRight(k);
    });
    const double divergoOwn = fastest(repetitions, [&] { sums = divergo::FastHarmonicSums(k, kernel); });
    const bool divergoSame = !plainToo || (std::memcmp(&sums.left, &left, sizeof left) == 0 &&
                                           std::memcmp(&sums.right, &right, sizeof right) == 0);
    failures += !quadsumSame + !divergoSame;

    std::printf("%-8s %12s %12s %8s  %s\n", "command", "plain [s]", "own [s]", "ratio", "bits");
    auto row = [&](const char* command, double plainSeconds, double ownSeconds, bool same) {
        if (plainToo) {
            std::printf("%-8s %12.3f %12.3f %8.3f  %s\n", command, plainSeconds, ownSeconds, ownSeconds / plainSeconds,
                        same ? "same" : "DIFFERENT");
        } else {
            std::printf("%-8s %12s %12.3f %8s  %s\n", command, "-", ownSeconds, "-", "-");
        }
    };
    row("quadsum", quadsumPlain, quadsumOwn, quadsumSame);
    row("divergo", divergoPlain, divergoOwn, divergoSame);
    std::printf("quadsum own by series: 1 %.3f s, 2 %.3f s, 3 %.3f s\n", series1, series2, series3);
    return failures == 0 ? 0 : 1;
}
