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
}  // namespace

FASTSUM_DEFINE_KERNEL(Portable, PortableOps)

}  // namespace fastsum::kernels
