// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window of eulerlim: the formula, the two limit tables and the
// button "Graf" that plots both regimes of the sequence in the plot window.

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include "platform/StringGrid.h"
#include "platform/TransparentImage.h"

namespace eulerlim {

class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);

    platform::TransparentImage* Image1;
    platform::StringGrid* StringGrid1;
    platform::StringGrid* StringGrid2;
    QPushButton* Button1;

    // Fills both limit tables; runs whenever the window becomes the
    // program's active window.
    void FormActivate();
    // Draws the two graphs in the plot window Draw2D.
    void Button1Click();

private:
    // Runs FormActivate when the focus moves to this window from another
    // window of the program (or from none, at start-up); coming back from
    // another program does not count.
    void focusWindowChanged(QWindow* now);

    QPointer<QWindow> lastFocusWindow_;
};

}  // namespace eulerlim
