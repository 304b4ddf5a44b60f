// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plot window sized 1000 x 500 as the graph command sizes it, and the set
// of pixels that are not white.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "eulerlim/Graph2d.h"
#include "PlotReference.h"

class PlotFixture : public ::testing::Test {
protected:
    void SetUp() override { plot.SetPlotSize(1000, 500); }

    const QImage& bitmap() const { return plot.Image1->bitmap(); }

    std::set<std::pair<int, int>> drawnPixels() const {
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < bitmap().height(); ++y)
            for (int x = 0; x < bitmap().width(); ++x)
                if (plotref::pixelAt(bitmap(), x, y) != plotref::kWhite) drawn.insert({x, y});
        return drawn;
    }

    eulerlim::TDraw2D plot;
};
