// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The limit tables seen as error: each term row of the two tables with its
// distance from e in units of the last place of double, along n.

#include <string>
#include <vector>

#include "common/HistoryPlot.h"
#include "eulerlim/LimitTables.h"

namespace eulerlim {

struct LimitHistoryRow {
    double n = 0;           // the table's n
    double value = 0;       // the term as the table stores it
    std::string nText;      // the cell of column 0
    std::string valueText;  // the cell of column 1
    double errorUlps = 0;   // (value - e) / ulp of double at e (2^-51)
};

struct LimitHistory {
    int ulpPower = 0;  // errorUlps counts 2^ulpPower
    std::vector<LimitHistoryRow> rows;
};

// The term rows of a table (LimitValues1() or LimitValues2()), in order,
// their texts with `separator` or else the current decimal separator.
LimitHistory LimitHistoryOf(const LimitRows& rows, char separator);
LimitHistory LimitHistoryOf(const LimitRows& rows);

// The history of a table's value column as its view shows it: the cells'
// texts along n, the error against e, and e/(2n) as the bound of the
// mathematics (e - (1 + 1/n)^n = e/(2n) - 11e/(24n^2) + ... lies below it).
// The texts with `separator` or else the current decimal separator.
history::HistoryTable LimitFieldHistory(const LimitRows& rows, char separator);
history::HistoryTable LimitFieldHistory(const LimitRows& rows);

// Whether the cell in column `col` of a table offers that history: the
// value column does, n does not.
inline bool CellHasHistory(int col) { return col == 1; }

}  // namespace eulerlim
