// SPDX-License-Identifier: GPL-3.0-or-later
// Announcements: texts told to a screen reader at once, through a window's
// silent notification object, without moving the focus.
#include "platform/accessibility/Announcer.h"

#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include "platform/Accessibility.h"

namespace platform {

namespace {

constexpr char kAnnouncerProperty[] = "nlAnnouncer";
constexpr char kAnnouncerName[] = "nlAnnouncer";

}  // namespace

namespace accessibility {

bool isAnnouncer(const QObject* object) { return object->property(kAnnouncerProperty).toBool(); }

}  // namespace accessibility

void announce(QWidget* window, const QString& text) {
    if (!window) return;
    installAccessibility();
    auto* announcer =
        window->findChild<QWidget*>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly);
    if (!announcer) {
        // Empty, unpainted and out of the way: nothing to see, click or tab to.
        announcer = new QWidget(window);
        announcer->setObjectName(QLatin1String(kAnnouncerName));
        announcer->setProperty(kAnnouncerProperty, true);
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setGeometry(0, 0, 0, 0);
        announcer->hide();
    }
    // A notification is spoken when it appears: hidden and shown again, it
    // appears afresh with every text, the same text again included.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
}

QString fieldLine(const QLineEdit* field) {
    return field->accessibleName() + QStringLiteral(": ") + field->text();
}

QString Announcement::text() const { return lines_.join(QStringLiteral("; ")); }

Announcement::~Announcement() {
    if (!lines_.isEmpty()) announce(window_, text());
}

}  // namespace platform
