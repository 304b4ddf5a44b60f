// SPDX-License-Identifier: GPL-3.0-or-later
// The portable kernel for x86-64 processors with FMA: the same operations
// as PortableKernel.cpp, every function of Blocks.h compiled for that target
// through its attribute alone (a whole file built with -mfma could leave FMA
// code in inline functions that other files share). Without FMA, std::fma is
// a library call, a software emulation on processors that lack the
// instruction. On x86-64 only; it stands for "portable" where the processor
// has FMA.

#if defined(__x86_64__)
#define FASTSUM_TARGET __attribute__((target("fma")))
#include "common/fastsum/Blocks.h"

namespace fastsum::kernels {

namespace {
// One term at a time in the source, the slots' loop left to the compiler's
// vectorizer, the summaries formed after the rounds.
struct PortableBase : ScalarOps {
    static constexpr bool kSummaryAfterRounds = true;
};
using PortableOps = Fused<PortableBase>;

// Above PortableKernel.cpp's form, below the vector kernels.
int portableFmaRank() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") ? 30 : -1;
}
}  // namespace

FASTSUM_DEFINE_KERNEL(PortableFma, PortableOps)
FASTSUM_KERNEL_ENTRY(X86FmaKernel) = {"portable", true, portableFmaRank, PortableFmaBlocks,
                                      PortableFmaPairedBlocks};

}  // namespace fastsum::kernels

#else
#include "common/fastsum/Kernels.h"
namespace fastsum::kernels {
FASTSUM_ABSENT_KERNEL(X86FmaKernel, "portable");
}
#endif
