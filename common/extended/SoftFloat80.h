#pragma once
// The software backend of the extended type: the x87 80-bit format computed
// with 64- and 128-bit integers, giving the x87's results bit for bit on any
// processor: 64-bit significand with its leading bit stored, 15-bit exponent
// (bias 16383), round to nearest with ties to even, gradual underflow, signed
// zeros and infinities. A NaN keeps its sign; its payload may differ from
// the x87's.
//
// Only this file and the x87 backend know how an extended value is held.
// The rest of the programs see `ext::Extended` (common/Extended.h).

#include <bit>
#include <cstdint>

namespace ext::soft {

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
    // bits 0-14 the biased exponent (bias 16383); the significand carries its
    // leading bit explicitly, as the format stores it.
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
    friend Float80 operator+(Float80 a, Float80 b);
    friend Float80 operator-(Float80 a, Float80 b);
    friend Float80 operator*(Float80 a, Float80 b);
    friend Float80 operator/(Float80 a, Float80 b);
    constexpr Float80 operator-() const { return fromBits(se_ ^ 0x8000, sig_); }
    Float80& operator+=(Float80 b) { return *this = *this + b; }
    Float80& operator-=(Float80 b) { return *this = *this - b; }
    Float80& operator*=(Float80 b) { return *this = *this * b; }
    Float80& operator/=(Float80 b) { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered, -0 equals +0.
    friend bool operator==(Float80 a, Float80 b);
    friend bool operator!=(Float80 a, Float80 b) { return !(a == b); }
    friend bool operator<(Float80 a, Float80 b);
    friend bool operator<=(Float80 a, Float80 b);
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
    double roundedToDouble() const;
    float roundedToSingle() const;
    // The integer value of an integral x with |x| < 2^63 (truncates others).
    int64_t truncatedToInt64() const;

private:
    static constexpr Float80 fromUnsigned(uint64_t v, bool negative) {
        const uint16_t sign = negative ? 0x8000 : 0;
        if (v == 0) return fromBits(sign, 0);
        const int shift = std::countl_zero(v);
        return fromBits(static_cast<uint16_t>(sign | (16383 + 63 - shift)), v << shift);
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
            return fromBits(sign | 0x7FFF, (uint64_t{1} << 63) | payload);
        }
        if (e == 0) {
            if (fraction == 0) return fromBits(sign, 0);
            // A subnormal double is normal in extended: fraction * 2^-1074.
            const int shift = std::countl_zero(fraction);
            return fromBits(static_cast<uint16_t>(sign | (16383 - 1074 + 63 - shift)), fraction << shift);
        }
        return fromBits(static_cast<uint16_t>(sign | (e - 1023 + 16383)), (uint64_t{1} << 63) | (fraction << 11));
    }

    uint64_t sig_ = 0;
    uint16_t se_ = 0;
};

}  // namespace ext::soft
