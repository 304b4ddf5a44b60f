// SPDX-License-Identifier: GPL-3.0-or-later
// The axes of the graph command, pixel for pixel: axis line, tick marks of
// six pixels, and the text cells of the labels in their places.

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <vector>

#include "PlotFixture.h"
#include "common/Exceptions.h"

using plotref::ExpectedPlot;
using plotref::kBlack;

namespace {

struct Label {
    int x, y;  // top-left corner of the text cell
    QString text;
};

struct AxisCase {
    const char* what;
    double xMin, xMax, yMin, yMax;
    bool xAxis;
    double from, to, at;
    // Expected: the axis line as an inclusive pixel run, the tick marks
    // (centre positions) and the label cells.
    int lineFixed, lineFrom, lineTo;
    std::vector<int> ticks;
    int tickFixed;
    std::vector<Label> labels;
};

QRect cellOf(const Label& l) {
    const QFontMetrics metrics(platform::BitmapCanvas::defaultFont());
    return QRect(l.x, l.y, metrics.horizontalAdvance(l.text), metrics.height());
}

std::vector<AxisCase> workedExample() {
    std::vector<AxisCase> cases;
    {
        AxisCase c{"x axis 0..50", -3, 50, -4, 3.5, true, 0, 50, 0, 233, 57, 999, {245, 434, 623}, 233, {}};
        for (int k = 1; k <= 3; ++k) c.labels.push_back({c.ticks[k - 1] + 3, 238, QString::number(k)});
        c.labels.push_back({960, 238, "*10"});
        c.labels.push_back({980, 234, "1"});
        cases.push_back(c);
    }
    {
        AxisCase c{"y axis 0..3.5", -3, 50, -4, 3.5, false, 0, 3.5, 0, 57, 1, 233, {167, 100}, 57, {}};
        for (int k = 1; k <= 2; ++k) c.labels.push_back({32, c.ticks[k - 1] - 15, QString::number(k)});
        c.labels.push_back({62, 10, "    "});
        c.labels.push_back({62, 10, "*10"});
        c.labels.push_back({82, 3, "0"});
        cases.push_back(c);
    }
    {
        AxisCase c{"x axis 1e18..2e19", 0, 2e19, -2, 25, true, 1e18, 2e19, 0, 463, 50, 999, {}, 463, {}};
        for (int k = 1; k <= 18; ++k) {
            c.ticks.push_back(50 * k);
            c.labels.push_back({50 * k + 3, 468, QString::number(k)});
        }
        c.labels.push_back({960, 468, "*10"});
        c.labels.push_back({980, 464, "18"});
        cases.push_back(c);
    }
    {
        AxisCase c{"y axis 0..10 at 1e18", 0, 2e19, -2, 25, false, 0, 10, 1e18, 50, 279, 463,
                   {444, 426, 407, 389, 370, 352, 333, 315}, 50, {}};
        for (int k = 1; k <= 8; ++k) c.labels.push_back({25, c.ticks[k - 1] - 15, QString::number(k)});
        c.labels.push_back({55, 288, "    "});
        c.labels.push_back({55, 288, "*10"});
        c.labels.push_back({75, 281, "0"});
        cases.push_back(c);
    }
    return cases;
}

class AxisDrawing : public PlotFixture, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisDrawing, WorkedExamplePixelForPixel) {
    const AxisCase& c = GetParam();
    plot.SetWorld(c.xMin, c.xMax, c.yMin, c.yMax);
    if (c.xAxis) {
        plot.DrawAxisX(c.from, c.to, c.at, 0, 0, 0);
    } else {
        plot.DrawAxisY(c.from, c.to, c.at, 0, 0, 0);
    }

    ExpectedPlot expected(1000, 500);
    for (const int t : c.ticks) {
        // Marks of six pixels: the canvas leaves out the end at +3.
        if (c.xAxis) {
            expected.vLine(t, c.tickFixed - 3, c.tickFixed + 2, kBlack);
        } else {
            expected.hLine(c.tickFixed - 3, c.tickFixed + 2, t, kBlack);
        }
    }
    if (c.xAxis) {
        expected.hLine(c.lineFrom, c.lineTo, c.lineFixed, kBlack);
    } else {
        expected.vLine(c.lineFixed, c.lineFrom, c.lineTo, kBlack);
    }
    for (const Label& l : c.labels) expected.mask(cellOf(l));
    EXPECT_EQ(plotref::joined(expected.differences(bitmap())), "") << c.what;

    // Every label with characters has put some of them into its cell.
    for (const Label& l : c.labels) {
        if (l.text.trimmed().isEmpty()) continue;
        const QRect cell = cellOf(l) & QRect(0, 0, 1000, 500);
        bool inked = false;
        for (int y = cell.top(); y <= cell.bottom() && !inked; ++y)
            for (int x = cell.left(); x <= cell.right() && !inked; ++x)
                inked = plotref::pixelAt(bitmap(), x, y) != plotref::kWhite;
        EXPECT_TRUE(inked) << c.what << ": label " << l.text.toStdString() << " at " << l.x << "," << l.y;
    }
}

INSTANTIATE_TEST_SUITE_P(GraphCommand, AxisDrawing, ::testing::ValuesIn(workedExample()));

class AxisDetails : public PlotFixture {};

TEST_F(AxisDetails, LabelsFillTheirCellsWithWhite) {
    // A black block under the y axis's power label: the four blanks and
    // "*10" whiten their cells, glyphs aside.
    plot.SetWorld(-3, 50, -4, 3.5);
    for (int y = 0; y < 40; ++y) plot.PutLine({60, y}, {120, y}, 0, 0, 0);
    plot.DrawAxisY(0, 3.5, 0, 0, 0, 0);
    const QRect blanks = cellOf({62, 10, "    "});
    const QRect stars = cellOf({62, 10, "*10"});
    int white = 0;
    for (int y = blanks.top(); y <= blanks.bottom(); ++y)
        for (int x = blanks.left(); x <= blanks.right(); ++x)
            white += plotref::pixelAt(bitmap(), x, y) == plotref::kWhite;
    EXPECT_GT(white, blanks.width() * blanks.height() / 2);
    // Outside every cell the block stays black.
    EXPECT_EQ(plotref::pixelAt(bitmap(), 61, 15), kBlack);
    EXPECT_EQ(plotref::pixelAt(bitmap(), stars.right() + 30, 15), kBlack);
}

TEST_F(AxisDetails, ColourGoesToLineMarksAndText) {
    plot.SetWorld(-3, 50, -4, 3.5);
    plot.DrawAxisX(0, 50, 0, 200, 100, 50);
    const plotref::Rgb colour{200, 100, 50};
    EXPECT_EQ(plotref::pixelAt(bitmap(), 100, 233), colour);
    EXPECT_EQ(plotref::pixelAt(bitmap(), 245, 230), colour);
    EXPECT_EQ(plot.Image1->canvas().fontColor(), QColor(200, 100, 50));
    EXPECT_EQ(plot.Image1->canvas().penColor(), QColor(200, 100, 50));
}

TEST_F(AxisDetails, NegativeStartDrawsTheTickLabelledZero) {
    // From -4 to 3.5: ticks k = -3 .. 2, among them k = 0 at x = 0.
    plot.SetWorld(-5, 5, -5, 5);  // 100 pixels per unit, x = 0 at column 500
    plot.DrawAxisX(-4, 3.5, 0, 0, 0, 0);
    for (int k = -3; k <= 2; ++k) {
        const int x = plot.ToPixelX(k * 1.0000000000000004);
        EXPECT_EQ(plotref::pixelAt(bitmap(), x, 250 - 3), kBlack) << k;
    }
    EXPECT_EQ(plotref::pixelAt(bitmap(), plot.ToPixelX(-4.0000000000000018), 247), plotref::kWhite);
    EXPECT_EQ(plotref::pixelAt(bitmap(), plot.ToPixelX(3.0000000000000013), 247), plotref::kWhite);
}

TEST_F(AxisDetails, ReversedAxisDrawsTheLineThenFails) {
    plot.SetWorld(-3, 50, -4, 3.5);
    EXPECT_THROW(plot.DrawAxisX(50, 0, 0, 0, 0, 0), EZeroDivide);
    EXPECT_THROW(plot.DrawAxisY(1, 1, 0, 0, 0, 0), EInvalidOp);
    // The line from column 1000 leftwards to 57, end left out: 58 .. 999.
    EXPECT_EQ(plotref::pixelAt(bitmap(), 999, 233), kBlack);
    EXPECT_EQ(plotref::pixelAt(bitmap(), 58, 233), kBlack);
    EXPECT_EQ(plotref::pixelAt(bitmap(), 57, 233), plotref::kWhite);
    // No tick mark.
    EXPECT_EQ(plotref::pixelAt(bitmap(), 245, 230), plotref::kWhite);
}

TEST_F(AxisDetails, AnAxisBeyondTheIntegerRangeIsAnInvalidOperation) {
    plot.SetWorld(-3, 50, -4, 3.5);
    plot.ScaleX = 1e300;  // the far end of the line overflows
    EXPECT_THROW(plot.DrawAxisX(0, 50, 0, 0, 0, 0), EInvalidOp);
}

}  // namespace
