// Fuzzes the 48-bit real in both directions.
//
// Input: 10 bytes of an 80-bit extended value, then 6 bytes that serve both
// as the old contents of the destination of the narrowing and as a 48-bit
// real to widen.
//
// Narrowing: the widened result lies within half a unit of the 40-bit
// significand of the value, an exact half going away from zero, with the
// value's sign; a magnitude that rounds below 2^-128 gives +0 with all six
// bytes zero; one that rounds to 2^127 or more (infinities and NaNs included)
// raises EOverflow and leaves the destination's bytes as they were. The
// result is compared with a rounding formed independently in extended
// arithmetic, and narrowing it again changes nothing.
//
// Widening: exact, equal to the value the six bytes stand for, and narrowing
// it back gives the same bytes (all zero for a zero exponent byte).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/Exceptions.h"
#include "eulerlim/Real48.h"

using eulerlim::Real48;

namespace {

// Largest 48-bit real (2 - 2^-39) * 2^126, and the bounds at which rounding
// to 40 bits, ties away from zero, leaves the range.
const long double kOverflowFrom = std::ldexp(2.0L - std::ldexp(1.0L, -40), 126);
const long double kZeroBelow = std::ldexp(2.0L - std::ldexp(1.0L, -40), -129);

bool allZero(const Real48::Bytes& b) {
    for (uint8_t byte : b) {
        if (byte != 0) return false;
    }
    return true;
}

// The value the six bytes stand for, from the layout alone.
long double valueOf(const Real48::Bytes& b) {
    if (b[0] == 0) return 0.0L;
    uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | (i == 5 ? (b[i] & 0x7f) : b[i]);
    const long double magnitude =
        std::ldexp(static_cast<long double>((uint64_t{1} << 39) | fraction), b[0] - 129 - 39);
    return (b[5] & 0x80) ? -magnitude : magnitude;
}

// x rounded to a 40-bit significand, ties away from zero, for a normal x
// inside the range: the significand scaled to [2^39, 2^40) holds at most 24
// fraction bits, so adding one half and cutting the fraction are exact.
long double roundedTo40Bits(long double x) {
    const long double magnitude = std::fabs(x);
    const int e = std::ilogb(magnitude);
    const long double scaled = std::ldexp(magnitude, 39 - e);
    const long double rounded = std::floor(scaled + 0.5L);
    return std::copysign(std::ldexp(rounded, e - 39), x);
}

void checkNarrowing(long double x, const Real48::Bytes& before) {
    Real48 destination(before);
    bool overflow = false;
    try {
        destination = x;
    } catch (const EOverflow&) {
        overflow = true;
    }

    const long double magnitude = std::fabs(x);
    const bool outOfRange = !std::isfinite(x) || magnitude >= kOverflowFrom;
    if (overflow != outOfRange) std::abort();
    if (overflow) {
        if (destination.bytes() != before) std::abort();
        return;
    }

    const Real48::Bytes& bytes = destination.bytes();
    if (magnitude < kZeroBelow) {
        if (!allZero(bytes)) std::abort();
        return;
    }
    if (bytes[0] == 0) std::abort();
    if (((bytes[5] & 0x80) != 0) != std::signbit(x)) std::abort();

    const long double widened = destination.toExtended();
    // Within half a unit of the 40-bit significand (of the binade of x, or
    // of the next one up when the rounding carried into it).
    const long double unit = std::ldexp(1.0L, std::ilogb(magnitude) - 39);
    const long double error = std::fabs(widened - x);  // exact: the two are close
    if (error > unit / 2) std::abort();
    if (error == unit / 2 && std::fabs(widened) < magnitude) std::abort();  // ties away
    if (widened != roundedTo40Bits(x)) std::abort();

    if (static_cast<long double>(destination.toDouble()) != widened) std::abort();
    if (Real48::fromExtended(widened) != destination) std::abort();
}

void checkWidening(const Real48::Bytes& bytes) {
    const Real48 value(bytes);
    const long double widened = value.toExtended();
    if (bytes[0] == 0) {
        if (widened != 0 || std::signbit(widened)) std::abort();
    }
    if (widened != valueOf(bytes)) std::abort();
    if (static_cast<long double>(value.toDouble()) != widened) std::abort();

    const Real48 back = Real48::fromExtended(widened);
    if (bytes[0] == 0 ? !allZero(back.bytes()) : back.bytes() != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16) return 0;
    Real48::Bytes bytes;
    std::memcpy(bytes.data(), data + 10, 6);
    checkWidening(bytes);

    uint64_t significand;
    uint16_t signAndExponent;
    std::memcpy(&significand, data, 8);
    std::memcpy(&signAndExponent, data + 8, 2);
    // A non-zero exponent field without the explicit integer bit (unnormals,
    // pseudo-infinities, pseudo-NaNs) is no value that arithmetic produces;
    // the x87 refuses such operands.
    if ((signAndExponent & 0x7fff) != 0 && (significand >> 63) == 0) return 0;
    long double x = 0;
    std::memcpy(&x, data, 10);
    checkNarrowing(x, bytes);
    return 0;
}
