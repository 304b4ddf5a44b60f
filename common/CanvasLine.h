// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas's straight line over a 24-bit bitmap (per pixel the bytes blue,
// green, red), without any toolkit: from (x0, y0) up to, but not including,
// (x1, y1), clipped to the bitmap. The desktop canvas and the plot of the web
// site both draw their lines here, so their pixels agree.

#include <cstdint>
#include <functional>

namespace canvas {

// The address of row y (0 <= y < height) of the bitmap.
using RowAccess = std::function<uint8_t*(int y)>;

// Steps one pixel at a time along the longer axis (x when both are equal);
// the other coordinate is the start's plus the offset i*a/n rounded to
// nearest, a half staying put. Only the steps whose major coordinate lies
// inside the bitmap are visited, so far-away ends cost nothing.
void LineTo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int width, int height, const RowAccess& row,
            uint8_t red, uint8_t green, uint8_t blue);

}  // namespace canvas
