// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 48-bit real: six bytes, least significant first.
//
//   byte 0      biased exponent e (bias 129); e = 0 means zero
//   bytes 1..4  fraction bits 0..31
//   byte 5      fraction bits 32..38 in bits 0..6, the sign in bit 7
//
// For e = 1..255 the value is (-1)^sign * 2^(e-129) * (1 + fraction/2^39):
// a 40-bit significand with a hidden leading one. There are no infinities,
// NaNs, subnormals or negative zero. All arithmetic on these values is done
// in extended; the only way into the format is narrowing from extended.

#include <array>
#include <cstdint>

#include "common/Extended.h"

namespace eulerlim {

class Real48 {
public:
    using Bytes = std::array<uint8_t, 6>;

    // +0.
    constexpr Real48() = default;
    constexpr explicit Real48(const Bytes& bytes) : bytes_(bytes) {}

    // Rounds to the 40-bit significand, to nearest with ties away from zero.
    // A magnitude below 2^-128 after rounding gives +0 without an error; one
    // of 2^127 or more (infinities and NaNs included) raises EOverflow.
    static Real48 fromExtended(ext::Extended value);

    // Narrowing assignment: on overflow the error is raised and this value
    // keeps its old bytes.
    Real48& operator=(ext::Extended value) { return *this = fromExtended(value); }
    Real48& operator=(const Real48&) = default;

    // Exact widenings; an exponent byte of zero gives +0.
    ext::Extended toExtended() const;
    double toDouble() const;

    const Bytes& bytes() const { return bytes_; }

    friend bool operator==(const Real48&, const Real48&) = default;

private:
    Bytes bytes_{};
};

}  // namespace eulerlim
