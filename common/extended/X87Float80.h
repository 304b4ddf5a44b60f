// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hardware backend of the extended type: the x87 80-bit format, which is
// `long double` on x86-64. The default x87 control word gives a 64-bit
// significand and round-to-nearest-even, so every operation below is one
// correctly rounded x87 instruction.
//
// Only this file and the soft backend know how an extended value is held.
// The rest of the programs see `ext::Extended` (common/Extended.h).

#if !defined(__x86_64__) && !defined(__i386__)
#error "The x87 backend needs an x86 processor; configure with -DNL_EXTENDED=soft"
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/extended/Float80Format.h"

namespace ext::x87 {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format");

class Float80 {
public:
    constexpr Float80() = default;

    // Exact conversions: every 32- and 64-bit integer, double and float is
    // an extended value.
    constexpr Float80(int v) : v_(v) {}
    constexpr Float80(long v) : v_(v) {}
    constexpr Float80(long long v) : v_(v) {}
    constexpr Float80(unsigned v) : v_(v) {}
    constexpr Float80(unsigned long v) : v_(v) {}
    constexpr Float80(unsigned long long v) : v_(v) {}
    constexpr Float80(double v) : v_(v) {}
    constexpr Float80(float v) : v_(v) {}
    // A `long double` would otherwise slip in through double and lose bits.
    Float80(long double) = delete;

    // The value with these fields: bit 15 of signAndExponent is the sign,
    // bits 0-14 the biased exponent; the significand carries its leading bit
    // explicitly, as the format stores it (see Float80Format.h).
    static constexpr Float80 fromBits(uint16_t signAndExponent, uint64_t significand) {
        if (std::is_constant_evaluated()) return fromFields(signAndExponent, significand);
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &significand, 8);
        std::memcpy(bytes + 8, &signAndExponent, 2);
        Float80 r;
        std::memcpy(&r.v_, bytes, sizeof r.v_);
        return r;
    }

    uint16_t signAndExponent() const {
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &v_, sizeof bytes);
        uint16_t se;
        std::memcpy(&se, bytes + 8, 2);
        return se;
    }

    uint64_t significand() const {
        uint64_t s;
        std::memcpy(&s, &v_, 8);
        return s;
    }

    // The arithmetic, each operation rounded once to nearest even; overflow,
    // invalid operations and division by zero give infinities and NaNs with
    // the exceptions masked (the checked forms are in common/Extended.h).
    friend Float80 operator+(Float80 a, Float80 b) { return Float80(a.v_ + b.v_, 0); }
    friend Float80 operator-(Float80 a, Float80 b) { return Float80(a.v_ - b.v_, 0); }
    friend Float80 operator*(Float80 a, Float80 b) { return Float80(a.v_ * b.v_, 0); }
    friend Float80 operator/(Float80 a, Float80 b) { return Float80(a.v_ / b.v_, 0); }
    Float80 operator-() const { return Float80(-v_, 0); }
    Float80& operator+=(Float80 b) { return *this = *this + b; }
    Float80& operator-=(Float80 b) { return *this = *this - b; }
    Float80& operator*=(Float80 b) { return *this = *this * b; }
    Float80& operator/=(Float80 b) { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered, -0 equals +0.
    friend bool operator==(Float80 a, Float80 b) { return a.v_ == b.v_; }
    friend bool operator!=(Float80 a, Float80 b) { return a.v_ != b.v_; }
    friend bool operator<(Float80 a, Float80 b) { return a.v_ < b.v_; }
    friend bool operator<=(Float80 a, Float80 b) { return a.v_ <= b.v_; }
    friend bool operator>(Float80 a, Float80 b) { return a.v_ > b.v_; }
    friend bool operator>=(Float80 a, Float80 b) { return a.v_ >= b.v_; }

    // Square root, correctly rounded; a negative operand gives a NaN.
    static Float80 squareRoot(Float80 x) { return Float80(__builtin_sqrtl(x.v_), 0); }
    // The nearest integer, ties to even.
    static Float80 nearestIntegral(Float80 x) { return Float80(__builtin_rintl(x.v_), 0); }
    // x * 2^n, rounded once (only results in the subnormal range round).
    static Float80 scaled(Float80 x, int n) { return Float80(__builtin_scalbnl(x.v_, n), 0); }

    // Narrowing, rounded to nearest even; too large a value gives an
    // infinity, too small a subnormal or zero.
    double roundedToDouble() const { return static_cast<double>(v_); }
    float roundedToSingle() const { return static_cast<float>(v_); }
    // The integer value of an integral x with |x| < 2^63 (truncates others).
    int64_t truncatedToInt64() const { return static_cast<int64_t>(v_); }

private:
    constexpr Float80(long double v, int) : v_(v) {}

    // fromBits at compile time, by exact arithmetic: the significand is an
    // integer and the scaling a power of two, so no step rounds.
    static constexpr Float80 fromFields(uint16_t se, uint64_t sig) {
        const bool negative = float80::isNegative(se);
        long double v;
        if (float80::exponentField(se) == float80::kExponentMask) {
            v = (sig << 1) == 0 ? __builtin_huge_vall() : __builtin_nanl("");
        } else {
            // value = sig * 2^(max(e, 1) - bias - 63)
            int power = float80::significandScale(se);
            long double p = 1.0L;
            long double base = power < 0 ? 0.5L : 2.0L;
            for (int n = power < 0 ? -power : power; n != 0; n >>= 1) {
                if (n & 1) p *= base;
                if (n > 1) base *= base;
            }
            v = static_cast<long double>(sig) * p;
        }
        return Float80(negative ? -v : v, 0);
    }

    long double v_ = 0.0L;
};

}  // namespace ext::x87
