// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Operands for testing the extended arithmetic, drawn at random among the
// kinds of values where an arithmetic goes wrong. The stream depends only on
// the seed (std::mt19937_64 and integer steps, each draw in its own
// statement so that no order of evaluation is left to the compiler), so it
// is the same on every processor and with every compiler.

#include <bit>
#include <cstdint>
#include <random>

#include "common/extended/Float80Format.h"

namespace softtest {

struct Bits {
    uint16_t se;
    uint64_t sig;
};

inline constexpr int kBias = ext::float80::kExponentBias;

// Each kind of operand often enough to be met many times in 10^6 draws.
class OperandSource {
public:
    OperandSource(uint64_t seed, uint64_t salt) : rng_(seed * 0x9E3779B97F4A7C15ull + salt) {}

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
        case 1: {  // top bits only
            const uint64_t bits = random();
            s = bits & ~(~0ull >> between(1, 40));
            break;
        }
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
        default: {
            const uint64_t bits = random();
            tail = half | (bits & (half - 1) >> below(64));
            break;
        }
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
        case 5: {  // quiet NaN
            const uint64_t payload = random();
            return {static_cast<uint16_t>(sign | 0x7FFF), (3ull << 62) | (payload >> between(2, 63))};
        }
        case 6: {                                                                   // signalling NaN
            const uint64_t payload = (random() >> 2) | 1;
            return {static_cast<uint16_t>(sign | 0x7FFF), (1ull << 63) | (payload >> below(62)) | 1};
        }
        case 7: return {static_cast<uint16_t>(sign | 0x7FFF), (3ull << 62)};       // the default NaN
        case 8: return {static_cast<uint16_t>(sign), (1ull << 63) | (random() >> 1)};  // pseudo-denormal
        default: {  // refused encodings: leading bit clear, exponent field not 0
            const uint16_t se = static_cast<uint16_t>(sign | (below(2) ? 0x7FFF : between(1, 0x7FFE)));
            const uint64_t bits = random();
            return {se, below(8) ? bits >> between(1, 63) : 0};
        }
        }
    }

    Bits subnormal() {
        const uint16_t sign = random() & 1 ? 0x8000 : 0;
        const uint64_t bits = significand();
        const uint64_t s = bits >> between(1, 63);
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
        const int ea = ext::float80::exponentField(a.se);
        switch (below(10)) {
        case 0:
        case 1: return any();
        case 2: {  // a with its last bits changed (and maybe its sign)
            const uint64_t bits = random();
            uint64_t s = a.sig ^ (bits >> between(40, 63));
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
            const int direction = below(2) ? 1 : -1;
            e = ea + direction * between(62, 66);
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

// A checksum (FNV-1a) of the results of `count` operations of one kind on
// the stream with `seed` (1 unless told), computed with the extended type T: op is one of
// + - * / (binary), s (square root), r (nearest integer), n (scaling), c (the
// six comparisons), d and f (narrowing to double and single). A NaN counts
// by its sign alone: its payload is free.
template <class T>
uint64_t resultChecksum(char op, uint64_t count, uint64_t seed = 1) {
    OperandSource source(seed, static_cast<uint64_t>(op));
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (v >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    const auto mixValue = [&mix](T x) {
        const uint16_t se = x.signAndExponent();
        const uint64_t sig = x.significand();
        const bool isNaN = ext::float80::isNaNField(se, sig);
        mix(isNaN ? (se | 0x7FFF) : se);
        mix(isNaN ? 0xC000000000000000ull : sig);
    };
    for (uint64_t i = 0; i < count; ++i) {
        const Bits a = source.any();
        const Bits b = source.below(2) ? source.partner(a, op) : source.any();
        const T x = T::fromBits(a.se, a.sig);
        const T y = T::fromBits(b.se, b.sig);
        switch (op) {
        case '+': mixValue(x + y); break;
        case '-': mixValue(x - y); break;
        case '*': mixValue(x * y); break;
        case '/': mixValue(x / y); break;
        case 's': mixValue(T::squareRoot(x)); break;
        case 'r': mixValue(T::nearestIntegral(x)); break;
        case 'n': mixValue(T::scaled(x, source.between(-16500, 16500))); break;
        case 'c': mix((x == y) | (x != y) << 1 | (x < y) << 2 | (x <= y) << 3 | (x > y) << 4 | (x >= y) << 5); break;
        case 'd': {
            const double d = x.roundedToDouble();
            mix(d != d ? (std::bit_cast<uint64_t>(d) | 0x7FF8000000000000ull) & 0xFFF8000000000000ull
                       : std::bit_cast<uint64_t>(d));
            break;
        }
        default: {
            const float f = x.roundedToSingle();
            mix(f != f ? (std::bit_cast<uint32_t>(f) | 0x7FC00000u) & 0xFFC00000u : std::bit_cast<uint32_t>(f));
            break;
        }
        }
    }
    return hash;
}

}  // namespace softtest
