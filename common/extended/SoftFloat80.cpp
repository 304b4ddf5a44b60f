// SPDX-License-Identifier: GPL-3.0-or-later
// The software backend's operations, one function per operation in the
// manner of Berkeley SoftFloat: unpack the fields, treat the special operands
// (zeros, infinities, NaNs) apart, compute the exact result or enough of it
// (the significand plus the bits below it, with every lost bit kept as a
// "sticky" one), and round once.
//
// The value of a finite operand with biased exponent field e and significand
// s is s * 2^(max(e, 1) - bias - 63): a field of 0 is a subnormal (or zero)
// on the scale of exponent 1. The x87 reads every such encoding by its value,
// a "pseudo-denormal" (field 0 with the leading bit set) included, so the code
// below does the same. The encodings the x87 refuses as operands (an
// "unnormal": a field of 1..0x7FFE with the leading bit clear; a
// pseudo-infinity or pseudo-NaN: a field of 0x7FFF with the leading bit clear)
// are invalid operands, giving the default NaN as on the x87; the x87 never
// produces any of these encodings, and neither does this code.
//
// NaNs follow the rules of Float80Format.h (float80::propagateNaN): an
// operation with a NaN operand gives that NaN made quiet; with two NaNs, the
// one with the larger significand, and of two with the same significand the
// positive one (so the x87 chooses, whatever the order of the operands). An
// invalid operation gives the x87's default NaN, negative with only the quiet
// bit in its fraction.
#include "common/extended/SoftFloat80.h"

#include <cmath>
#include <utility>

namespace ext::soft {

using namespace detail;

uint64_t detail::divide128By64InHalves(uint64_t high, uint64_t low, uint64_t divisor, uint64_t& remainder) {
    constexpr uint64_t kHalfMask = 0xFFFFFFFFu;
    // Normalize: the divisor's leading bit set makes every digit estimate
    // below at most 2 too large. The dividend moves with it; high < divisor
    // keeps the shifted high part below the shifted divisor.
    const int shift = std::countl_zero(divisor);
    divisor <<= shift;
    if (shift != 0) {
        high = (high << shift) | (low >> (64 - shift));
        low <<= shift;
    }
    const uint64_t divisorHigh = divisor >> 32;
    const uint64_t divisorLow = divisor & kHalfMask;

    // One quotient digit of (top:next) / divisor, with top < divisor and
    // next a 32-bit digit: estimated from the divisor's high half, then
    // lowered while the estimate times the divisor exceeds the dividend.
    // Returns the digit; `rest` becomes (top:next) - digit * divisor.
    const auto digit = [&](uint64_t top, uint64_t next, uint64_t& rest) {
        uint64_t q = top / divisorHigh;
        uint64_t r = top - q * divisorHigh;
        while ((q >> 32) != 0 || q * divisorLow > ((r << 32) | next)) {
            --q;
            r += divisorHigh;
            if ((r >> 32) != 0) break;  // from here q * divisorLow < r * 2^32
        }
        rest = ((top << 32) | next) - q * divisor;  // exact: the true rest is below divisor
        return q;
    };
    uint64_t middle;
    const uint64_t q1 = digit(high, low >> 32, middle);
    uint64_t rest;
    const uint64_t q0 = digit(middle, low & kHalfMask, rest);
    remainder = rest >> shift;
    return (q1 << 32) | q0;
}

namespace {

inline bool isUnsupported(uint16_t se, uint64_t sig) { return float80::isInvalidEncoding(se, sig); }

inline Float80 fromFields(float80::Fields f) { return Float80::fromBits(f.signAndExponent, f.significand); }
inline float80::Fields fieldsOf(Float80 x) { return {x.signAndExponent(), x.significand()}; }
inline Float80 defaultNaN() { return fromFields(float80::kDefaultNaN); }
inline Float80 infinity(uint16_t sign) { return Float80::fromBits(sign | kExponentMask, kLeadingBit); }
inline Float80 zero(uint16_t sign) { return Float80::fromBits(sign, 0); }

// The NaN an operation with at least one NaN operand gives, or the default
// NaN if an operand is an encoding the x87 refuses.
Float80 propagateNaN(Float80 a, Float80 b) { return fromFields(float80::propagateNaN(fieldsOf(a), fieldsOf(b))); }

// A subnormal significand (field 0, leading bit clear, not zero) moved up to
// its leading bit, the exponent lowered to match: the value stays
// sig * 2^(exp - bias - 63), with exp <= 1.
inline void normalizeSubnormal(int32_t& exp, uint64_t& sig) {
    const int shift = std::countl_zero(sig);
    sig <<= shift;
    exp = 1 - shift;
}

// The effective exponent of a finite operand with its leading bit set after
// normalizing (sig != 0).
inline int32_t unpackNormalized(uint16_t se, uint64_t& sig) {
    int32_t exp = exponentOf(se);
    if (exp == 0) normalizeSubnormal(exp, sig);
    return exp;
}

// A 128/64 division: (high:low) / divisor with high < divisor, so
// that the quotient fits in 64 bits; also gives the remainder.
inline uint64_t divide128By64(uint64_t high, uint64_t low, uint64_t divisor, uint64_t& remainder) {
#if defined(__x86_64__)
    uint64_t quotient;
    __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "rm"(divisor), "a"(low), "d"(high) : "cc");
    return quotient;
#else
    return divide128By64InHalves(high, low, divisor, remainder);
#endif
}

// floor(sqrt(m)) for 2^126 <= m < 2^128, and the remainder m - root^2.
// The double square root of m's top 64 bits gives about 52 correct bits
// (an error below 2^12); one Newton step root += (m - root^2) / (2 root)
// squares that error away (to below one, and the step's own rounding adds
// less than two), and the last steps walk to the exact floor. Every double
// operation is correctly rounded by IEEE 754 on every processor, and the
// result is exact whatever the estimate, so it does not depend on the
// processor.
uint64_t squareRoot128(u128 m, u128& remainder) {
    const auto top = static_cast<uint64_t>(m >> 64);  // >= 2^62
    const double estimate = std::sqrt(static_cast<double>(top)) * 4294967296.0;
    // 2^12 / root for the step below, computed beside the integer work (its
    // relative error, near 2^-52, is nothing on a step below 2^12).
    const double scale = 4096.0 / estimate;
    uint64_t root = estimate >= 18446744073709551615.0 ? ~uint64_t{0} : static_cast<uint64_t>(estimate);
    // |m - root^2| < 2^77: after a shift by 13 it fits a signed 64-bit
    // integer, and (difference / 2^13) * 2^12 / root is the Newton step.
    const auto difference = static_cast<__int128>(m - static_cast<u128>(root) * root);
    const double step = static_cast<double>(static_cast<int64_t>(difference >> 13)) * scale;
    const __int128 corrected = static_cast<__int128>(root) + static_cast<int64_t>(step);
    root = corrected > static_cast<__int128>(~uint64_t{0}) ? ~uint64_t{0}
           : corrected < static_cast<__int128>(kLeadingBit) ? kLeadingBit
                                                              : static_cast<uint64_t>(corrected);
    // rest = m - root^2, signed; the floor has 0 <= rest <= 2 root.
    // (root - 1)^2 = root^2 - 2 root + 1, (root + 1)^2 = root^2 + 2 root + 1.
    __int128 rest = static_cast<__int128>(m - static_cast<u128>(root) * root);
    while (rest < 0) {
        rest += 2 * static_cast<__int128>(root) - 1;
        --root;
    }
    while (rest > 2 * static_cast<__int128>(root)) {
        rest -= 2 * static_cast<__int128>(root) + 1;
        ++root;
    }
    remainder = static_cast<u128>(rest);
    return root;
}

// Narrowing to a binary format with `fractionBits` stored fraction bits and
// exponent bias `bias` (double: 52, 1023; single: 23, 127), as the format's
// bits in the low end of a 64-bit word.
template <int fractionBits, int bias>
uint64_t narrow(uint16_t se, uint64_t sig) {
    constexpr int exponentBits = fractionBits == 52 ? 11 : 8;
    constexpr uint64_t infinityBits = ((uint64_t{1} << exponentBits) - 1) << fractionBits;
    constexpr uint64_t quietBit = uint64_t{1} << (fractionBits - 1);
    const uint64_t sign = static_cast<uint64_t>(se >> 15) << (fractionBits + exponentBits);
    int32_t exp = exponentOf(se);
    if (isUnsupported(se, sig)) return (uint64_t{1} << (fractionBits + exponentBits)) | infinityBits | quietBit;
    if (exp == kExponentMask) {
        if ((sig << 1) == 0) return sign | infinityBits;
        // A NaN keeps its sign and the top of its payload, made quiet.
        return sign | infinityBits | quietBit | ((sig << 1) >> (64 - fractionBits));
    }
    if (sig == 0) return sign;
    if (exp == 0) normalizeSubnormal(exp, sig);
    // Biased exponent in the narrow format of a value sig * 2^(exp - bias - 63)
    // with sig's leading bit set.
    int32_t target = exp - kBias + bias;
    if (target >= static_cast<int32_t>(infinityBits >> fractionBits)) return sign | infinityBits;
    // Keep fractionBits + 1 bits of sig (the leading one included); below
    // the smallest normal exponent, fewer: the subnormal position.
    int shift = 63 - fractionBits;
    if (target <= 0) {
        shift += 1 - target;
        target = 1;
    }
    // Below a quarter of the smallest subnormal's step, and up to just
    // under its half: both round to zero.
    if (shift > 64) return sign;
    uint64_t kept = shift == 64 ? 0 : sig >> shift;
    const uint64_t rest = shift == 64 ? sig : sig << (64 - shift);  // half weighs 2^63
    if (rest > kHalf || (rest == kHalf && (kept & 1))) ++kept;
    // The leading bit of `kept` (at fractionBits) adds one to the exponent
    // field, so a normal value packs as (target - 1) + kept; a carry out of
    // the significand, or a subnormal rounded up to the smallest normal,
    // raises the exponent by itself. A subnormal kept has no leading bit and
    // field 0 = target - 1.
    const uint64_t bits = (static_cast<uint64_t>(target - 1) << fractionBits) + kept;
    if (bits >= infinityBits) return sign | infinityBits;
    return sign | bits;
}

}  // namespace

namespace detail {

Float80 roundPackTiny(uint16_t sign, int32_t exp, uint64_t sig, uint64_t extra) {
    // With underflow masked the x87 denormalizes the exact value and rounds
    // it once at the subnormal position (whether tininess is detected before
    // or after rounding changes only the underflow flag, never the bits).
    // Shift to the scale of exponent 1, keeping the lost bits sticky.
    const u128 wide = shiftRightJam128((static_cast<u128>(sig) << 64) | extra, 1 - exp);
    sig = static_cast<uint64_t>(wide >> 64);
    extra = static_cast<uint64_t>(wide);
    // sig < 2^63 now, so rounding up cannot wrap; it can reach 2^63, the
    // smallest normal value (field 1).
    if (extra > kHalf || (extra == kHalf && (sig & 1))) ++sig;
    return Float80::fromBits(static_cast<uint16_t>(sign | (sig >> 63)), sig);
}

Float80 addSpecial(Float80 a, Float80 b, bool subtract) {
    const uint16_t seA = a.signAndExponent();
    const uint16_t seB = b.signAndExponent();
    if (isUnsupported(seA, a.significand()) || isUnsupported(seB, b.significand()) ||
        float80::isNaN(seA, a.significand()) || float80::isNaN(seB, b.significand()))
        return propagateNaN(a, b);
    // A NaN keeps its sign in a subtraction; an infinity does not.
    const uint16_t signB = signOf(seB) ^ (subtract ? kSignBit : 0);
    if (exponentOf(seA) == kExponentMask) {
        // inf - inf is invalid; inf + inf and inf + finite keep the infinity.
        if (exponentOf(seB) == kExponentMask && signOf(seA) != signB) return defaultNaN();
        return a;
    }
    return infinity(signB);
}

Float80 multiplySpecial(Float80 a, Float80 b) {
    if (isUnsupported(a.signAndExponent(), a.significand()) || isUnsupported(b.signAndExponent(), b.significand()) ||
        float80::isNaN(a.signAndExponent(), a.significand()) || float80::isNaN(b.signAndExponent(), b.significand()))
        return propagateNaN(a, b);
    // An infinity times zero is invalid, times anything else infinite.
    if (a.significand() == 0 || b.significand() == 0) return defaultNaN();
    return infinity(signOf(a.signAndExponent()) ^ signOf(b.signAndExponent()));
}

}  // namespace detail

Float80 operator/(Float80 a, Float80 b) {
    const uint16_t sign = signOf(a.se_) ^ signOf(b.se_);
    if (isSpecial(a.se_, a.sig_) || isSpecial(b.se_, b.sig_)) [[unlikely]] {
        if (isUnsupported(a.se_, a.sig_) || isUnsupported(b.se_, b.sig_) || float80::isNaN(a.se_, a.sig_) ||
            float80::isNaN(b.se_, b.sig_))
            return propagateNaN(a, b);
        const bool aIsInfinite = exponentOf(a.se_) == kExponentMask;
        const bool bIsInfinite = exponentOf(b.se_) == kExponentMask;
        // inf/inf is invalid; inf/finite is infinite, finite/inf a zero.
        if (aIsInfinite && bIsInfinite) return defaultNaN();
        return aIsInfinite ? infinity(sign) : zero(sign);
    }
    if (b.sig_ == 0) {
        // 0/0 is invalid; a non-zero value over zero is infinite (the
        // division-by-zero exception, masked).
        return a.sig_ == 0 ? defaultNaN() : infinity(sign);
    }
    if (a.sig_ == 0) return zero(sign);
    uint64_t sigA = a.sig_;
    uint64_t sigB = b.sig_;
    int32_t exp = unpackNormalized(a.se_, sigA) - unpackNormalized(b.se_, sigB) + kBias;
    // Long division in base 2^64: the quotient sigA * 2^64 / sigB has 65 bits
    // when sigA >= sigB (its top bit first, by subtraction), 64 otherwise.
    uint64_t sig;
    uint64_t extra;
    if (sigA >= sigB) {
        uint64_t remainder;
        const uint64_t q = divide128By64(sigA - sigB, 0, sigB, remainder);
        // Quotient 2^64 + q: the significand is its top 64 bits, q's last bit
        // the half, the remainder the sticky rest.
        sig = kLeadingBit | (q >> 1);
        extra = (q << 63) | (remainder != 0);
    } else {
        uint64_t remainder;
        // sigA >= 2^63 and sigB < 2^64: the quotient is at least 2^63.
        sig = divide128By64(sigA, 0, sigB, remainder);
        --exp;
        // The rest remainder/sigB < 1 against one half: 2 remainder vs sigB,
        // compared without overflow as remainder vs sigB - remainder. It is
        // never exactly one half: then 2 sigA = sigB (2 sig + 1) would need
        // more than 65 bits. So the rest is zero, below or above one half.
        if (remainder == 0) {
            extra = 0;
        } else {
            extra = remainder > sigB - remainder ? kHalf | 1 : 1;
        }
    }
    return roundPack(sign, exp, sig, extra);
}

Float80 Float80::squareRoot(Float80 x) {
    const uint16_t sign = signOf(x.se_);
    if (isSpecial(x.se_, x.sig_)) {
        if (float80::isNaNOrInvalid(fieldsOf(x))) return propagateNaN(x, x);
        return sign ? defaultNaN() : x;  // sqrt(-inf) is invalid
    }
    if (x.sig_ == 0) return x;  // sqrt(-0) = -0
    if (sign) return defaultNaN();
    uint64_t sig = x.sig_;
    const int32_t unbiased = unpackNormalized(x.se_, sig) - kBias;
    // x = sig * 2^(unbiased - 63) = m * 2^(2t) with m = sig << s, the shift s
    // (63 or 64) making the exponent even; 2^126 <= m < 2^128, so
    // 2^63 <= sqrt(m) < 2^64.
    const int s = ((unbiased - 63) & 1) ? 63 : 64;
    const int32_t t = (unbiased - 63 - s) / 2;  // exact: the numerator is even
    u128 remainder;
    const uint64_t root = squareRoot128(static_cast<u128>(sig) << s, remainder);
    // sqrt(m) - root >= 1/2 exactly when m >= root^2 + root + 1/4, i.e. when
    // the remainder exceeds root. It is never exactly 1/2 (the square root
    // of an integer is an integer or irrational), so the sticky bit only
    // marks an inexact result.
    const uint64_t extra = remainder > root ? (kHalf | 1) : (remainder != 0);
    // The result root * 2^t never lies in the subnormal range.
    return roundPack(0, t + kBias + 63, root, extra);
}

Float80 Float80::nearestIntegral(Float80 x) {
    if (isSpecial(x.se_, x.sig_)) {
        return float80::isNaNOrInvalid(fieldsOf(x)) ? propagateNaN(x, x) : x;
    }
    const uint16_t sign = signOf(x.se_);
    const int32_t exp = exponentOf(x.se_);
    // From 2^63 on every value is an integer.
    if (exp >= kBias + 63) return x;
    // Below one half (subnormals included): zero with x's sign.
    if (exp < kBias - 1 || x.sig_ == 0) return zero(sign);
    // The sig's lowest `fractionBits` bits are the fraction (1..64 of them).
    const int fractionBits = kBias + 63 - exp;
    if (fractionBits == 64) {
        // 1/2 <= |x| < 1: only above one half does it round to 1 (one half
        // itself goes to the even 0).
        return x.sig_ > kHalf ? Float80::fromBits(static_cast<uint16_t>(sign | kBias), kLeadingBit) : zero(sign);
    }
    const uint64_t unit = uint64_t{1} << fractionBits;
    const uint64_t fraction = x.sig_ & (unit - 1);
    const uint64_t half = unit >> 1;
    uint64_t sig = x.sig_ - fraction;
    if (fraction > half || (fraction == half && (sig & unit))) {
        sig += unit;
        if (sig == 0) return Float80::fromBits(static_cast<uint16_t>(sign | (exp + 1)), kLeadingBit);
    }
    if (sig == 0) return zero(sign);
    return Float80::fromBits(x.se_, sig);
}

Float80 Float80::scaled(Float80 x, int n) {
    if (isSpecial(x.se_, x.sig_)) {
        return float80::isNaNOrInvalid(fieldsOf(x)) ? propagateNaN(x, x) : x;
    }
    if (x.sig_ == 0) return x;
    uint64_t sig = x.sig_;
    // Beyond +-2^17 every result overflows or vanishes alike; the clamp keeps
    // the exponent arithmetic in range.
    const int32_t clamped = n > 100000 ? 100000 : n < -100000 ? -100000 : n;
    const int32_t exp = unpackNormalized(x.se_, sig) + clamped;
    return roundPack(signOf(x.se_), exp, sig, 0);
}

double Float80::narrowedToDouble() const { return std::bit_cast<double>(narrow<52, 1023>(se_, sig_)); }

float Float80::narrowedToSingle() const {
    return std::bit_cast<float>(static_cast<uint32_t>(narrow<23, 127>(se_, sig_)));
}

int64_t Float80::truncatedToInt64() const {
    // What the x87 stores for a NaN, an infinity or a value out of range:
    // the "integer indefinite", the most negative integer.
    constexpr auto kIndefinite = static_cast<int64_t>(kLeadingBit);
    if (isSpecial(se_, sig_)) return kIndefinite;
    const int32_t exp = exponentOf(se_);
    if (exp < kBias) return 0;                 // |x| < 1 (and subnormals, zeros)
    if (exp >= kBias + 63) return kIndefinite;  // |x| >= 2^63; -2^63 itself is this too
    const uint64_t magnitude = sig_ >> (kBias + 63 - exp);
    return signOf(se_) ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

}  // namespace ext::soft
