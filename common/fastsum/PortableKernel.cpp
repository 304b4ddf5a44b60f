// SPDX-License-Identifier: GPL-3.0-or-later
// The portable kernel: the block steps of Blocks.h in standard C++, one term
// at a time with std::fma on double, compiled for the processor the build
// targets (on aarch64 std::fma is one instruction, and the compiler may turn
// the 16 slots of a round into vector instructions). Every operation is one
// IEEE operation rounded to nearest: the results are those of the vector
// kernels bit for bit.

#include "common/fastsum/Blocks.h"

namespace fastsum::kernels {

namespace {
// One term at a time in the source, the slots' loop left to the compiler's
// vectorizer, the summaries formed after the rounds.
struct PortableBase : ScalarOps {
    static constexpr bool kSummaryAfterRounds = true;
};
using PortableOps = Fused<PortableBase>;

// Fast where std::fma is one instruction of the build's target (aarch64,
// among others): then above the Dekker kernel. Elsewhere std::fma is a
// library routine, and Automatic takes the Dekker kernel (or, on x86-64 with
// FMA, X86FmaKernel.cpp's form of this one).
int portableRank() {
#if defined(__FP_FAST_FMA)
    return 30;
#else
    return 0;
#endif
}
}  // namespace

FASTSUM_DEFINE_KERNEL(Portable, PortableOps)
FASTSUM_KERNEL_ENTRY(PortableKernel) = {"portable", true, portableRank, PortableBlocks, PortablePairedBlocks};

}  // namespace fastsum::kernels
