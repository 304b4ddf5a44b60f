// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Desktop.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

// Returning false lets the event travel on to its receiver; true consumes it.
bool EnterPressesFocusedButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl, Shift or Alt
    // with Enter passes through.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled()) return false;
    if (key->isAutoRepeat()) return true;  // one press per keystroke
    button->click();
    return true;
}

// Qt stacks override cursors, so nested scopes keep the wait cursor until the outermost one ends.
BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

QPoint placeInside(const QRect& frame, const QRect& available) {
    int x = frame.left();
    int y = frame.top();
    // The near edge is applied last, so an oversized frame keeps its top-left corner visible. With
    // 1920 available pixels from 0, a 300-wide frame at 1800 moves to 1620, a 2000-wide one to 0.
    x = std::max(std::min(x, available.right() + 1 - frame.width()), available.left());
    y = std::max(std::min(y, available.bottom() + 1 - frame.height()), available.top());
    return QPoint(x, y);
}

void keepOnScreen(QWidget* window) {
    if (!window) return;
    QRect frame = window->frameGeometry();
    if (frame == window->geometry()) {
        // No frame known yet: the designed one.
        frame = window->geometry().marginsAdded(QMargins(4, 23, 4, 4));
        // Adding margins shifted the corner by (-4, -23); pos() and move() both refer to the
        // frame's corner.
        frame.moveTopLeft(window->pos());
    }
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    // A centre outside every screen finds none.
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QPoint place = placeInside(frame, screen->availableGeometry());
    if (place != frame.topLeft()) window->move(place);
}

}  // namespace platform
