// SPDX-License-Identifier: GPL-3.0-or-later
// The stored value behind a text: fields, exact decimal, neighbours, error.
// Each exact expansion is checked against one computed here another way: the
// digits of M * 2^q by schoolbook multiplication in base 10^9.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/ExactValue.h"
#include "common/Extended.h"

namespace {

using exact::Explain;
using exact::Stored;
using exact::Target;

// The exact decimal of (-1)^negative * M * 2^q, every digit, positional.
std::string ExactDigits(bool negative, uint64_t M, int q) {
    // Zero leaves here because the loop below would make no limb for it and limbs.back() needs at
    // least one. The sign is dropped too, so -0 gives "0", as the rows for negative zero expect.
    if (M == 0) return "0";
    std::vector<uint32_t> limbs;  // base 10^9, least significant first
    for (uint64_t m = M; m != 0; m /= 1000000000) limbs.push_back(static_cast<uint32_t>(m % 1000000000));
    // Multiplies the whole number in place, from the lowest limb up. The product is formed in 64
    // bits, and with a factor of 2 or 5 the carry is at most 4, so one new limb at the top can
    // always hold it.
    const auto multiply = [&limbs](uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t v = uint64_t(limb) * factor + carry;
            limb = static_cast<uint32_t>(v % 1000000000);
            carry = v / 1000000000;
        }
        if (carry != 0) limbs.push_back(static_cast<uint32_t>(carry));
    };
    // M * 2^q = M * 2^q for q >= 0, and M * 5^-q / 10^-q for q < 0.
    for (int i = 0; i < std::abs(q); ++i) multiply(q > 0 ? 2 : 5);
    // The top limb is written as it is, but each lower limb stands for exactly nine digits and is
    // padded with zeros. Limbs {7, 5} mean 5 * 10^9 + 7 and give "5" followed by "000000007".
    std::string digits = std::to_string(limbs.back());
    // The test comes before the decrement, so the unsigned index runs from the second highest limb
    // down to 0 without wrapping. With a single limb the body does not run.
    for (size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        digits += std::string(9 - part.size(), '0') + part;
    }
    std::string text;
    if (q >= 0) {
        text = digits;
    } else {
        const size_t decimals = static_cast<size_t>(-q);
        // The digits now hold M * 5^-q and the point belongs -q places from the right. Zeros are
        // put in front until one digit is left before the point: M = 1, q = -4 gives "625", padded
        // to "00625" and split into "0.0625".
        if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
        text = digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
        while (text.back() == '0') text.pop_back();
        // The loop above stops at the point at the latest, so zeros of the integer part survive.
        // When the whole fraction was zeros the point goes as well: M = 2, q = -1 gives "10", then
        // "1.0", "1." and finally "1".
        if (text.back() == '.') text.pop_back();
    }
    return (negative ? "-" : "") + text;
}

// The text form of a stored value, used to compare neighbours. The value is dereferenced
// unchecked, so v must be finite: Explain gives no value for NaN or an infinity.
std::string ExactOf(const Stored& v) { return exact::Positional(*Explain(v).value); }

// Sign and exponent share the first argument, with the sign in its top bit. The significand
// includes its leading bit, so 1 is X(0x3FFF, 1ull << 63), while X(0x8000, 0) is -0.
ext::Extended X(uint16_t se, uint64_t sig) { return ext::fromBits(se, sig); }
// The first byte is the exponent, biased so that 129 means 2^0, and 0 there means the value zero.
// The mantissa follows with its lowest byte first, and the top bit of the last byte is the sign:
// {129, 0, 0, 0, 0, 0x80} is -1.
Stored R48(std::array<uint8_t, 6> bytes) { return exact::FromReal48(bytes); }

// One value of each format: its bits, its exact value as M * 2^q, and where
// given, the text the expansion starts with and how many significant digits
// it has (trailing zeros of an integer not counted).
struct ValueCase {
    const char* name;
    Stored stored;
    bool negative;
    // The magnitude as an integer, not necessarily odd or reduced. It is unsigned so that the
    // smallest int32 can be given as 2147483648 with the sign kept apart.
    uint64_t M;
    int q;
    // The empty default is a prefix of every text, so a row without it passes this check
    // unconditionally.
    const char* starts = "";
    // 0 switches the count check off for the row.
    size_t significantDigits = 0;
};

const double kDoubleMin = std::numeric_limits<double>::denorm_min();
const float kSingleMin = std::numeric_limits<float>::denorm_min();

// For q < 0 and an odd M the expansion has exactly -q decimals, since M * 5^-q is odd and cannot
// end in 0. Double 0.1 has q = -55 and hence 55 decimals, all significant. The smallest double has
// 1074 decimals, but only the 751 digits of 5^1074 are significant.
const ValueCase kValues[] = {
    {"extended 0", exact::FromExtended(X(0, 0)), false, 0, 0, "0"},
    {"extended -0", exact::FromExtended(X(0x8000, 0)), false, 0, 0, "0"},
    {"extended smallest subnormal", exact::FromExtended(X(0, 1)), false, 1, -16445,
     "0.0000", 11495},
    {"extended largest", exact::FromExtended(ext::kLargest), false, ~0ull, 16320,
     "118973149535723176502126385303", 4932},
    {"extended 1", exact::FromExtended(1), false, 1, 0, "1", 1},
    {"extended -1", exact::FromExtended(-1), true, 1, 0, "-1", 1},
    {"extended 0.1", exact::FromExtended(ext::kOneTenth), false, 0xCCCCCCCCCCCCCCCDull, -67,
     "0.1000000000000000000013552527156068805425", 0},
    {"extended pi", exact::FromExtended(ext::kPi), false, 0xC90FDAA22168C235ull, -62,
     "3.14159265358979323851280895940618620443274267017841339111328125", 63},
    {"extended e", exact::FromExtended(X(0x4000, 0xADF85458A2BB4A9Bull)), false,
     0xADF85458A2BB4A9Bull, -62, "2.7182818284590452354", 0},
    {"double 0", exact::FromDouble(0.0), false, 0, 0, "0"},
    {"double -0", exact::FromDouble(-0.0), false, 0, 0, "0"},
    {"double smallest subnormal", exact::FromDouble(kDoubleMin), false, 1, -1074,
     "0.000", 751},
    {"double largest", exact::FromDouble(std::numeric_limits<double>::max()), false,
     (1ull << 53) - 1, 971, "17976931348623157081452742373170435679807056752584499659891747680315", 309},
    {"double 1", exact::FromDouble(1.0), false, 1, 0, "1", 1},
    {"double 0.1", exact::FromDouble(0.1), false, 3602879701896397, -55,
     "0.1000000000000000055511151231257827021181583404541015625", 55},
    {"double pi", exact::FromDouble(3.141592653589793), false, 7074237752028440, -51,
     "3.141592653589793115997963468544185161590576171875", 49},
    {"double e", exact::FromDouble(2.718281828459045), false, 6121026514868073, -51,
     "2.718281828459045090795598298427648842334747314453125", 52},
    {"single 0", exact::FromSingle(0.0f), false, 0, 0, "0"},
    {"single -0", exact::FromSingle(-0.0f), false, 0, 0, "0"},
    {"single smallest subnormal", exact::FromSingle(kSingleMin), false, 1, -149, "0.0000", 105},
    {"single largest", exact::FromSingle(std::numeric_limits<float>::max()), false,
     (1u << 24) - 1, 104, "340282346638528859811704183484516925440", 38},
    {"single 1", exact::FromSingle(1.0f), false, 1, 0, "1"},
    {"single 0.1", exact::FromSingle(0.1f), false, 13421773, -27,
     "0.100000001490116119384765625", 27},
    {"single pi", exact::FromSingle(3.14159265f), false, 13176795, -22, "3.1415927410125732421875"},
    {"single e", exact::FromSingle(2.71828183f), false, 11401300, -22, "2.71828174591064453125"},
    {"single sum of divergo", exact::FromSingle(15.403682708740234375f), false, 16151932, -20,
     "15.403682708740234375", 20},
    {"real48 0", R48({0, 0, 0, 0, 0, 0}), false, 0, 0, "0"},
    {"real48 smallest", R48({1, 0, 0, 0, 0, 0}), false, 1, -128, "0.0000", 0},
    {"real48 largest", R48({255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), false, (1ull << 40) - 1, 87,
     "170141183460314", 0},
    {"real48 1", R48({129, 0, 0, 0, 0, 0}), false, 1, 0, "1"},
    {"real48 -1", R48({129, 0, 0, 0, 0, 0x80}), true, 1, 0, "-1"},
    {"real48 pi", R48({130, 0x21, 0xA2, 0xDA, 0x0F, 0x49}), false, 863554413089, -38, "3.14159265358"},
    {"real48 e", R48({130, 0xA3, 0x58, 0x54, 0xF8, 0x2D}), false, 747195619491, -38,
     "2.71828182846002164296805858612060546875", 39},
    {"int32 2097152", exact::FromInt32(2097152), false, 2097152, 0, "2097152", 7},
    {"int32 smallest", exact::FromInt32(INT32_MIN), true, 2147483648u, 0, "-2147483648"},
};

// Each row is checked in up to three ways: the full text against ExactDigits, its start against a
// literal, and the number of digits. The literal does not depend on M and q, so it also guards the
// row's own numbers.
TEST(ExactValue, ExpansionIsTheExactBinaryFraction) {
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE(c.name);
        const exact::Explanation e = Explain(c.stored);
        // An assertion, not an expectation, because the value is dereferenced next. A failure ends
        // the test and leaves the later rows unchecked.
        ASSERT_TRUE(e.value.has_value());
        const std::string full = exact::Positional(*e.value);
        EXPECT_EQ(full, ExactDigits(c.negative, c.M, c.q));
        // A search from the back limited to position 0 can match only at the start, so this is a
        // prefix test. The message is cut to 80 characters because the smallest extended value has
        // 16445 decimals.
        EXPECT_EQ(full.rfind(c.starts, 0), 0u) << full.substr(0, 80);
        if (c.significantDigits != 0) {
            EXPECT_EQ(e.value->digits.size(), c.significantDigits);
        }
    }
}

// The neighbours of the 80-bit and 48-bit values, given by their bits, and
// the gap 2^ulpPower.
TEST(ExactValue, NeighboursAndGapOfExtendedAndReal48) {
    // The leading bit of an extended significand. It separates normal from subnormal values: X(1,
    // top) is the smallest normal value and X(0, top - 1) just below it is the largest subnormal
    // one.
    const uint64_t top = 1ull << 63;
    const struct {
        const char* name;
        Stored value;
        // Neighbours are ordered by value, not by magnitude, so the one below -1 has the larger
        // significand. An empty `above` means that no finite value follows. `below` has to be
        // filled in each row, since the loop asserts it.
        std::optional<Stored> below, above;
        // The gap is the spacing on the side away from zero. For extended 1 it is 2^-63, although
        // the neighbour below is only 2^-64 away. For real48 0 it is 2^-128, the distance to the
        // smallest value, as the format has no subnormals; at that smallest value it shrinks to
        // 2^-167.
        int ulpPower;
    } cases[] = {
        {"pi", exact::FromExtended(ext::kPi), exact::FromExtended(X(0x4000, 0xC90FDAA22168C234ull)),
         exact::FromExtended(X(0x4000, 0xC90FDAA22168C236ull)), -62},
        {"1", exact::FromExtended(1), exact::FromExtended(X(0x3FFE, ~0ull)),
         exact::FromExtended(X(0x3FFF, top + 1)), -63},
        {"-1", exact::FromExtended(-1), exact::FromExtended(X(0xBFFF, top + 1)),
         exact::FromExtended(X(0xBFFE, ~0ull)), -63},
        {"0", exact::FromExtended(0), exact::FromExtended(X(0x8000, 1)),
         exact::FromExtended(X(0, 1)), -16445},
        {"-0", exact::FromExtended(X(0x8000, 0)), exact::FromExtended(X(0x8000, 1)),
         exact::FromExtended(X(0, 1)), -16445},
        {"smallest subnormal", exact::FromExtended(X(0, 1)), exact::FromExtended(0),
         exact::FromExtended(X(0, 2)), -16445},
        {"smallest normal", exact::FromExtended(X(1, top)), exact::FromExtended(X(0, top - 1)),
         exact::FromExtended(X(1, top + 1)), -16445},
        {"largest", exact::FromExtended(ext::kLargest), exact::FromExtended(X(0x7FFE, ~0ull - 1)),
         std::nullopt, 16320},
        {"real48 1", R48({129, 0, 0, 0, 0, 0}), R48({128, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         R48({129, 1, 0, 0, 0, 0}), -39},
        {"real48 smallest", R48({1, 0, 0, 0, 0, 0}), R48({0, 0, 0, 0, 0, 0}),
         R48({1, 1, 0, 0, 0, 0}), -167},
        {"real48 0", R48({0, 0, 0, 0, 0, 0}), R48({1, 0, 0, 0, 0, 0x80}), R48({1, 0, 0, 0, 0, 0}),
         -128},
        {"real48 largest", R48({255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         R48({255, 0xFE, 0xFF, 0xFF, 0xFF, 0x7F}), std::nullopt, 87},
        {"int32 largest", exact::FromInt32(INT32_MAX), exact::FromInt32(INT32_MAX - 1),
         std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const exact::Explanation e = Explain(c.value);
        // Both sides are dereferenced in the next line, so either one missing has to end the test
        // here.
        ASSERT_TRUE(e.below && c.below);
        EXPECT_EQ(exact::Positional(*e.below), ExactOf(*c.below));
        EXPECT_EQ(e.above.has_value(), c.above.has_value());
        // The expectation above has already reported a mismatch without stopping, so this
        // condition keeps the comparison from reading an empty optional.
        if (e.above && c.above) {
            EXPECT_EQ(exact::Positional(*e.above), ExactOf(*c.above));
        }
        EXPECT_EQ(e.ulpPower, c.ulpPower);
        // The gap is also given as a decimal, which must be the exact expansion of the power of
        // two: ulpPower 0 gives "1".
        EXPECT_EQ(exact::Positional(*e.ulp), ExactDigits(false, 1, c.ulpPower));
    }
}

// Doubles and singles: the neighbours are those of nextafter.
TEST(ExactValue, NeighboursOfDoublesAndSinglesAreThoseOfNextafter) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : {0.0, -0.0, kDoubleMin, 1.0, -1.0, 0.1, 3.141592653589793, 14.392726722864781,
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(x);
        const exact::Explanation e = Explain(exact::FromDouble(x));
        // No value in the list is the lowest finite one, so the step down stays finite and ExactOf
        // can take it.
        EXPECT_EQ(exact::Positional(*e.below), ExactOf(exact::FromDouble(std::nextafter(x, -inf))));
        const double up = std::nextafter(x, inf);
        // Above the largest finite value nextafter returns infinity, and there Explain must leave
        // `above` empty.
        ASSERT_EQ(e.above.has_value(), up != inf);
        if (e.above) {
            EXPECT_EQ(exact::Positional(*e.above), ExactOf(exact::FromDouble(up)));
        }
    }
    // The infinity has to be a float as well. With a double argument nextafter would work in
    // double and return the next double, far closer than the next single.
    const float finf = std::numeric_limits<float>::infinity();
    for (const float x : {0.0f, kSingleMin, 1.0f, 15.403682708740234375f,
                          std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(x);
        const exact::Explanation e = Explain(exact::FromSingle(x));
        EXPECT_EQ(exact::Positional(*e.below), ExactOf(exact::FromSingle(std::nextafter(x, -finf))));
        const float up = std::nextafter(x, finf);
        ASSERT_EQ(e.above.has_value(), up != finf);
        if (e.above) {
            EXPECT_EQ(exact::Positional(*e.above), ExactOf(exact::FromSingle(up)));
        }
    }
}

// value - target to 3 digits and in ulps (the differences worked out with
// 2000-bit arithmetic elsewhere).
TEST(ExactValue, ErrorAgainstTheTargets) {
    // Expected texts carry three significant digits with trailing zeros dropped, as in "-1.3E-17".
    // The ulps are the difference divided by the value's own gap: 1.5 - 1 = 0.5 over 2^-52 is
    // 2^51, or 2.25E15. In the last row the quotient, about 10^9882, lies far outside the extended
    // range.
    const struct {
        const char* name;
        Stored value;
        Target target;
        const char* difference;
        const char* ulps;
    } cases[] = {
        {"extended pi", exact::FromExtended(ext::kPi), Target::Pi(), "5.02E-20", "0.231"},
        {"extended pi/4", exact::FromExtended(X(0x3FFE, 0xC90FDAA22168C235ull)), Target::PiOver4(),
         "1.25E-20", "0.231"},
        {"double pi", exact::FromDouble(3.141592653589793), Target::Pi(), "-1.22E-16", "-0.276"},
        {"double e", exact::FromDouble(2.718281828459045), Target::E(), "-1.45E-16", "-0.326"},
        {"double pi^2/12", exact::FromDouble(0.8224670334241132), Target::PiSquaredOver12(),
         "-1.52E-17", "-0.137"},
        {"double pi^3/32", exact::FromDouble(0.9689461462593694), Target::PiCubedOver32(),
         "-1.3E-17", "-0.117"},
        {"double 1.5 - 1", exact::FromDouble(1.5), Target::Value(exact::FromDouble(1.0), "jedné"),
         "0.5", "2.25E15"},
        {"tiny - huge", exact::FromExtended(X(0, 1)),
         Target::Value(exact::FromExtended(ext::kLargest), "největší"), "-1.19E4932",
         "-3.26E9882"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const exact::Explanation e = Explain(c.value, c.target);
        ASSERT_TRUE(e.error.has_value());
        EXPECT_EQ(e.error->difference, c.difference);
        EXPECT_EQ(e.error->ulps, c.ulps);
    }
    // Without a target there is nothing to compare with, so no error is given.
    EXPECT_FALSE(Explain(exact::FromDouble(1.0)).error.has_value());
}

// The text: the fields in groups of four, the digits cut after 60 with the
// number left out, NaN and the infinities named.
TEST(ExactValue, TextsOfPiTheSmallestValueAndTheSpecials) {
    const exact::Explanation pi = Explain(exact::FromExtended(ext::kPi), Target::Pi());
    const std::string text = exact::RenderText(pi);
    // Each line is looked up on its own, so neither the order of the lines nor further text
    // between them is checked. Pi has 63 significant digits, which leaves 3 after the cut at 60.
    for (const char* line : {
             "Uloženo jako 80bitová rozšířená přesnost (extended)\n",
             "Znaménko: 0 (kladné)\n",
             "Exponent (15 bitů): 4000 hex = 100 0000 0000 0000 bin; 16384 - 16383 = 1, tedy 2^1\n",
             "Mantisa (64 bitů, včetně úvodního bitu): C90F DAA2 2168 C235 hex\n",
             "  = 1100 1001 0000 1111 1101 1010 1010 0010 0010 0001 0110 1000 1100 0010 0011 0101 bin\n",
             "Přesná hodnota: 3.14159265358979323851280895940618620443274267017841339111328…"
             " (a další 3 číslice)\n",
             "  mezera, 1 jednotka v posledním místě (ulp): 2^-62 = "
             "2.1684043449710088680149056017398834228515625E-19\n",
             "Chyba proti π: 5.02E-20, tj. 0.231 jednotek v posledním místě (ulp)\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    }
    // The full form writes the same number with all 63 digits and no note about omitted ones.
    EXPECT_NE(exact::RenderFull(pi).find(
                  "Přesná hodnota: 3.14159265358979323851280895940618620443274267017841339111328125\n"),
              std::string::npos);
    // The short form stops after 25 digits and cuts instead of rounding: the next digits are 95,
    // yet the last one shown stays 8.
    EXPECT_EQ(exact::RenderShort(pi), "přesná hodnota 3.141592653589793238512808…, chyba proti π 0.231 ulp");
    // The given separator replaces the point in both numbers. The 60 passed with it does not
    // lengthen the short form.
    EXPECT_EQ(exact::RenderShort(pi, {',', 60}),
              "přesná hodnota 3,141592653589793238512808…, chyba proti π 0,231 ulp");

    // This value has 11495 significant digits, so 11435 remain after the first 60. Of its 16445
    // decimals the first 4950 are zeros, hence the exponent -4951.
    const std::string tiny = exact::RenderText(Explain(exact::FromExtended(X(0, 1))));
    EXPECT_NE(tiny.find("Přesná hodnota: 3.64519953188247460252840593361941981639905081569356334372098…"
                        "E-4951 (a dalších 11435 číslic)\n"),
              std::string::npos)
        << tiny;
    // Exponent field 0 is read with the power of field 1, so the line must show 1 - 16383 and not
    // 0 - 16383.
    EXPECT_NE(tiny.find("podnormální číslo: 2^(1 - 16383) = 2^-16382"), std::string::npos) << tiny;

    // The sign line shows the stored bit, while the exact value of negative zero is written
    // without a sign.
    const std::string negativeZero = exact::RenderText(Explain(exact::FromDouble(-0.0)));
    EXPECT_NE(negativeZero.find("Znaménko: 1 (záporné)\n"), std::string::npos);
    EXPECT_NE(negativeZero.find("Přesná hodnota: 0\n"), std::string::npos);

    const struct {
        Stored value;
        const char* says;
    } specials[] = {
        {exact::FromExtended(ext::kInfinity), "Hodnota: +∞ (nekonečno)"},
        {exact::FromExtended(-ext::kInfinity), "Hodnota: -∞ (nekonečno)"},
        {exact::FromExtended(ext::kNaN), "Hodnota: NaN (není číslo)"},
        {exact::FromDouble(std::numeric_limits<double>::quiet_NaN()), "Hodnota: NaN (není číslo)"},
        {exact::FromSingle(-std::numeric_limits<float>::infinity()), "Hodnota: -∞ (nekonečno)"},
    };
    for (const auto& s : specials) {
        // A target is passed on purpose: even then a value that is not finite must produce no
        // error, no neighbours and no exact value.
        const exact::Explanation e = Explain(s.value, Target::Pi());
        EXPECT_FALSE(e.value || e.below || e.above || e.error);
        EXPECT_NE(exact::RenderText(e).find(s.says), std::string::npos) << exact::RenderText(e);
        EXPECT_EQ(exact::RenderShort(e).find("přesná"), std::string::npos);
    }
}

}  // namespace
