// SPDX-License-Identifier: GPL-3.0-or-later
// The plot window's surface, its world-to-pixel mapping and its canvas lines.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlotFixture.h"
#include "common/Exceptions.h"

using eulerlim::TDraw2D;
using plotref::kBlack;
using plotref::kWhite;
using plotref::pixelAt;

namespace {

// The control starts at 998 x 498, the 1000 x 500 panel less one pixel of bevel on each side.
// Scale and offset are both zero here, so a world value of 123.0 still gives 0 * 123 + 0 = 0.
TEST(PlotSurface, StartsEmptyWithTheImageInsideThePanelBevel) {
    TDraw2D plot;
    EXPECT_EQ(plot.windowTitle(), QStringLiteral("Eulerovo číslo"));
    EXPECT_EQ(plot.Panel1->geometry(), QRect(0, 0, 1000, 500));
    EXPECT_EQ(plot.Image1->geometry(), QRect(1, 1, 998, 498));
    EXPECT_TRUE(plot.Image1->bitmap().isNull());
    EXPECT_EQ(plot.ScaleX, 0);
    EXPECT_EQ(plot.OffsetY, 0);
    // Unmapped, every point goes to pixel (0, 0).
    EXPECT_EQ(plot.ToPixelX(123.0), 0);
    EXPECT_EQ(plot.ToPixelY(-5e10), 0);
}

// The window is hidden first, so that the visibility check below proves SetPlotSize itself shows
// it. White is sampled on every 7th row and every 3rd column.
TEST(PlotSurface, SetPlotSizeMakesAWhite24BitBitmapAndShowsTheWindow) {
    TDraw2D plot;
    plot.hide();
    plot.SetPlotSize(1000, 500);
    const QImage& b = plot.Image1->bitmap();
    EXPECT_EQ(b.format(), QImage::Format_BGR888);
    EXPECT_EQ(b.size(), QSize(1000, 500));
    EXPECT_EQ(plot.Image1->geometry(), QRect(1, 1, 1000, 500));
    EXPECT_EQ(plot.Panel1->size(), QSize(1000, 500));
    EXPECT_TRUE(plot.isVisible());
    for (int y = 0; y < 500; y += 7)
        for (int x = 0; x < 1000; x += 3) ASSERT_EQ(pixelAt(b, x, y), kWhite);
}

// The diagonal serves as a marker: a call with the same size must keep it, and going from 10 x 10
// to 20 x 5 leaves an overlap of 10 x 5, which holds (4, 4) but not (15, 4).
TEST(PlotSurface, SetPlotSizeKeepsWhatIsDrawnWhereOldAndNewOverlap) {
    TDraw2D plot;
    plot.SetPlotSize(10, 10);
    plot.PutLine({0, 0}, {9, 9}, 1, 2, 3);
    plot.SetPlotSize(10, 10);
    EXPECT_EQ(pixelAt(plot.Image1->bitmap(), 9, 9), (plotref::Rgb{1, 2, 3}));
    plot.SetPlotSize(20, 5);
    const QImage& b = plot.Image1->bitmap();
    EXPECT_EQ(b.size(), QSize(20, 5));
    EXPECT_EQ(pixelAt(b, 4, 4), (plotref::Rgb{1, 2, 3}));
    EXPECT_EQ(pixelAt(b, 15, 4), kWhite);  // new area
}

// Lines and curves must tolerate a null bitmap and must not create one; only SetPlotSize is
// expected to do that. The 10 x 10 world has nonzero extents, so SetWorld itself does not raise.
TEST(PlotSurface, NothingIsWrittenBeforeTheBitmapExists) {
    TDraw2D plot;  // image control 998 x 498, no bitmap yet
    plot.PutLine({0, 0}, {10, 10}, 0, 0, 0);
    std::array<eulerlim::TPlotPoint, 801> pts{};
    pts[1] = {1, 1};
    plot.SetWorld(0, 10, 0, 10);
    plot.DrawCurve(pts, 2, 0, 0, 0);
    EXPECT_TRUE(plot.Image1->bitmap().isNull());
}

// Each test starts from a plot of 1000 x 500, the sizes that SetWorld divides by the world's
// extents.
class WorldMapping : public PlotFixture {};

// ScaleX is 1000 / 53 and OffsetX is 3 * ScaleX; ScaleY is 500 / 7.5 and OffsetY is 3.5 * ScaleY.
// They are compared for equality, so a change in the order of rounding shows up.
TEST_F(WorldMapping, ConvergenceGraphWindow) {
    plot.SetWorld(-3, 50, -4, 3.5);
    EXPECT_EQ(plot.ScaleX, 18.867924528301888);
    EXPECT_EQ(plot.ScaleY, 66.66666666666667);
    EXPECT_EQ(plot.OffsetX, 56.60377358490567);
    EXPECT_EQ(plot.OffsetY, 233.33333333333334);
    EXPECT_EQ(plot.ToPixelX(0), 57);
    EXPECT_EQ(plot.ToPixelY(0), 233);
    EXPECT_EQ(plot.ToPixelX(50), 1000);  // one past the last column
    EXPECT_EQ(plot.ToPixelY(3.5), 0);
    EXPECT_EQ(plot.ToPixelX(-3), 0);
    EXPECT_EQ(plot.ToPixelY(-4), 500);
    EXPECT_EQ(plot.ToPixelX(49), 981);
}

// Here ScaleY is 500 / 27, so y = 10 gives 462.96 - 185.19 = 277.78, which is row 278.
TEST_F(WorldMapping, RoundingGraphWindow) {
    plot.SetWorld(0, 2e19, -2, 25);
    EXPECT_EQ(plot.ToPixelX(1e18), 50);
    EXPECT_EQ(plot.ToPixelY(0), 463);
    EXPECT_EQ(plot.ToPixelY(10), 278);
    EXPECT_EQ(plot.OffsetX, 0);
    EXPECT_TRUE(std::signbit(plot.OffsetX));  // -0 * ScaleX
}

// SetWorld works from its arguments and leaves XMin, XMax and YMin as they were, so a caller that
// reads these fields later has to set them itself.
TEST_F(WorldMapping, TheWorldFieldsAreTheCallersRecordOnly) {
    plot.XMin = 1;
    plot.XMax = 2;
    plot.SetWorld(-3, 50, -4, 3.5);
    EXPECT_EQ(plot.XMin, 1);
    EXPECT_EQ(plot.XMax, 2);
    EXPECT_EQ(plot.YMin, 0);
}

// Scale 1 and offset 0 bring the value to the rounding unchanged for x and negated for y, since a
// row is the offset minus the product.
TEST_F(WorldMapping, HalvesGoToTheEvenNeighbour) {
    plot.ScaleX = 1;
    plot.OffsetX = 0;
    plot.ScaleY = 1;
    plot.OffsetY = 0;
    const struct {
        double v;
        int32_t x, y;
    } cases[] = {{2.5, 2, -2}, {3.5, 4, -4}, {-2.5, -2, 2}, {0.5, 0, 0}, {1.5, 2, -2}, {2.4999999, 2, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(plot.ToPixelX(c.v), c.x) << c.v;
        EXPECT_EQ(plot.ToPixelY(c.v), c.y) << c.v;
    }
}

// Near 1000 the last bit of a double is worth 2^-43 and that of an extended 2^-54, so only the
// latter can hold the added 2^-50.
TEST_F(WorldMapping, SumIsRoundedInExtendedNotDouble) {
    // 1000.5 + 2^-50 is exact in extended and rounds up; in double the small
    // part would vanish and the tie would go down to 1000.
    plot.ScaleX = 1;
    plot.OffsetX = 1000.5;
    plot.ScaleY = 1;
    plot.OffsetY = 1000.5;
    const double tiny = std::ldexp(1.0, -50);
    EXPECT_EQ(plot.ToPixelX(tiny), 1001);
    EXPECT_EQ(plot.ToPixelX(-tiny), 1000);
    EXPECT_EQ(plot.ToPixelY(-tiny), 1001);
    EXPECT_EQ(plot.ToPixelY(tiny), 1000);
}

// The limit applies after rounding, to the signed 32-bit result: 2147483647.5 is a tie that goes
// to 2147483648 and raises.
TEST_F(WorldMapping, OutOfTheIntegerRangeIsAnInvalidOperation) {
    plot.ScaleX = 1;
    plot.OffsetX = 0;
    plot.ScaleY = 1;
    plot.OffsetY = 0;
    EXPECT_EQ(plot.ToPixelX(2147483647.0), 2147483647);
    EXPECT_EQ(plot.ToPixelX(-2147483648.5), -2147483648);  // the even neighbour is in range
    EXPECT_THROW(plot.ToPixelX(2147483647.5), EInvalidOp);
    EXPECT_THROW(plot.ToPixelX(-2147483649.0), EInvalidOp);
    // The row is 0 minus the product, so this input becomes +2147483648, one too large, although
    // the same number would fit as a column.
    EXPECT_THROW(plot.ToPixelY(-2147483648.0), EInvalidOp);
    EXPECT_THROW(plot.ToPixelX(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
    EXPECT_THROW(plot.ToPixelX(std::numeric_limits<double>::infinity()), EInvalidOp);
    EXPECT_THROW(plot.ToPixelY(-std::numeric_limits<double>::infinity()), EInvalidOp);
}

// SetWorld stores ScaleX, then ScaleY, then the offsets. An error in the x division changes
// nothing, while one in the y division leaves the new ScaleX beside the three old values.
TEST_F(WorldMapping, ZeroExtentsRaiseAndLeaveTheLaterFields) {
    plot.SetWorld(-3, 50, -4, 3.5);
    const double sx = plot.ScaleX, sy = plot.ScaleY, ox = plot.OffsetX, oy = plot.OffsetY;
    EXPECT_THROW(plot.SetWorld(7, 7, 0, 1), EZeroDivide);
    EXPECT_EQ(plot.ScaleX, sx);
    EXPECT_EQ(plot.ScaleY, sy);
    EXPECT_EQ(plot.OffsetX, ox);
    EXPECT_EQ(plot.OffsetY, oy);

    EXPECT_THROW(plot.SetWorld(0, 2e19, 5, 5), EZeroDivide);
    EXPECT_EQ(plot.ScaleX, 1000 / 2e19);  // stored before the error
    EXPECT_EQ(plot.ScaleY, sy);
    EXPECT_EQ(plot.OffsetX, ox);
    EXPECT_EQ(plot.OffsetY, oy);
}

// 0 / 0 is an invalid operation, unlike a nonzero size over a zero extent, which is a division by
// zero.
TEST(PlotSurfaceErrors, ZeroSizeAndZeroExtentIsAnInvalidOperation) {
    TDraw2D plot;
    plot.SetPlotSize(0, 0);
    EXPECT_THROW(plot.SetWorld(1, 1, 0, 1), EInvalidOp);
}

// Uses the convergence graph's world, in which x = 0 is column 57 and y = 0 is row 233.
class CanvasLines : public PlotFixture {
protected:
    void SetUp() override {
        // The size must be set first, because SetWorld derives the scales from it.
        PlotFixture::SetUp();
        plot.SetWorld(-3, 50, -4, 3.5);
    }
};

TEST_F(CanvasLines, HorizontalLineStopsBeforeItsEnd) {
    // x = 0 .. 50 maps to columns 57 .. 1000: drawn up to 999.
    plot.HorizontalLine(0, 50, 0, 0, 0, 0);
    std::set<std::pair<int, int>> expected;
    for (int x = 57; x <= 999; ++x) expected.insert({x, 233});
    EXPECT_EQ(drawnPixels(), expected);
}

TEST_F(CanvasLines, VerticalLineLeavesOutTheEndRow) {
    // y = 0 .. 3.5 maps to rows 233 .. 0: row 0 is the end point.
    plot.VerticalLine(0, 3.5, 0, 10, 20, 30);
    std::set<std::pair<int, int>> expected;
    for (int y = 1; y <= 233; ++y) expected.insert({57, y});
    EXPECT_EQ(drawnPixels(), expected);
    EXPECT_EQ(pixelAt(bitmap(), 57, 100), (plotref::Rgb{10, 20, 30}));
}

// Coordinates of a million scale to tens of millions of pixels, which still fit in 32 bits, so the
// clipping is tested and not the range error. Column x = 200 lies near 3830.
TEST_F(CanvasLines, LinesBeyondTheBitmapAreClipped) {
    plot.HorizontalLine(-1e6, 1e6, 0, 0, 0, 0);  // columns far outside on both sides
    plot.VerticalLine(-1e6, 1e6, 200, 0, 0, 0);  // a column outside: nothing
    std::set<std::pair<int, int>> expected;
    for (int x = 0; x <= 999; ++x) expected.insert({x, 233});
    EXPECT_EQ(drawnPixels(), expected);
}

// Both ends are converted before the first pixel is set, so the valid start leaves no partial line
// behind.
TEST_F(CanvasLines, AnEndOutsideTheIntegerRangeDrawsNothing) {
    EXPECT_THROW(plot.HorizontalLine(0, 1e300, 0, 0, 0, 0), EInvalidOp);
    EXPECT_TRUE(drawnPixels().empty());
}

// The row rises by 2 / 5 per column: offsets 0, 0.4, 0.8, 1.2 and 1.6 round to 0, 0, 1, 1 and 2.
TEST_F(CanvasLines, DrawLineSlantedFollowsTheLongerAxis) {
    plot.ScaleX = 1;
    plot.OffsetX = 0;
    plot.ScaleY = -1;  // rows grow with y
    plot.OffsetY = 0;
    plot.DrawLine({10, 10}, {15, 12}, 0, 0, 0);
    // Five pixels: the end (15, 12) is left out.
    const std::set<std::pair<int, int>> expected{{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}};
    EXPECT_EQ(drawnPixels(), expected);
}

}  // namespace
