// SPDX-License-Identifier: GPL-3.0-or-later
// What the programs tell assistive technology beyond names: the announcement
// of a command's results, the fields held quiet during a long run, the
// picture tied to its field and the text of an edit field as one run. The events themselves need a platform with an
// accessibility bridge (the offscreen one has none): scripts/test-a11y.sh
// checks them through AT-SPI and Orca.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <stdexcept>
#include <vector>

#include "common/HistoryPlot.h"
#include "platform/Accessibility.h"
#include "platform/ExactValueView.h"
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

TEST_F(ScreenReaderWindow, GivesAFieldsTextAsOneRunOfAttributes) {
    // Qt's own interface answers every offset with an empty run, and Orca,
    // which reads a field run by run, drops its last character.
    platform::installAccessibility();
    auto* field = new QLineEdit(QStringLiteral("14,3927267228648"), &window);
    field->setAccessibleName(QStringLiteral("součet zleva"));
    field->selectAll();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    const int length = text->characterCount();
    ASSERT_EQ(length, 16);
    for (int offset : {0, 1, length - 1}) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->attributes(offset, &start, &end), QString());
        EXPECT_EQ(start, 0) << "offset " << offset;
        EXPECT_EQ(end, length) << "offset " << offset;
    }

    // Otherwise it answers as Qt's interface for a line edit does.
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().editable);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("součet zleva"));
    EXPECT_EQ(iface->text(QAccessible::Value), field->text());
    int start = -1;
    int end = -1;
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), field->text());
    EXPECT_EQ(text->textAtOffset(length, QAccessible::LineBoundary, &start, &end), field->text());
    ASSERT_NE(iface->editableTextInterface(), nullptr);
    iface->editableTextInterface()->replaceText(0, 2, QStringLiteral("15"));
    EXPECT_EQ(field->text(), QStringLiteral("15,3927267228648"));

    // A hidden text is not read out.
    field->setEchoMode(QLineEdit::Password);
    EXPECT_EQ(text->text(0, length), QString());
    EXPECT_EQ(iface->text(QAccessible::Value), QString(length, QLatin1Char('*')));
}

}  // namespace

namespace {

// The history tab of the exact-value panel: the picture answers as an image
// that says what it shows and where rounding takes over, the rows and the
// copy button say what they hold.
TEST_F(ScreenReaderWindow, DescribesTheHistoryPictureAndItsRows) {
    platform::installAccessibility();
    exact::ResultRecord record;
    record.field = "First";
    record.value = exact::FromDouble(3.25);
    record.target = exact::Target::Pi();
    record.text = "3.25";
    platform::ExplainedField* field = platform::ExplainedField::of(first);
    field->show(record);
    history::HistoryTable table;
    table.errors.push_back({"chyba", {}});
    for (const double n : {1.0, 10.0, 100.0, 1000.0}) {
        table.n.push_back(n);
        table.texts.push_back("x");
        table.bound.push_back(1e6 / n);
        table.errors[0].values.push_back(n < 100 ? 1e5 / n : 5e4);
    }
    int computed = 0;
    field->setHistory([&table, &computed] {
        ++computed;
        return table;
    });
    ASSERT_TRUE(field->hasHistory());
    field->openPanel();
    QDialog* panel = platform::ExactValuePanel::of(&window);
    ASSERT_TRUE(panel);
    auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("ExactValueTabs"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(computed, 0) << "not before its tab is shown";
    tabs->setCurrentIndex(1);
    EXPECT_EQ(computed, 1);

    auto* plot = panel->findChild<QWidget*>(QStringLiteral("HistoryPlot"));
    ASSERT_TRUE(plot);
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(plot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("graf průběhu chyby"));
    EXPECT_EQ(picture->text(QAccessible::Description),
              QStringLiteral("Graf chyby v jednotkách posledního místa (ulp) pro n od 1 do 1000, obě osy "
                             "logaritmické: chyba; čárkovaně odhad chyby. Chyba se drží v odhadu, od n ≈ 10² "
                             "převládá zaokrouhlení."));
    auto* rows = panel->findChild<QTableWidget*>(QStringLiteral("HistoryRows"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rows)->text(QAccessible::Name),
              QStringLiteral("hodnoty průběhu chyby"));
    auto* copy = panel->findChild<QPushButton*>(QStringLiteral("HistoryCopy"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(copy)->text(QAccessible::Description),
              QStringLiteral("zkopíruje tabulku průběhu jako text oddělený tabulátory"));
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(history::TableTsv(table)));
    EXPECT_EQ(computed, 1) << "computed once";

    // A new text withdraws the history; the panel's tab is disabled when it
    // opens for a result without one.
    first->setText(QStringLiteral("typed"));
    EXPECT_FALSE(field->hasHistory());
    field->show(record);
    EXPECT_FALSE(field->hasHistory());
    field->openPanel();
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_EQ(tabs->currentIndex(), 0);
    panel->reject();
}

}  // namespace
