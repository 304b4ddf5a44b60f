// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A canvas over a 24-bit bitmap (QImage::Format_BGR888: per pixel the bytes
// blue, green, red). It keeps a pen colour, a font colour and a current
// point, as the original toolkit's canvas does:
//  - lineTo draws a one-pixel line from the current point up to, but not
//    including, the given point, and moves the current point there; pixels
//    outside the bitmap are clipped, never an error;
//  - textOut writes a text with the point as the top-left corner of its
//    cell, first filling the whole cell with the white brush, and moves the
//    current point to the cell's top-right corner.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

namespace platform {

class BitmapCanvas {
public:
    // The bitmap must outlive the canvas; it may be resized or replaced in
    // place (the canvas reads its size at every operation).
    explicit BitmapCanvas(QImage* bitmap);

    // The canvas font: the program's own sans-serif (platform/BundledFonts.h),
    // 11 pixels high.
    static QFont defaultFont();

    void setPenColor(const QColor& color) { penColor_ = color; }
    QColor penColor() const { return penColor_; }
    void setFontColor(const QColor& color) { fontColor_ = color; }
    QColor fontColor() const { return fontColor_; }
    QColor brushColor() const { return Qt::white; }
    const QFont& font() const { return font_; }
    QPoint penPos() const { return pen_; }

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void textOut(int x, int y, const QString& text);

    // The cell that textOut(x, y, text) fills: the text's advance wide and
    // the font's height high.
    QRect textCell(int x, int y, const QString& text) const;

    // Called after every operation that changed pixels (a widget showing the
    // bitmap schedules its repaint here).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed();

    QImage* bitmap_;
    QColor penColor_ = Qt::black;
    QColor fontColor_ = Qt::black;
    QFont font_;
    QPoint pen_;
    std::function<void()> changed_;
};

}  // namespace platform
