// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain step of divergo's sums, the definition of every addition they
// make: the term 1/i and the sum in extended, the result rounded to double.
// The plain loops take it for every term, the fast sums for the terms whose
// step a block leaves uncertain.

#include <cstdint>

#include "common/Extended.h"

namespace divergo {

inline double AddHarmonicTerm(double sum, int64_t i) {
    const ext::Extended term = ext::Extended(1) / ext::Extended(i);
    return (term + sum).roundedToDouble();
}

}  // namespace divergo
