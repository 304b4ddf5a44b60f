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
// A kernel for another instruction set is one more file, declared in
// Kernels.h, chosen in Dispatch.cpp and listed in CMakeLists.txt. Each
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
// limit, and whether every |e| met the residual limit. Nothing here is a
// premise of correctness: a chain that drifted only makes its terms fail the
// limits.
//
// The kernels read and write doubles and 64-bit integers only: the running
// sums, whatever their format, stay with the callers.

#include <cstdint>

#include "common/BitCast.h"
#include "common/Contract.h"

namespace fastsum {

// Which computation forms the fast sums; the tests force each in turn.
enum class Kernel {
    Automatic,  // the fastest this processor has: Avx512, Avx2, Portable with FMA, else Dekker
    Plain,      // the plain steps, term by term, in the extended arithmetic
    Portable,   // the block steps in standard C++
    Avx2,       // the block steps with AVX2 and FMA (x86-64 with both)
    Avx512,     // the block steps with AVX-512 F and DQ (x86-64 with them and FMA)
    Dekker,     // the block steps without fused operations (SIMD128 in a wasm build)
};

// Whether this processor (and its operating system) runs the kernel.
// Automatic, Plain, Portable and Dekker are always available; Portable is
// fast only where the processor has a fused multiply-add, and Automatic takes
// it only there, Dekker elsewhere (WebAssembly among them). The environment
// variable NL_FASTSUM_KERNEL (plain, portable, avx2, avx512, dekker) makes
// Automatic mean that kernel where it is available: for the benchmarks.
bool KernelAvailable(Kernel kernel);

// The kernel that runs for a request: Automatic resolved, and Plain for a
// kernel this processor lacks.
Kernel ResolvedKernel(Kernel requested);

// Whether the callers should form the terms that allow it by one division
// alone (Quotient, SquaredQuotient) rather than by Newton chains: where the
// kernel that runs has no fused multiply-add (Dekker), the chains' exact
// residuals cost more than a division.
bool PrefersQuotients(Kernel requested);

// Makes Automatic mean the kernel of this name (as NL_FASTSUM_KERNEL spells
// it) from now on, if it is available; false, and no change, otherwise. For
// the web page's choice of kernel.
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
    bool residualsExact;          // every |e| below the residual limit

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
// Plain requested (or resolved), or the floating-point environment not at
// its default (every step's proof assumes rounding to nearest with
// gradual underflow).
BlockFunction BlockFunctionFor(Kernel requested);

// The paired form of the same kernel's block function, or nullptr where
// BlockFunctionFor gives nullptr.
PairedBlockFunction PairedBlockFunctionFor(Kernel requested);

}  // namespace fastsum
