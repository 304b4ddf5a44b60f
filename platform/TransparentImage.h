#pragma once
// A picture control: shows an image unscaled from its top-left corner. With
// `transparent` set, every pixel of the colour of the image's bottom-left
// pixel is left out, so the window's face shows through there.

#include <QImage>
#include <QWidget>

namespace platform {

// The image with every pixel whose colour equals that of its bottom-left
// pixel made fully transparent; all other pixels keep their colour, opaque.
QImage maskBottomLeftColour(const QImage& image);

class TransparentImage : public QWidget {
    Q_OBJECT
public:
    explicit TransparentImage(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    void setTransparent(bool transparent);
    bool transparent() const { return transparent_; }

    // The image as it is painted: the picture, masked when transparent.
    const QImage& shownImage() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateShown();

    QImage picture_;
    QImage shown_;
    bool transparent_ = false;
};

}  // namespace platform
