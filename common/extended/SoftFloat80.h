// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The software backend of the extended type: the x87 80-bit format computed
// with 64- and 128-bit integers, giving the x87's results bit for bit on any
// processor: 64-bit significand with its leading bit stored, 15-bit exponent,
// round to nearest with ties to even, gradual underflow, signed zeros and
// infinities. NaN operands and the encodings the x87 refuses (unnormals,
// pseudo-infinities, pseudo-NaNs) follow the NaN rules of Float80Format.h,
// as on the x87; pseudo-denormals are read by their value, as the x87 reads
// them.
//
// Only this file and the x87 backend know how an extended value is held.
// The rest of the programs see `ext::Extended` (common/Extended.h).

#include "common/BitCast.h"
#include <cstdint>
#include <utility>

#include "common/extended/Float80Format.h"

namespace ext::soft {

class Float80;

// The hot paths, inline (defined below the class); the special operands and
// the rarer steps are in SoftFloat80.cpp.
namespace detail {
inline bool isSpecial(uint16_t se, uint64_t sig);
inline Float80 addFinite(uint16_t seA, uint64_t sigA, uint16_t seB, uint64_t sigB);
Float80 addSpecial(Float80 a, Float80 b, bool subtract);
inline Float80 multiplyFinite(Float80 a, Float80 b);
Float80 multiplySpecial(Float80 a, Float80 b);
inline bool isUnordered(Float80 x);
inline __int128 orderKey(Float80 x);
template <int fractionBits, int bias>
inline bool narrowNormal(uint16_t se, uint64_t sig, uint64_t& bits);

// (high:low) / divisor for high < divisor, so that the quotient fits in 64
// bits; also gives the remainder. Long division in base 2^32 (Knuth's
// algorithm D): each digit is estimated by one 64/32-bit division and
// corrected at most twice, so it needs only the processor's 64-bit division,
// where a 128-bit division would be a library routine (in WebAssembly, one
// that loops bit by bit). The division of the backend uses it wherever the
// processor has no 128/64 instruction.
uint64_t divide128By64InHalves(uint64_t high, uint64_t low, uint64_t divisor, uint64_t& remainder);
}  // namespace detail

class Float80 {
public:
    constexpr Float80() = default;

    // Exact conversions: every 32- and 64-bit integer, double and float is
    // an extended value.
    constexpr Float80(int v) : Float80(static_cast<long long>(v)) {}
    constexpr Float80(long v) : Float80(static_cast<long long>(v)) {}
    constexpr Float80(long long v) {
        const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        *this = fromUnsigned(magnitude, v < 0);
    }
    constexpr Float80(unsigned v) : Float80(static_cast<unsigned long long>(v)) {}
    constexpr Float80(unsigned long v) : Float80(static_cast<unsigned long long>(v)) {}
    constexpr Float80(unsigned long long v) { *this = fromUnsigned(v, false); }
    constexpr Float80(double v) { *this = fromDouble(v); }
    constexpr Float80(float v) : Float80(static_cast<double>(v)) {}
    // A `long double` would otherwise slip in through double and lose bits.
    Float80(long double) = delete;

    // The value with these fields: bit 15 of signAndExponent is the sign,
    // bits 0-14 the biased exponent; the significand carries its leading bit
    // explicitly, as the format stores it (see Float80Format.h).
    static constexpr Float80 fromBits(uint16_t signAndExponent, uint64_t significand) {
        Float80 r;
        r.se_ = signAndExponent;
        r.sig_ = significand;
        return r;
    }
    constexpr uint16_t signAndExponent() const { return se_; }
    constexpr uint64_t significand() const { return sig_; }

    // The arithmetic, each operation rounded once to nearest even; overflow,
    // invalid operations and division by zero give infinities and NaNs, as
    // the x87 does with its exceptions masked.
    friend Float80 operator+(Float80 a, Float80 b) {
        if (detail::isSpecial(a.se_, a.sig_) || detail::isSpecial(b.se_, b.sig_)) [[unlikely]]
            return detail::addSpecial(a, b, false);
        return detail::addFinite(a.se_, a.sig_, b.se_, b.sig_);
    }
    friend Float80 operator-(Float80 a, Float80 b) {
        if (detail::isSpecial(a.se_, a.sig_) || detail::isSpecial(b.se_, b.sig_)) [[unlikely]]
            return detail::addSpecial(a, b, true);
        return detail::addFinite(a.se_, a.sig_, b.se_ ^ 0x8000, b.sig_);
    }
    friend Float80 operator*(Float80 a, Float80 b) {
        if (detail::isSpecial(a.se_, a.sig_) || detail::isSpecial(b.se_, b.sig_)) [[unlikely]]
            return detail::multiplySpecial(a, b);
        return detail::multiplyFinite(a, b);
    }
    friend Float80 operator/(Float80 a, Float80 b);
    constexpr Float80 operator-() const { return fromBits(se_ ^ 0x8000, sig_); }
    Float80& operator+=(Float80 b) { return *this = *this + b; }
    Float80& operator-=(Float80 b) { return *this = *this - b; }
    Float80& operator*=(Float80 b) { return *this = *this * b; }
    Float80& operator/=(Float80 b) { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered, -0 equals +0.
    friend bool operator==(Float80 a, Float80 b) {
        return !detail::isUnordered(a) && !detail::isUnordered(b) && detail::orderKey(a) == detail::orderKey(b);
    }
    friend bool operator!=(Float80 a, Float80 b) { return !(a == b); }
    friend bool operator<(Float80 a, Float80 b) {
        return !detail::isUnordered(a) && !detail::isUnordered(b) && detail::orderKey(a) < detail::orderKey(b);
    }
    friend bool operator<=(Float80 a, Float80 b) {
        return !detail::isUnordered(a) && !detail::isUnordered(b) && detail::orderKey(a) <= detail::orderKey(b);
    }
    friend bool operator>(Float80 a, Float80 b) { return b < a; }
    friend bool operator>=(Float80 a, Float80 b) { return b <= a; }

    // Square root, correctly rounded; a negative operand gives a NaN.
    static Float80 squareRoot(Float80 x);
    // The nearest integer, ties to even.
    static Float80 nearestIntegral(Float80 x);
    // x * 2^n, rounded once (only results in the subnormal range round).
    static Float80 scaled(Float80 x, int n);

    // Narrowing, rounded to nearest even; too large a value gives an
    // infinity, too small a subnormal or zero.
    double roundedToDouble() const {
        uint64_t bits;
        if (detail::narrowNormal<52, 1023>(se_, sig_, bits)) [[likely]]
            return std::bit_cast<double>(bits);
        return narrowedToDouble();
    }
    float roundedToSingle() const {
        uint64_t bits;
        if (detail::narrowNormal<23, 127>(se_, sig_, bits)) [[likely]]
            return std::bit_cast<float>(static_cast<uint32_t>(bits));
        return narrowedToSingle();
    }
    // The integer value of an integral x with |x| < 2^63 (truncates others).
    int64_t truncatedToInt64() const;

private:
    // The narrowing of every other value (in SoftFloat80.cpp).
    double narrowedToDouble() const;
    float narrowedToSingle() const;

    static constexpr Float80 fromUnsigned(uint64_t v, bool negative) {
        const uint16_t sign = negative ? 0x8000 : 0;
        if (v == 0) return fromBits(sign, 0);
        const int shift = std::countl_zero(v);
        return fromBits(static_cast<uint16_t>(sign | float80::fieldOfExponent(63 - shift)), v << shift);
    }

    static constexpr Float80 fromDouble(double d) {
        const uint64_t bits = std::bit_cast<uint64_t>(d);
        const uint16_t sign = (bits >> 63) ? 0x8000 : 0;
        const int e = static_cast<int>((bits >> 52) & 0x7FF);
        const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
        if (e == 0x7FF) {
            // Infinity, or a NaN whose payload moves to the top as the x87
            // loads it (a signalling NaN becomes quiet).
            const uint64_t payload = fraction == 0 ? 0 : (fraction << 11) | (uint64_t{1} << 62);
            return fromBits(sign | float80::kExponentMask, float80::kLeadingBit | payload);
        }
        if (e == 0) {
            if (fraction == 0) return fromBits(sign, 0);
            // A subnormal double is normal in extended: fraction * 2^-1074.
            const int shift = std::countl_zero(fraction);
            return fromBits(static_cast<uint16_t>(sign | float80::fieldOfExponent(-1074 + 63 - shift)), fraction << shift);
        }
        return fromBits(static_cast<uint16_t>(sign | float80::fieldOfExponent(e - 1023)), float80::kLeadingBit | (fraction << 11));
    }

    uint64_t sig_ = 0;
    uint16_t se_ = 0;
};

namespace detail {

using u128 = unsigned __int128;

inline constexpr uint16_t kSignBit = float80::kSignBit;
inline constexpr int32_t kExponentMask = float80::kExponentMask;
inline constexpr int32_t kBias = float80::kExponentBias;
inline constexpr uint64_t kLeadingBit = float80::kLeadingBit;
// The weight of the top bit of the "extra" word kept below a significand:
// half a unit in its last place.
inline constexpr uint64_t kHalf = uint64_t{1} << 63;

inline uint16_t signOf(uint16_t se) { return float80::signOf(se); }
inline int32_t exponentOf(uint16_t se) { return float80::exponentField(se); }

// An infinity, a NaN, or an encoding the x87 refuses as an operand (an
// "unnormal", a pseudo-infinity or pseudo-NaN: the leading bit clear with a
// non-zero exponent field): everything the fast paths leave to the
// special-case functions.
inline bool isSpecial(uint16_t se, uint64_t sig) {
    return exponentOf(se) == kExponentMask || float80::isInvalidEncoding(se, sig);
}

inline int countLeadingZeros128(u128 x) {
    const auto high = static_cast<uint64_t>(x >> 64);
    return high ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(x));
}

// x >> count, with every bit shifted out ORed into bit 0 ("jamming"), so that
// the result still tells an exact value from one just above it.
inline u128 shiftRightJam128(u128 x, int count) {
    if (count == 0) return x;
    if (count >= 128) return x != 0;
    return (x >> count) | ((x << (128 - count)) != 0);
}

// roundPack for a result below exponent 1 (in SoftFloat80.cpp).
Float80 roundPackTiny(uint16_t sign, int32_t exp, uint64_t sig, uint64_t extra);

// Rounds the exact value (sig + extra / 2^64) * 2^(exp - bias - 63), sig with
// its leading bit set, once to nearest even, and packs it: below exponent 1
// at the subnormal position, beyond the largest exponent to an infinity.
// `extra` holds the bits below the significand; its bit 63 weighs half a unit
// in the last place, and its bit 0 is set whenever any lower bit was.
inline Float80 roundPack(uint16_t sign, int32_t exp, uint64_t sig, uint64_t extra) {
    if (exp <= 0) [[unlikely]]
        return roundPackTiny(sign, exp, sig, extra);
    // Nearest, ties to the even significand.
    if (extra > kHalf || (extra == kHalf && (sig & 1))) {
        ++sig;
        if (sig == 0) {
            // All ones rounded up: 2^64 = 2^63 at the next exponent.
            sig = kLeadingBit;
            ++exp;
        }
    }
    if (exp >= kExponentMask) [[unlikely]]
        return Float80::fromBits(static_cast<uint16_t>(sign | kExponentMask), kLeadingBit);
    return Float80::fromBits(static_cast<uint16_t>(sign | exp), sig);
}

// a + b for finite, supported operands, b's sign already flipped for a
// subtraction. A field of 0 reads on the scale of exponent 1.
inline Float80 addFinite(uint16_t seA, uint64_t sigA, uint16_t seB, uint64_t sigB) {
    int32_t expA = exponentOf(seA) | (exponentOf(seA) == 0);
    int32_t expB = exponentOf(seB) | (exponentOf(seB) == 0);
    // Larger magnitude first: its sign is the sign of the result, and the
    // difference of magnitudes is never negative.
    if (expA < expB || (expA == expB && sigA < sigB)) {
        std::swap(expA, expB);
        std::swap(sigA, sigB);
        std::swap(seA, seB);
    }
    const bool sameSign = signOf(seA) == signOf(seB);
    const int32_t distance = expA - expB;
    if (distance < 64 && (sigA & kLeadingBit)) [[likely]] {
        // The common case, in two words: A normal, and B shifted right by
        // fewer than 64 places, so that (sigB : 0) >> distance keeps every
        // bit of B in (high : low). The sums and differences are exact; the
        // rounding sees them as the code below would.
        const uint64_t high = sigB >> distance;
        const uint64_t low = distance == 0 ? 0 : sigB << (64 - distance);
        if (sameSign) {
            uint64_t sig;
            const bool carry = __builtin_add_overflow(sigA, high, &sig);
            if (!carry) return roundPack(signOf(seA), expA, sig, low);
            // The sum has 65 bits: one place right, the bit shifted out
            // kept as sticky.
            return roundPack(signOf(seA), expA + 1, kLeadingBit | (sig >> 1), (sig << 63) | (low >> 1) | (low & 1));
        }
        // A - B >= 0: the low word borrows from the high one unless B's
        // shifted-out part is zero. A difference that lost its leading bit
        // (cancellation, a zero among them) goes the general way below.
        const uint64_t restLow = -low;
        const uint64_t restHigh = sigA - high - (low != 0);
        if (restHigh & kLeadingBit) return roundPack(signOf(seA), expA, restHigh, restLow);
    }
    // 63 bits below each significand and one bit of headroom for the carry;
    // the integers weigh 2^(expA - bias - 126).
    const u128 wideA = static_cast<u128>(sigA) << 63;
    const u128 wideB = shiftRightJam128(static_cast<u128>(sigB) << 63, expA - expB);
    // B only loses bits if the exponents differ by 64 or more; then A has
    // its leading bit set, the difference loses at most one leading bit, and
    // the jammed bit stays far below the rounding position.
    u128 r = sameSign ? wideA + wideB : wideA - wideB;
    if (r == 0) {
        // Exact cancellation gives +0 when rounding to nearest; the sum of
        // two zeros of the same sign keeps it.
        return Float80::fromBits(sameSign ? signOf(seA) : 0, 0);
    }
    const int shift = countLeadingZeros128(r);
    r <<= shift;
    // r's bit 127 is the leading bit: exponent expA + 1 - shift. A result
    // below exponent 1 (only from subnormal sums, which are exact) goes back
    // to the subnormal position in roundPack.
    return roundPack(signOf(seA), expA + 1 - shift, static_cast<uint64_t>(r >> 64), static_cast<uint64_t>(r));
}

// a * b for finite, supported operands.
inline Float80 multiplyFinite(Float80 a, Float80 b) {
    const uint16_t sign = signOf(a.signAndExponent()) ^ signOf(b.signAndExponent());
    uint64_t sigA = a.significand();
    uint64_t sigB = b.significand();
    if (sigA == 0 || sigB == 0) return Float80::fromBits(sign, 0);
    int32_t expA = exponentOf(a.signAndExponent());
    int32_t expB = exponentOf(b.signAndExponent());
    // A subnormal moved up to its leading bit, its exponent lowered to match.
    if (expA == 0) {
        const int shift = std::countl_zero(sigA);
        sigA <<= shift;
        expA = 1 - shift;
    }
    if (expB == 0) {
        const int shift = std::countl_zero(sigB);
        sigB <<= shift;
        expB = 1 - shift;
    }
    // The exact product, 2^126 <= p < 2^128, weighs
    // 2^(expA + expB - 2*bias - 126): with its leading bit at 127 the
    // exponent is expA + expB - bias + 1.
    u128 p = static_cast<u128>(sigA) * sigB;
    int32_t exp = expA + expB - kBias + 1;
    if (!(p >> 127)) {
        p <<= 1;
        --exp;
    }
    return roundPack(sign, exp, static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p));
}

// Comparisons by a signed 128-bit key: the magnitude as exponent and
// significand (a pseudo-denormal at exponent 1, where its value is), negated
// for a negative value, so that -0 and +0 both give 0. NaNs and the refused
// encodings are unordered (the x87 compares them as unordered).
inline bool isUnordered(Float80 x) {
    return isSpecial(x.signAndExponent(), x.significand()) &&
           !(exponentOf(x.signAndExponent()) == kExponentMask && x.significand() == kLeadingBit);
}

inline __int128 orderKey(Float80 x) {
    const uint16_t se = x.signAndExponent();
    const uint64_t sig = x.significand();
    const int32_t exp = exponentOf(se) | static_cast<int32_t>(exponentOf(se) == 0 && (sig >> 63));
    const auto magnitude = static_cast<__int128>((static_cast<u128>(exp) << 64) | sig);
    return signOf(se) ? -magnitude : magnitude;
}

// Narrowing to a binary format with `fractionBits` stored fraction bits and
// exponent bias `bias` (double: 52, 1023; single: 23, 127) in the common
// case: a normal extended value whose exponent is a normal one of the narrow
// format. Gives false for every other value.
template <int fractionBits, int bias>
inline bool narrowNormal(uint16_t se, uint64_t sig, uint64_t& bits) {
    constexpr int exponentBits = fractionBits == 52 ? 11 : 8;
    constexpr uint64_t infinityBits = ((uint64_t{1} << exponentBits) - 1) << fractionBits;
    const int32_t target = exponentOf(se) - kBias + bias;  // biased in the narrow format
    if (static_cast<uint32_t>(target - 1) >= (infinityBits >> fractionBits) - 1 || !(sig & kLeadingBit)) return false;
    // Keep fractionBits + 1 bits, the leading one included; the rest
    // decides, nearest with ties to even.
    constexpr int shift = 63 - fractionBits;
    uint64_t kept = sig >> shift;
    const uint64_t rest = sig << (64 - shift);  // half weighs 2^63
    if (rest > kHalf || (rest == kHalf && (kept & 1))) ++kept;
    // The leading bit of `kept` adds one to the exponent field, a carry out
    // of the significand one more; past the largest exponent: infinity.
    const uint64_t magnitude = (static_cast<uint64_t>(target - 1) << fractionBits) + kept;
    bits = (static_cast<uint64_t>(se >> 15) << (fractionBits + exponentBits)) |
           (magnitude >= infinityBits ? infinityBits : magnitude);
    return true;
}

}  // namespace detail

}  // namespace ext::soft
