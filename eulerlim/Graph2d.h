// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plot window: a 24-bit bitmap shown by an image control, a mapping from
// a window of world coordinates (y growing upwards) to pixels (y growing
// downwards), straight lines and axes drawn through the image's canvas, and
// point curves written pixel by pixel straight into the bitmap rows.

#include <QFrame>
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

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

class TDraw2D : public QWidget {
public:
    explicit TDraw2D(QWidget* parent = nullptr);

    QFrame* Panel1;
    PlotImage* Image1;
    uchar* Row = nullptr;  // the row PutLine fetched last
    double ScaleX = 0;     // pixels per world unit along x
    double ScaleY = 0;     // pixels per world unit along y
    double OffsetX = 0;    // pixel column of world x = 0
    double OffsetY = 0;    // pixel row of world y = 0
    double XMin = 0;       // the caller's record of the world window
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
    std::array<TPlotPoint, 1602> Points{};

    // Sizes panel, image control and bitmap to W x H (keeping what is drawn
    // where old and new overlap) and shows the window.
    void SetPlotSize(int32_t W, int32_t H);

    // Maps XMin..XMax onto columns 0..W and YMax..YMin onto rows 0..H of the
    // image control (W x H). Each intermediate is extended, each result
    // stored as a double; a zero extent raises EZeroDivide at its division,
    // leaving that field and the later ones unchanged.
    void SetWorld(double XMin, double XMax, double YMin, double YMax);

    // ScaleX*X + OffsetX and OffsetY - ScaleY*Y, the product and the sum each
    // rounded to extended, then to the nearest 32-bit integer (ties to even).
    // Out of range, NaN or infinity: EInvalidOp.
    int32_t ToPixelX(double X) const;
    int32_t ToPixelY(double Y) const;

    // Canvas lines between mapped points, leaving out the end point.
    void DrawLine(TPlotPoint P1, TPlotPoint P2, uint8_t Red, uint8_t Green, uint8_t Blue);
    void HorizontalLine(double X1, double X2, double Y, uint8_t Red, uint8_t Green, uint8_t Blue);
    void VerticalLine(double Y1, double Y2, double X, uint8_t Red, uint8_t Green, uint8_t Blue);

    // An axis from From to To (From < To) at the world height AtY, or at the
    // world column AtX, with tick marks labelled by their multiple k of a
    // power-of-ten step and the label "*10" with that power near To.
    void DrawAxisX(double From, double To, double AtY, uint8_t Red, uint8_t Green, uint8_t Blue);
    void DrawAxisY(double From, double To, double AtX, uint8_t Red, uint8_t Green, uint8_t Blue);

    // Joins Pts[0..Count-1] by straight segments written into the bitmap
    // rows; a segment with an end outside the image is left out whole.
    void DrawCurve(std::span<const TPlotPoint, 801> Pts, uint16_t Count, uint8_t Red, uint8_t Green,
                   uint8_t Blue);

    // Sets the pixels of the segment P1-P2 (both ends included) in the
    // bitmap rows, or nothing if an end lies outside the image.
    void PutLine(TPixelPoint P1, TPixelPoint P2, uint8_t Red, uint8_t Green, uint8_t Blue);

private:
    // The width and height within which the rasteriser writes: the image
    // control's, never more than the bitmap has.
    int plotWidth() const;
    int plotHeight() const;
    void setPixel(int32_t X, uint8_t Red, uint8_t Green, uint8_t Blue);
    void fetchRow(int32_t Y);
    void drawTickLabel(int32_t X, int32_t Y, int32_t k);
};

// The program-wide reference to the plot window, set at start-up.
extern TDraw2D* Draw2D;

}  // namespace eulerlim
