// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the ticks of an axis go: a power-of-ten step found by dividing 10^30
// by ten until the axis spans at least three steps, and the run of integer
// multiples k of that step that get a tick.

#include <cstdint>

namespace eulerlim {

struct AxisTickPlan {
    double Step = 0;    // tick spacing in world units
    int32_t Power = 0;  // the decimal exponent the step stands for
    int32_t FirstK = 0; // ticks are drawn for k = FirstK .. LastK, at k * Step
    int32_t LastK = 0;
};

// The step search. step starts as the double nearest 10^30 with power 30;
// while (To - From) / step < 3 (difference and quotient each rounded to
// extended, compared with 3 exactly) the step is multiplied by the extended
// constant nearest 0.1, rounded to extended and then stored as a double, and
// the power goes down by one. Since that constant is a little above 0.1 and
// every product is rounded, the steps lie slightly above the powers of ten.
//
// To <= From never reaches three steps: the step shrinks to zero and the
// division then raises EZeroDivide (To < From) or EInvalidOp (To = From).
// A NaN end makes the comparison itself invalid: EInvalidOp.
void FindTickStep(double From, double To, double& Step, int32_t& Power);

// The index of the first tick: the smallest k >= 1 with (k+1)*Step > From
// when From >= 0, the largest k <= -1 with (k-1)*Step < From when From < 0
// (products in extended, compared exactly). So the first tick is the last
// multiple at or below a non-negative From, the first multiple at or above
// a negative one, and never the multiple 0.
int32_t FirstTickIndex(double From, double Step);

// The index of the last tick: the smallest k >= First with (k+2)*Step > To.
// No tick lies within the last step before To; the first tick is drawn in
// any case.
int32_t LastTickIndex(int32_t First, double Step, double To);

// All of the above for an axis from From to To (From < To).
AxisTickPlan PlanAxisTicks(double From, double To);

}  // namespace eulerlim
