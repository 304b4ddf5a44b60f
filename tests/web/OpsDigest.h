// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One digest of the arithmetic layer's results, for comparing the
// WebAssembly build with the native one: the checksums of
// tests/common/SoftFloat80Operands.h for every kind of operation, on the
// operand stream with the given seed, folded into 16 hexadecimal digits.

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/Extended.h"
#include "tests/common/SoftFloat80Operands.h"

namespace webtest {

// The kinds of resultChecksum: + - * /, square root, nearest integer,
// scaling, the comparisons, narrowing to double and to single.
inline constexpr char kDigestOperations[] = "+-*/srncdf";

inline std::string OpsDigest(uint64_t seed, uint32_t count) {
    uint64_t hash = 14695981039346656037ull;
    for (const char* op = kDigestOperations; *op != '\0'; ++op) {
        const uint64_t sum = softtest::resultChecksum<ext::Extended>(*op, count, seed);
        for (int i = 0; i < 8; ++i) {
            hash ^= (sum >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace webtest
