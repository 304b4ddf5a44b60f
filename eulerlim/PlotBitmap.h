// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixel work of the plot window, without any toolkit: the mapping from a
// window of world coordinates (y growing upwards) to pixels (y growing
// downwards), straight lines and axes drawn through a canvas, and point
// curves written pixel by pixel straight into the rows of a 24-bit bitmap
// (per pixel the bytes blue, green, red).
//
// The bitmap and its canvas are the surface's: the desktop's plot window
// (TDraw2D) keeps them in a Qt image with a Qt canvas whose text is drawn by
// QPainter; MemoryPlot below keeps them in plain memory and hands each text
// to a callback (the web page draws it). Both get the same pixels from the
// code here.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "eulerlim/PlotTypes.h"

namespace eulerlim {

class PlotBitmap {
public:
    virtual ~PlotBitmap() = default;

    uint8_t* Row = nullptr;  // the row PutLine fetched last
    double ScaleX = 0;       // pixels per world unit along x
    double ScaleY = 0;       // pixels per world unit along y
    double OffsetX = 0;      // pixel column of world x = 0
    double OffsetY = 0;      // pixel row of world y = 0
    double XMin = 0;         // the caller's record of the world window
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
    std::array<TPlotPoint, 1602> Points{};

    // Sizes the drawing surface to W x H (keeping what is drawn where old and
    // new overlap, new area white) and shows it.
    virtual void SetPlotSize(int32_t W, int32_t H) = 0;

    // Maps XMin..XMax onto columns 0..W and YMax..YMin onto rows 0..H of the
    // image (W x H). Each intermediate is extended, each result stored as a
    // double; a zero extent raises EZeroDivide at its division, leaving that
    // field and the later ones unchanged.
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

protected:
    // The surface. The image's size is the one SetWorld maps onto; the
    // rasteriser writes within both it and the bitmap's.
    virtual int ImageWidth() const = 0;
    virtual int ImageHeight() const = 0;
    virtual int BitmapWidth() const = 0;
    virtual int BitmapHeight() const = 0;
    virtual uint8_t* BitmapRow(int32_t Y) = 0;

    // Its canvas: pen and font colour, current point, line to (leaving out
    // the end point, clipped) and text with the point as the top-left corner
    // of its opaque white cell.
    virtual void CanvasPenColor(uint8_t Red, uint8_t Green, uint8_t Blue) = 0;
    virtual void CanvasFontColor(uint8_t Red, uint8_t Green, uint8_t Blue) = 0;
    virtual void CanvasMoveTo(int32_t X, int32_t Y) = 0;
    virtual void CanvasLineTo(int32_t X, int32_t Y) = 0;
    virtual void CanvasTextOut(int32_t X, int32_t Y, const std::string& Text) = 0;

private:
    void setPixel(int32_t X, uint8_t Red, uint8_t Green, uint8_t Blue);
    void fetchRow(int32_t Y);
};

// The graph command's two graphs, steps and all: the plot sized 1000 x 500,
// graph 1 (n = 1 .. 59 in the world -3..50 x -4..3.5) and graph 2 (n from
// 10^18 in steps of 5*10^16 in the world 0..2e19 x -2..25), each with its
// black axes and its dark red curve. The caller repaints afterwards.
void DrawEulerGraphs(PlotBitmap& plot);

// A text the canvas wrote: the point is the top-left corner of its cell,
// the colour the canvas's packed colour red + 256*green + 65536*blue.
struct PlotLabel {
    std::string Text;
    int32_t X = 0;
    int32_t Y = 0;
    uint32_t Colour = 0;
    friend bool operator==(const PlotLabel&, const PlotLabel&) = default;
};

// A plot in plain memory: the bitmap's rows one after another, 3*W bytes
// each (blue, green, red), the image the size of the bitmap. Lines are drawn
// by the same canvas line as on the desktop; texts are recorded in Labels
// (their glyphs and white cells are the drawer's, not in Pixels).
class MemoryPlot : public PlotBitmap {
public:
    void SetPlotSize(int32_t W, int32_t H) override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    std::vector<PlotLabel> Labels;

protected:
    int ImageWidth() const override { return width_; }
    int ImageHeight() const override { return height_; }
    int BitmapWidth() const override { return width_; }
    int BitmapHeight() const override { return height_; }
    uint8_t* BitmapRow(int32_t Y) override { return pixels_.data() + size_t(3) * width_ * Y; }
    void CanvasPenColor(uint8_t Red, uint8_t Green, uint8_t Blue) override;
    void CanvasFontColor(uint8_t Red, uint8_t Green, uint8_t Blue) override;
    void CanvasMoveTo(int32_t X, int32_t Y) override;
    void CanvasLineTo(int32_t X, int32_t Y) override;
    void CanvasTextOut(int32_t X, int32_t Y, const std::string& Text) override;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint8_t pen_[3] = {0, 0, 0};  // red, green, blue
    uint32_t fontColour_ = 0;
    int32_t penX_ = 0;
    int32_t penY_ = 0;
};

}  // namespace eulerlim
