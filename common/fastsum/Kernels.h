// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block functions of the kernels (see BlockFunction), one file per
// instruction set; only Dispatch.cpp chooses among them.

#include "common/fastsum/FastSum.h"

namespace fastsum::kernels {

// The body of every kernel's entry points: Run<recurrence, kPaired>::run for
// the chains' recurrence (see BlockFunction and PairedBlockFunction). Each
// kernel's Run carries its kernel's target, and this switch is inlined into
// the entry points, which carry it too.
template <template <Recurrence, bool> class Run, bool kPaired>
[[gnu::always_inline]] inline void forRecurrence(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries,
                                                 double factor, BlockSteps* steps2, BlockSummary* summaries2,
                                                 const Limits& limits) {
    switch (chains.recurrence) {
    case Recurrence::Reciprocal:
        return Run<Recurrence::Reciprocal, kPaired>::run(chains, count, steps, summaries, factor, steps2, summaries2,
                                                         limits);
    case Recurrence::Divided:
        return Run<Recurrence::Divided, kPaired>::run(chains, count, steps, summaries, factor, steps2, summaries2,
                                                      limits);
    case Recurrence::SquaredDivided:
        return Run<Recurrence::SquaredDivided, kPaired>::run(chains, count, steps, summaries, factor, steps2,
                                                             summaries2, limits);
    case Recurrence::Quotient:
        return Run<Recurrence::Quotient, kPaired>::run(chains, count, steps, summaries, factor, steps2, summaries2,
                                                       limits);
    case Recurrence::SquaredQuotient:
        return Run<Recurrence::SquaredQuotient, kPaired>::run(chains, count, steps, summaries, factor, steps2,
                                                              summaries2, limits);
    case Recurrence::SquaredReciprocal:
        break;
    }
    return Run<Recurrence::SquaredReciprocal, kPaired>::run(chains, count, steps, summaries, factor, steps2,
                                                            summaries2, limits);
}

// PortableKernel.cpp: standard C++ (PortableBlocks.h), compiled for the
// processor the build targets. On x86-64, X86FmaKernel.cpp compiles the same
// source for processors with FMA, where std::fma is one instruction instead
// of a call.
// Each kernel has a block function and its paired form (PairedBlockFunction).
void PortableBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits);
void PortablePairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,
                          BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits);
// DekkerKernel.cpp: without a fused multiply-add (exact products of split
// operands), in standard C++ on every build; and with WebAssembly SIMD128
// where the compiler targets it.
void DekkerBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits);
void DekkerPairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,
                        BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits);
#if defined(__wasm_simd128__)
void Simd128Blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits);
void Simd128PairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,
                         BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits);
#endif
#if defined(__x86_64__)
void PortableBlocksFma(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits);
void PortablePairedBlocksFma(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,
                             BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits);

// Avx2Kernel.cpp: four lanes per instruction, for processors with AVX2 and FMA.
void Avx2Blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits);
void Avx2PairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,
                      BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits);

// Avx512Kernel.cpp: eight lanes per instruction, for processors with
// AVX-512 F and DQ, and FMA.
void Avx512Blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits);
void Avx512PairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,
                        BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits);
#endif

}  // namespace fastsum::kernels
