// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block functions of the kernels (see BlockFunction), one file per
// instruction set over the one computation of Blocks.h; only Dispatch.cpp
// chooses among them.

#include "common/fastsum/FastSum.h"

namespace fastsum::kernels {

// The block function of a kernel and its paired form (BlockFunction and
// PairedBlockFunction): name##Blocks and name##PairedBlocks.
#define FASTSUM_DECLARE_KERNEL(name)                                                                                \
    void name##Blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits);  \
    void name##PairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,    \
                            BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits)

// PortableKernel.cpp: standard C++ with std::fma, compiled for the processor
// the build targets.
FASTSUM_DECLARE_KERNEL(Portable);
// DekkerKernel.cpp: without a fused multiply-add (exact products of split
// operands), in standard C++ on every build; and with WebAssembly SIMD128
// where the compiler targets it.
FASTSUM_DECLARE_KERNEL(Dekker);
#if defined(__wasm_simd128__)
FASTSUM_DECLARE_KERNEL(Simd128);
#endif
#if defined(__x86_64__)
// X86FmaKernel.cpp: the portable kernel compiled for processors with FMA,
// where std::fma is one instruction instead of a call.
FASTSUM_DECLARE_KERNEL(PortableFma);
// Avx2Kernel.cpp: four lanes per instruction, for processors with AVX2 and FMA.
FASTSUM_DECLARE_KERNEL(Avx2);
// Avx512Kernel.cpp: eight lanes per instruction, for processors with
// AVX-512 F and DQ, and FMA.
FASTSUM_DECLARE_KERNEL(Avx512);
#endif

}  // namespace fastsum::kernels
