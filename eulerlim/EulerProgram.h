// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up of eulerlim: the main window first (it is the program's main
// window: closing it ends the program), then the plot window, shown at once
// and empty; then the main window comes up in front and active, and its
// activation fills the tables.

#include "eulerlim/Graph2d.h"
#include "eulerlim/Unit1.h"

namespace eulerlim {

class EulerProgram {
public:
    EulerProgram();
    ~EulerProgram();
    EulerProgram(const EulerProgram&) = delete;
    EulerProgram& operator=(const EulerProgram&) = delete;

    // Shows the main window in front of the plot window and activates it.
    void start();

    TForm1 Form1;
    TDraw2D Draw2DWindow;
};

}  // namespace eulerlim
