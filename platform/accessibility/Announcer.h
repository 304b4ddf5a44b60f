// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's notification object that announce speaks through.

class QObject;

namespace platform::accessibility {

// Whether `object` is a window's notification object, which answers as a
// notification.
bool isAnnouncer(const QObject* object);

}  // namespace platform::accessibility
