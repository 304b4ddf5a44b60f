// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/EulerPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "eulerlim/LimitTables.h"

using eulerlim::FillEulerPoints;
using eulerlim::Real48;
using eulerlim::TPlotPoint;

namespace {

// The two runs of the graph command.
std::array<TPlotPoint, 1602> convergencePoints() {
    // Records past the 59 filled ones stay zero, so loops over this run must stop at 59.
    std::array<TPlotPoint, 1602> points{};
    FillEulerPoints(Real48::fromExtended(1), 1, 59, points);
    return points;
}

std::array<TPlotPoint, 1602> roundingPoints() {
    std::array<TPlotPoint, 1602> points{};
    FillEulerPoints(Real48::fromExtended(1000000000000000000LL), 50000000000000000LL, 798, points);
    return points;
}

TEST(EulerPoints, ConvergenceGraphCarriesThe40BitTerms) {
    const auto p = convergencePoints();
    struct Expected {
        int i;
        double x, y;
    };
    // With 40 significant bits, values between 2 and 4 are 2^-38, about 3.6e-12, apart. (4/3)^3
    // therefore moves by about 1.8e-12, while 2, 2.25 and 2.44140625 fit exactly.
    const Expected expected[] = {
        {0, 1, 2},
        {1, 2, 2.25},
        // The term rounded to double would be 2.3703703703703702.
        {2, 3, 2.3703703703686188},
        {3, 4, 2.44140625},
        // The table's double is 2.5937424601.
        {9, 10, 2.5937424600997474},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(p[e.i].X, e.x) << e.i;
        EXPECT_EQ(p[e.i].Y, e.y) << e.i;
    }
    for (int i = 0; i < 59; ++i) EXPECT_EQ(p[i].X, i + 1);
}

TEST(EulerPoints, RoundingGraphStartsBelow10e18AndDrifts) {
    const auto p = roundingPoints();
    // 10^18 needs 42 significant bits. The nearest value with 40 bits lies 2^18 = 262144 lower,
    // and the count starts from there.
    EXPECT_EQ(p[0].X, 999999999999737856.0);
    EXPECT_EQ(p[0].Y, 2.6532411158113973);
    EXPECT_EQ(p[1].X, 1049999999999410176.0);
    EXPECT_EQ(p[380].X, 20000000000640679936.0);
    EXPECT_EQ(p[797].X, 40849999997941317632.0);
    // The drift from 10^18 + i*5*10^16 grows to about 3.7e9.
    // In integers: every X is an integer below 2^66, so the differences
    // are exact.
    __int128 drift = 0;
    for (int i = 0; i < 798; ++i) {
        // The cast comes before the multiplication because 797 * 5*10^16 is about 4*10^19, beyond
        // a 64-bit long long. The largest drift is not at the end: the last X is only about 2.06e9
        // below its ideal.
        const __int128 ideal = 1000000000000000000LL + static_cast<__int128>(i) * 50000000000000000LL;
        const __int128 x = static_cast<__int128>(p[i].X);
        drift = std::max(drift, x > ideal ? x - ideal : ideal - x);
    }
    EXPECT_GT(drift, static_cast<__int128>(3600000000LL));
    EXPECT_LT(drift, static_cast<__int128>(3800000000LL));
}

TEST(EulerPoints, RoundingGraphPeaksAt348AndIsOneAbove2To64) {
    const auto p = roundingPoints();
    // The search covers the 798 filled records only.
    const auto peak = std::max_element(p.begin(), p.begin() + 798,
                                       [](const TPlotPoint& a, const TPlotPoint& b) { return a.Y < b.Y; });
    EXPECT_EQ(peak - p.begin(), 348);
    EXPECT_EQ(peak->Y, 7.351703076601552);
    // Record 348 has n near 1.84*10^19, just below 2^64; record 349 is near 1.845*10^19, just
    // above. From there 1/n is less than half the last place of an extended 1, so 1 + 1/n rounds
    // to 1 and so does its power.
    for (int i = 349; i < 798; ++i) EXPECT_EQ(p[i].Y, 1.0) << i;
}

TEST(EulerPoints, EveryValueIsA48BitReal) {
    // Each X and Y survives narrowing unchanged.
    for (const auto& points : {convergencePoints(), roundingPoints()}) {
        // 59 is the length of the shorter run, so both arrays are read only where they were
        // filled.
        for (int i = 0; i < 59; ++i) {
            EXPECT_EQ(Real48::fromExtended(points[i].X).toDouble(), points[i].X);
            EXPECT_EQ(Real48::fromExtended(points[i].Y).toDouble(), points[i].Y);
        }
    }
}

TEST(EulerPoints, WritesOnlyXAndYOfTheCountedRecords) {
    std::array<TPlotPoint, 1602> points;
    // -7 is never produced by this run, so any field still holding it was not written.
    points.fill(TPlotPoint{-7, -7, -7});
    FillEulerPoints(Real48::fromExtended(1), 1, 59, points);
    for (int i = 0; i < 59; ++i) EXPECT_EQ(points[i].Unused, -7) << i;
    EXPECT_EQ(points[59].X, -7);
    EXPECT_EQ(points[59].Y, -7);
}

TEST(EulerPoints, ACountBeyondTheBufferStopsAtItsEnd) {
    std::array<TPlotPoint, 4> points{};
    FillEulerPoints(Real48::fromExtended(1), 1, 10, points);
    // Four of the ten points fit; the last record must hold n = 4, and nothing may be written
    // after it.
    EXPECT_EQ(points[3].X, 4);
}

}  // namespace
