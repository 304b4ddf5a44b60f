// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop conventions shared by the three programs that change no result:
// Enter presses the focused button, a busy cursor shows while a long command
// runs, and a window whose designed place lies partly off the screen is moved
// onto it.

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// Makes Enter (and the keypad's Enter) press whichever button has the focus,
// in every window of the application. The application object installs it.
class EnterPressesFocusedButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the busy cursor for as long as it lives: from the start of a command
// to its end, however it ends (an error included, before the message shows).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Where a window's frame should go so that it lies inside `available`: its
// own place when it fits there, else moved left and up just enough, but never
// past the left or top edge (a window larger than the area keeps its top-left
// corner on it).
QPoint placeInside(const QRect& frame, const QRect& available);

// Moves a top-level window into the available area of the screen at its
// designed place, if that place would put it partly off the screen. Before
// the window is shown its frame is taken as the designed one: 4 pixels on the
// sides and below, 23 above.
void keepOnScreen(QWidget* window);

}  // namespace platform
