// SPDX-License-Identifier: GPL-3.0-or-later
#include "quadsum/FastSeries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>
#include <vector>

#include "common/Contract.h"
#include "common/fastsum/Recurrences.h"
#include "common/fastsum/Replay.h"

namespace quadsum {
namespace {

using ext::Extended;

// ---------------------------------------------------------------------------
// The plain steps: each term as it is defined, one extended division, and
// the running sum rounded to extended. Whatever the block steps cannot prove
// is done by these.

// How the block steps form the reciprocals of a range of terms (see "The
// block steps" below).
enum class Form {
    Divided,   // one division per term and its residual
    Chained,   // Newton chains and their residuals
    Quotient,  // one division per term alone, where the chains would run
};

struct Series1 {
    // n = 0, 1, 2, ...: s +- 1/(2n+1), added for even n.
    static bool adds(int64_t n) { return (n & 1) == 0; }
    static Extended step(Extended s, int64_t n) {
        const Extended t = Extended(1) / Extended(2 * n + 1);
        return adds(n) ? s + t : s - t;
    }
    // The reciprocals 2^64/(2n+1) from term n on, by divisions with their
    // residuals, Newton chains, or divisions alone.
    static fastsum::Chains chains(int64_t n, Form form) {
        switch (form) {
        case Form::Divided: return fastsum::DividedChains(2 * n + 1, 2, 0x1p64);
        case Form::Quotient: return fastsum::QuotientChains(2 * n + 1, 2, 0x1p64);
        case Form::Chained: break;
        }
        return fastsum::CoarseReciprocalChains(2 * n + 1, 2, 0x1p64);
    }
};

struct Series2 {
    // n = 1, 2, 3, ...: s +- 1/n^2, added for odd n. n*n < 2^62 is exact.
    static bool adds(int64_t n) { return (n & 1) == 1; }
    static Extended step(Extended s, int64_t n) {
        const Extended t = Extended(1) / Extended(n * n);
        return adds(n) ? s + t : s - t;
    }
    // The reciprocals 2^64/n^2 from term n on, by divisions with their
    // residuals, Newton chains, or divisions alone.
    static fastsum::Chains chains(int64_t n, Form form) {
        switch (form) {
        case Form::Divided: return fastsum::SquaredDividedChains(n);
        case Form::Quotient: return fastsum::SquaredQuotientChains(n);
        case Form::Chained: break;
        }
        return fastsum::SquaredReciprocalChains(n);
    }
};

template <class Series>
Extended plainSteps(Extended s, int64_t from, int64_t to) {
    for (int64_t n = from; n < to; ++n) s = Series::step(s, n);
    return s;
}

// ---------------------------------------------------------------------------
// The running sum as an integer.
//
// Contract: from their second term on, the partial sums of series 1 and 2
// stay in [1/2, 1), S * 2^-64 with S in [2^63, 2^64); a certain step w
// (|T - w| < 1/2) is the integer addition S +- w while that stays in
// [2^63 + 1, 2^64 - 1]. Proof: common/fastsum/PROOFS.md, "quadsum: the
// running sum as an integer".

constexpr uint16_t kUpperHalfExponent = 0x3FFE;  // sign 0, exponent of [1/2, 1)

// S of s when s lies in [1/2, 1).
inline bool significandInUpperHalf(Extended s, uint64_t& S) {
    if (s.signAndExponent() != kUpperHalfExponent) return false;
    S = s.significand();
    return true;  // the leading bit of a normal value's significand is set
}

// S * 2^-64 for S in [2^63, 2^64).
inline Extended fromUpperHalfSignificand(uint64_t S) { return ext::fromBits(kUpperHalfExponent, S); }

// ---------------------------------------------------------------------------
// The block steps (common/fastsum).
//
// For a term with denominator d, W = 2^64/d (real); the block forms Y
// close to W, w = Y (+ Y*e) rounded to an integer and g close to W - w.
// Contract, by form (limits below):
//   series 1, chains:   d > 2^23 (W < 2^41), |e| < 2^-34, |g| < 1/2, g the
//                       fraction of the value rounded (CoarseReciprocal);
//   series 2, chains:   n >= 2^20 (W <= 2^24), |e| < 2^-30, |g| < 1/2 - 2^-20;
//   divisions:          2^14 < d < 2^40 (W < 2^50), |e| < 2^-34,
//                       |g| < 1/2 - 2^-10;
//   series 1, quotients (Dekker): d > 2^23, |g| < 1/2;
//   series 2, quotients (Dekker): the chains' limits;
// and then w is the integer nearest T = 2^64 t, for every kernel. Proof:
// common/fastsum/PROOFS.md, "quadsum: the block steps".

constexpr int kBlockTerms = fastsum::kBlockTerms;
constexpr int64_t kChainsFrom1 = int64_t{1} << 22;   // d = 2n+1 > 2^23
constexpr int64_t kDividedFrom1 = int64_t{1} << 13;  // d = 2n+1 > 2^14
constexpr int64_t kChainsFrom2 = int64_t{1} << 20;   // d = n^2 >= 2^40
constexpr int64_t kDividedFrom2 = int64_t{1} << 8;   // d = n^2 >= 2^16

constexpr double kResidualLimit = 0x1p-34;
// Series 1's chains count a step as certain where the refined value is not
// a half-integer: W > 2^32 puts it on a grid no finer than 2^-20, which
// leaves every other fraction at least 2^-20 inside 1/2.
constexpr fastsum::Limits kChainLimits1 = {0.5, kResidualLimit};
constexpr fastsum::Limits kChainLimits2 = {0.5 - 0x1p-20, 0x1p-30};
constexpr fastsum::Limits kDividedLimits = {0.5 - 0x1p-10, kResidualLimit};
static_assert(fastsum::IsBlockLimit(kChainLimits1.fraction) && fastsum::IsBlockLimit(kDividedLimits.fraction) &&
              fastsum::IsBlockLimit(kResidualLimit) && fastsum::IsBlockLimit(kChainLimits2.residual));

// Series 1's quotients count a step as certain where Y is not a
// half-integer (the residual limit is met by every e = 0); series 2's keep
// the chains' limits.
constexpr fastsum::Limits kQuotientLimits1 = {0.5, kResidualLimit};
static_assert(fastsum::IsBlockLimit(kQuotientLimits1.fraction));

// The limits that prove a series' steps in each form.
template <class Series>
constexpr const fastsum::Limits& limitsFor(Form form) {
    if (form == Form::Divided) return kDividedLimits;
    if constexpr (std::is_same_v<Series, Series1>) {
        return form == Form::Quotient ? kQuotientLimits1 : kChainLimits1;
    } else {
        return kChainLimits2;
    }
}

// A series' running sum in [1/2, 1) for fastsum::ReplayBlock: the block of
// terms nb .. nb + 63.
template <class Series>
struct SeriesReplay {
    using Value = Extended;
    int64_t nb;

    // Contract: w < 2^50 (a certain step of the blocks, PROOFS.md "quadsum:
    // the block steps"), and S +- w inside [2^63 + 1, 2^64 - 1].
    bool integerStep(uint64_t& S, int i, uint64_t w) const {
        constexpr uint64_t kLowest = (uint64_t{1} << 63) + 1;
        constexpr uint64_t kHighest = ~uint64_t{0};
        NL_ASSERT(w < (uint64_t{1} << 50));
        const bool add = Series::adds(nb + i);
        if (!(add ? S <= kHighest - w : S >= kLowest + w)) return false;
        S = add ? S + w : S - w;
        return true;
    }
    bool plainStep(uint64_t& S, int i, Extended& after) const {
        const Extended x = Series::step(fromUpperHalfSignificand(S), nb + i);
        if (significandInUpperHalf(x, S)) return true;
        after = plainSteps<Series>(x, nb + i + 1, nb + kBlockTerms);
        return false;
    }
    Extended value(uint64_t S) const { return fromUpperHalfSignificand(S); }
};

// Terms n0 .. n0 + 64*blocks - 1 added to s; n0 even. Blocks that start
// below chainsFrom divide.
template <class Series>
Extended blockSteps(fastsum::BlockFunction block, Extended s, int64_t n0, int64_t blocks, int64_t chainsFrom,
                    bool quotients) {
    // A block whose certain steps have magnitudes below 2^50 + 1: its partial
    // sums, alternating with non-increasing magnitudes (W falls with n, and a
    // certain w is the integer nearest W), stay within 2^50 + 1 of the sum at
    // its start. From these starting points they cannot leave the binade.
    constexpr uint64_t kLowestStart = (uint64_t{1} << 63) + (uint64_t{1} << 51);
    constexpr uint64_t kHighestStart = ~uint64_t{0} - (uint64_t{1} << 51);
    // Contract: every term below n = 2^31, so d = 2n+1 < 2^32 (W > 2^32) and
    // n^2 < 2^62, as the block steps' proofs take them.
    NL_ASSERT(n0 >= 0 && blocks >= 0 && n0 + blocks * kBlockTerms <= (int64_t{1} << 31));
    const Form beyond = quotients ? Form::Quotient : Form::Chained;
    bool chainsDivide = n0 < chainsFrom;
    fastsum::Chains chains = Series::chains(n0, chainsDivide ? Form::Divided : beyond);
    fastsum::BlockSteps steps[fastsum::kBatchBlocks];
    fastsum::BlockSummary summaries[fastsum::kBatchBlocks];
    // The sum is carried as S while it lies in [1/2, 1), else as s.
    uint64_t S = 0;
    bool inBinade = significandInUpperHalf(s, S);
    for (int64_t b = 0; b < blocks;) {
        // A batch of blocks that all divide or all use the chains.
        const int64_t n = n0 + b * kBlockTerms;
        const bool divided = n < chainsFrom;
        if (!divided && chainsDivide) {
            chains = Series::chains(n, beyond);
            chainsDivide = false;
        }
        int64_t count = std::min<int64_t>(fastsum::kBatchBlocks, blocks - b);
        if (divided) count = std::min(count, (chainsFrom - n + kBlockTerms - 1) / kBlockTerms);
        block(chains, static_cast<int>(count), steps, summaries, limitsFor<Series>(divided ? Form::Divided : beyond));
        for (int j = 0; j < count; ++j) {
            const int64_t nb = n + j * kBlockTerms;
            const fastsum::BlockSummary& summary = summaries[j];
            if (!inBinade) {
                s = plainSteps<Series>(s, nb, nb + kBlockTerms);
                inBinade = significandInUpperHalf(s, S);
            } else if (summary.fractionsCertain() && summary.residualsExact && S >= kLowestStart &&
                       S <= kHighestStart) {
                // Lanes 0 and 2 hold the terms with n even, 1 and 3 those with
                // n odd; each lane holds 16 terms, so the 1.5 * 2^52 in the
                // rounded bits cancels between the pairs.
                const uint64_t evenMinusOdd = (summary.laneTotals[0] + summary.laneTotals[2]) -
                                              (summary.laneTotals[1] + summary.laneTotals[3]);
                // Contract: the block's alternating sum of non-increasing
                // steps is at most its first step, below 2^50 + 1, so S stays
                // inside the binade from the starts above.
                NL_ASSERT(std::min(evenMinusOdd, uint64_t{0} - evenMinusOdd) <= (uint64_t{1} << 50) + 1);
                S = Series::adds(nb) ? S + evenMinusOdd : S - evenMinusOdd;
            } else {
                s = fastsum::ReplayBlock(SeriesReplay<Series>{nb}, S, steps[j], fastsum::CertainSteps(summary));
                inBinade = significandInUpperHalf(s, S);
            }
        }
        b += count;
    }
    return inBinade ? fromUpperHalfSignificand(S) : s;
}

// Terms from .. end-1 of a series added to s: plain below `blocksFrom`, then
// whole blocks (from an even n; dividing below `chainsFrom`), then plain for
// the rest.
template <class Series>
Extended seriesTerms(Extended s, int64_t from, int64_t end, int64_t blocksFrom, int64_t chainsFrom,
                     SeriesKernel kernel) {
    int64_t n = from;
    if (const fastsum::BlockFunction block = fastsum::BlockFunctionFor(kernel)) {
        const int64_t first = std::max(from, blocksFrom) + (std::max(from, blocksFrom) & 1);
        const int64_t blocks = end > first ? (end - first) / kBlockTerms : 0;
        if (blocks > 0) {
            s = plainSteps<Series>(s, n, first);
            s = blockSteps<Series>(block, s, first, blocks, chainsFrom, fastsum::PrefersQuotients(kernel));
            n = first + blocks * kBlockTerms;
        }
    }
    return plainSteps<Series>(s, n, end);
}

// Series 3 up to term `last`, stopping at the first term that can no longer
// change the sum. Returns the sum; `idle` receives the number of that term,
// or last + 1.
//
// Contract: the terms never grow with n, so the first term that leaves the
// sum unchanged both ways is followed by no change at all; the test is made
// only where t is at most half an ulp of s. Proof: common/fastsum/PROOFS.md,
// "quadsum: series 3's stop".
inline bool mayLeaveUnchanged(Extended s, Extended t) {
    return ext::float80::exponentField(t.signAndExponent()) + 64 <= ext::float80::exponentField(s.signAndExponent());
}

// Term n of series 3 as the plain loop forms it, added to s; true (and s
// unchanged) where the term is the first that leaves s unchanged.
inline bool series3PlainStep(Extended& s, int64_t n) {
    const Extended d = Extended(2 * n - 1);
    const Extended t = ((Extended(1) / d) / d) / d;
    if (mayLeaveUnchanged(s, t) && s + t == s && s - t == s) return true;
    s = (n & 1) ? s + t : s - t;
    return false;
}

// The sums after given terms of one pass of series 3 (ascending terms): at
// the start of term n the sum is the one after term n - 1, the value that
// the pass with last = n - 1 ends with (the steps of a term depend on n and
// the sum alone). Without points, the next point is never reached.
class Series3Points {
public:
    Series3Points() = default;
    Series3Points(const std::vector<int32_t>& at, std::vector<Extended>& sums) : at_(&at), sums_(&sums) {
        sums.assign(at.size(), Extended(0));
    }

    // The first point not yet given its sum.
    int64_t next() const { return at_ != nullptr && next_ < at_->size() ? (*at_)[next_] : INT64_MAX; }
    // The sum s after every point below n.
    int64_t recordBelow(int64_t n, Extended s) {
        for (; at_ != nullptr && next_ < at_->size() && (*at_)[next_] < n; ++next_) (*sums_)[next_] = s;
        return next();
    }
    // The sum at the end of the pass for the points left: the pass ended
    // at the last point or at the term that changes the sum no more.
    void recordRest(Extended s) { recordBelow(INT64_MAX, s); }

private:
    const std::vector<int32_t>* at_ = nullptr;
    std::vector<Extended>* sums_ = nullptr;
    size_t next_ = 0;
};

Extended series3PlainSum(int64_t from, int64_t last, Extended s, int64_t& idle, Series3Points& points) {
    int64_t point = points.recordBelow(from, s);
    for (int64_t n = from; n <= last; ++n) {
        if (point < n) point = points.recordBelow(n, s);
        if (series3PlainStep(s, n)) {
            idle = n;
            return s;
        }
    }
    points.recordBelow(last + 1, s);
    idle = last + 1;
    return s;
}

// The estimated steps of series 3. From n = 2 on the sum lies in [1/2, 1)
// (between 26/27 and 1), where adding or subtracting T = 2^64 t_n is the
// integer step w nearest to T, if one is known, on the significand S (see
// "The running sum as an integer"). Three extended divisions per term are
// most of the plain loop's time, in software arithmetic above all; here each
// term takes one double division and two products instead:
//   Y = RN(RN(r*r)*r) * 2^64 with r = RN(1/d), d = 2n - 1 (exact),
//   w = Y rounded to an integer (by adding 1.5 * 2^52), g = Y - w (exact),
// and the step is certain where |g| < 1/2 - 2^-19.
//
// Contract: d > 2^11, so that X = 2^64/d^3 < 2^31 and Y is within 2^-19.6
// of X; then |g| < 1/2 - 2^-19 makes w the integer nearest T. Proof:
// common/fastsum/PROOFS.md, "quadsum: series 3's estimated steps".
constexpr int64_t kEstimatedFrom3 = 1025;  // d = 2n - 1 > 2^11
constexpr double kSeries3FractionLimit = 0.5 - 0x1p-19;

Extended series3EstimatedSum(int64_t last, int64_t& idle, Series3Points& points) {
    Extended s = series3PlainSum(1, std::min(last, kEstimatedFrom3 - 1), 0, idle, points);
    if (idle <= std::min(last, kEstimatedFrom3 - 1) || last < kEstimatedFrom3) return s;
    constexpr uint64_t kLowest = (uint64_t{1} << 63) + 1;
    constexpr uint64_t kHighest = ~uint64_t{0};
    uint64_t S = 0;
    if (!significandInUpperHalf(s, S)) return series3PlainSum(kEstimatedFrom3, last, s, idle, points);
    int64_t point = points.next();
    for (int64_t n = kEstimatedFrom3; n <= last; ++n) {
        if (point < n) point = points.recordBelow(n, fromUpperHalfSignificand(S));
        const double r = 1.0 / static_cast<double>(2 * n - 1);
        const double Y = (r * r) * r * 0x1p64;
        const double w = (Y + fastsum::kRound) - fastsum::kRound;
        if (std::fabs(Y - w) < kSeries3FractionLimit && S >= kLowest) {
            const auto step = static_cast<uint64_t>(w);
            NL_ASSERT(step < (uint64_t{1} << 31));  // X < 2^31 for d > 2^11
            if (step == 0) {
                idle = n;
                return fromUpperHalfSignificand(S);
            }
            if ((n & 1) ? S <= kHighest - step : S >= kLowest + step) {
                S = (n & 1) ? S + step : S - step;
                continue;
            }
        }
        Extended x = fromUpperHalfSignificand(S);
        if (series3PlainStep(x, n)) {
            idle = n;
            return x;
        }
        if (!significandInUpperHalf(x, S)) return series3PlainSum(n + 1, last, x, idle, points);
    }
    points.recordBelow(last + 1, fromUpperHalfSignificand(S));
    idle = last + 1;
    return fromUpperHalfSignificand(S);
}

Extended series3Sum(int64_t last, int64_t& idle, SeriesKernel kernel, Series3Points& points) {
    // The estimates need the default floating-point environment, as the
    // block steps do: where a block kernel runs, they run too.
    const Extended s = fastsum::BlockFunctionFor(kernel) == nullptr ? series3PlainSum(1, last, 0, idle, points)
                                                                    : series3EstimatedSum(last, idle, points);
    points.recordRest(s);
    return s;
}

}  // namespace

Extended Series1Terms(Extended s, int64_t from, int64_t end, SeriesKernel kernel) {
    // Contract: d = 2n+1 < 2^32, which the residuals' exactness needs.
    NL_ASSERT(from >= 0 && end <= (int64_t{1} << 31));
    return seriesTerms<Series1>(s, from, end, kDividedFrom1, kChainsFrom1, kernel);
}

Extended Series2Terms(Extended s, int64_t from, int64_t end, SeriesKernel kernel) {
    // Contract: n < 2^31, so that n*n is exact and x = n/2^32 has 31 bits.
    NL_ASSERT(from >= 1 && end <= (int64_t{1} << 31));
    return seriesTerms<Series2>(s, from, end, kDividedFrom2, kChainsFrom2, kernel);
}

Extended FastSeries1Sum(int32_t k, SeriesKernel kernel) { return Series1Terms(0, 0, int64_t{k} + 1, kernel); }

Extended FastSeries2Sum(int32_t k, SeriesKernel kernel) { return Series2Terms(0, 1, int64_t{k} + 1, kernel); }

Extended FastSeries3Sum(int32_t k, SeriesKernel kernel) {
    int64_t idle;
    Series3Points none;
    return series3Sum(k, idle, kernel, none);
}

std::vector<Extended> FastSeries3Sums(const std::vector<int32_t>& ks, SeriesKernel kernel) {
    NL_ASSERT(std::is_sorted(ks.begin(), ks.end()));
    std::vector<Extended> sums;
    Series3Points points(ks, sums);
    int64_t idle;
    if (!ks.empty()) series3Sum(ks.back(), idle, kernel, points);
    return sums;
}

int64_t Series3FirstIdleTerm(SeriesKernel kernel) {
    int64_t idle;
    Series3Points none;
    series3Sum(INT32_MAX, idle, kernel, none);
    return idle;
}

}  // namespace quadsum
