// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/Real48.h"

#include <gtest/gtest.h>

#include <random>

#include "common/Exceptions.h"
#include "tests/ExtendedTesting.h"

using eulerlim::Real48;
using ext::Extended;

namespace {

// An extended value from its fields: 64-bit significand (explicit leading
// bit), biased exponent, sign.
Extended extendedOf(uint64_t significand, int biasedExponent, bool negative = false) {
    // The fields are joined as given, without normalizing, so a caller that wants a normal number
    // has to set the leading significand bit itself.
    return ext::fromBits(static_cast<uint16_t>(biasedExponent | (negative ? ext::kSignBit : 0)), significand);
}

constexpr uint64_t kLead = uint64_t{1} << 63;  // the leading significand bit
constexpr int kOne = ext::kExponentBias;                     // biased exponent of [1, 2)

// One value with the six bytes it must narrow to. Byte 0 is the exponent plus 129, bytes 1 to 5
// hold the fraction with the lowest byte first, and the top bit of byte 5 is the sign.
struct NarrowCase {
    const char* what;
    Extended value;
    Real48::Bytes bytes;
};

class Real48Narrowing : public ::testing::TestWithParam<NarrowCase> {};

// Comparing bytes instead of values also pins down the sign bit and the all-zero form of zero,
// which a numeric comparison would let pass.
TEST_P(Real48Narrowing, GivesTheBytes) {
    const NarrowCase& c = GetParam();
    EXPECT_EQ(Real48::fromExtended(c.value).bytes(), c.bytes) << c.what;
}

// Of the 64 significand bits 40 are kept and 24 are cut off, so bit 23 alone decides the rounding.
// One is 2^0 and has exponent byte 0x81; the carry case rounds to 2 and gets 0x82. The largest
// exponent byte, 0xff, stands for 2^126.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real48Narrowing,
    ::testing::Values(
        NarrowCase{"one", 1, {0x81, 0, 0, 0, 0, 0}},
        NarrowCase{"minus one", -1, {0x81, 0, 0, 0, 0, 0x80}},
        NarrowCase{"one half", 0.5, {0x80, 0, 0, 0, 0, 0}},
        NarrowCase{"nearest 10^18", 1000000000000000000LL, {0xbc, 0x76, 0x3a, 0x6b, 0x0b, 0x5e}},
        NarrowCase{"zero", 0, {0, 0, 0, 0, 0, 0}},
        NarrowCase{"negative zero", -0.0, {0, 0, 0, 0, 0, 0}},
        // 1 + 2^-40 is an exact half of the last kept bit: away from zero.
        NarrowCase{"half rounds up", extendedOf(kLead | (uint64_t{1} << 23), kOne),
                   {0x81, 0x01, 0, 0, 0, 0}},
        NarrowCase{"negative half rounds away from zero",
                   extendedOf(kLead | (uint64_t{1} << 23), kOne, true), {0x81, 0x01, 0, 0, 0, 0x80}},
        NarrowCase{"just below the half rounds down",
                   extendedOf(kLead | ((uint64_t{1} << 23) - 1), kOne), {0x81, 0, 0, 0, 0, 0}},
        // Only the first bit cut off counts: an odd kept part does not matter.
        NarrowCase{"half above an odd significand",
                   extendedOf(kLead | (uint64_t{1} << 24) | (uint64_t{1} << 23), kOne),
                   {0x81, 0x02, 0, 0, 0, 0}},
        // 2 - 2^-41: all 40 kept bits are ones and the cut-off bit is one.
        NarrowCase{"carry out of the significand", extendedOf(~uint64_t{0} << 23, kOne),
                   {0x82, 0, 0, 0, 0, 0}},
        NarrowCase{"largest", ext::scale(Extended(2) - ext::scale(1, -39), 126),
                   {0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}},
        NarrowCase{"smallest", ext::scale(1, -128), {0x01, 0, 0, 0, 0, 0}},
        NarrowCase{"below the smallest underflows to +0", ext::scale(1.5, -129), {0, 0, 0, 0, 0, 0}},
        NarrowCase{"negative underflow is +0", -ext::scale(1, -200), {0, 0, 0, 0, 0, 0}},
        // Rounding up to 2^-128 lifts the exponent from 0 to 1 first.
        NarrowCase{"rounds up into the range", extendedOf(~uint64_t{0} << 23, kOne - 129),
                   {0x01, 0, 0, 0, 0, 0}},
        NarrowCase{"extended subnormal", ext::fromBits(0, 1),
                   {0, 0, 0, 0, 0, 0}}));

// At this size neighbouring values lie 2^20 apart. The result is 262144 below 10^18, less than
// half of that step, and its 40 bits fit in a double without loss.
TEST(Real48, NearestTo10e18IsExactly999999999999737856) {
    const Real48 r = Real48::fromExtended(1000000000000000000LL);
    EXPECT_EQ(r.toExtended(), Extended(999999999999737856LL));
    EXPECT_EQ(r.toDouble(), 999999999999737856.0);
}

// The limit applies to the rounded value: a number just below 2^127 whose first 41 bits are ones
// rounds up to 2^127 and raises as well. Infinities and NaN raise the same error.
TEST(Real48, OverflowRaisesAndKeepsTheDestination) {
    const Extended tooLarge[] = {
        ext::scale(1, 127),
        -ext::scale(1, 127),
        extendedOf(~uint64_t{0} << 23, kOne + 126),  // rounds up to 2^127
        ext::kInfinity,
        -ext::kInfinity,
        ext::kNaN,
        ext::fromBits(0x73E6, 0xD1BA8323FE558C61ull),  // the nearest to 10^4000
        ext::kLargest,
    };
    for (const Extended v : tooLarge) {
        // A valid nonzero value is put in first, so that a partial write before the exception
        // would be noticed.
        Real48 r = Real48::fromExtended(3);
        const Real48 before = r;
        EXPECT_THROW(r = v, EOverflow) << v.roundedToDouble();
        EXPECT_EQ(r, before);
    }
}

// Builds values from random bytes and compares the widening with the definition of the format. The
// fixed seed makes a failure repeatable.
TEST(Real48, WideningIsExactAndNarrowingGivesTheBytesBack) {
    std::mt19937_64 random(48);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        Real48::Bytes b;
        for (int j = 0; j < 6; ++j) b[j] = static_cast<uint8_t>(bits >> (8 * j));
        // Exponent byte 0 means zero whatever the other bytes hold, so such a pattern would not
        // come back unchanged; it is replaced by the smallest nonzero exponent.
        if (b[0] == 0) b[0] = 1;
        const Real48 r(b);
        const Extended wide = r.toExtended();
        // Value from the definition: (-1)^s 2^(e-129) (1 + f/2^39).
        uint64_t fraction = b[5] & 0x7f;
        // Collects the 39 fraction bits from the highest byte down: 7 from byte 5, whose top bit
        // is the sign, and 8 from each of bytes 4 to 1.
        for (int j = 4; j >= 1; --j) fraction = (fraction << 8) | b[j];
        Extended expected = ext::scale(1 + ext::scale(Extended(fraction), -39), b[0] - 129);
        if (b[5] & 0x80) expected = -expected;
        ASSERT_EQ(wide, expected);
        ASSERT_EQ(Extended(r.toDouble()), wide);
        ASSERT_EQ(Real48::fromExtended(wide), r);
    }
}

// Byte 5 has its sign bit set, yet the result must be a positive zero in both wider types.
TEST(Real48, ZeroExponentByteIsPlusZeroWhateverTheRest) {
    const Real48 r(Real48::Bytes{0, 0x12, 0x34, 0x56, 0x78, 0xff});
    EXPECT_EQ(r.toExtended(), Extended(0));
    EXPECT_FALSE(ext::signBit(r.toExtended()));
    EXPECT_EQ(r.toDouble(), 0.0);
    EXPECT_FALSE(std::signbit(r.toDouble()));
}

TEST(Real48, NarrowingKeepsTheTop40BitsOfAnyValue) {
    // Against a rounding written with scalings and floor: to 40 bits,
    // halves away from zero.
    std::mt19937_64 random(40);
    for (int i = 0; i < 20000; ++i) {
        // Setting the leading bit makes each random significand that of a normal number.
        const uint64_t significand = random() | kLead;
        // The exponents run from -100 to 99, far enough inside the format's range that even a
        // carry from rounding can neither overflow nor underflow.
        const int exponent = kOne - 100 + static_cast<int>(random() % 200);
        const Extended v = extendedOf(significand, exponent, random() & 1);
        const int e = exttest::binaryExponent(v) + 1;
        const Extended m = ext::scale(ext::abs(v), -e);  // 1/2 <= m < 1
        Extended expected = ext::scale(ext::floor(ext::scale(m, 40) + 0.5), e - 40);
        // The magnitude is rounded first and the sign put back afterwards; floor on a negative
        // value would send its halves towards zero.
        if (v < 0) expected = -expected;
        ASSERT_EQ(Real48::fromExtended(v).toExtended(), expected);
    }
}

}  // namespace
