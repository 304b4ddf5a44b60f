// The portable kernel: the block steps of PortableBlocks.h compiled for the
// processor the build targets (on aarch64 std::fma is one instruction).

#include "common/fastsum/PortableBlocks.h"

namespace fastsum::kernels {

void PortableBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits) {
    anyBlocks(chains, count, steps, summaries, limits);
}

}  // namespace fastsum::kernels
