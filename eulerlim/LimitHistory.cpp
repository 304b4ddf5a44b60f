// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/LimitHistory.h"

#include <cmath>

#include "common/History.h"
#include "common/NumberText.h"

namespace eulerlim {

// Turns the rows of the limit table into a history of their errors against e, counted in units in
// the last place of a double. LimitHistoryOf joins each row's numbers with its table texts, and
// LimitFieldHistory spreads the result over the parallel columns of a general history table,
// adding a bound for each row. The overloads without a separator use the current decimal
// separator.
LimitHistory LimitHistoryOf(const LimitRows& rows) { return LimitHistoryOf(rows, GetDecimalSeparator()); }

LimitHistory LimitHistoryOf(const LimitRows& rows, char separator) {
    LimitHistory h;
    const exact::Target e = CellTarget(1);
    h.ulpPower = history::UlpPowerAt(e, exact::Format::Double);
    const Table texts = LimitTableTexts(rows, separator);  // row 0 the headers
    h.rows.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        LimitHistoryRow row;
        row.n = rows[i].n;
        row.value = rows[i].value;
        row.nText = texts[i + 1][0];
        row.valueText = texts[i + 1][1];
        row.errorUlps = history::ErrorInUlps(CellValue(rows[i], 1), e, h.ulpPower);
        h.rows.push_back(std::move(row));
    }
    return h;
}

history::HistoryTable LimitFieldHistory(const LimitRows& rows) {
    return LimitFieldHistory(rows, GetDecimalSeparator());
}

history::HistoryTable LimitFieldHistory(const LimitRows& rows, char separator) {
    const LimitHistory h = LimitHistoryOf(rows, separator);
    history::HistoryTable table;
    table.valueHeading = "(1+1/n)^n";
    table.errors.push_back({"chyba proti e", {}});
    table.boundName = "e/(2n)";
    constexpr double kE = 2.718281828459045;
    for (const LimitHistoryRow& row : h.rows) {
        table.n.push_back(row.n);
        table.nTexts.push_back(row.nText);
        table.texts.push_back(row.valueText);
        table.errors[0].values.push_back(row.errorUlps);
        // Scaling by 2^-ulpPower puts the bound in the same unit as errorUlps: with a power of
        // -51, n = 1000 gives about 0.00136 * 2^51, or 3.06e12.
        table.bound.push_back(std::ldexp(kE / (2 * row.n), -h.ulpPower));
    }
    return table;
}

}  // namespace eulerlim
