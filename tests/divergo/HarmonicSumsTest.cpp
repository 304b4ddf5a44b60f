// SPDX-License-Identifier: GPL-3.0-or-later
// The stagnation run and the sums in both orders, without the window.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Exceptions.h"
#include "common/NumberText.h"
#include "divergo/HarmonicSums.h"
#include "tests/divergo/OrderTable.h"

namespace divergo {
namespace {

// ---- Stagnation run --------------------------------------------------------

std::vector<StagnationState> recordReports(StagnationState* last = nullptr) {
    std::vector<StagnationState> reports;
    const StagnationState end =
        StagnationRun([&reports](const StagnationState& s) { reports.push_back(s); });
    if (last) *last = end;
    return reports;
}

TEST(StagnationRun, ReportsEveryTenThousandTermsAndStopsAtTheTie) {
    StagnationState last;
    const std::vector<StagnationState> reports = recordReports(&last);

    ASSERT_EQ(reports.size(), 209u);
    for (size_t k = 0; k < reports.size(); ++k) {
        EXPECT_EQ(reports[k].terms, static_cast<int32_t>(10000 * (k + 1))) << "report " << k;
        if (k > 0) {
            EXPECT_GT(reports[k].sum, reports[k - 1].sum) << "report " << k;
        }
    }
    // The last term is 2^21, half a step of the singles between 8 and 16: a
    // tie that rounds to the even neighbour, the sum itself. Ending at
    // 2097153 would mean the tie was not rounded to even.
    EXPECT_EQ(last.terms, 2097152);
    EXPECT_EQ(last.sum, std::ldexp(16151932.0f, -20));
    EXPECT_EQ(reports.front().sum, 9.787612915039062f);
}

struct ReportText {
    size_t index;  // which report, counting from 0
    const char* terms;
    const char* sum;
};

TEST(StagnationRun, ReportTexts) {
    const std::vector<StagnationState> reports = recordReports();
    ASSERT_EQ(reports.size(), 209u);
    const ReportText cases[] = {
        {0, "10000", "9.78761292"},  // below 10: exactly 10 characters
        {1, "20000", "10.48075676"},  // 11 characters, never cut to the width
        {99, "1000000", "14.35735798"},
        {208, "2090000", "15.39686298"},
    };
    for (const ReportText& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(StagnationTermsText(reports[c.index]), c.terms);
        EXPECT_EQ(StagnationSumText(reports[c.index]), c.sum);
    }
}

// The stepper, as the web page drives it: one Advance per report, the same
// states as the callback gets, then the end, after which it adds nothing.
TEST(StagnationRun, StepperStopsAtEachReportAndAtTheEnd) {
    StagnationState last;
    const std::vector<StagnationState> reports = recordReports(&last);
    StagnationStepper stepper;
    for (size_t k = 0; k < reports.size(); ++k) {
        const StagnationStepper::Step step = stepper.Advance();
        ASSERT_TRUE(step.reported && !step.done) << "report " << k;
        EXPECT_EQ(stepper.State().terms, reports[k].terms);
        EXPECT_EQ(stepper.State().sum, reports[k].sum);
    }
    const StagnationStepper::Step end = stepper.Advance();
    EXPECT_FALSE(end.reported);
    EXPECT_TRUE(end.done && stepper.Done());
    EXPECT_EQ(stepper.State().terms, last.terms);
    EXPECT_EQ(stepper.State().sum, last.sum);
    const StagnationStepper::Step after = stepper.Advance();
    EXPECT_TRUE(after.done);
    EXPECT_EQ(stepper.State().terms, 2097152);
}

TEST(StagnationRun, FinalTexts) {
    const StagnationState last = StagnationRun(nullptr);
    EXPECT_EQ(StagnationTermsText(last), "2097152");
    EXPECT_EQ(StagnationSumText(last), "15.40368271");
}

// A report may start another run (the window's event handling does, on a
// second click): the inner run goes from term 1 to its own end, and the outer
// one then goes on where it stood and ends the same way.
TEST(StagnationRun, RunStartedFromAReportLeavesTheOuterRunIntact) {
    std::vector<StagnationState> inner;
    std::vector<StagnationState> outer;
    StagnationState innerLast;
    const StagnationState outerLast = StagnationRun([&](const StagnationState& s) {
        outer.push_back(s);
        if (outer.size() == 3) {
            innerLast = StagnationRun([&](const StagnationState& t) { inner.push_back(t); });
        }
    });

    const std::vector<StagnationState> alone = recordReports();
    ASSERT_EQ(inner.size(), alone.size());
    ASSERT_EQ(outer.size(), alone.size());
    for (size_t k = 0; k < alone.size(); ++k) {
        EXPECT_EQ(inner[k].terms, alone[k].terms);
        EXPECT_EQ(inner[k].sum, alone[k].sum);
        EXPECT_EQ(outer[k].terms, alone[k].terms);
        EXPECT_EQ(outer[k].sum, alone[k].sum);
    }
    EXPECT_EQ(innerLast.terms, 2097152);
    EXPECT_EQ(outerLast.terms, 2097152);
    EXPECT_EQ(outerLast.sum, innerLast.sum);
}

// ---- Order of summation ----------------------------------------------------

using cases::OrderCase;

class OrderOfSummation : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override { SetDecimalSeparator('.'); }
};

TEST_P(OrderOfSummation, Texts) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(FormatGeneral(SumFromLeft(c.n)), c.left);
    EXPECT_EQ(FormatGeneral(SumFromRight(c.n)), c.right);
}

INSTANTIATE_TEST_SUITE_P(Table, OrderOfSummation, ::testing::ValuesIn(cases::kOrderTable));

TEST(OrderOfSummationValues, MillionTermsAreTheDoublesNearestTheExactSums) {
    EXPECT_EQ(SumFromLeft(1000000), 14.392726722864781);
    EXPECT_EQ(SumFromRight(1000000), 14.392726722865756);
}

TEST(OrderOfSummationValues, BothOrdersAgreeUpToTwentyOneTerms) {
    SetDecimalSeparator('.');
    for (int32_t n = 1; n <= 21; ++n) {
        EXPECT_EQ(FormatGeneral(SumFromLeft(n)), FormatGeneral(SumFromRight(n))) << "N = " << n;
    }
}

// ---- Records ---------------------------------------------------------------

std::vector<exact::ResultRecord> orderRecords(const std::string& text, char separator) {
    std::vector<exact::ResultRecord> records;
    OrderRecords(text, separator, [&records](const exact::ResultRecord& r) { records.push_back(r); });
    return records;
}

// The sums' records in the separator given, whatever the process-wide one,
// each against the other sum.
TEST(OrderRecords, BothSumsEachAgainstTheOtherInTheSeparatorGiven) {
    SetDecimalSeparator('.');
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        const std::vector<exact::ResultRecord> records = orderRecords("22", separator);
        ASSERT_EQ(records.size(), 2u);
        const exact::Stored left = exact::FromDouble(SumFromLeft(22));
        const exact::Stored right = exact::FromDouble(SumFromRight(22));
        EXPECT_EQ(records[0].field, "EditZleva");
        EXPECT_EQ(records[1].field, "EditZprava");
        EXPECT_EQ(exact::StoredBits(records[0].value), exact::StoredBits(left));
        EXPECT_EQ(exact::StoredBits(records[1].value), exact::StoredBits(right));
        EXPECT_EQ(records[0].text, FormatGeneral(SumFromLeft(22), separator));
        EXPECT_EQ(records[1].text, FormatGeneral(SumFromRight(22), separator));
        EXPECT_NE(records[0].text.find(separator), std::string::npos);
        EXPECT_EQ(records[0].target.kind, exact::Target::Kind::Value);
        EXPECT_EQ(exact::StoredBits(records[0].target.other), exact::StoredBits(right));
        EXPECT_EQ(records[0].target.otherName, "součtu zprava");
        EXPECT_EQ(exact::StoredBits(records[1].target.other), exact::StoredBits(left));
        EXPECT_EQ(records[1].target.otherName, "součtu zleva");
        EXPECT_EQ(records[0].separator, separator);
        EXPECT_TRUE(records[0].explained && records[1].explained);
    }
    EXPECT_EQ(GetDecimalSeparator(), '.');
}

TEST(OrderRecords, ARefusedTextRaisesBeforeAnyRecord) {
    std::vector<exact::ResultRecord> records;
    EXPECT_THROW(OrderRecords("1e6", ',', [&records](const exact::ResultRecord& r) { records.push_back(r); }),
                 EConvertError);
    EXPECT_TRUE(records.empty());
}

// Only the end of the run is explained; the count and the sum in their own
// formats, with ".".
TEST(StagnationRecords, CountAndSumExplainedAtTheEndOnly) {
    const StagnationState state{2097152, 16151932 * 0x1p-20f};
    for (const bool final : {false, true}) {
        std::vector<exact::ResultRecord> records;
        StagnationRecords(state, final, [&records](const exact::ResultRecord& r) { records.push_back(r); });
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].field, "EditSecteno");
        EXPECT_EQ(records[0].text, "2097152");
        EXPECT_EQ(exact::StoredBits(records[0].value), "00200000");
        EXPECT_EQ(records[1].field, "EditSoucet");
        EXPECT_EQ(records[1].text, "15.40368271");
        EXPECT_EQ(exact::StoredBits(records[1].value), "4176757C");
        EXPECT_EQ(records[0].explained, final);
        EXPECT_EQ(records[1].explained, final);
        EXPECT_EQ(exact::ExplainRecord(records[1]).has_value(), final);
    }
}

}  // namespace
}  // namespace divergo
