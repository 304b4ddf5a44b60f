// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's default error handler. Event handlers never catch the
// programs' exceptions themselves: each handler is connected through
// `guarded`, which catches whatever it raises at the handler's boundary (so no
// C++ exception unwinds through the toolkit's frames) and shows the message.

#include <QString>

#include <functional>
#include <string>
#include <utility>

namespace platform {

// The message as shown: a full stop is appended when the last character has
// a code above that of "." (so "...value" gains one, "...value." or "(x)" do
// not).
std::string withFullStop(const std::string& message);

// Receives every error shown by the default handler: the title and the
// message with its full stop. The default shows a critical message box with
// one OK button; tests install a recorder instead.
using ErrorReporter = std::function<void(const QString& title, const QString& message)>;
void setErrorReporter(ErrorReporter reporter);  // an empty reporter restores the box

// Shows one error message through the current reporter, captioned with the
// application title.
void showError(const std::string& message);

// Runs an event handler. An exception ends it where it was raised; what the
// handler had already written stays, the message is shown, and the
// floating-point environment is set up again for the next command.
void runHandler(const std::function<void()>& handler);

// Wraps a handler for connecting to a signal: connect(button,
// &QPushButton::clicked, this, guarded([this] { Sumy(); })).
template <class Handler>
auto guarded(Handler handler) {
    return [handler = std::move(handler)]() { runHandler(handler); };
}

}  // namespace platform
