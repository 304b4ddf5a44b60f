// SPDX-License-Identifier: GPL-3.0-or-later
// The transcendental steps ext::mulLog2 (y * log2 x) and ext::exp2m1 (2^f - 1)
// against an independent computation at 256 bits, rounded to the
// extended format by another route: the high-precision value is rounded to
// 64 bits with mpfr_prec_round and then brought into the extended exponent
// range, and it is accepted as a reference only when it lies farther from
// every rounding boundary (midpoint) than its own error bound.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include <mpfr.h>

#include "common/Extended.h"

namespace {

using ext::Extended;

constexpr mpfr_prec_t kReferencePrecision = 256;
// The reference value is within |value| * 2^-kReferenceErrorBits of the
// exact one (a few roundings at 256 bits).
constexpr int kReferenceErrorBits = 252;

std::string Hex(Extended x) {
    std::ostringstream os;
    os << std::hex << "0x" << x.signAndExponent() << ":" << x.significand();
    return os.str();
}

bool SameBits(Extended a, Extended b) {
    return a.signAndExponent() == b.signAndExponent() && a.significand() == b.significand();
}

// One mpfr_t for a test scope.
struct Big {
    explicit Big(mpfr_prec_t p = kReferencePrecision) { mpfr_init2(v, p); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    mpfr_t v;
};

// The value of a finite extended x: sign * significand * 2^(max(e, 1) - bias - 63).
void SetExact(mpfr_t m, Extended x) {
    mpfr_set_uj(m, x.significand(), MPFR_RNDN);
    mpfr_mul_2si(m, m, ext::float80::significandScale(x.signAndExponent()), MPFR_RNDN);
    if (ext::signBit(x)) mpfr_neg(m, m, MPFR_RNDN);
}

// True if h is farther than |h| * 2^-kReferenceErrorBits from every
// boundary between two roundings in the extended format: the odd multiples
// of half the spacing u of the grid at h's binade (u = 2^-16445 throughout
// the subnormal range). Below the binade the boundaries are even farther.
bool ClearOfMidpoints(const mpfr_t h) {
    if (mpfr_zero_p(h)) return true;
    const mpfr_exp_t E = mpfr_get_exp(h);  // |h| in [2^(E-1), 2^E)
    const long halfSpacing = std::max<long>(E - 64, ext::float80::kMinSubnormalExponent) - 1;
    Big t(mpfr_get_prec(h) + 2), g(mpfr_get_prec(h) + 2), bound(64);
    mpfr_abs(t.v, h, MPFR_RNDN);
    mpfr_mul_2si(t.v, t.v, -halfSpacing, MPFR_RNDN);  // |h| in units of u/2
    mpfr_div_2ui(g.v, t.v, 1, MPFR_RNDN);
    mpfr_frac(g.v, g.v, MPFR_RNDN);  // 1/2 exactly at a midpoint
    mpfr_mul_2ui(g.v, g.v, 1, MPFR_RNDN);
    mpfr_sub_ui(g.v, g.v, 1, MPFR_RNDN);
    mpfr_abs(g.v, g.v, MPFR_RNDN);  // distance to the nearest midpoint, in u/2
    mpfr_mul_2si(bound.v, t.v, -kReferenceErrorBits + 1, MPFR_RNDU);
    return mpfr_cmp(g.v, bound.v) > 0;
}

// Rounds h to the extended format: to 64 bits first, then into the exponent
// range, the subnormals once more at their position (mpfr_subnormalize uses
// the first rounding's direction, so this is a single rounding).
Extended RoundToExtended(const mpfr_t h) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    Big r(mpfr_get_prec(h));
    mpfr_set(r.v, h, MPFR_RNDN);
    int t = mpfr_prec_round(r.v, 64, MPFR_RNDN);
    mpfr_set_emin(ext::float80::kMinSubnormalExponent + 1);
    mpfr_set_emax(ext::float80::kMaxExponent + 1);
    t = mpfr_check_range(r.v, t, MPFR_RNDN);
    mpfr_subnormalize(r.v, t, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);

    const bool negative = mpfr_signbit(r.v) != 0;
    const uint16_t sign = negative ? 0x8000 : 0;
    if (mpfr_zero_p(r.v)) return ext::fromBits(sign, 0);
    if (mpfr_inf_p(r.v)) return ext::fromBits(sign | 0x7FFF, 1ull << 63);
    mpfr_abs(r.v, r.v, MPFR_RNDN);
    if (mpfr_cmp_si_2exp(r.v, 1, ext::float80::kMinExponent) < 0) {
        mpfr_mul_2si(r.v, r.v, -ext::float80::kMinSubnormalExponent, MPFR_RNDN);
        return ext::fromBits(sign, mpfr_get_uj(r.v, MPFR_RNDN));
    }
    const long e = ext::float80::fieldOfExponent(static_cast<int>(mpfr_get_exp(r.v)) - 1);
    mpfr_mul_2si(r.v, r.v, 64 - mpfr_get_exp(r.v), MPFR_RNDN);
    return ext::fromBits(static_cast<uint16_t>(sign | e), mpfr_get_uj(r.v, MPFR_RNDN));
}

// A power of two, 2^k, as an extended value (subnormals included).
bool IsPowerOfTwo(Extended x, long& k) {
    const uint64_t s = x.significand();
    if (s == 0 || (s & (s - 1)) != 0 || ext::signBit(x) || !ext::isFinite(x)) return false;
    k = ext::float80::significandScale(x.signAndExponent()) + (63 - __builtin_clzll(s));
    return true;
}

// The correctly rounded y * log2 x for finite non-zero y and finite x > 0,
// x != 1: log2 x as ln x / ln 2 at 256 bits, times y exactly. A power of two
// gives the exact product. `decided` is false when the reference value lies
// too close to a midpoint to tell.
Extended ReferenceMulLog2(Extended y, Extended x, bool& decided) {
    Big ym(64), xm(64), h(kReferencePrecision + 64);
    SetExact(ym.v, y);
    SetExact(xm.v, x);
    long k;
    if (IsPowerOfTwo(x, k)) {
        mpfr_mul_si(h.v, ym.v, k, MPFR_RNDN);  // exact
        decided = true;
        return RoundToExtended(h.v);
    }
    Big lnx, ln2, l;
    mpfr_log(lnx.v, xm.v, MPFR_RNDN);
    mpfr_const_log2(ln2.v, MPFR_RNDN);
    mpfr_div(l.v, lnx.v, ln2.v, MPFR_RNDN);
    mpfr_mul(h.v, ym.v, l.v, MPFR_RNDN);  // exact
    decided = ClearOfMidpoints(h.v);
    return RoundToExtended(h.v);
}

// The correctly rounded 2^f - 1 for finite f: expm1(f * ln 2) at 256 bits.
Extended ReferenceExp2m1(Extended f, bool& decided) {
    Big fm(64), ln2(kReferencePrecision + 16), a(kReferencePrecision + 80), h;
    SetExact(fm.v, f);
    mpfr_const_log2(ln2.v, MPFR_RNDN);
    mpfr_mul(a.v, fm.v, ln2.v, MPFR_RNDN);  // exact
    mpfr_expm1(h.v, a.v, MPFR_RNDN);
    decided = ClearOfMidpoints(h.v);
    return RoundToExtended(h.v);
}

// Counts and reports the arguments whose result is not the reference. It
// also folds every argument and result into a digest, whose value depends on
// nothing but their bits; with `byDigest` it forms the digest alone.
struct Checker {
    explicit Checker(bool byDigest = false) : byDigest(byDigest) {}
    bool byDigest;
    int checked = 0;
    int undecided = 0;
    int wrong = 0;
    uint64_t digest = 0;

    void mulLog2(Extended y, Extended x) {
        const Extended got = ext::mulLog2(y, x);
        fold(y), fold(x), fold(got);
        if (byDigest) return;
        bool decided = false;
        const Extended expected = ReferenceMulLog2(y, x, decided);
        record(got, expected, decided, [&] { return "mulLog2(" + Hex(y) + ", " + Hex(x) + ")"; });
    }
    void exp2m1(Extended f) {
        const Extended got = ext::exp2m1(f);
        fold(f), fold(got);
        if (byDigest) return;
        bool decided = false;
        const Extended expected = ReferenceExp2m1(f, decided);
        record(got, expected, decided, [&] { return "exp2m1(" + Hex(f) + ")"; });
    }
    // The value's two fields, each mixed in by splitmix64's step.
    void fold(Extended x) {
        const auto mix = [](uint64_t z) {
            z += 0x9e3779b97f4a7c15ull;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return z ^ (z >> 31);
        };
        digest = mix(mix(digest ^ x.significand()) ^ x.signAndExponent());
    }
    // `what` names the argument; it is formed only for a failure.
    template <typename Description>
    void record(Extended got, Extended expected, bool decided, const Description& what) {
        ++checked;
        if (!decided) {
            if (++undecided <= 5) ADD_FAILURE() << what() << ": reference too close to a midpoint";
        } else if (!SameBits(got, expected)) {
            if (++wrong <= 10) ADD_FAILURE() << what() << " = " << Hex(got) << ", correctly rounded " << Hex(expected);
        }
    }
};

// Random operands over the whole domains, with a fixed seed. Each draw is
// sequenced (one to an expression): the order in which a call's arguments
// or an operator's operands are evaluated is unspecified, and the compilers
// for x86-64 and aarch64 take different ones, which would draw different
// operands from the same seed.
class Operands {
public:
    explicit Operands(int shard = 0) : rng_(20260315 + static_cast<uint64_t>(shard)) {}
    uint64_t bits() { return rng_(); }
    int below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    // A normal value with this exponent field and a random significand.
    Extended withField(int field) { return ext::fromBits(static_cast<uint16_t>(field), bits() | (1ull << 63)); }

    // Any finite positive value: the exponent field uniform over the range,
    // subnormals included (field 0, leading bit clear).
    Extended anyPositive() {
        const int e = below(0x7FFF);
        uint64_t s = bits();
        if (e == 0) s = (s >> 1) >> below(63); else s |= 1ull << 63;
        if (s == 0) s = 1;
        return ext::fromBits(static_cast<uint16_t>(e), s);
    }
    // A value near 1, as 1 + 1/n forms it: 1 +- m * 2^-63 with m up to 2^62.
    Extended nearOne() {
        const uint64_t high = bits() >> 2;
        const uint64_t m = 1 + (high >> below(62));
        if (below(2)) return ext::fromBits(0x3FFF, (1ull << 63) | m);
        return ext::fromBits(0x3FFE, (~0ull - m) + 1);  // 1 - m * 2^-64
    }
    // f in [-1, 1] with |f| = 2^-j * (1 + fraction), j up to 80, or tiny
    // down to the subnormals.
    Extended unitRange() {
        const bool tiny = below(10) == 0;
        const int e = tiny ? below(ext::kExponentBias - 80) : ext::kExponentBias - 1 - below(80);
        uint64_t s = bits();
        if (e == 0) s = (s >> 1) >> below(63); else s |= 1ull << 63;
        if (s == 0) s = 1;
        return ext::fromBits(static_cast<uint16_t>(e | (below(2) ? 0x8000 : 0)), s);
    }
    // f as ext::exp forms it: t - round(t) for a product t up to 2^15.
    Extended reducedArgument() {
        const int up = below(15);
        const int e = ext::kExponentBias + up - below(20);
        const int sign = below(2) ? 0x8000 : 0;
        const Extended t = withField(e | sign);
        return t - ext::roundToIntegral(t);
    }

private:
    std::mt19937_64 rng_;
};

// 10^6 random arguments for each step, in shards that ctest can run side by
// side, each with its own seed.
constexpr int kRandomShards = 4;
constexpr int kArgumentsPerShard = 250000;

// The digests of each shard's arguments and results (Checker::fold), for
// results that are all the references. A test checks its digest against
// this table on every run, so it stays true; a change of the operands gives
// new digests, which the failure prints.
constexpr uint64_t kMulLog2Digests[kRandomShards] = {0x861e5e8bb37576e6, 0x906c5b685791ea8d, 0xe52f033914dc6afa, 0xc6ef6428f73a2b0c};
constexpr uint64_t kExp2m1Digests[kRandomShards] = {0x3ae310b7d7a6e5b8, 0xb129815839450f73, 0x6ec1df0f71084da0, 0x8a4d8cf42545da5c};

// With NL_TRANSCENDENTAL_BY_DIGEST=1 (the tests under emulation, where the
// 256-bit references take ten times the steps themselves), a shard computes
// its results and their digest only. The digest equal to the table's says
// that every result has the bits of the results that the full check found
// correctly rounded on another build; a different digest runs the full check,
// which then names the arguments.
bool ByDigest() {
    const char* text = std::getenv("NL_TRANSCENDENTAL_BY_DIGEST");
    return text != nullptr && std::string(text) == "1";
}

void MulLog2Shard(int shard, Checker& c) {
    Operands r(shard);
    for (int i = 0; i < kArgumentsPerShard; ++i) {
        Extended x;
        switch (r.below(8)) {
            case 0: case 1: case 2: x = r.anyPositive(); break;
            case 3: case 4: x = r.nearOne(); break;
            case 5: x = r.withField(0x4000 - r.below(2)); break;  // [1, 4)
            case 6: x = ext::fromBits(static_cast<uint16_t>(r.below(0x7FFF)), 1ull << 63); break;  // 2^k
            default: x = ext::fromBits(0, 1ull << r.below(64)); break;  // subnormal powers of two
        }
        if (x == 1) continue;
        Extended y;
        switch (r.below(4)) {
            case 0: case 1: y = ext::kLn2; break;  // the programs' multiplier
            case 2: y = r.anyPositive(); break;    // overflowing and subnormal products
            default: {
                const int up = r.below(40);
                y = r.withField(ext::kExponentBias + up - r.below(40));
            }
        }
        if (r.below(2)) y = -y;
        c.mulLog2(y, x);
    }
}

void Exp2m1Shard(int shard, Checker& c) {
    Operands r(shard);
    for (int i = 0; i < kArgumentsPerShard; ++i) c.exp2m1(r.below(4) ? r.unitRange() : r.reducedArgument());
}

// Runs a shard by digest where asked and the digest holds, else in full.
void CheckShard(void (*run)(int, Checker&), int shard, uint64_t recorded) {
    if (ByDigest()) {
        Checker quick(true);
        run(shard, quick);
        if (quick.digest == recorded) return;
        ADD_FAILURE() << "digest 0x" << std::hex << quick.digest << ", recorded 0x" << recorded
                      << "; the full check follows";
    }
    Checker c;
    run(shard, c);
    EXPECT_EQ(c.wrong, 0);
    EXPECT_EQ(c.undecided, 0);
    EXPECT_EQ(c.digest, recorded) << std::hex << "digest 0x" << c.digest << " (the table holds the digests of correct results)";
}

class RandomShard : public testing::TestWithParam<int> {};

TEST_P(RandomShard, MulLog2IsCorrectlyRounded) {
    CheckShard(MulLog2Shard, GetParam(), kMulLog2Digests[GetParam()]);
}

TEST_P(RandomShard, Exp2m1IsCorrectlyRounded) {
    CheckShard(Exp2m1Shard, GetParam(), kExp2m1Digests[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(TranscendentalSteps, RandomShard, testing::Range(0, kRandomShards));

TEST(MulLog2, ProductsNearTheBottomOfTheRangeRoundOnceAtTheirPosition) {
    // y at the smallest subnormals and x around 1 and 2: results of a few
    // units of 2^-16445, zeros, and results just below the smallest normal.
    Operands r;
    Checker c;
    const Extended smallestNormal = ext::fromBits(1, 1ull << 63);
    for (int i = 0; i < 20000; ++i) {
        const Extended y = i % 2 ? ext::fromBits(0, 1 + r.below(16)) : smallestNormal * ext::fromBits(0x3FFF, r.bits() | (1ull << 63));
        const Extended x = i % 3 ? ext::fromBits(0x3FFF, r.bits() | (1ull << 63)) : r.nearOne();
        if (x != 1) c.mulLog2(i % 5 ? y : -y, x);
    }
    EXPECT_EQ(c.wrong, 0);
    EXPECT_EQ(c.undecided, 0);
}

// The two steps of 1 + 1/n and e^(n * ln(1 + 1/n)) as eulerlim computes
// (1 + 1/n)^n: ln through mulLog2(ln 2, s), and exp's 2^f - 1 for
// f = p * log2 e minus its nearest integer.
void CheckEulerTerm(Checker& c, Extended n) {
    const Extended s = ext::add(ext::div(Extended(1), n), Extended(1));
    if (s != 1) c.mulLog2(ext::kLn2, s);
    const Extended p = ext::mul(n, ext::ln(s));
    const Extended t = ext::mul(p, ext::kLog2E);
    c.exp2m1(t - ext::roundToIntegral(t));
}

// The 48-bit real nearest x > 0 (40-bit significand, ties away from zero),
// widened again: the graph counts n in that format.
Extended Real48Rounded(Extended x) {
    uint16_t e = x.signAndExponent();
    uint64_t kept = x.significand() >> 24;
    if ((x.significand() >> 23) & 1) {
        if (++kept >> 40) {
            kept >>= 1;
            ++e;
        }
    }
    return ext::fromBits(e, kept << 24);
}

TEST(TranscendentalSteps, AreCorrectlyRoundedForEveryEulerTermOfTheTablesAndGraphs) {
    Checker c;
    // Table 1: n = 10, then the double nearest 1000 times the one before.
    double n = 10;
    for (int row = 1; row < 15; ++row, n = ext::toDouble(ext::mul(Extended(1000), n))) CheckEulerTerm(c, n);
    // Table 2: n = 10^16 in steps of 3 * 10^16, each rounded to double.
    n = 1e16;
    for (int row = 1; row < 800; ++row, n = ext::toDouble(ext::add(n, Extended(3e16)))) CheckEulerTerm(c, n);
    // Graph 1: n = 1 .. 59.
    for (int k = 1; k <= 59; ++k) CheckEulerTerm(c, k);
    // Graph 2: n = 10^18 in steps of 5 * 10^16, n held as a 48-bit real.
    Extended m = Real48Rounded(1e18);
    for (int i = 0; i < 798; ++i, m = Real48Rounded(ext::add(m, Extended(5e16)))) CheckEulerTerm(c, m);
    // Every exp step, and the ln step wherever 1 + 1/n is not 1.
    EXPECT_GT(c.checked, 14 + 799 + 59 + 798 + 59 + 400);
    EXPECT_EQ(c.wrong, 0);
    EXPECT_EQ(c.undecided, 0);
}

TEST(TranscendentalSteps, AreCorrectlyRoundedForEveryCubeRootOfTheSeries3Sum) {
    // quadsum's cube root of 32 * s, s the alternating sum of ((1/d)/d)/d over
    // d = 2n - 1, each operation rounded: ln through mulLog2(ln 2, x), times
    // the constant just above 1/3, and exp's 2^f - 1.
    Checker c;
    Extended s = 0;
    for (int64_t k = 1; k <= 20000; ++k) {
        const Extended d = 2 * k - 1;
        const Extended term = ((Extended(1) / d) / d) / d;
        s = k & 1 ? s + term : s - term;
        const Extended x = ext::mul(Extended(32), s);
        c.mulLog2(ext::kLn2, x);
        const Extended y = ext::mul(ext::ln(x), ext::kOneThird);
        const Extended t = ext::mul(y, ext::kLog2E);
        c.exp2m1(t - ext::roundToIntegral(t));
    }
    EXPECT_EQ(c.checked, 40000);
    EXPECT_EQ(c.wrong, 0);
    EXPECT_EQ(c.undecided, 0);
}

Extended Bits(uint16_t se, uint64_t sig) { return ext::fromBits(se, sig); }
const Extended kInf = ext::kInfinity;
const Extended kSmallest = Bits(0, 1);  // 2^-16445

struct Case {
    Extended a, b;  // mulLog2(a, b), or exp2m1(a)
    Extended expected;
};

void ExpectBits(Extended got, Extended expected, const std::string& what) {
    if (ext::isNaN(expected)) {
        EXPECT_TRUE(ext::isNaN(got)) << what << " = " << Hex(got);
        EXPECT_EQ(ext::signBit(got), ext::signBit(expected)) << what << " = " << Hex(got);
    } else {
        EXPECT_TRUE(SameBits(got, expected)) << what << " = " << Hex(got) << ", expected " << Hex(expected);
    }
}

TEST(MulLog2, GivesTheX87ResultsForZerosInfinitiesNaNsAndOne) {
    const Extended nan = ext::kNaN;  // the x87's invalid-operation NaN (sign set)
    const Extended plusNaN = Bits(0x7FFF, 0xC000000000000001ull);
    const Case cases[] = {
        // log2 1 = +0: the sign of the zero is that of the product.
        {2, 1, 0.0}, {-2, 1, -0.0}, {0.0, 1, 0.0}, {-0.0, 1, -0.0}, {kInf, 1, nan},
        // A zero y: a zero with the sign of y times that of log2 x.
        {0.0, 0.5, -0.0}, {-0.0, 0.5, 0.0}, {0.0, 3, 0.0}, {-0.0, 3, -0.0}, {0.0, kInf, nan},
        // log2 +-0 = -infinity (the x87's masked division by zero).
        {2, 0.0, -kInf}, {2, -0.0, -kInf}, {-2, 0.0, kInf}, {kInf, 0.0, -kInf}, {-kInf, 0.0, kInf}, {0.0, 0.0, nan},
        // Infinite operands otherwise.
        {2, kInf, kInf}, {-2, kInf, -kInf}, {kInf, 0.5, -kInf}, {-kInf, 0.5, kInf}, {kInf, 3, kInf}, {-kInf, 3, -kInf},
        // x below zero is invalid, whatever y.
        {2, -1, nan}, {0.0, -1, nan}, {2, -kInf, nan}, {2, -kSmallest, nan},
        // NaNs pass through with their sign.
        {plusNaN, 2, plusNaN}, {2, plusNaN, plusNaN}, {nan, 2, nan},
    };
    for (const Case& c : cases) ExpectBits(ext::mulLog2(c.a, c.b), c.expected, "mulLog2(" + Hex(c.a) + ", " + Hex(c.b) + ")");
}

TEST(MulLog2, RoundsExactProductsOnceAndResultsBelowTheSubnormalsToZero) {
    const Case cases[] = {
        {3, 8, 9}, {ext::kLn2, 2, ext::kLn2}, {1, kSmallest, -16445}, {-1, Bits(0x7FFE, 1ull << 63), -ext::float80::kMaxExponent},
        {kSmallest, 2, kSmallest}, {kSmallest, 0.5, -kSmallest}, {kSmallest, 0.25, Bits(0x8000, 2)},
        {ext::kLargest, 2, ext::kLargest}, {ext::kLargest, 0.5, -ext::kLargest}, {ext::kLargest, 4, kInf},
        // (2^63 + 1) * 3 needs 66 bits: the tie rounds to the even neighbour.
        {Bits(0x403E, (1ull << 63) | 1), 8, Bits(0x403F, 0xC000000000000002ull)},
        // Around half the smallest subnormal: the two extended values next
        // to 2^-0.5 have logarithms 3.9e-20 below and 7.2e-20 above -1/2.
        {kSmallest, Bits(0x3FFE, 0xB504F333F9DE6484ull), -kSmallest},
        {kSmallest, Bits(0x3FFE, 0xB504F333F9DE6485ull), -0.0},
    };
    for (const Case& c : cases) ExpectBits(ext::mulLog2(c.a, c.b), c.expected, "mulLog2(" + Hex(c.a) + ", " + Hex(c.b) + ")");
}

TEST(MulLog2, RaisesItsWorkingPrecisionWhenTheProductIsNearAMidpoint) {
    // y from the continued fractions of log2 x: y * log2 x lies within 1e-19
    // of an odd integer m, a midpoint of the 64-bit grid in [2^64, 2^65)
    // (relative distance about 2^-128), or, for the subnormal y, within 2e-20
    // units of 2^-16445 of m/2. 128 bits of log2 x cannot decide these.
    const Case cases[] = {
        // y log2 10 = m + 7.5e-20, m = 0x1C70763A222D69837: rounds up to m + 1.
        {Extended(0x88FA32C16747205Aull), 10, Bits(0x403F, 0xE383B1D1116B4C1Cull)},
        // y log2 3 = m + 6.3e-20, m = 0x18F8590A935DEC127: up to m + 1.
        {Extended(0xFC11F57CA2C26281ull), 3, Bits(0x403F, 0xC7C2C8549AEF6094ull)},
        // a log2 3 = (m - 3.9e-20) / 2, m = 0x66110C77793ADD49: down to (m - 1) / 2.
        {Bits(0, 0x2032CC1095785D7Cull), 3, Bits(0, 0x3308863BBC9D6EA4ull)},
    };
    Checker c;
    for (const Case& k : cases) {
        ExpectBits(ext::mulLog2(k.a, k.b), k.expected, "mulLog2(" + Hex(k.a) + ", " + Hex(k.b) + ")");
        c.mulLog2(k.a, k.b);
    }
    EXPECT_EQ(c.wrong, 0);
    EXPECT_EQ(c.undecided, 0);
}

TEST(Exp2m1, KeepsTheSignOfZeroAndIsExactAtTheEndsOfItsDomain) {
    const Case cases[] = {
        {0.0, 0, 0.0}, {-0.0, 0, -0.0}, {1, 0, 1}, {-1, 0, -0.5}, {0.5, 0, Bits(0x3FFD, 0xD413CCCFE7799211ull)},
        // Tiny f: 2^f - 1 = f ln 2 rounded at the subnormal position.
        {kSmallest, 0, kSmallest}, {Bits(0, 2), 0, Bits(0, 1)}, {Bits(0, 3), 0, Bits(0, 2)}, {-kSmallest, 0, -kSmallest},
        // Outside [-1, 1]: still 2^f - 1 correctly rounded.
        {2, 0, 3}, {-2, 0, -0.75}, {ext::float80::kMaxExponent, 0, Bits(0x7FFE, 1ull << 63)}, {ext::float80::kMaxExponent + 1, 0, kInf}, {-20000, 0, -1},
        {kInf, 0, kInf}, {-kInf, 0, -1}, {ext::kNaN, 0, ext::kNaN},
    };
    for (const Case& c : cases) ExpectBits(ext::exp2m1(c.a), c.expected, "exp2m1(" + Hex(c.a) + ")");
}

TEST(TranscendentalSteps, LeaveMpfrsGlobalStateAsTheyFoundIt) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    const mpfr_prec_t precision = mpfr_get_default_prec();
    mpfr_set_emin(-100);
    mpfr_set_emax(100);
    mpfr_set_default_prec(20);
    mpfr_clear_flags();
    mpfr_set_divby0();
    // Results far outside the caller's range and at its precision's mercy,
    // were they used.
    EXPECT_TRUE(SameBits(ext::mulLog2(ext::kLn2, 3), Bits(0x3FFF, 0x8C9F53D5681854BBull)));
    EXPECT_TRUE(SameBits(ext::exp2m1(kSmallest), kSmallest));
    EXPECT_TRUE(SameBits(ext::mulLog2(ext::kLargest, 3), kInf));
    EXPECT_EQ(mpfr_get_emin(), -100);
    EXPECT_EQ(mpfr_get_emax(), 100);
    EXPECT_EQ(mpfr_get_default_prec(), 20);
    EXPECT_EQ(mpfr_flags_save(), MPFR_FLAGS_DIVBY0);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_set_default_prec(precision);
    mpfr_clear_flags();
}

}  // namespace
