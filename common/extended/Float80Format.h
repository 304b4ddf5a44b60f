// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 80-bit extended format itself, in one place: its fields, the bias,
// decoding and encoding, the classes of its encodings (the ones the x87
// refuses as operands included), and the rule that picks the NaN an
// operation with NaN operands gives. Both backends, the transcendental steps,
// the number texts, the 48-bit real, the tests and the fuzz targets ask this
// header instead of taking the fields apart themselves.
//
// An encoding is a 16-bit sign-and-exponent word and a 64-bit significand:
//   bit 15 of the word       the sign;
//   bits 0-14 of the word    the biased exponent field e;
//   the significand          64 bits, its leading (integer) bit stored.
// A finite encoding with significand s stands for s * 2^(max(e, 1) - bias - 63):
// a field of 0 is read on the scale of field 1 (subnormals and zeros, and the
// pseudo-denormals, which the x87 reads by their value).
//
// Classes, as the x87 sees them:
//   field 0:               zero (s = 0), subnormal (leading bit clear),
//                          pseudo-denormal (leading bit set);
//   field 1 .. 0x7FFE:     normal (leading bit set), unnormal (clear);
//   field all ones:        infinity (s = 1000...0), NaN (leading bit set,
//                          anything else below it; quiet with bit 62 set,
//                          signalling without), pseudo-infinity (s = 0),
//                          pseudo-NaN (leading bit clear, s != 0).
// The unnormals, pseudo-infinities and pseudo-NaNs are the invalid
// encodings: the x87 never makes them, and as an operand each is an invalid
// operation whose result is the default NaN.
//
// Pure constexpr integer code: no `long double`, no processor dependence.

#include <cstdint>

namespace ext::float80 {

inline constexpr uint16_t kSignBit = 0x8000;
// The exponent field's mask, and the field of infinities and NaNs.
inline constexpr uint16_t kExponentMask = 0x7FFF;
inline constexpr int kExponentBias = 16383;
inline constexpr int kSignificandBits = 64;
inline constexpr uint64_t kLeadingBit = uint64_t{1} << 63;
// The bit below the leading one: set in a quiet NaN, clear in a signalling one.
inline constexpr uint64_t kQuietBit = uint64_t{1} << 62;

// The binary exponents of the normal range: 2^kMinExponent is the smallest
// normal value, the largest finite value lies below 2^(kMaxExponent + 1).
inline constexpr int kMaxExponent = kExponentMask - 1 - kExponentBias;
inline constexpr int kMinExponent = 1 - kExponentBias;
// The exponent of the smallest subnormal value's only bit.
inline constexpr int kMinSubnormalExponent = kMinExponent - (kSignificandBits - 1);

// One encoding.
struct Fields {
    uint16_t signAndExponent = 0;
    uint64_t significand = 0;
    friend constexpr bool operator==(Fields, Fields) = default;
};

// --- decoding -------------------------------------------------------------

constexpr bool isNegative(uint16_t signAndExponent) { return (signAndExponent & kSignBit) != 0; }
constexpr uint16_t signOf(uint16_t signAndExponent) { return signAndExponent & kSignBit; }
constexpr int exponentField(uint16_t signAndExponent) { return signAndExponent & kExponentMask; }
constexpr bool hasLeadingBit(uint64_t significand) { return (significand & kLeadingBit) != 0; }

// The binary exponent k of the leading bit position of a field (2^k <= |v| <
// 2^(k+1) for a normal value); a field of 0 reads as 1.
constexpr int exponentOfField(int field) { return (field == 0 ? 1 : field) - kExponentBias; }
constexpr int unbiasedExponent(uint16_t signAndExponent) { return exponentOfField(exponentField(signAndExponent)); }

// The power of two of the significand's last bit: a finite encoding stands
// for significand * 2^significandScale(word), with the sign of the word.
constexpr int significandScale(uint16_t signAndExponent) {
    return unbiasedExponent(signAndExponent) - (kSignificandBits - 1);
}

// --- encoding -------------------------------------------------------------

// The field of binary exponent k (k from kMinExponent to kMaxExponent).
constexpr int fieldOfExponent(int exponent) { return exponent + kExponentBias; }

// The sign-and-exponent word of a sign and a field (0 .. kExponentMask).
constexpr uint16_t signAndExponentOf(bool negative, int field) {
    return static_cast<uint16_t>((negative ? kSignBit : 0) | (field & kExponentMask));
}

constexpr Fields zero(bool negative) { return {signAndExponentOf(negative, 0), 0}; }
constexpr Fields infinity(bool negative) { return {signAndExponentOf(negative, kExponentMask), kLeadingBit}; }
// The x87's default NaN ("real indefinite"): negative, only the quiet bit in
// its fraction. What an invalid operation gives.
inline constexpr Fields kDefaultNaN{static_cast<uint16_t>(kSignBit | kExponentMask), kLeadingBit | kQuietBit};

// --- classification -------------------------------------------------------

enum class Class {
    Zero,
    Subnormal,
    PseudoDenormal,
    Normal,
    Infinity,
    QuietNaN,
    SignallingNaN,
    // The invalid encodings.
    Unnormal,
    PseudoInfinity,
    PseudoNaN,
};

constexpr Class classify(uint16_t signAndExponent, uint64_t significand) {
    const int field = exponentField(signAndExponent);
    const bool lead = hasLeadingBit(significand);
    if (field == 0) return significand == 0 ? Class::Zero : lead ? Class::PseudoDenormal : Class::Subnormal;
    if (field != kExponentMask) return lead ? Class::Normal : Class::Unnormal;
    if (!lead) return significand == 0 ? Class::PseudoInfinity : Class::PseudoNaN;
    if (significand == kLeadingBit) return Class::Infinity;
    return (significand & kQuietBit) ? Class::QuietNaN : Class::SignallingNaN;
}
constexpr Class classify(Fields f) { return classify(f.signAndExponent, f.significand); }

// An unnormal, pseudo-infinity or pseudo-NaN: a non-zero field without the
// leading bit.
constexpr bool isInvalidEncoding(uint16_t signAndExponent, uint64_t significand) {
    return exponentField(signAndExponent) != 0 && !hasLeadingBit(significand);
}
constexpr bool isInvalidEncoding(Fields f) { return isInvalidEncoding(f.signAndExponent, f.significand); }

// A true NaN (quiet or signalling), the invalid encodings left out.
constexpr bool isNaN(uint16_t signAndExponent, uint64_t significand) {
    return exponentField(signAndExponent) == kExponentMask && hasLeadingBit(significand) &&
           significand != kLeadingBit;
}
constexpr bool isNaN(Fields f) { return isNaN(f.signAndExponent, f.significand); }

// Anything with the field all ones except the infinity: NaNs, pseudo-NaNs and
// pseudo-infinities (what a number text shows as not a number).
constexpr bool isNaNField(uint16_t signAndExponent, uint64_t significand) {
    return exponentField(signAndExponent) == kExponentMask && significand != kLeadingBit;
}

// An infinity (the pseudo-infinity left out).
constexpr bool isInfinity(uint16_t signAndExponent, uint64_t significand) {
    return exponentField(signAndExponent) == kExponentMask && significand == kLeadingBit;
}

// Neither an ordinary number nor an infinity: a NaN or an invalid encoding,
// the operands that make an operation's result a NaN by themselves.
constexpr bool isNaNOrInvalid(Fields f) { return isNaN(f) || isInvalidEncoding(f); }

// --- the NaN rules ---------------------------------------------------------
//
// As the x87 does with its invalid-operation exception masked:
//   an invalid encoding among the operands gives the default NaN;
//   one NaN operand gives that NaN, made quiet;
//   two NaNs give the one with the larger significand (so a quiet NaN wins
//   over a signalling one), made quiet; of two with the same significand,
//   the positive one, whatever the order of the operands.

constexpr Fields quieted(Fields nan) { return {nan.signAndExponent, nan.significand | kQuietBit}; }

// The result of an operation whose operands a and b include at least one NaN
// or invalid encoding (for an operation of one operand, pass it twice).
constexpr Fields propagateNaN(Fields a, Fields b) {
    if (isInvalidEncoding(a) || isInvalidEncoding(b)) return kDefaultNaN;
    const bool aIsNaN = isNaN(a);
    const bool bIsNaN = isNaN(b);
    if (aIsNaN && bIsNaN) {
        if (a.significand != b.significand) return quieted(a.significand > b.significand ? a : b);
        return quieted(isNegative(a.signAndExponent) ? b : a);
    }
    return quieted(aIsNaN ? a : b);
}
constexpr Fields propagateNaN(Fields a) { return propagateNaN(a, a); }

}  // namespace ext::float80
