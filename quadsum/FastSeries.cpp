#include "quadsum/FastSeries.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace quadsum {
namespace {

using ext::Extended;

// ---------------------------------------------------------------------------
// The plain steps: each term as it is defined, one extended division, and
// the running sum rounded to extended. Whatever the fast paths cannot prove
// is done by these.

struct Series1 {
    // n = 0, 1, 2, ...: s +- 1/(2n+1), added for even n.
    static bool adds(int64_t n) { return (n & 1) == 0; }
    static Extended step(Extended s, int64_t n) {
        const Extended t = Extended(1) / Extended(2 * n + 1);
        return adds(n) ? s + t : s - t;
    }
};

struct Series2 {
    // n = 1, 2, 3, ...: s +- 1/n^2, added for odd n. n*n < 2^62 is exact.
    static bool adds(int64_t n) { return (n & 1) == 1; }
    static Extended step(Extended s, int64_t n) {
        const Extended t = Extended(1) / Extended(n * n);
        return adds(n) ? s + t : s - t;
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
// From their second term on, the partial sums of series 1 and 2 stay in
// [1/2, 1) (series 1 between 2/3 and 13/15, series 2 between 3/4 and 31/36).
// An extended value there is S * 2^-64, where S in [2^63, 2^64) is its 64-bit
// significand; neighbouring values differ by 1 in S.
//
// Adding or subtracting a term t with T = t * 2^64: as long as the exact
// result stays in [1/2, 1), the rounded result is the integer nearest to
// S +- T. If w is an integer with |T - w| < 1/2, that nearest integer is
// S +- w, whatever the tie rule; and if S +- w lies in [2^63 + 1, 2^64 - 1],
// the exact S +- T lies within 1/2 of it, strictly inside the binade. So a
// step that is "certain" (such a w is known) is one integer addition.

constexpr uint16_t kUpperHalfExponent = 0x3FFE;  // sign 0, exponent of [1/2, 1)

// S of s when s lies in [1/2, 1).
inline bool significandInUpperHalf(Extended s, uint64_t& S) {
    if (s.signAndExponent() != kUpperHalfExponent) return false;
    S = s.significand();
    return true;  // the leading bit of a normal value's significand is set
}

// S * 2^-64 for S in [2^63, 2^64).
inline Extended fromUpperHalfSignificand(uint64_t S) {
    return ext::fromBits(kUpperHalfExponent, S);
}

// ---------------------------------------------------------------------------
// The steps of a block of terms, with vector arithmetic (AVX2 and FMA).
//
// For a term with denominator d, W = 2^64/d exactly (real). The vector code
// forms a double Y close to W and its residual e, then
//   w = Y + Y*e rounded to an integer (by adding 1.5 * 2^52),
//   g = Y*e + (Y - w), one fused operation,
// and counts the step as certain when |g| < 1/2 - 2^-20 and |e| < 2^-34.
//
// Why a certain w is the step (terms with d > 2^23, so 4 < W < 2^41):
// 1. Y = 2^64 y with y a double; for series 1, e = RN(1 - d*y) is exact:
//    with y in [2^E, 2^(E+1)), the true residual is a multiple of 2^(E-52)
//    (d is an integer); |1 - d*y| <= 2^-34 (else RN would give |e| >= 2^-34,
//    as 2^-34 is a double), so y > 2^-33 for d < 2^32, and the residual is
//    k * 2^(E-52) with |k| <= 2^51: a double.
//    Series 2 forms e from d = n^2 split exactly into two doubles, with two
//    roundings of at most 2^-53 |.| each: e is the residual within 2^-83
//    (the low part of n^2 is below 2^8, its product with y below 2^-31);
//    there W < 2^24.
// 2. W = Y/(1 - e) = Y + Y*e + Y*e^2/(1 - e), with |Y e^2| < 2^41 * 2^-68
//    (and, for series 2, |Y (e - residual)| < 2^24 * 2^-83).
// 3. w is within 1/2 + 2^-10 of W, so Y - w is exact (Y >= 4 and w lie within
//    a factor 2 of each other), and g = RN(Y*e + (Y - w)), one rounding of at
//    most 2^-53, is W - w within 2^-26.
// 4. The term t is 1/d rounded to 64 bits: |2^64 t - W| <= 2^64 * half an
//    ulp of t <= 2^-24 for d > 2^23.
// So |T - w| < 1/2 - 2^-20 + 2^-26 + 2^-24 < 1/2.
//
// A block of 64 terms is 8 rounds of 2 chains of 4 lanes: term n0 + 8r + 4c + j
// sits in lane j of chain c in round r. Each chain carries Y from one round
// to the next by one Newton step Y' = Y + Y*(1 - D'*Y) for the next
// denominator D' (8 terms on): Y, made for D, is within a relative 16/d of
// 2^64/D' (d grows by 16 per round; for series 2 the chain is U, n grows by
// 8), so Y' is within (16/d)^2 <= 2^-38 of it, close enough for the next
// residual to be exact. The residual check makes none of this a premise of correctness: a
// chain that drifted would only make its terms uncertain.

#define QUADSUM_VECTOR __attribute__((target("avx2,fma")))

constexpr int kChains = 2;
constexpr int kRounds = 8;
constexpr int kRoundTerms = kChains * 4;
constexpr int kBlockTerms = kRounds * kRoundTerms;
constexpr int64_t kVectorFrom1 = int64_t{1} << 22;  // d = 2n+1 > 2^23
constexpr int64_t kVectorFrom2 = int64_t{1} << 20;  // d = n^2 >= 2^40

constexpr double kRound = 0x1.8p52;  // adding it rounds |x| <= 2^51 to an integer
constexpr uint64_t kRoundBits = std::bit_cast<uint64_t>(kRound);
constexpr double kFractionLimit = 0.5 - 0x1p-20;
constexpr double kResidualLimit = 0x1p-34;
// For x >= 0 (and NaN with its sign cleared) x >= limit exactly when the top
// 32 bits of x are at least those of the limit, as the limit's low 32 bits
// are zero. The blocks keep the maximum of these top halves.
static_assert((std::bit_cast<uint64_t>(kFractionLimit) & 0xFFFFFFFFu) == 0);
static_assert((std::bit_cast<uint64_t>(kResidualLimit) & 0xFFFFFFFFu) == 0);
constexpr int32_t kFractionLimitHigh = static_cast<int32_t>(std::bit_cast<uint64_t>(kFractionLimit) >> 32);
constexpr int32_t kResidualLimitHigh = static_cast<int32_t>(std::bit_cast<uint64_t>(kResidualLimit) >> 32);

struct alignas(32) BlockSteps {
    uint64_t roundedBits[kBlockTerms];  // the bits of w + 1.5 * 2^52, term by term
    double fraction[kBlockTerms];       // g, term by term
};

struct BlockSummary {
    uint64_t laneTotals[4];  // per lane j: the sum of its 16 rounded bits
    bool fractionsCertain;   // every |g| < 1/2 - 2^-20
    bool residualsExact;     // every |e| < 2^-34
};

// Series 1, d = 2n+1: per chain D = d * 2^-64 and Y close to 2^64/d.
struct Series1Chain {
    __m256d D, Y;

    QUADSUM_VECTOR void start(int64_t n) {
        const __m256d d = _mm256_set_pd(static_cast<double>(2 * n + 7), static_cast<double>(2 * n + 5),
                                        static_cast<double>(2 * n + 3), static_cast<double>(2 * n + 1));
        D = _mm256_mul_pd(d, _mm256_set1_pd(0x1p-64));
        Y = _mm256_div_pd(_mm256_set1_pd(0x1p64), d);
    }

    // d grows by 2 per term, 8 terms per round.
    static QUADSUM_VECTOR __m256d advance() { return _mm256_set1_pd(16 * 0x1p-64); }

    // Y, its residual e and the refined Y + Y*e for the chain's terms; then
    // the chain one round on.
    QUADSUM_VECTOR __attribute__((always_inline)) void next(__m256d& y, __m256d& e, __m256d& refined) {
        const __m256d one = _mm256_set1_pd(1.0);
        y = Y;
        e = _mm256_fnmadd_pd(D, Y, one);
        refined = _mm256_fmadd_pd(Y, e, Y);
        D = _mm256_add_pd(D, advance());
        Y = _mm256_fmadd_pd(Y, _mm256_fnmadd_pd(D, Y, one), Y);
    }
};

// Series 2, d = n^2: per chain N = n * 2^-32 and U close to 2^32/n. Y = U'^2
// (U' = U + U*(1 - N*U)) is close to 2^64/n^2, and n^2 * 2^-64 = N*N is split
// exactly into Dh = RN(N*N) and Dl = N*N - Dh for the residual.
struct Series2Chain {
    __m256d N, U;

    QUADSUM_VECTOR void start(int64_t n) {
        const __m256d nv = _mm256_set_pd(static_cast<double>(n + 3), static_cast<double>(n + 2),
                                         static_cast<double>(n + 1), static_cast<double>(n));
        N = _mm256_mul_pd(nv, _mm256_set1_pd(0x1p-32));
        U = _mm256_div_pd(_mm256_set1_pd(0x1p32), nv);
    }

    static QUADSUM_VECTOR __m256d advance() { return _mm256_set1_pd(8 * 0x1p-32); }

    QUADSUM_VECTOR __attribute__((always_inline)) void next(__m256d& y, __m256d& e, __m256d& refined) {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d u = _mm256_fmadd_pd(U, _mm256_fnmadd_pd(N, U, one), U);
        y = _mm256_mul_pd(u, u);
        const __m256d dh = _mm256_mul_pd(N, N);
        const __m256d dl = _mm256_fmsub_pd(N, N, dh);
        e = _mm256_fnmadd_pd(dl, y, _mm256_fnmadd_pd(dh, y, one));
        refined = y;  // already within 2^-26 of W: |e| is about 2^-51
        N = _mm256_add_pd(N, advance());
        U = _mm256_fmadd_pd(U, _mm256_fnmadd_pd(N, U, one), U);
    }
};

// The chains of the vector kernel, started at term n0.
template <class Chain>
struct Lanes {
    Chain chain[kChains];

    QUADSUM_VECTOR void start(int64_t n0) {
        for (int c = 0; c < kChains; ++c) chain[c].start(n0 + 4 * c);
    }
};

template <class Chain>
QUADSUM_VECTOR __attribute__((always_inline)) inline BlockSummary computeBlock(Lanes<Chain>& lanes, BlockSteps& out) {
    const __m256d round = _mm256_set1_pd(kRound);
    const __m256d sign = _mm256_set1_pd(-0.0);
    __m256i total = _mm256_setzero_si256();
    __m256i fractionMax = _mm256_setzero_si256();
    __m256i residualMax = _mm256_setzero_si256();
#pragma GCC unroll 1
    for (int r = 0; r < kRounds; ++r) {
#pragma GCC unroll 2
        for (int c = 0; c < kChains; ++c) {
            __m256d y, e, refined;
            lanes.chain[c].next(y, e, refined);
            const __m256d rounded = _mm256_add_pd(refined, round);
            const __m256d w = _mm256_sub_pd(rounded, round);
            const __m256d g = _mm256_fmadd_pd(y, e, _mm256_sub_pd(y, w));
            const __m256i bits = _mm256_castpd_si256(rounded);
            const int at = kRoundTerms * r + 4 * c;
            _mm256_store_si256(reinterpret_cast<__m256i*>(out.roundedBits + at), bits);
            _mm256_store_pd(out.fraction + at, g);
            total = _mm256_add_epi64(total, bits);
            fractionMax = _mm256_max_epu32(fractionMax, _mm256_castpd_si256(_mm256_andnot_pd(sign, g)));
            residualMax = _mm256_max_epu32(residualMax, _mm256_castpd_si256(_mm256_andnot_pd(sign, e)));
        }
    }
    BlockSummary summary;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(summary.laneTotals), total);
    // Compare the top halves only (odd 32-bit elements); the bottom halves
    // against INT32_MAX, which nothing exceeds.
    const __m256i fractionLimit = _mm256_set_epi32(kFractionLimitHigh - 1, INT32_MAX, kFractionLimitHigh - 1, INT32_MAX,
                                                   kFractionLimitHigh - 1, INT32_MAX, kFractionLimitHigh - 1, INT32_MAX);
    const __m256i residualLimit = _mm256_set_epi32(kResidualLimitHigh - 1, INT32_MAX, kResidualLimitHigh - 1, INT32_MAX,
                                                   kResidualLimitHigh - 1, INT32_MAX, kResidualLimitHigh - 1, INT32_MAX);
    const __m256i fractionOver = _mm256_cmpgt_epi32(fractionMax, fractionLimit);
    const __m256i residualOver = _mm256_cmpgt_epi32(residualMax, residualLimit);
    summary.fractionsCertain = _mm256_testz_si256(fractionOver, fractionOver);
    summary.residualsExact = _mm256_testz_si256(residualOver, residualOver);
    return summary;
}

// A block with an uncertain step, or near the edge of the binade: term by
// term, the certain steps as integer additions, every other one as the plain
// step; once the sum leaves [1/2, 1), plain steps to the end of the block.
template <class Series>
Extended replayBlock(uint64_t S, int64_t nb, const BlockSteps& steps, bool residualsExact) {
    constexpr uint64_t kLowest = (uint64_t{1} << 63) + 1;
    constexpr uint64_t kHighest = ~uint64_t{0};
    for (int i = 0; i < kBlockTerms; ++i) {
        const int64_t n = nb + i;
        const bool certain = residualsExact && std::fabs(steps.fraction[i]) < kFractionLimit;
        if (certain) {
            const uint64_t w = steps.roundedBits[i] - kRoundBits;  // below 2^42
            if (Series::adds(n) ? S <= kHighest - w : S >= kLowest + w) {
                S = Series::adds(n) ? S + w : S - w;
                continue;
            }
        }
        const Extended x = Series::step(fromUpperHalfSignificand(S), n);
        if (!significandInUpperHalf(x, S)) return plainSteps<Series>(x, n + 1, nb + kBlockTerms);
    }
    return fromUpperHalfSignificand(S);
}

// Terms n0 .. n0 + 64*blocks - 1 added to s; n0 even.
template <class Series, class Chain>
QUADSUM_VECTOR Extended vectorBlocks(Extended s, int64_t n0, int64_t blocks) {
    // A block whose certain steps have magnitudes below 2^42 + 1: its partial
    // sums, alternating with non-increasing magnitudes (W falls with n, and a
    // certain w is the integer nearest W), stay within 2^42 + 1 of the sum at
    // its start. From these starting points they cannot leave the binade.
    constexpr uint64_t kLowestStart = (uint64_t{1} << 63) + (uint64_t{1} << 45);
    constexpr uint64_t kHighestStart = ~uint64_t{0} - (uint64_t{1} << 45);
    Lanes<Chain> lanes;
    lanes.start(n0);
    BlockSteps steps;
    // The sum is carried as S while it lies in [1/2, 1), else as s.
    uint64_t S = 0;
    bool inBinade = significandInUpperHalf(s, S);
    for (int64_t b = 0; b < blocks; ++b) {
        const int64_t nb = n0 + b * kBlockTerms;
        const BlockSummary summary = computeBlock(lanes, steps);
        if (!inBinade) {
            s = plainSteps<Series>(s, nb, nb + kBlockTerms);
            inBinade = significandInUpperHalf(s, S);
        } else if (summary.fractionsCertain && summary.residualsExact && S >= kLowestStart && S <= kHighestStart) {
            // Lanes 0 and 2 hold the terms with n even, 1 and 3 those with n
            // odd; each lane holds 16 terms, so the 1.5 * 2^52 in the rounded
            // bits cancels between the pairs.
            const uint64_t evenMinusOdd = (summary.laneTotals[0] + summary.laneTotals[2]) -
                                          (summary.laneTotals[1] + summary.laneTotals[3]);
            S = Series::adds(nb) ? S + evenMinusOdd : S - evenMinusOdd;
        } else {
            s = replayBlock<Series>(S, nb, steps, summary.residualsExact);
            inBinade = significandInUpperHalf(s, S);
        }
    }
    return inBinade ? fromUpperHalfSignificand(S) : s;
}

// Terms from .. end-1 of a series added to s: plain below `vectorFrom`, then
// whole blocks with the vector kernel (from an even n), then plain for the
// rest.
template <class Series, class Chain>
Extended seriesTerms(Extended s, int64_t from, int64_t end, int64_t vectorFrom, SeriesKernel kernel) {
    const bool vector = VectorSeriesAvailable() && ext::hasDefaultRounding() &&
                        (kernel == SeriesKernel::Vector || kernel == SeriesKernel::Automatic);
    int64_t n = from;
    if (vector) {
        const int64_t first = std::max(from, vectorFrom) + (std::max(from, vectorFrom) & 1);
        const int64_t blocks = end > first ? (end - first) / kBlockTerms : 0;
        if (blocks > 0) {
            s = plainSteps<Series>(s, n, first);
            s = vectorBlocks<Series, Chain>(s, first, blocks);
            n = first + blocks * kBlockTerms;
        }
    }
    return plainSteps<Series>(s, n, end);
}

// Series 3 up to term `last`, stopping at the first term that can no longer
// change the sum. Returns the sum; `idle` receives the number of that term,
// or last + 1.
//
// Why the stop is exact: the terms t_n = ((1/d)/d)/d never grow with n, since
// each division of a smaller (or equal) dividend by a larger divisor rounds
// to a result no larger. If at term n both RN(s + t_n) and RN(s - t_n) equal
// s, then for every later term, 0 < t_m <= t_n, so s < s + t_m <= s + t_n and
// rounding, being monotone, gives s <= RN(s + t_m) <= RN(s + t_n) = s; the
// same holds for s - t_m. The sum stays s term after term, whatever the signs.
Extended series3Sum(int64_t last, int64_t& idle) {
    Extended s = 0;
    for (int64_t n = 1; n <= last; ++n) {
        const Extended d = Extended(2 * n - 1);
        const Extended t = ((Extended(1) / d) / d) / d;
        if (s + t == s && s - t == s) {
            idle = n;
            return s;
        }
        s = (n & 1) ? s + t : s - t;
    }
    idle = last + 1;
    return s;
}

}  // namespace

bool VectorSeriesAvailable() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return available;
}

Extended Series1Terms(Extended s, int64_t from, int64_t end, SeriesKernel kernel) {
    return seriesTerms<Series1, Series1Chain>(s, from, end, kVectorFrom1, kernel);
}

Extended Series2Terms(Extended s, int64_t from, int64_t end, SeriesKernel kernel) {
    return seriesTerms<Series2, Series2Chain>(s, from, end, kVectorFrom2, kernel);
}

Extended FastSeries1Sum(int32_t k, SeriesKernel kernel) { return Series1Terms(0, 0, int64_t{k} + 1, kernel); }

Extended FastSeries2Sum(int32_t k, SeriesKernel kernel) { return Series2Terms(0, 1, int64_t{k} + 1, kernel); }

Extended FastSeries3Sum(int32_t k) {
    int64_t idle;
    return series3Sum(k, idle);
}

int64_t Series3FirstIdleTerm() {
    int64_t idle;
    series3Sum(INT32_MAX, idle);
    return idle;
}

}  // namespace quadsum
