// SPDX-License-Identifier: GPL-3.0-or-later
// The limit tables as error against e: the same values and texts as the
// tables, the errors exact from the stored doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eulerlim/LimitHistory.h"
#include "eulerlim/LimitTables.h"

namespace {

TEST(LimitHistory, RowsAreTheTablesSeenAsError) {
    struct Case {
        eulerlim::LimitRows values;
        eulerlim::Table texts;
    };
    const Case cases[] = {
        {eulerlim::LimitValues1(), eulerlim::LimitTable1()},
        {eulerlim::LimitValues2(), eulerlim::LimitTable2()},
    };
    const double e = std::exp(1.0);  // only for a coarse check
    for (const Case& c : cases) {
        const eulerlim::LimitHistory h = eulerlim::LimitHistoryOf(c.values);
        EXPECT_EQ(h.ulpPower, -51);
        ASSERT_EQ(h.rows.size() + 1, c.texts.size());
        for (size_t i = 0; i < h.rows.size(); ++i) {
            const eulerlim::LimitHistoryRow& row = h.rows[i];
            EXPECT_EQ(row.n, c.values[i].n);
            EXPECT_EQ(row.value, c.values[i].value);
            EXPECT_EQ(row.nText, c.texts[i + 1][0]);
            EXPECT_EQ(row.valueText, c.texts[i + 1][1]);
            EXPECT_NEAR(row.errorUlps, std::ldexp(row.value - e, 51), 1.0 + std::abs(row.errorUlps) * 1e-15) << row.nText;
            // Where the value lies in e's binade, the explanation's three
            // digits are the same error.
            const exact::Explanation x = eulerlim::ExplainCell(c.values[i], 1);
            if (x.ulpPower == h.ulpPower && std::abs(row.errorUlps) >= 1) {
                const double three = std::stod(x.error->ulps);
                EXPECT_NEAR(row.errorUlps, three, std::abs(three) * 6e-3) << row.nText;
            }
        }
    }
    // The value 1 from n = 10^22 on lies (1 - e) * 2^51 =
    // -3869226701182825.3255... ulps from e; the nearest double is ...825.5.
    const eulerlim::LimitHistory h1 = eulerlim::LimitHistoryOf(eulerlim::LimitValues1());
    EXPECT_EQ(h1.rows.back().value, 1.0);
    EXPECT_EQ(h1.rows.back().errorUlps, -3869226701182825.5);
}

}  // namespace
