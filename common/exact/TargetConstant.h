// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The constants a result approaches (pi and its relatives, e) as MPFR
// numbers: one definition for the explanations and the histories.

#include <cstdint>

// After <cstdint>: mpfr.h declares its intmax_t functions only then.
#include <mpfr.h>

#include "common/ExactValue.h"

namespace exact {

// Sets t to the constant of `target`, rounded to t's precision; false (t
// unchanged) for Target::Kind::None and Target::Kind::Value, which have no
// constant.
bool SetTargetConstant(mpfr_ptr t, const Target& target);

}  // namespace exact
