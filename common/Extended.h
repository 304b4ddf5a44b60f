#pragma once
// The extended-arithmetic layer: 80-bit extended values with one rounding per
// operation, and the floating-point errors raised at the operation that causes
// them.
//
// On x86-64 Linux `long double` is the x87 80-bit format and the default x87
// control word gives a 64-bit significand with round-to-nearest-even, so plain
// `long double` arithmetic is exactly one rounding per operation. All
// dependence on that format stays behind this header: a type alias, a few
// constants and the checked operations below.
//
// The x87 exceptions stay masked; errors are found by testing the result
// (an infinity from finite operands is an overflow, a NaN from non-NaN
// operands is an invalid operation), which is cheap enough for hot loops and
// leaves no flag or control-word change behind.

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/Exceptions.h"

namespace ext {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "long double must be the 80-bit x87 extended format");
static_assert(std::numeric_limits<double>::digits == 53);
static_assert(std::numeric_limits<float>::digits == 24);

// Constants, each the extended value nearest to the real number (the compiler
// rounds decimal literals correctly, to nearest).
inline constexpr Extended kLn2 = 0.693147180559945309417232121458176568L;
inline constexpr Extended kLog2E = 1.442695040888963407359924681001892137L;
inline constexpr Extended kPi = 3.141592653589793238462643383279502884L;
// Slightly above 1/3: 1/3 = 0.0101...b, the 65th bit rounds up.
inline constexpr Extended kOneThird = 1.0L / 3.0L;
// 0.1 plus about 1.36e-21.
inline constexpr Extended kOneTenth = 0.1L;

[[noreturn]] void raiseInvalidOp();
[[noreturn]] void raiseZeroDivide();
[[noreturn]] void raiseOverflow();

// Classifies a non-finite result r of an operation whose operands were a and
// b: an infinity made from finite operands is an overflow, a NaN made from
// non-NaN operands is an invalid operation; anything else only propagates.
void checkNonFinite(Extended r, Extended a, Extended b);

inline Extended checked(Extended r, Extended a, Extended b) {
    if (__builtin_expect(!std::isfinite(r), 0)) checkNonFinite(r, a, b);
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
        if (std::isfinite(a)) raiseZeroDivide();
    }
    return checked(a / b, a, b);
}

// Correctly rounded square root; a negative operand is invalid.
inline Extended sqrt(Extended x) {
    if (x < 0) raiseInvalidOp();
    return std::sqrt(x);
}

// log2 scaled by y in one x87 operation (FYL2X): y * log2(x), rounded once.
inline Extended fyl2x(Extended y, Extended x) {
    Extended r;
    asm("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

// 2^f - 1 formed directly (F2XM1), for |f| <= 1.
inline Extended f2xm1(Extended f) {
    Extended r;
    asm("f2xm1" : "=t"(r) : "0"(f));
    return r;
}

// Natural logarithm as ln 2 * log2 x with one rounding. ln 0 is a division
// by zero, ln of a negative value an invalid operation.
inline Extended ln(Extended x) {
    if (x == 0) raiseZeroDivide();
    if (x < 0) raiseInvalidOp();
    return fyl2x(kLn2, x);
}

// Nearest integer, ties to even, as an extended value.
inline Extended roundToIntegral(Extended x) { return __builtin_rintl(x); }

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
    if (!(r >= -2147483648.0L && r <= 2147483647.0L)) raiseInvalidOp();
    return static_cast<int32_t>(r);
}

// Narrowing, rounded to nearest even. A finite value too large for the
// format is an overflow; underflow passes silently.
inline double toDouble(Extended x) {
    const double d = static_cast<double>(x);
    if (__builtin_expect(std::isinf(d), 0) && std::isfinite(x)) raiseOverflow();
    return d;
}

inline float toSingle(Extended x) {
    const float f = static_cast<float>(x);
    if (__builtin_expect(std::isinf(f), 0) && std::isfinite(x)) raiseOverflow();
    return f;
}

// True while both units round as the programs' environment sets them: SSE
// to nearest with neither flush-to-zero nor denormals-are-zero, the x87 to
// nearest with the 64-bit significand. Code whose exactness is proven only
// for that setting checks it before taking a shortcut.
inline bool hasDefaultRounding() {
    uint32_t csr;
    uint16_t control;
    asm volatile("stmxcsr %0" : "=m"(csr));
    asm volatile("fnstcw %0" : "=m"(control));
    return (csr & 0xE040u) == 0 && (control & 0x0F00u) == 0x0300u;
}

// Puts the x87 and SSE units back into the programs' floating-point
// environment: exceptions masked, 64-bit significand (x87), round to nearest
// even, no flags raised. Run after every reported error.
void resetEnvironment();

}  // namespace ext
