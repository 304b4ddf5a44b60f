// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TransparentImage.h"

#include <QPainter>

#include "platform/Accessibility.h"

namespace platform {

// Keeps a picture and the plain or masked copy of it that gets painted. Each setter ends in
// updateShown, which rebuilds that copy and drops the scaled one. Painting at a ratio other than 1
// asks the source, if set, for a scaled image and keeps it until a setter runs or the ratio
// changes.
QImage maskBottomLeftColour(const QImage& image) {
    if (image.isNull()) return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, out.height() - 1);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The comparison includes alpha: with key 0xffff0000, a pixel 0x80ff0000 stays and
            // becomes opaque red.
            row[x] = row[x] == key ? qRgba(0, 0, 0, 0) : (row[x] | 0xff000000u);
        }
    }
    return out;
}

TransparentImage::TransparentImage(QWidget* parent) : QWidget(parent) {
    // Only the picture is painted; no background of its own.
    setAutoFillBackground(false);
    markAsPicture(this);
}

void TransparentImage::setPicture(const QImage& picture) {
    // A source left in place would still be painted at ratios other than 1.
    source_ = nullptr;
    picture_ = picture;
    updateShown();
}

void TransparentImage::setPictureSource(PictureSource source) {
    // Called before the move below, which empties `source`.
    picture_ = source ? source(1) : QImage();
    source_ = std::move(source);
    updateShown();
}

void TransparentImage::setTransparent(bool transparent) {
    transparent_ = transparent;
    updateShown();
}

void TransparentImage::updateShown() {
    shown_ = transparent_ ? maskBottomLeftColour(picture_) : picture_;
    scaledShown_ = QImage();
    update();
}

const QImage& TransparentImage::shownImage(qreal devicePixelRatio) {
    if (!source_ || devicePixelRatio == 1) return shown_;
    if (scaledShown_.isNull() || scaledShown_.devicePixelRatio() != devicePixelRatio) {
        const QImage picture = source_(devicePixelRatio);
        scaledShown_ = transparent_ ? maskBottomLeftColour(picture) : picture;
        // At ratio 2, 200 pixels then cover 100 logical units; the cache test above compares this
        // value.
        scaledShown_.setDevicePixelRatio(devicePixelRatio);
    }
    return scaledShown_;
}

void TransparentImage::paintEvent(QPaintEvent*) {
    if (shown_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), shownImage(devicePixelRatioF()));
}

}  // namespace platform
