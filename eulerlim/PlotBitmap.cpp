// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/PlotBitmap.h"

#include <algorithm>
#include <utility>

#include "common/CanvasLine.h"
#include "common/Extended.h"
#include "common/NumberText.h"
#include "eulerlim/AxisTicks.h"
#include "eulerlim/EulerPoints.h"
#include "eulerlim/Real48.h"

namespace eulerlim {

namespace {

// a + d with the wrap-around of 32-bit integer arithmetic: label positions of
// far-away ticks stay defined (and are then clipped by the canvas).
int32_t shifted(int32_t a, int32_t d) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(d));
}

}  // namespace

// ---------------------------------------------------------------------------
// World mapping and canvas lines

void PlotBitmap::SetWorld(double XMin, double XMax, double YMin, double YMax) {
    // The arguments, not the fields of the same names: the caller records
    // its world window in the fields and passes their values.
    const ext::Extended width = ImageWidth();
    const ext::Extended height = ImageHeight();
    ScaleX = ext::toDouble(ext::div(width, ext::sub(XMax, XMin)));
    ScaleY = ext::toDouble(ext::div(height, ext::sub(YMax, YMin)));
    // With the stored doubles ScaleX and ScaleY.
    OffsetX = ext::toDouble(ext::mul(-static_cast<ext::Extended>(XMin), ScaleX));
    OffsetY = ext::toDouble(ext::mul(YMax, ScaleY));
}

int32_t PlotBitmap::ToPixelX(double X) const {
    return ext::roundToInt32(ext::add(ext::mul(ScaleX, X), OffsetX));
}

int32_t PlotBitmap::ToPixelY(double Y) const {
    return ext::roundToInt32(ext::sub(OffsetY, ext::mul(ScaleY, Y)));
}

void PlotBitmap::DrawLine(TPlotPoint P1, TPlotPoint P2, uint8_t Red, uint8_t Green, uint8_t Blue) {
    CanvasPenColor(Red, Green, Blue);
    const int32_t X1 = ToPixelX(P1.X);
    const int32_t Y1 = ToPixelY(P1.Y);
    CanvasMoveTo(X1, Y1);
    const int32_t X2 = ToPixelX(P2.X);
    const int32_t Y2 = ToPixelY(P2.Y);
    CanvasLineTo(X2, Y2);
}

void PlotBitmap::HorizontalLine(double X1, double X2, double Y, uint8_t Red, uint8_t Green,
                             uint8_t Blue) {
    DrawLine(TPlotPoint{X1, Y}, TPlotPoint{X2, Y}, Red, Green, Blue);
}

void PlotBitmap::VerticalLine(double Y1, double Y2, double X, uint8_t Red, uint8_t Green,
                           uint8_t Blue) {
    DrawLine(TPlotPoint{X, Y1}, TPlotPoint{X, Y2}, Red, Green, Blue);
}

// ---------------------------------------------------------------------------
// Axes

void PlotBitmap::DrawAxisX(double From, double To, double AtY, uint8_t Red, uint8_t Green,
                        uint8_t Blue) {
    HorizontalLine(From, To, AtY, Red, Green, Blue);
    CanvasFontColor(Red, Green, Blue);
    CanvasPenColor(Red, Green, Blue);

    const AxisTickPlan plan = PlanAxisTicks(From, To);
    for (int64_t k = plan.FirstK; k <= plan.LastK; ++k) {
        const double v = ext::toDouble(ext::mul(static_cast<ext::Extended>(k), plan.Step));
        const int32_t X = ToPixelX(v);
        const int32_t Y = ToPixelY(AtY);
        // The canvas leaves out the end point: rows Y-3 .. Y+2.
        CanvasMoveTo(X, shifted(Y, -3));
        CanvasLineTo(X, shifted(Y, 3));
        CanvasTextOut(shifted(X, 3), shifted(Y, 5), FormatInteger(static_cast<int32_t>(k)));
    }

    const int32_t X = ToPixelX(To);
    const int32_t Y = ToPixelY(AtY);
    CanvasTextOut(shifted(X, -40), shifted(Y, 5), std::string("*10"));
    CanvasTextOut(shifted(X, -20), shifted(Y, 1), FormatInteger(plan.Power));
}

void PlotBitmap::DrawAxisY(double From, double To, double AtX, uint8_t Red, uint8_t Green,
                        uint8_t Blue) {
    VerticalLine(From, To, AtX, Red, Green, Blue);
    CanvasFontColor(Red, Green, Blue);
    CanvasPenColor(Red, Green, Blue);

    const AxisTickPlan plan = PlanAxisTicks(From, To);
    for (int64_t k = plan.FirstK; k <= plan.LastK; ++k) {
        const double v = ext::toDouble(ext::mul(static_cast<ext::Extended>(k), plan.Step));
        const int32_t X = ToPixelX(AtX);
        const int32_t Y = ToPixelY(v);
        // Columns X-3 .. X+2.
        CanvasMoveTo(shifted(X, -3), Y);
        CanvasLineTo(shifted(X, 3), Y);
        CanvasTextOut(shifted(X, -25), shifted(Y, -15), FormatInteger(static_cast<int32_t>(k)));
    }

    const int32_t X = ToPixelX(AtX);
    const int32_t Y = ToPixelY(To);
    // The blanks clear the box in which "*10" is written next.
    CanvasTextOut(shifted(X, 5), shifted(Y, 10), std::string("    "));
    CanvasTextOut(shifted(X, 5), shifted(Y, 10), std::string("*10"));
    CanvasTextOut(shifted(X, 25), shifted(Y, 3), FormatInteger(plan.Power));
}

// ---------------------------------------------------------------------------
// Curves

void PlotBitmap::fetchRow(int32_t Y) { Row = BitmapRow(Y); }

void PlotBitmap::setPixel(int32_t X, uint8_t Red, uint8_t Green, uint8_t Blue) {
    Row[3 * X] = Blue;
    Row[3 * X + 1] = Green;
    Row[3 * X + 2] = Red;
}

void PlotBitmap::DrawCurve(std::span<const TPlotPoint, 801> Pts, uint16_t Count, uint8_t Red,
                        uint8_t Green, uint8_t Blue) {
    // A count of 0 draws nothing; one above the 801 points stops at the last.
    if (Count == 0) return;
    const int count = std::min<int>(Count, static_cast<int>(Pts.size()));
    const int W = std::min(ImageWidth(), BitmapWidth());
    const int H = std::min(ImageHeight(), BitmapHeight());
    auto inside = [&](TPixelPoint p) { return p.X >= 0 && p.X < W && p.Y >= 0 && p.Y < H; };

    TPixelPoint prev{ToPixelX(Pts[0].X), ToPixelY(Pts[0].Y)};
    for (int i = 1; i < count; ++i) {
        const TPixelPoint cur{ToPixelX(Pts[i].X), ToPixelY(Pts[i].Y)};
        if (inside(prev) && inside(cur)) PutLine(prev, cur, Red, Green, Blue);
        prev = cur;
    }
}

void PlotBitmap::PutLine(TPixelPoint P1, TPixelPoint P2, uint8_t Red, uint8_t Green, uint8_t Blue) {
    const int W = std::min(ImageWidth(), BitmapWidth());
    const int H = std::min(ImageHeight(), BitmapHeight());
    if (P1.X < 0 || P1.X >= W || P2.X < 0 || P2.X >= W) return;
    if (P1.Y < 0 || P1.Y >= H || P2.Y < 0 || P2.Y >= H) return;

    // From the left end to the right end; equal X keep their order.
    if (P2.X < P1.X) std::swap(P1, P2);
    const int32_t x1 = P1.X, y1 = P1.Y, x2 = P2.X, y2 = P2.Y;
    const int32_t dx = x2 - x1;  // never negative
    const int32_t dy = y2 - y1;

    fetchRow(y1);
    setPixel(x1, Red, Green, Blue);
    if (dx == 0 && dy == 0) return;

    int32_t x = x1;
    int32_t y = y1;
    if (dx == 0 && dy > 0) {  // vertical, downwards
        for (y = y1 + 1; y <= y2; ++y) {
            fetchRow(y);
            setPixel(x, Red, Green, Blue);
        }
    } else if (dx == 0 && dy < 0) {  // vertical, upwards
        for (y = y1 - 1; y >= y2; --y) {
            fetchRow(y);
            setPixel(x, Red, Green, Blue);
        }
    } else if (dy == 0) {  // horizontal: all in the row already fetched
        for (x = x1 + 1; x <= x2; ++x) setPixel(x, Red, Green, Blue);
    } else if (dx == dy) {  // diagonal, downwards
        for (int32_t i = 1; i <= dx; ++i) {
            fetchRow(y1 + i);
            setPixel(x1 + i, Red, Green, Blue);
        }
    } else if (dx == -dy) {  // diagonal, upwards
        for (int32_t i = 1; i <= dx; ++i) {
            fetchRow(y1 - i);
            setPixel(x1 + i, Red, Green, Blue);
        }
    } else if (dy > 0 && dx < dy) {  // steep, downwards: one pixel per row
        const int32_t a = dy;
        int32_t e = 2 * dx - a;
        while (y < y2) {
            ++y;
            // The column advances only when the decision is strictly positive.
            if (e > 0) {
                ++x;
                e += 2 * (dx - a);
            } else {
                e += 2 * dx;
            }
            fetchRow(y);
            setPixel(x, Red, Green, Blue);
        }
    } else if (dy > 0) {  // shallow, downwards: one pixel per column
        const int32_t a = dy;
        int32_t e = 2 * a - dx;
        while (x < x2) {
            ++x;
            if (e > 0) {
                ++y;
                fetchRow(y);
                e += 2 * (a - dx);
            } else {
                e += 2 * a;
            }
            setPixel(x, Red, Green, Blue);
        }
    } else if (dx < -dy) {  // steep, upwards: one pixel per row
        const int32_t a = -dy;
        int32_t e = 2 * dx - a;
        while (y > y2) {
            --y;
            if (e > 0) {
                ++x;
                e += 2 * (dx - a);
            } else {
                e += 2 * dx;
            }
            fetchRow(y);
            setPixel(x, Red, Green, Blue);
        }
    } else {  // shallow, upwards: one pixel per column
        const int32_t a = -dy;
        int32_t e = 2 * a - dx;
        while (x < x2) {
            ++x;
            if (e > 0) {
                --y;
                fetchRow(y);
                e += 2 * (a - dx);
            } else {
                e += 2 * a;
            }
            setPixel(x, Red, Green, Blue);
        }
    }
}

// ---------------------------------------------------------------------------
// The graph command's picture

void DrawEulerGraphs(PlotBitmap& plot) {
    plot.SetPlotSize(1000, 500);

    // Graph 1: the convergence, n = 1 .. 59.
    plot.XMin = -3;
    plot.XMax = 50;
    plot.YMin = -4;
    plot.YMax = 3.5;
    plot.SetWorld(plot.XMin, plot.XMax, plot.YMin, plot.YMax);
    plot.DrawAxisX(0, plot.XMax, 0, 0, 0, 0);
    plot.DrawAxisY(0, plot.YMax, 0, 0, 0, 0);
    FillEulerPoints(Real48::fromExtended(1), 1, 59, plot.Points);
    plot.DrawCurve(std::span<const TPlotPoint, 801>(plot.Points.data(), 801), 59, 200, 0, 0);

    // Graph 2: the rounding regime, n from 10^18 (as a 48-bit real,
    // 999999999999737856) in steps of 5*10^16.
    plot.XMin = 0;
    plot.XMax = 2e19;
    plot.YMin = -2;
    plot.YMax = 25;
    plot.SetWorld(plot.XMin, plot.XMax, plot.YMin, plot.YMax);
    plot.DrawAxisX(1e18, plot.XMax, 0, 0, 0, 0);
    plot.DrawAxisY(0, 10, 1e18, 0, 0, 0);
    FillEulerPoints(Real48::fromExtended(1000000000000000000LL), 50000000000000000LL, 798, plot.Points);
    plot.DrawCurve(std::span<const TPlotPoint, 801>(plot.Points.data(), 801), 798, 200, 0, 0);
}

// ---------------------------------------------------------------------------
// The plot in memory

void MemoryPlot::SetPlotSize(int32_t W, int32_t H) {
    const int width = std::max(W, 0), height = std::max(H, 0);
    std::vector<uint8_t> resized(size_t(3) * width * height, 0xFF);
    const int rows = std::min(height, height_), bytes = 3 * std::min(width, width_);
    for (int y = 0; y < rows; ++y) {
        std::copy_n(pixels_.data() + size_t(3) * width_ * y, bytes, resized.data() + size_t(3) * width * y);
    }
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
    Row = nullptr;
}

void MemoryPlot::CanvasPenColor(uint8_t Red, uint8_t Green, uint8_t Blue) {
    pen_[0] = Red;
    pen_[1] = Green;
    pen_[2] = Blue;
}

void MemoryPlot::CanvasFontColor(uint8_t Red, uint8_t Green, uint8_t Blue) {
    fontColour_ = Red + 256u * Green + 65536u * Blue;
}

void MemoryPlot::CanvasMoveTo(int32_t X, int32_t Y) {
    penX_ = X;
    penY_ = Y;
}

void MemoryPlot::CanvasLineTo(int32_t X, int32_t Y) {
    canvas::LineTo(penX_, penY_, X, Y, width_, height_, [this](int y) { return BitmapRow(y); }, pen_[0], pen_[1],
                   pen_[2]);
    penX_ = X;
    penY_ = Y;
}

void MemoryPlot::CanvasTextOut(int32_t X, int32_t Y, const std::string& Text) {
    // The width of the text is the drawer's: the current point stays at the
    // cell's left edge (every line here starts with a move).
    Labels.push_back(PlotLabel{Text, X, Y, fontColour_});
    penX_ = X;
    penY_ = Y;
}

}  // namespace eulerlim
