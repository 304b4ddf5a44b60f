// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended backend against the x87, bit for bit: every result's
// sign, exponent and 64-bit significand (of a NaN only that it is one, and
// its sign), on operands drawn to hit the hard cases: ties and values just
// beside them, results at the smallest and largest exponents and in the
// subnormal range, subnormal operands, cancellation, zeros, infinities and
// NaNs of both kinds, and the encodings the x87 refuses.
//
// Operations per test: 10^6; NL_SOFT_DIFF_COUNT=<n> sets another count, and
// NL_LONG_TESTS set (to anything but 0) without a count runs 10^8.
// NL_TEST_SEED=<n> draws other operands. The long run (x86 only: the x87 is
// the reference):
//   NL_LONG_TESTS=1 build/tests/common/common_tests --gtest_filter='SoftFloat80VsX87.*'
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "common/extended/SoftFloat80.h"
#include "common/extended/X87Float80.h"
#include "tests/common/SoftFloat80Operands.h"

namespace {

using Soft = ext::soft::Float80;
using Hard = ext::x87::Float80;
using softtest::Bits;
using softtest::kBias;
using softtest::OperandSource;

uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtoull(text, nullptr, 10);
}

uint64_t operationCount() {
    const char* longTests = std::getenv("NL_LONG_TESTS");
    const bool isLong = longTests != nullptr && *longTests != '\0' && std::strcmp(longTests, "0") != 0;
    return envNumber("NL_SOFT_DIFF_COUNT", isLong ? 100000000 : 1000000);
}

bool isNaNBits(uint16_t se, uint64_t sig) {
    return ext::float80::isNaNField(se, sig);
}

std::string hex(const Bits& b) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016" PRIx64, b.se, b.sig);
    return text;
}

// Same bits, or both NaNs of the same sign.
bool sameResult(const Bits& soft, const Bits& hard) {
    if (isNaNBits(hard.se, hard.sig) || isNaNBits(soft.se, soft.sig))
        return isNaNBits(hard.se, hard.sig) && isNaNBits(soft.se, soft.sig) && (hard.se >> 15) == (soft.se >> 15);
    return soft.se == hard.se && soft.sig == hard.sig;
}

template <class T>
Bits bitsOf(T x) {
    return {x.signAndExponent(), x.significand()};
}

// Runs `count` cases through `check`, which returns an empty string when the
// backends agree and a description otherwise; reports the first few.
void runCases(const char* name, const std::function<std::string(OperandSource&)>& check, uint64_t salt) {
    const uint64_t count = operationCount();
    OperandSource source(envNumber("NL_TEST_SEED", 1), salt);
    uint64_t mismatches = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const std::string failure = check(source);
        if (!failure.empty() && ++mismatches <= 10) ADD_FAILURE() << name << ": " << failure;
    }
    EXPECT_EQ(mismatches, 0u) << name << " over " << count << " cases";
    std::printf("[ %s ] %" PRIu64 " cases, %" PRIu64 " mismatches\n", name, count, mismatches);
}

template <class SoftOp, class HardOp>
void checkBinary(const char* name, int op, SoftOp softOp, HardOp hardOp) {
    runCases(
        name,
        [&](OperandSource& source) -> std::string {
            const Bits a = source.any();
            const Bits b = source.below(2) ? source.partner(a, op) : source.any();
            const Bits first = source.below(2) ? a : b;
            const Bits second = first.se == a.se && first.sig == a.sig ? b : a;
            const Bits soft = bitsOf(softOp(Soft::fromBits(first.se, first.sig), Soft::fromBits(second.se, second.sig)));
            const Bits hard = bitsOf(hardOp(Hard::fromBits(first.se, first.sig), Hard::fromBits(second.se, second.sig)));
            if (sameResult(soft, hard)) return {};
            return hex(first) + " " + static_cast<char>(op) + " " + hex(second) + ": soft " + hex(soft) + ", x87 " +
                   hex(hard);
        },
        static_cast<uint64_t>(op));
}

template <class SoftOp, class HardOp>
void checkUnary(const char* name, uint64_t salt, SoftOp softOp, HardOp hardOp) {
    runCases(
        name,
        [&](OperandSource& source) -> std::string {
            Bits a = source.any();
            // Round to integer: mostly values with a fraction to round.
            if (salt == 'r' && source.below(2) && ext::float80::exponentField(a.se) != 0x7FFF)
                a.se = static_cast<uint16_t>((a.se & 0x8000) | (kBias + source.between(-2, 64)));
            const Bits soft = bitsOf(softOp(Soft::fromBits(a.se, a.sig)));
            const Bits hard = bitsOf(hardOp(Hard::fromBits(a.se, a.sig)));
            if (sameResult(soft, hard)) return {};
            return std::string(name) + "(" + hex(a) + "): soft " + hex(soft) + ", x87 " + hex(hard);
        },
        salt);
}

TEST(SoftFloat80VsX87, Add) {
    checkBinary("add", '+', [](Soft a, Soft b) { return a + b; }, [](Hard a, Hard b) { return a + b; });
}

TEST(SoftFloat80VsX87, Subtract) {
    checkBinary("subtract", '-', [](Soft a, Soft b) { return a - b; }, [](Hard a, Hard b) { return a - b; });
}

TEST(SoftFloat80VsX87, Multiply) {
    checkBinary("multiply", '*', [](Soft a, Soft b) { return a * b; }, [](Hard a, Hard b) { return a * b; });
}

TEST(SoftFloat80VsX87, Divide) {
    checkBinary("divide", '/', [](Soft a, Soft b) { return a / b; }, [](Hard a, Hard b) { return a / b; });
}

TEST(SoftFloat80VsX87, SquareRoot) {
    checkUnary("sqrt", 's', [](Soft a) { return Soft::squareRoot(a); }, [](Hard a) { return Hard::squareRoot(a); });
}

TEST(SoftFloat80VsX87, NearestIntegral) {
    checkUnary("rint", 'r', [](Soft a) { return Soft::nearestIntegral(a); },
               [](Hard a) { return Hard::nearestIntegral(a); });
}

// Comparisons: all six relations as one 6-bit answer.
TEST(SoftFloat80VsX87, Compare) {
    const auto relations = [](auto a, auto b) {
        return (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5;
    };
    runCases(
        "compare",
        [&](OperandSource& source) -> std::string {
            const Bits a = source.any();
            const Bits b = source.below(2) ? source.partner(a, '<') : source.any();
            const int soft = relations(Soft::fromBits(a.se, a.sig), Soft::fromBits(b.se, b.sig));
            const int hard = relations(Hard::fromBits(a.se, a.sig), Hard::fromBits(b.se, b.sig));
            if (soft == hard) return {};
            return "compare(" + hex(a) + ", " + hex(b) + "): soft " + std::to_string(soft) + ", x87 " +
                   std::to_string(hard);
        },
        'c');
}

// Narrowing: the narrow format's bits (a NaN: NaN-ness and sign).
template <class Narrow, class Raw, class SoftOp, class HardOp>
void checkNarrowing(const char* name, uint64_t salt, SoftOp softOp, HardOp hardOp) {
    runCases(
        name,
        [&](OperandSource& source) -> std::string {
            const Bits a = source.any();
            const Narrow soft = softOp(Soft::fromBits(a.se, a.sig));
            const Narrow hard = hardOp(Hard::fromBits(a.se, a.sig));
            const auto softBits = std::bit_cast<Raw>(soft);
            const auto hardBits = std::bit_cast<Raw>(hard);
            const bool same = soft != soft || hard != hard
                                  ? (soft != soft && hard != hard && std::signbit(soft) == std::signbit(hard))
                                  : softBits == hardBits;
            if (same) return {};
            return std::string(name) + "(" + hex(a) + "): soft " + std::to_string(static_cast<uint64_t>(softBits)) +
                   ", x87 " + std::to_string(static_cast<uint64_t>(hardBits));
        },
        salt);
}

TEST(SoftFloat80VsX87, RoundedToDouble) {
    checkNarrowing<double, uint64_t>("toDouble", 'd', [](Soft a) { return a.roundedToDouble(); },
                                     [](Hard a) { return a.roundedToDouble(); });
}

TEST(SoftFloat80VsX87, RoundedToSingle) {
    checkNarrowing<float, uint32_t>("toSingle", 'f', [](Soft a) { return a.roundedToSingle(); },
                                    [](Hard a) { return a.roundedToSingle(); });
}

// Also the operations the programs use beside the ones above: scaling,
// truncation to an integer and the exact conversions into the format.
TEST(SoftFloat80VsX87, Scaled) {
    runCases(
        "scaled",
        [](OperandSource& source) -> std::string {
            const Bits a = source.any();
            const int n = source.below(4) ? source.between(-16500, 16500) : source.between(-70, 70);
            const Bits soft = bitsOf(Soft::scaled(Soft::fromBits(a.se, a.sig), n));
            const Bits hard = bitsOf(Hard::scaled(Hard::fromBits(a.se, a.sig), n));
            if (sameResult(soft, hard)) return {};
            return "scaled(" + hex(a) + ", " + std::to_string(n) + "): soft " + hex(soft) + ", x87 " + hex(hard);
        },
        'n');
}

TEST(SoftFloat80VsX87, TruncatedToInt64) {
    runCases(
        "truncate",
        [](OperandSource& source) -> std::string {
            // Values the C++ conversion defines: |x| < 2^63 (larger ones and
            // NaNs give the x87's "integer indefinite", see the table test).
            Bits a = source.any();
            while (ext::float80::exponentField(a.se) >= kBias + 63 || (ext::float80::exponentField(a.se) != 0 && !(a.sig >> 63))) a = source.any();
            if (source.below(2)) {
                a.se = static_cast<uint16_t>((a.se & 0x8000) | (kBias + source.between(-2, 62)));
                a.sig |= 1ull << 63;
            }
            const int64_t soft = Soft::fromBits(a.se, a.sig).truncatedToInt64();
            const int64_t hard = Hard::fromBits(a.se, a.sig).truncatedToInt64();
            if (soft == hard) return {};
            return "truncate(" + hex(a) + "): soft " + std::to_string(soft) + ", x87 " + std::to_string(hard);
        },
        't');
}

TEST(SoftFloat80VsX87, ExactConversions) {
    runCases(
        "convert",
        [](OperandSource& source) -> std::string {
            const uint64_t r = source.random() >> source.below(64);
            const auto i = static_cast<int64_t>(source.below(2) ? r : 0 - r);
            const double d = std::bit_cast<double>(source.random() >> (source.below(2) ? 0 : source.between(1, 63)));
            const float f = std::bit_cast<float>(static_cast<uint32_t>(source.random()));
            const Bits pairs[][2] = {
                {bitsOf(Soft(static_cast<long long>(i))), bitsOf(Hard(static_cast<long long>(i)))},
                {bitsOf(Soft(static_cast<unsigned long long>(r))), bitsOf(Hard(static_cast<unsigned long long>(r)))},
                {bitsOf(Soft(static_cast<int>(i))), bitsOf(Hard(static_cast<int>(i)))},
                {bitsOf(Soft(d)), bitsOf(Hard(d))},
                {bitsOf(Soft(f)), bitsOf(Hard(f))},
            };
            for (const auto& pair : pairs) {
                if (!sameResult(pair[0], pair[1]))
                    return "convert(" + std::to_string(i) + ", " + std::to_string(r) + ", " +
                           std::to_string(std::bit_cast<uint64_t>(d)) + ", " +
                           std::to_string(std::bit_cast<uint32_t>(f)) + "): soft " + hex(pair[0]) + ", x87 " +
                           hex(pair[1]);
            }
            return {};
        },
        'v');
}

}  // namespace
