// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sums of the first N terms in both orders as the window shows them
// (with "." as the decimal separator), shared by the unit and window tests.

#include <cstdint>
#include <ostream>

namespace divergo::cases {

struct OrderCase {
    int32_t n;
    const char* left;   // 1/1 + ... + 1/N
    const char* right;  // 1/N + ... + 1/1
};

inline void PrintTo(const OrderCase& c, std::ostream* os) { *os << "N = " << c.n; }

inline constexpr OrderCase kOrderTable[] = {
    // No term at all for N <= 0, down to the 32-bit minimum.
    {0, "0", "0"},
    {-1, "0", "0"},
    {-2147483647, "0", "0"},
    {-2147483647 - 1, "0", "0"},
    {1, "1", "1"},
    {2, "1.5", "1.5"},
    {10, "2.92896825396825", "2.92896825396825"},
    // The last N for which both orders agree, and the first that differs.
    {21, "3.64535870476273", "3.64535870476273"},
    {22, "3.69081325021727", "3.69081325021728"},
    // The orders agree again here.
    {1000, "7.48547086055034", "7.48547086055034"},
    {10000, "9.78760603604434", "9.78760603604439"},
    {100000, "12.0901461298633", "12.0901461298634"},
    // Each term and addition in extended, stored as a double after each
    // addition; adding straight in double would give "14.392726722865".
    {1000000, "14.3927267228648", "14.3927267228658"},
    {10000000, "16.6953113658567", "16.6953113658599"},
};

}  // namespace divergo::cases
