// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sequence (1+1/n)^n and the two limit tables of the main window.

#include <array>
#include <string>
#include <vector>

#include "common/ExactValue.h"
#include "common/Extended.h"
#include "common/ResultRecord.h"

namespace eulerlim {

// (1+1/n)^n evaluated as e^(n*ln(1+1/n)), every step one extended operation.
// n is finite and at least 1.
ext::Extended EulerTerm(ext::Extended n);

// One table: the cell texts row by row, row 0 the headers "n" and "e".
using TableRow = std::array<std::string, 2>;
using Table = std::vector<TableRow>;

inline constexpr int kTable1Rows = 15;   // header and n = 10, 10^4, ... about 10^40
inline constexpr int kTable2Rows = 800;  // header and n = 10^16 + (r-1)*3*10^16

// The values behind one term row: n and the term stored as a double. The
// cell texts are made from exactly these doubles.
struct LimitRow {
    double n;
    double value;
};
// The term rows of a table, in order: element i is grid row i + 1.
using LimitRows = std::vector<LimitRow>;

// Table 1: n from 10, each n the double nearest 1000 times the one before.
LimitRows LimitValues1();
// Table 2: n from 10^16 in steps of 3*10^16.
LimitRows LimitValues2();

// The grid of each table.
inline constexpr const char* kGrid1 = "StringGrid1";
inline constexpr const char* kGrid2 = "StringGrid2";
// Row 0 of both tables.
inline const TableRow kTableHeader = {"n", "e"};

// The value behind the cell of a term row in column `col` (0: n, 1: the
// term) and what it is compared with: n with nothing, the term with its
// limit e.
exact::Stored CellValue(const LimitRow& row, int col);
exact::Target CellTarget(int col);
exact::Explanation ExplainCell(const LimitRow& row, int col);

// The record of the cell of grid `grid` at grid row `row` (1 the first term
// row, so rows[row - 1]) and column `col`: its value and target as above,
// the text FormatGeneral with `separator`.
exact::ResultRecord CellRecord(const char* grid, const LimitRows& rows, int row, int col, char separator);

// The records of a table's term rows, row by row, n before the term.
void LimitTableRecords(const char* grid, const LimitRows& rows, char separator, const exact::RecordSink& sink);

// The cell texts of a table: the header, then the texts of the records,
// with `separator` or else the current decimal separator.
Table LimitTableTexts(const LimitRows& rows, char separator);
Table LimitTableTexts(const LimitRows& rows);

// The texts of table 1 and table 2.
Table LimitTable1();
Table LimitTable2();

}  // namespace eulerlim
