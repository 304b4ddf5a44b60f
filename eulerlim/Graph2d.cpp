// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/Graph2d.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/Extended.h"
#include "common/NumberText.h"
#include "eulerlim/AxisTicks.h"
#include "platform/Accessibility.h"

namespace eulerlim {

TDraw2D* Draw2D = nullptr;

namespace {

// a + d with the wrap-around of 32-bit integer arithmetic: label positions of
// far-away ticks stay defined (and are then clipped by the canvas).
int32_t shifted(int32_t a, int32_t d) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(d));
}

QString integerText(int64_t value) {
    return QString::fromStdString(FormatInteger(static_cast<int32_t>(value)));
}

}  // namespace

// ---------------------------------------------------------------------------
// The image control

PlotImage::PlotImage(QWidget* parent) : QWidget(parent) {
    canvas_.setChangeHandler([this] { update(); });
    platform::markAsPicture(this);
}

void PlotImage::setBitmapSize(int W, int H) {
    if (W <= 0 || H <= 0) {
        bitmap_ = QImage();
        return;
    }
    QImage resized(W, H, QImage::Format_BGR888);
    resized.fill(Qt::white);
    if (!bitmap_.isNull()) {
        const int rows = std::min(H, bitmap_.height());
        const int bytes = 3 * std::min(W, bitmap_.width());
        for (int y = 0; y < rows; ++y) {
            std::memcpy(resized.scanLine(y), std::as_const(bitmap_).constScanLine(y), bytes);
        }
    }
    bitmap_ = std::move(resized);  // the canvas keeps pointing at bitmap_
}

void PlotImage::paintEvent(QPaintEvent*) {
    if (bitmap_.isNull()) return;
    QPainter painter(this);
    // On a scaled screen every computed pixel becomes a block of whole
    // device pixels: enlarged, never smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(0, 0, bitmap_);
}

// ---------------------------------------------------------------------------
// The window

TDraw2D::TDraw2D(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Draw2D"));
    setWindowTitle(QStringLiteral("Eulerovo číslo"));
    // Outer 1008 x 527 at 3, 198: a client area of 1000 x 500.
    move(3, 198);
    resize(1000, 500);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    QFont windowFont(QStringLiteral("Sans Serif"));
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(10);
    setFont(windowFont);
    // Closing the plot window only hides it; it never keeps the program alive.
    setAttribute(Qt::WA_QuitOnClose, false);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(0, 0, 1000, 500);

    // Inside the panel's one-pixel bevel, with no picture yet.
    Image1 = new PlotImage(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(1, 1, 998, 498);

    // The window title is shared with the main window; screen readers get a
    // name of its own. The graph command describes what it draws.
    setAccessibleName(QStringLiteral("Eulerovo číslo – graf"));
    Image1->setAccessibleName(QStringLiteral("graf"));
    Image1->setAccessibleDescription(QStringLiteral(
        "Prázdná plocha grafu: grafy nakreslí tlačítko Graf v hlavním okně."));
}

void TDraw2D::SetPlotSize(int32_t W, int32_t H) {
    Panel1->resize(W, H);
    Image1->setBitmapSize(W, H);
    // The image stays at 1, 1 in the panel, so its last column and row lie
    // under the panel's edge.
    Image1->resize(W, H);
    Image1->update();
    show();
}

void TDraw2D::SetWorld(double XMin, double XMax, double YMin, double YMax) {
    // The arguments, not the fields of the same names: the caller records
    // its world window in the fields and passes their values.
    const ext::Extended width = Image1->width();
    const ext::Extended height = Image1->height();
    ScaleX = ext::toDouble(ext::div(width, ext::sub(XMax, XMin)));
    ScaleY = ext::toDouble(ext::div(height, ext::sub(YMax, YMin)));
    // With the stored doubles ScaleX and ScaleY.
    OffsetX = ext::toDouble(ext::mul(-static_cast<ext::Extended>(XMin), ScaleX));
    OffsetY = ext::toDouble(ext::mul(YMax, ScaleY));
}

int32_t TDraw2D::ToPixelX(double X) const {
    return ext::roundToInt32(ext::add(ext::mul(ScaleX, X), OffsetX));
}

int32_t TDraw2D::ToPixelY(double Y) const {
    return ext::roundToInt32(ext::sub(OffsetY, ext::mul(ScaleY, Y)));
}

void TDraw2D::DrawLine(TPlotPoint P1, TPlotPoint P2, uint8_t Red, uint8_t Green, uint8_t Blue) {
    platform::BitmapCanvas& canvas = Image1->canvas();
    canvas.setPenColor(QColor(Red, Green, Blue));
    const int32_t X1 = ToPixelX(P1.X);
    const int32_t Y1 = ToPixelY(P1.Y);
    canvas.moveTo(X1, Y1);
    const int32_t X2 = ToPixelX(P2.X);
    const int32_t Y2 = ToPixelY(P2.Y);
    canvas.lineTo(X2, Y2);
}

void TDraw2D::HorizontalLine(double X1, double X2, double Y, uint8_t Red, uint8_t Green,
                             uint8_t Blue) {
    DrawLine(TPlotPoint{X1, Y}, TPlotPoint{X2, Y}, Red, Green, Blue);
}

void TDraw2D::VerticalLine(double Y1, double Y2, double X, uint8_t Red, uint8_t Green,
                           uint8_t Blue) {
    DrawLine(TPlotPoint{X, Y1}, TPlotPoint{X, Y2}, Red, Green, Blue);
}

// ---------------------------------------------------------------------------
// Axes

void TDraw2D::DrawAxisX(double From, double To, double AtY, uint8_t Red, uint8_t Green,
                        uint8_t Blue) {
    HorizontalLine(From, To, AtY, Red, Green, Blue);
    platform::BitmapCanvas& canvas = Image1->canvas();
    canvas.setFontColor(QColor(Red, Green, Blue));
    canvas.setPenColor(QColor(Red, Green, Blue));

    const AxisTickPlan plan = PlanAxisTicks(From, To);
    for (int64_t k = plan.FirstK; k <= plan.LastK; ++k) {
        const double v = ext::toDouble(ext::mul(static_cast<ext::Extended>(k), plan.Step));
        const int32_t X = ToPixelX(v);
        const int32_t Y = ToPixelY(AtY);
        // The canvas leaves out the end point: rows Y-3 .. Y+2.
        canvas.moveTo(X, shifted(Y, -3));
        canvas.lineTo(X, shifted(Y, 3));
        canvas.textOut(shifted(X, 3), shifted(Y, 5), integerText(k));
    }

    const int32_t X = ToPixelX(To);
    const int32_t Y = ToPixelY(AtY);
    canvas.textOut(shifted(X, -40), shifted(Y, 5), QStringLiteral("*10"));
    canvas.textOut(shifted(X, -20), shifted(Y, 1), integerText(plan.Power));
}

void TDraw2D::DrawAxisY(double From, double To, double AtX, uint8_t Red, uint8_t Green,
                        uint8_t Blue) {
    VerticalLine(From, To, AtX, Red, Green, Blue);
    platform::BitmapCanvas& canvas = Image1->canvas();
    canvas.setFontColor(QColor(Red, Green, Blue));
    canvas.setPenColor(QColor(Red, Green, Blue));

    const AxisTickPlan plan = PlanAxisTicks(From, To);
    for (int64_t k = plan.FirstK; k <= plan.LastK; ++k) {
        const double v = ext::toDouble(ext::mul(static_cast<ext::Extended>(k), plan.Step));
        const int32_t X = ToPixelX(AtX);
        const int32_t Y = ToPixelY(v);
        // Columns X-3 .. X+2.
        canvas.moveTo(shifted(X, -3), Y);
        canvas.lineTo(shifted(X, 3), Y);
        canvas.textOut(shifted(X, -25), shifted(Y, -15), integerText(k));
    }

    const int32_t X = ToPixelX(AtX);
    const int32_t Y = ToPixelY(To);
    // The blanks clear the box in which "*10" is written next.
    canvas.textOut(shifted(X, 5), shifted(Y, 10), QStringLiteral("    "));
    canvas.textOut(shifted(X, 5), shifted(Y, 10), QStringLiteral("*10"));
    canvas.textOut(shifted(X, 25), shifted(Y, 3), integerText(plan.Power));
}

// ---------------------------------------------------------------------------
// Curves

int TDraw2D::plotWidth() const { return std::min(Image1->width(), Image1->bitmap().width()); }

int TDraw2D::plotHeight() const { return std::min(Image1->height(), Image1->bitmap().height()); }

void TDraw2D::fetchRow(int32_t Y) { Row = Image1->bitmap().scanLine(Y); }

void TDraw2D::setPixel(int32_t X, uint8_t Red, uint8_t Green, uint8_t Blue) {
    Row[3 * X] = Blue;
    Row[3 * X + 1] = Green;
    Row[3 * X + 2] = Red;
}

void TDraw2D::DrawCurve(std::span<const TPlotPoint, 801> Pts, uint16_t Count, uint8_t Red,
                        uint8_t Green, uint8_t Blue) {
    // A count of 0 draws nothing; one above the 801 points stops at the last.
    if (Count == 0) return;
    const int count = std::min<int>(Count, static_cast<int>(Pts.size()));
    const int W = plotWidth();
    const int H = plotHeight();
    auto inside = [&](TPixelPoint p) { return p.X >= 0 && p.X < W && p.Y >= 0 && p.Y < H; };

    TPixelPoint prev{ToPixelX(Pts[0].X), ToPixelY(Pts[0].Y)};
    for (int i = 1; i < count; ++i) {
        const TPixelPoint cur{ToPixelX(Pts[i].X), ToPixelY(Pts[i].Y)};
        if (inside(prev) && inside(cur)) PutLine(prev, cur, Red, Green, Blue);
        prev = cur;
    }
}

void TDraw2D::PutLine(TPixelPoint P1, TPixelPoint P2, uint8_t Red, uint8_t Green, uint8_t Blue) {
    const int W = plotWidth();
    const int H = plotHeight();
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

}  // namespace eulerlim
