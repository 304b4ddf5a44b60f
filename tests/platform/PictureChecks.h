// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks that a picture drawn for a device pixel ratio of 2 is drawn afresh
// at that resolution, not the plain picture with its pixels doubled.

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace picture_checks {

// Of the 2 x 2 pixel blocks of a picture drawn at twice the pixels that hold
// ink (anything but `ground`), the share whose four pixels are not all alike: 0 for a pixel-doubled
// copy of the plain picture.
inline double unevenInkBlocks(const QImage& image, QColor ground) {
    int ink = 0, uneven = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y);
            const QRgb c = image.pixel(x, y + 1), d = image.pixel(x + 1, y + 1);
            if (a == ground.rgba() && b == a && c == a && d == a) continue;
            ++ink;
            if (b != a || c != a || d != a) ++uneven;
        }
    }
    return ink == 0 ? 0 : double(uneven) / ink;
}

// The mean difference in grey between the plain picture and the one with
// twice the pixels averaged back over its 2 x 2 blocks.
inline double meanGreyDifference(const QImage& plain, const QImage& doubled) {
    double total = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            int sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) sum += qGray(doubled.pixel(2 * x + dx, 2 * y + dy));
            const int average = sum / 4;
            total += std::abs(qGray(plain.pixel(x, y)) - average);
        }
    }
    return total / (plain.width() * plain.height());
}

}  // namespace picture_checks
