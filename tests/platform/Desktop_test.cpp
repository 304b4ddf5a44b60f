// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop conventions: Enter presses the focused button, the busy cursor
// lives as long as its guard, and windows are kept on the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <stdexcept>

#include "platform/Desktop.h"

namespace {

struct Placement {
    QRect frame;
    QRect available;
    QPoint expected;
};

TEST(PlaceInside, MovesAWindowOnlyAsFarAsItMust) {
    const QRect screen(0, 0, 1280, 1024);
    const Placement cases[] = {
        {{99, 132, 725, 412}, screen, {99, 132}},        // fits: stays
        {{0, 0, 1280, 1024}, screen, {0, 0}},            // exactly the screen
        {{700, 132, 725, 412}, screen, {555, 132}},      // off the right edge
        {{99, 800, 725, 412}, screen, {99, 612}},        // off the bottom
        {{-30, -5, 200, 100}, screen, {0, 0}},           // off the left and top
        {{3, 198, 1458, 1054}, screen, {0, 0}},          // larger than the screen
        {{99, 132, 725, 412}, {0, 30, 640, 482}, {0, 100}},  // a panel at the top
    };
    for (const Placement& c : cases) {
        EXPECT_EQ(platform::placeInside(c.frame, c.available), c.expected)
            << c.frame.x() << "," << c.frame.y();
    }
}

TEST(KeepOnScreen, MovesAWindowPartlyOffTheScreenOntoIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget inside;
    inside.move(area.topLeft() + QPoint(10, 10));
    inside.resize(100, 50);
    platform::keepOnScreen(&inside);
    EXPECT_EQ(inside.pos(), area.topLeft() + QPoint(10, 10));

    QWidget offRight;
    offRight.move(area.right() - 50, area.top() + 10);
    offRight.resize(100, 50);
    platform::keepOnScreen(&offRight);
    // The designed frame: 4 pixels on each side, 23 above, 4 below.
    EXPECT_EQ(offRight.pos(), QPoint(area.right() + 1 - 108, area.top() + 10));
}

TEST(EnterPressesFocusedButton, PressesOnlyTheButtonWithTheFocus) {
    QWidget window;
    auto* first = new QPushButton(QStringLiteral("a"), &window);
    auto* second = new QPushButton(QStringLiteral("b"), &window);
    auto* edit = new QLineEdit(&window);
    second->move(0, 40);
    edit->move(0, 80);
    int firstClicks = 0, secondClicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
    QObject::connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    second->setFocus();
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(secondClicks, 2);
    EXPECT_EQ(firstClicks, 0);
    // With a modifier, or with the focus elsewhere, Enter presses nothing.
    QTest::keyClick(second, Qt::Key_Return, Qt::ControlModifier);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    second->setEnabled(false);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(secondClicks, 2);
    EXPECT_EQ(firstClicks, 0);
}

TEST(BusyCursor, ShowsWhileItsGuardLivesAndGoesAfterAnError) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const platform::BusyCursor busy;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        const platform::BusyCursor busy;
        throw std::runtime_error("Floating point overflow");
    } catch (const std::runtime_error&) {
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

}  // namespace
