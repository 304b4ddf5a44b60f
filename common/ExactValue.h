// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What lies behind the digits of a result: the binary value stored in its
// format, field by field, its exact decimal value (a binary fraction's
// decimal expansion ends, so nothing is rounded), the neighbouring values of
// the format, and the error against a known target.
//
// Standard C++ and MPFR only: the windows show it in tooltips and panels, the
// web pages through their binding.
//
//   Stored v = FromExtended(x);                 // or FromDouble, FromSingle, ...
//   Explanation e = Explain(v, Target::Pi());   // the structured result
//   std::string text = RenderText(e);           // the Czech text for people
//   std::string shortText = RenderShort(e);     // a line for screen readers
//
// Every decimal here uses "." unless RenderOptions says otherwise. The
// three texts every front end shows are made in one go by RenderExplanation
// (common/ExplanationTexts.h).
//
// The parts, in common/exact/: Decoding.cpp (the formats' fields, the exact
// decimal, the neighbours), TargetError.cpp (the error against a target,
// with MPFR), CzechWording.cpp (the texts).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/Extended.h"

namespace exact {

// The formats in which the programs store the values they show.
enum class Format {
    Extended,  // 80-bit extended: 1 sign, 15 exponent bits, 64-bit significand with its leading bit
    Double,    // 64-bit double: 1, 11, 52 bits and a hidden leading one
    Single,    // 32-bit single: 1, 8, 23 bits and a hidden leading one
    Real48,    // the 48-bit real: 8 exponent bits (0 = zero), 39 fraction bits, a sign
    Int32,     // a 32-bit signed integer (a count)
};

// A value as it is stored: its format and its bits. Build it with the From...
// functions.
struct Stored {
    Format format = Format::Double;
    bool negative = false;
    uint32_t exponent = 0;     // the biased exponent field (unused for Int32)
    uint64_t significand = 0;  // the significand or fraction field as stored; Int32: the 32 bits
};

Stored FromExtended(ext::Extended value);
Stored FromDouble(double value);
Stored FromSingle(float value);
// The six bytes of a 48-bit real, least significant first (exponent byte 0,
// the sign in bit 7 of byte 5).
Stored FromReal48(const std::array<uint8_t, 6>& bytes);
Stored FromInt32(int32_t value);

// An exact decimal: value = (-1)^negative * 0.digits * 10^exponent, with
// `digits` the significant digits (no leading or trailing zeros; empty for 0).
struct Decimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

// The number every digit of which is written out, positional ("0.1000...625",
// "1797...368"). Thousands of characters for tiny and huge values: for copying.
std::string Positional(const Decimal& d, char separator = '.');
// At most `maxDigits` significant digits: positional where that is short,
// otherwise "d.ddd…E-4951"; when digits are left out, "…" follows the shown
// digits. Never rounds: the shown digits are the first ones.
std::string Abbreviated(const Decimal& d, int maxDigits, char separator = '.');

// What a value is compared with.
struct Target {
    enum class Kind { None, Pi, PiOver4, PiSquaredOver12, PiCubedOver32, E, Value };
    Kind kind = Kind::None;
    Stored other;           // Kind::Value: the stored value compared with
    std::string otherName;  // Kind::Value: its name in the text ("součtu zprava")

    static Target None() { return {}; }
    static Target Pi() { return {Kind::Pi, {}, {}}; }
    static Target PiOver4() { return {Kind::PiOver4, {}, {}}; }
    static Target PiSquaredOver12() { return {Kind::PiSquaredOver12, {}, {}}; }
    static Target PiCubedOver32() { return {Kind::PiCubedOver32, {}, {}}; }
    static Target E() { return {Kind::E, {}, {}}; }
    static Target Value(const Stored& other, std::string name) {
        return {Kind::Value, other, std::move(name)};
    }
};

enum class Kind { Zero, Subnormal, Normal, Unnormal, Infinity, NaN, Integer };

// value - target, rounded to 3 significant digits, and the same in units of
// the value's last place (ulp), also to 3 digits ("-0.232", "4.18E17").
struct TargetError {
    std::string targetName;  // "π", "π/4", "π²/12", "π³/32", "e", or Target::otherName
    bool isDifference;       // a comparison with another stored value, not a limit
    std::string difference;
    std::string ulps;
};

struct Explanation {
    Format format = Format::Double;
    Kind kind = Kind::Zero;
    bool negative = false;

    // The fields as stored, in hexadecimal and binary (groups of four from
    // the right). No exponent for Int32.
    int exponentBits = 0;
    uint32_t exponent = 0;
    int bias = 0;
    int power = 0;  // the power of two the exponent stands for (2^power)
    int significandBits = 0;
    bool hiddenBit = false;  // the leading one is not stored (double, single, 48-bit real)
    std::string exponentHex, exponentBinary;
    std::string significandHex, significandBinary;

    // The exact value and its neighbours in the same format; the gap is one
    // unit in the last place (ulp) at the value: the distance to the next
    // value away from zero. Absent for infinities and NaNs; a neighbour is
    // absent beyond the largest finite value.
    std::optional<Decimal> value;
    std::optional<Decimal> below, above;
    std::optional<Decimal> ulp;
    int ulpPower = 0;  // ulp = 2^ulpPower (floating formats)

    std::optional<TargetError> error;
};

Explanation Explain(const Stored& value, const Target& target = Target::None());

struct RenderOptions {
    char separator = '.';   // the decimal separator of every number in the text
    int maxDigits = 60;     // significant digits shown of a long expansion
};

// The full text, several lines: the format, the fields, the exact value (its
// first maxDigits digits and how many follow), the neighbours and the gap, the
// error. For the tooltip and the panel.
std::string RenderText(const Explanation& e, const RenderOptions& options = {});
// The exact value with every digit, and the neighbours and gap likewise: for
// copying.
std::string RenderFull(const Explanation& e, const RenderOptions& options = {});
// One short line: the exact value's first 25 significant digits and, where
// there is a target, the error in ulps.
std::string RenderShort(const Explanation& e, const RenderOptions& options = {});

}  // namespace exact
