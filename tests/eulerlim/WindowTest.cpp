// SPDX-License-Identifier: GPL-3.0-or-later
// eulerlim as the user meets it: start-up, the tables of the main window,
// "Graf" and the plot window, closing the windows.

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "../platform/PictureChecks.h"
#include "GraphReference.h"
#include "LimitTableTexts.h"
#include "common/NumberText.h"
#include "eulerlim/EulerProgram.h"
#include "eulerlim/FormulaPicture.h"
#include "eulerlim/LimitHistory.h"
#include "platform/Application.h"
#include "platform/ExactValueView.h"

using eulerlim::EulerProgram;

namespace {

using limit_texts::Row;
using limit_texts::kTable1;
using limit_texts::kTable2;

// The reference texts are written with a point; each point is replaced, so one set of texts serves
// for any separator.
QString withSeparator(const char* text, char separator) {
    QString s = QString::fromLatin1(text);
    s.replace(QLatin1Char('.'), QLatin1Char(separator));
    return s;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and all of them share one running
// program. The order therefore matters: the empty plot is checked before the first click on the
// button, the enlargement test needs the bitmap drawn by the test before it, and the test that
// ends the program comes last. Tests that change cells, selection or separator put back what later
// ones rely on.
class EulerWindows : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and not with the test object, because the decimal separator has to
    // be fixed before the program fills its tables.
    std::unique_ptr<EulerProgram> program;

    eulerlim::TForm1& form() { return program->Form1; }
    eulerlim::TDraw2D& plot() { return program->Draw2DWindow; }

    // Compares headers, reference rows and the tail of table 2 with the expected texts. Cells are
    // addressed as column, row. A failing QCOMPARE returns from this helper only, so the calling
    // test goes on but is still marked as failed.
    void checkTables(char separator) {
        auto* g1 = form().StringGrid1;
        auto* g2 = form().StringGrid2;
        for (auto* g : {g1, g2}) {
            QCOMPARE(g->cell(0, 0), QStringLiteral("n"));
            QCOMPARE(g->cell(1, 0), QStringLiteral("e"));
        }
        for (const Row& r : kTable1) {
            QCOMPARE(g1->cell(0, r.row), withSeparator(r.n, separator));
            QCOMPARE(g1->cell(1, r.row), withSeparator(r.value, separator));
        }
        for (const Row& r : kTable2) {
            QCOMPARE(g2->cell(0, r.row), withSeparator(r.n, separator));
            QCOMPARE(g2->cell(1, r.row), withSeparator(r.value, separator));
        }
        // In these rows n is so large that 1 + 1/n has rounded to 1, and so has its power. The
        // text has no decimal separator and needs no conversion.
        for (int row = 616; row <= 799; ++row) QCOMPARE(g2->cell(1, row), QStringLiteral("1"));
    }

    // Brings the focus to the plot window and back to the main window.
    void activatePlotThenMain() {
        // Activation arrives through the event loop, so each step waits until it has taken effect.
        // Without the first wait the plot window might never have been active, and the main window
        // would then have no reason to refill its tables.
        plot().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&plot()));
        form().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form()));
    }

    // Returns a deep copy, so that a later drawing into the same bitmap cannot change a picture
    // kept for comparison.
    QImage clickGraf() {
        QTest::mouseClick(form().Button1, Qt::LeftButton);
        QCoreApplication::processEvents();
        return plot().Image1->bitmap().copy();
    }

private slots:
    // Fixing the separator source before construction makes the texts independent of the locale of
    // the machine that runs the tests.
    void initTestCase() {
        platform::Application::setSeparatorSource([] { return '.'; });
        platform::Application::readDecimalSeparator();
        program = std::make_unique<EulerProgram>();
        program->start();
    }

    // Has to run before any test that clicks the button, since it expects a plot window that is
    // visible but has no bitmap yet.
    void startUpShowsBothWindowsWithTheTablesFilled() {
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form()));
        // The last cell of the longer table serves as the sign that filling has finished.
        QTRY_VERIFY(!form().StringGrid2->cell(1, 799).isEmpty());
        QVERIFY(plot().isVisible());
        QVERIFY(form().isVisible());
        QCOMPARE(form().windowTitle(), QStringLiteral("Eulerovo číslo"));
        QCOMPARE(plot().windowTitle(), QStringLiteral("Eulerovo číslo"));
        QCOMPARE(form().pos(), QPoint(1, 106));
        QCOMPARE(form().size(), QSize(665, 578));
        QCOMPARE(plot().pos(), QPoint(3, 198));
        QCOMPARE(plot().size(), QSize(1000, 500));
        QVERIFY(plot().Image1->bitmap().isNull());  // empty until the first "Graf"
        checkTables('.');
    }

    void layoutOfTheMainWindow() {
        QCOMPARE(form().Image1->geometry(), QRect(16, 24, 489, 105));
        QCOMPARE(form().StringGrid1->geometry(), QRect(16, 144, 249, 401));
        QCOMPARE(form().StringGrid2->geometry(), QRect(272, 144, 345, 401));
        QCOMPARE(form().Button1->geometry(), QRect(512, 24, 105, 105));
        QCOMPARE(form().Button1->text(), QStringLiteral("Graf"));
        QCOMPARE(form().StringGrid1->rowCount(), 15);
        QCOMPARE(form().StringGrid2->rowCount(), 800);
        QCOMPARE(form().StringGrid1->defaultColWidth(), 120);
        QCOMPARE(form().StringGrid2->defaultColWidth(), 150);
        QCOMPARE(form().StringGrid2->defaultRowHeight(), 25);
        // The grid must also be found by its object name, not only through the member.
        QCOMPARE(form().findChild<QWidget*>("StringGrid2"), static_cast<QWidget*>(form().StringGrid2));
        // The formula: 473 x 102, black on white, the white left out.
        QCOMPARE(form().Image1->picture().size(), QSize(473, 102));
        QVERIFY(form().Image1->transparent());
        const QImage shown = form().Image1->shownImage().convertToFormat(QImage::Format_ARGB32);
        // The bottom left pixel belongs to the white background and must be fully transparent in
        // the shown image.
        QCOMPARE(qAlpha(shown.pixel(0, 101)), 0);
        // Counts pixels that are both opaque and dark; the alpha test keeps transparent background
        // from passing as ink.
        int ink = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) ink += qAlpha(shown.pixel(x, y)) == 255 && qGray(shown.pixel(x, y)) < 128;
        QVERIFY(ink > 500);
    }

    // On a screen scaled by 2 the formula is drawn afresh with twice the
    // pixels, not enlarged from the plain picture.
    void formulaIsSharpAtTwiceTheScale() {
        const QImage plain = eulerlim::FormulaPicture();
        const QImage doubled = eulerlim::FormulaPicture(2);
        QCOMPARE(form().Image1->picture(), plain);
        // Twice 473 x 102, the size of the plain picture.
        QCOMPARE(doubled.size(), QSize(946, 204));
        QCOMPARE(doubled.format(), QImage::Format_BGR888);
        // The two bounds pull in opposite directions: the doubled picture must have detail of its
        // own, yet stay close to the plain one in its grey values.
        QVERIFY(picture_checks::unevenInkBlocks(doubled, Qt::white) > 0.4);
        QVERIFY(picture_checks::meanGreyDifference(plain, doubled) < 6.0);
        const QImage shown = form().Image1->shownImage(2);
        QCOMPARE(shown.size(), doubled.size());
        QCOMPARE(qAlpha(shown.pixel(0, shown.height() - 1)), 0);
    }

    // After a new separator is read, the tables are checked only once the focus has gone to the
    // plot window and back, which is what refills them.
    void tablesFollowTheDecimalSeparator() {
        platform::Application::setSeparatorSource([] { return ','; });
        platform::Application::readDecimalSeparator();
        activatePlotThenMain();
        checkTables(',');
        // The point is restored because the later tests compare with texts that use it.
        platform::Application::setSeparatorSource([] { return '.'; });
        platform::Application::readDecimalSeparator();
        activatePlotThenMain();
        checkTables('.');
    }

    // Every value cell opens to the double behind its text: n as the running
    // double holds it, the term against e. On hover, from the keyboard's
    // context menu for the current cell, and not once its text is changed.
    void cellsExplainTheDoublesBehindTheirTexts() {
        auto* g1 = form().StringGrid1;
        auto* g2 = form().StringGrid2;
        auto* explained2 = platform::ExplainedGrid::of(g2);
        // Row 615 is the last one before the values drop to 1. Its term is about 7.376, so the
        // error against e is 4.66; doubles of that size lie 2^-50 apart, and 4.66 / 2^-50 gives
        // the 5.24E15 units expected below.
        const platform::ExplanationTexts* sawtooth = explained2->textsOf(1, 615);
        QVERIFY(sawtooth);
        const QString sawtoothText = QString::fromStdString(sawtooth->text);
        QVERIFY2(sawtoothText.contains(QStringLiteral(
                     "Přesná hodnota: 7.37565420379269998107929495745338499546051025390625\n")),
                 qPrintable(sawtoothText));
        QVERIFY(sawtoothText.contains(QStringLiteral(
            "Chyba proti e: 4.66, tj. 5.24E15 jednotek v posledním místě (ulp)")));
        // Row 9 holds n = 10^25, which no double can represent; the text must show the
        // neighbouring double that is really stored.
        const platform::ExplanationTexts* n9 = platform::ExplainedGrid::of(g1)->textsOf(0, 9);
        QVERIFY(n9 && QString::fromStdString(n9->text).contains(
                          QStringLiteral("Přesná hodnota: 10000000000000000905969664\n")));
        // The header cells hold no number and so have no explanation.
        QVERIFY(!explained2->textsOf(0, 0) && !explained2->textsOf(1, 0));

        // Hovering over the first value of table 2.
        g2->setTopRow(1);
        // The model leaves out the header row, so its row 0 is grid row 1, the first value row.
        const QRect cell = g2->visualRect(g2->model()->index(0, 1));
        // The event is sent straight to the viewport, which avoids waiting for the tooltip delay.
        // For this value the error is -0.000994, and doubles between 2 and 4 lie 2^-51 apart,
        // hence -2.24E12 units.
        QHelpEvent hover(QEvent::ToolTip, cell.center(), g2->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(g2->viewport(), &hover);
        QVERIFY2(QToolTip::text().contains(QStringLiteral(
                     "Přesná hodnota: 2.71728821450559099304200572078116238117218017578125\n")),
                 qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(QStringLiteral("Chyba proti e: -0.000994, tj. -2.24E12")));
        QToolTip::hideText();

        // The Menu key on the current cell: "Kopírovat" and the entry.
        g2->setFocus();
        g2->selectCell(1, 615);
        // The point (5, 5) lies in the fixed header cell, so an entry for row 615 can only come
        // from the current cell, as the keyboard reason demands.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5));
        QApplication::sendEvent(g2, &menuKey);
        // The menu is already open when sendEvent returns, so it can be reached as the active
        // popup and operated from here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        auto* entry = menu->findChild<QAction*>(QStringLiteral("ExactValueAction"));
        QVERIFY(entry && entry->isEnabled());
        QCOMPARE(entry->text(), QStringLiteral("Přesná hodnota…"));
        entry->trigger();
        menu->close();
        auto* panel = form().findChild<QDialog*>(QStringLiteral("ExactValuePanel"));
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->findChild<QPlainTextEdit*>()->toPlainText().contains(
            QStringLiteral("7.37565420379269998107929495745338499546051025390625")));
        panel->reject();

        // A cell whose text is no longer the one written explains nothing.
        g2->setCell(1, 615, QStringLiteral("x"));
        QVERIFY(!explained2->textsOf(1, 615));
        QApplication::sendEvent(g2, &menuKey);
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The entry stays in the menu but is disabled.
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("ExactValueAction"))->isEnabled());
        menu->close();
        // Refilling the tables writes the original text again, and the explanation has to return
        // with it.
        activatePlotThenMain();
        QVERIFY(explained2->textsOf(1, 615));
        // Puts the selection and the scroll position back at the top for the tests that follow.
        g2->selectCell(1, 1);
        g2->setTopRow(1);
    }

    // "Průběh chyby…" of a value cell of table 1: the column's history along
    // n, the cells' own texts, rounding taking over at n = 10^10; the n
    // column has none.
    void valueCellsShowTheHistoryOfTheirColumn() {
        // Opens the history from the second value row by way of the keyboard menu, as the previous
        // test does for the exact value.
        auto* g1 = form().StringGrid1;
        g1->setFocus();
        g1->selectCell(1, 2);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5));
        QApplication::sendEvent(g1, &menuKey);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        auto* entry = menu->findChild<QAction*>(QStringLiteral("HistoryAction"));
        QVERIFY(entry && entry->isEnabled());
        QCOMPARE(entry->text(), QStringLiteral("Průběh chyby…"));
        entry->trigger();
        menu->close();
        auto* panel = form().findChild<QDialog*>(QStringLiteral("ExactValuePanel"));
        QVERIFY(panel && panel->isVisible());
        // Both menu entries lead to a panel of the same name; the history is its second tab and
        // must be the one in front.
        QCOMPARE(panel->findChild<QTabWidget*>(QStringLiteral("ExactValueTabs"))->currentIndex(), 1);
        auto* rows = panel->findChild<QTableWidget*>(QStringLiteral("HistoryRows"));
        // The history has a row for each grid row except the header, so grid row r is found at r -
        // 1.
        QCOMPARE(rows->rowCount(), g1->rowCount() - 1);
        for (int r = 1; r < g1->rowCount(); ++r) {
            QCOMPARE(rows->item(r - 1, 0)->text(), g1->cell(0, r));
            QCOMPARE(rows->item(r - 1, 1)->text(), g1->cell(1, r));
        }
        // The plot's conclusion is read from its accessible description, which can be compared as
        // text where a drawing cannot.
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("HistoryPlot"))
                    ->accessibleDescription()
                    .endsWith(QStringLiteral("od n ≈ 10¹⁰ převládá zaokrouhlení.")));
        panel->reject();

        auto* explained1 = platform::ExplainedGrid::of(g1);
        // A history exists for a value cell, but not for the n column or for a header.
        QVERIFY(explained1->historyOf(1, 5));
        QVERIFY(!explained1->historyOf(0, 2));
        QVERIFY(!explained1->historyOf(1, 0));
        g1->selectCell(1, 1);
    }

    // One value and one header are spoiled, since the refill must write the header row as well as
    // the numbers.
    void comingBackFromThePlotWindowRefillsTheTables() {
        form().StringGrid1->setCell(1, 3, QStringLiteral("x"));
        form().StringGrid2->setCell(0, 0, QStringLiteral("x"));
        activatePlotThenMain();
        checkTables('.');
    }

    void comingBackFromAnotherProgramDoesNot() {
        // The focus must have settled on the main window first; a change still under way could mix
        // with the signals sent by hand below.
        QTRY_COMPARE(QGuiApplication::focusWindow(), form().windowHandle());
        form().StringGrid1->setCell(1, 3, QStringLiteral("x"));
        // The program loses the focus and gets it back on the main window.
        emit qGuiApp->focusWindowChanged(nullptr);
        // Here the focus comes from no window at all and not from the plot window, so the spoiled
        // cell must survive.
        emit qGuiApp->focusWindowChanged(form().windowHandle());
        QCOMPARE(form().StringGrid1->cell(1, 3), QStringLiteral("x"));
        // The round trip through the plot window repairs the spoiled cell for the later tests.
        activatePlotThenMain();
        checkTables('.');
    }

    // The drawing is compared with an independently computed picture in which the text cells are
    // masked, because glyphs depend on the font.
    void grafDrawsExactlyTheExpectedPixels() {
        const QImage first = clickGraf();
        QVERIFY(plot().isVisible());
        QCOMPARE(first.size(), QSize(1000, 500));
        QCOMPARE(first.format(), QImage::Format_BGR888);

        const plotref::GraphPicture expected = plotref::expectedGraphPicture();
        // The differing pixels are joined into one message, so a failure shows where they are and
        // not merely that there are some.
        const std::string differences = plotref::joined(expected.plot.differences(first));
        QVERIFY2(differences.empty(), differences.c_str());
        // The power labels are there (their glyphs are not compared).
        for (const QRect& cell : expected.powerLabelCells) {
            bool inked = false;
            // A label cell may reach past the edge of the bitmap; the intersection keeps the pixel
            // reads inside it.
            const QRect inside = cell & first.rect();
            for (int y = inside.top(); y <= inside.bottom() && !inked; ++y)
                for (int x = inside.left(); x <= inside.right() && !inked; ++x)
                    inked = plotref::pixelAt(first, x, y) != plotref::kWhite;
            QVERIFY2(inked, qPrintable(QStringLiteral("no ink at %1,%2").arg(cell.x()).arg(cell.y())));
        }
        // The plot window is left with graph 2's world and points.
        QCOMPARE(plot().XMax, 2e19);
        // This point lies beyond the right end of the world: 4.085e19 against 2e19 maps to about
        // column 2042 of 1000. The points are kept as computed and only the drawing is cut off.
        QCOMPARE(plot().Points[797].X, 40849999997941317632.0);

        // A second click must give the same picture over the first. Whole images are compared
        // here, including the text that the masks above leave out.
        const QImage second = clickGraf();
        QVERIFY(second == first);
    }

    // On a scaled screen (the suite runs again with QT_SCALE_FACTOR=2) each
    // computed pixel of the plot shows as a block of whole device pixels,
    // never smoothed; unscaled it shows as it is.
    void plotIsEnlargedWithoutSmoothing() {
        // The bitmap is the one left by the previous test. The ratio is 1 on a plain screen, where
        // the enlargement below changes nothing.
        const qreal ratio = plot().Image1->devicePixelRatioF();
        const QImage& bitmap = plot().Image1->bitmap();
        QCOMPARE(bitmap.size(), QSize(1000, 500));
        const QImage painted =
            plot().Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(painted.size(), bitmap.size() * ratio);
        // The fast transformation repeats pixels without blending, which is the look required.
        // Both images are converted to one format because QImage treats images of different
        // formats as unequal.
        const QImage enlarged = bitmap.scaled(bitmap.size() * ratio, Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
        QVERIFY(painted == enlarged);
    }

    // Each key must produce one click of its own, hence the count of two.
    void grafAnswersTheKeyboard() {
        QSignalSpy clicked(form().Button1, &QPushButton::clicked);
        form().Button1->setFocus();
        QTest::keyClick(form().Button1, Qt::Key_Space);
        QTest::keyClick(form().Button1, Qt::Key_Return);
        QCOMPARE(clicked.count(), 2);
    }

    // The bitmap before closing is compared with a fresh drawing afterwards, which shows that the
    // window object survived and can be shown again.
    void closingThePlotWindowOnlyHidesIt() {
        const QImage before = plot().Image1->bitmap().copy();
        QVERIFY(plot().close());
        QVERIFY(!plot().isVisible());
        QVERIFY(form().isVisible());
        const QImage after = clickGraf();
        QVERIFY(plot().isVisible());
        QVERIFY(after == before);
    }

    // Positions include a grid line of one pixel: column 1 starts at 150 + 1 and row 1 at 25 + 1.
    void gridsScrollUnderTheFixedRowAndColumn() {
        platform::StringGrid* grid = form().StringGrid2;
        QCOMPARE(grid->cellRect(0, 0), QRect(0, 0, 150, 25));
        QCOMPARE(grid->cellRect(1, 1), QRect(151, 26, 150, 25));
        grid->setTopRow(700);
        QCOMPARE(grid->topRow(), 700);
        QCOMPARE(grid->cellRect(0, 0), QRect(0, 0, 150, 25));
        // Row 700 now takes the place that row 1 had, directly under the fixed row.
        QCOMPARE(grid->cellRect(0, 700), QRect(0, 26, 150, 25));
        // A row scrolled out of view is reported as an empty rectangle.
        QVERIFY(grid->cellRect(1, 1).isEmpty());
        // The last row can be scrolled into view, not further.
        grid->setTopRow(800);
        // Index 800 is one past the last row, so the request has to be limited until row 799 is
        // still in view.
        QVERIFY(!grid->cellRect(1, 799).isEmpty());
        QVERIFY(grid->verticalScrollBar()->isVisible());
        // Table 1 needs no scroll bar: 15 rows of 25 pixels with their lines take 390 of its 401
        // pixels.
        QVERIFY(!form().StringGrid1->verticalScrollBar()->isVisible());

        // Cells are selected by a click, not edited by typing.
        grid->setTopRow(1);
        const QRect cell = grid->cellRect(1, 3);
        // cellRect counts from the corner of the grid, while the click needs a point of the
        // viewport.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->viewportPoint(cell.center()));
        QCOMPARE(grid->col(), 1);
        QCOMPARE(grid->row(), 3);
        const QString text = grid->cell(1, 3);
        QTest::keyClicks(grid, "123");
        QCOMPARE(grid->cell(1, 3), text);
        // Shift with an arrow key extends the selection and moves the current cell to row 4, which
        // is why the click on a fixed cell below must still find row 4.
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid->selection(), QRect(QPoint(1, 3), QPoint(1, 4)));
        // The fixed cells are never selected.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->viewportPoint(grid->cellRect(0, 5).center()));
        QCOMPARE(grid->row(), 4);
    }

    // A screen reader reads each grid as a table: row 0 as the column
    // headers, every further row with its texts.
    void gridsAreAccessibleTables() {
        // The accessible table has one row fewer than the grid, because row 0 is given as column
        // descriptions; grid row r is therefore accessible row r - 1.
        for (platform::StringGrid* grid : {form().StringGrid1, form().StringGrid2}) {
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
            QVERIFY(table && table->tableInterface());
            QCOMPARE(table->role(), QAccessible::Table);
            QVERIFY(!table->text(QAccessible::Name).isEmpty());
            QAccessibleTableInterface* cells = table->tableInterface();
            QCOMPARE(cells->rowCount(), grid->rowCount() - 1);
            QCOMPARE(cells->columnCount(), 2);
            QCOMPARE(cells->columnDescription(0), QStringLiteral("n"));
            QCOMPARE(cells->columnDescription(1), QStringLiteral("e"));
            for (int row = 1; row < grid->rowCount(); ++row) {
                for (int col = 0; col < 2; ++col) {
                    QAccessibleInterface* cell = cells->cellAt(row - 1, col);
                    QVERIFY(cell);
                    QCOMPARE(cell->text(QAccessible::Name), grid->cell(col, row));
                }
            }
        }
        // Checks one cell against the reference text itself, so that the comparison does not rest
        // on the grid's own contents alone.
        QCOMPARE(QAccessible::queryAccessibleInterface(form().StringGrid1)->tableInterface()
                     ->cellAt(6, 1)->text(QAccessible::Name),
                 QString::fromLatin1(kTable1[6].value));
        // The two windows share their title but not their names.
        const QString mainName =
            QAccessible::queryAccessibleInterface(&form())->text(QAccessible::Name);
        const QString plotName =
            QAccessible::queryAccessibleInterface(&plot())->text(QAccessible::Name);
        QVERIFY(!mainName.isEmpty() && !plotName.isEmpty());
        QVERIFY(mainName != plotName);
        QAccessibleInterface* formula = QAccessible::queryAccessibleInterface(form().Image1);
        QCOMPARE(formula->role(), QAccessible::Graphic);
        QVERIFY(!formula->text(QAccessible::Name).isEmpty());
        // A picture says nothing to a screen reader, so its description must spell out the
        // formula.
        QVERIFY(formula->text(QAccessible::Description).contains(QStringLiteral("(1 + 1/n)^n")));
        QAccessibleInterface* graph = QAccessible::queryAccessibleInterface(plot().Image1);
        QCOMPARE(graph->role(), QAccessible::Graphic);
        QVERIFY(graph->text(QAccessible::Description).contains(QStringLiteral("Graf 2")));
    }

    // Tab leaves a grid for the next control, as in any window.
    void tabMovesFromGridToGridToGraf() {
        // Keyboard focus is only reported for a widget in the active window, so the window is
        // activated and awaited first.
        form().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form()));
        form().StringGrid1->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form().StringGrid1));
        QTest::keyClick(form().StringGrid1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form().StringGrid2));
        QTest::keyClick(form().StringGrid2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form().Button1));
    }

    // Each row ends with a line break, the last one included, and the cells within a row are
    // separated by tabs.
    void ctrlCCopiesTheSelectedCellsAsTabSeparatedText() {
        platform::StringGrid* grid = form().StringGrid1;
        grid->setFocus();
        grid->selectCell(1, 2);
        // The third argument extends the selection from the cell chosen before, here to rows 2 to
        // 4.
        grid->selectCell(1, 4, true);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("%1\n%2\n%3\n")
                     .arg(grid->cell(1, 2), grid->cell(1, 3), grid->cell(1, 4)));
        // A range over two columns: the cells of a row joined by tabs.
        platform::StringGrid* wide = form().StringGrid2;
        // A third column is added for a moment to get a range two columns wide. Its cell in row 6
        // stays empty and must still give its tab.
        wide->setColCount(3);
        wide->setCell(2, 5, QStringLiteral("x"));
        wide->selectCell(1, 5);
        wide->selectCell(2, 6, true);
        QCOMPARE(wide->selectedText(), QStringLiteral("%1\tx\n%2\t\n")
                                           .arg(wide->cell(1, 5), wide->cell(1, 6)));
        // The grid goes back to two columns, the layout the program gave it.
        wide->setColCount(2);
        QCOMPARE(wide->colCount(), 2);
    }

    // Last: it runs the event loop until the program ends.
    void closingTheMainWindowEndsTheProgram() {
        // The plot window must still be open: closing the main window has to end the program even
        // with another window showing.
        QVERIFY(plot().isVisible());
        QSignalSpy lastClosed(qGuiApp, &QGuiApplication::lastWindowClosed);
        bool timedOut = false;
        // The close is queued, so it happens inside the event loop started below and can end that
        // loop.
        QTimer::singleShot(0, &form(), [this] { form().close(); });
        // Ends the loop after five seconds if closing did not, so that a failure is reported
        // instead of hanging the run.
        QTimer::singleShot(5000, qApp, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        const int code = QApplication::exec();
        QVERIFY(!timedOut);
        QCOMPARE(code, 0);
        QCOMPARE(lastClosed.count(), 1);
        QVERIFY(!form().isVisible());
    }

    // The windows are destroyed here, while the application object still exists, because widgets
    // must not outlive it.
    void cleanupTestCase() { program.reset(); }
};

// The platform name has to be in the environment before the application object is built, since Qt
// chooses its platform then; a value already set is kept. The test object is declared after the
// application and so is destroyed before it. The result of qExec becomes the exit code, zero when
// no test failed.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    EulerWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
