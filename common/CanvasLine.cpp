// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/CanvasLine.h"

#include <algorithm>
#include <cstdlib>

namespace canvas {

namespace {

// Rounds the quotient up; the divisor is positive.
int64_t ceilDiv(__int128 numerator, int64_t divisor) {
    // C++ division truncates toward zero, so a negative quotient is already rounded up and only a
    // positive remainder needs one more: 5/10 gives 1, -5/10 gives 0.
    __int128 q = numerator / divisor;
    if (numerator % divisor > 0) ++q;
    return static_cast<int64_t>(q);
}

int64_t sign(int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

void LineTo(int32_t x0In, int32_t y0In, int32_t x1, int32_t y1, int width, int height, const RowAccess& row,
            uint8_t red, uint8_t green, uint8_t blue) {
    // Widened first, since the difference of two 32-bit coordinates can need 33 bits.
    const int64_t x0 = x0In, y0 = y0In;
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0 || width <= 0 || height <= 0) return;

    const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int64_t majorStep = sign(xMajor ? dx : dy), minorStep = sign(xMajor ? dy : dx);
    const int64_t a = std::llabs(xMajor ? dy : dx);
    const int64_t majorLimit = xMajor ? width : height, minorLimit = xMajor ? height : width;

    int64_t first, last;  // steps whose major coordinate is inside
    if (majorStep > 0) {
        // With majorStep 1, x0 = -5 and width 100, the visited steps are 5 to 104 at most; n - 1
        // leaves out the end point. A line wholly outside gets first > last and draws nothing.
        first = std::max<int64_t>(0, -major0);
        last = std::min<int64_t>(n - 1, majorLimit - 1 - major0);
    } else {
        first = std::max<int64_t>(0, major0 - (majorLimit - 1));
        last = std::min<int64_t>(n - 1, major0);
    }
    for (int64_t i = first; i <= last; ++i) {
        const int64_t major = major0 + majorStep * i;
        // For n = 4, a = 2 the steps 1, 2, 3 give the offsets 0, 1, 1: the halves 0.5 and 1.5
        // round down. The product 2*i*a can exceed 64 bits.
        const int64_t minor = minor0 + minorStep * ceilDiv(__int128{2} * i * a - n, 2 * n);
        // Skipped rather than ended: a slanted line may enter the bitmap at a later step.
        if (minor < 0 || minor >= minorLimit) continue;
        const int64_t px = xMajor ? major : minor, py = xMajor ? minor : major;
        uint8_t* pixel = row(static_cast<int>(py)) + 3 * px;
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    }
}

}  // namespace canvas
