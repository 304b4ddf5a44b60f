// SPDX-License-Identifier: GPL-3.0-or-later
// The plot in memory (what the web page shows) against the plot window: the
// same pixels wherever the window wrote no text, and the labels the window's
// canvas wrote, at the same places, in the same order.

#include <gtest/gtest.h>

#include <QRect>

#include <vector>

#include "PlotFixture.h"
#include "eulerlim/PlotBitmap.h"

namespace {

using eulerlim::PlotLabel;

TEST_F(PlotFixture, MemoryPlotHasTheWindowsPixelsOutsideTheTextCells) {
    eulerlim::DrawEulerGraphs(plot);
    eulerlim::MemoryPlot memory;
    eulerlim::DrawEulerGraphs(memory);

    ASSERT_EQ(memory.Width(), 1000);
    ASSERT_EQ(memory.Height(), 500);
    std::vector<QRect> cells;
    for (const PlotLabel& label : memory.Labels) {
        cells.push_back(plot.Image1->canvas().textCell(label.X, label.Y, QString::fromStdString(label.Text)));
    }
    int compared = 0, red = 0, differing = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 1000; ++x) {
            bool inCell = false;
            for (const QRect& cell : cells) inCell = inCell || cell.contains(x, y);
            if (inCell) continue;
            const uint8_t* m = memory.Pixels().data() + 3 * (1000 * y + x);
            const plotref::Rgb got{m[2], m[1], m[0]};
            differing += got != plotref::pixelAt(bitmap(), x, y);
            red += got == plotref::kDarkRed;
            ++compared;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(compared, 490000);
    EXPECT_GT(red, 400);  // the curves are there, not only white
}

TEST(MemoryPlot, RecordsTheLabelsOfTheWorkedExample) {
    eulerlim::MemoryPlot memory;
    eulerlim::DrawEulerGraphs(memory);
    // Graph 1: x axis ticks 1..3 and its power 1, y axis ticks 1..2, the
    // blanks, "*10" and its power 0; all black.
    const std::vector<PlotLabel> graph1 = {
        {"1", 248, 238, 0},  {"2", 437, 238, 0},  {"3", 626, 238, 0}, {"*10", 960, 238, 0}, {"1", 980, 234, 0},
        {"1", 32, 152, 0},   {"2", 32, 85, 0},    {"    ", 62, 10, 0}, {"*10", 62, 10, 0},   {"0", 82, 3, 0},
    };
    ASSERT_GE(memory.Labels.size(), graph1.size() + 18 + 2 + 8 + 3);
    EXPECT_EQ(std::vector<PlotLabel>(memory.Labels.begin(), memory.Labels.begin() + graph1.size()), graph1);
    // Graph 2: x ticks 1..18 at 50k + 3, then "*10" and 18.
    for (int k = 1; k <= 18; ++k) {
        EXPECT_EQ(memory.Labels[graph1.size() + k - 1], (PlotLabel{std::to_string(k), 50 * k + 3, 468, 0})) << k;
    }
    EXPECT_EQ(memory.Labels[graph1.size() + 18], (PlotLabel{"*10", 960, 468, 0}));
    EXPECT_EQ(memory.Labels[graph1.size() + 19], (PlotLabel{"18", 980, 464, 0}));
    EXPECT_EQ(memory.Labels.back(), (PlotLabel{"0", 75, 281, 0}));
}

TEST(MemoryPlot, ResizingKeepsThePictureAndWhitensNewArea) {
    eulerlim::MemoryPlot memory;
    memory.SetPlotSize(4, 3);
    memory.SetWorld(0, 4, 0, 3);
    memory.PutLine({0, 0}, {3, 0}, 1, 2, 3);
    memory.SetPlotSize(5, 4);
    const std::vector<uint8_t> row0 = {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 255, 255, 255};
    EXPECT_EQ(std::vector<uint8_t>(memory.Pixels().begin(), memory.Pixels().begin() + 15), row0);
    for (size_t i = 15; i < memory.Pixels().size(); ++i) ASSERT_EQ(memory.Pixels()[i], 255) << i;
}

}  // namespace
