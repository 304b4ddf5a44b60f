// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The inside of an explanation (common/ExactValue.h), shared by its parts:
// the layout of each format and a stored value taken apart into its kind and
// magnitude (Decoding.cpp), and the error against a target (TargetError.cpp).

#include <optional>

#include "common/ExactValue.h"

namespace exact::detail {

using u128 = unsigned __int128;

// The layout of a floating format (Int32: 32 bits, no exponent).
struct Layout {
    int exponentBits;
    int fieldBits;  // width of the stored significand or fraction field
    int precision;  // significand bits, the leading one included
    int bias;
    bool hidden;      // the leading one is not stored
    bool specials;    // the all-ones exponent holds infinities and NaNs
    bool subnormals;  // exponent 0 holds the subnormals (else it means zero)
};

Layout LayoutOf(Format f);

// |value| = m * 2^q, m below 2^precision.
struct Magnitude {
    u128 m = 0;
    int q = 0;
};

// The stored value's kind and magnitude (its sign is Stored::negative).
struct Decoded {
    Kind kind = Kind::Zero;
    Magnitude magnitude;
};

Decoded Decode(const Stored& v);

// value - target for the explanation `e` of (-1)^negative * value, rounded
// to 3 digits, and in units of e.ulpPower; nothing without a target, for an
// infinity or a NaN, or against a stored value that is one.
std::optional<TargetError> ErrorAgainst(const Explanation& e, bool negative, Magnitude value,
                                        const Target& target);

}  // namespace exact::detail
