// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The machinery that the fast sums of quadsum and divergo share: exact
// reciprocals of a row of denominators formed with double arithmetic, each
// with the integer step it makes on a running sum's significand and the
// fraction that tells whether that step is certain, 64 terms at a time.
//
// What the block computes is the same on every processor; how it is computed
// is chosen at run time among the kernels built for this processor. The
// computation is written once, in Blocks.h, over the operations of an
// instruction set; each kernel file supplies those operations alone:
//   PortableKernel.cpp  standard C++ with std::fma on double (every
//                       processor);
//   X86FmaKernel.cpp    the same compiled for x86-64 with FMA;
//   Avx2Kernel.cpp      AVX2 and FMA vectors (x86-64 only);
//   Avx512Kernel.cpp    AVX-512 vectors (x86-64 only);
//   DekkerKernel.cpp    no fused multiply-add: exact products of split
//                       operands, in standard C++ (every processor) and with
//                       WebAssembly SIMD128 (wasm builds).
// A kernel for another instruction set is one more file, <Name>Kernel.cpp,
// with its entry (Kernels.h): the build finds it by its name. Each
// recurrence (how the chains below move, and the terms they give) is
// written whole in Recurrences.h, and a new one touches that file alone.
// The proofs: PROOFS.md beside this file.
//
// A block, for the denominators d_k (k = 0 .. 63) at a scale C, so that
// W_k = C/d_k is the step of term k in units of the sum's last place:
//   Y  a double close to W (from the chains below),
//   e  = RN(1 - (d/C)*Y), one fused operation (the Dekker kernel forms the
//        same e from exact products of split operands, and rounds Y*e
//        before the two sums below: see PROOFS.md),
//   w  = Y + Y*e rounded to an integer (by adding 1.5 * 2^52; Y alone for
//        squared reciprocals),
//   g  = RN(Y*e + (Y - w)), one fused operation
// (for squared reciprocals and quotients, w = Y rounded and g = Y - w).
// The caller proves, for its own sums, that |g| below a fraction limit and
// |e| below a residual limit make w the exact step of the term; the block
// reports w and g term by term, the terms whose |g| missed the fraction
// limit, and whether every |e| met the residual limit: checked where each
// call starts, together with the chains' spacing, which keeps every later
// |e| of the call below the limit (PROOFS.md, "The chains between their
// checks"). Nothing here is a premise of correctness: a chain that drifted,
// or one spaced too wide, only makes its terms fail the limits.
//
// The kernels read and write doubles and 64-bit integers only: the running
// sums, whatever their format, stay with the callers.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/BitCast.h"
#include "common/Contract.h"

namespace fastsum {

// Which computation forms the fast sums; the tests force each in turn.
// Automatic and Plain are always there; the block kernels are those the
// kernel files define and this processor runs (BlockKernels, KernelNamed),
// each known by its name: "portable" (standard C++), "avx2", "avx512"
// (x86-64 with those instruction sets and FMA), "dekker" (no fused
// operations; SIMD128 in a wasm build).
class Kernel {
public:
    // The fastest block kernel this processor has: AVX-512, AVX2, the
    // portable one where the processor has a fused multiply-add, else Dekker.
    static const Kernel Automatic;
    // The plain steps, term by term, in the extended arithmetic.
    static const Kernel Plain;

    constexpr bool operator==(const Kernel&) const = default;

    // Dispatch.cpp's handle: a place in its table of kernels, or one of the
    // two above.
    constexpr explicit Kernel(int id) : id_(id) {}
    constexpr int id() const { return id_; }

private:
    int id_;
};
inline constexpr Kernel Kernel::Automatic{-2};
inline constexpr Kernel Kernel::Plain{-1};

// The block kernels this processor runs, each name once.
std::vector<Kernel> BlockKernels();

// The kernel of this name (as NL_FASTSUM_KERNEL spells it: "automatic",
// "plain", or a block kernel's name), where this processor runs it.
std::optional<Kernel> KernelNamed(std::string_view name);

// Whether the build knows a kernel of this name, whether or not this
// processor runs it ("avx2" on aarch64, say).
bool KernelKnown(std::string_view name);

// The kernel that runs for a request: Automatic resolved.
Kernel ResolvedKernel(Kernel requested);

// Whether the kernel's residual and refinement are fused operations; Dekker's
// are not (it rounds Y*e first), and its fractions may differ from the
// others' by that rounding. False for Plain.
bool KernelFused(Kernel kernel);

// Whether the callers should form the terms that allow it by one division
// alone (Quotient, SquaredQuotient) rather than by Newton chains: where the
// kernel that runs has no fused multiply-add (Dekker), the chains' exact
// residuals cost more than a division.
bool PrefersQuotients(Kernel requested);

// Makes Automatic mean the kernel of this name from now on, if this
// processor runs it; false, and no change, otherwise. For the web page's
// choice of kernel. The environment variable NL_FASTSUM_KERNEL does the
// same at the start: for the benchmarks.
bool SetAutomaticKernel(const char* name);

// The kernel's name as NL_FASTSUM_KERNEL spells it ("automatic" for
// Automatic): for messages and benchmark reports.
const char* KernelName(Kernel kernel);

// ---------------------------------------------------------------------------
// Blocks

// A block is 4 rounds of 16 slots: term k of the block sits in slot k % 16
// in round k / 16. Each slot is a chain of its own, so that a round's 16
// Newton steps are independent: a step takes two fused operations one after
// the other (8 cycles or so), and with fewer chains that latency, not the
// number of operations, would set the pace. The vector kernels hold the
// slots as 4 registers of 4 lanes (AVX2) or 2 of 8 (AVX-512); the summary's
// lane j is every term k with k % 4 == j.
inline constexpr int kLanes = 4;
inline constexpr int kSlots = 16;
inline constexpr int kRounds = 4;
inline constexpr int kBlockTerms = kSlots * kRounds;

// Adding it to |x| <= 2^51 rounds x to an integer, held in the low bits.
inline constexpr double kRound = 0x1.8p52;
inline constexpr uint64_t kRoundBits = std::bit_cast<uint64_t>(kRound);

// The limits a block checks. Each is a positive double whose low 32 bits are
// zero, so that the kernels may compare the top halves of the bits alone
// (see IsBlockLimit).
struct Limits {
    double fraction;  // |g| below it for a certain step
    double residual;  // |e| below it for an exact residual
};

constexpr bool IsBlockLimit(double limit) {
    return limit > 0 && (std::bit_cast<uint64_t>(limit) & 0xFFFFFFFFu) == 0;
}

struct alignas(64) BlockSteps {
    uint64_t roundedBits[kBlockTerms];  // the bits of w + 1.5 * 2^52, term by term
    double fraction[kBlockTerms];       // g, term by term

    // The integer step w of term k (w below 2^51).
    uint64_t step(int k) const { return roundedBits[k] - kRoundBits; }
};

struct BlockSummary {
    uint64_t laneTotals[kLanes];  // per lane j: the sum of the rounded bits of its 16 terms
    uint64_t uncertain;           // bit k set where |g| of term k is not below the fraction limit (or NaN)
    bool residualsExact;          // every |e| below the residual limit (see above)

    bool fractionsCertain() const { return uncertain == 0; }
    bool certain(int k) const { return ((uncertain >> k) & 1) == 0; }

    // The sum of the 64 steps w (modulo 2^64).
    uint64_t total() const {
        return laneTotals[0] + laneTotals[1] + laneTotals[2] + laneTotals[3] - kBlockTerms * kRoundBits;
    }
};

// The blocks of a batch are computed in one call, the chains staying in the
// processor's registers from block to block.
inline constexpr int kBatchBlocks = 8;

// The chains of a row of terms, and the recurrence that moves them
// (Recurrences.h).
struct Chains;

// `blocks` consecutive blocks of the chains' terms (1 .. kBatchBlocks): fills
// steps[b] and summaries[b] for each, and moves the chains on past them.
using BlockFunction = void (*)(Chains& chains, int blocks, BlockSteps* steps, BlockSummary* summaries,
                               const Limits& limits);

// The same terms for a second sum at the scale factor * C (factor a power of
// two, both scales within the range of the steps): from the same chains, so
// the reciprocals, their residuals and the residual check are formed once.
// As factor * Y and e are what chains made for the second scale would hold,
// bit for bit, steps2 and summaries2 are what a block function would give
// there.
using PairedBlockFunction = void (*)(Chains& chains, int blocks, BlockSteps* steps, BlockSummary* summaries,
                                     double factor, BlockSteps* steps2, BlockSummary* summaries2,
                                     const Limits& limits);

// The block function of a kernel, or nullptr where the plain steps run:
// Plain requested, or the floating-point environment not at
// its default (every step's proof assumes rounding to nearest with
// gradual underflow).
BlockFunction BlockFunctionFor(Kernel requested);

// The paired form of the same kernel's block function, or nullptr where
// BlockFunctionFor gives nullptr.
PairedBlockFunction PairedBlockFunctionFor(Kernel requested);

}  // namespace fastsum
