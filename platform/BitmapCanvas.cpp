#include "platform/BitmapCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>

#include "common/CanvasLine.h"

namespace platform {

BitmapCanvas::BitmapCanvas(QImage* bitmap) : bitmap_(bitmap), font_(defaultFont()) {}

QFont BitmapCanvas::defaultFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // The labels are part of the bitmap, so their glyphs must not depend on
    // the screen: Qt drops hinting when the screen is scaled unless a font
    // asks for it. Slight (vertical) hinting is the desktop's unscaled
    // default here, so the unscaled labels stay as they were.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

void BitmapCanvas::moveTo(int x, int y) { pen_ = QPoint(x, y); }

void BitmapCanvas::lineTo(int x, int y) {
    canvas::LineTo(pen_.x(), pen_.y(), x, y, bitmap_->width(), bitmap_->height(),
                   [this](int row) { return bitmap_->scanLine(row); }, static_cast<uint8_t>(penColor_.red()),
                   static_cast<uint8_t>(penColor_.green()), static_cast<uint8_t>(penColor_.blue()));
    pen_ = QPoint(x, y);
    changed();
}

QRect BitmapCanvas::textCell(int x, int y, const QString& text) const {
    const QFontMetrics metrics(font_);
    return QRect(x, y, metrics.horizontalAdvance(text), metrics.height());
}

void BitmapCanvas::textOut(int x, int y, const QString& text) {
    const QFontMetrics metrics(font_);
    const int64_t w = metrics.horizontalAdvance(text), h = metrics.height();
    // Only a cell that reaches into the bitmap is painted (this also keeps
    // the rectangle's corners within the integer range).
    if (int64_t{x} + w > 0 && x < bitmap_->width() && int64_t{y} + h > 0 && y < bitmap_->height()) {
        const QRect cell(x, y, static_cast<int>(w), static_cast<int>(h));
        QPainter painter(bitmap_);
        painter.setClipRect(cell);  // glyph overhangs stay inside the cell
        painter.fillRect(cell, brushColor());
        painter.setFont(font_);
        painter.setPen(fontColor_);
        painter.drawText(x, y + metrics.ascent(), text);
        painter.end();
        changed();
    }
    pen_ = QPoint(static_cast<int>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w)), y);
}

void BitmapCanvas::changed() {
    if (changed_) changed_();
}

}  // namespace platform
