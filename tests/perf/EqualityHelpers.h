// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the equality tests of the fast sums: bit texts that make a
// difference readable, the kernels to compare, the switch for the long
// comparisons, and a fixed random source.
//
// These tests judge 80-bit results: never run them under valgrind, which
// computes the x87 format with a 53-bit significand.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/Extended.h"
#include "common/fastsum/FastSum.h"

namespace perftest {

// The 80 bits of an extended value as "sign/exponent:significand" in hex.
inline std::string extendedBits(ext::Extended x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", static_cast<unsigned>(x.signAndExponent()),
                  static_cast<unsigned long long>(x.significand()));
    return text;
}

// The 64 bits of a double in hex.
inline std::string doubleBits(double x) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(x)));
    return text;
}

// Every kernel this processor runs, Automatic first: each must give the
// plain loops' bits.
inline std::vector<fastsum::Kernel> kernels() {
    std::vector<fastsum::Kernel> list = {fastsum::Kernel::Automatic, fastsum::Kernel::Plain};
    for (const fastsum::Kernel kernel : fastsum::BlockKernels()) list.push_back(kernel);
    return list;
}

// The kernels named explicitly (Automatic is one of them), and of these the
// block kernels: for the heavier comparisons, where Automatic would repeat one
// of them.
inline std::vector<fastsum::Kernel> namedKernels() {
    std::vector<fastsum::Kernel> list = kernels();
    list.erase(list.begin());
    return list;
}

inline std::vector<fastsum::Kernel> blockKernels() {
    std::vector<fastsum::Kernel> list = namedKernels();
    list.erase(list.begin());
    return list;
}

// The long comparisons (full runs at 2147483647, a thousand random sizes up
// to 3e8) run only when NL_LONG_TESTS is set to something other than 0.
inline bool longTestsRequested() {
    const char* value = std::getenv("NL_LONG_TESTS");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// With NL_LONG_PLAIN_FROM_TABLE=1 (the long comparisons under emulation,
// where the plain loops at 2147483647 take hours), the full runs compare the
// kernels with the plain loops' sums from a table instead of running the
// loops. Every other long run runs the loops too and checks them against the
// table, so the table cannot go stale.
inline bool plainFromTable() {
    const char* value = std::getenv("NL_LONG_PLAIN_FROM_TABLE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// The random cases are the same on every run unless NL_TEST_SEED gives
// another seed.
inline std::mt19937_64 randomSource() {
    const char* value = std::getenv("NL_TEST_SEED");
    return std::mt19937_64(value != nullptr ? std::strtoull(value, nullptr, 10) : 20240611u);
}

}  // namespace perftest
