// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/AxisTicks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "common/Exceptions.h"
#include "common/Extended.h"

using eulerlim::AxisTickPlan;
using eulerlim::PlanAxisTicks;

namespace {

uint64_t bitsOf(double d) { return std::bit_cast<uint64_t>(d); }

struct PlanCase {
    double from, to;
    int32_t power;
    uint64_t stepBits;
    int32_t firstK, lastK;
};

class AxisTickPlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AxisTickPlans, StepAndTicks) {
    const PlanCase& c = GetParam();
    const AxisTickPlan plan = PlanAxisTicks(c.from, c.to);
    EXPECT_EQ(plan.Power, c.power);
    EXPECT_EQ(bitsOf(plan.Step), c.stepBits) << std::hex << bitsOf(plan.Step);
    EXPECT_EQ(plan.FirstK, c.firstK);
    EXPECT_EQ(plan.LastK, c.lastK);
}

constexpr uint64_t kStep30 = 0x46293E5939A08CEA;  // 1e30
constexpr uint64_t kStep18 = 0x43ABC16D674EC803;  // 1.0000000000000004e18
constexpr uint64_t kStep1 = 0x4024000000000002;   // 10.000000000000004
constexpr uint64_t kStep0 = 0x3FF0000000000002;   // 1.0000000000000004
constexpr uint64_t kStepM1 = 0x3FB999999999999D;  // 0.10000000000000005

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisTickPlans,
    ::testing::Values(
        // The four axes of the graph command.
        PlanCase{0, 50, 1, kStep1, 1, 3},  // 5 * step exceeds 50: no tick at 40
        PlanCase{0, 3.5, 0, kStep0, 1, 2},
        PlanCase{1e18, 2e19, 18, kStep18, 1, 18},
        PlanCase{0, 10, 0, kStep0, 1, 8},  // no tick at 9
        // 3 / step(0) < 3: one power further down.
        PlanCase{0, 3, -1, kStepM1, 1, 28},
        PlanCase{0, 3.0000000000000018, 0, kStep0, 1, 2},
        // The first tick lies below the start (2 * step > 2).
        PlanCase{2, 7, 0, kStep0, 1, 5},
        // (-4) * step < -4, so the first tick is -3; the run passes 0.
        PlanCase{-4, 3.5, 0, kStep0, -3, 2},
        PlanCase{-0.5, 0.5, -1, kStepM1, -4, 3},
        PlanCase{5, 5.5, -1, kStepM1, 49, 53},
        // Three start steps or more: the search stops at once.
        PlanCase{0, 4e30, 30, kStep30, 1, 3},
        PlanCase{0, 1e31, 30, kStep30, 1, 8},
        // 3e30 / 1e30 (the double) is just below 3.
        PlanCase{0, 3e30, 29, 0x45F431E0FAE6D722, 1, 28}));

TEST(AxisTicks, StepsAboveThePowersOfTen) {
    // The search's step for each power, checked at the telling powers.
    double step = 0;
    int32_t power = 0;
    eulerlim::FindTickStep(0, 3e30 * 1.5, step, power);
    EXPECT_EQ(power, 30);
    EXPECT_EQ(bitsOf(step), kStep30);
    eulerlim::FindTickStep(0, 1.9e19, step, power);
    EXPECT_EQ(power, 18);
    EXPECT_EQ(bitsOf(step), kStep18);
}

TEST(AxisTicks, EmptyOrReversedAxisEndsInAnError) {
    double step = 0;
    int32_t power = 0;
    // The step shrinks to zero; 0/0 then x/0.
    EXPECT_THROW(eulerlim::FindTickStep(5, 5, step, power), EInvalidOp);
    EXPECT_THROW(eulerlim::FindTickStep(5, 4, step, power), EZeroDivide);
    EXPECT_THROW(PlanAxisTicks(std::nan(""), 1), EInvalidOp);
}

// The loops as they are stated: count one by one from k = 0.
AxisTickPlan literalPlan(double from, double to) {
    AxisTickPlan p;
    p.Step = 1e30;
    p.Power = 30;
    while ((ext::Extended(to) - ext::Extended(from)) / ext::Extended(p.Step) < 3) {
        p.Step = (ext::kOneTenth * ext::Extended(p.Step)).roundedToDouble();
        --p.Power;
    }
    int32_t k = 0;
    if (from >= 0) {
        do ++k; while (!(ext::Extended(k + 1) * ext::Extended(p.Step) > from));
    } else {
        do --k; while (!(ext::Extended(k - 1) * ext::Extended(p.Step) < from));
    }
    p.FirstK = k;
    do ++k; while (!(ext::Extended(k + 1) * ext::Extended(p.Step) > to));
    p.LastK = k - 1;
    return p;
}

TEST(AxisTicks, AgreesWithTheLoopsCountingOneByOne) {
    std::mt19937_64 random(22);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> decade(-12, 25);
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, decade(random));
        double from = unit(random) * scale;
        double to = from + (0.01 + std::fabs(unit(random))) * scale * 3;
        if (i % 7 == 0) from = std::round(from);  // exact multiples and small integers
        if (i % 11 == 0) to = std::nextafter(from + 3 * scale, 1e300);
        if (!(to > from)) continue;
        const AxisTickPlan got = PlanAxisTicks(from, to);
        const AxisTickPlan want = literalPlan(from, to);
        ASSERT_EQ(got.Power, want.Power) << from << " " << to;
        ASSERT_EQ(bitsOf(got.Step), bitsOf(want.Step)) << from << " " << to;
        ASSERT_EQ(got.FirstK, want.FirstK) << from << " " << to;
        ASSERT_EQ(got.LastK, want.LastK) << from << " " << to;
    }
}

}  // namespace
