// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The extended-arithmetic layer: 80-bit extended values with one rounding per
// operation, and the floating-point errors raised at the operation that
// causes them.
//
// `ext::Extended` is the one type for extended values. It is held by one of
// two backends, chosen when the project is configured (NL_EXTENDED):
//   x87   the processor's own 80-bit arithmetic (x86 only);
//   soft  the same format computed with integers, bit for bit as the x87
//         computes it, on any processor.
// Code outside the layer reaches the format only through fromBits() and the
// signAndExponent()/significand() accessors, never through the bytes of a
// `long double`.
//
// The operators + - * / are the plain operations: an overflow gives an
// infinity, an invalid operation a NaN. add, sub, mul and div are the checked
// forms, which raise the programs' errors instead; errors are found by
// testing the result, which is cheap enough for hot loops and leaves no flag
// or control-word change behind.

#include <cstdint>

#include "common/Exceptions.h"
#include "common/extended/Float80Format.h"

#if defined(NL_EXTENDED_SOFT) && NL_EXTENDED_SOFT
#include "common/extended/SoftFloat80.h"
namespace ext {
using Extended = soft::Float80;
}
#else
#include "common/extended/X87Float80.h"
namespace ext {
using Extended = x87::Float80;
}
#endif

namespace ext {

// The value with these fields: bit 15 of signAndExponent is the sign, bits
// 0-14 the biased exponent; the 64-bit significand carries its leading bit
// explicitly (the format is described in common/extended/Float80Format.h).
constexpr Extended fromBits(uint16_t signAndExponent, uint64_t significand) {
    return Extended::fromBits(signAndExponent, significand);
}
constexpr Extended fromFields(float80::Fields f) { return Extended::fromBits(f.signAndExponent, f.significand); }
inline float80::Fields fieldsOf(Extended x) { return {x.signAndExponent(), x.significand()}; }

inline constexpr uint16_t kExponentMask = float80::kExponentMask;
inline constexpr uint16_t kSignBit = float80::kSignBit;
inline constexpr int kExponentBias = float80::kExponentBias;

// Constants, each the extended value nearest to the real number.
inline constexpr Extended kLn2 = fromBits(0x3FFE, 0xB17217F7D1CF79ACull);
inline constexpr Extended kLog2E = fromBits(0x3FFF, 0xB8AA3B295C17F0BCull);
inline constexpr Extended kPi = fromBits(0x4000, 0xC90FDAA22168C235ull);
// Slightly above 1/3: 1/3 = 0.0101...b, the 65th bit rounds up.
inline constexpr Extended kOneThird = fromBits(0x3FFD, 0xAAAAAAAAAAAAAAABull);
// 0.1 plus about 1.36e-21.
inline constexpr Extended kOneTenth = fromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDull);
// The largest finite value, (2 - 2^-63) * 2^kMaxExponent, and the infinity.
inline constexpr Extended kLargest = fromBits(0x7FFE, ~0ull);
inline constexpr Extended kInfinity = fromBits(0x7FFF, 0x8000000000000000ull);
// The quiet NaN the x87 makes for an invalid operation (sign set).
inline constexpr Extended kNaN = fromFields(float80::kDefaultNaN);

// Classification, from the fields. An exponent of all ones with anything but
// the bare leading bit is a NaN (the pseudo-NaNs and pseudo-infinities the
// x87 rejects included).
inline bool isNaN(Extended x) { return float80::isNaNField(x.signAndExponent(), x.significand()); }
inline bool isInf(Extended x) { return float80::isInfinity(x.signAndExponent(), x.significand()); }
inline bool isFinite(Extended x) { return float80::exponentField(x.signAndExponent()) != kExponentMask; }
inline bool signBit(Extended x) { return float80::isNegative(x.signAndExponent()); }
inline Extended abs(Extended x) {
    return fromBits(static_cast<uint16_t>(float80::exponentField(x.signAndExponent())), x.significand());
}
inline float80::Class classify(Extended x) { return float80::classify(x.signAndExponent(), x.significand()); }
// k with 2^k <= |x| < 2^(k+1) for a normal x (as std::ilogb).
inline int binaryExponent(Extended x) { return float80::unbiasedExponent(x.signAndExponent()); }


[[noreturn]] void raiseInvalidOp();
[[noreturn]] void raiseZeroDivide();
[[noreturn]] void raiseOverflow();

// Classifies a non-finite result r of an operation whose operands were a and
// b: an infinity made from finite operands is an overflow, a NaN made from
// non-NaN operands is an invalid operation; anything else only propagates.
void checkNonFinite(Extended r, Extended a, Extended b);

inline Extended checked(Extended r, Extended a, Extended b) {
    if (__builtin_expect(!isFinite(r), 0)) checkNonFinite(r, a, b);
    return r;
}

inline Extended add(Extended a, Extended b) { return checked(a + b, a, b); }
inline Extended sub(Extended a, Extended b) { return checked(a - b, a, b); }
inline Extended mul(Extended a, Extended b) { return checked(a * b, a, b); }

// a / b; 0/0 is an invalid operation, a finite non-zero a over zero a
// division by zero (as the x87 flags them).
inline Extended div(Extended a, Extended b) {
    if (__builtin_expect(b == 0, 0)) {
        if (a == 0) raiseInvalidOp();
        if (isFinite(a)) raiseZeroDivide();
    }
    return checked(a / b, a, b);
}

// Correctly rounded square root; a negative operand is invalid.
inline Extended sqrt(Extended x) {
    if (x < 0) raiseInvalidOp();
    return Extended::squareRoot(x);
}

// The nearest integer, ties to even, as an extended value.
inline Extended roundToIntegral(Extended x) { return Extended::nearestIntegral(x); }

// The largest integer not above x.
inline Extended floor(Extended x) {
    const Extended r = roundToIntegral(x);
    return r > x ? r - 1 : r;
}

// x * 2^n with one rounding.
inline Extended scale(Extended x, int n) { return Extended::scaled(x, n); }

// The two transcendental steps, correctly rounded on every backend (computed
// with MPFR, not with the x87's FYL2X and F2XM1, whose last bit differs from
// the correctly rounded one for some arguments and between processors).
//   mulLog2(y, x) = y * log2 x, rounded once;
//   exp2m1(f)     = 2^f - 1, for |f| <= 1.
// NaN operands and the invalid encodings follow the NaN rules of
// Float80Format.h, as the arithmetic operators of both backends do.
Extended mulLog2(Extended y, Extended x);
Extended exp2m1(Extended f);

// Natural logarithm as ln 2 * log2 x with one rounding (ln 2 the extended
// constant). ln 0 is a division by zero, ln of a negative value an invalid
// operation.
inline Extended ln(Extended x) {
    if (x == 0) raiseZeroDivide();
    if (x < 0) raiseInvalidOp();
    return mulLog2(kLn2, x);
}

// e^p as a power of two:
//   t = p * log2 e (rounded), r = t rounded to an integer (ties to even),
//   f = t - r (exact, |f| <= 1/2), g = 2^f - 1 (directly), h = g + 1 (rounded),
//   result = h * 2^r (exact scaling).
// A result beyond the extended range is an overflow; one below it underflows
// silently.
Extended exp(Extended p);

// Nearest 32-bit signed integer, ties to even. A value whose rounded result
// lies outside the 32-bit range, and a NaN or infinity, is an invalid
// operation.
inline int32_t roundToInt32(Extended x) {
    const Extended r = roundToIntegral(x);
    if (!(r >= Extended(-2147483648LL) && r <= Extended(2147483647))) raiseInvalidOp();
    return static_cast<int32_t>(r.truncatedToInt64());
}

// Narrowing, rounded to nearest even. A finite value too large for the
// format is an overflow; underflow passes silently.
inline double toDouble(Extended x) {
    const double d = x.roundedToDouble();
    if (__builtin_expect(__builtin_isinf(d), 0) && isFinite(x)) raiseOverflow();
    return d;
}

inline float toSingle(Extended x) {
    const float f = x.roundedToSingle();
    if (__builtin_expect(__builtin_isinf(f), 0) && isFinite(x)) raiseOverflow();
    return f;
}

// True while the processor's floating-point units round as the programs'
// environment sets them: to nearest, with neither flush-to-zero nor
// denormals-are-zero (and, on x86, the x87 at its 64-bit significand). Code
// whose exactness is proven only for that setting checks it before taking a
// shortcut.
bool hasDefaultRounding();

// Puts the floating-point units back into the programs' environment:
// exceptions masked, round to nearest even, no flags raised (on x86 also
// the x87's 64-bit significand). Run after every reported error.
void resetEnvironment();

}  // namespace ext
