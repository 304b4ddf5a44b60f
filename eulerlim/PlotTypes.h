// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The point records of the plot window.

#include <cstdint>

namespace eulerlim {

// A world point. The third member is part of the record's layout only;
// nothing sets or reads it.
struct TPlotPoint {
    double X = 0;
    double Y = 0;
    double Unused = 0;
};

// A pixel position: X the column, Y the row, row 0 at the top.
struct TPixelPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPixelPoint&, const TPixelPoint&) = default;
};

}  // namespace eulerlim
