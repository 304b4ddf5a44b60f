// SPDX-License-Identifier: GPL-3.0-or-later
// The factory that hands Qt the programs' own interfaces (windows, pictures,
// notifications, edit fields), and its installation.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QWidget>

#include "platform/Accessibility.h"
#include "platform/accessibility/Announcer.h"
#include "platform/accessibility/HeldTextEvents.h"
#include "platform/accessibility/LineEditInterface.h"
#include "platform/accessibility/PictureInterface.h"

namespace platform {

namespace {

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (accessibility::isMarkedAsPicture(object)) return accessibility::newPictureInterface(widget);
    if (accessibility::isAnnouncer(object))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // Qt 6.4's own interface makes Orca drop a field's last character
    // (LineEditInterface.cpp says why, and when this case can go). Asked for
    // "QLineEdit" itself, so that a class derived from it with an
    // interface of its own keeps that.
    if (className == QLatin1String("QLineEdit"))
        return accessibility::newLineEditInterface(static_cast<QLineEdit*>(widget));
    // Asked first for the most derived class: a window built on a plain
    // QWidget reaches here with "QWidget" only after Qt's own classes (message
    // boxes, dialogs) have had their turn.
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    (void)installed;
    accessibility::reportFocusBeforeCaret();
}

}  // namespace platform
