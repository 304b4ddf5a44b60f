// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/AxisTicks.h"

#include <algorithm>
#include <limits>

#include "common/Extended.h"

namespace eulerlim {

namespace {

constexpr int64_t kMinIndex = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxIndex = std::numeric_limits<int32_t>::max();

// m * Step rounded to extended (m is at most 2^32 in magnitude: exact in
// extended before the product).
ext::Extended multiple(int64_t m, double step) {
    return ext::mul(static_cast<ext::Extended>(m), step);
}

// The multiples m*Step never decrease with m (Step > 0, rounding is
// monotonic), so each search below is for the edge of a predicate that is
// false on one side and true on the other. The original loops count one by
// one; starting from the quotient and correcting by single steps gives the
// same edge without walking from 0.
int64_t indexEstimate(double value, double step) {
    const ext::Extended q = static_cast<ext::Extended>(value) / step;
    if (!(q > kMinIndex)) return kMinIndex;
    if (!(q < kMaxIndex)) return kMaxIndex;
    return ext::floor(q).truncatedToInt64();
}

}  // namespace

void FindTickStep(double From, double To, double& Step, int32_t& Power) {
    Step = 1e30;
    Power = 30;
    const ext::Extended span = ext::sub(To, From);
    for (;;) {
        const ext::Extended quotient = ext::div(span, Step);
        // Comparing a NaN (an end that is NaN) is an invalid operation.
        if (ext::isNaN(quotient)) ext::raiseInvalidOp();
        if (quotient >= 3) break;
        Step = ext::toDouble(ext::mul(ext::kOneTenth, Step));
        --Power;
    }
}

int32_t FirstTickIndex(double From, double Step) {
    if (From >= 0) {
        // smallest k >= 1 with (k+1)*Step > From
        auto above = [&](int64_t k) { return multiple(k + 1, Step) > From; };
        int64_t k = std::clamp<int64_t>(indexEstimate(From, Step) - 1, 1, kMaxIndex);
        while (k > 1 && above(k - 1)) --k;
        while (!above(k) && k < kMaxIndex) ++k;
        return static_cast<int32_t>(k);
    }
    // largest k <= -1 with (k-1)*Step < From
    auto below = [&](int64_t k) { return multiple(k - 1, Step) < From; };
    int64_t k = std::clamp<int64_t>(indexEstimate(From, Step) + 2, kMinIndex, -1);
    while (k < -1 && below(k + 1)) ++k;
    while (!below(k) && k > kMinIndex) --k;
    return static_cast<int32_t>(k);
}

int32_t LastTickIndex(int32_t First, double Step, double To) {
    // smallest k >= First with (k+2)*Step > To
    auto beyond = [&](int64_t k) { return multiple(k + 2, Step) > To; };
    int64_t k = std::clamp<int64_t>(indexEstimate(To, Step) - 3, First, kMaxIndex);
    while (k > First && beyond(k - 1)) --k;
    while (!beyond(k) && k < kMaxIndex) ++k;
    return static_cast<int32_t>(k);
}

AxisTickPlan PlanAxisTicks(double From, double To) {
    AxisTickPlan plan;
    FindTickStep(From, To, plan.Step, plan.Power);
    plan.FirstK = FirstTickIndex(From, plan.Step);
    plan.LastK = LastTickIndex(plan.FirstK, plan.Step, To);
    return plan;
}

}  // namespace eulerlim
