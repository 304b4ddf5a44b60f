#pragma once
// The block functions of the kernels, one file per instruction set; only
// Dispatch.cpp chooses among them.

#include "common/fastsum/FastSum.h"

namespace fastsum::kernels {

// PortableKernel.cpp: standard C++, compiled for the processor the build
// targets. On x86-64 a second form of the same source is compiled for
// processors with FMA, where std::fma is one instruction instead of a call.
BlockSummary PortableBlock(Chains& chains, BlockSteps& steps, const Limits& limits);
#if defined(__x86_64__)
BlockSummary PortableBlockFma(Chains& chains, BlockSteps& steps, const Limits& limits);

// Avx2Kernel.cpp: four lanes per instruction, for processors with AVX2 and FMA.
BlockSummary Avx2Block(Chains& chains, BlockSteps& steps, const Limits& limits);
#endif

}  // namespace fastsum::kernels
