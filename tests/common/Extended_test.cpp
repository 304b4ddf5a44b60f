// SPDX-License-Identifier: GPL-3.0-or-later
// The extended-arithmetic layer: roundings, constants and the errors raised
// at the operation that causes them.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <string>

#include "common/Extended.h"
#include "tests/ExtendedTesting.h"

namespace {

using ext::Extended;

// The expected values are written as a 64-bit integer significand times a power of two, so no
// rounding of a decimal literal enters the comparison. The power fixes the range: -64 puts ln 2
// between 1/2 and 1, and -62 puts pi between 2 and 4.
TEST(ExtendedConstants, AreTheNearestExtendedValues) {
    // 1/3 = 0.0101...b: the 64-bit significand 0xAAAA...AAAB rounds up.
    EXPECT_EQ(ext::kOneThird, ext::scale(Extended(0xAAAAAAAAAAAAAAABull), -65));
    // With the significand ending in B the product is 1 + 2^-65, which rounds to 1 and leaves 0.
    // One unit lower it would be 1 - 2^-64, leaving about -5.4e-20 and failing the test.
    EXPECT_GT(ext::kOneThird * 3 - 1, Extended(-1e-30));  // not below 1/3
    // 0.1 rounds up as well, to about 0.1 + 1.36e-21.
    EXPECT_EQ(ext::kOneTenth, ext::scale(Extended(0xCCCCCCCCCCCCCCCDull), -67));
    EXPECT_EQ(ext::kLn2, ext::scale(Extended(0xB17217F7D1CF79ACull), -64));
    EXPECT_EQ(ext::kLog2E, ext::scale(Extended(0xB8AA3B295C17F0BCull), -63));
    EXPECT_EQ(ext::kPi, ext::scale(Extended(0xC90FDAA22168C235ull), -62));
    // The largest finite value and the infinity, from the format's limits.
    EXPECT_EQ(ext::kLargest, ext::scale(Extended(~0ull), ext::float80::kMaxExponent - 63));
    // The plain operator gives infinity here without an error, unlike ext::mul and ext::add, which
    // raise EOverflow for finite operands.
    EXPECT_TRUE(ext::isInf(ext::kLargest * 2));
    EXPECT_EQ(ext::kInfinity, ext::kLargest * 2);
    // NaN is unequal even to itself, so it cannot be checked with EXPECT_EQ.
    EXPECT_TRUE(ext::isNaN(ext::kNaN));
}

// The range is checked after rounding: -2147483648.5 is a tie that goes to the even -2^31 and is
// accepted, while 2147483647.5 goes to 2^31 and is among the errors below. The lower limit is
// written as -2147483647 - 1 because 2147483648 does not fit an int.
TEST(ExtendedRounding, RoundToInt32TiesGoToEven) {
    const struct { Extended x; int32_t expected; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4},
        {ext::fromBits(0x3FFD, 0xFFFFFFFFFFFFFFFEull), 0},  // 1/2 - 2^-64
        {2147483647, 2147483647},
        {ext::fromBits(0x401D, 0xFFFFFFFEFAE147AEull), 2147483647},  // nearest 2147483647.49
        {-2147483648.0, -2147483647 - 1}, {-2147483648.5, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ext::roundToInt32(c.x), c.expected) << c.x.roundedToDouble();
}

TEST(ExtendedRounding, LogarithmAndExponentialAreExactWhereTheyMustBe) {
    EXPECT_EQ(ext::ln(1), Extended(0));
    EXPECT_EQ(ext::ln(2), ext::kLn2);
    EXPECT_EQ(ext::exp(0), Extended(1));
    const Extended e = ext::fromBits(0x4000, 0xADF85458A2BB4A9Bull);  // the nearest to e
    // One unit in the last place is allowed, which is 2^-62 for a value between 2 and 4.
    EXPECT_LE(ext::abs(ext::exp(1) - e), ext::scale(1, -62));
    // The x87 step stays exact for a power of two: e^(k ln 2) = 2^k when the
    // product rounds to an integer.
    EXPECT_EQ(ext::exp(ext::ln(8)), Extended(8));
}

// The extended values nearest 10^-4000 and 10^4000, beyond the double range.
const Extended kTenToMinus4000 = ext::fromBits(0x0C17, 0x9C3D73864F3805C0ull);
const Extended kTenTo4000 = ext::fromBits(0x73E6, 0xD1BA8323FE558C61ull);

// Results too small for their format become 0 without an error: 10^-8000 is below the smallest
// extended value, 10^-400 below the smallest double and 10^-50 below the smallest single.
TEST(ExtendedRounding, UnderflowAndInexactPassSilently) {
    EXPECT_EQ(ext::mul(kTenToMinus4000, kTenToMinus4000), Extended(0));
    EXPECT_EQ(ext::exp(-20000), Extended(0));
    EXPECT_EQ(ext::toDouble(ext::fromBits(0x3ACE, 0x95FE7E07C91EFAFAull)), 0.0);  // 1e-400
    EXPECT_EQ(ext::toSingle(1e-50), 0.0f);
    EXPECT_EQ(ext::div(1, 3), Extended(1) / Extended(3));
}

struct ErrorCase {
    const char* name;
    // Run only for the error it raises; its result is discarded.
    std::function<void()> operation;
    std::string message;
};

const std::string kInvalid = "Invalid floating point operation";
const std::string kZeroDivide = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";

// The environment is not reset between the cases, so each operation must report its own error even
// after others have failed. A case without an error is recorded and the loop goes on.
TEST(ExtendedErrors, EachOperationRaisesItsOwnError) {
    const Extended huge = kTenTo4000;
    const ErrorCase cases[] = {
        {"1/0", [] { ext::div(1, 0); }, kZeroDivide},
        {"-1/-0", [] { ext::div(-1, -0.0); }, kZeroDivide},
        {"0/0", [] { ext::div(0, 0); }, kInvalid},
        {"huge*huge", [=] { ext::mul(huge, huge); }, kOverflow},
        {"max+max", [] { ext::add(ext::kLargest, ext::kLargest); }, kOverflow},
        {"-max-max", [] { ext::sub(-ext::kLargest, ext::kLargest); }, kOverflow},
        {"inf-inf", [] { ext::sub(ext::kInfinity, ext::kInfinity); }, kInvalid},
        {"ln 0", [] { ext::ln(0); }, kZeroDivide},
        {"ln -1", [] { ext::ln(-1); }, kInvalid},
        {"sqrt -1", [] { ext::sqrt(-1); }, kInvalid},
        {"exp 12000", [] { ext::exp(12000); }, kOverflow},
        {"round 2^31", [] { ext::roundToInt32(2147483647.5); }, kInvalid},
        {"round -2^31-1", [] { ext::roundToInt32(-2147483649.0); }, kInvalid},
        {"round NaN", [] { ext::roundToInt32(ext::kNaN); }, kInvalid},
        {"round inf", [] { ext::roundToInt32(-ext::kInfinity); }, kInvalid},
        {"double 1e309", [] { ext::toDouble(ext::fromBits(0x4401, 0xB201833B35D63F73ull)); }, kOverflow},
        {"single 1e39", [] { ext::toSingle(-1e39); }, kOverflow},
    };
    for (const auto& c : cases) {
        try {
            c.operation();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EMathError& e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
            EXPECT_STREQ(e.what(), c.message.c_str()) << c.name;
        }
    }
}

// An operand that is already infinite or NaN is no new error: infinity / 0 stays infinite, where
// 1/0 raises. The exception is inf-inf in the table above, which has no defined result.
TEST(ExtendedErrors, InfinitiesAndNaNsOnlyPropagate) {
    EXPECT_TRUE(ext::isInf(ext::mul(ext::kInfinity, 2)));
    EXPECT_TRUE(ext::isNaN(ext::add(ext::kNaN, 1)));
    EXPECT_TRUE(ext::isInf(ext::div(ext::kInfinity, 0)));
    EXPECT_TRUE(std::isinf(ext::toDouble(ext::kInfinity)));
}

// Repeated three times so that anything an error leaves behind would show in a later round.
TEST(ExtendedErrors, NextComputationAfterAnErrorIsExact) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_THROW(ext::div(1, 0), EZeroDivide);
        EXPECT_THROW(ext::mul(kTenTo4000, kTenTo4000), EOverflow);
        ext::resetEnvironment();
#if defined(__x86_64__)
        fenv_t env;
        fegetenv(&env);
        // The mask selects the exception masks, the precision and the rounding bits of the x87
        // control word and ignores the rest.
        EXPECT_EQ(env.__control_word & 0x0F3F, 0x033F);  // 64-bit significand, nearest, masked
        EXPECT_EQ(env.__mxcsr & 0xFFBF, 0x1F80);          // SSE: nearest, masked, no flags
#endif
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        EXPECT_FALSE(std::fetestexcept(FE_ALL_EXCEPT));
        EXPECT_EQ(ext::div(1, 3), ext::kOneThird);
        const Extended oneTenthMore = ext::fromBits(0x3FFF, 0x8CCCCCCCCCCCCCCDull);  // nearest 1.1
        // 1.1^10 is exactly 2.5937424601. The small errors of ln, mul and exp in extended
        // precision must vanish in the final rounding to double, so the comparison can be exact.
        EXPECT_EQ(ext::toDouble(ext::exp(ext::mul(10, ext::ln(oneTenthMore)))), 2.5937424601);
    }
}

}  // namespace

namespace {

TEST(ExtendedEnvironment, DefaultRoundingIsRecognisedAndRestored) {
    // Starts from a known state, whatever a test run earlier in the same process has left.
    ext::resetEnvironment();
    EXPECT_TRUE(ext::hasDefaultRounding());
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);  // both units on glibc
        EXPECT_FALSE(ext::hasDefaultRounding()) << mode;
        ext::resetEnvironment();
        EXPECT_TRUE(ext::hasDefaultRounding()) << mode;
    }
#if defined(__x86_64__)
    // The x87 precision control alone (53-bit significand).
    uint16_t control = 0x027F;
    // Loads only the x87 control word, leaving the rounding direction at nearest. The check must
    // therefore look at the precision as well as the direction.
    asm volatile("fldcw %0" : : "m"(control));
    EXPECT_FALSE(ext::hasDefaultRounding());
    // Without this reset, later tests in the process would go on computing with 53-bit
    // significands.
    ext::resetEnvironment();
    EXPECT_TRUE(ext::hasDefaultRounding());
#endif
}

}  // namespace
