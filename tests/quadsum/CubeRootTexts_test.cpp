// SPDX-License-Identifier: GPL-3.0-or-later
// The cube-root estimate EditS3 where its last digit depends on the
// transcendental steps being correctly rounded: the x87's FYL2X and F2XM1
// gave one unit less in the last digit for these k (and for 41 more up to
// k = 20000), the first of them at k = 424. From k = 1038 on, series 4
// overflows after EditS3 has its text.
#include <gtest/gtest.h>

#include <cstdint>

#include "quadsum/SeriesSums.h"

namespace {

TEST(CubeRootTexts, ShowTheCorrectlyRoundedLastDigit) {
    const struct { int32_t k; const char* text; } cases[] = {
        {424, "3.14159265270364210"},   {734, "3.14159265341898076"},
        {2851, "3.14159265359270810"},  {4910, "3.14159265358922260"},
        {11683, "3.14159265358983560"}, {19963, "3.14159265358980173"},
        // Neighbours that never differed.
        {423, "3.14159265448224398"},   {425, "3.14159265446970394"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        const auto result = quadsum::SeriesTextsFor(c.k);
        EXPECT_EQ(result.texts[static_cast<int>(quadsum::Field::EditS3)], c.text);
    }
}

}  // namespace
