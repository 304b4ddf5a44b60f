// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"

#include <QEvent>
#include <QFileInfo>
#include <QLocale>

#include "common/Extended.h"
#include "common/NumberText.h"
#include "platform/Accessibility.h"
#include "platform/BundledFonts.h"
#include "platform/Desktop.h"

namespace platform {

namespace {

// The static is built on first use, so setSeparatorSource may run before the application object
// exists and the constructor's first read then uses that source.
std::function<char()>& separatorSource() {
    static std::function<char()> source = systemDecimalSeparator;
    return source;
}

}  // namespace

QString applicationTitle(const QString& executablePath) {
    // Only the last suffix goes: "/opt/DEMO.V2.exe" gives "DEMO.V2" here and "Demo.v2" as the
    // title.
    const QString name = QFileInfo(executablePath).completeBaseName();
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

char systemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // A separator such as U+066B does not fit the single-byte result, so it falls back to the
    // point too.
    if (point.isEmpty() || point.at(0).unicode() > 0x7f) return '.';
    return static_cast<char>(point.at(0).unicode());
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    ext::resetEnvironment();
    readDecimalSeparator();
    setApplicationName(applicationTitle(applicationFilePath()));
    installEventFilter(new EnterPressesFocusedButton(this));
    installAccessibility();
    // The fonts of the pictures, before the first window draws one.
    fonts::load();
}

void Application::setSeparatorSource(std::function<char()> source) {
    // An empty function brings back the system source, so readDecimalSeparator never calls an
    // empty std::function, which would throw.
    separatorSource() = source ? std::move(source) : systemDecimalSeparator;
}

void Application::readDecimalSeparator() { SetDecimalSeparator(separatorSource()()); }

bool Application::event(QEvent* event) {
    // Read before the base class handles the event, so that anything it notifies already finds the
    // new separator.
    if (event->type() == QEvent::LocaleChange) readDecimalSeparator();
    return QApplication::event(event);
}

}  // namespace platform
