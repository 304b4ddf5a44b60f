// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sequence (1+1/n)^n and the two limit tables of the main window.

#include <array>
#include <string>
#include <vector>

#include "common/Extended.h"

namespace eulerlim {

// (1+1/n)^n evaluated as e^(n*ln(1+1/n)), every step one extended operation.
// n is finite and at least 1.
ext::Extended EulerTerm(ext::Extended n);

// One table: the cell texts row by row, row 0 the headers "n" and "e".
using TableRow = std::array<std::string, 2>;
using Table = std::vector<TableRow>;

inline constexpr int kTable1Rows = 15;   // header and n = 10, 10^4, ... about 10^40
inline constexpr int kTable2Rows = 800;  // header and n = 10^16 + (r-1)*3*10^16

// Table 1: n from 10, each n the double nearest 1000 times the one before.
Table LimitTable1();
// Table 2: n from 10^16 in steps of 3*10^16.
Table LimitTable2();

}  // namespace eulerlim
