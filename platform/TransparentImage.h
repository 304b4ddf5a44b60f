// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture control: shows an image unscaled from its top-left corner. With
// `transparent` set, every pixel of the colour of the image's bottom-left
// pixel is left out, so the window's face shows through there. A picture
// given by its source is drawn afresh for a screen with a device pixel ratio
// above 1, so that it is as sharp there as the text beside it.

#include <QImage>
#include <QWidget>

#include <functional>

namespace platform {

// The image with every pixel whose colour equals that of its bottom-left
// pixel made fully transparent; all other pixels keep their colour, opaque.
QImage maskBottomLeftColour(const QImage& image);

class TransparentImage : public QWidget {
    Q_OBJECT
public:
    explicit TransparentImage(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    // The picture drawn by `source` for a device pixel ratio: source(1) is
    // the picture itself, source(r) the same picture with r times the pixels.
    using PictureSource = std::function<QImage(qreal devicePixelRatio)>;
    void setPictureSource(PictureSource source);
    const QImage& picture() const { return picture_; }

    void setTransparent(bool transparent);
    bool transparent() const { return transparent_; }

    // The image as it is painted: the picture, masked when transparent.
    const QImage& shownImage() const { return shown_; }
    // The same for a device pixel ratio: drawn afresh by the source (and kept
    // for the next paint), or the plain picture when there is no source.
    const QImage& shownImage(qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateShown();

    QImage picture_;
    QImage shown_;
    bool transparent_ = false;
    PictureSource source_;
    QImage scaledShown_;  // shown_ drawn for the ratio it carries

};

}  // namespace platform
