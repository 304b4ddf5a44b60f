// SPDX-License-Identifier: GPL-3.0-or-later
// The transparent picture: the colour of the bottom-left pixel is left out,
// everything else is shown as it is.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <vector>

#include "platform/TransparentImage.h"

namespace {

const QRgb kGrey = qRgb(191, 191, 191);

// A 4 x 2 picture: grey ground at the bottom left, black ink, a grey one step
// off the ground, and white.
QImage samplePicture() {
    QImage image(4, 2, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, kGrey);
    image.setPixel(2, 0, qRgb(190, 191, 191));
    image.setPixel(3, 0, qRgb(255, 255, 255));
    image.setPixel(0, 1, kGrey);
    image.setPixel(1, 1, qRgb(0, 0, 0));
    image.setPixel(2, 1, kGrey);
    image.setPixel(3, 1, qRgb(120, 120, 120));
    return image;
}

TEST(MaskBottomLeftColour, LeavesOutExactlyThatColour) {
    const QImage picture = samplePicture();
    const QImage masked = platform::maskBottomLeftColour(picture);
    ASSERT_EQ(masked.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb source = picture.pixel(x, y);
            const QRgb shown = masked.pixel(x, y);
            if (source == kGrey) {
                EXPECT_EQ(qAlpha(shown), 0) << x << "," << y;
            } else {
                EXPECT_EQ(shown, source | 0xff000000u) << x << "," << y;
            }
        }
    }
}

TEST(MaskBottomLeftColour, TakesTheKeyFromThePictureItself) {
    QImage white(3, 3, QImage::Format_RGB888);
    white.fill(Qt::white);
    white.setPixel(1, 1, qRgb(0, 0, 0));
    const QImage masked = platform::maskBottomLeftColour(white);
    EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(masked.pixel(1, 1)), 255);
    EXPECT_TRUE(platform::maskBottomLeftColour(QImage()).isNull());
}

// Drawn on a red window: the ground shows red, the ink its own colour; with
// `transparent` off the grey shows as it is.
TEST(TransparentImage, ShowsTheWindowThroughTheGround) {
    for (const bool transparent : {true, false}) {
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::red);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(20, 10);
        auto* image = new platform::TransparentImage(&window);
        image->setGeometry(5, 3, 8, 4);  // larger than the picture
        image->setPicture(samplePicture());
        image->setTransparent(transparent);
        EXPECT_EQ(image->transparent(), transparent);

        const QImage shot = window.grab().toImage();
        const QRgb red = qRgb(255, 0, 0);
        EXPECT_EQ(shot.pixel(5, 3), qRgb(0, 0, 0));  // ink, from the top-left corner
        EXPECT_EQ(shot.pixel(6, 4), qRgb(0, 0, 0));
        EXPECT_EQ(shot.pixel(7, 3), qRgb(190, 191, 191));
        EXPECT_EQ(shot.pixel(6, 3), transparent ? red : kGrey);
        EXPECT_EQ(shot.pixel(5, 4), transparent ? red : kGrey);
        EXPECT_EQ(shot.pixel(10, 5), red);  // beyond the picture: the window
    }
}

}  // namespace

// A picture given by its source is drawn afresh for a device pixel ratio
// (once, then kept); a plain picture is shown as it is at any ratio.
TEST(TransparentImage, DrawsItsSourceForTheDevicePixelRatio) {
    std::vector<qreal> asked;
    platform::TransparentImage image;
    image.setPictureSource([&asked](qreal ratio) {
        asked.push_back(ratio);
        QImage picture(QSize(4, 2) * ratio, QImage::Format_RGB888);
        picture.fill(kGrey);
        picture.setPixel(0, 0, qRgb(0, 0, 0));
        return picture;
    });
    image.setTransparent(true);
    EXPECT_EQ(image.picture().size(), QSize(4, 2));
    const QImage doubled = image.shownImage(2);
    EXPECT_EQ(doubled.size(), QSize(8, 4));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    EXPECT_EQ(qAlpha(doubled.pixel(0, 3)), 0);
    EXPECT_EQ(qAlpha(doubled.pixel(0, 0)), 255);
    image.shownImage(2);
    EXPECT_EQ(asked, (std::vector<qreal>{1, 2}));
    EXPECT_EQ(image.shownImage(1).size(), QSize(4, 2));

    image.setPicture(samplePicture());
    EXPECT_EQ(image.shownImage(2).size(), QSize(4, 2));
}
