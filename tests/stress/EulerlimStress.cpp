// SPDX-License-Identifier: GPL-3.0-or-later
// The two windows of eulerlim under a long random series of user actions:
// "Graf" clicked with the mouse or pressed from the keyboard, the focus moved
// between the main and the plot window, the plot window closed, table cells
// scribbled over, the regional decimal separator changed. After every action
// the plot bitmap is exactly the picture of the first "Graf" (drawing it
// again over itself changes nothing), and the tables hold exactly the texts
// of the limit tables in the separator of their last filling.

#include <QElapsedTimer>
#include <QPointer>
#include <QWindow>
#include <QTest>

#include <map>
#include <memory>
#include <tuple>

#include "common/NumberText.h"
#include "eulerlim/EulerProgram.h"
#include "eulerlim/LimitTables.h"
#include "platform/Application.h"
#include "platform/ErrorHandler.h"
#include "tests/eulerlim/GraphReference.h"
#include "tests/stress/StressSupport.h"

using eulerlim::EulerProgram;

namespace {

// QVERIFY2 forms its message even when the check holds; this forms it only
// for a failure.
#define CHECK(condition, message)                     \
    do {                                              \
        if (!(condition)) QFAIL(qPrintable(message)); \
    } while (false)

using Texts = std::vector<QStringList>;  // per row: the texts of the two columns

Texts textsOf(const eulerlim::Table& table) {
    Texts texts;
    for (const auto& row : table) {
        texts.push_back({QString::fromStdString(row[0]), QString::fromStdString(row[1])});
    }
    return texts;
}

Texts textsOf(const platform::StringGrid* grid) {
    Texts texts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        texts.push_back({grid->cell(0, row), grid->cell(1, row)});
    }
    return texts;
}

// The first row at which two tables differ, or -1.
int firstDifference(const Texts& a, const Texts& b) {
    for (std::size_t row = 0; row < std::max(a.size(), b.size()); ++row) {
        if (row >= a.size() || row >= b.size() || a[row] != b[row]) return static_cast<int>(row);
    }
    return -1;
}

}  // namespace

class EulerlimStress : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EulerProgram> program;
    QStringList errors;
    // The limit tables as the pure computation gives them, by separator.
    std::map<char, std::pair<Texts, Texts>> expectedTables;
    // What the tables must show: the limit tables in the separator of their
    // last filling, with the cells scribbled over since then.
    char tableSeparator = '.';
    std::map<std::tuple<int, int, int>, QString> scribbles;  // grid, column, row
    QPointer<QWindow> lastFocus;
    int fillings = 0;
    QImage picture;  // the plot bitmap after the first "Graf"

    // The rule of the main window's activation: the focus comes to it from
    // another window of the program (or at start-up); a focus lost to
    // another program and regained on the same window does not count.
    void followFocus(QWindow* now) {
        if (!now) return;
        if (now == form().windowHandle() && lastFocus != now) {
            tableSeparator = GetDecimalSeparator();
            scribbles.clear();
            ++fillings;
        }
        lastFocus = now;
    }

    void scribble(int grid, int col, int row, const QString& text) {
        (grid == 1 ? form().StringGrid1 : form().StringGrid2)->setCell(col, row, text);
        scribbles[{grid, col, row}] = text;
    }

    eulerlim::TForm1& form() { return program->Form1; }
    eulerlim::TDraw2D& plot() { return program->Draw2DWindow; }

    const std::pair<Texts, Texts>& tablesFor(char separator) {
        auto found = expectedTables.find(separator);
        if (found == expectedTables.end()) {
            const char current = GetDecimalSeparator();
            SetDecimalSeparator(separator);
            found = expectedTables
                        .emplace(separator, std::make_pair(textsOf(eulerlim::LimitTable1()),
                                                           textsOf(eulerlim::LimitTable2())))
                        .first;
            SetDecimalSeparator(current);
        }
        return found->second;
    }

    void useSeparator(char separator) {
        platform::Application::setSeparatorSource([separator] { return separator; });
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(GetDecimalSeparator(), separator);
    }

    // The focus goes to the plot window (when it is on screen) and back to
    // the main window.
    void activatePlotThenMain() {
        if (plot().isVisible()) {
            plot().activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&plot()));
        }
        form().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form()));
    }

    void pressGraf(stress::Random& random) {
        switch (random.below(3)) {
            case 0:
                form().Button1->setFocus();
                QTest::keyClick(form().Button1, random.percent(50) ? Qt::Key_Space : Qt::Key_Return);
                break;
            default: QTest::mouseClick(form().Button1, Qt::LeftButton); break;
        }
        QCoreApplication::processEvents();
        QVERIFY(plot().isVisible());
    }

    void checkEverything(const QString& label) {
        auto [table1, table2] = tablesFor(tableSeparator);
        for (const auto& [cell, text] : scribbles) {
            const auto [grid, col, row] = cell;
            (grid == 1 ? table1 : table2)[row][col] = text;
        }
        const int row1 = firstDifference(textsOf(form().StringGrid1), table1);
        CHECK(row1 < 0, label + QStringLiteral(": StringGrid1 differs in row %1").arg(row1));
        const int row2 = firstDifference(textsOf(form().StringGrid2), table2);
        CHECK(row2 < 0, label + QStringLiteral(": StringGrid2 differs in row %1").arg(row2));
        if (!picture.isNull()) {
            CHECK(plot().Image1->bitmap() == picture, label + ": the plot bitmap changed");
        }
        CHECK(errors.isEmpty(), label + ": error " + errors.join(", "));
        const QString departure = stress::controlDeparture(stress::floatingPointState());
        CHECK(departure.isEmpty(), label + ":" + departure);
        QVERIFY(form().isVisible() && form().Button1->isEnabled());
    }

private slots:
    void initTestCase() {
        platform::setErrorReporter(
            [this](const QString&, const QString& message) { errors << message; });
        platform::Application::setSeparatorSource([] { return '.'; });
        platform::Application::readDecimalSeparator();
        program = std::make_unique<EulerProgram>();
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                [this](QWindow* now) { followFocus(now); });
        program->start();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form()));
        QTRY_VERIFY(!form().StringGrid2->cell(1, 799).isEmpty());
    }

    void cleanupTestCase() {
        program.reset();
        platform::setErrorReporter({});
        platform::Application::setSeparatorSource({});
    }

    // The first "Graf" draws the lesson's picture; every later one draws it
    // again over itself, whatever happened in between.
    void grafAndActivationsInAnyOrder() {
        const uint64_t seed = stress::seedFromEnvironment(20240619);
        stress::Random random(seed);
        QElapsedTimer timer;
        timer.start();

        checkEverything(QStringLiteral("start-up"));
        pressGraf(random);
        picture = plot().Image1->bitmap().copy();
        const plotref::GraphPicture expected = plotref::expectedGraphPicture();
        const std::string differences = plotref::joined(expected.plot.differences(picture));
        QVERIFY2(differences.empty(), differences.c_str());

        constexpr int kActions = 600;
        std::map<QString, int> counts;
        for (int i = 0; i < kActions; ++i) {
            QString action;
            const int roll = random.below(100);
            if (roll < 35) {
                action = QStringLiteral("Graf");
                pressGraf(random);
            } else if (roll < 60) {
                action = QStringLiteral("plot window, then main window");
                activatePlotThenMain();
            } else if (roll < 70) {
                action = QStringLiteral("plot window");
                if (plot().isVisible()) {
                    plot().activateWindow();
                    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&plot()));
                }
            } else if (roll < 77) {
                action = QStringLiteral("close the plot window");
                plot().close();
                QVERIFY(!plot().isVisible());
                QVERIFY(form().isVisible());
            } else if (roll < 82) {
                // Cells scribbled over come back with the next activation.
                action = QStringLiteral("scribble, then plot and main window");
                scribble(1, random.below(2), random.below(15), QStringLiteral("x"));
                scribble(2, random.below(2), random.below(800), QString());
                activatePlotThenMain();
            } else if (roll < 86) {
                action = QStringLiteral("scribble");
                scribble(random.between(1, 2), random.below(2), random.below(15),
                         QStringLiteral("typed"));
            } else if (roll < 90) {
                // The focus goes to another program and comes back to the
                // window that had it, as the platform reports it.
                action = QStringLiteral("another program and back");
                QWindow* const focus = QGuiApplication::focusWindow();
                emit qGuiApp->focusWindowChanged(nullptr);
                if (focus) emit qGuiApp->focusWindowChanged(focus);
            } else if (roll < 95) {
                action = QStringLiteral("new separator, then plot and main window");
                useSeparator(GetDecimalSeparator() == '.' ? ',' : '.');
                activatePlotThenMain();
            } else {
                action = QStringLiteral("scroll and select");
                form().StringGrid2->setTopRow(random.between(1, 799));
                form().StringGrid2->selectCell(1, random.between(1, 799));
            }
            ++counts[action];
            checkEverything(QStringLiteral("seed %1 action %2 (%3)").arg(seed).arg(i).arg(action));
            if (QTest::currentTestFailed()) return;
        }
        QString summary;
        for (const auto& [action, count] : counts) summary += QStringLiteral(" %1 x %2;").arg(count).arg(action);
        qInfo("%d actions in %lld ms, %d fillings of the tables:%s", kActions, timer.elapsed(),
              fillings, qPrintable(summary));
        useSeparator('.');
    }
};

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    EulerlimStress test;
    return QTest::qExec(&test, argc, argv);
}

#include "EulerlimStress.moc"
