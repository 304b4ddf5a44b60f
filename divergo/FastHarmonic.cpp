#include "divergo/FastHarmonic.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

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

// ---------------------------------------------------------------------------
// The steps of a block of terms, with vector arithmetic (AVX2 and FMA).
//
// For the term 1/i, W = C/i exactly (real), with C = 1/u = 2^(1075-E). The
// vector code forms a double Y close to W and its residual e, then
//   w = Y + Y*e rounded to an integer (by adding 1.5 * 2^52),
//   g = Y*e + (Y - w), one fused operation,
// and counts the step as certain when |g| < 1/2 - 2^-11, |e| < 2^-34, and the
// block has 4 <= W < 2^44 for all its terms.
//
// Why a certain w is the step (terms with i > 2^22):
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
// So |T1 - w| < 1/2 - 2^-11 + 2^-23 + 2^-20 + 2^-12 < 1/2.
//
// A block of 64 terms is 8 rounds of 2 chains of 4 lanes: term number k of
// the block (i = ib + direction*k) sits in lane k%4 of chain (k/4)%2 in round
// k/8. Each chain carries Y from one round to the next by one Newton step
// Y' = Y + Y*(1 - D'*Y) for the next denominator D' = D +- 8/C: Y, made for
// D, is within a relative 8/i of C/D', so Y' is within (8/i)^2 <= 2^-38 of
// it, close enough for the next residual to be exact. The residual check makes none of this a premise
// of correctness: a chain that drifted would only make its steps uncertain.

#define DIVERGO_VECTOR __attribute__((target("avx2,fma")))

constexpr int kChains = 2;
constexpr int kRounds = 8;
constexpr int kRoundTerms = kChains * 4;
constexpr int kBlockTerms = kRounds * kRoundTerms;
constexpr int64_t kVectorAbove = int64_t{1} << 22;  // vector steps for i > 2^22

constexpr double kRound = 0x1.8p52;  // adding it rounds |x| <= 2^51 to an integer
constexpr uint64_t kRoundBits = std::bit_cast<uint64_t>(kRound);
constexpr double kFractionLimit = 0.5 - 0x1p-11;
constexpr double kResidualLimit = 0x1p-34;
constexpr double kLargestStep = 0x1p44;
constexpr double kSmallestStep = 4.0;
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
    uint64_t total;         // the sum of the 64 rounded bits
    bool fractionsCertain;  // every |g| < 1/2 - 2^-11
    bool residualsExact;    // every |e| < 2^-34
};

// Per chain D = i/C and Y close to C/i, for the scale C = 2^(1075 - E) of the
// binade with biased exponent E.
struct HarmonicLanes {
    __m256d D[kChains], Y[kChains], advance;
    int exponent;

    DIVERGO_VECTOR void start(int64_t i0, int direction, int E) {
        exponent = E;
        const double scale = std::ldexp(1.0, 1075 - E);
        for (int c = 0; c < kChains; ++c) {
            const int64_t i = i0 + direction * 4 * c;
            const __m256d iv = _mm256_set_pd(static_cast<double>(i + 3 * direction), static_cast<double>(i + 2 * direction),
                                             static_cast<double>(i + direction), static_cast<double>(i));
            D[c] = _mm256_mul_pd(iv, _mm256_set1_pd(1.0 / scale));
            Y[c] = _mm256_div_pd(_mm256_set1_pd(scale), iv);
        }
        advance = _mm256_set1_pd(kRoundTerms * direction / scale);
    }

    // The scale of another binade: exact multiplications by powers of two.
    DIVERGO_VECTOR void rescale(int E) {
        const __m256d up = _mm256_set1_pd(std::ldexp(1.0, exponent - E));
        const __m256d down = _mm256_set1_pd(std::ldexp(1.0, E - exponent));
        for (int c = 0; c < kChains; ++c) {
            Y[c] = _mm256_mul_pd(Y[c], up);
            D[c] = _mm256_mul_pd(D[c], down);
        }
        advance = _mm256_mul_pd(advance, down);
        exponent = E;
    }

    // C = 2^(1075 - E), built from its bits (biased exponent 2098 - E).
    double scale() const { return std::bit_cast<double>(static_cast<uint64_t>(2098 - exponent) << 52); }
};

DIVERGO_VECTOR BlockSummary computeBlock(HarmonicLanes& lanes, BlockSteps& out) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d round = _mm256_set1_pd(kRound);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d advance = lanes.advance;
    __m256d D[kChains], Y[kChains];
    for (int c = 0; c < kChains; ++c) {
        D[c] = lanes.D[c];
        Y[c] = lanes.Y[c];
    }
    __m256i total = _mm256_setzero_si256();
    __m256i fractionMax = _mm256_setzero_si256();
    __m256i residualMax = _mm256_setzero_si256();
#pragma GCC unroll 1
    for (int r = 0; r < kRounds; ++r) {
#pragma GCC unroll 2
        for (int c = 0; c < kChains; ++c) {
            const __m256d y = Y[c];
            const __m256d e = _mm256_fnmadd_pd(D[c], y, one);
            const __m256d refined = _mm256_fmadd_pd(y, e, y);
            D[c] = _mm256_add_pd(D[c], advance);
            Y[c] = _mm256_fmadd_pd(y, _mm256_fnmadd_pd(D[c], y, one), y);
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
    for (int c = 0; c < kChains; ++c) {
        lanes.D[c] = D[c];
        lanes.Y[c] = Y[c];
    }
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    BlockSummary summary;
    summary.total = static_cast<uint64_t>(_mm_cvtsi128_si64(half)) + static_cast<uint64_t>(_mm_extract_epi64(half, 1));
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

// Bit k set for each term k of the block whose step is not certain.
DIVERGO_VECTOR uint64_t uncertainSteps(const BlockSteps& steps) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d limit = _mm256_set1_pd(kFractionLimit);
    uint64_t mask = 0;
    for (int k = 0; k < kBlockTerms; k += 4) {
        const __m256d g = _mm256_andnot_pd(sign, _mm256_load_pd(steps.fraction + k));
        const int over = _mm256_movemask_pd(_mm256_cmp_pd(g, limit, _CMP_NLT_UQ));
        mask |= static_cast<uint64_t>(over) << k;
    }
    return mask;
}

// A block with uncertain steps (a few, usually one) within the binade: the
// sum before each of them is M plus the certain steps before it, and the
// uncertain term takes the plain step. The steps are never negative, so a
// sum that stays below 2^53 at the end of the block did so throughout.
// Returns false, leaving M as it was, when the sum reaches the next binade.
bool patchUncertainSteps(uint64_t& M, int E, int64_t ib, int direction, const BlockSteps& steps, uint64_t uncertain) {
    uint64_t m = M;
    int from = 0;
    while (uncertain != 0) {
        const int k = std::countr_zero(uncertain);
        uncertain &= uncertain - 1;
        for (int j = from; j < k; ++j) m += steps.roundedBits[j] - kRoundBits;
        if (m > kHighestSignificand) return false;
        const double x = addTerm(fromSignificand(m, E), ib + direction * k);
        if (biasedExponent(x) != E) return false;
        m = significand(x);
        from = k + 1;
    }
    for (int j = from; j < kBlockTerms; ++j) m += steps.roundedBits[j] - kRoundBits;
    if (m > kHighestSignificand) return false;
    M = m;
    return true;
}

// A block that reaches the next binade, or whose steps are not usable: term
// by term, the certain steps as integer additions, every other one as the
// plain step; once the sum leaves the binade, plain steps to the end of the
// block.
double replayBlock(uint64_t M, int E, int64_t ib, int direction, const BlockSteps& steps, bool stepsUsable) {
    for (int k = 0; k < kBlockTerms; ++k) {
        const int64_t i = ib + direction * k;
        if (stepsUsable && std::fabs(steps.fraction[k]) < kFractionLimit) {
            const uint64_t w = steps.roundedBits[k] - kRoundBits;  // below 2^44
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

// `blocks` blocks of 64 terms, i = i0, i0 + direction, ..., added to s.
DIVERGO_VECTOR double vectorBlocks(double s, int64_t i0, int direction, int64_t blocks) {
    HarmonicLanes lanes;
    lanes.start(i0, direction, s > 0 ? biasedExponent(s) : 1023);
    BlockSteps steps;
    // The sum is carried as M (in the binade of lanes.exponent) while it is
    // positive, else as s: it is 0 before the first term and a positive
    // normal double after it (at least 1/2^31).
    bool positive = s > 0;
    uint64_t M = positive ? significand(s) : 0;
    for (int64_t b = 0; b < blocks; ++b) {
        const int64_t ib = i0 + direction * b * kBlockTerms;
        const BlockSummary summary = computeBlock(lanes, steps);
        if (!positive) {
            s = plainSteps(s, ib, direction, kBlockTerms);
        } else {
            // 4 <= W = C/i < 2^44 for every term of the block: C compared with
            // the smallest and the largest i times the bounds (products exact
            // in double).
            const double largest = static_cast<double>(direction > 0 ? ib + (kBlockTerms - 1) : ib);
            const double smallest = static_cast<double>(direction > 0 ? ib : ib - (kBlockTerms - 1));
            const double scale = lanes.scale();
            const bool stepsUsable = summary.residualsExact && scale < kLargestStep * smallest &&
                                     scale >= kSmallestStep * largest;
            const uint64_t total = summary.total - kBlockTerms * kRoundBits;
            if (stepsUsable && summary.fractionsCertain && M + total <= kHighestSignificand) {
                M += total;
                continue;
            }
            if (stepsUsable && !summary.fractionsCertain &&
                patchUncertainSteps(M, lanes.exponent, ib, direction, steps, uncertainSteps(steps))) {
                continue;
            }
            s = replayBlock(M, lanes.exponent, ib, direction, steps, stepsUsable);
        }
        // After a plain or replayed block: the sum's binade may have changed.
        positive = s > 0;
        if (positive) {
            if (biasedExponent(s) != lanes.exponent) lanes.rescale(biasedExponent(s));
            M = significand(s);
        }
    }
    return positive ? fromSignificand(M, lanes.exponent) : s;
}

}  // namespace

bool VectorHarmonicAvailable() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return available;
}

double HarmonicTerms(double s, int64_t first, int direction, int64_t count, HarmonicKernel kernel) {
    if (!VectorHarmonicAvailable() || !ext::hasDefaultRounding() || kernel == HarmonicKernel::Interleaved) {
        return plainSteps(s, first, direction, count);
    }
    // Plain terms before the vector blocks (rising i up to 2^22), the blocks,
    // and plain terms after them (the rest of the count).
    int64_t before = 0;
    int64_t vectorTerms = count;
    if (direction > 0) {
        before = std::clamp(kVectorAbove + 1 - first, int64_t{0}, count);
        vectorTerms = count - before;
    } else {
        vectorTerms = std::clamp(first - kVectorAbove, int64_t{0}, count);
    }
    const int64_t blocks = vectorTerms / kBlockTerms;
    s = plainSteps(s, first, direction, before);
    int64_t i = first + direction * before;
    if (blocks > 0) {
        s = vectorBlocks(s, i, direction, blocks);
        i += direction * blocks * kBlockTerms;
    }
    return plainSteps(s, i, direction, count - before - blocks * kBlockTerms);
}

HarmonicSums FastHarmonicSums(int32_t n, HarmonicKernel kernel) {
    if (n <= 0) return {0.0, 0.0};
    const bool vector = VectorHarmonicAvailable() && ext::hasDefaultRounding() &&
                        (kernel == HarmonicKernel::Vector || kernel == HarmonicKernel::Automatic);
    const int64_t count = n;
    // Terms 1 .. shared, the start of the left sum and the end of the right
    // sum, go through one loop that carries both chains; the terms above
    // them through the vector kernel.
    const int64_t shared = vector ? std::min(count, kVectorAbove) : count;
    double left = 0.0;
    double right = HarmonicTerms(0.0, count, -1, count - shared, kernel);
    for (int64_t j = 1; j <= shared; ++j) {
        left = addTerm(left, j);
        right = addTerm(right, shared + 1 - j);
    }
    left = HarmonicTerms(left, shared + 1, 1, count - shared, kernel);
    return {left, right};
}

}  // namespace divergo
