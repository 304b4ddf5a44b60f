// The software extended backend against the x87, bit for bit: every result's
// sign, exponent and 64-bit significand (of a NaN only that it is one, and
// its sign), on operands drawn to hit the hard cases: ties and values just
// beside them, results at the smallest and largest exponents and in the
// subnormal range, subnormal operands, cancellation, zeros, infinities and
// NaNs of both kinds, and the encodings the x87 refuses.
//
// Operations per test: 10^6; NL_SOFT_DIFF_COUNT=<n> sets another count, and
// NL_LONG_TESTS=1 without a count runs 10^8. NL_SOFT_DIFF_SEED=<n> draws other
// operands. The long run:
//   NL_LONG_TESTS=1 ctest -R 'common.SoftFloat80VsX87' --output-on-failure
// (x86 only: the x87 is the reference.)
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "common/extended/SoftFloat80.h"
#include "common/extended/X87Float80.h"

namespace {

using Soft = ext::soft::Float80;
using Hard = ext::x87::Float80;

struct Bits {
    uint16_t se;
    uint64_t sig;
};

uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtoull(text, nullptr, 10);
}

uint64_t operationCount() {
    const char* longTests = std::getenv("NL_LONG_TESTS");
    const bool isLong = longTests != nullptr && std::strcmp(longTests, "1") == 0;
    return envNumber("NL_SOFT_DIFF_COUNT", isLong ? 100000000 : 1000000);
}

constexpr int kBias = 16383;

// Operands chosen at random among the kinds of values where an arithmetic
// goes wrong, each kind often enough to be met many times in 10^6 draws.
class OperandSource {
public:
    explicit OperandSource(uint64_t salt) : rng_(envNumber("NL_SOFT_DIFF_SEED", 1) * 0x9E3779B97F4A7C15ull + salt) {}

    uint64_t random() { return rng_(); }
    int below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

    // A significand with its leading bit set: random bits, few bits (exact
    // products and sums), and tails that put the rest just at, just below or
    // just above one half of some position (ties and their neighbours).
    uint64_t significand() {
        uint64_t s;
        switch (below(6)) {
        case 0: s = random(); break;
        case 1: s = random() & ~(~0ull >> between(1, 40)); break;  // top bits only
        case 2: s = ~0ull << below(64); break;                       // ones, then zeros
        case 3: s = ~0ull >> below(64); break;                       // zeros, then ones
        default: s = withTail(random()); break;
        }
        return s | (1ull << 63);
    }

    // The bits below a random position replaced by a pattern around one half.
    uint64_t withTail(uint64_t s) {
        const int p = between(1, 63);
        const uint64_t mask = (1ull << p) - 1;
        const uint64_t half = 1ull << (p - 1);
        uint64_t tail = 0;
        switch (below(6)) {
        case 0: tail = 0; break;
        case 1: tail = mask; break;
        case 2: tail = half; break;
        case 3: tail = half - 1; break;
        case 4: tail = half + 1; break;
        default: tail = half | (random() & (half - 1) >> below(64)); break;
        }
        return (s & ~mask) | tail;
    }

    int exponent() {
        switch (below(12)) {
        case 0: return between(1, 0x7FFE);
        case 1:
        case 2: return kBias + between(-70, 70);
        case 3: return between(1, 80);
        case 4: return between(0x7FFE - 80, 0x7FFE);
        // Around the double and single ranges: their overflow, smallest
        // normal and subnormal results.
        case 5: return kBias + 1023 + between(-3, 1);
        case 6: return kBias - 1022 + between(-60, 3);
        case 7: return kBias + 127 + between(-3, 1);
        case 8: return kBias - 126 + between(-30, 3);
        default: return kBias + between(-20, 20);
        }
    }

    Bits special() {
        const uint16_t sign = random() & 1 ? 0x8000 : 0;
        switch (below(10)) {
        case 0:
        case 1:
        case 2: return {sign, 0};                                                  // zero
        case 3:
        case 4: return {static_cast<uint16_t>(sign | 0x7FFF), 1ull << 63};           // infinity
        case 5: return {static_cast<uint16_t>(sign | 0x7FFF), (3ull << 62) | (random() >> between(2, 63))};  // quiet NaN
        case 6: {                                                                   // signalling NaN
            const uint64_t payload = (random() >> 2) | 1;
            return {static_cast<uint16_t>(sign | 0x7FFF), (1ull << 63) | (payload >> below(62)) | 1};
        }
        case 7: return {static_cast<uint16_t>(sign | 0x7FFF), (3ull << 62)};       // the default NaN
        case 8: return {static_cast<uint16_t>(sign), (1ull << 63) | (random() >> 1)};  // pseudo-denormal
        default:  // refused encodings: leading bit clear, exponent field not 0
            return {static_cast<uint16_t>(sign | (below(2) ? 0x7FFF : between(1, 0x7FFE))),
                    below(8) ? random() >> between(1, 63) : 0};
        }
    }

    Bits subnormal() {
        const uint16_t sign = random() & 1 ? 0x8000 : 0;
        const uint64_t s = significand() >> between(1, 63);
        return {sign, s == 0 ? 1 : s};
    }

    Bits any() {
        const uint16_t sign = random() & 1 ? 0x8000 : 0;
        const int kind = below(40);
        if (kind < 2) return special();
        if (kind < 5) return subnormal();
        return {static_cast<uint16_t>(sign | exponent()), significand()};
    }

    // A second operand related to the first: an exponent near a's (or
    // summing/differing with it to the ends of the range), or a itself
    // slightly changed (cancellation, equality).
    Bits partner(const Bits& a, int op) {
        const uint16_t sign = random() & 1 ? 0x8000 : 0;
        const int ea = a.se & 0x7FFF;
        switch (below(10)) {
        case 0:
        case 1: return any();
        case 2: {  // a with its last bits changed (and maybe its sign)
            uint64_t s = a.sig ^ (random() >> between(40, 63));
            if (ea != 0) s |= 1ull << 63;
            return {static_cast<uint16_t>(sign | ea), s};
        }
        case 3: return {static_cast<uint16_t>(sign | ea), a.sig};  // +-a
        default: break;
        }
        int e;
        if (op == '*' && below(2)) {
            // Products at the bottom (subnormal) and the top of the range.
            const int target = below(2) ? between(-70, 3) : 0x7FFE + between(-2, 1);
            e = target + kBias - 1 - ea + between(0, 1);
        } else if (op == '/' && below(2)) {
            const int target = below(2) ? between(-70, 3) : 0x7FFE + between(-2, 1);
            e = ea - target + kBias + between(-1, 0);
        } else if (below(3) == 0) {
            // Just past the significand's width: the shifted-out bits decide
            // between a tie and a value just above it.
            e = ea + (below(2) ? 1 : -1) * between(62, 66);
        } else {
            e = ea + between(-70, 70);
        }
        if (e < 0 || e > 0x7FFE) e = between(1, 0x7FFE);
        if (e == 0) return subnormal();
        return {static_cast<uint16_t>(sign | e), significand()};
    }

private:
    std::mt19937_64 rng_;
};

bool isNaNBits(uint16_t se, uint64_t sig) {
    return (se & 0x7FFF) == 0x7FFF && sig != (1ull << 63);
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
    OperandSource source(salt);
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
            if (salt == 'r' && source.below(2) && (a.se & 0x7FFF) != 0x7FFF)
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
            while ((a.se & 0x7FFF) >= kBias + 63 || ((a.se & 0x7FFF) != 0 && !(a.sig >> 63))) a = source.any();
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
