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

// The term rows of a table: for each row n and the term stored as a double,
// then the next n from `next`.
template <class Next>
LimitRows computeRows(int rows, double n, Next next) {
    LimitRows values;
    values.reserve(rows - 1);
    for (int row = 1; row < rows; ++row) {
        values.push_back({n, ext::toDouble(EulerTerm(n))});
        n = next(n);
    }
    return values;
}

}  // namespace

LimitRows LimitValues1() {
    // 1000*n is formed exactly in extended, then rounded to double.
    return computeRows(kTable1Rows, 10.0,
                       [](double n) { return ext::toDouble(ext::mul(1000, n)); });
}

LimitRows LimitValues2() {
    return computeRows(kTable2Rows, 1e16,
                       [](double n) { return ext::toDouble(ext::add(n, 30000000000000000LL)); });
}

exact::Stored CellValue(const LimitRow& row, int col) {
    return exact::FromDouble(col == 0 ? row.n : row.value);
}

exact::Target CellTarget(int col) { return col == 0 ? exact::Target::None() : exact::Target::E(); }

exact::Explanation ExplainCell(const LimitRow& row, int col) {
    return exact::Explain(CellValue(row, col), CellTarget(col));
}

exact::ResultRecord CellRecord(const char* grid, const LimitRows& rows, int row, int col, char separator) {
    const LimitRow& values = rows[static_cast<size_t>(row - 1)];
    exact::ResultRecord record;
    record.field = grid;
    record.row = row;
    record.col = col;
    record.value = CellValue(values, col);
    record.target = CellTarget(col);
    record.text = FormatGeneral(col == 0 ? values.n : values.value, separator);
    record.separator = separator;
    return record;
}

void LimitTableRecords(const char* grid, const LimitRows& rows, char separator, const exact::RecordSink& sink) {
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        for (int col = 0; col < 2; ++col) sink(CellRecord(grid, rows, row, col, separator));
    }
}

Table LimitTableTexts(const LimitRows& rows, char separator) {
    Table table(rows.size() + 1);
    table[0] = kTableHeader;
    LimitTableRecords("", rows, separator, [&table](const exact::ResultRecord& record) {
        table[static_cast<size_t>(record.row)][static_cast<size_t>(record.col)] = record.text;
    });
    return table;
}

Table LimitTableTexts(const LimitRows& rows) { return LimitTableTexts(rows, GetDecimalSeparator()); }

Table LimitTable1() { return LimitTableTexts(LimitValues1()); }

Table LimitTable2() { return LimitTableTexts(LimitValues2()); }

}  // namespace eulerlim
