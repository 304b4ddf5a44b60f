// SPDX-License-Identifier: GPL-3.0-or-later
#include "divergo/HarmonicHistory.h"

#include <cmath>

#include "common/History.h"
#include "common/NumberText.h"
#include "divergo/HarmonicSums.h"

namespace divergo {
namespace {

// The right sums of the samples below n may add up to this many times n terms.
constexpr double kRightBudget = 1.5;

}  // namespace

std::vector<int32_t> OrderSamplePoints(int32_t n) {
    std::vector<int32_t> points;
    if (n < 1) return points;
    // Ascending, the cheap ones first: a right sum of m terms costs m.
    const double budget = kRightBudget * static_cast<double>(n);
    double spent = 0;
    for (const int64_t m : history::SamplePoints(n, 10)) {
        if (m == n) break;
        spent += static_cast<double>(m);
        if (spent > budget) break;
        points.push_back(static_cast<int32_t>(m));
    }
    points.push_back(n);
    return points;
}

// The command's own computation for n gives both sums of the last row, and
// its left pass, given the sample points, the left sums of all of them. Each
// right sum below n starts at its own last term and is formed alone: these
// are all that the history adds to the command's work.
std::vector<OrderHistoryRow> OrderHistory(int32_t n, char separator, HarmonicKernel kernel) {
    std::vector<OrderHistoryRow> rows;
    const std::vector<int32_t> points = OrderSamplePoints(n);
    if (points.empty()) return rows;
    std::vector<double> lefts;
    const HarmonicSums last = FastHarmonicSums(n, points, lefts, kernel);
    for (size_t i = 0; i < points.size(); ++i) {
        const int32_t m = points[i];
        OrderHistoryRow row;
        row.n = m;
        row.left = lefts[i];
        row.right = m == n ? last.right : HarmonicTerms(0.0, m, -1, m, kernel);
        row.leftText = FormatGeneral(row.left, separator);
        row.rightText = FormatGeneral(row.right, separator);
        row.ulpPower = history::HarmonicUlpPower(m, exact::Format::Double);
        // Two doubles of the same binade or neighbouring ones: the
        // difference is exact, and so is its scaling.
        row.differenceUlps = std::ldexp(row.right - row.left, -row.ulpPower);
        row.leftErrorUlps = history::HarmonicErrorInUlps(exact::FromDouble(row.left), m, row.ulpPower);
        row.rightErrorUlps = history::HarmonicErrorInUlps(exact::FromDouble(row.right), m, row.ulpPower);
        rows.push_back(std::move(row));
    }
    return rows;
}

history::HistoryTable OrderFieldHistory(bool right, int32_t n, char separator, HarmonicKernel kernel) {
    history::HistoryTable table;
    table.errors.push_back({right ? "chyba součtu zprava" : "chyba součtu zleva", {}});
    table.errors.push_back({right ? "chyba součtu zleva" : "chyba součtu zprava", {}});
    table.boundName = "n/2: každé sčítání nejvýš ½ ulp";
    for (const OrderHistoryRow& row : OrderHistory(n, separator, kernel)) {
        table.n.push_back(row.n);
        table.texts.push_back(right ? row.rightText : row.leftText);
        table.errors[0].values.push_back(right ? row.rightErrorUlps : row.leftErrorUlps);
        table.errors[1].values.push_back(right ? row.leftErrorUlps : row.rightErrorUlps);
        table.bound.push_back(row.n / 2.0);
    }
    return table;
}

namespace {

StagnationHistoryRow StagnationRow(const StagnationState& state) {
    StagnationHistoryRow row;
    row.terms = state.terms;
    row.sum = state.sum;
    row.termsText = StagnationTermsText(state);
    row.sumText = StagnationSumText(state);
    row.trueSum = history::HarmonicNumber(state.terms);
    row.ulpPower = history::HarmonicUlpPower(state.terms, exact::Format::Single);
    row.errorUlps = history::HarmonicErrorInUlps(exact::FromSingle(state.sum), state.terms, row.ulpPower);
    return row;
}

}  // namespace

std::vector<StagnationHistoryRow> StagnationHistory() {
    std::vector<StagnationHistoryRow> rows;
    const StagnationState end = StagnationRun([&rows](const StagnationState& state) {
        rows.push_back(StagnationRow(state));
    });
    if (rows.empty() || rows.back().terms != end.terms) rows.push_back(StagnationRow(end));
    return rows;
}

history::HistoryTable StagnationFieldHistory() {
    history::HistoryTable table;
    table.errors.push_back({"chyba součtu v single", {}});
    table.boundName = "n/2: každé sčítání nejvýš ½ ulp";
    for (const StagnationHistoryRow& row : StagnationHistory()) {
        table.n.push_back(row.terms);
        table.nTexts.push_back(row.termsText);
        table.texts.push_back(row.sumText);
        table.errors[0].values.push_back(row.errorUlps);
        table.bound.push_back(row.terms / 2.0);
    }
    return table;
}

}  // namespace divergo
