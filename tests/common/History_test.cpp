// SPDX-License-Identifier: GPL-3.0-or-later
// The shared pieces of the histories: the sample points, the errors in ulps
// from the stored bits, the harmonic numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/Extended.h"
#include "common/History.h"

namespace {

TEST(History, SamplePoints) {
    struct Case {
        int64_t last;
        int perDecade;
        std::vector<int64_t> points;
    };
    const Case cases[] = {
        {0, 20, {}},
        {1, 20, {1}},
        {15, 10, {1, 2, 3, 4, 5, 6, 8, 10, 13, 15}},
        {100, 10, {1, 2, 3, 4, 5, 6, 8, 10, 13, 16, 20, 25, 32, 40, 50, 63, 79, 100}},
        {2147483647, 2, {1, 3, 10, 32, 100, 316, 1000, 3162, 10000, 31623, 100000, 316228, 1000000, 3162278,
                         10000000, 31622777, 100000000, 316227766, 1000000000, 2147483647}},
    };
    for (const Case& c : cases) EXPECT_EQ(history::SamplePoints(c.last, c.perDecade), c.points) << c.last;
    EXPECT_EQ(history::SamplePoints(2147483647, 20).size(), 177u);  // 9 below 10, 20 a decade to 10^9, 7 above, the end
}

TEST(History, ErrorsInUlpsFromTheStoredBits) {
    using exact::Format;
    using exact::Target;
    EXPECT_EQ(history::UlpPowerAt(Target::Pi(), Format::Extended), -62);
    EXPECT_EQ(history::UlpPowerAt(Target::Pi(), Format::Double), -51);
    EXPECT_EQ(history::UlpPowerAt(Target::PiOver4(), Format::Extended), -64);
    EXPECT_EQ(history::UlpPowerAt(Target::PiCubedOver32(), Format::Single), -24);
    EXPECT_EQ(history::UlpPowerAt(Target::E(), Format::Double), -51);
    // The extended pi lies 0.2313478860297802... ulps above pi, the double
    // pi 0.2757659434150245... below it.
    EXPECT_EQ(history::ErrorInUlps(exact::FromExtended(ext::kPi), Target::Pi(), -62), 0.23134788602978023);
    EXPECT_EQ(history::ErrorInUlps(exact::FromDouble(3.141592653589793), Target::Pi(), -51), -0.27576594341502452);
    EXPECT_NEAR(history::ErrorInUlps(exact::FromSingle(3.14159274f), Target::Pi(), -22), 0.366, 1e-3);
    // Against another stored value, and a count.
    EXPECT_EQ(history::ErrorInUlps(exact::FromDouble(1.5), Target::Value(exact::FromDouble(1.0), "x"), -52),
              std::ldexp(1.0, 51));
    EXPECT_EQ(history::ErrorInUlps(exact::FromInt32(-7), Target::Value(exact::FromInt32(3), "x"), 0), -10);
    EXPECT_EQ(history::ErrorInUlps(exact::FromDouble(5e-324), Target::Value(exact::FromDouble(0.0), "x"), -1074), 1);
    EXPECT_TRUE(std::isnan(history::ErrorInUlps(exact::FromDouble(INFINITY), Target::Pi(), -51)));
    EXPECT_TRUE(std::isnan(history::ErrorInUlps(exact::FromDouble(1.0), Target::None(), -51)));
}

TEST(History, HarmonicNumbers) {
    EXPECT_EQ(history::HarmonicNumber(0), 0);
    EXPECT_EQ(history::HarmonicNumber(1), 1);
    EXPECT_EQ(history::HarmonicNumber(2), 1.5);
    EXPECT_EQ(history::HarmonicNumber(10), 7381.0 / 2520.0);
    // The sum below 100, the expansion from there: they meet.
    EXPECT_NEAR(history::HarmonicNumber(100) - history::HarmonicNumber(99), 0.01, 1e-15);
    EXPECT_EQ(history::HarmonicNumber(1000000), 14.392726722865724);  // 14.3927267228657236313...
    EXPECT_EQ(history::HarmonicUlpPower(1000000, exact::Format::Double), -49);
    EXPECT_EQ(history::HarmonicUlpPower(2097152, exact::Format::Single), -20);
    // H_2 = 1.5 exactly, 1.25 lies a quarter below.
    EXPECT_EQ(history::HarmonicErrorInUlps(exact::FromDouble(1.25), 2, -52), -std::ldexp(1.0, 50));
}

}  // namespace
