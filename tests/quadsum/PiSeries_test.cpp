// SPDX-License-Identifier: GPL-3.0-or-later
// The series window driven as a user would: k typed into EditK, "Výpočet"
// clicked, the nine result fields read back; errors caught by the
// application's default handler and recorded instead of shown in a box.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFontMetrics>
#include <QPalette>
#include <QRegion>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTest>

#include <memory>

#include "../platform/PictureChecks.h"
#include "platform/Application.h"
#include "platform/BundledFonts.h"
#include "platform/ErrorHandler.h"
#include "quadsum/FormulaPictures.h"
#include "quadsum/PiSeries.h"
#include "quadsum/SeriesHistory.h"

namespace {

// Drives the series form through simulated keys and clicks and compares what its fields, pictures,
// menus and panel then show with fixed texts or with the drawing code itself. A fresh form and an
// error recorder are set up before each test and taken down after it. Most tests call run, which
// types k and clicks the button, and then read the nine fields through results; errors raised on
// the way end up in reports. The last test runs the application's event loop to its end, so it has
// to stay behind the others.
const QString kUnset = QStringLiteral("???");
const QString kPi = QStringLiteral("3.14159265358979324");
// The order is that of results(): for each series its sum and then the estimate made from it, and
// pi at the end. In the first pair 4 * 0.808078… = 3.232315….
const QStringList kK10 = {
    "0.80807895235139817", "3.23231580940559269", "0.81796217561098513",
    "3.13297719546948213", "0.96888455599560624", "3.14152608792950606",
    "0.78539816339744792", "3.14159265358979170", kPi};
// Five texts only, because with k = 0 the run ends in an error after Edit3 and before EditS3.
// Series 1 already has its term 1 at k = 0, while series 2 and 3 are still empty sums.
const QStringList kK0 = {"1.00000000000000000", "4.00000000000000000", "0.00000000000000000",
                         "0.00000000000000000", "0.00000000000000000"};
// With a negative k even series 1 has no term, so its sum is 0 here where kK0 has 1. The run stops
// at the same field.
const QStringList kNegative = {"0.00000000000000000", "0.00000000000000000",
                               "0.00000000000000000", "0.00000000000000000",
                               "0.00000000000000000"};
const QString kZeroDivide = QStringLiteral("Floating point division by zero.");
const QString kOverflow = QStringLiteral("Floating point overflow.");

struct Report {
    QString title;
    QString message;
};

}  // namespace

// Qt Test calls the private slots in the order of their declaration, with init before and cleanup
// after each, and also around each data row of computes. Tests therefore share no form and no
// reports, and a slot inserted after the last one would run once the event loop has ended.
class PiSeriesTest : public QObject {
    Q_OBJECT

private:
    // Owned here from init to cleanup. The widgets the tests reach through it, the panel included,
    // are its children and go with it.
    std::unique_ptr<quadsum::TForm1> form;
    // Filled by the reporter that init installs, in the order the errors were raised. A test that
    // installs a reporter of its own gets nothing in here.
    QList<Report> reports;

    // Reads the nine fields in the order a run writes them, so a run that stops early shows as new
    // texts in front and old ones behind. The expected lists depend on this order.
    QStringList results() const {
        QStringList texts;
        for (auto* field : {form->Edit1, form->EditS1, form->Edit2, form->EditS2, form->Edit3,
                            form->EditS3, form->Edit4, form->EditS4, form->EditPi}) {
            texts << field->text();
        }
        return texts;
    }

    // Replaces the text of EditK by typing, then clicks "Výpočet".
    void run(const QString& k) {
        // Selecting all and deleting also works when k is empty: keyClicks then types nothing and
        // the field stays blank.
        form->EditK->setFocus();
        QTest::keyClick(form->EditK, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->EditK, Qt::Key_Delete);
        QTest::keyClicks(form->EditK, k);
        // On a mismatch QCOMPARE leaves only this helper, before the click; the test is marked as
        // failed but its function goes on.
        QCOMPARE(form->EditK->text(), k);
        // The click is delivered directly to the button, so the whole calculation has ended, with
        // its texts or its report, when run returns.
        QTest::mouseClick(form->Button3, Qt::LeftButton);
    }

    // The expected texts: the given ones first, the rest as `rest`.
    static QStringList filled(QStringList set, const QStringList& rest) {
        for (qsizetype i = set.size(); i < 9; ++i) set << rest.value(i, kUnset);
        return set;
    }

private slots:
    void init() {
        reports.clear();
        // Installed before the form is made, so that an error raised while it is built or shown is
        // recorded instead of opening a modal box that nobody would close.
        platform::setErrorReporter([this](const QString& title, const QString& message) {
            reports.append({title, message});
        });
        form = std::make_unique<quadsum::TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        // The form goes first, while the recorder is still in place. The empty reporter then drops
        // the lambda that holds `this` and brings back the default message box.
        form.reset();
        platform::setErrorReporter({});
    }

    void opensWithItsInitialTexts() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Součty řad"));
        QCOMPARE(form->EditK->text(), QStringLiteral("10"));
        QCOMPARE(results(), QStringList(9, kUnset));
        QCOMPARE(form->Label1->text(), QStringLiteral("k="));
        QCOMPARE(form->Label41->text(), QStringLiteral("π ="));
        QCOMPARE(form->Button3->text(), QStringLiteral("Výpočet"));
        QCOMPARE(form->Button1->text(), QStringLiteral("Konec"));
        // In a dialog a default or autoDefault button can be pressed by Enter from another widget.
        // Both properties are off, so Enter acts on the focused button alone.
        QVERIFY(!form->Button3->isDefault() && !form->Button3->autoDefault());
        QVERIFY(!form->Button1->isDefault() && !form->Button1->autoDefault());
        // The result fields accept typing too; the tests on typed results build on that.
        for (auto* edit : form->findChildren<QLineEdit*>()) QVERIFY(!edit->isReadOnly());
    }

    void placesEveryControl() {
        // Places are relative to the parent and compared exactly. The names are object names,
        // which findChild needs, so renaming a control breaks the lookup here and in the tab order
        // test.
        const struct { const char* name; QRect place; } controls[] = {
            {"Label1", {13, 13, 14, 16}},     {"EditK", {30, 5, 53, 24}},
            {"Button3", {296, 8, 153, 33}},   {"Button1", {544, 8, 153, 33}},
            {"Image2", {16, 40, 274, 65}},    {"Edit1", {294, 62, 153, 24}},
            {"Image5", {464, 56, 77, 36}},    {"EditS1", {542, 62, 153, 24}},
            {"Image1", {16, 112, 274, 65}},   {"Edit2", {294, 136, 153, 24}},
            {"Image6", {464, 128, 77, 36}},   {"EditS2", {542, 134, 153, 24}},
            {"Image3", {16, 192, 274, 65}},   {"Edit3", {294, 208, 153, 24}},
            {"Image7", {464, 200, 77, 36}},   {"EditS3", {542, 206, 153, 24}},
            {"Image4", {16, 264, 274, 65}},   {"Edit4", {296, 288, 153, 24}},
            {"Image8", {464, 280, 77, 36}},   {"EditS4", {542, 286, 153, 24}},
            {"Label41", {508, 352, 23, 20}},  {"EditPi", {542, 352, 153, 24}},
        };
        for (const auto& c : controls) {
            auto* widget = form->findChild<QWidget*>(QString::fromLatin1(c.name));
            QVERIFY2(widget, c.name);
            QCOMPARE(widget->geometry(), c.place);
        }
        // Outer size 725 x 412 less the frame of 8 x 27.
        QCOMPARE(form->size(), QSize(717, 385));

        // Resizing the window moves nothing.
        form->resize(400, 200);
        // Lets the event loop run, so that a layout reacting to the new size would have moved the
        // controls before they are compared again.
        QTest::qWait(10);
        for (const auto& c : controls) {
            QCOMPARE(form->findChild<QWidget*>(QString::fromLatin1(c.name))->geometry(), c.place);
        }
    }

    void movesFocusInTabOrder() {
        // The order is not the one on the screen: the button stands between Edit2 and Edit3, and
        // EditPi comes before Edit4.
        const QStringList order = {"EditK",  "Edit1",  "Edit2",  "Button3", "Edit3",  "EditPi",
                                   "Edit4",  "EditS1", "EditS2", "EditS3",  "EditS4", "Button1"};
        QStringList seen;
        QWidget* w = form->EditK;
        // The focus chain is a ring, so the walk from EditK comes back to it. The chain also holds
        // widgets that Tab skips, and the focus policy sorts these out.
        do {
            if (w->focusPolicy() & Qt::TabFocus) seen << w->objectName();
            w = w->nextInFocusChain();
        } while (w != form->EditK);
        QCOMPARE(seen, order);
    }

    void showsTheFormulaPicturesTransparently() {
        const struct { platform::TransparentImage* image; QSize size; } pictures[] = {
            {form->Image1, {274, 65}}, {form->Image2, {274, 65}}, {form->Image3, {274, 65}},
            {form->Image4, {274, 65}}, {form->Image5, {77, 36}},  {form->Image6, {77, 36}},
            {form->Image7, {77, 36}},  {form->Image8, {77, 36}},
        };
        const QColor face = form->palette().color(QPalette::Window);
        const QImage window = form->grab().toImage();
        for (const auto& p : pictures) {
            const QImage& picture = p.image->picture();
            QCOMPARE(picture.size(), p.size);
            QVERIFY(p.image->transparent());
            // The bottom-left pixel is the one whose colour is left out when the picture is shown,
            // so it has to be ground and never ink.
            QCOMPARE(picture.pixelColor(0, picture.height() - 1), QColor(191, 191, 191));
            // Black ink, flush right, nothing cut off at the edges.
            int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
            bool black = false;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb c = picture.pixel(x, y);
                    // Whatever differs from the ground counts as ink, including the grey edges of
                    // smoothed glyphs. That is why pure black is looked for separately.
                    if (c == qRgb(191, 191, 191)) continue;
                    black = black || c == qRgb(0, 0, 0);
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            QVERIFY2(black, qPrintable(p.image->objectName()));
            // For the wide pictures the last ink column must be at least 270 of 0 to 273, for the
            // narrow ones at least 73 of 0 to 76.
            QVERIFY2(right >= picture.width() - 4, qPrintable(p.image->objectName()));
            // At least one line of ground must remain on the left, above and below; ink touching
            // such an edge would mean that a formula was cut off.
            QVERIFY2(left > 0 && top > 0 && bottom < picture.height() - 1,
                     qPrintable(p.image->objectName()));
            // The grey ground does not show on the window: its corners show
            // the window's face.
            const QPoint corner = p.image->geometry().bottomLeft();
            QCOMPARE(window.pixelColor(corner), face);
            QCOMPARE(window.pixelColor(p.image->geometry().topLeft()), face);
        }
        // The two estimates 4s share one picture.
        QCOMPARE(form->Image5->picture(), form->Image8->picture());
    }

    void showsPiInItsLabel() {
        const QFontMetrics metrics(form->Label41->font());
        // The label is only 23 pixels wide, as placesEveryControl states, so the font has to be
        // small enough for the text to fit.
        QVERIFY(metrics.horizontalAdvance(form->Label41->text()) <= form->Label41->width());
        QVERIFY(form->Label41->font().pixelSize() <= 16);
    }

    // Every digit of a result is in sight: the field shows the same whether
    // its cursor stands at the start or at the end of the text.
    void showsEveryResultWhole() {
        run("10");
        for (auto* field : form->findChildren<QLineEdit*>()) {
            // A line edit scrolls to keep its cursor in sight. A text wider than the field would
            // therefore give one picture with the cursor at the start and another with it at the
            // end.
            field->setCursorPosition(0);
            const QImage start = field->grab().toImage();
            field->setCursorPosition(field->text().size());
            QVERIFY2(field->grab().toImage() == start, qPrintable(field->objectName()));
        }
    }

    void computes_data() {
        // The column names and types must match the QFETCH lines in computes. An empty third
        // column means that the run must report no error.
        QTest::addColumn<QString>("k");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("error");
        QTest::newRow("10") << "10" << kK10 << "";
        // This row can be checked by hand: 1 - 1/3 = 0.666…, times four 2.666…; the square root of
        // 12 * 1 is 3.464… and the cube root of 32 * 1 is 3.174…; 4/5 - 1/239 = 0.7958…, times
        // four 3.1832….
        QTest::newRow("1") << "1"
                           << QStringList{"0.66666666666666667", "2.66666666666666667",
                                          "1.00000000000000000", "3.46410161513775459",
                                          "1.00000000000000000", "3.17480210393639895",
                                          "0.79581589958158996", "3.18326359832635983", kPi}
                           << "";
        QTest::newRow("100") << "100"
                             << QStringList{"0.78787335026774764", "3.15149340107099058",
                                            "0.82241753337412821", "3.14149811403564884",
                                            "0.96894608376874145", "3.14159258605246498",
                                            "0.78539816339744831", "3.14159265358979324", kPi}
                             << "";
        // The largest k for which all nine fields are filled; the row for 1038 is its failing
        // neighbour.
        QTest::newRow("1037") << "1037"
                              << QStringList{"0.78515731566913192", "3.14062926267652768",
                                             "0.82246749793242652", "3.14159354073519802",
                                             "0.96894614631541519", "3.14159265365036527",
                                             "0.78539816339744831", "3.14159265358979324", kPi}
                              << "";
        // Texts that read as some k by their leading digits.
        QTest::newRow("10 and letters") << "10abc" << kK10 << "";
        // Zero, an empty text and plain letters share one expectation: a text without leading
        // digits counts as k = 0 and is not reported as a bad number.
        QTest::newRow("0") << "0" << filled(kK0, {}) << kZeroDivide;
        QTest::newRow("negative") << "-3" << filled(kNegative, {}) << kZeroDivide;
        QTest::newRow("empty") << "" << filled(kK0, {}) << kZeroDivide;
        QTest::newRow("letters") << "abc" << filled(kK0, {}) << kZeroDivide;
        // Six texts instead of five: EditS3 is written before series 4 overflows. The alternating
        // series 1 also changes sides, from 3.1406… at 1037 to 3.1425… here.
        QTest::newRow("1038") << "1038"
                              << filled({"0.78563877931862638", "3.14255511727450554",
                                         "0.82246656980994406", "3.14159176815182795",
                                         "0.96894614620348540", "3.14159265352939610"},
                                        {})
                              << kOverflow;
    }

    void computes() {
        QFETCH(QString, k);
        QFETCH(QStringList, texts);
        QFETCH(QString, error);
        run(k);
        QCOMPARE(results(), texts);
        if (error.isEmpty()) {
            QCOMPARE(reports.size(), 0);
        } else {
            // Exactly one report, since the first error ends the run and nothing is tried after
            // it.
            QCOMPARE(reports.size(), 1);
            QCOMPARE(reports[0].message, error);
            QCOMPARE(reports[0].title,
                     platform::applicationTitle(QCoreApplication::applicationFilePath()));
        }
    }

    void errorKeepsTheTextsOfTheLastRunThatReachedAField() {
        run("10");
        run("0");
        // The run for 0 replaces the first five texts and leaves the last four from k = 10. A
        // failing run thus clears nothing, and old and new results stand side by side.
        QCOMPARE(results(), filled(kK0, kK10));
        run("1038");
        // The run for 1038 gets one field further than the one before and writes EditS3, so only
        // Edit4, EditS4 and EditPi still hold the texts for 10.
        QCOMPARE(results().mid(6), kK10.mid(6));
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].message, kZeroDivide);
        QCOMPARE(reports[1].message, kOverflow);
    }

    void runsAfreshAfterAnError() {
        run("-1");
        // The five sums and estimates are 0 and the rest is untouched. The full run that follows
        // must not be affected by the error just reported.
        QCOMPARE(results(), filled(kNegative, {}));
        run("10");
        QCOMPARE(results(), kK10);
        // A second failing run fails in the same way as the first.
        run("0");
        // Rounding or error flags left behind by the first failure would show here as another
        // text, another message or a stop at another field.
        run("0");
        QCOMPARE(results(), filled(kK0, kK10));
        QCOMPARE(reports.size(), 3);
        for (const auto& r : reports) QCOMPARE(r.message, kZeroDivide);
    }

    void typedResultTextStaysUntilARunReachesIt() {
        form->EditPi->setFocus();
        QTest::keyClicks(form->EditPi, "typed");
        QTest::keyClicks(form->Edit1, "x");
        run("0");
        QCOMPARE(form->Edit1->text(), kK0[0]);
        QCOMPARE(form->EditPi->text(), QStringLiteral("???typed"));
        run("10");
        QCOMPARE(form->EditPi->text(), kPi);
    }

    // The open context menu with the exact-value entry, and that entry.
    static QAction* exactValueEntry() {
        // Returns null when no popup is open or when the open one is another menu. Callers check
        // the result or use it only after the menu has been asked for.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != QStringLiteral("ExactValueMenu")) return nullptr;
        return menu->findChild<QAction*>(QStringLiteral("ExactValueAction"));
    }

    // Triggering an entry from code leaves the menu open, so the tests close it themselves. The
    // loop is there because closing one popup can make another one the active popup.
    static void closeMenus() {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    // k = 424: EditS3 holds the cube root of 32 times the sum of series 3.
    // Its tooltip, its panel (reached from the keyboard's context menu)
    // and its accessible description show the exact value of the stored
    // result and its error against pi.
    // k = 1000: Edit4 holds Machin's sum, whose error follows the first term
    // left out only to n = 14; from there on it is rounding. The entry
    // beside "Přesná hodnota…" opens the panel on its second tab with the
    // picture and the rows of that history, computed when first shown.
    void showsTheHistoryOfAResult() {
        run("1000");
        const QString edit4 = form->Edit4->text();
        form->Edit4->setFocus();
        // Sent directly to the field, so the handler has finished when sendEvent returns. It must
        // show the menu without waiting for a choice, or the lines after it would never be
        // reached.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5));
        QApplication::sendEvent(form->Edit4, &menuKey);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* entry = menu->findChild<QAction*>(QStringLiteral("HistoryAction"));
        QVERIFY(entry && entry->isEnabled());
        QCOMPARE(entry->text(), QStringLiteral("Průběh chyby…"));
        const QList<QAction*> actions = menu->actions();
        // The history entry comes directly before the exact-value entry. A missing exact-value
        // entry has index -1 and fails the comparison too.
        QCOMPARE(actions.indexOf(entry) + 1, actions.indexOf(exactValueEntry()));  // side by side
        entry->trigger();
        closeMenus();

        auto* panel = form->findChild<QDialog*>(QStringLiteral("ExactValuePanel"));
        // The panel must not be modal: further down the main window is used for another run while
        // the panel exists.
        QVERIFY(panel && panel->isVisible() && !panel->isModal());
        auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("ExactValueTabs"));
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Přesná hodnota"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Průběh chyby"));

        // The rows: every sample up to k, the last one the field itself.
        const history::HistoryTable expected = quadsum::FieldHistory(quadsum::Field::Edit4, 1000);
        auto* rows = panel->findChild<QTableWidget*>(QStringLiteral("HistoryRows"));
        QCOMPARE(rows->rowCount(), static_cast<int>(quadsum::SeriesSamplePoints(1000).size()));
        QCOMPARE(rows->horizontalHeaderItem(2)->text(), QStringLiteral("chyba součtu [ulp]"));
        QCOMPARE(rows->item(rows->rowCount() - 1, 0)->text(), QStringLiteral("1000"));
        QCOMPARE(rows->item(rows->rowCount() - 1, 1)->text(), edit4);
        QCOMPARE(rows->item(0, 1)->text(), QStringLiteral("0.79581589958158996"));  // 4/5 - 1/239

        // "Kopírovat" copies the rows as tab-separated text.
        panel->findChild<QPushButton*>(QStringLiteral("HistoryCopy"))->click();
        const QString tsv = QGuiApplication::clipboard()->text();
        QCOMPARE(tsv, QString::fromStdString(history::TableTsv(expected)));
        QVERIFY(tsv.startsWith(QStringLiteral("n\thodnota\tchyba součtu [ulp]\tprvní vynechaný člen [ulp]\n1\t")));
        // The last line repeats the field's own text. The first term left out is 4 / (2001 *
        // 5^2001) there, some 1400 decimal places below the sum, so its column reads 0.
        QVERIFY(tsv.endsWith(QStringLiteral("\n1000\t") + edit4 + QLatin1Char('\t') +
                             QString::fromStdString(history::UlpText(expected.errors[0].values.back())) +
                             QStringLiteral("\t0\n")));

        // The picture and what it says to a screen reader.
        auto* plot = panel->findChild<QWidget*>(QStringLiteral("HistoryPlot"));
        QVERIFY(plot);
        QCOMPARE(plot->accessibleName(), QStringLiteral("graf průběhu chyby"));
        QCOMPARE(plot->accessibleDescription(),
                 QStringLiteral("Graf chyby v jednotkách posledního místa (ulp) pro n od 1 do 1000, obě osy "
                                "logaritmické: chyba součtu; čárkovaně první vynechaný člen. Chyba se drží v "
                                "odhadu, od n ≈ 10 převládá zaokrouhlení."));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(plot);
        QVERIFY(a11y);
        QCOMPARE(a11y->text(QAccessible::Description), plot->accessibleDescription());
        QCOMPARE(rows->accessibleName(), QStringLiteral("hodnoty průběhu chyby"));
        // Drawn at the screen's resolution, with the mark and the curve.
        const QImage image = plot->grab().toImage();
        // 560 is the width in device-independent pixels; at a ratio of 2 the grabbed image is 1120
        // pixels wide.
        QCOMPARE(image.width(), qRound(560 * plot->devicePixelRatioF()));
        int mark = 0, curve = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The alpha byte is masked off because the colour constants hold only red, green
                // and blue.
                const QRgb c = image.pixel(x, y) & 0xFFFFFF;
                mark += c == history::kMarkColour;
                curve += c == history::kCurveColours[0];
            }
        }
        // More pixels than half the picture's height ask for a long stroke in the mark's colour,
        // not for a few stray ones.
        QVERIFY2(mark > image.height() / 2, qPrintable(QString::number(mark)));
        QVERIFY(curve > 100);
        // Outside its texts the picture is the core's bitmap, pixel for
        // pixel: the one the web page puts on its canvas.
        const history::HistoryPicture core =
            history::DrawHistory(expected, 560, 320, plot->devicePixelRatioF());
        QCOMPARE(image.width(), core.width);
        QCOMPARE(image.height(), core.height);
        // The widget sets the texts with Qt's fonts, so those areas cannot match the core's bitmap
        // and are left out of the comparison.
        QRegion texts;
        for (const history::TextCell& cell : core.cells) {
            const QFontMetrics metrics(platform::fonts::sans(cell.pixelSize));
            // Four pixels more than the text needs, two on each side, for glyphs that reach a
            // little beyond their measured box.
            const int w = metrics.horizontalAdvance(QString::fromStdString(cell.text)) + 4;
            const int h = metrics.height() + 4;
            int left = cell.x - 2, top = cell.y - 2;
            // The anchor says which point of the text x and y stand for. For a right anchor at x =
            // 100 and a text 30 wide, w is 34 and left is 68, so the area covers 68 to 101 around
            // the text's 70 to 99.
            switch (cell.anchor) {
            case history::TextCell::Anchor::TopLeft: break;
            case history::TextCell::Anchor::TopCentre: left = cell.x - w / 2; break;
            case history::TextCell::Anchor::TopRight: left = cell.x - w + 2; break;
            case history::TextCell::Anchor::MiddleRight: left = cell.x - w + 2; top = cell.y - h / 2; break;
            }
            texts += QRect(left, top, w, h);
        }
        int compared = 0, differ = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (texts.contains(QPoint(x, y))) continue;
                // Three bytes a pixel, blue first, rows without padding: at width 560 the pixel x
                // = 10, y = 2 starts at byte 3 * (2 * 560 + 10) = 3390.
                const uint8_t* bgr = &core.pixels[3 * (static_cast<size_t>(y) * core.width + x)];
                ++compared;
                // qRgb sets the alpha byte to 0xFF; subtracting it leaves the same 24 bits as the
                // masked pixel.
                differ += (image.pixel(x, y) & 0xFFFFFF) != qRgb(bgr[2], bgr[1], bgr[0]) - 0xFF000000u;
            }
        }
        // Guards the comparison itself: if the text areas covered too much, no difference would
        // mean little. At a ratio of 1 more than 134400 of the 179200 pixels must take part.
        QVERIFY(compared > image.width() * image.height() * 3 / 4);
        QCOMPARE(differ, 0);

        // The first entry opens the same panel on the exact value; its
        // history is not computed until its tab is shown.
        tabs->setCurrentIndex(0);
        run("500");
        form->Edit1->setFocus();
        QApplication::sendEvent(form->Edit1, &menuKey);
        exactValueEntry()->trigger();
        closeMenus();
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(tabs->isTabEnabled(1));
        // The rows of Edit4 are gone at once, so the hidden tab cannot show the history of another
        // field. Choosing the tab below fills it for Edit1 and k = 500.
        QCOMPARE(rows->rowCount(), 0);
        tabs->setCurrentIndex(1);
        QCOMPARE(rows->item(rows->rowCount() - 1, 1)->text(), form->Edit1->text());
        QCOMPARE(rows->item(rows->rowCount() - 1, 0)->text(), QStringLiteral("500"));
        // The key goes to the table, which has to let it through to the dialog. The panel is
        // hidden, not destroyed, since it is asked for its visibility afterwards.
        QTest::keyClick(rows, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());

        // A typed text has no history.
        QTest::keyClicks(form->Edit1, "x");
        QApplication::sendEvent(form->Edit1, &menuKey);
        // The entry stays in the menu and is only disabled, so the menu looks the same for any
        // text in the field.
        QVERIFY(!qobject_cast<QMenu*>(QApplication::activePopupWidget())
                     ->findChild<QAction*>(QStringLiteral("HistoryAction"))
                     ->isEnabled());
        closeMenus();
    }

    // Follows one result through each place that explains it: tooltip, accessible description,
    // context menu, panel and clipboard. The figures must agree everywhere, though each place cuts
    // the exact value at its own length.
    void explainsTheExactValueBehindAResult() {
        QVERIFY(form->EditS3->toolTip().isEmpty());
        run("424");
        // The field shows 17 decimals of the stored value: …364209516… is rounded up to …364210,
        // which is why the exact value below seems to end differently.
        QCOMPARE(form->EditS3->text(), QStringLiteral("3.14159265270364210"));
        // C90F DAA1 2DD3 6A5F * 2^-62 = 3.14159265270364209516294751178833166704862378537654876708984375
        // (63 digits, the first 60 shown), 8.86E-10 = 4.09E9 units of 2^-62 below pi.
        const QString exactValue = QStringLiteral(
            "3.14159265270364209516294751178833166704862378537654876708984");
        const QString tip = form->EditS3->toolTip();
        QVERIFY2(tip.contains(QStringLiteral("Mantisa (64 bitů, včetně úvodního bitu): C90F DAA1 2DD3 6A5F hex")),
                 qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("Přesná hodnota: ") + exactValue), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("Chyba proti π: -8.86E-10, tj. -4.09E9 jednotek v posledním místě (ulp)")),
                 qPrintable(tip));
        // The short form is cut and not rounded: the next digit after …162947 is 5, and rounding
        // would have given …162948.
        QCOMPARE(form->EditS3->accessibleDescription(),
                 QStringLiteral("přesná hodnota 3.141592652703642095162947…, chyba proti π -4.09E9 ulp"));
        // Edit3 is the sum of series 3, compared with its limit pi^3/32.
        QVERIFY2(form->Edit3->toolTip().contains(QStringLiteral("Chyba proti π³/32: ")),
                 qPrintable(form->Edit3->toolTip()));

        // The Menu key: the standard entries of the field and one more.
        form->EditS3->setFocus();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5));
        QApplication::sendEvent(form->EditS3, &menuKey);
        QAction* entry = exactValueEntry();
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Přesná hodnota…"));
        QVERIFY(entry->isEnabled());
        const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu->actions().size() > 5);  // undo, redo, cut, copy, paste, ...
        entry->trigger();
        closeMenus();

        auto* panel = form->findChild<QDialog*>(QStringLiteral("ExactValuePanel"));
        QVERIFY(panel && panel->isVisible() && !panel->isModal());
        auto* text = panel->findChild<QPlainTextEdit*>(QStringLiteral("ExactValueText"));
        QVERIFY(text->toPlainText().contains(QStringLiteral("Přesná hodnota: ") + exactValue));
        QVERIFY(text->toPlainText().contains(QStringLiteral("-4.09E9 jednotek v posledním místě (ulp)")));
        // Without this flag the text could be selected with the mouse only.
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        panel->findChild<QPushButton*>(QStringLiteral("ExactValueCopy"))->click();
        // The copy holds all 63 digits: the 60 shown and the 375 that follow them, up to the end
        // of the line.
        QVERIFY2(QGuiApplication::clipboard()->text().contains(exactValue + QStringLiteral("375\n")),
                 qPrintable(QGuiApplication::clipboard()->text()));
        QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());

        // Shift+F10 opens the same menu.
        QTest::keyClick(form->EditS3, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(exactValueEntry());
        closeMenus();
    }

    // A result the user typed into is no longer the program's: no tooltip,
    // the entry disabled, the description as before; the next run explains
    // it again.
    void typedResultOffersNoExplanation() {
        run("10");
        // The field has no description until a run gives it one, so going back to the earlier
        // state means an empty text.
        const QString plainDescription = QString();
        QVERIFY(!form->EditS1->toolTip().isEmpty());
        form->EditS1->setFocus();
        // With the cursor at the end the typed digit is appended, so that the Backspace further
        // down restores exactly the program's text.
        QTest::keyClick(form->EditS1, Qt::Key_End);
        QTest::keyClicks(form->EditS1, "1");
        QVERIFY(form->EditS1->toolTip().isEmpty());
        QCOMPARE(form->EditS1->accessibleDescription(), plainDescription);
        // The same menu by the right button; a mouse event needs the global position as well as
        // the one inside the field.
        QContextMenuEvent rightButton(QContextMenuEvent::Mouse, QPoint(5, 5),
                                      form->EditS1->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(form->EditS1, &rightButton);
        QVERIFY(exactValueEntry());
        QVERIFY(!exactValueEntry()->isEnabled());
        closeMenus();
        // Typing the same text back does not make it the program's again.
        QTest::keyClick(form->EditS1, Qt::Key_Backspace);
        QCOMPARE(form->EditS1->text(), kK10[1]);
        QVERIFY(form->EditS1->toolTip().isEmpty());

        // This run writes the text that already stands in the field, so textChanged is not
        // emitted. The explanation has to be renewed by the run itself and not by that signal.
        run("10");
        QVERIFY(form->EditS1->toolTip().contains(QStringLiteral("Chyba proti π: ")));
        QVERIFY(!form->EditS1->accessibleDescription().isEmpty());
    }

    void enterPressesTheFocusedButton() {
        form->Button3->setFocus();
        QTest::keyClick(form->Button3, Qt::Key_Return);
        QCOMPARE(results(), kK10);
        // Puts the marker back, so that a result in Edit1 afterwards proves a new run and is not
        // left over from the first.
        form->Edit1->setText(kUnset);
        form->Button3->setFocus();
        // Enter on the keypad arrives with KeypadModifier set, which must not count as a modifier
        // that keeps the button from being pressed.
        QTest::keyClick(form->Button3, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(form->Edit1->text(), kK10[0]);
        // In an edit field Enter presses nothing.
        form->Edit1->setText(kUnset);
        form->EditK->setFocus();
        QTest::keyClick(form->EditK, Qt::Key_Return);
        QCOMPARE(form->Edit1->text(), kUnset);
    }

    // While "Výpočet" runs the busy cursor shows; it is gone when the run
    // ends, and already when an error's message shows.
    void busyCursorWhileSumyRuns() {
        QList<bool> busyAtEachField;
        connect(form->Edit1, &QLineEdit::textChanged, this, [&busyAtEachField] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            busyAtEachField << (cursor && cursor->shape() == Qt::WaitCursor);
        });
        QList<bool> busyAtMessage;
        // Replaces the recorder from init, so `reports` stays empty in this test; cleanup removes
        // this one.
        platform::setErrorReporter([&busyAtMessage](const QString&, const QString&) {
            busyAtMessage << (QGuiApplication::overrideCursor() != nullptr);
        });
        run("10");
        QVERIFY(!QGuiApplication::overrideCursor());
        run("0");
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(busyAtEachField, (QList<bool>{true, true}));
        // A single message, from the run for 0, and no override cursor any more: the guard is
        // destroyed while the exception leaves the handler, before the error is reported.
        QCOMPARE(busyAtMessage, QList<bool>{false});
    }

    void fieldsAndPicturesHaveCzechNames() {
        // The picture numbers do not follow the series: Image2 belongs to series 1 and Image1 to
        // series 2, as their places beside Edit1 and Edit2 show.
        const struct { QWidget* widget; const char* name; } named[] = {
            {form->EditK, "k"},
            {form->Edit1, "součet řady 1"},        {form->EditS1, "odhad π z řady 1"},
            {form->Edit2, "součet řady 2"},        {form->EditS2, "odhad π z řady 2"},
            {form->Edit3, "součet řady 3"},        {form->EditS3, "odhad π z řady 3"},
            {form->Edit4, "součet řady 4"},        {form->EditS4, "odhad π z řady 4"},
            {form->EditPi, "π"},
            {form->Image2, "vzorec řady 1"},       {form->Image1, "vzorec řady 2"},
            {form->Image3, "vzorec řady 3"},       {form->Image4, "vzorec řady 4"},
            {form->Image5, "vzorec odhadu π z řady 1"},
            {form->Image8, "vzorec odhadu π z řady 4"},
            {form->Button3, "Výpočet"},            {form->Button1, "Konec"},
        };
        for (const auto& n : named) {
            // Asks for the interface a screen reader would use, so names derived by Qt, such as a
            // button's text, are checked together with those set by the form.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(n.widget);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(n.name));
        }
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(form->Image6);
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QCOMPARE(picture->text(QAccessible::Description), QStringLiteral("√(12s) ="));
        // The labels name their fields.
        QCOMPARE(form->Label1->buddy(), static_cast<QWidget*>(form->EditK));
        QCOMPARE(form->Label41->buddy(), static_cast<QWidget*>(form->EditPi));
    }

    // On a screen scaled by 2 every picture is drawn afresh with twice the
    // pixels, not enlarged from the plain one; the plain one is unchanged.
    void picturesAreSharpAtTwiceTheScale() {
        // Pairs each control with the function that draws its picture for a given ratio.
        // FourSPicture appears twice, since series 1 and 4 both estimate pi as 4s.
        const struct { platform::TransparentImage* image; QImage (*draw)(qreal); } pictures[] = {
            {form->Image2, quadsum::Series1Picture},    {form->Image1, quadsum::Series2Picture},
            {form->Image3, quadsum::Series3Picture},    {form->Image4, quadsum::Series4Picture},
            {form->Image5, quadsum::FourSPicture},      {form->Image6, quadsum::SquareRootPicture},
            {form->Image7, quadsum::CubeRootPicture},   {form->Image8, quadsum::FourSPicture},
        };
        const QColor ground = quadsum::kPictureGround;
        for (const auto& p : pictures) {
            const QImage plain = p.draw(1);
            const QImage doubled = p.draw(2);
            QCOMPARE(p.image->picture(), plain);
            QCOMPARE(doubled.size(), 2 * plain.size());
            // Tests the measure before it is used: pixels merely doubled must give exactly 0,
            // otherwise the limit of 0.4 would prove nothing.
            QCOMPARE(picture_checks::unevenInkBlocks(plain.scaled(2 * plain.size()), ground), 0.0);
            QVERIFY2(picture_checks::unevenInkBlocks(doubled, ground) > 0.4,
                     qPrintable(p.image->objectName()));
            // Grey runs from 0 to 255. A formula shifted or set in another size would differ far
            // more once averaged back.
            QVERIFY2(picture_checks::meanGreyDifference(plain, doubled) < 6.0,
                     qPrintable(p.image->objectName()));
            // What the control paints on such a screen: that picture, its
            // ground left out.
            const QImage shown = p.image->shownImage(2);
            QCOMPARE(shown.devicePixelRatio(), 2.0);
            QCOMPARE(shown.size(), doubled.size());
            QCOMPARE(qAlpha(shown.pixel(0, shown.height() - 1)), 0);
            // Ground pixels that were left out read as fully transparent black, so that colour is
            // the ground here. Equal shares mean that the mask took away the ground and left the
            // ink blocks as they were.
            QCOMPARE(picture_checks::unevenInkBlocks(shown, QColor(0, 0, 0, 0)),
                     picture_checks::unevenInkBlocks(doubled, ground));
        }
        // On a screen scaled by 2 (the suite runs again with QT_SCALE_FACTOR=2)
        // the controls paint those pictures, over the window's face.
        if (form->devicePixelRatioF() == 2) {
            const QColor face = form->palette().color(QPalette::Window);
            for (const auto& p : pictures) {
                const QImage painted = p.image->grab().toImage();
                QCOMPARE(painted.size(), 2 * p.image->size());
                QVERIFY2(picture_checks::unevenInkBlocks(painted, face) > 0.4,
                         qPrintable(p.image->objectName()));
            }
        }
    }

    // Last: "Konec" closes the window, and closing the main window ends the
    // event loop.
    void finishEndsTheEventLoop() {
        // The click is put off until exec is running, because a request to quit made before the
        // loop has started would be lost.
        QTimer::singleShot(0, form.get(), [this] {
            // A changed field must not hold up the closing, for instance with a question whether
            // to save.
            form->Edit1->setText("whatever");
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        });
        bool timedOut = false;
        // Ends the loop after ten seconds with code 1, so a window that does not close makes the
        // test fail instead of hanging.
        QTimer::singleShot(10000, qApp, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!timedOut);
        QVERIFY(!form->isVisible());
        QCOMPARE(reports.size(), 0);
    }
};

// The platform variable has to be set before the application object is made, since Qt chooses its
// platform plugin then; a value given from outside is kept. qExec returns the number of failed
// tests, so the exit code is 0 only when none failed.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    PiSeriesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PiSeries_test.moc"
