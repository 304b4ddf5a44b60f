// SPDX-License-Identifier: GPL-3.0-or-later
// Text events held back from assistive technology. While anything is held,
// an update handler of ours stands in for the one in place before (usually
// none: Qt then hands the events to the platform's bridge) and passes on
// what is not held; when nothing is held any more, the previous handler is
// back.
#include "platform/accessibility/HeldTextEvents.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "platform/Accessibility.h"

namespace platform {

namespace {

// The fields whose text changes are held back while they lack the focus,
// each with its count of scopes; the fields whose caret and selection
// changes are held back while they take the focus; and the update handler
// that was in place before either began.
QHash<QObject*, int>& quietFields() {
    static QHash<QObject*, int> fields;
    return fields;
}
QHash<QObject*, int>& enteredFields() {
    static QHash<QObject*, int> fields;
    return fields;
}
QAccessible::UpdateHandler previousHandler = nullptr;

bool isTextChange(QAccessible::Event type) {
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return true;
    default:
        return false;
    }
}

void quietUpdate(QAccessibleEvent* event) {
    QObject* object = event->object();
    if (object && isTextChange(event->type()) && quietFields().contains(object) &&
        !(object->isWidgetType() && static_cast<QWidget*>(object)->hasFocus()))
        return;
    if (object && enteredFields().contains(object) &&
        (event->type() == QAccessible::TextCaretMoved ||
         event->type() == QAccessible::TextSelectionChanged))
        return;
    // Everything else goes its usual way: with this handler out of the way
    // for the moment, Qt hands the event to the platform's bridge.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(previousHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

bool holding() { return !quietFields().isEmpty() || !enteredFields().isEmpty(); }

void hold(QHash<QObject*, int>& fields, QObject* field) {
    if (!holding()) previousHandler = QAccessible::installUpdateHandler(quietUpdate);
    ++fields[field];
}

void release(QHash<QObject*, int>& fields, QObject* field) {
    auto it = fields.find(field);
    if (it != fields.end() && --it.value() == 0) fields.erase(it);
    if (!holding()) QAccessible::installUpdateHandler(previousHandler);
}

// An edit field that takes the focus moves its caret and selects its text
// while it receives the focus-in event, and Qt reports the field as focused
// only after that event. Screen readers take the early caret move for the
// focus and then ignore the focus event itself: an empty field is entered
// in silence. Its caret and selection changes are held back until the focus
// has been reported; the screen reader reads the caret and the selection
// from the field when it presents it.
class FocusFirst : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive() &&
            qobject_cast<QLineEdit*>(watched)) {
            hold(enteredFields(), watched);
            // After QWidget::setFocus has sent the focus event.
            QMetaObject::invokeMethod(
                this, [watched] { release(enteredFields(), watched); }, Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

namespace accessibility {

void reportFocusBeforeCaret() {
    static QPointer<QObject> focusFirst;
    if (!focusFirst && QCoreApplication::instance()) {
        focusFirst = new FocusFirst(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(focusFirst);
    }
}

}  // namespace accessibility

QuietFields::QuietFields(std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) {
        fields_ << field;
        hold(quietFields(), field);
    }
}

QuietFields::~QuietFields() {
    for (QObject* field : fields_) release(quietFields(), field);
}

}  // namespace platform
