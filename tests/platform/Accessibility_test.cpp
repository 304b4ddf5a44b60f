// SPDX-License-Identifier: GPL-3.0-or-later
// What the programs tell assistive technology beyond names: the announcement
// of a command's results, the fields held quiet during a long run and the
// picture tied to its field. The events themselves need a platform with an
// accessibility bridge (the offscreen one has none): scripts/test-a11y.sh
// checks them through AT-SPI and Orca.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <stdexcept>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/TransparentImage.h"

namespace {

QAccessible::UpdateHandler currentUpdateHandler() {
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(current);
    return current;
}

void ignore(QAccessibleEvent*) {}

// A window with two result fields.
class ScreenReaderWindow : public testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 100);
        first = new QLineEdit(QStringLiteral("???"), &window);
        first->setObjectName(QStringLiteral("First"));
        first->setAccessibleName(QStringLiteral("součet"));
        second = new QLineEdit(QStringLiteral("???"), &window);
        second->setObjectName(QStringLiteral("Second"));
        second->setAccessibleName(QStringLiteral("odhad π"));
        second->move(0, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    std::vector<QAccessibleInterface*> notifications() {
        std::vector<QAccessibleInterface*> found;
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->role() == QAccessible::Notification) found.push_back(root->child(i));
        return found;
    }
    QWidget window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

TEST_F(ScreenReaderWindow, AnnouncesTheFieldsOfACommandInOneLine) {
    {
        platform::Announcement results(&window);
        first->setText(QStringLiteral("0,80807895235139817"));
        results.addField(first);
        second->setText(QStringLiteral("3.23231580940559269"));
        results.addField(second);
    }
    const auto found = notifications();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->text(QAccessible::Name),
              QStringLiteral("součet: 0,80807895235139817; odhad π: 3.23231580940559269"));
    // Shown, which is what a screen reader speaks, and out of the way: no
    // size, no focus, no clicks.
    auto* widget = static_cast<QWidget*>(found[0]->object());
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->size().isEmpty());
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
}

TEST_F(ScreenReaderWindow, AnnouncesEveryCommandWithTheSameNotification) {
    platform::announce(&window, QStringLiteral("součet: 1"));
    platform::announce(&window, QStringLiteral("součet: 2"));
    const auto found = notifications();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->text(QAccessible::Name), QStringLiteral("součet: 2"));
}

TEST_F(ScreenReaderWindow, AnnouncesWhatWasShownBeforeAnError) {
    try {
        platform::Announcement results(&window);
        first->setText(QStringLiteral("1"));
        results.addField(first);
        throw std::runtime_error("Floating point overflow");
    } catch (const std::runtime_error&) {
    }
    const auto found = notifications();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->text(QAccessible::Name), QStringLiteral("součet: 1"));
}

TEST_F(ScreenReaderWindow, AnnouncesNothingWhenNothingWasShown) {
    { platform::Announcement results(&window); }
    EXPECT_TRUE(notifications().empty());
}

TEST_F(ScreenReaderWindow, QuietFieldsNestAndLeaveTheUpdateHandlerAsTheyFoundIt) {
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(ignore);
    {
        const platform::QuietFields outer{first};
        const QAccessible::UpdateHandler quiet = currentUpdateHandler();
        EXPECT_NE(quiet, ignore);
        {
            const platform::QuietFields inner{first, second};
            EXPECT_EQ(currentUpdateHandler(), quiet);
        }
        // The outer scope still holds its field back.
        EXPECT_EQ(currentUpdateHandler(), quiet);
    }
    EXPECT_EQ(currentUpdateHandler(), ignore);
    QAccessible::installUpdateHandler(before);
}

TEST_F(ScreenReaderWindow, TiesAPictureToItsFieldWithoutLabellingTheField) {
    auto* picture = new platform::TransparentImage(&window);
    picture->setObjectName(QStringLiteral("Image5"));
    picture->setAccessibleName(QStringLiteral("vzorec"));
    platform::tieToPicture(first, picture);
    platform::tieToPicture(first, picture);  // once is enough

    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(picture);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(first);
    const auto relations = image->relations(QAccessible::Labelled);
    ASSERT_EQ(relations.size(), 1);
    EXPECT_EQ(relations[0].first, field);
    EXPECT_EQ(relations[0].second, QAccessible::Labelled);
    // The field keeps its own name: nothing labels it.
    EXPECT_TRUE(field->relations(QAccessible::Label).isEmpty());
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("součet"));
}

}  // namespace
