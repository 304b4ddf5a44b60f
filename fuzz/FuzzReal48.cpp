// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/Exceptions.h"
#include "eulerlim/Real48.h"
#include "fuzz/FuzzSupport.h"

using eulerlim::Real48;
using ext::Extended;

namespace {

// Largest 48-bit real (2 - 2^-39) * 2^126, and the bounds at which rounding
// to 40 bits, ties away from zero, leaves the range.
const Extended kOverflowFrom = ext::scale(Extended(2) - ext::scale(1, -40), 126);
const Extended kZeroBelow = ext::scale(Extended(2) - ext::scale(1, -40), -129);

// k with 2^k <= |x| < 2^(k+1), for a normal x.
int binaryExponent(Extended x) { return ext::binaryExponent(x); }

bool allZero(const Real48::Bytes& b) {
    for (uint8_t byte : b) {
        if (byte != 0) return false;
    }
    return true;
}

// The value the six bytes stand for, from the layout alone.
Extended valueOf(const Real48::Bytes& b) {
    if (b[0] == 0) return 0;
    uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | (i == 5 ? (b[i] & 0x7f) : b[i]);
    const Extended magnitude = ext::scale(Extended((uint64_t{1} << 39) | fraction), b[0] - 129 - 39);
    return (b[5] & 0x80) ? -magnitude : magnitude;
}

// x rounded to a 40-bit significand, ties away from zero, for a normal x
// inside the range: the significand scaled to [2^39, 2^40) holds at most 24
// fraction bits, so adding one half and cutting the fraction are exact.
Extended roundedTo40Bits(Extended x) {
    const Extended magnitude = ext::abs(x);
    const int e = binaryExponent(magnitude);
    const Extended scaled = ext::scale(magnitude, 39 - e);
    const Extended rounded = ext::floor(scaled + 0.5);
    const Extended r = ext::scale(rounded, e - 39);
    return ext::signBit(x) ? -r : r;
}

void checkNarrowing(Extended x, const Real48::Bytes& before) {
    Real48 destination(before);
    bool overflow = false;
    try {
        destination = x;
    } catch (const EOverflow&) {
        overflow = true;
    }

    const Extended magnitude = ext::abs(x);
    const bool outOfRange = !ext::isFinite(x) || magnitude >= kOverflowFrom;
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
    if (((bytes[5] & 0x80) != 0) != ext::signBit(x)) std::abort();

    const Extended widened = destination.toExtended();
    // Within half a unit of the 40-bit significand (of the binade of x, or
    // of the next one up when the rounding carried into it).
    const Extended unit = ext::scale(1, binaryExponent(magnitude) - 39);
    const Extended error = ext::abs(widened - x);  // exact: the two are close
    if (error > unit / 2) std::abort();
    if (error == unit / 2 && ext::abs(widened) < magnitude) std::abort();  // ties away
    if (widened != roundedTo40Bits(x)) std::abort();

    if (Extended(destination.toDouble()) != widened) std::abort();
    if (Real48::fromExtended(widened) != destination) std::abort();
}

void checkWidening(const Real48::Bytes& bytes) {
    const Real48 value(bytes);
    const Extended widened = value.toExtended();
    if (bytes[0] == 0) {
        if (widened != 0 || ext::signBit(widened)) std::abort();
    }
    if (widened != valueOf(bytes)) std::abort();
    if (Extended(value.toDouble()) != widened) std::abort();

    const Real48 back = Real48::fromExtended(widened);
    if (bytes[0] == 0 ? !allZero(back.bytes()) : back.bytes() != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16) return 0;
    Real48::Bytes bytes;
    std::memcpy(bytes.data(), data + 10, 6);
    checkWidening(bytes);

    const Extended x = fuzzsupport::extendedFromBytes(data);
    // A non-zero exponent field without the explicit integer bit (unnormals,
    // pseudo-infinities, pseudo-NaNs) is no value that arithmetic produces;
    // the x87 refuses such operands.
    if (ext::float80::exponentField(x.signAndExponent()) != 0 && !ext::float80::hasLeadingBit(x.significand())) return 0;
    checkNarrowing(x, bytes);
    return 0;
}
