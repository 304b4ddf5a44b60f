// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The points of the graph command: n counted as a 48-bit real and each term
// (1+1/n)^n stored as a 48-bit real before it becomes a world point.

#include <span>

#include "common/Extended.h"
#include "eulerlim/PlotTypes.h"
#include "eulerlim/Real48.h"

namespace eulerlim {

// Writes X and Y of points[0 .. count-1]: for i = 0, 1, ...
//   y48 := EulerTerm(n) narrowed to 48 bits; point i := (n, y48) widened;
//   n := n + step, formed in extended and narrowed to 48 bits.
// The third member of each record is left as it is; a count beyond the
// buffer stops at its end.
void FillEulerPoints(Real48 start, ext::Extended step, int count, std::span<TPlotPoint> points);

}  // namespace eulerlim
