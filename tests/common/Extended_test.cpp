// The extended-arithmetic layer: roundings, constants and the errors raised
// at the operation that causes them.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "common/Extended.h"

namespace {

using ext::Extended;

TEST(ExtendedConstants, AreTheNearestExtendedValues) {
    // 1/3 = 0.0101...b: the 64-bit significand 0xAAAA...AAAB rounds up.
    EXPECT_EQ(ext::kOneThird, std::ldexp(static_cast<Extended>(0xAAAAAAAAAAAAAAABull), -65));
    EXPECT_GT(ext::kOneThird * 3 - 1, -1e-30L);  // not below 1/3
    // 0.1 rounds up as well, to about 0.1 + 1.36e-21.
    EXPECT_EQ(ext::kOneTenth, std::ldexp(static_cast<Extended>(0xCCCCCCCCCCCCCCCDull), -67));
    EXPECT_EQ(ext::kLn2, std::ldexp(static_cast<Extended>(0xB17217F7D1CF79ACull), -64));
    EXPECT_EQ(ext::kLog2E, std::ldexp(static_cast<Extended>(0xB8AA3B295C17F0BCull), -63));
    EXPECT_EQ(ext::kPi, std::ldexp(static_cast<Extended>(0xC90FDAA22168C235ull), -62));
}

TEST(ExtendedRounding, RoundToInt32TiesGoToEven) {
    const struct { Extended x; int32_t expected; } cases[] = {
        {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.49999999999999999995L, 0},
        {2147483647.0L, 2147483647}, {2147483647.49L, 2147483647},
        {-2147483648.0L, -2147483647 - 1}, {-2147483648.5L, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ext::roundToInt32(c.x), c.expected) << (double)c.x;
}

TEST(ExtendedRounding, LogarithmAndExponentialAreExactWhereTheyMustBe) {
    EXPECT_EQ(ext::ln(1.0L), 0.0L);
    EXPECT_EQ(ext::ln(2.0L), ext::kLn2);
    EXPECT_EQ(ext::exp(0.0L), 1.0L);
    const Extended e = 2.718281828459045235360287471352662498L;
    EXPECT_LE(std::fabs(ext::exp(1.0L) - e), std::ldexp(1.0L, -62));
    // The x87 step stays exact for a power of two: e^(k ln 2) = 2^k when the
    // product rounds to an integer.
    EXPECT_EQ(ext::exp(ext::ln(8.0L)), 8.0L);
}

TEST(ExtendedRounding, UnderflowAndInexactPassSilently) {
    EXPECT_EQ(ext::mul(1e-4000L, 1e-4000L), 0.0L);
    EXPECT_EQ(ext::exp(-20000.0L), 0.0L);
    EXPECT_EQ(ext::toDouble(1e-400L), 0.0);
    EXPECT_EQ(ext::toSingle(1e-50L), 0.0f);
    EXPECT_EQ(ext::div(1.0L, 3.0L), 1.0L / 3.0L);
}

struct ErrorCase {
    const char* name;
    std::function<void()> operation;
    std::string message;
};

const std::string kInvalid = "Invalid floating point operation";
const std::string kZeroDivide = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";

TEST(ExtendedErrors, EachOperationRaisesItsOwnError) {
    const Extended huge = 1e4000L;
    const ErrorCase cases[] = {
        {"1/0", [] { ext::div(1.0L, 0.0L); }, kZeroDivide},
        {"-1/-0", [] { ext::div(-1.0L, -0.0L); }, kZeroDivide},
        {"0/0", [] { ext::div(0.0L, 0.0L); }, kInvalid},
        {"huge*huge", [=] { ext::mul(huge, huge); }, kOverflow},
        {"max+max", [] { ext::add(LDBL_MAX, LDBL_MAX); }, kOverflow},
        {"-max-max", [] { ext::sub(-LDBL_MAX, LDBL_MAX); }, kOverflow},
        {"inf-inf", [] { ext::sub(INFINITY, INFINITY); }, kInvalid},
        {"ln 0", [] { ext::ln(0.0L); }, kZeroDivide},
        {"ln -1", [] { ext::ln(-1.0L); }, kInvalid},
        {"sqrt -1", [] { ext::sqrt(-1.0L); }, kInvalid},
        {"exp 12000", [] { ext::exp(12000.0L); }, kOverflow},
        {"round 2^31", [] { ext::roundToInt32(2147483647.5L); }, kInvalid},
        {"round -2^31-1", [] { ext::roundToInt32(-2147483649.0L); }, kInvalid},
        {"round NaN", [] { ext::roundToInt32(NAN); }, kInvalid},
        {"round inf", [] { ext::roundToInt32(-INFINITY); }, kInvalid},
        {"double 1e309", [] { ext::toDouble(1e309L); }, kOverflow},
        {"single 1e39", [] { ext::toSingle(-1e39L); }, kOverflow},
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

TEST(ExtendedErrors, InfinitiesAndNaNsOnlyPropagate) {
    EXPECT_TRUE(std::isinf(ext::mul(INFINITY, 2.0L)));
    EXPECT_TRUE(std::isnan(ext::add(NAN, 1.0L)));
    EXPECT_TRUE(std::isinf(ext::div(INFINITY, 0.0L)));
    EXPECT_TRUE(std::isinf(ext::toDouble(INFINITY)));
}

TEST(ExtendedErrors, NextComputationAfterAnErrorIsExact) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_THROW(ext::div(1.0L, 0.0L), EZeroDivide);
        EXPECT_THROW(ext::mul(1e4000L, 1e4000L), EOverflow);
        ext::resetEnvironment();
        fenv_t env;
        fegetenv(&env);
        EXPECT_EQ(env.__control_word & 0x0F3F, 0x033F);  // 64-bit significand, nearest, masked
        EXPECT_EQ(env.__mxcsr & 0xFFBF, 0x1F80);          // SSE: nearest, masked, no flags
        EXPECT_FALSE(std::fetestexcept(FE_ALL_EXCEPT));
        EXPECT_EQ(ext::div(1.0L, 3.0L), ext::kOneThird);
        EXPECT_EQ(ext::toDouble(ext::exp(ext::mul(10.0L, ext::ln(1.1L)))), 2.5937424601);
    }
}

}  // namespace

namespace {

TEST(ExtendedEnvironment, DefaultRoundingIsRecognisedAndRestored) {
    ext::resetEnvironment();
    EXPECT_TRUE(ext::hasDefaultRounding());
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);  // both units on glibc
        EXPECT_FALSE(ext::hasDefaultRounding()) << mode;
        ext::resetEnvironment();
        EXPECT_TRUE(ext::hasDefaultRounding()) << mode;
    }
    // The x87 precision control alone (53-bit significand).
    uint16_t control = 0x027F;
    asm volatile("fldcw %0" : : "m"(control));
    EXPECT_FALSE(ext::hasDefaultRounding());
    ext::resetEnvironment();
    EXPECT_TRUE(ext::hasDefaultRounding());
}

}  // namespace
