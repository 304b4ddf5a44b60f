// SPDX-License-Identifier: GPL-3.0-or-later
// The portable kernel for x86-64 processors with FMA: the same operations
// as PortableKernel.cpp, every function of Blocks.h compiled for that target
// through its attribute alone (a whole file built with -mfma could leave FMA
// code in inline functions that other files share). Without FMA, std::fma is
// a library call, a software emulation on processors that lack the
// instruction. Built on x86-64 only.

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
}  // namespace

FASTSUM_DEFINE_KERNEL(PortableFma, PortableOps)

}  // namespace fastsum::kernels
