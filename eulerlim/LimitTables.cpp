// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/LimitTables.h"

#include "common/NumberText.h"

namespace eulerlim {

ext::Extended EulerTerm(ext::Extended n) {
    const ext::Extended q = ext::div(1, n);
    // 1 <= s < 2, so s = 1 + k*2^-63 with k the integer nearest q*2^63.
    const ext::Extended s = ext::add(q, 1);
    const ext::Extended L = ext::ln(s);  // exactly 0 for s = 1
    const ext::Extended p = ext::mul(n, L);
    return ext::exp(p);  // exactly 1 for p = 0
}

namespace {

// Fills the term rows of a table: for each row the text of n and of the
// term stored as a double, then the next n from `next`.
template <class Next>
Table fillTable(int rows, double n, Next next) {
    Table table;
    table.reserve(rows);
    table.push_back({"n", "e"});
    for (int row = 1; row < rows; ++row) {
        const double v = ext::toDouble(EulerTerm(n));
        table.push_back({FormatGeneral(n), FormatGeneral(v)});
        n = next(n);
    }
    return table;
}

}  // namespace

Table LimitTable1() {
    // 1000*n is formed exactly in extended, then rounded to double.
    return fillTable(kTable1Rows, 10.0,
                     [](double n) { return ext::toDouble(ext::mul(1000, n)); });
}

Table LimitTable2() {
    return fillTable(kTable2Rows, 1e16,
                     [](double n) { return ext::toDouble(ext::add(n, 30000000000000000LL)); });
}

}  // namespace eulerlim
