// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/EulerProgram.h"

namespace eulerlim {

EulerProgram::EulerProgram() {
    Draw2D = &Draw2DWindow;
    Draw2DWindow.show();  // designed visible: shown while it is created
}

EulerProgram::~EulerProgram() {
    if (Draw2D == &Draw2DWindow) Draw2D = nullptr;
}

void EulerProgram::start() {
    Form1.show();
    Form1.raise();
    Form1.activateWindow();
}

}  // namespace eulerlim
