// SPDX-License-Identifier: GPL-3.0-or-later
// The command of the series window without the window: k in, the nine texts
// out in the order of their fields, or the texts set before an error and its
// message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/NumberText.h"
#include "quadsum/ReferenceSums.h"
#include "quadsum/SeriesSums.h"

namespace {

using quadsum::Field;
using quadsum::kFieldCount;
using quadsum::SeriesTextsFor;

constexpr const char* kPiText = "3.14159265358979324";
constexpr const char* kZeroDivide = "Floating point division by zero";
constexpr const char* kOverflow = "Floating point overflow";

// One run: k, the texts expected in field order ("" for a field that must
// stay unset), and the error message ("" for a complete run).
struct SeriesRun {
    int32_t k;
    std::vector<std::string> texts;
    std::string error;
};

void PrintTo(const SeriesRun& run, std::ostream* os) { *os << "k=" << run.k; }

class SeriesTextsTest : public testing::TestWithParam<SeriesRun> {};

TEST_P(SeriesTextsTest, SetsExactlyTheseFieldsWithTheseTexts) {
    const SeriesRun& run = GetParam();
    ASSERT_EQ(run.texts.size(), static_cast<size_t>(kFieldCount));
    const auto result = SeriesTextsFor(run.k);
    EXPECT_EQ(result.error, run.error);
    for (int i = 0; i < kFieldCount; ++i) {
        SCOPED_TRACE(quadsum::kFieldNames[i]);
        if (run.texts[i].empty()) {
            EXPECT_FALSE(result.texts[i].has_value()) << *result.texts[i];
        } else {
            ASSERT_TRUE(result.texts[i].has_value());
            EXPECT_EQ(*result.texts[i], run.texts[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    CompleteRuns, SeriesTextsTest,
    testing::Values(
        // The initial k of the window.
        SeriesRun{10,
            {"0.80807895235139817", "3.23231580940559269", "0.81796217561098513",
             "3.13297719546948213", "0.96888455599560624", "3.14152608792950606",
             "0.78539816339744792", "3.14159265358979170", kPiText},
            ""},
        // One term of series 2, 3, 4 and two of series 1.
        SeriesRun{1,
            {"0.66666666666666667", "2.66666666666666667", "1.00000000000000000",
             "3.46410161513775459", "1.00000000000000000", "3.17480210393639895",
             "0.79581589958158996", "3.18326359832635983", kPiText},
            ""},
        SeriesRun{100,
            {"0.78787335026774764", "3.15149340107099058", "0.82241753337412821",
             "3.14149811403564884", "0.96894608376874145", "3.14159258605246498",
             "0.78539816339744831", "3.14159265358979324", kPiText},
            ""},
        // The largest k at which series 4 still completes.
        SeriesRun{1037,
            {"0.78515731566913192", "3.14062926267652768", "0.82246749793242652",
             "3.14159354073519802", "0.96894614631541519", "3.14159265365036527",
             "0.78539816339744831", "3.14159265358979324", kPiText},
            ""}));

TEST(SeriesTexts, SquareRootOfAnExactTwelveTimesTheSumIsExact) {
    // k = 2: 1 - 1/4 = 3/4 exactly, and sqrt(12 * 3/4) = 3.
    const auto result = SeriesTextsFor(2);
    EXPECT_EQ(result.texts[static_cast<int>(Field::Edit2)], "0.75000000000000000");
    EXPECT_EQ(result.texts[static_cast<int>(Field::EditS2)], "3.00000000000000000");
    EXPECT_EQ(result.texts[static_cast<int>(Field::Edit4)], "0.78514925733151508");
    EXPECT_EQ(result.texts[static_cast<int>(Field::EditS4)], "3.14059702932606031");
}

TEST(SeriesTexts, MachinSumStopsChangingFromTwelveTermsOn) {
    const struct { int32_t k; const char* sum; const char* estimate; } cases[] = {
        {11, "0.78539816339744832", "3.14159265358979330"},
        {12, "0.78539816339744831", "3.14159265358979324"},
        {13, "0.78539816339744831", "3.14159265358979324"},
        {500, "0.78539816339744831", "3.14159265358979324"},
        {1037, "0.78539816339744831", "3.14159265358979324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        const auto result = SeriesTextsFor(c.k);
        EXPECT_EQ(result.texts[static_cast<int>(Field::Edit4)], c.sum);
        EXPECT_EQ(result.texts[static_cast<int>(Field::EditS4)], c.estimate);
        // From k = 12 on the estimate shows the same text as pi itself.
        if (c.k >= 12) {
            EXPECT_EQ(result.texts[static_cast<int>(Field::EditS4)], kPiText);
        }
    }
}

TEST(SeriesTexts, SquaresBeyondTheThirtyTwoBitRangeStayExact) {
    // 46341^2 > 2^31: the denominators of series 2 must not wrap.
    const auto result = SeriesTextsFor(46340);
    EXPECT_EQ(result.texts[static_cast<int>(Field::Edit2)], "0.82246703319127805");
    EXPECT_EQ(result.texts[static_cast<int>(Field::EditS2)], "3.14159265314511082");
}

INSTANTIATE_TEST_SUITE_P(
    FailedRuns, SeriesTextsTest,
    testing::Values(
        // Series 1 has its one term n = 0; the cube root of 32 * 0 fails.
        SeriesRun{0,
            {"1.00000000000000000", "4.00000000000000000", "0.00000000000000000",
             "0.00000000000000000", "0.00000000000000000", "", "", "", ""},
            kZeroDivide},
        SeriesRun{-1,
            {"0.00000000000000000", "0.00000000000000000", "0.00000000000000000",
             "0.00000000000000000", "0.00000000000000000", "", "", "", ""},
            kZeroDivide},
        SeriesRun{INT32_MIN,
            {"0.00000000000000000", "0.00000000000000000", "0.00000000000000000",
             "0.00000000000000000", "0.00000000000000000", "", "", "", ""},
            kZeroDivide},
        // 239^2074 leaves the extended range at the term n = 1037.
        SeriesRun{1038,
            {"0.78563877931862638", "3.14255511727450554", "0.82246656980994406",
             "3.14159176815182795", "0.96894614620348540", "3.14159265352939610", "", "", ""},
            kOverflow},
        // A large k: 10^8 + 1 terms of series 1, then the overflow of series 4.
        SeriesRun{100000000,
            {"0.78539816589744849", "3.14159266358979398", "0.82246703342411319",
             "3.14159265358979319", "0.96894614625936939", "3.14159265358979324", "", "", ""},
            kOverflow}));

TEST(ComputeSeriesTexts, HandsOverEachTextInFieldOrderThenRaises) {
    const struct { int32_t k; int fieldsBeforeError; } cases[] = {
        {10, kFieldCount}, {0, 5}, {-7, 5}, {1038, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        std::vector<int> order;
        bool raised = false;
        try {
            quadsum::ComputeSeriesTexts(c.k, [&order](Field f, const std::string&) {
                order.push_back(static_cast<int>(f));
            });
        } catch (const EMathError&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.fieldsBeforeError < kFieldCount);
        ASSERT_EQ(order.size(), static_cast<size_t>(c.fieldsBeforeError));
        for (int i = 0; i < c.fieldsBeforeError; ++i) EXPECT_EQ(order[i], i);
    }
}

TEST(ComputeSeriesTexts, RaisesTheErrorClassesOfTheFloatingPointEnvironment) {
    const auto ignore = [](Field, const std::string&) {};
    EXPECT_THROW(quadsum::ComputeSeriesTexts(0, ignore), EZeroDivide);
    EXPECT_THROW(quadsum::ComputeSeriesTexts(1038, ignore), EOverflow);
}

// The values handed beside the texts are the ones the texts were made from:
// the plain loop's sums, in the fields the texts go to, and nothing after an
// error.
TEST(ComputeSeriesResults, HandsEachTextWithTheValueBehindIt) {
    for (const int32_t k : {10, 1038}) {
        SCOPED_TRACE(k);
        std::vector<std::pair<Field, ext::Extended>> values;
        try {
            quadsum::ComputeSeriesResults(k, [&values](Field field, ext::Extended value,
                                                       const std::string& text) {
                EXPECT_EQ(text, FormatFixed(value, 18, 17));
                values.emplace_back(field, value);
            });
        } catch (const EOverflow&) {
        }
        ASSERT_EQ(values.size(), k == 10 ? 9u : 6u);
        const auto bits = [](ext::Extended x) {
            return std::make_pair(x.signAndExponent(), x.significand());
        };
        EXPECT_EQ(values[0].first, Field::Edit1);
        EXPECT_EQ(bits(values[0].second), bits(quadsum::Series1Sum(k)));
        EXPECT_EQ(values[2].first, Field::Edit2);
        EXPECT_EQ(bits(values[2].second), bits(quadsum::Series2Sum(k)));
        EXPECT_EQ(values[5].first, Field::EditS3);
        if (k == 10) {
            EXPECT_EQ(bits(values[6].second), bits(quadsum::Series4Sum(k)));
            EXPECT_EQ(values[8].first, Field::EditPi);
            EXPECT_EQ(bits(values[8].second), bits(ext::kPi));
        }
    }
}

TEST(ReadK, TakesTheLenientValueAndIgnoresTheErrorPosition) {
    const struct { const char* text; int32_t k; } cases[] = {
        {"10", 10},   {"", 0},     {"abc", 0},    {"  42", 42},       {"12abc", 12},
        {"42 ", 42},  {"3.5", 3},  {"-5", -5},    {"+7", 7},          {"$1F", 31},
        {"-", 0},     {"-12x", 12}, {"2147483648", INT32_MIN}, {"1038", 1038},
    };
    for (const auto& c : cases) EXPECT_EQ(quadsum::ReadK(c.text), c.k) << '"' << c.text << '"';
}

// The term counters reach k = 2147483647 and stop there; no denominator
// wraps on the way (2n+1 and 2n-1 reach 2^32, n*n reaches 2^62). The sums
// then lie within the rounding noise of the series' known remainders.
TEST(ReferenceSums, LargestKTerminatesWithTrueDenominators) {
    const int32_t k = INT32_MAX;
    const ext::Extended terms = 2147483648LL;  // k + 1
    const ext::Extended pi = ext::kPi;
    // An even number of Leibniz terms falls short of pi/4 by about 1/(4N).
    EXPECT_NEAR((quadsum::Series1Sum(k) - (pi / 4 - 1 / (4 * terms))).roundedToDouble(), 0.0, 1e-13);
    // The remainders of series 2 and 3 after k terms are below 1e-18.
    EXPECT_NEAR((quadsum::Series2Sum(k) - pi * pi / 12).roundedToDouble(), 0.0, 1e-13);
    EXPECT_NEAR((quadsum::Series3Sum(k) - pi * pi * pi / 32).roundedToDouble(), 0.0, 1e-13);
}

}  // namespace

// The records are the results as the window and the web page show them:
// each field's name, the value behind its text against the value it
// approaches, in the order formed; an error ends them after the fields
// formed so far.
TEST(ComputeSeriesRecords, NamesValuesAndTargetsOfEachFieldInOrderThenRaises) {
    using Kind = exact::Target::Kind;
    const Kind targets[kFieldCount] = {Kind::PiOver4, Kind::Pi, Kind::PiSquaredOver12, Kind::Pi, Kind::PiCubedOver32,
                                       Kind::Pi,      Kind::PiOver4, Kind::Pi, Kind::Pi};
    const struct { int32_t k; size_t records; bool raises; } cases[] = {{10, 9, false}, {0, 5, true}, {1038, 6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        std::vector<exact::ResultRecord> records;
        std::vector<std::pair<Field, ext::Extended>> results;
        bool raised = false;
        try {
            quadsum::ComputeSeriesRecords(c.k, [&records](const exact::ResultRecord& r) { records.push_back(r); });
        } catch (const EMathError&) {
            raised = true;
        }
        try {
            quadsum::ComputeSeriesResults(c.k, [&results](Field f, ext::Extended v, const std::string&) {
                results.emplace_back(f, v);
            });
        } catch (const EMathError&) {
        }
        EXPECT_EQ(raised, c.raises);
        ASSERT_EQ(records.size(), c.records);
        ASSERT_EQ(results.size(), c.records);
        for (size_t i = 0; i < records.size(); ++i) {
            const exact::ResultRecord& r = records[i];
            EXPECT_EQ(r.field, quadsum::kFieldNames[i]);
            EXPECT_EQ(r.row, -1);
            EXPECT_EQ(exact::StoredBits(r.value), exact::StoredBits(exact::FromExtended(results[i].second)));
            EXPECT_EQ(r.target.kind, targets[i]) << r.field;
            EXPECT_EQ(r.text, FormatFixed(results[i].second, 18, 17));
            EXPECT_EQ(r.separator, '.');
            EXPECT_TRUE(r.explained);
        }
    }
}
