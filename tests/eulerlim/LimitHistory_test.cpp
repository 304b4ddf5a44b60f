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

namespace {

// Table 1 as its view shows it: the error follows e/(2n) for n = 10, 10^4,
// 10^7; from 10^10 on the rounding of 1 + 1/n dominates. Table 2 (n from
// 10^16) is rounding at every n.
TEST(LimitFieldHistory, TurnsWhereTheRoundingOfOnePlusOneOverNTakesOver) {
    const history::HistoryTable t1 = eulerlim::LimitFieldHistory(eulerlim::LimitValues1());
    const eulerlim::Table texts = eulerlim::LimitTable1();
    ASSERT_EQ(t1.n.size(), texts.size() - 1);
    for (size_t i = 0; i < t1.n.size(); ++i) {
        EXPECT_EQ(t1.nTexts[i], texts[i + 1][0]);
        EXPECT_EQ(t1.texts[i], texts[i + 1][1]);
        EXPECT_GT(t1.bound[i], 0);
    }
    EXPECT_EQ(history::TurningPointOf(t1), 3u);
    EXPECT_EQ(history::TurningCaption(t1), "od n ≈ 10¹⁰ převládá zaokrouhlení");
    const std::string tsv = history::TableTsv(t1);
    EXPECT_EQ(tsv.substr(0, tsv.find('\n')), "n\t(1+1/n)^n\tchyba proti e [ulp]\te/(2n) [ulp]");

    const history::HistoryTable t2 = eulerlim::LimitFieldHistory(eulerlim::LimitValues2());
    EXPECT_TRUE(history::RoundingFromTheStart(t2));
    EXPECT_EQ(history::TurningCaption(t2), "zaokrouhlení převládá od prvního n");
    EXPECT_NE(history::PlotDescription(t2).find("Chyba převyšuje odhad u všech n"), std::string::npos);
    const history::HistoryPicture p = history::DrawHistory(t2, 400, 260, 1);
    EXPECT_EQ(p.xFrom, 16);
    EXPECT_EQ(p.xTo, 20);
    EXPECT_FALSE(p.markColumn);
}

// The separator is the one asked for, whatever the current one is (the web
// core asks for either in one process): the texts are the table's with it,
// the errors the same under both.
TEST(LimitFieldHistory, TextsInTheSeparatorAskedFor) {
    for (const eulerlim::LimitRows& rows : {eulerlim::LimitValues1(), eulerlim::LimitValues2()}) {
        const history::HistoryTable dot = eulerlim::LimitFieldHistory(rows, '.');
        const history::HistoryTable comma = eulerlim::LimitFieldHistory(rows, ',');
        const eulerlim::Table texts = eulerlim::LimitTableTexts(rows, ',');
        ASSERT_EQ(comma.texts.size(), texts.size() - 1);
        for (size_t i = 0; i < comma.texts.size(); ++i) {
            EXPECT_EQ(comma.nTexts[i], texts[i + 1][0]);
            EXPECT_EQ(comma.texts[i], texts[i + 1][1]);
            EXPECT_EQ(dot.texts[i].find(','), std::string::npos) << dot.texts[i];
        }
        EXPECT_EQ(dot.errors[0].values, comma.errors[0].values);
        EXPECT_EQ(history::TableTsv(dot).size(), history::TableTsv(comma).size());
    }
    EXPECT_EQ(eulerlim::LimitFieldHistory(eulerlim::LimitValues1(), ',').texts[0].substr(0, 3), "2,5");
}

}  // namespace
