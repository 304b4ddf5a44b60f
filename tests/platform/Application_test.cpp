// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the title that error boxes carry, and the decimal
// separator read at start-up and again when the settings change.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "common/NumberText.h"
#include "platform/Application.h"

namespace {

TEST(ApplicationTitle, IsTheFileNameWithoutFolderAndExtensionFirstLetterKept) {
    const struct { const char* path; const char* title; } cases[] = {
        {"/usr/local/bin/quadsum", "quadsum"},
        {"/opt/QUADSUM.EXE", "Quadsum"},
        {"C:/Programy/EulerLim.exe", "Eulerlim"},
        {"divergo", "divergo"},
        {"/home/u/build/Quad.Sum.bin", "Quad.sum"},  // only the last extension goes
        {"/tmp/ŘADY", "Řady"},                        // lower case beyond ASCII too
        {"/a.b/c/x", "x"},                            // a dot in a folder is no extension
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::applicationTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title))
            << c.path;
    }
}

TEST(ApplicationTitle, IsTheRunningProgramsOwn) {
    EXPECT_EQ(QCoreApplication::applicationName(),
              platform::applicationTitle(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("platform_tests"));
}

// The separator that start-up read from the locale the test runs under.
TEST(StartUp, ReadsTheSeparatorOfTheUsersLocale) {
    const QByteArray expected = qgetenv("NL_EXPECTED_SEPARATOR");
    EXPECT_EQ(GetDecimalSeparator(), expected.isEmpty() ? '.' : expected.at(0));
    EXPECT_EQ(GetDecimalSeparator(), platform::systemDecimalSeparator());
}

// A change of the regional settings reaches the application as a
// LocaleChange event; the separator is read again from its source.
class LocaleChange : public testing::Test {
protected:
    void TearDown() override {
        platform::Application::setSeparatorSource({});
        platform::Application::readDecimalSeparator();
    }
    static void announce() {
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
};

TEST_F(LocaleChange, RereadsTheSeparator) {
    char separator = ',';
    platform::Application::setSeparatorSource([&separator] { return separator; });
    EXPECT_EQ(GetDecimalSeparator(), platform::systemDecimalSeparator());  // not yet read
    announce();
    EXPECT_EQ(GetDecimalSeparator(), ',');
    EXPECT_EQ(FormatGeneral(2.5), "2,5");
    EXPECT_EQ(FormatFixed(2.5, 4, 1), " 2.5");  // the fixed form keeps its point
    separator = '.';
    announce();
    EXPECT_EQ(FormatGeneral(2.5), "2.5");
}

TEST_F(LocaleChange, OtherEventsLeaveTheSeparator) {
    platform::Application::setSeparatorSource([] { return ','; });
    QEvent other(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &other);
    EXPECT_EQ(GetDecimalSeparator(), platform::systemDecimalSeparator());
}

}  // namespace
