// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/Graph2d.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Accessibility.h"
#include "platform/BundledFonts.h"

namespace eulerlim {

TDraw2D* Draw2D = nullptr;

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
    setFont(platform::fonts::sans(10));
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

int TDraw2D::ImageWidth() const { return Image1->width(); }

int TDraw2D::ImageHeight() const { return Image1->height(); }

int TDraw2D::BitmapWidth() const { return Image1->bitmap().width(); }

int TDraw2D::BitmapHeight() const { return Image1->bitmap().height(); }

uint8_t* TDraw2D::BitmapRow(int32_t Y) { return Image1->bitmap().scanLine(Y); }

void TDraw2D::CanvasPenColor(uint8_t Red, uint8_t Green, uint8_t Blue) {
    Image1->canvas().setPenColor(QColor(Red, Green, Blue));
}

void TDraw2D::CanvasFontColor(uint8_t Red, uint8_t Green, uint8_t Blue) {
    Image1->canvas().setFontColor(QColor(Red, Green, Blue));
}

void TDraw2D::CanvasMoveTo(int32_t X, int32_t Y) { Image1->canvas().moveTo(X, Y); }

void TDraw2D::CanvasLineTo(int32_t X, int32_t Y) { Image1->canvas().lineTo(X, Y); }

void TDraw2D::CanvasTextOut(int32_t X, int32_t Y, const std::string& Text) {
    Image1->canvas().textOut(X, Y, QString::fromStdString(Text));
}

}  // namespace eulerlim
