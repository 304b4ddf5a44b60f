// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/EulerPoints.h"

#include <algorithm>

#include "eulerlim/LimitTables.h"

namespace eulerlim {

// Counts n by repeated addition, not as start + i * step, so the rounding of each 48-bit sum
// carries into the points after it; a count of zero or less writes nothing.
void FillEulerPoints(Real48 start, ext::Extended step, int count, std::span<TPlotPoint> points) {
    Real48 n = start;
    Real48 y48;
    const int last = std::min<int>(count, static_cast<int>(points.size()));
    for (int i = 0; i < last; ++i) {
        y48 = EulerTerm(n.toExtended());
        points[i].X = n.toDouble();
        points[i].Y = y48.toDouble();
        n = ext::add(n.toExtended(), step);
    }
}

}  // namespace eulerlim
