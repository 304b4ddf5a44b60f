#pragma once
// The plot window: a 24-bit bitmap shown by an image control, a mapping from
// a window of world coordinates (y growing upwards) to pixels (y growing
// downwards), straight lines and axes drawn through the image's canvas, and
// point curves written pixel by pixel straight into the bitmap rows (the
// mapping, lines, axes and curves are PlotBitmap's).

#include <QFrame>
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

#include "eulerlim/PlotBitmap.h"
#include "eulerlim/PlotTypes.h"
#include "platform/BitmapCanvas.h"

namespace eulerlim {

// The image control: shows its bitmap at its top-left corner and offers the
// canvas that draws on it. Canvas drawing schedules a repaint; bytes written
// straight into the rows do not.
class PlotImage : public QWidget {
public:
    explicit PlotImage(QWidget* parent);

    QImage& bitmap() { return bitmap_; }
    const QImage& bitmap() const { return bitmap_; }
    platform::BitmapCanvas& canvas() { return canvas_; }

    // Makes the bitmap 24 bits per pixel and W x H, keeping the old picture
    // where the two overlap and filling new area with white.
    void setBitmapSize(int W, int H);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage bitmap_;
    platform::BitmapCanvas canvas_{&bitmap_};
};

// The window: the pixel work is PlotBitmap's, over the image control's
// bitmap and canvas.
class TDraw2D : public QWidget, public PlotBitmap {
public:
    explicit TDraw2D(QWidget* parent = nullptr);

    QFrame* Panel1;
    PlotImage* Image1;

    // Sizes panel, image control and bitmap to W x H (keeping what is drawn
    // where old and new overlap) and shows the window.
    void SetPlotSize(int32_t W, int32_t H) override;

protected:
    // The image control's size; its bitmap's rows; its canvas.
    int ImageWidth() const override;
    int ImageHeight() const override;
    int BitmapWidth() const override;
    int BitmapHeight() const override;
    uint8_t* BitmapRow(int32_t Y) override;
    void CanvasPenColor(uint8_t Red, uint8_t Green, uint8_t Blue) override;
    void CanvasFontColor(uint8_t Red, uint8_t Green, uint8_t Blue) override;
    void CanvasMoveTo(int32_t X, int32_t Y) override;
    void CanvasLineTo(int32_t X, int32_t Y) override;
    void CanvasTextOut(int32_t X, int32_t Y, const std::string& Text) override;
};

// The program-wide reference to the plot window, set at start-up.
extern TDraw2D* Draw2D;

}  // namespace eulerlim
