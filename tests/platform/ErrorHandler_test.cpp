// SPDX-License-Identifier: GPL-3.0-or-later
// The default error handler: the message with its full stop, the box that
// shows it, and the guard at the boundary of every event handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cfenv>
#include <cstdint>
#include <stdexcept>

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "platform/ErrorHandler.h"

namespace {

TEST(WithFullStop, IsAppendedAfterACharacterAboveThePoint) {
    const struct { const char* message; const char* shown; } cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"'1e6' is not a valid integer value", "'1e6' is not a valid integer value."},
        {"ends in a digit 0", "ends in a digit 0."},  // '0' is above '.'
        {"ends in a slash /", "ends in a slash /."},  // '/' is the next code after '.'
        {"Already stopped.", "Already stopped."},
        {"ends in a dash -", "ends in a dash -"},     // '-' is below '.'
        {"ends in a bracket)", "ends in a bracket)"},
        {"ends in a blank ", "ends in a blank "},
        {"ends in a quote '", "ends in a quote '"},
        {"Součty řad", "Součty řad."},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::withFullStop(c.message), c.shown) << c.message;
}

struct Report {
    QString title;
    QString message;
};

// Records what the default handler would show.
class ErrorHandler : public testing::Test {
protected:
    void SetUp() override {
        platform::setErrorReporter([this](const QString& title, const QString& message) {
            reports.push_back({title, message});
        });
    }
    void TearDown() override { platform::setErrorReporter({}); }

    std::vector<Report> reports;
};

TEST_F(ErrorHandler, ShowsTheMessageOfWhatTheHandlerRaised) {
    const struct { std::function<void()> handler; const char* shown; } cases[] = {
        {[] { throw EOverflow(); }, "Floating point overflow."},
        {[] { throw EZeroDivide(); }, "Floating point division by zero."},
        {[] { throw EInvalidOp(); }, "Invalid floating point operation."},
        {[] { throw EConvertError("'x' is not a valid integer value"); },
         "'x' is not a valid integer value."},
        {[] { throw std::runtime_error("a library failure"); }, "a library failure."},
        {[] { ext::div(1, 0); }, "Floating point division by zero."},
    };
    for (const auto& c : cases) {
        reports.clear();
        platform::runHandler(c.handler);
        ASSERT_EQ(reports.size(), 1u) << c.shown;
        EXPECT_EQ(reports[0].message, QString::fromUtf8(c.shown));
        EXPECT_EQ(reports[0].title, QCoreApplication::applicationName());
    }
}

TEST_F(ErrorHandler, KeepsWhatTheHandlerWroteBeforeTheError) {
    std::vector<int> written;
    platform::runHandler([&written] {
        written.push_back(1);
        written.push_back(2);
        throw EOverflow();
        written.push_back(3);
    });
    EXPECT_EQ(written, (std::vector<int>{1, 2}));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ErrorHandler, ReportsNothingWhenTheHandlerSucceeds) {
    bool ran = false;
    platform::runHandler([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(reports.empty());
}

#if defined(__x86_64__)
uint16_t x87ControlWord() {
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void setX87ControlWord(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }
#endif

TEST_F(ErrorHandler, SetsTheFloatingPointEnvironmentAgainAfterAnError) {
#if defined(__x86_64__)
    const uint16_t programsControlWord = x87ControlWord();
    ASSERT_EQ(programsControlWord & 0x0f3f, 0x033f);  // 64-bit significand, nearest, masked
#endif
    platform::runHandler([] {
        // A handler that left the units in another state when it failed:
        // rounding upwards, an overflow flag raised (and on x86 the x87 at
        // a 53-bit significand).
#if defined(__x86_64__)
        setX87ControlWord(0x0a7f);
#endif
        std::fesetround(FE_UPWARD);
        std::feraiseexcept(FE_OVERFLOW);
        throw EOverflow();
    });
    ASSERT_EQ(reports.size(), 1u);
#if defined(__x86_64__)
    EXPECT_EQ(x87ControlWord(), programsControlWord);
#endif
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_FALSE(std::fetestexcept(FE_ALL_EXCEPT));
    // And the arithmetic rounds as before: 1/3 to the nearest extended value.
    volatile int three = 3;  // read at run time: no division done by the compiler
    EXPECT_EQ(ext::Extended(1) / ext::Extended(three), ext::kOneThird);
}

TEST_F(ErrorHandler, GuardStopsTheExceptionAtTheSignalsSlot) {
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, platform::guarded([&clicks] {
                         ++clicks;
                         throw EZeroDivide();
                     }));
    button.click();
    button.click();  // the button stays usable after an error
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].message, QStringLiteral("Floating point division by zero."));
}

// Without a recorder the error appears in a modal box: critical icon, one OK
// button, the application title, the message with its full stop.
TEST(ErrorBox, IsACriticalBoxWithOneOkButton) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString title, text;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QApplication::closeAllWindows();  // fails below instead of waiting for ever
            return;
        }
        seen = true;
        icon = box->icon();
        buttons = box->standardButtons();
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    platform::showError("Floating point overflow");
    EXPECT_TRUE(seen);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(title, QCoreApplication::applicationName());
    EXPECT_EQ(text, QStringLiteral("Floating point overflow."));
}

}  // namespace
