// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the histories of the results share: the points n at which a result
// is sampled along its number of terms, and errors of stored values as
// numbers: how far a value lies from what it approaches, in units of the
// last place of a format, formed exactly from the stored bits with MPFR and
// rounded once to a double. The units are fixed by the target, not by the
// value, so that a whole history is measured in one unit.

#include <cstdint>
#include <vector>

#include "common/ExactValue.h"

namespace history {

using exact::Format;
using exact::Stored;
using exact::Target;

// The points 1 <= n <= last, ascending and without repeats: round(10^(j/perDecade))
// for j = 0, 1, ... (perDecade 20, 10, 5, 4 or 2; the roots of ten from a fixed
// table, so every platform samples the same n), every power of ten among them
// exactly, and `last` itself. Empty for last < 1.
std::vector<int64_t> SamplePoints(int64_t last, int perDecade);

// The power p with 2^p one unit in the last place of `format` at the value
// of `target` (Extended, Double or Single; a Target::Value is measured at
// the stored value). 0 for a target without a value.
int UlpPowerAt(const Target& target, Format format);

// (value - target) / 2^ulpPower: the value exactly from its bits (Extended,
// Double, Single or Int32), the target to 256 bits, the quotient rounded to
// the nearest double. NaN for a NaN, an infinity or a target without value.
double ErrorInUlps(const Stored& value, const Target& target, int ulpPower);

// The harmonic number H_n = 1 + 1/2 + ... + 1/n (0 for n <= 0): below 100
// summed to 256 bits, from there ln n + gamma + 1/(2n) - sum B_2j/(2j n^2j)
// up to n^-10 (truncation below 10^-22 of H_n), rounded to the nearest double.
double HarmonicNumber(int64_t n);

// (value - H_n) / 2^ulpPower, H_n formed as above to 256 bits.
double HarmonicErrorInUlps(const Stored& value, int64_t n, int ulpPower);

// The power p with 2^p one unit in the last place of `format` at H_n
// (n >= 1).
int HarmonicUlpPower(int64_t n, Format format);

}  // namespace history
