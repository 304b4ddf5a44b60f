// SPDX-License-Identifier: GPL-3.0-or-later
#include "divergo/SeriesLab.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

#include "common/NumberText.h"
#include "divergo/HarmonicHistory.h"
#include "divergo/HarmonicSums.h"
#include "platform/Accessibility.h"
#include "platform/BundledFonts.h"
#include "platform/Desktop.h"
#include "platform/ErrorHandler.h"
#include "platform/ExactValueView.h"

namespace divergo {

namespace {

// The window's outer size includes a frame of 8 x 27 pixels.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

// The programs' own sans-serif at the given pixel height, the same on every
// machine.
QFont sansSerif(int pixelHeight, bool bold = false) { return platform::fonts::sans(pixelHeight, bold); }

// Counts a stagnation run for as long as it lasts, however it ends.
class RunCount {
public:
    explicit RunCount(int& runs) : runs_(runs) { ++runs_; }
    ~RunCount() { --runs_; }
    RunCount(const RunCount&) = delete;
    RunCount& operator=(const RunCount&) = delete;

private:
    int& runs_;
};

QString blanks(int count) { return QString(count, QLatin1Char(' ')); }

// The label boxes were laid out for a narrower font than the programs'
// sans-serif, so a caption is fitted to its box without changing its text.
// A caption with blanks keeps its letters and gets narrower or wider blanks:
// each blank takes the width that makes the caption fill the box, so the
// words stand where the layout puts them and the fields over the blanks stay
// clear of them. (The font's word spacing is added once per run of blanks,
// not per blank, hence the arithmetic over the gaps between the words.)
// A caption without blanks that is too wide gets its letters moved closer.
void fitCaptionToBox(QLabel* label) {
    const QString text = label->text();
    QFont font = label->font();
    const QFontMetricsF metrics(font);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype blankCount = text.count(QLatin1Char(' '));

    if (blankCount == 0) {
        const qreal surplus = label->width() - metrics.horizontalAdvance(text);
        if (surplus >= 0) return;
        font.setLetterSpacing(QFont::AbsoluteSpacing, surplus / text.size());
    } else {
        if (words.size() < 2) return;
        qreal wordsWidth = 0;
        for (const QString& word : words) wordsWidth += metrics.horizontalAdvance(word);
        const qreal blankWidth = (label->width() - wordsWidth) / blankCount;
        const QString inner = text.trimmed();
        const qsizetype outerBlanks = text.size() - inner.size();
        const qreal innerTarget = label->width() - outerBlanks * blankWidth;
        const qreal innerGaps = words.size() - 1;
        font.setWordSpacing((innerTarget - metrics.horizontalAdvance(inner)) / innerGaps);
    }
    label->setFont(font);
}

// The width in which a line edit shows its text without scrolling it: the
// contents inside the frame, less the edit's own margin of 2 pixels on each
// side and a pixel for the cursor.
int textAreaWidth(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.width() - 2 * 2 - 1;
}

// A field that was laid out for a narrower font gets its letters moved
// closer until `widest`, the longest text it has to show, fits whole: a sum
// whose first or last digits are scrolled out of sight is no result.
void fitFieldToText(QLineEdit* edit, const QString& widest) {
    QFont font = edit->font();
    const qreal surplus = textAreaWidth(edit) - QFontMetricsF(font).horizontalAdvance(widest);
    if (surplus >= 0) return;
    // Whole pixels keep the digits on the pixel grid; rounded away from zero
    // so that the text fits.
    font.setLetterSpacing(QFont::AbsoluteSpacing, std::floor(surplus / widest.size()));
    edit->setFont(font);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);  // keeps the runs of blanks as they are
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels lie beneath the fields: EditN and EditSecteno sit over the
    // blanks in the middle of Label4 and Label1 and must get the clicks.
    label->lower();
    return label;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Harmonická řada"));
    setFont(sansSerif(11));
    move(191, 106);
    resize(454 - kFrameWidth, 218 - kFrameHeight);

    Button1 = makeButton(this, "Button1", QStringLiteral("Je harm. řada konvergentní?"),
                         QRect(224, 16, 169, 33));
    EditSecteno = makeEdit(this, "EditSecteno", QString(), QRect(280, 60, 89, 21));
    EditZleva = makeEdit(this, "EditZleva", QStringLiteral("EditZleva"), QRect(64, 96, 105, 21));
    Label1 = makeLabel(this, "Label1",
                       QStringLiteral("Sečteno") + blanks(42) + QStringLiteral("členů") + blanks(5),
                       QRect(224, 64, 207, 13));
    EditZprava =
        makeEdit(this, "EditZprava", QStringLiteral("EditZprava"), QRect(64, 128, 105, 21));
    Label3 = makeLabel(this, "Label3", QStringLiteral("<-------"), QRect(8, 136, 44, 16));
    Button2 = makeButton(this, "Button2", QStringLiteral("Je sčítání komutativní?"),
                         QRect(16, 16, 177, 33));
    Label4 = makeLabel(this, "Label4", QStringLiteral("Sečti") + blanks(43) + QStringLiteral("členů"),
                       QRect(24, 64, 179, 13));
    EditN = makeEdit(this, "EditN", QStringLiteral("1000000"), QRect(64, 61, 105, 21));
    Label2 = makeLabel(this, "Label2", QStringLiteral("------->"), QRect(8, 104, 44, 16));
    Label5 = makeLabel(this, "Label5", QStringLiteral("Součet"), QRect(224, 96, 34, 13));
    EditSoucet = makeEdit(this, "EditSoucet", QString(), QRect(280, 93, 89, 21));

    Label2->setFont(sansSerif(13, true));
    Label3->setFont(sansSerif(13, true));
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5}) fitCaptionToBox(label);
    // A sum has at most 15 significant digits and stays below 100 for any N
    // (about 22.06 for the largest): 16 characters.
    const QString widestSum = QStringLiteral("88.8888888888888");
    fitFieldToText(EditZleva, widestSum);
    fitFieldToText(EditZprava, widestSum);

    // Tab order: Button1, EditSecteno, EditZleva, EditZprava, Button2, EditN,
    // EditSoucet; the first of them has the focus when the window opens.
    QWidget::setTabOrder(Button1, EditSecteno);
    QWidget::setTabOrder(EditSecteno, EditZleva);
    QWidget::setTabOrder(EditZleva, EditZprava);
    QWidget::setTabOrder(EditZprava, Button2);
    QWidget::setTabOrder(Button2, EditN);
    QWidget::setTabOrder(EditN, EditSoucet);
    Button1->setFocus();

    // What a screen reader says: each field by its own name. The captions
    // are no labels of the fields: the arrows and the captions with their
    // runs of blanks would make poor names, so none is a buddy, and each
    // caption is named as it reads, without the blanks.
    EditN->setAccessibleName(QStringLiteral("počet sčítaných členů"));
    EditSecteno->setAccessibleName(QStringLiteral("sečteno členů"));
    EditSoucet->setAccessibleName(QStringLiteral("součet v jednoduché přesnosti"));
    EditZleva->setAccessibleName(QStringLiteral("součet zleva"));
    EditZprava->setAccessibleName(QStringLiteral("součet zprava"));
    Label4->setAccessibleName(QStringLiteral("Sečti členů"));
    Label1->setAccessibleName(QStringLiteral("Sečteno členů"));
    Label2->setAccessibleName(QStringLiteral("šipka doprava: součet od prvního členu"));
    Label3->setAccessibleName(QStringLiteral("šipka doleva: součet od posledního členu"));

    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Konvergence(); }));
    connect(Button2, &QPushButton::clicked, this, platform::guarded([this] { Komutativita(); }));
}

void TForm1::Konvergence() {
    // Only the last report is explained: a report on the way withdraws the
    // explanation once, where explaining each would send a screen reader
    // 209 description changes that drown the announcement of the end.
    const auto show = [this](const StagnationState& state, bool final) {
        StagnationRecords(state, final, [this, final](const exact::ResultRecord& record) {
            QLineEdit* field = platform::ShowRecord(this, record);
            // The end of the run offers the sum's history, run again when
            // its panel asks for it.
            if (final && field && record.field == "EditSoucet") {
                platform::ExplainedField::of(field)->setHistory([] { return StagnationFieldHistory(); });
            }
        });
    };

    {
        const RunCount counted(runningRuns_);
        const StagnationState last = [&] {
            // The 209 reports are for the eye; a screen reader gets the end.
            const platform::QuietFields quiet{EditSecteno, EditSoucet};
            return StagnationRun([&show](const StagnationState& state) {
                show(state, false);
                // Repaints, clicks and the closing of the window are handled
                // here, in the middle of the run; a click may start another
                // run or the other command, which ends before this run goes on.
                QCoreApplication::processEvents();
            });
        }();
        show(last, true);
        // The final texts, told to a screen reader (the reports on the way
        // are not: 209 of them would drown everything else).
        platform::Announcement results(this);
        results.addField(EditSecteno);
        results.addField(EditSoucet);
    }

    if (runningRuns_ == 0 && closePending_) {
        closePending_ = false;
        close();
    }
}

void TForm1::Komutativita() {
    const platform::BusyCursor busy;
    platform::Announcement results(this);
    // A refused text raises EConvertError before any field is written.
    const std::string nText = EditN->text().toStdString();
    const char separator = GetDecimalSeparator();
    OrderRecords(nText, separator, [this, &results, &nText, separator](const exact::ResultRecord& record) {
        QLineEdit* field = platform::ShowRecord(this, record);
        results.addField(field);
        // The history along N, computed only when its panel asks for it
        // (the text was read once already: it is a valid N).
        if (field) {
            const bool right = record.field == "EditZprava";
            const int32_t n = ParseIntStrict(nText);
            platform::ExplainedField::of(field)->setHistory(
                [right, n, separator] { return OrderFieldHistory(right, n, separator); });
        }
    });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (runningRuns_ > 0) {
        // A run still writes into this window when its event handling
        // returns. The window stays until the outermost run has ended and
        // closes then; closing it ends the program.
        closePending_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace divergo
