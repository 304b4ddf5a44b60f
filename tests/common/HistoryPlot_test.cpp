// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of a history: where rounding takes over, the texts of the
// table and of its description, and the pixels of a small picture at one and
// two device pixels per logical pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/HistoryPlot.h"

namespace {

using history::HistoryPicture;
using history::HistoryTable;
using history::RoundingTakesOver;

TEST(RoundingTakesOver, FirstSampleFromWhichTheErrorStaysAboveTwiceTheBound) {
    const std::vector<double> bound = {100, 10, 1, 0.1, 0.01};
    struct Case {
        const char* what;
        std::vector<double> error;
        std::optional<size_t> expected;
    };
    const Case cases[] = {
        {"follows the bound to the end", {-50, 5, -0.5, 0.05, -0.005}, std::nullopt},
        {"rounding from sample 3", {50, -5, 0.5, 3, -4}, 3},
        {"a single excursion that returns is no turning point", {50, 30, 0.5, 0.05, 0.005}, std::nullopt},
        {"it left and came back, then left for good", {50, 30, 0.5, 0.5, 0.5}, 3},
        {"exactly twice the bound is still within", {50, 5, 0.5, 0.2, 0.02}, std::nullopt},
        {"above from the first sample: it never followed", {300, 30, 3, 3, 3}, std::nullopt},
        {"the last sample alone", {50, 5, 0.5, 0.05, 1}, 4},
        {"a NaN breaks the run", {50, 5, 0.5, NAN, 1}, 4},
        {"a bound of 0 (below the doubles) with an error", {50, 5, 0.5, 0.05, 0.5}, 4},
    };
    std::vector<double> zeroAtEnd = bound;
    zeroAtEnd.back() = 0;
    for (const Case& c : cases) {
        const std::vector<double>& b = std::string(c.what).find("bound of 0") != std::string::npos ? zeroAtEnd : bound;
        EXPECT_EQ(RoundingTakesOver(c.error, b), c.expected) << c.what;
    }
    EXPECT_EQ(RoundingTakesOver(std::vector<double>{1, 2}, bound), std::nullopt) << "lengths differ";
    EXPECT_EQ(RoundingTakesOver({}, {}), std::nullopt);
    EXPECT_EQ(RoundingTakesOver(cases[1].error, bound, 40), 4u) << "another factor";
}

TEST(HistoryTexts, UlpsAndPowersOfTen) {
    const std::pair<double, const char*> ulps[] = {
        {0, "0"}, {-7, "-7"}, {1.5, "1.5"}, {4.09e9, "4.09E9"}, {4094999999.0, "4.09E9"},
        {-2.5e-12, "-2.5E-12"}, {0.25, "0.25"}, {123.456, "123"}, {NAN, "–"},
    };
    for (const auto& [v, text] : ulps) EXPECT_EQ(history::UlpText(v), text) << v;
    const std::pair<double, const char*> powers[] = {
        {1, "1"}, {7, "7"}, {10, "10"}, {100000, "10⁵"}, {120000, "10⁵"}, {316228, "3·10⁵"},
        {960000, "10⁶"}, {2097152, "2·10⁶"}, {1e-3, "10⁻³"},
    };
    for (const auto& [n, text] : powers) EXPECT_EQ(history::PowerOfTenText(n), text) << n;
}

// A series whose error follows a bound 1/n down to where rounding, of some
// ulps and growing, takes over near n = 10^4.
HistoryTable Fixture() {
    HistoryTable t;
    t.errors.push_back({"chyba součtu", {}});
    for (const int64_t n : {1, 10, 100, 1000, 10000, 100000, 1000000}) {
        t.n.push_back(n);
        t.texts.push_back("0." + std::to_string(n));
        const double bound = 1e8 / static_cast<double>(n);
        t.bound.push_back(bound);
        t.errors[0].values.push_back(n < 10000 ? -bound / 2 : 1e5 * std::sqrt(static_cast<double>(n)));
    }
    return t;
}

TEST(HistoryTexts, TableDescriptionAndCaption) {
    const HistoryTable t = Fixture();
    EXPECT_EQ(history::TurningPointOf(t), 4u);
    EXPECT_EQ(history::TurningCaption(t), "od n ≈ 10⁴ převládá zaokrouhlení");
    const std::string tsv = history::TableTsv(t);
    EXPECT_EQ(tsv.substr(0, tsv.find('\n') + 1), "n\thodnota\tchyba součtu [ulp]\todhad chyby [ulp]\n");
    EXPECT_NE(tsv.find("\n1000\t0.1000\t-50000\t100000\n"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\n10000\t0.10000\t1E7\t10000\n"), std::string::npos) << tsv;
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 8);
    EXPECT_EQ(history::PlotDescription(t),
              "Graf chyby v jednotkách posledního místa (ulp) pro n od 1 do 1000000, obě osy logaritmické: "
              "chyba součtu; čárkovaně odhad chyby. Chyba se drží v odhadu, od n ≈ 10⁴ převládá zaokrouhlení.");
}

class HistoryPictureTest : public ::testing::TestWithParam<double> {};

TEST_P(HistoryPictureTest, AxesCurvesBoundAndMark) {
    const double ratio = GetParam();
    const HistoryTable t = Fixture();
    const HistoryPicture p = history::DrawHistory(t, 400, 260, ratio);
    ASSERT_EQ(p.width, std::lround(400 * ratio));
    ASSERT_EQ(p.height, std::lround(260 * ratio));
    ASSERT_EQ(p.pixels.size(), size_t(p.width) * p.height * 3);
    ASSERT_TRUE(p.logY);
    // n from 10^0 to 10^6; |error| from 10^4 (below 5*10^4) to 10^9 (above 10^8 itself).
    EXPECT_EQ(p.xFrom, 0);
    EXPECT_EQ(p.xTo, 6);
    EXPECT_EQ(p.yFrom, 4);
    EXPECT_EQ(p.yTo, 9);

    // Axes black along the left and the bottom of the plot.
    for (int y = p.top; y <= p.bottom; y += 7) EXPECT_EQ(p.Pixel(p.left, y), history::kAxisColour) << y;
    for (int x = p.left; x <= p.right; x += 7) EXPECT_EQ(p.Pixel(x, p.bottom), history::kAxisColour) << x;

    // Labels: every decade of n under its tick, every decade of the error
    // left of its tick, all at the font size of the resolution.
    const auto find = [&p](const std::string& text) {
        for (const auto& c : p.cells) {
            if (c.text == text) return &c;
        }
        return static_cast<const history::TextCell*>(nullptr);
    };
    const char* const xLabels[] = {"1", "10", "10²", "10³", "10⁴", "10⁵", "10⁶"};
    for (int e = 0; e <= 6; ++e) {
        const history::TextCell* c = find(xLabels[e]);
        ASSERT_TRUE(c) << xLabels[e];
        if (e == 0 || e == 1) continue;  // "1" and "10" are not axis-unique with y
        EXPECT_EQ(c->x, p.Column(std::pow(10.0, e)));
        EXPECT_GT(c->y, p.bottom);
        EXPECT_EQ(c->anchor, history::TextCell::Anchor::TopCentre);
        EXPECT_EQ(c->pixelSize, std::lround(11 * ratio));
    }
    for (const char* label : {"10⁵", "10⁷", "10⁸"}) {
        bool onY = false;
        for (const auto& c : p.cells) {
            onY = onY || (c.text == label && c.anchor == history::TextCell::Anchor::MiddleRight && c.x < p.left);
        }
        EXPECT_TRUE(onY) << label;
    }

    // The legend names each line in its colour, above the plot.
    const history::TextCell* curveName = find("chyba součtu");
    const history::TextCell* boundName = find("odhad chyby");
    ASSERT_TRUE(curveName && boundName);
    EXPECT_EQ(curveName->colour, history::kCurveColours[0]);
    EXPECT_EQ(boundName->colour, history::kBoundColour);
    EXPECT_LT(curveName->y + curveName->pixelSize, p.top);
    EXPECT_LT(boundName->y + boundName->pixelSize, p.top);

    // The bound 10^8/n, dashed: along it, pixels of its colour and gaps of white.
    int boundPixels = 0, gaps = 0;
    for (int x = p.Column(1.5); x < p.Column(5000); ++x) {
        const double n = std::pow(10.0, p.xFrom + (p.xTo - p.xFrom) * (x - p.left) / (p.right - p.left));
        const int y = p.Row(1e8 / n);
        bool on = false;
        for (int dy = -1; dy <= 1; ++dy) on = on || p.Pixel(x, y + dy) == history::kBoundColour;
        (on ? boundPixels : gaps) += 1;
    }
    EXPECT_GT(boundPixels, 0);
    EXPECT_GT(gaps, boundPixels / 4) << "dashed, not solid";
    EXPECT_GT(boundPixels, gaps) << "mostly dashes";

    // The error's curve: at n = 10^5 (1e5 * 316) in the first colour.
    {
        const int x = p.Column(1e5), y = p.Row(1e5 * std::sqrt(1e5));
        EXPECT_EQ(p.Pixel(x, y), history::kCurveColours[0]);
    }

    // The mark at n = 10^4, top to bottom, with its caption beneath.
    ASSERT_TRUE(p.markColumn);
    EXPECT_EQ(*p.markColumn, p.Column(1e4));
    for (int y = p.top; y < p.bottom; y += 5) {
        const uint32_t c = p.Pixel(*p.markColumn, y);
        EXPECT_TRUE(c == history::kMarkColour || c == history::kCurveColours[0]) << y;
    }
    const history::TextCell* caption = find("od n ≈ 10⁴ převládá zaokrouhlení");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->colour, history::kMarkColour);
    EXPECT_GT(caption->y, p.bottom);
    EXPECT_LT(caption->y + caption->pixelSize, p.height);

    // Outside the plot nothing but white, ticks and the legend's strokes.
    EXPECT_EQ(p.Pixel(p.width - 1, p.height - 1), 0xFFFFFFu);
    EXPECT_EQ(p.Pixel(p.right + 2, (p.top + p.bottom) / 2), 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(PixelRatios, HistoryPictureTest, ::testing::Values(1.0, 2.0, 1.5));

TEST(HistoryPicture, LinearErrorAxisWhereAnErrorChangesSignWithinAFewDecades) {
    HistoryTable t;
    t.errors.push_back({"rozdíl", {}});
    const double values[] = {0, 1, -2, 3, -1, 4};
    for (int i = 0; i < 6; ++i) {
        t.n.push_back(int64_t{1} << (3 * i));
        t.texts.push_back(std::to_string(i));
        t.errors[0].values.push_back(values[i]);
    }
    const HistoryPicture p = history::DrawHistory(t, 300, 200, 1);
    EXPECT_FALSE(p.logY);
    EXPECT_LE(p.yFrom, -2);
    EXPECT_GE(p.yTo, 4);
    EXPECT_FALSE(p.markColumn);
    EXPECT_EQ(p.Pixel(p.Column(double(int64_t{1} << 9)), p.Row(3)), history::kCurveColours[0]);
    // A zero line across, in the bound's grey.
    EXPECT_EQ(p.Pixel((p.left + p.right) / 2 + 1, p.Row(0)) == history::kBoundColour ||
                  p.Pixel((p.left + p.right) / 2 + 1, p.Row(0)) == history::kCurveColours[0],
              true);
    EXPECT_NE(history::PlotDescription(t).find("n v logaritmickém měřítku"), std::string::npos);
}

}  // namespace
