// SPDX-License-Identifier: GPL-3.0-or-later
// The two transcendental steps, correctly rounded with MPFR on every backend.
//
// Values cross between the extended format and MPFR only through the fields
// (fromBits, signAndExponent, significand), so these functions give the same
// bits whichever backend holds ext::Extended.
//
// The target is the extended format: a 64-bit significand, results of
// magnitude 2^16384 and above overflow to infinity, and below 2^-16382 the
// results are subnormal, rounded once at their own position (multiples of
// 2^-16445), to nearest with ties to even. In MPFR's terms (a value is
// m * 2^e with 1/2 <= m < 1) that is emin = -16444, emax = 16384, followed
// by mpfr_subnormalize.
//
// MPFR's global state (exponent range and flags) is saved on entry and put
// back on return; precision and rounding defaults are never used or changed.

#include <cstdint>
#include <cinttypes>

#include <mpfr.h>

#include "common/Extended.h"

namespace ext {

namespace {

// The exponent range of the extended format in MPFR's convention, where a
// value 2^k has the exponent k + 1: the smallest subnormal 2^-16445 has
// -16444, the largest finite value (below 2^16384) 16384.
constexpr mpfr_exp_t kTargetEmin = float80::kMinSubnormalExponent + 1;
constexpr mpfr_exp_t kTargetEmax = float80::kMaxExponent + 1;
static_assert(kTargetEmin == -16444 && kTargetEmax == 16384);
// MPFR exponent of the smallest normal value 2^-16382 is -16381; from one
// binade above it on, every result has the full 64 bits.
constexpr mpfr_exp_t kFullPrecisionEmin = float80::kMinExponent + 2;

// Saves MPFR's exponent range and flags and restores them when it goes out
// of scope; in between the range is as wide as MPFR allows, so that no
// intermediate value can overflow or underflow.
class MpfrStateGuard {
public:
    MpfrStateGuard()
        : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()), flags_(mpfr_flags_save()) {
        widen();
    }
    ~MpfrStateGuard() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        mpfr_flags_restore(flags_, MPFR_FLAGS_ALL);
    }
    MpfrStateGuard(const MpfrStateGuard&) = delete;
    MpfrStateGuard& operator=(const MpfrStateGuard&) = delete;

    static void widen() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    static void narrowToTarget() {
        mpfr_set_emin(kTargetEmin);
        mpfr_set_emax(kTargetEmax);
    }

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
    mpfr_flags_t flags_;
};

// An mpfr_t of a given precision for one scope.
class Mpfr {
public:
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(v_, precision); }
    ~Mpfr() { mpfr_clear(v_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    operator mpfr_ptr() { return v_; }

private:
    mpfr_t v_;
};

// A NaN or an invalid encoding among the operands: the result by the NaN
// rules of Float80Format.h, as the arithmetic of both backends gives it.
bool isNaNOrInvalid(Extended x) { return float80::isNaNOrInvalid(fieldsOf(x)); }
Extended propagateNaN(Extended a, Extended b) { return fromFields(float80::propagateNaN(fieldsOf(a), fieldsOf(b))); }

Extended signedZero(bool negative) { return fromFields(float80::zero(negative)); }
Extended signedInfinity(bool negative) { return fromFields(float80::infinity(negative)); }

// The exact value of a finite extended x (at least 64 bits of precision).
void toMpfr(mpfr_ptr m, Extended x) {
    const uint16_t se = x.signAndExponent();
    const uint64_t sig = x.significand();
    if (sig == 0) {
        mpfr_set_zero(m, float80::isNegative(se) ? -1 : 1);
        return;
    }
    mpfr_set_uj_2exp(m, sig, float80::significandScale(se), MPFR_RNDN);  // exact
    if (float80::isNegative(se)) mpfr_neg(m, m, MPFR_RNDN);
}

// The extended value of m, which already lies on the extended grid (64 bits,
// within the target range, subnormals at their position), or is an infinity.
Extended fromMpfr(mpfr_ptr m) {
    const bool negative = mpfr_signbit(m) != 0;
    if (mpfr_zero_p(m)) return signedZero(negative);
    if (mpfr_inf_p(m)) return signedInfinity(negative);
    if (mpfr_nan_p(m)) return kNaN;
    // |m| = M * 2^(E - 64) with 2^63 <= M < 2^64.
    const mpfr_exp_t E = mpfr_get_exp(m);
    mpfr_abs(m, m, MPFR_RNDN);
    mpfr_set_exp(m, 64);
    const uint64_t M = mpfr_get_uj(m, MPFR_RNDN);  // exact: m has 64 bits
    const long field = float80::fieldOfExponent(static_cast<int>(E) - 1);
    if (field >= 1) return fromBits(float80::signAndExponentOf(negative, static_cast<int>(field)), M);
    // Subnormal: the value is sig * 2^-16445; the bits shifted out are zero
    // after subnormalisation.
    return fromBits(float80::signAndExponentOf(negative, 0), M >> (1 - field));
}

// Rounds a value given to the target format, once: nearest even, overflow to
// infinity, subnormals at their own position. `ternary` tells how `value`
// itself relates to the exact value it stands for (0 when exact), as MPFR
// functions return it. Leaves MPFR's exponent range wide.
Extended roundToTarget(mpfr_ptr value, int ternary) {
    Mpfr r(64);
    int t = mpfr_set(r, value, MPFR_RNDN);
    if (t == 0) t = ternary;
    MpfrStateGuard::narrowToTarget();
    t = mpfr_check_range(r, t, MPFR_RNDN);
    mpfr_subnormalize(r, t, MPFR_RNDN);
    MpfrStateGuard::widen();
    return fromMpfr(r);
}

}  // namespace

// y * log2 x, as the x87's FYL2X defines the operands that are not ordinary:
//   NaN operands and invalid encodings: the NaN rules of Float80Format.h (a
//   NaN operand gives that NaN quieted, two NaNs the larger significand or,
//   with equal ones, the positive NaN; an invalid encoding the default NaN);
//   x below zero (-0 is zero): invalid, kNaN;
//   log2 0 = -infinity, log2 +infinity = +infinity, log2 1 = +0, and the
//   product follows IEEE rules: 0 * infinity is invalid (kNaN), a zero or an
//   infinity takes the sign of the product (y = 0.5, x = 1 gives +0; y = -0.5,
//   x = 1 gives -0; y = 2, x = 0 gives -infinity, the x87's division by
//   zero, masked).
// For finite non-zero y and a finite positive x other than 1 the result is
// y * log2 x rounded once: log2 x is computed at a working precision p, the
// exact product with y is tested with mpfr_can_round (or, for results near
// and below the smallest normal value, by rounding both ends of the error
// interval), and p is doubled until the rounding is certain.
Extended mulLog2(Extended y, Extended x) {
    if (isNaNOrInvalid(x) || isNaNOrInvalid(y)) return propagateNaN(y, x);
    if (x < 0) return kNaN;

    const bool yNegative = signBit(y);
    const bool yZero = y == 0;
    const bool yInfinite = isInf(y);
    // log2 x as a sign and a kind: zero (x = 1), infinite (x = 0 or +inf), or
    // an ordinary number.
    const bool logZero = x == 1;
    const bool logInfinite = x == 0 || isInf(x);
    const bool logNegative = x < 1;
    const bool productNegative = yNegative != logNegative;
    if ((yZero && logInfinite) || (yInfinite && logZero)) return kNaN;
    if (yZero || logZero) return signedZero(productNegative);
    if (yInfinite || logInfinite) return signedInfinity(productNegative);

    MpfrStateGuard guard;
    Mpfr ym(64), xm(64);
    toMpfr(ym, y);
    toMpfr(xm, x);

    // The doubling stops long before this bound; past it the last
    // approximation is rounded as it stands.
    constexpr mpfr_prec_t kLargestPrecision = 1 << 16;
    for (mpfr_prec_t p = 128;; p *= 2) {
        Mpfr log2x(p), product(p + 64);
        const int logTernary = mpfr_log2(log2x, xm, MPFR_RNDN);
        mpfr_mul(product, ym, log2x, MPFR_RNDN);  // exact: 64 + p bits
        // log2 x is exact only for a power of two; then the product is the
        // exact result.
        if (logTernary == 0) return roundToTarget(product, 0);

        // |log2x - log2 x| <= 2^(EXP(log2x) - p - 1), so the product is off
        // by less than |y| * 2^(EXP(log2x) - p - 1) < 2^(EXP(product) - p);
        // one bit of margin on top.
        const mpfr_prec_t err = p - 1;
        const mpfr_exp_t E = mpfr_get_exp(product);
        if (E >= kFullPrecisionEmin) {
            // The result has all 64 bits (or overflows). The exact value is
            // irrational, never a midpoint: certainty at 65 bits toward zero
            // is certainty of the nearest 64-bit value and of its side.
            if (mpfr_can_round(product, err, MPFR_RNDN, MPFR_RNDZ, 65)) {
                return roundToTarget(product, 0);
            }
        } else {
            // Subnormal or nearly so: the number of significant bits depends
            // on the value and falls to zero at the bottom, so round both
            // ends of the error interval to the target; if they agree, every
            // value between them, the exact one included, rounds the same.
            Mpfr lo(p + 66), hi(p + 66);
            mpfr_set_ui_2exp(lo, 1, E - err, MPFR_RNDN);
            mpfr_add(hi, product, lo, MPFR_RNDN);  // exact
            mpfr_sub(lo, product, lo, MPFR_RNDN);  // exact
            const Extended a = roundToTarget(lo, 0);
            const Extended b = roundToTarget(hi, 0);
            if (a.signAndExponent() == b.signAndExponent() && a.significand() == b.significand()) {
                return a;
            }
        }
        if (p >= kLargestPrecision) return roundToTarget(product, signBit(y) ? -logTernary : logTernary);
    }
}

// 2^f - 1, rounded once. MPFR's exp2m1 is correctly rounded at the target
// precision; the target's exponent range and mpfr_subnormalize make the
// subnormal results (tiny f) come out rounded once at their position.
// f = +-0 gives +-0. F2XM1 is defined for |f| <= 1 only; here every f gives
// 2^f - 1 correctly rounded: -infinity gives -1, +infinity and results of
// 2^16384 or more give +infinity. A NaN gives that NaN (quieted), an
// invalid encoding (pseudo-NaN, pseudo-infinity, unnormal) the default NaN.
Extended exp2m1(Extended f) {
    if (isNaNOrInvalid(f)) return propagateNaN(f, f);
    if (f == 0) return f;
    if (isInf(f)) return signBit(f) ? Extended(-1) : f;

    MpfrStateGuard guard;
    Mpfr fm(64), r(64);
    toMpfr(fm, f);
    MpfrStateGuard::narrowToTarget();
    int t = mpfr_exp2m1(r, fm, MPFR_RNDN);
    t = mpfr_check_range(r, t, MPFR_RNDN);
    mpfr_subnormalize(r, t, MPFR_RNDN);
    return fromMpfr(r);
}

}  // namespace ext
