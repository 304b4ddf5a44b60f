// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BitmapCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>

#include "platform/BundledFonts.h"

namespace platform {

namespace {

// Rounds the quotient up; the divisor is positive.
int64_t ceilDiv(__int128 numerator, int64_t divisor) {
    __int128 q = numerator / divisor;
    if (numerator % divisor > 0) ++q;
    return static_cast<int64_t>(q);
}

int64_t sign(int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

BitmapCanvas::BitmapCanvas(QImage* bitmap) : bitmap_(bitmap), font_(defaultFont()) {}

QFont BitmapCanvas::defaultFont() {
    // The labels are pixels of the bitmap: drawn in the program's own
    // sans-serif, the same on every machine and at every screen scale.
    return fonts::sans(11);
}

void BitmapCanvas::moveTo(int x, int y) { pen_ = QPoint(x, y); }

void BitmapCanvas::lineTo(int x, int y) {
    // Steps one pixel at a time along the longer axis (x when both are
    // equal); the other coordinate is the start's plus the offset
    // i*a/n rounded to nearest, a half staying put. The end point itself
    // (step n) is not drawn. Only the steps whose major coordinate lies
    // inside the bitmap are visited, so far-away ends cost nothing.
    const int64_t x0 = pen_.x(), y0 = pen_.y();
    const int64_t dx = int64_t{x} - x0, dy = int64_t{y} - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    const int width = bitmap_->width(), height = bitmap_->height();

    if (n > 0 && width > 0 && height > 0) {
        const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
        const int64_t majorStep = sign(xMajor ? dx : dy), minorStep = sign(xMajor ? dy : dx);
        const int64_t a = std::llabs(xMajor ? dy : dx);
        const int64_t majorLimit = xMajor ? width : height, minorLimit = xMajor ? height : width;

        int64_t first, last;  // steps whose major coordinate is inside
        if (majorStep > 0) {
            first = std::max<int64_t>(0, -major0);
            last = std::min<int64_t>(n - 1, majorLimit - 1 - major0);
        } else {
            first = std::max<int64_t>(0, major0 - (majorLimit - 1));
            last = std::min<int64_t>(n - 1, major0);
        }
        const int r = penColor_.red(), g = penColor_.green(), b = penColor_.blue();
        for (int64_t i = first; i <= last; ++i) {
            const int64_t major = major0 + majorStep * i;
            const int64_t minor = minor0 + minorStep * ceilDiv(__int128{2} * i * a - n, 2 * n);
            if (minor < 0 || minor >= minorLimit) continue;
            const int64_t px = xMajor ? major : minor, py = xMajor ? minor : major;
            uchar* pixel = bitmap_->scanLine(static_cast<int>(py)) + 3 * px;
            pixel[0] = static_cast<uchar>(b);
            pixel[1] = static_cast<uchar>(g);
            pixel[2] = static_cast<uchar>(r);
        }
    }
    pen_ = QPoint(x, y);
    changed();
}

QRect BitmapCanvas::textCell(int x, int y, const QString& text) const {
    const QFontMetrics metrics(font_);
    return QRect(x, y, metrics.horizontalAdvance(text), metrics.height());
}

void BitmapCanvas::textOut(int x, int y, const QString& text) {
    const QFontMetrics metrics(font_);
    const int64_t w = metrics.horizontalAdvance(text), h = metrics.height();
    // Only a cell that reaches into the bitmap is painted (this also keeps
    // the rectangle's corners within the integer range).
    if (int64_t{x} + w > 0 && x < bitmap_->width() && int64_t{y} + h > 0 && y < bitmap_->height()) {
        const QRect cell(x, y, static_cast<int>(w), static_cast<int>(h));
        QPainter painter(bitmap_);
        painter.setClipRect(cell);  // glyph overhangs stay inside the cell
        painter.fillRect(cell, brushColor());
        painter.setFont(font_);
        painter.setPen(fontColor_);
        painter.drawText(x, y + metrics.ascent(), text);
        painter.end();
        changed();
    }
    pen_ = QPoint(static_cast<int>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w)), y);
}

void BitmapCanvas::changed() {
    if (changed_) changed_();
}

}  // namespace platform
