// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended backend on worked cases, checked against the bits
// the x87 gives for them: ties, subnormal results, overflow, signed zeros and
// the signs of NaNs; and on a stream of 10^5 hard operands per operation,
// against checksums of the x87's results. These run on every processor; on
// x86 the differential test compares the backend with the x87 itself.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/extended/SoftFloat80.h"
#include "tests/common/SoftFloat80Operands.h"

namespace {

using ext::soft::Float80;

// Runs the software extended type on tables of operands given as raw sign-and-exponent words and
// significands, and compares the results with expected bits. Operands pass through f() into the
// type, and most results come back through hex() as text, so signed zeros and NaN payloads count
// and a failure prints readable bits. Narrowed results are compared as bit patterns for the same
// reason, while comparisons and truncation are checked by value. The last test replaces tables
// with checksums over a generated operand stream, and the conversions into the format are mostly
// checked while compiling.
struct B {
    uint16_t se;
    uint64_t sig;
};

Float80 f(B b) { return Float80::fromBits(b.se, b.sig); }

// Text is compared instead of the values because == calls -0 and +0 equal and a NaN unequal to
// itself; the text tells the zeros apart and lets two identical NaNs match.
std::string hex(Float80 x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.signAndExponent(), x.significand());
    return text;
}

// Goes through the type, so expected and actual bits are formatted by the same code.
std::string hex(B b) { return hex(f(b)); }

// Values used below.
constexpr uint64_t kLead = 1ull << 63;
// A normal value is sig / 2^63 * 2^(exponent field - 0x3FFF). The leading one is stored
// explicitly, so 1 has significand 2^63 and not 0.
constexpr B kOne{0x3FFF, kLead};
constexpr B kHalfOne{0x3FFE, kLead};
// 0xC000000000000000 / 2^63 = 1.5, and the field 0x3FFE halves it to 0.75.
constexpr B kThreeQuarters{0x3FFE, 0xC000000000000000};
constexpr B kTwo{0x4000, kLead};
constexpr B kPlusZero{0x0000, 0};
constexpr B kMinusZero{0x8000, 0};
constexpr B kInf{0x7FFF, kLead};
constexpr B kMinusInf{0xFFFF, kLead};
// The sign is set, and below the leading bit stands the quiet bit; the rest of the payload is
// zero.
constexpr B kDefaultNaN{0xFFFF, 0xC000000000000000};
// 0x7FFE is the highest exponent field of a finite value, as 0x7FFF holds infinities and NaNs.
constexpr B kLargest{0x7FFE, ~0ull};
constexpr B kSmallestNormal{0x0001, kLead};
// Field 0 has the same scale as field 1, so one significand step is 2^(1 - 16383 - 63) = 2^-16445.
// The subnormal cases below count in these steps.
constexpr B kSmallestSubnormal{0x0000, 1};

struct BinaryCase {
    const char* what;
    char op;
    B a;
    B b;
    B expected;
};

// Any character other than +, - and * divides, so a new operation in the table needs its own case
// here.
Float80 apply(char op, Float80 a, Float80 b) {
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
    }
}

// One step of the significand at 1 is 2^-63, so adding 2^-64 is an exact tie and the even
// neighbour, 1, wins. Just below 1 the step is 2^-64, so there the tie comes from subtracting
// 2^-65. At the largest value the step has the exponent field 0x7FFE - 63 = 0x7FBF; adding half of
// it, 0x7FBE, ties with an odd significand and carries into infinity, while a quarter, 0x7FBD,
// leaves the value as it was.
TEST(SoftFloat80, BinaryOperationsRoundOnceToNearestEven) {
    const BinaryCase cases[] = {
        // Ties at the 64th bit go to the even significand; a bit beyond the
        // tie (kept as a sticky bit) rounds up.
        {"1 + 2^-64 (tie, down to even)", '+', kOne, {0x3FBF, kLead}, kOne},
        {"(1 + 2^-63) + 2^-64 (tie, up to even)", '+', {0x3FFF, kLead | 1}, {0x3FBF, kLead}, {0x3FFF, kLead | 2}},
        {"1 + (2^-64 + 2^-127) (above the tie)", '+', kOne, {0x3FBF, kLead | 1}, {0x3FFF, kLead | 1}},
        {"1 - 2^-65 (tie below a power of two)", '-', kOne, {0x3FBE, kLead}, kOne},
        {"1 - 2^-64", '-', kOne, {0x3FBF, kLead}, {0x3FFE, ~0ull}},
        {"1/3", '/', kOne, {0x4000, 0xC000000000000000}, {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
        {"2/3", '/', kTwo, {0x4000, 0xC000000000000000}, {0x3FFE, 0xAAAAAAAAAAAAAAAB}},
        {"1/10", '/', kOne, {0x4002, 0xA000000000000000}, {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
        {"(2^64 - 1)^2", '*', {0x403E, ~0ull}, {0x403E, ~0ull}, {0x407E, 0xFFFFFFFFFFFFFFFE}},
        // Signed zeros: exact cancellation gives +0, two zeros of one sign
        // keep it, a product or quotient takes the sign of the signs.
        {"x - x", '-', {0x4005, 0x9234567890ABCDEF}, {0x4005, 0x9234567890ABCDEF}, kPlusZero},
        {"-x + x", '+', {0xC005, 0x9234567890ABCDEF}, {0x4005, 0x9234567890ABCDEF}, kPlusZero},
        {"(-0) + (-0)", '+', kMinusZero, kMinusZero, kMinusZero},
        {"(+0) + (-0)", '+', kPlusZero, kMinusZero, kPlusZero},
        {"(-0) - (+0)", '-', kMinusZero, kPlusZero, kMinusZero},
        {"(-0) - (-0)", '-', kMinusZero, kMinusZero, kPlusZero},
        {"-1 * 0", '*', {0xBFFF, kLead}, kPlusZero, kMinusZero},
        {"0 / -1", '/', kPlusZero, {0xBFFF, kLead}, kMinusZero},
        {"-1 / inf", '/', {0xBFFF, kLead}, kInf, kMinusZero},
        // Subnormal results, rounded once at the subnormal position.
        {"smallest normal / 2", '/', kSmallestNormal, kTwo, {0x0000, 0x4000000000000000}},
        {"smallest subnormal / 2 (tie, to 0)", '*', kSmallestSubnormal, kHalfOne, kPlusZero},
        {"-3 subnormal steps / 2 (tie, to -2)", '*', {0x8000, 3}, kHalfOne, {0x8000, 2}},
        {"smallest subnormal * 3/4", '*', kSmallestSubnormal, kThreeQuarters, kSmallestSubnormal},
        {"subnormal + subnormal into the normal range", '+', {0x0000, 0x7FFFFFFFFFFFFFFF}, kSmallestSubnormal,
         kSmallestNormal},
        {"subnormal - normal", '-', {0x0000, 0x0000000000000005}, kSmallestNormal, {0x8000, 0x7FFFFFFFFFFFFFFB}},
        // The exact result is below the smallest normal, but its rounding at
        // the subnormal position reaches it: (2^64 - 1)/2 rounds to 2^63.
        {"just below the smallest normal, rounded up to it", '*', {0x0001, ~0ull}, kHalfOne, kSmallestNormal},
        {"2^63 - 1.5 steps (tie, to even, staying subnormal)", '*', {0x0001, ~0ull - 2}, kHalfOne,
         {0x0000, 0x7FFFFFFFFFFFFFFE}},
        {"smallest normal * 2^-63 (exact)", '*', kSmallestNormal, {0x3FC0, kLead}, kSmallestSubnormal},
        // Overflow to infinity, including by rounding up past the largest.
        {"largest * 2", '*', kLargest, kTwo, kInf},
        {"-largest - largest", '-', {0xFFFE, ~0ull}, kLargest, kMinusInf},
        {"largest + half an ulp (tie, odd: up)", '+', kLargest, {0x7FBE, kLead}, kInf},
        {"largest + a quarter ulp", '+', kLargest, {0x7FBD, kLead}, kLargest},
        {"1 / 0", '/', kOne, kPlusZero, kInf},
        {"1 / -0", '/', kOne, kMinusZero, kMinusInf},
        {"inf - 1", '-', kInf, kOne, kInf},
        {"1 - inf", '-', kOne, kInf, kMinusInf},
        // Invalid operations give the x87's default NaN (negative).
        {"inf - inf", '-', kInf, kInf, kDefaultNaN},
        {"inf + -inf", '+', kInf, kMinusInf, kDefaultNaN},
        {"0 * inf", '*', kPlusZero, kMinusInf, kDefaultNaN},
        {"0 / 0", '/', kMinusZero, kPlusZero, kDefaultNaN},
        {"inf / inf", '/', kInf, kMinusInf, kDefaultNaN},
        {"unnormal + 1", '+', {0x3FFF, 0x4000000000000000}, kOne, kDefaultNaN},
        // A NaN operand comes through quiet with its sign; of two, the larger
        // significand wins, and of two equal ones the positive.
        {"1 - NaN keeps the NaN's sign", '-', kOne, {0xFFFF, 0xC000000000000001}, {0xFFFF, 0xC000000000000001}},
        {"NaN + -NaN with one significand", '+', {0xFFFF, 0xC000000000000001}, {0x7FFF, 0xC000000000000001},
         {0x7FFF, 0xC000000000000001}},
        {"NaN * NaN, larger significand", '*', {0x7FFF, 0xC000000000000001}, {0xFFFF, 0xC000000000000002},
         {0xFFFF, 0xC000000000000002}},
        {"signalling NaN / 1 is quieted", '/', {0xFFFF, 0x8000000000000005}, kOne, {0xFFFF, 0xC000000000000005}},
        {"signalling NaN + quiet NaN", '+', {0x7FFF, 0x8000000000000005}, {0xFFFF, 0xC000000000000001},
         {0xFFFF, 0xC000000000000001}},
    };
    for (const BinaryCase& c : cases) {
        const Float80 r = apply(c.op, f(c.a), f(c.b));
        // The whole bit pattern must match, including the payload and sign of a NaN; the label
        // names the row that failed.
        EXPECT_EQ(hex(r), hex(c.expected)) << c.what;
    }
}

// The long division in 32-bit halves against the compiler's 128-bit
// division: divisors whose digit estimates need both corrections, divisors
// below 2^32 (a zero low half) and with their leading bit clear, the largest
// dividends, and a stream of random operands of every length.
TEST(SoftFloat80, DivisionInHalvesGivesQuotientAndRemainder) {
    using u128 = unsigned __int128;
    // The dividend is high * 2^64 + low, and high must be less than the divisor or the quotient
    // would not fit in 64 bits. For {2, 0, 3}, 2^65 / 3 gives the quotient 0xAAAAAAAAAAAAAAAA and
    // the remainder 2.
    struct Case {
        uint64_t high, low, divisor;
    };
    std::vector<Case> cases = {
        {0, 0, 1},
        {0, ~0ull, 1},
        {0, ~0ull, 3},
        {2, 0, 3},
        {0x7FFFFFFFFFFFFFFF, ~0ull, kLead},
        {kLead, 0, kLead | 1},
        {kLead - 1, 0, kLead},
        {~0ull - 1, ~0ull, ~0ull},
        {0x7FFFFFFF80000000, 0x0000000000000000, 0x8000000000000001},  // the first estimate 2 too large
        {0x7FFFFFFE00000001, 0xFFFFFFFFFFFFFFFF, 0x80000000FFFFFFFF},
        {0x00000000FFFFFFFF, 0xFFFFFFFF00000000, 0x0000000100000001},
        {0x0000FFFFFFFFFFFF, 0x123456789ABCDEF0, 0x0001000000000000},  // divisor 2^48: a zero low half
        {0x3FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x4000000000000000},
        {0x1F, 0xFFFFFFFFFFFFFFFF, 0x21},
    };
    // The start must not be zero, since the shifts and exclusive-ors below would then yield zero
    // for ever. Being fixed, it gives the same operands in each run.
    uint64_t state = 0x9E3779B97F4A7C15;
    const auto next = [&] {
        // The three steps are in sequence, each working on the state the one before it left;
        // another order or other shifts would give another stream.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 100000; ++i) {
        // Divisors of every length, with the dividend's high part below them.
        const uint64_t divisor = (next() >> (i % 64)) | 1;
        // The remainder keeps the high part below the divisor, as the quotient's range requires.
        // The lowest bit forced on in the divisor keeps it from being zero: when a shift by 63
        // leaves 0, the divisor becomes 1 and the high part 0.
        cases.push_back({next() % divisor, next(), divisor});
    }
    for (const Case& c : cases) {
        // The high half is widened before the shift; shifting a 64-bit value by 64 is undefined.
        const u128 dividend = (static_cast<u128>(c.high) << 64) | c.low;
        uint64_t remainder = 0;
        const uint64_t quotient = ext::soft::detail::divide128By64InHalves(c.high, c.low, c.divisor, remainder);
        // Narrowing the 128-bit quotient loses nothing because the high part is below the divisor.
        // The first mismatch ends the test, so a broken division does not report thousands of
        // rows.
        ASSERT_EQ(quotient, static_cast<uint64_t>(dividend / c.divisor))
            << std::hex << c.high << ":" << c.low << " / " << c.divisor;
        ASSERT_EQ(remainder, static_cast<uint64_t>(dividend % c.divisor))
            << std::hex << c.high << ":" << c.low << " / " << c.divisor;
    }
}

TEST(SoftFloat80, SquareRootIsCorrectlyRounded) {
    const struct {
        const char* what;
        B x;
        B expected;
    } cases[] = {
        {"sqrt 2", kTwo, {0x3FFF, 0xB504F333F9DE6484}},
        {"sqrt 3", {0x4000, 0xC000000000000000}, {0x3FFF, 0xDDB3D742C265539E}},
        {"sqrt 4", {0x4001, kLead}, kTwo},
        {"sqrt (2^128 - 2^65), just below 2^64 - 1", {0x407E, 0xFFFFFFFFFFFFFFFE}, {0x403E, ~0ull}},
        {"sqrt of the smallest subnormal, 2^-8222.5", kSmallestSubnormal, {0x1FE0, 0xB504F333F9DE6484}},
        {"sqrt largest", kLargest, {0x5FFE, ~0ull}},
        {"sqrt -0", kMinusZero, kMinusZero},
        {"sqrt inf", kInf, kInf},
        {"sqrt -inf", kMinusInf, kDefaultNaN},
        {"sqrt -1", {0xBFFF, kLead}, kDefaultNaN},
        {"sqrt of a negative subnormal", {0x8000, 1}, kDefaultNaN},
        {"sqrt -NaN", {0xFFFF, 0x8000000000000001}, {0xFFFF, 0xC000000000000001}},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(Float80::squareRoot(f(c.x))), hex(c.expected)) << c.what;
}

// From the exponent field 0x403E upwards the lowest significand bit is worth at least 1, so 2^64 -
// 1 has no fraction and comes back unchanged. One field lower that bit is worth one half, and
// rounding all ones carries out of the significand, which must raise the exponent and leave only
// the leading bit.
TEST(SoftFloat80, NearestIntegralTiesGoToEven) {
    const struct {
        const char* what;
        B x;
        B expected;
    } cases[] = {
        {"2.5", {0x4000, 0xA000000000000000}, kTwo},
        {"3.5", {0x4000, 0xE000000000000000}, {0x4001, kLead}},
        {"-1.5", {0xBFFF, 0xC000000000000000}, {0xC000, kLead}},
        {"0.5", kHalfOne, kPlusZero},
        {"-0.5", {0xBFFE, kLead}, kMinusZero},
        {"-0.3", {0xBFFD, 0x9999999999999999}, kMinusZero},
        {"0.5 + 2^-64", {0x3FFE, kLead | 1}, kOne},
        {"0.75", kThreeQuarters, kOne},
        {"2^63 - 0.5 (tie, odd: up to 2^63)", {0x403D, ~0ull}, {0x403E, kLead}},
        {"2^64 - 1", {0x403E, ~0ull}, {0x403E, ~0ull}},
        {"-subnormal", {0x8000, 5}, kMinusZero},
        {"inf", kMinusInf, kMinusInf},
    };
    // Comparing bits makes the sign of a zero result count: -0.3 must give -0, which == would not
    // tell from +0.
    for (const auto& c : cases) EXPECT_EQ(hex(Float80::nearestIntegral(f(c.x))), hex(c.expected)) << c.what;
}

// A change of exponent alone is exact; bits are lost only when the result falls below the smallest
// normal. There -3 * 2^-16446 is -1.5 steps of 2^-16445, a tie that goes to -2 steps. The reverse
// way a subnormal must be normalized: 2^-16445 * 2^64 = 2^-16381, with the field 2 and the leading
// bit set. The extreme counts must end in zero or infinity with the operand's sign; 0x3FFF +
// 2147483647 already exceeds a 32-bit int, so the exponent sum must not be taken in one unchecked.
TEST(SoftFloat80, ScalingRoundsOnlyInTheSubnormalRange) {
    const struct {
        const char* what;
        B x;
        int n;
        B expected;
    } cases[] = {
        {"1 * 2^-16445", kOne, -16445, kSmallestSubnormal},
        {"1 * 2^-16446 (tie, to 0)", kOne, -16446, kPlusZero},
        {"1.5 * 2^-16446 (3/4 of a step, to 1)", {0x3FFF, 0xC000000000000000}, -16446, kSmallestSubnormal},
        {"-3 * 2^-16446 (tie, to -2 steps)", {0xC000, 0xC000000000000000}, -16446, {0x8000, 2}},
        {"(2 - 2^-63) * 2^-16383 (rounds up to the smallest normal)", {0x3FFF, ~0ull}, -16383, kSmallestNormal},
        {"smallest subnormal * 2^64", kSmallestSubnormal, 64, {0x0002, kLead}},
        {"largest * 2", kLargest, 1, kInf},
        {"1 * 2^16384", kOne, 16384, kInf},
        {"-1 * 2^-100000", {0xBFFF, kLead}, -100000, kMinusZero},
        {"-1 * 2^2147483647", {0xBFFF, kLead}, 2147483647, kMinusInf},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(Float80::scaled(f(c.x), c.n)), hex(c.expected)) << c.what;
}

// The lowest 11 bits of the significand lie beyond a normal double's 53. Bit 10 (0x400) is
// therefore half a step: at 1 it is worth 2^(10 - 63) = 2^-53. With 0xC00 the value lies midway
// between one and two steps of 2^-52, and the even choice gives 1 + 2^-51. Below 2^-1022 the step
// stays at 2^-1074, so fewer bits survive and the tie moves up in the significand.
TEST(SoftFloat80, NarrowingRoundsToNearestEven) {
    const double dmin = std::numeric_limits<double>::denorm_min();
    const double dmax = std::numeric_limits<double>::max();
    const struct {
        const char* what;
        B x;
        double expected;
    } doubles[] = {
        {"1 + 2^-53 (tie, to 1)", {0x3FFF, kLead | 0x400}, 1.0},
        {"1 + 3*2^-53 (tie, up)", {0x3FFF, kLead | 0xC00}, 1.0 + 0x1p-51},
        {"1 + 2^-53 + 2^-63 (above the tie)", {0x3FFF, kLead | 0x401}, 1.0 + 0x1p-52},
        {"largest double + half an ulp (tie, to inf)", {0x43FE, ~0ull << 10}, INFINITY},
        {"just below that", {0x43FE, (~0ull << 10) - 1}, dmax},
        {"1e5000 sized", {0x7000, kLead}, INFINITY},
        {"2^-1074", {0x3BCD, kLead}, dmin},
        {"2^-1075 (tie, to 0)", {0x3BCC, kLead}, 0.0},
        {"-2^-1075 (1 + 2^-63)", {0xBBCC, kLead | 1}, -dmin},
        {"3 * 2^-1075 (tie, to 2 steps)", {0x3BCD, 0xC000000000000000}, 2 * dmin},
        {"2^-1022 - 2^-1075 (tie, up to the smallest normal)", {0x3C00, ~0ull << 10}, 0x1p-1022},
        {"an extended subnormal", kSmallestSubnormal, 0.0},
        {"-tiny", {0x8001, kLead}, -0.0},
        {"-inf", kMinusInf, -INFINITY},
    };
    for (const auto& c : doubles) {
        // Rounding must go straight from the 64-bit significand to the precision of the result.
        // Rounding a subnormal result to 53 bits first could create a tie that the exact value
        // does not have.
        const double r = f(c.x).roundedToDouble();
        // Bit patterns are compared because == would accept +0 where -0 is expected.
        EXPECT_EQ(std::bit_cast<uint64_t>(r), std::bit_cast<uint64_t>(c.expected)) << c.what << ": " << r;
    }
    // A normal float keeps 24 bits, so the half step is bit 39: at 1 it is worth 2^(39 - 63) =
    // 2^-24. The smallest subnormal, 2^-149, has the field 16383 - 149 = 0x3F6A.
    const float fmin = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* what;
        B x;
        float expected;
    } singles[] = {
        {"1 + 2^-24 (tie, to 1)", {0x3FFF, kLead | (1ull << 39)}, 1.0f},
        {"1 + 3*2^-24 (tie, up)", {0x3FFF, kLead | (3ull << 39)}, 1.0f + 0x1p-22f},
        {"largest float + half an ulp (tie, to inf)", {0x407E, ~0ull << 39}, INFINITY},
        {"2^-149", {0x3F6A, kLead}, fmin},
        {"2^-150 (tie, to 0)", {0x3F69, kLead}, 0.0f},
        {"-3 * 2^-150 (tie, to -2 steps)", {0xBF6A, 0xC000000000000000}, -2 * fmin},
        {"2^-126 - 2^-150 (tie, up to the smallest normal)", {0x3F80, ~0ull << 39}, 0x1p-126f},
    };
    for (const auto& c : singles) {
        const float r = f(c.x).roundedToSingle();
        EXPECT_EQ(std::bit_cast<uint32_t>(r), std::bit_cast<uint32_t>(c.expected)) << c.what << ": " << r;
    }
    // A NaN stays a NaN with its sign.
    EXPECT_TRUE(std::isnan(f({0xFFFF, 0xC000000000000001}).roundedToDouble()));
    // NaNs get their own checks because the payload after narrowing is left open; only the sign
    // and being a NaN are required.
    EXPECT_TRUE(std::signbit(f({0xFFFF, 0xC000000000000001}).roundedToDouble()));
    EXPECT_FALSE(std::signbit(f({0x7FFF, 0x8000000000000001}).roundedToSingle()));
    EXPECT_TRUE(std::isnan(f({0x7FFF, 0x8000000000000001}).roundedToSingle()));
}

TEST(SoftFloat80, ComparisonsTreatNaNAsUnorderedAndZerosAsEqual) {
    const Float80 nan = f({0x7FFF, 0xC000000000000000});
    const Float80 one = f(kOne);
    // Equality goes by value, not by bits: the pseudo-denormal has field 0 with its leading bit
    // set, yet equals the smallest normal with field 1, because both fields have the same scale.
    // The two zeros likewise differ in bits and are equal.
    const struct {
        const char* what;
        Float80 a;
        Float80 b;
        bool equal, less, lessOrEqual;
    } cases[] = {
        {"NaN, 1", nan, one, false, false, false},
        {"1, NaN", one, nan, false, false, false},
        {"NaN, NaN", nan, nan, false, false, false},
        {"-0, +0", f(kMinusZero), f(kPlusZero), true, false, true},
        {"+0, -0", f(kPlusZero), f(kMinusZero), true, false, true},
        {"-subnormal, -0", f({0x8000, 1}), f(kMinusZero), false, true, true},
        {"subnormal, smallest normal", f({0x0000, ~0ull >> 1}), f(kSmallestNormal), false, true, true},
        {"pseudo-denormal, smallest normal", f({0x0000, kLead}), f(kSmallestNormal), true, false, true},
        {"-inf, -largest", f(kMinusInf), f({0xFFFE, ~0ull}), false, true, true},
        {"-2, -1", f({0xC000, kLead}), f({0xBFFF, kLead}), false, true, true},
        {"1 + 2^-63, 1", f({0x3FFF, kLead | 1}), one, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Inequality is the exact opposite of equality even for a NaN, where it is the one
        // relation that holds.
        EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
        EXPECT_EQ(c.a < c.b, c.less) << c.what;
        // Less-or-equal has its own column because it cannot be derived as "not greater": with a
        // NaN both are false.
        EXPECT_EQ(c.a <= c.b, c.lessOrEqual) << c.what;
    }
}

TEST(SoftFloat80, TruncationToInt64) {
    // The lowest int64 stands for NaNs, infinities and values out of range. It is also the true
    // result for -2^63, so a caller cannot tell that value from a failed conversion by the result
    // alone.
    constexpr int64_t kIndefinite = std::numeric_limits<int64_t>::min();
    // The fraction is dropped towards zero: -2.9 gives -2, and 2^63 - 0.5 gives 2^63 - 1, where
    // rounding to nearest would leave the range. The expected 2^63 - 1 is built from two halves
    // because 2^63 itself does not fit in int64_t.
    const struct {
        B x;
        int64_t expected;
    } cases[] = {
        {{0x4000, 0xB99999999999999A}, 2},  // 2.9
        {{0xC000, 0xB99999999999999A}, -2},
        {{0xBFFE, kLead}, 0},
        {{0x403D, ~0ull}, (int64_t{1} << 62) + ((int64_t{1} << 62) - 1)},  // 2^63 - 1
        {{0xC03E, kLead}, kIndefinite},                                      // -2^63 itself
        {{0x403E, kLead}, kIndefinite},                                      // 2^63: out of range
        {kDefaultNaN, kIndefinite},
        {kInf, kIndefinite},
    };
    for (const auto& c : cases) EXPECT_EQ(f(c.x).truncatedToInt64(), c.expected) << hex(c.x);
}

// The exact conversions into the format hold at compile time.
constexpr bool hasBits(Float80 x, uint16_t se, uint64_t sig) { return x.signAndExponent() == se && x.significand() == sig; }
static_assert(hasBits(Float80(1), 0x3FFF, kLead));
static_assert(hasBits(Float80(-3), 0xC000, 0xC000000000000000));
static_assert(hasBits(Float80(0), 0x0000, 0));
// The magnitude 2^63 has no positive long long, so the conversion must form it in unsigned
// arithmetic. Its field is 0x3FFF + 63 = 0x403E, and the sign makes that 0xC03E.
static_assert(hasBits(Float80(std::numeric_limits<long long>::min()), 0xC03E, kLead));
static_assert(hasBits(Float80(std::numeric_limits<unsigned long long>::max()), 0x403E, ~0ull));
// The literal is a double, already rounded to 53 bits, so the significand ends in D000. The
// division 1/10 above is rounded at 64 bits and ends in CCCD.
static_assert(hasBits(Float80(0.1), 0x3FFB, 0xCCCCCCCCCCCCD000));
static_assert(hasBits(Float80(-0.0), 0x8000, 0));
// A subnormal double becomes a normal extended value: 2^-1074 has the field 16383 - 1074 = 0x3BCD,
// with the leading bit set and nothing lost.
static_assert(hasBits(Float80(std::numeric_limits<double>::denorm_min()), 0x3BCD, kLead));
// The 53 significand bits move to the top and leave 11 zeros below.
static_assert(hasBits(Float80(std::numeric_limits<double>::max()), 0x43FE, ~0ull << 11));
static_assert(hasBits(Float80(-std::numeric_limits<double>::infinity()), 0xFFFF, kLead));
static_assert(hasBits(Float80(1.5f), 0x3FFF, 0xC000000000000000));
static_assert(hasBits(Float80(std::numeric_limits<float>::denorm_min()), 0x3F6A, kLead));

TEST(SoftFloat80, NaNConversionKeepsItsSign) {
    const Float80 x(-std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(x.signAndExponent(), 0xFFFF);
    // The double's quiet bit lands just below the explicit leading bit, which gives the two top
    // bits.
    EXPECT_EQ(x.significand(), 0xC000000000000000);
}

// The x87's results on the operand stream (seed 1) as checksums, recorded
// on an x86 processor where the soft backend gives the same ones. Matching
// them elsewhere shows the backend computes the x87's bits there too.
TEST(SoftFloat80, GivesTheX87ResultsOnAStreamOfHardOperands) {
    // The operation's character also salts the generator, so each checksum belongs to its own
    // operand sequence. A change to the seed, the count of 100000, or the kind or order of the
    // draws in the operand source invalidates these values even when the arithmetic is right.
    const struct {
        char op;
        uint64_t checksum;
    } expected[] = {
        {'+', 0xE56BD4DD9C9575FCull}, {'-', 0xF7FB3D547575AE13ull}, {'*', 0xF86C42BEC7057354ull},
        {'/', 0x0739E881CB19FEC6ull}, {'s', 0x9E8D23EAFE914CFFull}, {'r', 0xD39F2B48B367D183ull},
        {'n', 0x5EF66E9EBEE2CB05ull}, {'c', 0x4A24924C3EF3E4B2ull}, {'d', 0x9F1A65E4D2357449ull},
        {'f', 0xD6E452FDCEF97DECull},
    };
    // Each operation is checked even after another fails. A checksum tells only which operation
    // differs, not on which operands, and it covers a NaN's sign but not its payload.
    for (const auto& e : expected)
        EXPECT_EQ(softtest::resultChecksum<Float80>(e.op, 100000), e.checksum) << "operation " << e.op;
}

}  // namespace
