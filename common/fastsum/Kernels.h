// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kernels' entries. Every file common/fastsum/<Name>Kernel.cpp defines
// exactly one entry, `const KernelEntry k<Name>Kernel`, with FASTSUM_KERNEL
// (Blocks.h) or, on a processor its instruction set does not exist on, with
// FASTSUM_ABSENT_KERNEL below. The build lists every such file and generates
// the table of their entries (RegisteredKernels), which Dispatch.cpp chooses
// from: a kernel for another instruction set is that one file alone.

#include <span>

#include "common/fastsum/FastSum.h"

namespace fastsum::kernels {

struct KernelEntry {
    // The name NL_FASTSUM_KERNEL spells. Several entries may share a name
    // (the same computation compiled for different processors): the one of
    // the highest rank that this processor runs stands for it.
    const char* name;
    // Whether Y + Y*e and the fraction are each one fused operation; the
    // Dekker kernel rounds Y*e first (Blocks.h: correction), and its callers
    // prefer quotients to chains where they may.
    bool fused;
    // Where this processor runs the kernel: its place in Automatic's choice,
    // the highest winning. Where it does not: -1.
    int (*rank)();
    BlockFunction blocks;
    PairedBlockFunction paired;
};

// Every entry of the build, in the order of their files' names.
std::span<const KernelEntry* const> RegisteredKernels();

// An entry for a processor that lacks the instruction set: known by its
// name, never run.
#define FASTSUM_ABSENT_KERNEL(file, kernelName) \
    extern const KernelEntry k##file;           \
    const KernelEntry k##file = {kernelName, true, [] { return -1; }, nullptr, nullptr}

// The declarations of a kernel's two block functions (BlockFunction and
// PairedBlockFunction), name##Blocks and name##PairedBlocks: for code that
// calls one kernel's functions directly (the wasm benchmark compares the
// Dekker kernel's scalar and SIMD128 forms).
#define FASTSUM_DECLARE_KERNEL(name)                                                                                \
    void name##Blocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, const Limits& limits);  \
    void name##PairedBlocks(Chains& chains, int count, BlockSteps* steps, BlockSummary* summaries, double factor,    \
                            BlockSteps* steps2, BlockSummary* summaries2, const Limits& limits)

}  // namespace fastsum::kernels
