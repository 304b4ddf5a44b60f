// SPDX-License-Identifier: GPL-3.0-or-later
#include "quadsum/PiSeries.h"

#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <utility>

#include "platform/Accessibility.h"
#include "platform/Desktop.h"
#include "platform/BundledFonts.h"
#include "platform/ErrorHandler.h"
#include "platform/ExactValueView.h"
#include "quadsum/FormulaPictures.h"
#include "quadsum/SeriesHistory.h"
#include "quadsum/SeriesSums.h"

namespace quadsum {

namespace {

// Window frame of the layout: outer size = client size + (8, 27).
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

template <class Control>
Control* place(QWidget* form, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(form);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLineEdit* edit(QWidget* form, const char* name, int left, int top, int width, int height,
                const QString& text) {
    auto* field = place<QLineEdit>(form, name, left, top, width, height);
    field->setText(text);
    return field;
}

platform::TransparentImage* picture(QWidget* form, const char* name, int left, int top,
                                    int width, int height,
                                    platform::TransparentImage::PictureSource image) {
    auto* control = place<platform::TransparentImage>(form, name, left, top, width, height);
    control->setPictureSource(std::move(image));
    control->setTransparent(true);
    return control;
}

QPushButton* button(QWidget* form, const char* name, int left, int top, int width, int height,
                    const QString& caption) {
    auto* control = place<QPushButton>(form, name, left, top, width, height);
    control->setText(caption);
    control->setAutoDefault(false);
    control->setDefault(false);
    return control;
}

const QString kPiLabel = QStringLiteral("π =");

// The label's own font: the serif face of the formulas at 16 pixels, or the
// largest size below at which "π =" fits the label's width.
QFont piLabelFont(int labelWidth) {
    QFont font = platform::fonts::serif(16);
    for (int px = 16; px >= 10; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(kPiLabel) <= labelWidth) break;
    }
    return font;
}

// The width inside an edit field that its text may take: the field less its
// frame, its text margins and the small margin the field keeps on each side.
int textWidthInside(const QLineEdit* field) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    constexpr int kInnerMargin = 2;
    return contents.width() - margins.left() - margins.right() - 2 * kInnerMargin;
}

// The font of the edit fields: the window's font, or the largest smaller size
// at which a result (one digit, a point and 17 decimals) fits its field
// whole, so that no digit is ever scrolled out of sight.
QFont fieldFont(const QLineEdit* field, QFont font) {
    for (int px = font.pixelSize(); px > 8; --px) {
        font.setPixelSize(px);
        const QFontMetrics metrics(font);
        int digit = 0;
        for (char c = '0'; c <= '9'; ++c) {
            digit = std::max(digit, metrics.horizontalAdvance(QChar::fromLatin1(c)));
        }
        if (18 * digit + metrics.horizontalAdvance(u'.') <= textWidthInside(field)) break;
    }
    return font;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Součty řad"));
    move(99, 132);
    resize(725 - kFrameWidth, 412 - kFrameHeight);

    // The programs' own sans-serif, so that the fields' texts fit the same
    // way on every machine.
    const QFont face = platform::fonts::sans(13);
    setFont(face);

    const QString unset = QStringLiteral("???");

    Label1 = place<QLabel>(this, "Label1", 13, 13, 14, 16);
    Label1->setText(QStringLiteral("k="));
    EditK = edit(this, "EditK", 30, 5, 53, 24, QStringLiteral("10"));
    Edit1 = edit(this, "Edit1", 294, 62, 153, 24, unset);
    Edit2 = edit(this, "Edit2", 294, 136, 153, 24, unset);
    Button3 = button(this, "Button3", 296, 8, 153, 33, QStringLiteral("Výpočet"));
    Edit3 = edit(this, "Edit3", 294, 208, 153, 24, unset);

    Label41 = place<QLabel>(this, "Label41", 508, 352, 23, 20);
    Label41->setFont(piLabelFont(Label41->width()));
    Label41->setText(kPiLabel);

    EditPi = edit(this, "EditPi", 542, 352, 153, 24, unset);
    Edit4 = edit(this, "Edit4", 296, 288, 153, 24, unset);
    Image1 = picture(this, "Image1", 16, 112, 274, 65, Series2Picture);
    Image2 = picture(this, "Image2", 16, 40, 274, 65, Series1Picture);
    Image3 = picture(this, "Image3", 16, 192, 274, 65, Series3Picture);
    Image4 = picture(this, "Image4", 16, 264, 274, 65, Series4Picture);
    Image5 = picture(this, "Image5", 464, 56, 77, 36, FourSPicture);
    Image6 = picture(this, "Image6", 464, 128, 77, 36, SquareRootPicture);
    Image7 = picture(this, "Image7", 464, 200, 77, 36, CubeRootPicture);
    Image8 = picture(this, "Image8", 464, 280, 77, 36, FourSPicture);  // as Image5
    EditS1 = edit(this, "EditS1", 542, 62, 153, 24, unset);
    EditS2 = edit(this, "EditS2", 542, 134, 153, 24, unset);
    EditS3 = edit(this, "EditS3", 542, 206, 153, 24, unset);
    EditS4 = edit(this, "EditS4", 542, 286, 153, 24, unset);
    Button1 = button(this, "Button1", 544, 8, 153, 33, QStringLiteral("Konec"));

    const QFont fields = fieldFont(Edit1, face);
    for (QLineEdit* field : {EditK, Edit1, EditS1, Edit2, EditS2, Edit3, EditS3, Edit4, EditS4,
                             EditPi}) {
        field->setFont(fields);
    }

    // Keyboard focus moves in this order.
    QWidget* const order[] = {EditK,  Edit1,  Edit2,  Button3, Edit3,  EditPi,
                                    Edit4,  EditS1, EditS2, EditS3,  EditS4, Button1};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    describeForScreenReaders();

    connect(Button3, &QPushButton::clicked, this, platform::guarded([this] { Sumy(); }));
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Finish(); }));
}

void TForm1::describeForScreenReaders() {
    Label1->setBuddy(EditK);
    EditK->setAccessibleName(QStringLiteral("k"));
    EditK->setAccessibleDescription(QStringLiteral("horní mez součtů k"));
    Label41->setBuddy(EditPi);
    EditPi->setAccessibleName(QStringLiteral("π"));

    QLineEdit* const sums[] = {Edit1, Edit2, Edit3, Edit4};
    QLineEdit* const estimates[] = {EditS1, EditS2, EditS3, EditS4};
    platform::TransparentImage* const series[] = {Image2, Image1, Image3, Image4};
    platform::TransparentImage* const fromSum[] = {Image5, Image6, Image7, Image8};
    // The formulas as a linear text, as the pictures show them.
    const QString seriesFormula[] = {
        QStringLiteral("s = Σ (n = 0 až k) (−1)^n · 1/(2n + 1) ="),
        QStringLiteral("s = Σ (n = 1 až k) (−1)^(n − 1) · 1/n² ="),
        QStringLiteral("s = Σ (n = 1 až k) (−1)^(n − 1) · 1/(2n − 1)³ ="),
        QStringLiteral("Σ (n = 0 až k) (−1)^n/(2n + 1) · (4/5^(2n + 1) − 1/239^(2n + 1)) ="),
    };
    const QString estimateFormula[] = {
        QStringLiteral("4s ="),
        QStringLiteral("√(12s) ="),
        QStringLiteral("∛(32s) ="),
        QStringLiteral("4s ="),
    };
    for (int i = 0; i < 4; ++i) {
        const QString number = QString::number(i + 1);
        sums[i]->setAccessibleName(QStringLiteral("součet řady ") + number);
        estimates[i]->setAccessibleName(QStringLiteral("odhad π z řady ") + number);
        series[i]->setAccessibleName(QStringLiteral("vzorec řady ") + number);
        series[i]->setAccessibleDescription(seriesFormula[i]);
        fromSum[i]->setAccessibleName(QStringLiteral("vzorec odhadu π z řady ") + number);
        fromSum[i]->setAccessibleDescription(estimateFormula[i]);
        // The formula beside a field says what the field holds.
        platform::tieToPicture(sums[i], series[i]);
        platform::tieToPicture(estimates[i], fromSum[i]);
    }
}

void TForm1::Sumy() {
    const platform::BusyCursor busy;
    // The results land in fields without the focus: a screen reader is told
    // them (those written before an error, if one ends the run).
    platform::Announcement results(this);
    const int32_t k = ReadK(EditK->text().toStdString());
    ComputeSeriesRecords(k, [this, &results, k](const exact::ResultRecord& record) {
        QLineEdit* field = platform::ShowRecord(this, record);
        results.addField(field);
        // The history of the field along n up to this k, computed only when
        // its panel asks for it.
        const auto name = std::find(kFieldNames.begin(), kFieldNames.end(), record.field);
        if (field && name != kFieldNames.end()) {
            const auto which = static_cast<Field>(name - kFieldNames.begin());
            platform::ExplainedField::of(field)->setHistory([which, k] { return FieldHistory(which, k); });
        }
    });
}

void TForm1::Finish() { close(); }

}  // namespace quadsum
