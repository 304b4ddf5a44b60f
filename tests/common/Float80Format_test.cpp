// SPDX-License-Identifier: GPL-3.0-or-later
// The 80-bit format's one home (common/extended/Float80Format.h): the
// classes of the encodings, decoding against the backend's own values, and
// the NaN rules, which every operation of the configured backend and both
// transcendental steps must follow bit for bit (NaN payloads included).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <string>

#include "common/Extended.h"
#include "common/extended/Float80Format.h"
#include "tests/ExtendedTesting.h"

namespace {

using ext::Extended;
using ext::float80::Class;
using ext::float80::Fields;

std::string Show(Fields f) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, static_cast<unsigned>(f.signAndExponent), f.significand);
    return text;
}

// Keeps the compiler from folding an operation on constants: the x87 build
// must compute on the processor, whose NaN rules are the ones under test.
Extended Opaque(Extended x) {
    asm volatile("" : "+m"(x));
    return x;
}

TEST(Float80Format, ClassifiesEveryKindOfEncoding) {
    const struct {
        Fields bits;
        Class expected;
    } cases[] = {
        {{0x0000, 0}, Class::Zero},
        {{0x0000, 1}, Class::Subnormal},
        {{0x0000, 0x7FFFFFFFFFFFFFFF}, Class::Subnormal},
        {{0x0000, 0x8000000000000000}, Class::PseudoDenormal},
        {{0x0001, 0x8000000000000000}, Class::Normal},
        {{0x3FFF, 0x8000000000000000}, Class::Normal},
        {{0x7FFE, 0xFFFFFFFFFFFFFFFF}, Class::Normal},
        {{0x0001, 0x7FFFFFFFFFFFFFFF}, Class::Unnormal},
        {{0x3FFF, 0}, Class::Unnormal},
        {{0x7FFF, 0x8000000000000000}, Class::Infinity},
        {{0x7FFF, 0xC000000000000000}, Class::QuietNaN},
        {{0x7FFF, 0x8000000000000001}, Class::SignallingNaN},
        {{0x7FFF, 0}, Class::PseudoInfinity},
        {{0x7FFF, 0x4000000000000001}, Class::PseudoNaN},
        {{0x7FFF, 0x7FFFFFFFFFFFFFFF}, Class::PseudoNaN},
    };
    for (const auto& c : cases) {
        for (const uint16_t sign : {0, 0x8000}) {
            const Fields f{static_cast<uint16_t>(c.bits.signAndExponent | sign), c.bits.significand};
            EXPECT_EQ(ext::float80::classify(f), c.expected) << Show(f);
            const Extended x = ext::fromFields(f);
            const bool invalid = c.expected == Class::Unnormal || c.expected == Class::PseudoInfinity ||
                                 c.expected == Class::PseudoNaN;
            EXPECT_EQ(ext::float80::isInvalidEncoding(f), invalid) << Show(f);
            // ext::isNaN counts the pseudo-NaNs and pseudo-infinities as NaNs.
            const bool nanField = c.expected == Class::QuietNaN || c.expected == Class::SignallingNaN ||
                                  c.expected == Class::PseudoInfinity || c.expected == Class::PseudoNaN;
            EXPECT_EQ(ext::isNaN(x), nanField) << Show(f);
            EXPECT_EQ(ext::isInf(x), c.expected == Class::Infinity) << Show(f);
            EXPECT_EQ(ext::signBit(x), sign != 0) << Show(f);
        }
    }
}

// The decoding against the backend's own arithmetic: a wrong bias or a field
// of 0 read on the wrong scale shows here.
TEST(Float80Format, DecodesAndEncodesAsTheBackendComputes) {
    using namespace ext::float80;
    for (const int k : {kMinExponent, -64, -1, 0, 1, 63, kMaxExponent}) {
        const Extended power = ext::fromBits(static_cast<uint16_t>(fieldOfExponent(k)), kLeadingBit);
        EXPECT_EQ(power, ext::scale(1, k)) << k;
        EXPECT_EQ(ext::binaryExponent(power), k);
        EXPECT_EQ(significandScale(power.signAndExponent()), k - 63);
    }
    EXPECT_EQ(kMinExponent, -16382);
    EXPECT_EQ(kMinSubnormalExponent, -16445);
    // The smallest subnormal, and a pseudo-denormal, which the x87 reads by
    // its value: the smallest normal value.
    EXPECT_EQ(ext::fromBits(0, 1), ext::scale(1, kMinSubnormalExponent));
    EXPECT_EQ(Opaque(ext::fromBits(0, kLeadingBit)) + 0, ext::scale(1, kMinExponent));
    EXPECT_EQ(ext::fromFields(infinity(true)), -ext::kInfinity);
    EXPECT_EQ(ext::fieldsOf(ext::fromFields(zero(true))), (Fields{0x8000, 0}));
    EXPECT_EQ(signAndExponentOf(true, fieldOfExponent(0)), 0xBFFF);
}

// NaN operands. P is a quiet payload, Ps the same payload signalling (P once
// quieted), L a larger quiet one; the default NaN is what an invalid encoding
// among the operands gives.
constexpr uint64_t kP = 0xC000000000001234;
constexpr uint64_t kPs = 0x8000000000001234;
constexpr uint64_t kL = 0xC000000000005678;
constexpr Fields kPlusP{0x7FFF, kP}, kMinusP{0xFFFF, kP}, kPlusPs{0x7FFF, kPs}, kMinusPs{0xFFFF, kPs};
constexpr Fields kMinusL{0xFFFF, kL};
constexpr Fields kTwo{0x4000, 0x8000000000000000};
constexpr Fields kPseudoNaN{0x7FFF, 0x4000000000000001}, kMinusPseudoNaN{0xFFFF, 0x4000000000000001};
constexpr Fields kPseudoInfinity{0x7FFF, 0};
constexpr Fields kUnnormal{0x3FFF, 0x4000000000000000};
constexpr Fields kDefault = ext::float80::kDefaultNaN;

struct NaNCase {
    const char* what;
    Fields a, b;
    Fields expected;  // for both orders of the operands
};

const NaNCase kNaNPairs[] = {
    {"equal quiet payloads, opposite signs: the positive", kPlusP, kMinusP, kPlusP},
    {"equal signalling payloads, opposite signs: the positive, quieted", kMinusPs, kPlusPs, kPlusP},
    {"quiet before signalling (larger significand), whatever the sign", kMinusP, kPlusPs, kMinusP},
    {"larger significand before the sign", kPlusP, kMinusL, kMinusL},
    {"one quiet NaN", kPlusP, kTwo, kPlusP},
    {"one signalling NaN, quieted with its sign", kTwo, kMinusPs, kMinusP},
    {"pseudo-NaN", kPseudoNaN, kTwo, kDefault},
    {"pseudo-NaN beside a NaN", kMinusPseudoNaN, kPlusP, kDefault},
    {"pseudo-infinity", kTwo, kPseudoInfinity, kDefault},
    {"unnormal", kUnnormal, kTwo, kDefault},
    {"unnormal beside a NaN", kPlusPs, kUnnormal, kDefault},
};

using BinaryOp = std::function<Extended(Extended, Extended)>;

const struct {
    const char* name;
    BinaryOp op;
} kBinaryOps[] = {
    {"+", [](Extended a, Extended b) { return a + b; }},
    {"-", [](Extended a, Extended b) { return a - b; }},
    {"*", [](Extended a, Extended b) { return a * b; }},
    {"/", [](Extended a, Extended b) { return a / b; }},
    {"mulLog2", [](Extended a, Extended b) { return ext::mulLog2(a, b); }},
};

TEST(Float80NaNRules, TheRuleItself) {
    for (const NaNCase& c : kNaNPairs) {
        EXPECT_EQ(Show(ext::float80::propagateNaN(c.a, c.b)), Show(c.expected)) << c.what;
        EXPECT_EQ(Show(ext::float80::propagateNaN(c.b, c.a)), Show(c.expected)) << c.what << " (swapped)";
    }
}

// The backend's operators and both transcendental steps (mulLog2 goes
// through MPFR on both backends) give the same NaN, bit for bit.
TEST(Float80NaNRules, EveryOperationOfTheBackendFollowsThem) {
    for (const NaNCase& c : kNaNPairs) {
        for (const auto& o : kBinaryOps) {
            for (const bool swapped : {false, true}) {
                const Fields a = swapped ? c.b : c.a;
                const Fields b = swapped ? c.a : c.b;
                const Extended r = o.op(Opaque(ext::fromFields(a)), Opaque(ext::fromFields(b)));
                EXPECT_EQ(Show(ext::fieldsOf(r)), Show(c.expected))
                    << Show(a) << " " << o.name << " " << Show(b) << ": " << c.what;
            }
        }
    }
}

TEST(Float80NaNRules, OperationsOfOneOperandFollowThem) {
    const struct {
        Fields operand, expected;
    } cases[] = {
        {kPlusPs, kPlusP}, {kMinusP, kMinusP}, {kMinusPs, kMinusP},
        {kPseudoNaN, kDefault}, {kMinusPseudoNaN, kDefault}, {kPseudoInfinity, kDefault}, {kUnnormal, kDefault},
    };
    const struct {
        const char* name;
        std::function<Extended(Extended)> op;
    } ops[] = {
        {"exp2m1", [](Extended x) { return ext::exp2m1(x); }},
        {"square root", [](Extended x) { return Extended::squareRoot(x); }},
        {"nearest integer", [](Extended x) { return ext::roundToIntegral(x); }},
        {"scaling by 2^3", [](Extended x) { return ext::scale(x, 3); }},
    };
    for (const auto& c : cases) {
        for (const auto& o : ops) {
            EXPECT_EQ(Show(ext::fieldsOf(o.op(Opaque(ext::fromFields(c.operand))))), Show(c.expected))
                << o.name << "(" << Show(c.operand) << ")";
        }
    }
}

}  // namespace
