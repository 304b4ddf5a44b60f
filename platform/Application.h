// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object of the three programs. Before the first window it
// sets the floating-point environment, takes the decimal separator from the
// user's locale and derives the title that error boxes carry; while it runs
// it reads the separator again whenever the platform announces changed
// settings.

#include <QApplication>
#include <QString>

#include <functional>

namespace platform {

// The executable's file name without folder and extension, its first letter
// as it is and the rest in lower case.
QString applicationTitle(const QString& executablePath);

// The first character of the system locale's decimal separator, "." when it
// has none or it is not a single-byte character.
char systemDecimalSeparator();

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The source of the decimal separator; tests replace it to simulate a
    // change of the regional settings.
    static void setSeparatorSource(std::function<char()> source);

    // Reads the separator from its source into the number text forms.
    static void readDecimalSeparator();

protected:
    bool event(QEvent* event) override;
};

}  // namespace platform
