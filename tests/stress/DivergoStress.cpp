// SPDX-License-Identifier: GPL-3.0-or-later
// The harmonic window of divergo under a long series of commands: hundreds
// of "Je sčítání komutativní?" clicks with random texts in EditN, typed or
// pasted, some under a changed decimal separator; then stagnation runs during
// whose reports both buttons are clicked at random, runs nested in runs,
// refused texts among the clicks, and the window closed in the middle.
//
// Every command ends with the exact texts or the exact message: the sums as
// the pure computation gives them for the N that the strict reader takes
// from the field, the refusal quoting the field's text as it stands, each
// report of every run in its order and the final texts of every run. After
// each error the floating-point units are back in the programs' environment.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QTest>

#include <memory>
#include <vector>

#include "common/NumberText.h"
#include "divergo/HarmonicSums.h"
#include "divergo/SeriesLab.h"
#include "platform/Application.h"
#include "platform/ErrorHandler.h"
#include "tests/divergo/StagnationTexts.h"
#include "tests/stress/StressSupport.h"

using divergo::TForm1;

namespace {

// QVERIFY2 forms its message even when the check holds; this forms it only
// for a failure.
#define CHECK(condition, message)                     \
    do {                                              \
        if (!(condition)) QFAIL(qPrintable(message)); \
    } while (false)

// Accepted N above this are left out: they only make a case long.
constexpr int32_t kLargestN = 200000;

using divergo_texts::expectedRun;
using divergo_texts::RunTexts;
using divergo_texts::Shown;
using divergo_texts::textsOf;

struct Report {
    QString message;
    stress::FloatingPointState state;  // as the error handler left the units
};

// Delivered at every dispatch of pending events, it calls `onEvents` and
// posts itself again first, so that it also comes round inside runs started
// from `onEvents`.
class EventProbe : public QObject {
public:
    std::function<void()> onEvents;

    void start() {
        running_ = true;
        post();
    }
    void stop() { running_ = false; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kProbeEvent) return QObject::event(e);
        if (!running_) return true;
        post();
        if (onEvents) onEvents();
        return true;
    }

private:
    static constexpr QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::User + 7);
    void post() { QCoreApplication::postEvent(this, new QEvent(kProbeEvent)); }
    bool running_ = false;
};

}  // namespace

class DivergoStress : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    QList<Report> reports;
    // What EditZleva and EditZprava must show.
    QString left, right;
    int refused = 0, summed = 0;

    // The stagnation runs under way, innermost last, each with the number of
    // texts it has shown so far (its reports, then its final texts).
    std::vector<int> runs;
    int runsStarted = 0;
    int textsShown = 0;  // by all runs together
    QString runFault;  // the first wrong text a run showed

    // A new pair of texts in EditSecteno and EditSoucet (the run writes the
    // sum last): it must be the next one of the innermost run.
    void onRunShows() {
        ++textsShown;
        const Shown now{form->EditSecteno->text(), form->EditSoucet->text()};
        if (runs.empty()) {
            if (runFault.isEmpty()) runFault = "texts shown outside a run: " + now.first;
            return;
        }
        int& shown = runs.back();
        const RunTexts& run = expectedRun();
        const int count = static_cast<int>(run.reports.size());
        const Shown wanted = shown < count ? run.reports[shown] : run.last;
        if (now != wanted && runFault.isEmpty()) {
            runFault = QStringLiteral("run %1, text %2: shows %3 %4, wanted %5 %6")
                           .arg(runs.size()).arg(shown).arg(now.first, now.second,
                                                            wanted.first, wanted.second);
        }
        if (++shown > count) runs.pop_back();  // the final texts: the run has ended
    }

    // The text goes into EditN and "Je sčítání komutativní?" is clicked; the
    // sums or the refusal must be exact. A text whose N would only make the
    // case long is left out (false).
    bool orderCase(const QString& label, const QString& text, stress::Random& random) {
        const QString kept = stress::textAsKept(form->EditN, text);
        int32_t errorPos = 0;
        const int32_t n = ParseIntLenient(kept.toStdString(), errorPos);
        if (errorPos == 0 && n > kLargestN) return false;

        const stress::Entry entry = stress::enterText(form->EditN, text, random);
        const QString name = label +
                             (entry == stress::Entry::Typed ? QStringLiteral(" typed '")
                                                            : QStringLiteral(" pasted '")) +
                             stress::printable(text) + "'";
        const qsizetype reportsBefore = reports.size();
        [&] {
            CHECK(form->EditN->text() == kept,
                  name + ": field holds '" + stress::printable(form->EditN->text()) + "'");
            QTest::mouseClick(form->Button2, Qt::LeftButton);

            if (errorPos == 0) {
                left = QString::fromStdString(FormatGeneral(divergo::SumFromLeft(n)));
                right = QString::fromStdString(FormatGeneral(divergo::SumFromRight(n)));
                ++summed;
                CHECK(reports.size() == reportsBefore,
                      name + ": unexpected error " + reports.last().message);
            } else {
                ++refused;
                CHECK(reports.size() == reportsBefore + 1, name + ": no single report");
                // The field's text exactly as it stands, blanks, controls
                // and all, between the quotes.
                const QString message = "'" + kept + "' is not a valid integer value.";
                CHECK(reports.last().message == message,
                      name + ": message '" + stress::printable(reports.last().message) + "'");
                const QString after = stress::environmentDeparture(reports.last().state);
                CHECK(after.isEmpty(), name + ": after the error" + after);
            }
            CHECK(form->EditZleva->text() == left && form->EditZprava->text() == right,
                  name + ": shows " + form->EditZleva->text() + " " + form->EditZprava->text() +
                      ", wanted " + left + " " + right);
            CHECK(form->EditN->text() == kept, name + ": EditN changed");
            const QString departure = stress::controlDeparture(stress::floatingPointState());
            CHECK(departure.isEmpty(), name + ":" + departure);
            QVERIFY(form->isVisible() && form->Button1->isEnabled() &&
                    form->Button2->isEnabled() && form->EditN->isEnabled());
        }();
        return true;
    }

    // A new decimal separator, announced as the platform announces changed
    // regional settings.
    void changeSeparator(char separator) {
        platform::Application::setSeparatorSource([separator] { return separator; });
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(GetDecimalSeparator(), separator);
    }

    // The lesson's N = 22, independent of the computation used as reference.
    void checkTheLesson(stress::Random& random) {
        if (!orderCase(QStringLiteral("lesson"), QStringLiteral("22"), random)) return;
        const QString point{QLatin1Char(GetDecimalSeparator())};
        QCOMPARE(form->EditZleva->text(), "3" + point + "69081325021727");
        QCOMPARE(form->EditZprava->text(), "3" + point + "69081325021728");
    }

    // Clicks "Je harm. řada konvergentní?" and follows the run it starts.
    void startRun() {
        runs.push_back(0);
        ++runsStarted;
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }

    // What may happen at a report of a run: a click on either button
    // (N typed first), a close of the window.
    struct Plan {
        int orderPercent = 8;
        int nestedPercent = 2;
        int nestedLimit = 2;  // runs started inside runs, over the whole test
        int deepest = 2;      // runs under way at once
        bool closeOnce = false;
    };

    // Drives one top-level run (and all that happens at its reports) and
    // checks that every run ends with its final texts.
    void runWithCommands(const Plan& plan, stress::Random& random, const QString& label,
                         bool* closeAsked = nullptr) {
        EventProbe probe;
        int lastSeen = textsShown;
        int nestedStarted = 0;
        probe.onEvents = [&] {
            if (runs.empty() || QTest::currentTestFailed()) return;
            // Act once per report: when a new text has been shown.
            if (textsShown == lastSeen) return;
            lastSeen = textsShown;

            const int shown = runs.back();  // the report just shown is number shown - 1
            const int count = static_cast<int>(expectedRun().reports.size());
            if (random.percent(plan.orderPercent)) {
                while (!orderCase(label + QStringLiteral(" at report %1 of run %2")
                                              .arg(shown).arg(runs.size()),
                                  stress::randomNumberText(random), random)) {
                }
            }
            // A run started at the first or last report would show texts
            // equal to those already there; the fields would not change.
            if (shown > 1 && shown < count && nestedStarted < plan.nestedLimit &&
                static_cast<int>(runs.size()) < plan.deepest &&
                random.percent(plan.nestedPercent)) {
                ++nestedStarted;
                const std::size_t depth = runs.size();
                startRun();
                CHECK(runs.size() == depth, label + ": the nested run did not end");
            }
            if (plan.closeOnce && closeAsked && !*closeAsked && random.percent(2)) {
                *closeAsked = true;
                // As the window system closes it: held back while runs go on.
                CHECK(!form->windowHandle()->close(), label + ": closed during a run");
                CHECK(form->isVisible(), label + ": hidden during a run");
            }
        };
        probe.start();
        startRun();
        probe.stop();
        QVERIFY2(runFault.isEmpty(), qPrintable(label + ": " + runFault));
        QVERIFY2(runs.empty(), qPrintable(label + ": a run did not end"));
        QCOMPARE(form->EditSecteno->text(), expectedRun().last.first);
        QCOMPARE(form->EditSoucet->text(), expectedRun().last.second);
    }

private slots:
    void initTestCase() {
        const RunTexts& run = expectedRun();
        QCOMPARE(run.reports.size(), std::size_t{209});
        QCOMPARE(run.last, Shown("2097152", "15.40368271"));
    }

    void init() {
        platform::Application::setSeparatorSource([] { return '.'; });
        platform::Application::readDecimalSeparator();
        reports.clear();
        refused = summed = 0;
        runs.clear();
        runsStarted = 0;
        textsShown = 0;
        runFault.clear();
        left = QStringLiteral("EditZleva");
        right = QStringLiteral("EditZprava");
        platform::setErrorReporter([this](const QString&, const QString& message) {
            reports.append({message, stress::floatingPointState()});
        });
        form = std::make_unique<TForm1>();
        connect(form->EditSoucet, &QLineEdit::textChanged, this, [this] { onRunShows(); });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        form.reset();
        platform::setErrorReporter({});
        platform::Application::setSeparatorSource({});
    }

    void edgeTexts() {
        stress::Random random(stress::seedFromEnvironment(1));
        QElapsedTimer timer;
        timer.start();
        const QStringList texts = stress::edgeNumberTexts();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (!orderCase(QStringLiteral("edge %1").arg(i), texts[i], random)) continue;
            if (QTest::currentTestFailed()) return;
            checkTheLesson(random);
            if (QTest::currentTestFailed()) return;
        }
        qInfo("edge texts: %d sums, %d refusals in %lld ms", summed, refused, timer.elapsed());
    }

    void randomTexts() {
        const uint64_t seed = stress::seedFromEnvironment(20240611);
        stress::Random random(seed);
        QElapsedTimer timer;
        timer.start();
        constexpr int kCases = 800;
        for (int i = 0; i < kCases; ++i) {
            if (random.percent(4)) {
                changeSeparator(GetDecimalSeparator() == '.' ? ',' : '.');
            }
            const QString label = QStringLiteral("seed %1 case %2").arg(seed).arg(i);
            while (!orderCase(label, stress::randomNumberText(random), random)) {
            }
            if (QTest::currentTestFailed()) return;
            if (i % 50 == 49) {
                checkTheLesson(random);
                if (QTest::currentTestFailed()) return;
            }
        }
        qInfo("random texts: %d sums, %d refusals in %lld ms", summed, refused, timer.elapsed());
        QVERIFY(summed > 50 && refused > 50);
    }

    // Runs with clicks on both buttons at their reports, runs inside runs.
    void commandsDuringRuns() {
        const uint64_t seed = stress::seedFromEnvironment(20240613);
        stress::Random random(seed);
        QElapsedTimer timer;
        timer.start();
        Plan plan;
        for (int round = 0; round < 4; ++round) {
            runWithCommands(plan, random, QStringLiteral("seed %1 round %2").arg(seed).arg(round));
            if (QTest::currentTestFailed()) return;
        }
        qInfo("%d runs, %d sums, %d refusals during them in %lld ms", runsStarted, summed, refused,
              timer.elapsed());
        QVERIFY(runsStarted > 3);
        QVERIFY(summed > 0 && refused > 0);
        // The window goes on as before.
        checkTheLesson(random);
    }

    // The window closed at a report, in the application's own event loop:
    // the runs go on to their end with every text exact, then the window
    // closes and the loop ends. Last, since it ends the event loop.
    void closeDuringRuns() {
        const uint64_t seed = stress::seedFromEnvironment(20240617);
        stress::Random random(seed);
        Plan plan;
        plan.closeOnce = true;
        plan.nestedPercent = 3;
        bool closeAsked = false;
        bool timedOut = false;
        QTimer::singleShot(0, form.get(), [&] {
            // Until the close comes; the close then lets the loop end.
            for (int round = 0; !closeAsked && round < 20 && !QTest::currentTestFailed();
                 ++round) {
                runWithCommands(plan, random,
                                QStringLiteral("seed %1 round %2").arg(seed).arg(round),
                                &closeAsked);
            }
            // Without a close (or after a failure) nothing would end the loop.
            if (!closeAsked || QTest::currentTestFailed()) QCoreApplication::exit(3);
        });
        QTimer::singleShot(120000, qApp, [&] {
            timedOut = true;
            QCoreApplication::exit(2);
        });
        const int exitCode = QCoreApplication::exec();
        QVERIFY(!timedOut);
        QVERIFY(closeAsked);
        QCOMPARE(exitCode, 0);
        QVERIFY(!form->isVisible());
        QVERIFY2(runFault.isEmpty(), qPrintable(runFault));
        QCOMPARE(form->EditSecteno->text(), QStringLiteral("2097152"));
        QCOMPARE(form->EditSoucet->text(), QStringLiteral("15.40368271"));
    }
};

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    DivergoStress test;
    return QTest::qExec(&test, argc, argv);
}

#include "DivergoStress.moc"
