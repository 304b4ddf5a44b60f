#include "eulerlim/FormulaPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace eulerlim {

namespace {

QFont formulaFont(int pixels, bool italic = false) {
    QFont font(QStringLiteral("Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixels);
    font.setItalic(italic);
    return font;
}

// Draws text with its left end at x on the baseline y; returns the x after it.
int put(QPainter& painter, int x, int y, const QString& text, const QFont& font) {
    painter.setFont(font);
    painter.drawText(x, y, text);
    return x + QFontMetrics(font).horizontalAdvance(text);
}

}  // namespace

QImage FormulaPicture() {
    QImage picture(473, 102, QImage::Format_BGR888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);

    const QFont upright = formulaFont(23);
    const QFont italic = formulaFont(23, true);
    const QFont small = formulaFont(14);
    const QFont smallItalic = formulaFont(14, true);
    const int baseline = 52;

    // lim with n -> infinity centred below it
    int x = 4;
    const int limEnd = put(painter, x, baseline, QStringLiteral("lim"), upright);
    const QString below = QStringLiteral("n→∞");
    const int belowWidth = QFontMetrics(smallItalic).horizontalAdvance(below);
    const int belowX = x + (limEnd - x - belowWidth) / 2;
    put(painter, put(painter, belowX, baseline + 18, QStringLiteral("n"), smallItalic),
        baseline + 18, QStringLiteral("→∞"), small);
    x = limEnd + 6;

    // (1 + 1/n) with the fraction stacked, then the exponent n
    x = put(painter, x, baseline, QStringLiteral("(1 + "), upright);
    const QFont fractionFont = formulaFont(18);
    const QFont fractionItalic = formulaFont(18, true);
    const int fractionWidth = QFontMetrics(fractionFont).horizontalAdvance(QStringLiteral("n")) + 8;
    const int barY = baseline - 8;
    painter.fillRect(x, barY, fractionWidth, 2, Qt::black);
    const int oneWidth = QFontMetrics(fractionFont).horizontalAdvance(QStringLiteral("1"));
    const int nWidth = QFontMetrics(fractionItalic).horizontalAdvance(QStringLiteral("n"));
    put(painter, x + (fractionWidth - oneWidth) / 2, barY - 4, QStringLiteral("1"), fractionFont);
    put(painter, x + (fractionWidth - nWidth) / 2, barY + 17, QStringLiteral("n"), fractionItalic);
    x += fractionWidth + 2;
    x = put(painter, x, baseline, QStringLiteral(")"), upright);
    x = put(painter, x + 1, baseline - 14, QStringLiteral("n"), formulaFont(15, true));

    // = e ~ 2,718 281 828.....
    x = put(painter, x + 2, baseline, QStringLiteral(" = "), upright);
    x = put(painter, x, baseline, QStringLiteral("e"), italic);
    x = put(painter, x, baseline, QStringLiteral(" ≈ 2,718 281 828....."), upright);
    painter.end();
    return picture;
}

}  // namespace eulerlim
