// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/Real48.h"


namespace eulerlim {

namespace {

constexpr int kReal48Bias = 129;
constexpr int kFractionBits = 39;

// The fields of an x87 extended value: the 64-bit significand with its
// explicit leading bit, the 15-bit biased exponent field and the sign.
struct ExtendedFields {
    uint64_t significand;
    int exponent;
    bool negative;
};

ExtendedFields fieldsOf(ext::Extended value) {
    const uint16_t signAndExponent = value.signAndExponent();
    return {value.significand(), ext::float80::exponentField(signAndExponent),
            ext::float80::isNegative(signAndExponent)};
}

}  // namespace

Real48 Real48::fromExtended(ext::Extended value) {
    const ExtendedFields f = fieldsOf(value);
    // A zero or subnormal extended value has exponent field 0 and ends up as
    // +0 through the range check below; so does everything else too small.
    int exponent = f.exponent - ext::kExponentBias + kReal48Bias;

    // Keep the top 40 bits of the significand; the first bit cut off decides,
    // so an exact half rounds away from zero.
    uint64_t kept = f.significand >> 24;
    if ((f.significand >> 23) & 1) {
        ++kept;
        if (kept >> 40) {  // carry out of the significand: 1.111..1 became 10.000..0
            kept >>= 1;
            ++exponent;
        }
    }

    if (f.exponent == 0 || exponent <= 0) return Real48();
    if (exponent > 255) ext::raiseOverflow();  // infinities and NaNs land here too

    const uint64_t fraction = kept & ((uint64_t{1} << kFractionBits) - 1);
    Bytes b;
    b[0] = static_cast<uint8_t>(exponent);
    for (int i = 0; i < 4; ++i) b[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
    b[5] = static_cast<uint8_t>((fraction >> 32) & 0x7f) | (f.negative ? 0x80 : 0x00);
    return Real48(b);
}

ext::Extended Real48::toExtended() const {
    if (bytes_[0] == 0) return 0;
    uint64_t fraction = bytes_[5] & 0x7f;
    for (int i = 3; i >= 0; --i) fraction = (fraction << 8) | bytes_[1 + i];
    const uint64_t significand = (uint64_t{1} << kFractionBits) | fraction;
    // A 40-bit integer times a power of two within range: exact.
    const ext::Extended magnitude =
        ext::scale(ext::Extended(significand), bytes_[0] - kReal48Bias - kFractionBits);
    return (bytes_[5] & 0x80) ? -magnitude : magnitude;
}

double Real48::toDouble() const {
    // Every 48-bit real is a double: 40 significant bits, exponents -128..126.
    return toExtended().roundedToDouble();
}

}  // namespace eulerlim
