// SPDX-License-Identifier: GPL-3.0-or-later
// The curve rasteriser: which pixels a segment sets, how they are written
// into the rows, and which segments a curve leaves out.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <set>

#include "PlotFixture.h"
#include "common/Exceptions.h"
#include "eulerlim/EulerPoints.h"

using eulerlim::TPixelPoint;
using eulerlim::TPlotPoint;
using PixelSet = std::set<std::pair<int, int>>;

namespace {

// Tests that draw segments and curves into a 1000 x 500 plot and compare the non-white pixels with
// sets listed by hand or computed by plotref::segmentPixels. Single segments come first, then
// DrawCurve, which maps world points to pixels and joins neighbours, and finally the two curves
// built by FillEulerPoints. A world must be set before points are mapped. Where one test draws
// twice for comparison, the plot is resized to nothing and back in between.
struct SegmentCase {
    TPixelPoint p1, p2;
    PixelSet pixels;
};

// GoogleTest builds a new fixture object for every parameter, so no case sees the pixels of
// another.
class Segments : public PlotFixture, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(Segments, SetExactlyTheListedPixels) {
    const SegmentCase& c = GetParam();
    plot.PutLine(c.p1, c.p2, 200, 0, 0);
    EXPECT_EQ(drawnPixels(), c.pixels);
}

// A segment takes one pixel per step along its longer axis, at the nearest position on the other
// one; a tie goes to the side of the left end. From (0,0) to (2,1) the height at column 1 is 0.5,
// which gives row 0, while from (0,1) to (2,0) it gives row 1. From (0,0) to (5,2) the heights
// 0.4, 0.8, 1.2 and 1.6 give rows 0, 1, 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Listed, Segments,
    ::testing::Values(
        SegmentCase{{0, 0}, {0, 0}, {{0, 0}}},
        SegmentCase{{5, 3}, {2, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        SegmentCase{{0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 1}}},
        SegmentCase{{2, 1}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}}},
        SegmentCase{{0, 1}, {2, 0}, {{0, 1}, {1, 1}, {2, 0}}},
        SegmentCase{{0, 0}, {1, 2}, {{0, 0}, {0, 1}, {1, 2}}},
        SegmentCase{{0, 2}, {1, 0}, {{0, 2}, {0, 1}, {1, 0}}},
        SegmentCase{{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        SegmentCase{{0, 5}, {2, 0}, {{0, 5}, {0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
        SegmentCase{{3, 7}, {3, 4}, {{3, 7}, {3, 6}, {3, 5}, {3, 4}}},
        SegmentCase{{3, 4}, {3, 7}, {{3, 7}, {3, 6}, {3, 5}, {3, 4}}},
        SegmentCase{{0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        SegmentCase{{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // The last column and row are inside.
        SegmentCase{{999, 499}, {997, 499}, {{997, 499}, {998, 499}, {999, 499}}},
        // An end outside the image: nothing.
        SegmentCase{{0, 0}, {1000, 0}, {}},
        SegmentCase{{0, 0}, {0, 500}, {}},
        SegmentCase{{-1, 0}, {5, 5}, {}},
        SegmentCase{{5, 5}, {5, -1}, {}}));

TEST_F(PlotFixture, SegmentBytesAreBlueGreenRedInTheRow) {
    plot.PutLine({7, 3}, {7, 3}, 200, 0, 0);
    plot.PutLine({8, 3}, {8, 3}, 1, 2, 3);
    // Three bytes per pixel: column 7 starts at byte 3 * 7 = 21 and column 8 at byte 24.
    const uchar* row = bitmap().constScanLine(3);
    EXPECT_EQ(row[21], 0);
    EXPECT_EQ(row[22], 0);
    EXPECT_EQ(row[23], 200);
    EXPECT_EQ(row[24], 3);
    EXPECT_EQ(row[25], 2);
    EXPECT_EQ(row[26], 1);
    EXPECT_EQ(plot.Row, plot.Image1->bitmap().scanLine(3));
}

TEST_F(PlotFixture, EverySegmentMatchesTheClosedFormInBothDirections) {
    // Random segments of every slope: the pixels set are max(dx, |dy|) + 1,
    // both ends included, the same whichever end comes first, and those of
    // the closed-form rule.
    std::mt19937 random(2023);
    std::uniform_int_distribution<int> x(0, 999), y(0, 499), near(-40, 40);
    // Odd rounds take both ends anywhere in the image, even rounds a second end at most 40 pixels
    // away on each axis, so short segments occur too. The clamp keeps that end inside, since an
    // outside end would draw nothing.
    for (int i = 0; i < 1000; ++i) {
        const TPixelPoint p1{x(random), y(random)};
        TPixelPoint p2 = i % 2 ? TPixelPoint{x(random), y(random)}
                               : TPixelPoint{std::clamp(p1.X + near(random), 0, 999),
                                             std::clamp(p1.Y + near(random), 0, 499)};
        PixelSet expected;
        for (auto p : plotref::segmentPixels(p1.X, p1.Y, p2.X, p2.Y)) expected.insert(p);

        // Both directions are held against the same expected set.
        for (const bool reversed : {false, true}) {
            if (reversed) {
                plot.PutLine(p2, p1, 0, 0, 0);
            } else {
                plot.PutLine(p1, p2, 0, 0, 0);
            }
            // Look around the segment only, then wipe what was looked at.
            const QRect around = QRect(QPoint(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y)),
                                       QPoint(std::max(p1.X, p2.X), std::max(p1.Y, p2.Y)))
                                     .adjusted(-2, -2, 2, 2) &
                                 QRect(0, 0, 1000, 500);
            PixelSet got;
            for (int py = around.top(); py <= around.bottom(); ++py) {
                for (int px = around.left(); px <= around.right(); ++px) {
                    if (plotref::pixelAt(bitmap(), px, py) != plotref::kWhite) got.insert({px, py});
                }
                // 0xff in all three bytes is white, so the next drawing starts clean here. The
                // margin of two pixels catches near strays.
                std::memset(plot.Image1->bitmap().scanLine(py) + 3 * around.left(), 0xff, 3 * around.width());
            }
            ASSERT_EQ(got, expected) << p1.X << "," << p1.Y << " - " << p2.X << "," << p2.Y
                                     << (reversed ? " reversed" : "");
            ASSERT_EQ(got.size(), static_cast<size_t>(std::max(std::abs(p2.X - p1.X), std::abs(p2.Y - p1.Y)) + 1));
        }
    }
    // Pixels set beyond the margin are not wiped with their own segment and can still show up
    // here.
    EXPECT_TRUE(drawnPixels().empty());
}

class Curves : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        // With this scale at() can name exact columns and rows: at(10, 10) is the world point (10,
        // 490).
        plot.SetWorld(0, 1000, 0, 500);  // one world unit per pixel, y upwards
        // All 801 points get finite values, so a test that sets only a few never maps an
        // uninitialised one.
        for (int i = 0; i < 801; ++i) points[i] = {10.0 + 10 * i, 100.0};
    }
    // The world point that maps to column x and row y.
    static TPlotPoint at(int x, int y) { return {double(x), double(500 - y)}; }

    std::array<TPlotPoint, 801> points;
};

TEST_F(Curves, CountOneDrawsNothingButMapsThePoint) {
    plot.DrawCurve(points, 1, 0, 0, 0);
    EXPECT_TRUE(drawnPixels().empty());
    // Nothing is drawn for a single point, so only the error raised by a NaN shows that it is
    // mapped at all.
    points[0].X = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(plot.DrawCurve(points, 1, 0, 0, 0), EInvalidOp);
}

TEST_F(Curves, CountTwoDrawsTheFirstSegment) {
    points[0] = at(10, 10);
    points[1] = at(15, 12);
    plot.DrawCurve(points, 2, 0, 0, 0);
    PixelSet expected;
    for (auto p : plotref::segmentPixels(10, 10, 15, 12)) expected.insert(p);
    EXPECT_EQ(drawnPixels(), expected);
}

TEST_F(Curves, APointOutsideRemovesBothOfItsSegments) {
    for (int i = 0; i < 10; ++i) points[i] = at(10 * i, 20 * i % 70);
    // Row 600 is world y = -100: it can be mapped but lies outside, so the curve goes on after it.
    points[5] = at(55, 600);  // below the last row
    plot.DrawCurve(points, 10, 0, 0, 0);
    PixelSet expected;
    for (int i = 1; i < 10; ++i) {
        // i is the index of a segment's end point, so seven of the nine segments remain.
        if (i == 5 || i == 6) continue;  // segments 4-5 and 5-6
        for (auto p : plotref::segmentPixels(10 * (i - 1), 20 * (i - 1) % 70, 10 * i, 20 * i % 70))
            expected.insert(p);
    }
    EXPECT_EQ(drawnPixels(), expected);
}

TEST_F(Curves, CountZeroDrawsAndMapsNothing) {
    // A mapped NaN would throw, as the test with count one shows; no exception means the point was
    // not touched.
    points[0].X = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NO_THROW(plot.DrawCurve(points, 0, 0, 0, 0));
    EXPECT_TRUE(drawnPixels().empty());
}

TEST_F(Curves, CountAboveTheBufferStopsAtItsLastPoint) {
    for (int i = 0; i < 801; ++i) points[i] = at(i % 1000, 100);
    plot.DrawCurve(points, 801, 0, 0, 0);
    const PixelSet all = drawnPixels();
    // The second drawing needs an empty bitmap, because pixels left from the first would hide any
    // that it failed to set.
    plot.SetPlotSize(0, 0);
    plot.SetPlotSize(1000, 500);
    plot.DrawCurve(points, 65535, 0, 0, 0);
    EXPECT_EQ(drawnPixels(), all);
}

TEST_F(Curves, AnUnmappablePointEndsTheCurveWithAnError) {
    for (int i = 0; i < 10; ++i) points[i] = at(10 * i, 100);
    // A finite value, but its row is too large for an integer. Unlike a point merely outside the
    // image, it ends the curve.
    points[6].Y = 1e300;
    EXPECT_THROW(plot.DrawCurve(points, 10, 0, 0, 0), EInvalidOp);
    // Segments up to 4-5 are drawn.
    EXPECT_EQ(plotref::pixelAt(bitmap(), 50, 100), plotref::kBlack);
    // Column 50 is point 5, so black there and white at 51 shows that points are mapped and drawn
    // one after another, not all mapped beforehand.
    EXPECT_EQ(plotref::pixelAt(bitmap(), 51, 100), plotref::kWhite);
}

// The two curves of the graph command end where a point reaches column 1000.
TEST_F(PlotFixture, ConvergenceCurveEndsAtColumn981) {
    std::array<TPlotPoint, 801> pts{};
    plot.SetWorld(-3, 50, -4, 3.5);
    eulerlim::FillEulerPoints(eulerlim::Real48::fromExtended(1), 1, 59, pts);
    // (49 + 3) / 53 * 1000 = 981.1 gives column 981; n = 50 is the right edge of the world and
    // gives 1000, one past the last column.
    EXPECT_EQ(plot.ToPixelX(pts[48].X), 981);   // n = 49
    EXPECT_EQ(plot.ToPixelX(pts[49].X), 1000);  // n = 50
    plot.DrawCurve(pts, 59, 200, 0, 0);
    const PixelSet all = drawnPixels();
    int right = 0;
    for (auto [x, y] : all) right = std::max(right, x);
    EXPECT_EQ(right, 981);
    // Segments from n = 49 on are all skipped: 49 points draw the same.
    plot.SetPlotSize(0, 0);
    plot.SetPlotSize(1000, 500);
    plot.DrawCurve(pts, 49, 200, 0, 0);
    EXPECT_EQ(drawnPixels(), all);
}

TEST_F(PlotFixture, RoundingCurveEndsAtColumn998) {
    std::array<TPlotPoint, 1602> buffer{};
    plot.SetWorld(0, 2e19, -2, 25);
    eulerlim::FillEulerPoints(eulerlim::Real48::fromExtended(1000000000000000000LL), 50000000000000000LL, 798, buffer);
    // DrawCurve is given exactly 801 points, so this views the first half of the 1602 records. The
    // 798 filled ones all lie within it.
    const std::span<const TPlotPoint, 801> pts(buffer.data(), 801);
    // n is about 10^18 + 379 * 5*10^16 = 1.995*10^19, or 997.5 pixels, which gives 998. The next n
    // is about 2*10^19, the right edge.
    EXPECT_EQ(plot.ToPixelX(pts[379].X), 998);
    EXPECT_EQ(plot.ToPixelX(pts[380].X), 1000);
    plot.DrawCurve(pts, 798, 200, 0, 0);
    const PixelSet all = drawnPixels();
    int right = 0;
    for (auto [x, y] : all) right = std::max(right, x);
    EXPECT_EQ(right, 998);
    plot.SetPlotSize(0, 0);
    plot.SetPlotSize(1000, 500);
    // Count 380 ends with pts[379], the last point inside. n keeps growing, so every later segment
    // has an end outside.
    plot.DrawCurve(pts, 380, 200, 0, 0);
    EXPECT_EQ(drawnPixels(), all);
}

}  // namespace
