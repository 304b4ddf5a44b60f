// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What "Graf" must leave in the 1000 x 500 plot bitmap, built from the rules
// alone: the axes and tick marks at the pixels of the worked example, both
// curves from their points through the extended mapping and the
// closed-form segment rule, and the text cells of all labels masked.

#include <QFontMetrics>

#include <vector>

#include "PlotReference.h"
#include "eulerlim/LimitTables.h"
#include "platform/BitmapCanvas.h"

namespace plotref {

struct World {
    double xMin, xMax, yMin, yMax;
};

// The points of one graph: n counted in 48-bit reals, each term rounded to
// a 48-bit real.
inline std::vector<std::pair<double, double>> graphPoints(ext::Extended start, ext::Extended step, int count) {
    std::vector<std::pair<double, double>> points;
    ext::Extended n = narrow48(start);
    for (int i = 0; i < count; ++i) {
        const ext::Extended y = narrow48(eulerlim::EulerTerm(n));
        points.emplace_back(n.roundedToDouble(), y.roundedToDouble());
        n = narrow48(n + step);
    }
    return points;
}

inline void drawCurve(ExpectedPlot& plot, const World& w, const std::vector<std::pair<double, double>>& points) {
    const Axis ax = mapX(1000, w.xMin, w.xMax), ay = mapY(500, w.yMin, w.yMax);
    auto inside = [](long long x, long long y) { return x >= 0 && x < 1000 && y >= 0 && y < 500; };
    for (size_t i = 1; i < points.size(); ++i) {
        const long long x1 = columnOf(ax, points[i - 1].first), y1 = rowOf(ay, points[i - 1].second);
        const long long x2 = columnOf(ax, points[i].first), y2 = rowOf(ay, points[i].second);
        if (inside(x1, y1) && inside(x2, y2))
            plot.segment(int(x1), int(y1), int(x2), int(y2), kDarkRed);
    }
}

inline QRect labelCell(int x, int y, const QString& text) {
    const QFontMetrics metrics(platform::BitmapCanvas::defaultFont());
    return QRect(x, y, metrics.horizontalAdvance(text), metrics.height());
}

struct GraphPicture {
    ExpectedPlot plot{1000, 500};
    std::vector<QRect> textCells;       // all label cells
    std::vector<QRect> powerLabelCells; // the "*10" and power cells
};

inline GraphPicture expectedGraphPicture() {
    GraphPicture g;
    ExpectedPlot& p = g.plot;
    auto label = [&](int x, int y, const QString& text, bool power = false) {
        g.textCells.push_back(labelCell(x, y, text));
        if (power) g.powerLabelCells.push_back(labelCell(x, y, text));
    };

    // Graph 1: world (-3, 50, -4, 3.5).
    p.hLine(57, 999, 233, kBlack);  // x axis (57, 233) to (1000, 233)
    const int ticks1[] = {245, 434, 623};
    for (int k = 1; k <= 3; ++k) {
        p.vLine(ticks1[k - 1], 230, 235, kBlack);
        label(ticks1[k - 1] + 3, 238, QString::number(k));
    }
    label(960, 238, "*10", true);
    label(980, 234, "1", true);
    p.vLine(57, 1, 233, kBlack);  // y axis (57, 233) to (57, 0)
    const int ticksY1[] = {167, 100};
    for (int k = 1; k <= 2; ++k) {
        p.hLine(54, 59, ticksY1[k - 1], kBlack);
        label(32, ticksY1[k - 1] - 15, QString::number(k));
    }
    label(62, 10, "    ");
    label(62, 10, "*10", true);
    label(82, 3, "0", true);
    drawCurve(p, World{-3, 50, -4, 3.5}, graphPoints(1, 1, 59));

    // Graph 2: world (0, 2e19, -2, 25).
    p.hLine(50, 999, 463, kBlack);  // x axis (50, 463) to (1000, 463)
    for (int k = 1; k <= 18; ++k) {
        p.vLine(50 * k, 460, 465, kBlack);
        label(50 * k + 3, 468, QString::number(k));
    }
    label(960, 468, "*10", true);
    label(980, 464, "18", true);
    p.vLine(50, 279, 463, kBlack);  // y axis (50, 463) to (50, 278)
    const int ticksY2[] = {444, 426, 407, 389, 370, 352, 333, 315};
    for (int k = 1; k <= 8; ++k) {
        p.hLine(47, 52, ticksY2[k - 1], kBlack);
        label(25, ticksY2[k - 1] - 15, QString::number(k));
    }
    label(55, 288, "    ");
    label(55, 288, "*10", true);
    label(75, 281, "0", true);
    drawCurve(p, World{0, 2e19, -2, 25}, graphPoints(1000000000000000000LL, 50000000000000000LL, 798));

    for (const QRect& cell : g.textCells) p.mask(cell);
    return g;
}

}  // namespace plotref
