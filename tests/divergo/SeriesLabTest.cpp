// SPDX-License-Identifier: GPL-3.0-or-later
// The real window of divergo, driven through its controls: layout, typed
// numbers accepted and refused, the stagnation run with the event loop
// running at each report, commands nested in a run, and closing during a run.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "common/NumberText.h"
#include "divergo/HarmonicHistory.h"
#include "divergo/HarmonicSums.h"
#include "divergo/SeriesLab.h"
#include "platform/Application.h"
#include "platform/BundledFonts.h"
#include "platform/ErrorHandler.h"
#include "platform/ExactValueView.h"
#include "tests/divergo/OrderTable.h"
#include "tests/divergo/StagnationTexts.h"

using divergo::TForm1;

namespace {

using divergo_texts::expectedRun;
using divergo_texts::RunTexts;
using divergo_texts::Shown;
using divergo_texts::textsOf;

// Watches what the window shows each time events are dispatched. It keeps
// one posted event of its own in the queue: delivered at every
// processEvents, it records the two fields of the stagnation run (when they
// differ from the last record) and posts itself again.
class EventProbe : public QObject {
public:
    explicit EventProbe(TForm1& form) : form_(form) {}

    void start() {
        running_ = true;
        post();
    }
    void stop() { running_ = false; }

    std::vector<Shown> seen;
    // Called with the texts of each new record.
    std::function<void(const Shown&)> onNewTexts;

protected:
    bool event(QEvent* e) override {
        if (e->type() != kProbeEvent) return QObject::event(e);
        if (!running_) return true;
        const Shown now{form_.EditSecteno->text(), form_.EditSoucet->text()};
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
            if (onNewTexts) onNewTexts(now);
        }
        post();
        return true;
    }

private:
    static constexpr QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::User + 1);
    void post() { QCoreApplication::postEvent(this, new QEvent(kProbeEvent)); }

    TForm1& form_;
    bool running_ = false;
};

// A click of the left mouse button as the window system delivers it: press
// and release posted to the button, handled when events are next processed.
void postClick(QPushButton* button) {
    const QPointF local = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(local);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                        Qt::LeftButton, Qt::LeftButton,
                                                        Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                        Qt::LeftButton, Qt::NoButton,
                                                        Qt::NoModifier));
}

// The field shows its whole text: painted with the cursor at the end of the
// text (where setting a text puts it), its left edge is still at the first
// character.
bool showsWholeText(QLineEdit* edit) {
    edit->end(false);
    edit->repaint();
    return edit->cursorPositionAt(QPoint(0, edit->height() / 2)) == 0;
}

void typeInto(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
}

}  // namespace

class SeriesLabTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    std::vector<QString> errors;

    void useSeparator(char separator) {
        platform::Application::setSeparatorSource([separator] { return separator; });
        platform::Application::readDecimalSeparator();
    }

private slots:
    void init() {
        useSeparator('.');
        errors.clear();
        platform::setErrorReporter(
            [this](const QString&, const QString& message) { errors.push_back(message); });
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        form.reset();
        platform::setErrorReporter({});
    }

    // ---- Layout ------------------------------------------------------------

    void windowTitleAndSize() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Harmonická řada"));
        QCOMPARE(form->size(), QSize(454 - 8, 218 - 27));
        QCOMPARE(form->font().pixelSize(), 11);
        QVERIFY(!form->font().bold());
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<bool>("bold");
        const auto row = [](const char* name, QRect geometry, const QString& text, int pixels = 11,
                            bool bold = false) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry << text << pixels << bold;
        };
        const QString blank(1, QLatin1Char(' '));
        row("Button2", {16, 16, 177, 33}, QStringLiteral("Je sčítání komutativní?"));
        row("Button1", {224, 16, 169, 33}, QStringLiteral("Je harm. řada konvergentní?"));
        row("Label4", {24, 64, 179, 13},
            QStringLiteral("Sečti") + blank.repeated(43) + QStringLiteral("členů"));
        row("EditN", {64, 61, 105, 21}, QStringLiteral("1000000"));
        row("Label1", {224, 64, 207, 13},
            QStringLiteral("Sečteno") + blank.repeated(42) + QStringLiteral("členů") +
                blank.repeated(5));
        row("EditSecteno", {280, 60, 89, 21}, QString());
        row("Label5", {224, 96, 34, 13}, QStringLiteral("Součet"));
        row("EditSoucet", {280, 93, 89, 21}, QString());
        row("Label2", {8, 104, 44, 16}, QStringLiteral("------->"), 13, true);
        row("EditZleva", {64, 96, 105, 21}, QStringLiteral("EditZleva"));
        row("Label3", {8, 136, 44, 16}, QStringLiteral("<-------"), 13, true);
        row("EditZprava", {64, 128, 105, 21}, QStringLiteral("EditZprava"));
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, fontPixels);
        QFETCH(bool, bold);

        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), form.get());
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->font().pixelSize(), fontPixels);
        QCOMPARE(control->font().bold(), bold);
        // The programs' own font, so that the layout is the same on every
        // machine.
        QCOMPARE(QFontInfo(control->font()).family(), platform::fonts::kSansFamily);
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(!edit->isReadOnly());
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            // The caption, as drawn with the label's font, fits its box.
            QVERIFY2(QFontMetricsF(label->font()).horizontalAdvance(text) <= geometry.width() + 0.5,
                     "caption wider than its label");
        } else {
            QFAIL("unexpected class");
        }
    }

    // The fields that lie over the blanks of their label leave the words
    // outside them, and take the clicks there.
    void fieldsOverTheBlanks_data() {
        QTest::addColumn<QString>("labelName");
        QTest::addColumn<QString>("editName");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("Sečti [EditN] členů") << "Label4" << "EditN" << "Sečti" << "členů";
        QTest::newRow("Sečteno [EditSecteno] členů")
            << "Label1" << "EditSecteno" << "Sečteno" << "členů";
    }

    void fieldsOverTheBlanks() {
        QFETCH(QString, labelName);
        QFETCH(QString, editName);
        QFETCH(QString, before);
        QFETCH(QString, after);
        auto* label = form->findChild<QLabel*>(labelName);
        auto* edit = form->findChild<QLineEdit*>(editName);
        QVERIFY(label && edit);

        const QFontMetricsF metrics(label->font());
        const QString caption = label->text();
        const qreal beforeEnds = label->x() + metrics.horizontalAdvance(before);
        const qreal afterStarts =
            label->x() + metrics.horizontalAdvance(caption.left(caption.indexOf(after)));
        QVERIFY2(beforeEnds < edit->x(), "the first word runs under the field");
        QVERIFY2(afterStarts > edit->geometry().right(), "the last word starts under the field");
        QCOMPARE(form->childAt(edit->geometry().center()), edit);
    }

    void tabOrderAndFocus() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const std::vector<QWidget*> order = {form->Button1, form->EditSecteno, form->EditZleva,
                                             form->EditZprava, form->Button2, form->EditN,
                                             form->EditSoucet, form->Button1};
        QCOMPARE(QApplication::focusWidget(), form->Button1);
        for (size_t k = 1; k < order.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[k]);
        }
    }

    void closingWhenIdleClosesAtOnce() {
        QVERIFY(form->windowHandle()->close());
        QVERIFY(!form->isVisible());
    }

    // ---- Order of summation ------------------------------------------------

    void orderTable_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        for (const divergo::cases::OrderCase& c : divergo::cases::kOrderTable) {
            const QString typed = QString::number(c.n);
            QTest::newRow(qPrintable(typed)) << typed << c.left << c.right;
        }
    }

    void orderTable() {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(QString, right);
        typeInto(form->EditN, typed);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        if (typed == QLatin1String("-2147483648")) {
            // Below the smallest decimal value the reader accepts.
            QCOMPARE(errors.size(), size_t{1});
            QCOMPARE(errors[0], QStringLiteral("'-2147483648' is not a valid integer value."));
            return;
        }
        QCOMPARE(errors.size(), size_t{0});
        QCOMPARE(form->EditZleva->text(), left);
        QCOMPARE(form->EditZprava->text(), right);
        QVERIFY(showsWholeText(form->EditZleva));
        QVERIFY(showsWholeText(form->EditZprava));
    }

    void acceptedTexts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        const char* million[] = {"14.3927267228648", "14.3927267228658"};
        QTest::newRow("initial text") << "1000000" << million[0] << million[1];
        QTest::newRow("leading blanks") << " 1000000" << million[0] << million[1];
        QTest::newRow("plus sign") << "+1000000" << million[0] << million[1];
        QTest::newRow("hexadecimal") << "$F4240" << million[0] << million[1];
        QTest::newRow("-2147483647") << "-2147483647" << "0" << "0";
        QTest::newRow("negative") << "-5" << "0" << "0";
    }

    void acceptedTexts() {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(QString, right);
        typeInto(form->EditN, typed);
        QCOMPARE(form->EditN->text(), typed);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(errors.size(), size_t{0});
        QCOMPARE(form->EditZleva->text(), left);
        QCOMPARE(form->EditZprava->text(), right);
    }

    void initialTextNeedsNoTyping() {
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(form->EditZleva->text(), QStringLiteral("14.3927267228648"));
        QCOMPARE(form->EditZprava->text(), QStringLiteral("14.3927267228658"));
    }

    void decimalSeparatorOfTheLocale() {
        useSeparator(',');
        typeInto(form->EditN, QStringLiteral("22"));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        useSeparator('.');
        QCOMPARE(form->EditZleva->text(), QStringLiteral("3,69081325021727"));
        QCOMPARE(form->EditZprava->text(), QStringLiteral("3,69081325021728"));
    }

    void refusedTexts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("afterARun");
        const char* texts[] = {"1000000 ", "1 000 000", "1e6", "1000000.0", "",
                               "-2147483648", "  x", "2147483648"};
        for (const char* text : texts) {
            QTest::addRow("'%s' first", text) << QString::fromLatin1(text) << false;
            QTest::addRow("'%s' after a run", text) << QString::fromLatin1(text) << true;
        }
    }

    // A refused text shows its message once and leaves both sum fields as
    // they were: their initial texts, or the result of the run before.
    void refusedTexts() {
        QFETCH(QString, typed);
        QFETCH(bool, afterARun);
        QString left = QStringLiteral("EditZleva");
        QString right = QStringLiteral("EditZprava");
        if (afterARun) {
            typeInto(form->EditN, QStringLiteral("10"));
            QTest::mouseClick(form->Button2, Qt::LeftButton);
            left = right = QStringLiteral("2.92896825396825");
            QCOMPARE(form->EditZleva->text(), left);
        }

        typeInto(form->EditN, typed);
        QCOMPARE(form->EditN->text(), typed);
        QTest::mouseClick(form->Button2, Qt::LeftButton);

        QCOMPARE(errors.size(), size_t{1});
        QCOMPARE(errors[0], QStringLiteral("'%1' is not a valid integer value.").arg(typed));
        QCOMPARE(form->EditZleva->text(), left);
        QCOMPARE(form->EditZprava->text(), right);
        QCOMPARE(form->EditN->text(), typed);

        // The window goes on: the next command works.
        typeInto(form->EditN, QStringLiteral("22"));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(form->EditZleva->text(), QStringLiteral("3.69081325021727"));
        QCOMPARE(errors.size(), size_t{1});
    }

    void enterPressesTheFocusedButton() {
        typeInto(form->EditN, QStringLiteral("22"));
        form->Button2->setFocus();
        QTest::keyClick(form->Button2, Qt::Key_Return);
        QCOMPARE(form->EditZleva->text(), QStringLiteral("3.69081325021727"));
        QCOMPARE(form->EditZprava->text(), QStringLiteral("3.69081325021728"));
    }

    // While "Je sčítání komutativní?" runs the busy cursor shows; it is gone
    // when the command ends, and already when a refusal's message shows.
    void busyCursorWhileKomutativitaRuns() {
        std::vector<bool> busyWhenWritten;
        connect(form->EditZleva, &QLineEdit::textChanged, this, [&busyWhenWritten] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            busyWhenWritten.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        });
        std::vector<bool> busyAtMessage;
        platform::setErrorReporter([&busyAtMessage](const QString&, const QString&) {
            busyAtMessage.push_back(QGuiApplication::overrideCursor() != nullptr);
        });
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QVERIFY(!QGuiApplication::overrideCursor());
        typeInto(form->EditN, QStringLiteral("x"));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(busyWhenWritten, std::vector<bool>{true});
        QCOMPARE(busyAtMessage, std::vector<bool>{false});
    }

    void fieldsHaveCzechNames_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("EditN") << "EditN" << QStringLiteral("počet sčítaných členů");
        QTest::newRow("EditSecteno") << "EditSecteno" << QStringLiteral("sečteno členů");
        QTest::newRow("EditSoucet")
            << "EditSoucet" << QStringLiteral("součet v jednoduché přesnosti");
        QTest::newRow("EditZleva") << "EditZleva" << QStringLiteral("součet zleva");
        QTest::newRow("EditZprava") << "EditZprava" << QStringLiteral("součet zprava");
        QTest::newRow("Button2") << "Button2" << QStringLiteral("Je sčítání komutativní?");
    }

    void fieldsHaveCzechNames() {
        QFETCH(QString, field);
        QFETCH(QString, name);
        auto* widget = form->findChild<QWidget*>(field);
        QVERIFY(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // ---- Stagnation run ----------------------------------------------------

    // Every report shows its two texts before the events are handled, so the
    // probe sees all 209 of them in order; the end shows the final texts.
    void stagnationRunShowsEveryReport() {
        const RunTexts expected = expectedRun();
        QCOMPARE(expected.reports.size(), size_t{209});
        QCOMPARE(expected.reports.front(), Shown("10000", "9.78761292"));
        QCOMPARE(expected.reports[99], Shown("1000000", "14.35735798"));
        QCOMPARE(expected.reports.back(), Shown("2090000", "15.39686298"));
        QCOMPARE(expected.last, Shown("2097152", "15.40368271"));

        EventProbe probe(*form);
        probe.start();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        probe.stop();

        QCOMPARE(probe.seen, expected.reports);
        QCOMPARE(form->EditSecteno->text(), QStringLiteral("2097152"));
        QCOMPARE(form->EditSoucet->text(), QStringLiteral("15.40368271"));
        QVERIFY(showsWholeText(form->EditSecteno));
        QVERIFY(showsWholeText(form->EditSoucet));
        QCOMPARE(errors.size(), size_t{0});
    }

    // "Průběh chyby…" of EditZprava: both sums' errors against H_n along N,
    // the right sum's texts, the bound n/2 dashed; the rows copied as TSV.
    void showsTheHistoryOfTheOrderSums() {
        typeInto(form->EditN, QStringLiteral("20000"));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        const QString right = form->EditZprava->text();
        form->EditZprava->setFocus();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5));
        QApplication::sendEvent(form->EditZprava, &menuKey);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* entry = menu->findChild<QAction*>(QStringLiteral("HistoryAction"));
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();

        auto* panel = form->findChild<QDialog*>(QStringLiteral("ExactValuePanel"));
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->findChild<QTabWidget*>(QStringLiteral("ExactValueTabs"))->currentIndex(), 1);
        auto* rows = panel->findChild<QTableWidget*>(QStringLiteral("HistoryRows"));
        QCOMPARE(rows->rowCount(), static_cast<int>(divergo::OrderSamplePoints(20000).size()));
        QCOMPARE(rows->horizontalHeaderItem(2)->text(), QStringLiteral("chyba součtu zprava [ulp]"));
        QCOMPARE(rows->horizontalHeaderItem(3)->text(), QStringLiteral("chyba součtu zleva [ulp]"));
        QCOMPARE(rows->item(rows->rowCount() - 1, 0)->text(), QStringLiteral("20000"));
        QCOMPARE(rows->item(rows->rowCount() - 1, 1)->text(), right);
        QCOMPARE(rows->item(rows->rowCount() - 1, 4)->text(), QStringLiteral("10000"));
        panel->findChild<QPushButton*>(QStringLiteral("HistoryCopy"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString::fromStdString(history::TableTsv(divergo::OrderFieldHistory(true, 20000, GetDecimalSeparator()))));
        const QString description = panel->findChild<QWidget*>(QStringLiteral("HistoryPlot"))->accessibleDescription();
        QVERIFY2(description.contains(QStringLiteral(
                     "chyba součtu zprava, chyba součtu zleva; čárkovaně n/2: každé sčítání nejvýš ½ ulp. "
                     "Chyba se drží v odhadu až do konce.")),
                 qPrintable(description));
        panel->close();
    }

    // The end of the stagnation run offers the single sum's history: one row
    // per report and one for the end, the texts EditSecteno and EditSoucet
    // showed; the count itself has none.
    void showsTheHistoryOfTheStagnationRun() {
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCOMPARE(form->EditSoucet->text(), QStringLiteral("15.40368271"));
        QVERIFY(platform::ExplainedField::of(form->EditSoucet)->hasHistory());
        QVERIFY(!platform::ExplainedField::of(form->EditSecteno)->hasHistory());
        platform::ExplainedField::of(form->EditSoucet)->openHistory();
        auto* panel = form->findChild<QDialog*>(QStringLiteral("ExactValuePanel"));
        QVERIFY(panel && panel->isVisible());
        auto* rows = panel->findChild<QTableWidget*>(QStringLiteral("HistoryRows"));
        QCOMPARE(rows->rowCount(), 210);
        QCOMPARE(rows->item(99, 0)->text(), QStringLiteral("1000000"));
        QCOMPARE(rows->item(99, 1)->text(), QStringLiteral("14.35735798"));
        QCOMPARE(rows->item(209, 0)->text(), QStringLiteral("2097152"));
        QCOMPARE(rows->item(209, 1)->text(), QStringLiteral("15.40368271"));
        QCOMPARE(rows->horizontalHeaderItem(2)->text(), QStringLiteral("chyba součtu v single [ulp]"));
        panel->close();
    }

    // The exact values behind the results: the two N-term sums, each with its
    // difference from the other in units of the last place (2^-49 here), under
    // either separator; the single-precision sum and the count of the run.
    void explainsTheExactValuesBehindTheSums() {
        QVERIFY(form->EditZleva->toolTip().isEmpty());
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(form->EditZleva->text(), QStringLiteral("14.3927267228648"));
        // The doubles nearest 14.392726722864781 and 14.392726722865756,
        // written out; they lie 549 units of 2^-49 apart.
        const QString left = form->EditZleva->toolTip();
        QVERIFY2(left.contains(QStringLiteral(
                     "Přesná hodnota: 14.3927267228647810526354078319855034351348876953125\n")),
                 qPrintable(left));
        QVERIFY2(left.contains(QStringLiteral(
                     "Rozdíl proti součtu zprava: -9.75E-13, tj. -549 jednotek v posledním místě (ulp)")),
                 qPrintable(left));
        QCOMPARE(form->EditZleva->accessibleDescription(),
                 QStringLiteral("přesná hodnota 14.39272672286478105263540…, rozdíl proti součtu zprava -549 ulp"));
        QVERIFY(form->EditZprava->toolTip().contains(QStringLiteral(
            "Přesná hodnota: 14.392726722865756272540238569490611553192138671875\n")));
        QCOMPARE(form->EditZprava->accessibleDescription(),
                 QStringLiteral("přesná hodnota 14.39272672286575627254023…, rozdíl proti součtu zleva 549 ulp"));

        useSeparator(',');
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(form->EditZleva->text(), QStringLiteral("14,3927267228648"));
        QVERIFY(form->EditZleva->toolTip().contains(QStringLiteral(
            "Přesná hodnota: 14,3927267228647810526354078319855034351348876953125\n")));
        useSeparator('.');

        // Typed into: no explanation left.
        form->EditZprava->setFocus();
        QTest::keyClicks(form->EditZprava, "0");
        QVERIFY(form->EditZprava->toolTip().isEmpty());
        QVERIFY(form->EditZprava->accessibleDescription().isEmpty());
        QVERIFY(!form->EditZleva->toolTip().isEmpty());

        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCOMPARE(form->EditSoucet->text(), QStringLiteral("15.40368271"));
        QVERIFY2(form->EditSoucet->toolTip().contains(QStringLiteral(
                     "Uloženo jako 32bitová jednoduchá přesnost (single)\n")),
                 qPrintable(form->EditSoucet->toolTip()));
        QVERIFY(form->EditSoucet->toolTip().contains(
            QStringLiteral("Přesná hodnota: 15.403682708740234375\n")));
        QCOMPARE(form->EditSecteno->accessibleDescription(), QStringLiteral("přesná hodnota 2097152"));
    }

    // A click on Button1 handled at the first report runs a whole second run
    // inside the first; the first then goes on from term 20000 and ends with
    // the same texts.
    void secondRunInsideARun() {
        const RunTexts expected = expectedRun();
        std::vector<Shown> sequence = expected.reports;  // the inner run
        sequence.insert(sequence.end(), expected.reports.begin() + 1, expected.reports.end());

        EventProbe probe(*form);
        probe.start();
        postClick(form->Button1);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        probe.stop();

        // The outer and the inner run's first reports show the same texts,
        // so the probe sees them as one.
        QCOMPARE(probe.seen, sequence);
        QCOMPARE(form->EditSecteno->text(), QStringLiteral("2097152"));
        QCOMPARE(form->EditSoucet->text(), QStringLiteral("15.40368271"));
    }

    // A click on Button2 handled at a report sums in both orders in the
    // middle of the run, which then goes on to its end.
    void orderOfSummationInsideARun() {
        const RunTexts expected = expectedRun();
        typeInto(form->EditN, QStringLiteral("22"));
        QString runShowedWhenSummed;
        connect(form->EditZleva, &QLineEdit::textChanged, form.get(),
                [&] { runShowedWhenSummed = form->EditSecteno->text(); });

        EventProbe probe(*form);
        probe.start();
        postClick(form->Button2);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        probe.stop();

        QCOMPARE(runShowedWhenSummed, QStringLiteral("10000"));
        QCOMPARE(form->EditZleva->text(), QStringLiteral("3.69081325021727"));
        QCOMPARE(form->EditZprava->text(), QStringLiteral("3.69081325021728"));
        QCOMPARE(probe.seen, expected.reports);
        QCOMPARE(form->EditSecteno->text(), QStringLiteral("2097152"));
        QCOMPARE(form->EditSoucet->text(), QStringLiteral("15.40368271"));
        QCOMPARE(errors.size(), size_t{0});
    }

    // A refused N in the middle of a run shows its message; the run then
    // goes on to its end and the sum fields keep their texts.
    void refusedTextInsideARun() {
        const RunTexts expected = expectedRun();
        typeInto(form->EditN, QStringLiteral("1e6"));
        QString runShowedAtError;
        platform::setErrorReporter([&](const QString&, const QString& message) {
            errors.push_back(message);
            runShowedAtError = form->EditSecteno->text();
        });

        EventProbe probe(*form);
        probe.start();
        postClick(form->Button2);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        probe.stop();

        QCOMPARE(errors, std::vector<QString>{QStringLiteral("'1e6' is not a valid integer value.")});
        QCOMPARE(runShowedAtError, QStringLiteral("10000"));
        QCOMPARE(form->EditZleva->text(), QStringLiteral("EditZleva"));
        QCOMPARE(form->EditZprava->text(), QStringLiteral("EditZprava"));
        QCOMPARE(probe.seen, expected.reports);
        QCOMPARE(form->EditSecteno->text(), QStringLiteral("2097152"));
    }

    // Closing the window at a report: the window stays on screen, the run
    // goes on to its final texts, and then the window closes and the event
    // loop ends with exit code 0. Runs the application's own event loop, so
    // it comes last.
    void closingDuringARunEndsTheProgramAfterIt() {
        const RunTexts expected = expectedRun();
        EventProbe probe(*form);
        bool closeAsked = false;
        std::vector<bool> visibleAtReport;
        probe.onNewTexts = [&](const Shown& shown) {
            if (shown == expected.last) return;  // the run has ended
            visibleAtReport.push_back(form->isVisible());
            if (!closeAsked) {
                closeAsked = true;
                // As the window system closes it: the close is held back
                // while the run goes on.
                QVERIFY(!form->windowHandle()->close());
            }
        };

        bool timedOut = false;
        QTimer::singleShot(0, form->Button1, [&] {
            probe.start();
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        });
        QTimer::singleShot(60000, qApp, [&] {
            timedOut = true;
            QCoreApplication::exit(2);
        });
        const int exitCode = QCoreApplication::exec();
        probe.stop();

        QVERIFY(!timedOut);
        QCOMPARE(exitCode, 0);
        QVERIFY(closeAsked);
        // The probe may or may not get to see the final texts before the
        // event loop ends.
        if (!probe.seen.empty() && probe.seen.back() == expected.last) probe.seen.pop_back();
        QCOMPARE(probe.seen, expected.reports);
        QCOMPARE(visibleAtReport, std::vector<bool>(expected.reports.size(), true));
        QCOMPARE(form->EditSecteno->text(), QStringLiteral("2097152"));
        QCOMPARE(form->EditSoucet->text(), QStringLiteral("15.40368271"));
        QVERIFY(!form->isVisible());
    }
};

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    SeriesLabTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SeriesLabTest.moc"
