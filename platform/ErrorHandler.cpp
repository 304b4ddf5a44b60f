/*
 * Runs event handlers inside a catch-all boundary and passes the text of whatever they throw to
 * one process-wide reporter, or to a modal message box while that reporter is empty.
 */
#include "platform/ErrorHandler.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "common/Exceptions.h"
#include "common/Extended.h"

namespace platform {

namespace {

ErrorReporter& currentReporter() {
    // Built on first use, so a reporter can be installed at any point of the program's start.
    static ErrorReporter reporter;
    return reporter;
}

void showMessageBox(const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace

std::string withFullStop(const std::string& message) { return MessageWithFullStop(message); }

void setErrorReporter(ErrorReporter reporter) { currentReporter() = std::move(reporter); }

void showError(const std::string& message) {
    const QString title = QCoreApplication::applicationName();
    const QString text = QString::fromStdString(withFullStop(message));
    if (currentReporter()) {
        currentReporter()(title, text);
    } else {
        showMessageBox(title, text);
    }
}

void runHandler(const std::function<void()>& handler) {
    std::string message;
    try {
        handler();
        return;
    } catch (const Exception& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    // The error left the arithmetic mid-way; the next command starts from the
    // programs' floating-point environment again.
    ext::resetEnvironment();
    // Called outside the catch blocks and after the reset: box.exec() runs a nested event loop in
    // which other handlers may start, and they need the restored environment too.
    showError(message);
}

}  // namespace platform
