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

constexpr uint64_t kLeadingBit = 1ull << 63;
constexpr uint64_t kQuietBit = 1ull << 62;

// The exponent range of the extended format in MPFR's convention.
constexpr mpfr_exp_t kTargetEmin = -16444;  // smallest subnormal 2^-16445 = 0.5 * 2^-16444
constexpr mpfr_exp_t kTargetEmax = 16384;   // largest finite value below 2^16384
// MPFR exponent of the smallest normal value 2^-16382 is -16381; from one
// binade above it on, every result has the full 64 bits.
constexpr mpfr_exp_t kFullPrecisionEmin = -16380;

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

bool isUnnormal(Extended x) {
    // A non-zero exponent without the leading bit: the x87 rejects these.
    const int e = x.signAndExponent() & kExponentMask;
    return e != 0 && e != kExponentMask && (x.significand() & kLeadingBit) == 0;
}

Extended quieted(Extended x) { return fromBits(x.signAndExponent(), x.significand() | kQuietBit); }

// The NaN the x87 gives when one or both operands are NaNs: a quiet NaN
// operand before a signalling one, else the larger significand, each quieted.
Extended propagateNaN(Extended a, Extended b) {
    if (!isNaN(b)) return quieted(a);
    if (!isNaN(a)) return quieted(b);
    const bool aQuiet = (a.significand() & kQuietBit) != 0;
    const bool bQuiet = (b.significand() & kQuietBit) != 0;
    if (aQuiet != bQuiet) return aQuiet ? a : b;
    return quieted(b.significand() > a.significand() ? b : a);
}

Extended signedZero(bool negative) { return fromBits(negative ? kSignBit : 0, 0); }
Extended signedInfinity(bool negative) {
    return fromBits(static_cast<uint16_t>(kExponentMask | (negative ? kSignBit : 0)), kLeadingBit);
}

// The exact value of a finite extended x (at least 64 bits of precision).
void toMpfr(mpfr_ptr m, Extended x) {
    const uint16_t se = x.signAndExponent();
    const uint64_t sig = x.significand();
    const int e = se & kExponentMask;
    if (sig == 0) {
        mpfr_set_zero(m, (se & kSignBit) ? -1 : 1);
        return;
    }
    // significand * 2^(e - 16383 - 63), with exponent field 0 read as 1.
    const long scale = static_cast<long>(e == 0 ? 1 : e) - kExponentBias - 63;
    mpfr_set_uj_2exp(m, sig, scale, MPFR_RNDN);  // exact
    if (se & kSignBit) mpfr_neg(m, m, MPFR_RNDN);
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
    const long field = static_cast<long>(E) + kExponentBias - 1;
    uint16_t se;
    uint64_t sig;
    if (field >= 1) {
        se = static_cast<uint16_t>(field);
        sig = M;
    } else {
        // Subnormal: the value is sig * 2^-16445; the bits shifted out are
        // zero after subnormalisation.
        se = 0;
        sig = M >> (1 - field);
    }
    if (negative) se |= kSignBit;
    return fromBits(se, sig);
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
//   a NaN operand gives that NaN (quieted);
//   x below zero (-0 is zero), or an unsupported encoding: invalid, kNaN;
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
    if (isNaN(x) || isNaN(y)) return propagateNaN(x, y);
    if (isUnnormal(x) || isUnnormal(y)) return kNaN;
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
// unsupported encoding kNaN.
Extended exp2m1(Extended f) {
    if (isNaN(f)) return quieted(f);
    if (isUnnormal(f)) return kNaN;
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
