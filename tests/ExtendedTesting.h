// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test helpers for extended values: how GoogleTest shows one in a failure
// message (its fields and the nearest double, e.g.
// "0x3FFF:8000000000000000 (1)"), and the binary exponent of a value.

#include <cstdio>
#include <ostream>

#include "common/Extended.h"

#if defined(NL_EXTENDED_SOFT) && NL_EXTENDED_SOFT
namespace ext::soft {
#else
namespace ext::x87 {
#endif

inline void PrintTo(const Float80& x, std::ostream* os) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%04X:%016llX (%.17g)", static_cast<unsigned>(x.signAndExponent()),
                  static_cast<unsigned long long>(x.significand()), x.roundedToDouble());
    *os << text;
}

}  // namespace ext::x87 / ext::soft

namespace exttest {

// k with 2^k <= |x| < 2^(k+1), for a normal x (as std::ilogb).
inline int binaryExponent(ext::Extended x) { return ext::binaryExponent(x); }

}  // namespace exttest
