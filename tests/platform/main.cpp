// SPDX-License-Identifier: GPL-3.0-or-later
// The platform tests run inside the programs' application object, as the
// event handlers of the programs do.
#include <gtest/gtest.h>

#include "platform/Application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
