// SPDX-License-Identifier: GPL-3.0-or-later
#include "divergo/FastHarmonic.h"

#include <algorithm>
#include "common/BitCast.h"
#include <cmath>
#include <vector>

#include "common/Contract.h"
#include "common/Extended.h"
#include "common/fastsum/Recurrences.h"
#include "common/fastsum/Replay.h"
#include "divergo/HarmonicStep.h"

namespace divergo {
namespace {

using ext::Extended;

// Terms i = from, from + direction, ... (count of them) added to s.
inline double plainSteps(double s, int64_t from, int direction, int64_t count) {
    for (int64_t k = 0; k < count; ++k) s = AddHarmonicTerm(s, from + direction * k);
    return s;
}

// ---------------------------------------------------------------------------
// The running sum as an integer.
//
// A positive double in the binade [2^e, 2^(e+1)) is M * u with M in
// [2^52, 2^53) and u = 2^(e-52). Contract: a certain step w
// (|T - w| < 1/2 - 2^-12, T = t/u) is the integer addition M + w of both
// roundings while M + w <= 2^53 - 1. Proof: common/fastsum/PROOFS.md,
// "divergo: the running sum as an integer".

constexpr uint64_t kSignificandBit = uint64_t{1} << 52;
constexpr uint64_t kHighestSignificand = (uint64_t{1} << 53) - 1;

inline int biasedExponent(double s) { return static_cast<int>(std::bit_cast<uint64_t>(s) >> 52); }
inline uint64_t significand(double s) {
    return (std::bit_cast<uint64_t>(s) & (kSignificandBit - 1)) | kSignificandBit;
}
inline double fromSignificand(uint64_t M, int E) {
    return std::bit_cast<double>((static_cast<uint64_t>(E) << 52) | (M - kSignificandBit));
}
// 2^(n - 1023) for a biased exponent n in 1 .. 2046, from its bits.
inline double powerOfTwo(int n) { return std::bit_cast<double>(static_cast<uint64_t>(n) << 52); }

// ---------------------------------------------------------------------------
// The block steps (common/fastsum).
//
// For the term 1/i, W = C/i (real) with C = 2^(1075-E); the block forms Y
// close to W and its residual e, w = Y + Y*e rounded to an integer and
// g = Y*e + (Y - w). Contract: i < 2^31, 4 <= W < 2^44 for every term of the
// block (2^32 for quotients), |e| < 2^-34 and |g| < 1/2 - 2^-12 - 2^-19 make
// w the step of the doubly rounded addition, for every kernel. Proof:
// common/fastsum/PROOFS.md, "divergo: the block steps".

constexpr int kBlockTerms = fastsum::kBlockTerms;
constexpr int64_t kChainsAbove = int64_t{1} << 22;  // Newton chains for i > 2^22

constexpr double kFractionLimit = 0.5 - 0x1p-12 - 0x1p-19;
constexpr double kResidualLimit = 0x1p-34;
static_assert(fastsum::IsBlockLimit(kFractionLimit) && fastsum::IsBlockLimit(kResidualLimit));
constexpr fastsum::Limits kLimits = {kFractionLimit, kResidualLimit};
constexpr double kLargestStep = 0x1p44;
constexpr double kLargestQuotientStep = 0x1p32;
constexpr double kSmallestStep = 4.0;

// The steps of terms from .. to - 1 of a block, in four independent sums:
// the one uncertain term of a block lies anywhere in it, and a single chain
// of 64 dependent additions would cost more than its plain step.
inline uint64_t stepsBetween(const fastsum::BlockSteps& steps, int from, int to) {
    uint64_t part[4] = {};
    int j = from;
    for (; j + 4 <= to; j += 4) {
        for (int l = 0; l < 4; ++l) part[l] += steps.roundedBits[j + l];
    }
    uint64_t sum = part[0] + part[1] + part[2] + part[3];
    for (; j < to; ++j) sum += steps.roundedBits[j];
    return sum - static_cast<uint64_t>(to - from) * fastsum::kRoundBits;
}

// A block with uncertain steps (a few, usually one) within the binade: the
// sum before each of them is M plus the certain steps before it, and the
// uncertain term takes the plain step. The steps are never negative, so a
// sum that stays below 2^53 at the end of the block did so throughout.
// Returns false, leaving M as it was, when the sum reaches the next binade.
bool patchUncertainSteps(uint64_t& M, int E, int64_t ib, int direction, const fastsum::BlockSteps& steps,
                         uint64_t uncertain) {
    uint64_t m = M;
    int from = 0;
    while (uncertain != 0) {
        const int k = std::countr_zero(uncertain);
        uncertain &= uncertain - 1;
        m += stepsBetween(steps, from, k);
        if (m > kHighestSignificand) return false;
        const double x = AddHarmonicTerm(fromSignificand(m, E), ib + direction * k);
        if (biasedExponent(x) != E) return false;
        m = significand(x);
        from = k + 1;
    }
    m += stepsBetween(steps, from, kBlockTerms);
    if (m > kHighestSignificand) return false;
    M = m;
    return true;
}

// The sum M * u in the binade E for fastsum::ReplayBlock: the block of terms
// i = ib, ib + direction, ...
struct HarmonicReplay {
    using Value = double;
    int E;
    int64_t ib;
    int direction;

    // Contract: w < 2^44 (a certain step of a block in range, PROOFS.md
    // "divergo: the block steps"), and M + w below 2^53.
    bool integerStep(uint64_t& M, int, uint64_t w) const {
        NL_ASSERT(w < (uint64_t{1} << 44));
        if (M + w > kHighestSignificand) return false;
        M += w;
        return true;
    }
    bool plainStep(uint64_t& M, int k, double& after) const {
        const int64_t i = ib + direction * k;
        const double x = AddHarmonicTerm(fromSignificand(M, E), i);
        if (biasedExponent(x) == E) {
            M = significand(x);
            return true;
        }
        after = plainSteps(x, i + direction, direction, kBlockTerms - 1 - k);
        return false;
    }
    double value(uint64_t M) const { return fromSignificand(M, E); }
};

// The smallest i of the block that starts at ib.
inline int64_t smallestTerm(int64_t ib, int direction) { return direction > 0 ? ib : ib - (kBlockTerms - 1); }

// 4 <= W = C/i < largestStep (2^44 unless given) for every i from
// `smallest` to `largest` at the scale of the binade E: C compared with the
// bounds times i (products exact in double).
inline bool stepsInRange(int E, int64_t smallest, int64_t largest, double largestStep = kLargestStep) {
    const double scale = powerOfTwo(2098 - E);
    return scale < largestStep * static_cast<double>(smallest) &&
           scale >= kSmallestStep * static_cast<double>(largest);
}

// The largest step the blocks of a recurrence prove: 2^32 for quotients.
inline double largestStepOf(fastsum::Recurrence recurrence) {
    return recurrence == fastsum::Recurrence::Quotient ? kLargestQuotientStep : kLargestStep;
}

// The block of terms i = ib, ib + direction, ... added to the sum M * u in
// the binade E, from its steps: true with M moved on where the sum stays in
// the binade; false where it leaves it, with the sum after the block in s.

bool addBlock(uint64_t& M, int E, int64_t ib, int direction, const fastsum::BlockSteps& steps,
              const fastsum::BlockSummary& summary, fastsum::Recurrence recurrence, double& s) {
    const int64_t smallest = smallestTerm(ib, direction);
    const bool stepsUsable = summary.residualsExact &&
                             stepsInRange(E, smallest, smallest + (kBlockTerms - 1), largestStepOf(recurrence));
    const uint64_t total = summary.total();
    if (stepsUsable && summary.fractionsCertain() && M + total <= kHighestSignificand) {
        M += total;
        return true;
    }
    if (stepsUsable && !summary.fractionsCertain() &&
        patchUncertainSteps(M, E, ib, direction, steps, summary.uncertain)) {
        return true;
    }
    s = fastsum::ReplayBlock(HarmonicReplay{E, ib, direction}, M, steps,
                             stepsUsable ? fastsum::CertainSteps(summary) : 0);
    if (s > 0 && biasedExponent(s) == E) {
        M = significand(s);
        return true;
    }
    return false;
}

// Newton chains where every i of the block is above 2^22, else divisions;
// with `quotients`, divisions alone where the block's steps at the scale of
// the binade E are also below 2^32. Which one depends on the smallest i of
// the block alone, through two thresholds: from one block to the next it
// changes once at most in each direction.
inline fastsum::Recurrence recurrenceFor(int64_t ib, int direction, int E, bool quotients) {
    const int64_t smallest = smallestTerm(ib, direction);
    if (smallest <= kChainsAbove) return fastsum::Recurrence::Divided;
    if (quotients && powerOfTwo(2098 - E) < kLargestQuotientStep * static_cast<double>(smallest)) {
        return fastsum::Recurrence::Quotient;
    }
    return fastsum::Recurrence::Reciprocal;
}

// The chains for the terms from the block that starts at ib on, at the scale
// of the binade E.
fastsum::Chains chainsFor(int64_t ib, int direction, int E, bool quotients) {
    const double scale = powerOfTwo(2098 - E);
    switch (recurrenceFor(ib, direction, E, quotients)) {
    case fastsum::Recurrence::Quotient: return fastsum::QuotientChains(ib, direction, scale);
    case fastsum::Recurrence::Reciprocal: return fastsum::ReciprocalChains(ib, direction, scale);
    default: break;
    }
    return fastsum::DividedChains(ib, direction, scale);
}

// `blocks` blocks of 64 terms, i = i0, i0 + direction, ..., added to s.
double blockSteps(fastsum::BlockFunction block, bool quotients, double s, int64_t i0, int direction,
                  int64_t blocks) {
    if (blocks <= 0) return s;
    // The chains are made for the scale C = 2^(1075 - E) of the binade with
    // biased exponent E (that of 1 while the sum is 0).
    int E = s > 0 ? biasedExponent(s) : 1023;
    fastsum::Chains chains = chainsFor(i0, direction, E, quotients);
    fastsum::BlockSteps steps[fastsum::kBatchBlocks];
    fastsum::BlockSummary summaries[fastsum::kBatchBlocks];
    // The sum is carried as M (in the binade E) while it is positive, else
    // as s: it is 0 before the first term and a positive normal double after
    // it (at least 1/2^31).
    bool positive = s > 0;
    uint64_t M = positive ? significand(s) : 0;
    auto blockStart = [&](int64_t b) { return i0 + direction * b * kBlockTerms; };
    for (int64_t b = 0; b < blocks;) {
        // A batch of blocks with one recurrence: rising terms pass from
        // divisions to Newton chains at 2^22, falling ones the other way.
        if (chains.recurrence != recurrenceFor(blockStart(b), direction, E, quotients)) {
            chains = chainsFor(blockStart(b), direction, E, quotients);
        }
        int count = static_cast<int>(std::min<int64_t>(fastsum::kBatchBlocks, blocks - b));
        while (recurrenceFor(blockStart(b + count - 1), direction, E, quotients) != chains.recurrence) --count;
        const fastsum::Recurrence recurrence = chains.recurrence;
        block(chains, count, steps, summaries, kLimits);
        for (int j = 0; j < count; ++j) {
            const int64_t ib = blockStart(b + j);
            if (!positive) {
                s = plainSteps(s, ib, direction, kBlockTerms);
            } else if (addBlock(M, E, ib, direction, steps[j], summaries[j], recurrence, s)) {
                continue;
            }
            // After a plain block, or one that left the binade: the sum's
            // binade may have changed. Then the rest of the batch, made for the old scale, is
            // dropped, and the chains start again at the new one.
            positive = s > 0;
            if (positive) {
                M = significand(s);
                if (biasedExponent(s) != E) {
                    E = biasedExponent(s);
                    if (b + j + 1 < blocks) chains = chainsFor(blockStart(b + j + 1), direction, E, quotients);
                    count = j + 1;
                }
            }
        }
        b += count;
    }
    return positive ? fromSignificand(M, E) : s;
}

// ---------------------------------------------------------------------------
// The two sums at once.
//
// Above 2^22 the two sums use the same reciprocals: the term 1/i at the
// scales of the two sums' binades differs by a power of two, so the paired
// block function forms the chains once for both (common/fastsum). The left
// sum takes its steps in the order they are formed, rising; the right sum
// needs them falling, after all of them.
//
// Contract: within one binade certain steps commute, and an uncertain step
// depends on the sum only through the parity of M; a paired chunk keeps the
// right sum's total from an even and from an odd M. Proof:
// common/fastsum/PROOFS.md, "divergo: the two sums at once".

constexpr int64_t kChunkTerms = int64_t{1} << 16;
constexpr int64_t kChunkBlocks = kChunkTerms / kBlockTerms;
static_assert(kChunkBlocks % fastsum::kBatchBlocks == 0 && kChainsAbove % kChunkTerms == 0);

// Steps of the right sum, their total from an even and from an odd M.
struct ParitySteps {
    uint64_t fromEven = 0;
    uint64_t fromOdd = 0;

    uint64_t from(uint64_t M) const { return (M & 1) != 0 ? fromOdd : fromEven; }
};

struct Chunk {
    int leftE = 0;   // the binades foreseen for the two sums, or 0 where the
    int rightE = 0;  // chunk is not paired
    bool rightUsable = false;  // the right sum's steps below are all usable
    ParitySteps rightSteps;    // the right sum's steps through the chunk
};

// The biased exponent that every value within a relative 2^-10 of v would
// have as a double, or 0.
int foreseenExponent(double v) {
    const double low = v * (1 - 0x1p-10);
    const double high = v * (1 + 0x1p-10);
    if (!(low > 0x1p-1000)) return 0;
    const int e = std::ilogb(low);
    return std::ilogb(high) == e ? e + 1023 : 0;
}

// The binade foreseen for a sum from `before` to `after` a chunk, or 0.
int foreseenBinade(double before, double after) {
    const int E = foreseenExponent(before);
    return E != 0 && foreseenExponent(after) == E ? E : 0;
}

// About 1/1 + ... + 1/i, and 1/a + ... + 1/n (within 10^-12 for a > 2^22).
double leftSumNear(int64_t i) {
    const double x = static_cast<double>(i);
    return std::log(x) + 0.57721566490153286 + 0.5 / x;
}
double rightSumNear(int64_t a, int64_t n) {
    return std::log1p(static_cast<double>(n - a + 1) / (static_cast<double>(a) - 0.5));
}

// The chunks of the terms 1 .. n, whole chunks only, each with its binades
// where it is paired.
std::vector<Chunk> planChunks(int64_t n) {
    std::vector<Chunk> chunks(static_cast<size_t>(n / kChunkTerms));
    for (int64_t c = kChainsAbove / kChunkTerms; c < static_cast<int64_t>(chunks.size()); ++c) {
        const int64_t first = 1 + c * kChunkTerms;
        const int64_t last = first + kChunkTerms - 1;
        const int leftE = foreseenBinade(leftSumNear(first - 1), leftSumNear(last));
        const int rightE = foreseenBinade(rightSumNear(last + 1, n), rightSumNear(first, n));
        if (leftE != 0 && rightE != 0 && stepsInRange(leftE, first, last) && stepsInRange(rightE, first, last)) {
            chunks[static_cast<size_t>(c)].leftE = leftE;
            chunks[static_cast<size_t>(c)].rightE = rightE;
        }
    }
    return chunks;
}

// The step of the uncertain term i on a sum in the binade E whose M has the
// given parity.
uint64_t uncertainStep(int E, int64_t i, uint64_t parity) {
    const uint64_t base = kSignificandBit + parity;
    return significand(AddHarmonicTerm(fromSignificand(base, E), i)) - base;
}

// The right sum's steps of the block of terms ib .. ib + 63, falling, from a
// sum whose M has the given parity: the uncertain ones in order.
uint64_t rightBlockSteps(uint64_t parity, int E, int64_t ib, const fastsum::BlockSteps& steps, uint64_t uncertain) {
    uint64_t m = parity;
    int to = kBlockTerms;
    while (uncertain != 0) {
        const int k = 63 - std::countl_zero(uncertain);
        uncertain &= ~(uint64_t{1} << k);
        m += stepsBetween(steps, k + 1, to);
        m += uncertainStep(E, ib + k, m & 1);
        to = k;
    }
    m += stepsBetween(steps, 0, to);
    return m - parity;
}

// The block of terms ib .. ib + 63 put before (in the right sum's order) the
// steps T composed for the blocks below it (whose steps come after). The
// chunk's plan (and pairedChunk, for quotients) has checked that the steps
// are in range; false where the residuals are not exact.
bool composeRightBlock(ParitySteps& T, int E, int64_t ib, const fastsum::BlockSteps& steps,
                       const fastsum::BlockSummary& summary) {
    if (!summary.residualsExact) return false;
    uint64_t even = summary.total();
    uint64_t odd = even;
    if (!summary.fractionsCertain()) {
        even = rightBlockSteps(0, E, ib, steps, summary.uncertain);
        odd = rightBlockSteps(1, E, ib, steps, summary.uncertain);
    }
    T = {even + T.from(even), odd + T.from(odd + 1)};
    return true;
}

// The left sum through the paired chunk of terms first .. first + 2^16 - 1;
// the chunk receives the right sum's steps.
double pairedChunk(fastsum::PairedBlockFunction paired, fastsum::BlockFunction block, bool quotients, double left,
                   int64_t first, Chunk& chunk) {
    chunk.rightUsable = false;
    if (!(left > 0) || biasedExponent(left) != chunk.leftE) {
        return blockSteps(block, quotients, left, first, 1, kChunkBlocks);
    }
    const int E = chunk.leftE;
    uint64_t M = significand(left);
    // Contract: the plan checked 4 <= W < 2^44 for both sums through the
    // chunk; the common case below relies on it instead of addBlock's check.
    NL_ASSERT(stepsInRange(E, first, first + kChunkTerms - 1) &&
              stepsInRange(chunk.rightE, first, first + kChunkTerms - 1));
    // Quotients where both sums' steps are below 2^32 throughout the chunk.
    const int64_t last = first + kChunkTerms - 1;
    const fastsum::Recurrence recurrence =
        quotients && stepsInRange(E, first, last, kLargestQuotientStep) &&
                stepsInRange(chunk.rightE, first, last, kLargestQuotientStep)
            ? fastsum::Recurrence::Quotient
            : fastsum::Recurrence::Reciprocal;
    fastsum::Chains chains = recurrence == fastsum::Recurrence::Quotient
                                 ? fastsum::QuotientChains(first, 1, powerOfTwo(2098 - E))
                                 : fastsum::ReciprocalChains(first, 1, powerOfTwo(2098 - E));
    const double factor = powerOfTwo(1023 + E - chunk.rightE);
    fastsum::BlockSteps steps[fastsum::kBatchBlocks], rightSteps[fastsum::kBatchBlocks];
    fastsum::BlockSummary summaries[fastsum::kBatchBlocks], rightSummaries[fastsum::kBatchBlocks];
    ParitySteps T;
    bool rightUsable = true;
    for (int64_t b = 0; b < kChunkBlocks; b += fastsum::kBatchBlocks) {
        paired(chains, fastsum::kBatchBlocks, steps, summaries, factor, rightSteps, rightSummaries, kLimits);
        for (int j = 0; j < fastsum::kBatchBlocks; ++j) {
            const int64_t ib = first + (b + j) * kBlockTerms;
            // The common case first: the chunk's plan has checked the range
            // of the steps, and every step is certain.
            const fastsum::BlockSummary& summary = summaries[j];
            const uint64_t total = summary.total();
            double s;
            if (summary.residualsExact && summary.fractionsCertain() && M + total <= kHighestSignificand) {
                M += total;
            } else if (!addBlock(M, E, ib, 1, steps[j], summary, recurrence, s)) {
                // Against the foresight the left sum left its binade: the
                // rest of the chunk alone, the right sum's steps dropped.
                return blockSteps(block, quotients, s, ib + kBlockTerms, 1, kChunkBlocks - (b + j + 1));
            }
            rightUsable = rightUsable && composeRightBlock(T, chunk.rightE, ib, rightSteps[j], rightSummaries[j]);
        }
    }
    chunk.rightUsable = rightUsable;
    chunk.rightSteps = T;
    return fromSignificand(M, E);
}

}  // namespace

double HarmonicTerms(double s, int64_t first, int direction, int64_t count, HarmonicKernel kernel) {
    const fastsum::BlockFunction block = fastsum::BlockFunctionFor(kernel);
    // Contract: every i within 1 .. 2^31 - 1 (the residuals' exactness
    // needs i < 2^31).
    NL_ASSERT(count <= 0 || (std::min(first, first + direction * (count - 1)) >= 1 &&
                             std::max(first, first + direction * (count - 1)) < (int64_t{1} << 31)));
    if (block == nullptr) return plainSteps(s, first, direction, count);
    // Whole blocks, then plain steps for the rest of fewer than 64 terms.
    const int64_t blocks = count / kBlockTerms;
    s = blockSteps(block, fastsum::PrefersQuotients(kernel), s, first, direction, blocks);
    return plainSteps(s, first + direction * blocks * kBlockTerms, direction, count - blocks * kBlockTerms);
}

int64_t PairedTerms(int32_t n) {
    int64_t paired = 0;
    for (const Chunk& chunk : planChunks(std::max(n, 0))) paired += chunk.leftE != 0 ? kChunkTerms : 0;
    return paired;
}

HarmonicSums FastHarmonicSums(int32_t n, HarmonicKernel kernel) {
    std::vector<double> lefts;
    return FastHarmonicSums(n, {}, lefts, kernel);
}

// The left sums at the points come from the left pass. Every step of the
// pass (a paired chunk, a chunk alone, the terms after the last chunk) ends
// with the plain steps' sum, and HarmonicTerms adds terms as the plain steps
// do from any sum: a step taken by HarmonicTerms is taken in pieces that end
// at the points, and a paired chunk with points in it is left as it is, the
// points' sums formed beside it from the sum before it.
HarmonicSums FastHarmonicSums(int32_t n, const std::vector<int32_t>& leftAt, std::vector<double>& lefts,
                              HarmonicKernel kernel) {
    lefts.assign(leftAt.size(), 0.0);
    if (n <= 0) return {0.0, 0.0};
    NL_ASSERT(std::is_sorted(leftAt.begin(), leftAt.end()) &&
              (leftAt.empty() || (leftAt.front() >= 1 && leftAt.back() <= n)));
    size_t next = 0;  // the first of leftAt not yet formed
    // The terms first .. last added to s, with the sums at the points among
    // them; the sum after `last` (after the last point where `toLast` is
    // false, for a paired chunk, which forms the sum through it).
    auto leftsAlong = [&](double s, int64_t first, int64_t last, bool toLast) {
        for (; next < leftAt.size() && leftAt[next] <= last; ++next) {
            s = HarmonicTerms(s, first, 1, leftAt[next] - first + 1, kernel);
            lefts[next] = s;
            first = leftAt[next] + 1;
        }
        return toLast ? HarmonicTerms(s, first, 1, last - first + 1, kernel) : s;
    };
    const int64_t count = n;
    const fastsum::BlockFunction block = fastsum::BlockFunctionFor(kernel);
    const fastsum::PairedBlockFunction paired = fastsum::PairedBlockFunctionFor(kernel);
    if (block != nullptr && paired != nullptr) {
        std::vector<Chunk> chunks = planChunks(count);
        const int64_t chunked = static_cast<int64_t>(chunks.size()) * kChunkTerms;
        // The left sum rising, chunk by chunk, then the terms after the last
        // whole chunk.
        double left = 0.0;
        for (size_t c = 0; c < chunks.size(); ++c) {
            const int64_t first = 1 + static_cast<int64_t>(c) * kChunkTerms;
            const int64_t last = first + kChunkTerms - 1;
            if (chunks[c].leftE != 0) {
                leftsAlong(left, first, last, false);
                left = pairedChunk(paired, block, fastsum::PrefersQuotients(kernel), left, first, chunks[c]);
            } else {
                left = leftsAlong(left, first, last, true);
            }
        }
        left = leftsAlong(left, chunked + 1, count, true);
        // The right sum falling: the terms above the chunks, then chunk by
        // chunk from the top.
        double right = HarmonicTerms(0.0, count, -1, count - chunked, kernel);
        for (size_t c = chunks.size(); c-- > 0;) {
            const Chunk& chunk = chunks[c];
            if (chunk.rightUsable && right > 0 && biasedExponent(right) == chunk.rightE) {
                const uint64_t M = significand(right);
                const uint64_t T = chunk.rightSteps.from(M);
                if (M + T <= kHighestSignificand) {
                    right = fromSignificand(M + T, chunk.rightE);
                    continue;
                }
            }
            right = HarmonicTerms(right, static_cast<int64_t>(c + 1) * kChunkTerms, -1, kChunkTerms, kernel);
        }
        return {left, right};
    }
    // The plain steps: one loop carries both chains, which the processor
    // overlaps.
    double left = 0.0;
    double right = 0.0;
    for (int64_t j = 1; j <= count; ++j) {
        left = AddHarmonicTerm(left, j);
        right = AddHarmonicTerm(right, count + 1 - j);
        for (; next < leftAt.size() && leftAt[next] == j; ++next) lefts[next] = left;
    }
    return {left, right};
}

}  // namespace divergo
