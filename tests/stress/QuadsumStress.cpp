// SPDX-License-Identifier: GPL-3.0-or-later
// The series window of quadsum under a long series of commands: hundreds of
// "Výpočet" clicks with random texts in EditK, typed or pasted. After each
// click the nine result fields and the reported error must be exactly what
// the series computation gives for the k that the reader takes from the
// field's text, fields not reached keeping their earlier texts; after each
// error the floating-point units must be back in the programs' environment,
// and the next command must again be exact.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <map>
#include <memory>

#include "platform/Application.h"
#include "platform/ErrorHandler.h"
#include "quadsum/PiSeries.h"
#include "quadsum/SeriesSums.h"
#include "tests/stress/StressSupport.h"

namespace {

// Larger k are accepted, but series 1 to 3 then run k terms each before
// anything else can happen; beyond a few thousand a case only costs time.
constexpr int32_t kLargestK = 4000;

// k = 10, the window's initial text, as the lesson shows it.
const QStringList kTextsFor10 = {
    "0.80807895235139817", "3.23231580940559269", "0.81796217561098513",
    "3.13297719546948213", "0.96888455599560624", "3.14152608792950606",
    "0.78539816339744792", "3.14159265358979170", "3.14159265358979324"};

// QVERIFY2 forms its message even when the check holds; this forms it only
// for a failure.
#define CHECK(condition, message)                       \
    do {                                                \
        if (!(condition)) QFAIL(qPrintable(message));   \
    } while (false)

struct Report {
    QString title;
    QString message;
    stress::FloatingPointState state;  // as the error handler left the units
};

}  // namespace

class QuadsumStress : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quadsum::TForm1> form;
    QList<Report> reports;
    // What the nine result fields must show: "???" until a run reaches them.
    QStringList shown;
    std::map<QString, int> outcomes;  // counts by error message, for the summary

    QStringList results() const {
        QStringList texts;
        for (auto* field : {form->Edit1, form->EditS1, form->Edit2, form->EditS2, form->Edit3,
                            form->EditS3, form->Edit4, form->EditS4, form->EditPi}) {
            texts << field->text();
        }
        return texts;
    }

    // k as the command will read it from the field.
    int32_t kOf(const QString& fieldText) const {
        return quadsum::ReadK(fieldText.toStdString());
    }

    // Clicks "Výpočet" with the mouse or, now and then, with the space bar
    // on the focused button, and checks everything the click must leave.
    void clickAndCheck(const QString& label, stress::Random& random) {
        const QString typed = form->EditK->text();
        const quadsum::SeriesTexts expected = quadsum::SeriesTextsFor(kOf(typed));
        for (int i = 0; i < quadsum::kFieldCount; ++i) {
            if (expected.texts[i]) shown[i] = QString::fromStdString(*expected.texts[i]);
        }
        const qsizetype reportsBefore = reports.size();

        if (random.percent(20)) {
            form->Button3->setFocus();
            QTest::keyClick(form->Button3, Qt::Key_Space);
        } else {
            QTest::mouseClick(form->Button3, Qt::LeftButton);
        }

        CHECK(results() == shown,
              label + "\n  fields " + results().join(' ') + "\n  wanted " + shown.join(' '));
        CHECK(form->EditK->text() == typed, label + ": EditK changed");
        const QString departure = stress::controlDeparture(stress::floatingPointState());
        CHECK(departure.isEmpty(), label + ":" + departure);
        QVERIFY(form->isVisible() && form->Button3->isEnabled() && form->EditK->isEnabled());

        const QString error = QString::fromStdString(expected.error);
        ++outcomes[error.isEmpty() ? QStringLiteral("(nine fields)") : error];
        if (error.isEmpty()) {
            CHECK(reports.size() == reportsBefore,
                  label + ": unexpected error " + reports.last().message);
            return;
        }
        CHECK(reports.size() == reportsBefore + 1, label + ": no single report");
        const Report& report = reports.last();
        CHECK(report.message == QString::fromStdString(platform::withFullStop(expected.error)),
              label + ": message " + report.message);
        QCOMPARE(report.title, platform::applicationTitle(QCoreApplication::applicationFilePath()));
        const QString left = stress::environmentDeparture(report.state);
        CHECK(left.isEmpty(), label + ": after the error" + left);
    }

    // Puts the text into EditK as a user would and runs the command; a text
    // whose k would only make the case long is left out (false).
    bool runCase(const QString& label, const QString& text, stress::Random& random) {
        const QString kept = stress::textAsKept(form->EditK, text);
        if (kOf(kept) > kLargestK) return false;
        const stress::Entry entry = stress::enterText(form->EditK, text, random);
        const QString how = entry == stress::Entry::Typed ? QStringLiteral(" typed")
                                                          : QStringLiteral(" pasted");
        const QString name = label + how + " '" + stress::printable(text) + "'";
        [&] {
            CHECK(form->EditK->text() == kept,
                  name + ": field holds '" + stress::printable(form->EditK->text()) + "'");
        }();
        if (!QTest::currentTestFailed()) clickAndCheck(name, random);
        return true;
    }

    // The window's own texts for k = 10, independent of the computation that
    // serves as the reference above.
    void checkTheLesson(stress::Random& random) {
        if (!runCase(QStringLiteral("lesson"), QStringLiteral("10"), random)) return;
        QCOMPARE(results(), kTextsFor10);
    }

    void summary(const char* what, int cases, qint64 ms) {
        QString counts;
        for (const auto& [outcome, count] : outcomes) {
            counts += QStringLiteral(" %1 x '%2'").arg(count).arg(outcome);
        }
        qInfo("%s: %d clicks in %lld ms;%s", what, cases, ms, qPrintable(counts));
    }

private slots:
    void init() {
        reports.clear();
        outcomes.clear();
        shown = QStringList(quadsum::kFieldCount, QStringLiteral("???"));
        platform::setErrorReporter([this](const QString& title, const QString& message) {
            reports.append({title, message, stress::floatingPointState()});
        });
        form = std::make_unique<quadsum::TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        form.reset();
        platform::setErrorReporter({});
    }

    // The edges of the reader and of the field, each followed by the
    // lesson's k = 10, so that every error is followed by a command that
    // must come out exact.
    void edgeTexts() {
        stress::Random random(stress::seedFromEnvironment(1));
        QElapsedTimer timer;
        timer.start();
        int clicks = 0;
        const QStringList texts = stress::edgeNumberTexts();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (!runCase(QStringLiteral("edge %1").arg(i), texts[i], random)) continue;
            if (QTest::currentTestFailed()) return;
            checkTheLesson(random);
            if (QTest::currentTestFailed()) return;
            clicks += 2;
        }
        summary("edge texts", clicks, timer.elapsed());
    }

    // Random texts one after another: each command starts from whatever the
    // one before left, errors included.
    void randomTexts() {
        const uint64_t seed = stress::seedFromEnvironment(20240607);
        stress::Random random(seed);
        QElapsedTimer timer;
        timer.start();
        constexpr int kCases = 1000;
        int clicks = 0;
        for (int i = 0; i < kCases; ++i) {
            const QString label = QStringLiteral("seed %1 case %2").arg(seed).arg(i);
            while (!runCase(label, stress::randomNumberText(random), random)) {
            }
            if (QTest::currentTestFailed()) return;
            ++clicks;
            if (i % 50 == 49) {
                checkTheLesson(random);
                if (QTest::currentTestFailed()) return;
                ++clicks;
            }
        }
        summary("random texts", clicks, timer.elapsed());
        QVERIFY(outcomes.size() == 3);  // all three outcomes were met
    }
};

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    QuadsumStress test;
    return QTest::qExec(&test, argc, argv);
}

#include "QuadsumStress.moc"
