#include "divergo/FastHarmonic.h"

#include <algorithm>
#include <bit>

#include "common/Extended.h"

namespace divergo {
namespace {

using ext::Extended;

// The plain step, the definition of every addition: the term 1/i and the sum
// in extended, the result stored as a double.
inline double addTerm(double sum, int64_t i) {
    const Extended term = Extended(1) / Extended(i);
    return (term + sum).roundedToDouble();
}

// Terms i = from, from + direction, ... (count of them) added to s.
inline double plainSteps(double s, int64_t from, int direction, int64_t count) {
    for (int64_t k = 0; k < count; ++k) s = addTerm(s, from + direction * k);
    return s;
}

// ---------------------------------------------------------------------------
// The running sum as an integer.
//
// A positive double in the binade [2^e, 2^(e+1)) is M * u with M in
// [2^52, 2^53) and u = 2^(e-52); its bits hold the biased exponent
// E = e + 1023 and M - 2^52.
//
// One addition of a term t: x1 = s + t rounded to 64 bits, x2 = x1 rounded to
// 53 bits. Let T = t/u, and let w be an integer with |T - w| < 1/2 - 2^-12
// (a "certain" step). If M + w <= 2^53 - 1, the exact s + t = (M + T)u stays
// below 2^(e+1); so x1 lies on the grid u/2^11 of the binade, within u/2^12
// of s + t, that is T1 = (x1 - s)/u is within 1/2 of w, and x2, the point of
// the grid u nearest x1, is s + w*u: the step is the integer w, whatever the
// tie rules. The tie of the second rounding, the only place where the sum
// itself (the parity of M) matters, lies outside the certain steps.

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
// For the term 1/i, W = C/i exactly (real), with C = 1/u = 2^(1075-E). The
// block forms a double Y close to W and its residual e, then
//   w = Y + Y*e rounded to an integer (by adding 1.5 * 2^52),
//   g = Y*e + (Y - w), one fused operation,
// and counts the step as certain when |g| < 1/2 - 2^-12 - 2^-19, |e| < 2^-34,
// and the block has 4 <= W < 2^44 for all its terms.
//
// Why a certain w is the step (any term, i < 2^31):
// 1. Y = C*y with y a double; e = RN(1 - i*y) is exact: with y in
//    [2^F, 2^(F+1)) the true residual is a multiple of 2^(F-52); it is at
//    most 2^-34 in magnitude (else RN would give |e| >= 2^-34, a double), so
//    y > 2^-32 for i < 2^31, and the residual is k * 2^(F-52) with
//    |k| <= 2^50: a double.
// 2. W = Y/(1 - e) = Y + Y*e + Y*e^2/(1 - e), with |Y e^2| < 2^44 * 2^-68.
// 3. w is within 1/2 + 2^-8 of W, so Y - w is exact (Y >= 4 and w lie within
//    a factor 2 of each other), and g = RN(Y*e + (Y - w)), one rounding of at
//    most 2^-53, is W - w within 2^-23.
// 4. The term t is 1/i rounded to 64 bits: |T - W| <= W * 2^-64 <= 2^-20.
// 5. The first rounding moves T to T1 by at most 2^-12.
// So |T1 - w| < 1/2 - 2^-12 - 2^-19 + 2^-23 + 2^-20 + 2^-12 < 1/2. (The limit
// is as wide as this allows: a term whose step depends on the parity of M,
// a tie of the second rounding, lies within 2^-12 of a half, and every term
// that fails the limit costs a plain step.)
//
// Where every i of a block is above 2^22, the chains carry Y from one round
// of 16 terms to the next by one Newton step Y' = Y + Y*(1 - D'*Y) for the
// next denominator D' = D +- 16/C: Y, made for D, is within a relative 16/i
// of C/D', so Y' is within (16/i)^2 <= 2^-36 of it, close enough for the next
// residual to be exact. Below, each Y is one division, C/i correctly
// rounded, with a residual of at most 2^-53. The residual check makes none
// of this a premise of correctness: a chain that drifted would only make its
// steps uncertain. (The first blocks of the left sum, and the last of the
// right one, have steps of 2^44 and more: they take the plain steps.)

constexpr int kBlockTerms = fastsum::kBlockTerms;
constexpr int64_t kChainsAbove = int64_t{1} << 22;  // Newton chains for i > 2^22

constexpr double kFractionLimit = 0.5 - 0x1p-12 - 0x1p-19;
constexpr double kResidualLimit = 0x1p-34;
static_assert(fastsum::IsBlockLimit(kFractionLimit) && fastsum::IsBlockLimit(kResidualLimit));
constexpr fastsum::Limits kLimits = {kFractionLimit, kResidualLimit};
constexpr double kLargestStep = 0x1p44;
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
        const double x = addTerm(fromSignificand(m, E), ib + direction * k);
        if (biasedExponent(x) != E) return false;
        m = significand(x);
        from = k + 1;
    }
    m += stepsBetween(steps, from, kBlockTerms);
    if (m > kHighestSignificand) return false;
    M = m;
    return true;
}

// A block that reaches the next binade, or whose steps are not usable: term
// by term, the certain steps as integer additions, every other one as the
// plain step; once the sum leaves the binade, plain steps to the end of the
// block.
double replayBlock(uint64_t M, int E, int64_t ib, int direction, const fastsum::BlockSteps& steps,
                   const fastsum::BlockSummary& summary, bool stepsUsable) {
    for (int k = 0; k < kBlockTerms; ++k) {
        const int64_t i = ib + direction * k;
        if (stepsUsable && summary.certain(k)) {
            const uint64_t w = steps.step(k);  // below 2^44
            if (M + w <= kHighestSignificand) {
                M += w;
                continue;
            }
        }
        const double x = addTerm(fromSignificand(M, E), i);
        if (biasedExponent(x) != E) return plainSteps(x, i + direction, direction, kBlockTerms - 1 - k);
        M = significand(x);
    }
    return fromSignificand(M, E);
}

// The smallest i of the block that starts at ib.
inline int64_t smallestTerm(int64_t ib, int direction) { return direction > 0 ? ib : ib - (kBlockTerms - 1); }

// Newton chains where every i of the block is above 2^22, else divisions.
inline fastsum::Recurrence recurrenceFor(int64_t ib, int direction) {
    return smallestTerm(ib, direction) > kChainsAbove ? fastsum::Recurrence::Reciprocal
                                                      : fastsum::Recurrence::Divided;
}

// The chains for the terms from the block that starts at ib on, at the scale
// of the binade E.
fastsum::Chains chainsFor(int64_t ib, int direction, int E) {
    const double scale = powerOfTwo(2098 - E);
    return recurrenceFor(ib, direction) == fastsum::Recurrence::Reciprocal
               ? fastsum::ReciprocalChains(ib, direction, scale)
               : fastsum::DividedChains(ib, direction, scale);
}

// `blocks` blocks of 64 terms, i = i0, i0 + direction, ..., added to s.
double blockSteps(fastsum::BlockFunction block, double s, int64_t i0, int direction, int64_t blocks) {
    // The chains are made for the scale C = 2^(1075 - E) of the binade with
    // biased exponent E (that of 1 while the sum is 0).
    int E = s > 0 ? biasedExponent(s) : 1023;
    fastsum::Chains chains = chainsFor(i0, direction, E);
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
        if (chains.recurrence != recurrenceFor(blockStart(b), direction)) chains = chainsFor(blockStart(b), direction, E);
        int count = static_cast<int>(std::min<int64_t>(fastsum::kBatchBlocks, blocks - b));
        while (recurrenceFor(blockStart(b + count - 1), direction) != chains.recurrence) --count;
        block(chains, count, steps, summaries, kLimits);
        for (int j = 0; j < count; ++j) {
            const int64_t ib = blockStart(b + j);
            const fastsum::BlockSummary& summary = summaries[j];
            if (!positive) {
                s = plainSteps(s, ib, direction, kBlockTerms);
            } else {
                // 4 <= W = C/i < 2^44 for every term of the block: C compared
                // with the smallest and the largest i times the bounds
                // (products exact in double).
                const double largest = static_cast<double>(direction > 0 ? ib + (kBlockTerms - 1) : ib);
                const double smallest = static_cast<double>(smallestTerm(ib, direction));
                const double scale = powerOfTwo(2098 - E);
                const bool stepsUsable = summary.residualsExact && scale < kLargestStep * smallest &&
                                         scale >= kSmallestStep * largest;
                const uint64_t total = summary.total();
                if (stepsUsable && summary.fractionsCertain() && M + total <= kHighestSignificand) {
                    M += total;
                    continue;
                }
                if (stepsUsable && !summary.fractionsCertain() &&
                    patchUncertainSteps(M, E, ib, direction, steps[j], summary.uncertain)) {
                    continue;
                }
                s = replayBlock(M, E, ib, direction, steps[j], summary, stepsUsable);
            }
            // After a plain or replayed block: the sum's binade may have
            // changed. Then the rest of the batch, made for the old scale, is
            // dropped, and the chains start again at the new one.
            positive = s > 0;
            if (positive) {
                M = significand(s);
                if (biasedExponent(s) != E) {
                    E = biasedExponent(s);
                    chains = chainsFor(blockStart(b + j + 1), direction, E);
                    count = j + 1;
                }
            }
        }
        b += count;
    }
    return positive ? fromSignificand(M, E) : s;
}

}  // namespace

double HarmonicTerms(double s, int64_t first, int direction, int64_t count, HarmonicKernel kernel) {
    const fastsum::BlockFunction block = fastsum::BlockFunctionFor(kernel);
    if (block == nullptr) return plainSteps(s, first, direction, count);
    // Whole blocks, then plain steps for the rest of fewer than 64 terms.
    const int64_t blocks = count / kBlockTerms;
    s = blockSteps(block, s, first, direction, blocks);
    return plainSteps(s, first + direction * blocks * kBlockTerms, direction, count - blocks * kBlockTerms);
}

HarmonicSums FastHarmonicSums(int32_t n, HarmonicKernel kernel) {
    if (n <= 0) return {0.0, 0.0};
    const int64_t count = n;
    if (fastsum::BlockFunctionFor(kernel) != nullptr) {
        return {HarmonicTerms(0.0, 1, 1, count, kernel), HarmonicTerms(0.0, count, -1, count, kernel)};
    }
    // The plain steps: one loop carries both chains, which the processor
    // overlaps.
    double left = 0.0;
    double right = 0.0;
    for (int64_t j = 1; j <= count; ++j) {
        left = addTerm(left, j);
        right = addTerm(right, count + 1 - j);
    }
    return {left, right};
}

}  // namespace divergo
