// SPDX-License-Identifier: GPL-3.0-or-later
// The portable kernel: the block steps of PortableBlocks.h compiled for the
// processor the build targets (on aarch64 std::fma is one instruction).

#include "common/fastsum/PortableBlocks.h"

namespace fastsum::kernels {

void PortableBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits) {
    forRecurrence<PortableRun, false>(chains, count, steps, summaries, 1.0, nullptr, nullptr, limits);
}

void PortablePairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,
                          BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits) {
    forRecurrence<PortableRun, true>(chains, count, steps, summaries, factor, steps2, summaries2, limits);
}

}  // namespace fastsum::kernels
