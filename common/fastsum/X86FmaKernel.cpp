// SPDX-License-Identifier: GPL-3.0-or-later
// The portable kernel for x86-64 processors with FMA (and the AVX that comes
// with it): the same standard C++ source as PortableKernel.cpp, compiled for
// that target through the attribute of the entry point alone (a whole file
// built with -mfma could leave FMA code in inline functions that other files
// share). Without FMA, std::fma is a library call, a software emulation on
// processors that lack the instruction. Built on x86-64 only.

#include "common/fastsum/PortableBlocks.h"

namespace fastsum::kernels {

[[gnu::target("fma")]] void PortableBlocksFma(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                              const Limits& limits) {
    forRecurrence<PortableRun, false>(chains, count, steps, summaries, 1.0, nullptr, nullptr, limits);
}

[[gnu::target("fma")]] void PortablePairedBlocksFma(Chains& chains, int count, BlockSteps* steps,
                                                    BlockSummary* summaries, double factor, BlockSteps* steps2,
                                                    BlockSummary* summaries2, const Limits& limits) {
    forRecurrence<PortableRun, true>(chains, count, steps, summaries, factor, steps2, summaries2, limits);
}

}  // namespace fastsum::kernels
