// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas over the plot bitmap: lines that leave out their end point and
// clip, text in an opaque white cell.

#include "platform/BitmapCanvas.h"
#include "platform/BundledFonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include <climits>
#include <set>

#include "PlotReference.h"

namespace {

// Fixture and tests that draw through a canvas bound to an image and then read the image back,
// never asking the canvas what it drew. Each test starts with an all-white bitmap, and drawn()
// turns whatever is no longer white into a set of coordinates to compare with an expected set.
// Position carries over between calls: moveTo places the pen, lineTo draws from there and moves it
// on. The cell-filling test uses a black image of its own, because white on white would not show.
class Canvas : public ::testing::Test {
protected:
    // A QImage made from a size has undefined pixels, so without the fill drawn() would report
    // garbage.
    Canvas() : bitmap(40, 30, QImage::Format_BGR888), canvas(&bitmap) { bitmap.fill(Qt::white); }

    std::set<std::pair<int, int>> drawn() const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (plotref::pixelAt(bitmap, x, y) != plotref::kWhite) out.insert({x, y});
        return out;
    }

    QImage bitmap;
    platform::BitmapCanvas canvas;
};

TEST_F(Canvas, LineLeavesOutItsEndPointAndMovesThere) {
    const struct {
        QPoint from, to;
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {{6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {{3, 9}, {3, 6}, {{3, 9}, {3, 8}, {3, 7}}},
        {{3, 6}, {3, 9}, {{3, 6}, {3, 7}, {3, 8}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{5, 5}, {5, 5}, {}},
    };
    // The bitmap is wiped for each case, so the set holds this line alone. From (2,5) to (6,5)
    // columns 2 to 5 are set; a line of zero length sets nothing, not even its start.
    for (const auto& c : cases) {
        bitmap.fill(Qt::white);
        canvas.moveTo(c.from.x(), c.from.y());
        canvas.lineTo(c.to.x(), c.to.y());
        EXPECT_EQ(drawn(), c.pixels) << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
        EXPECT_EQ(canvas.penPos(), c.to);
    }
}

TEST_F(Canvas, LinesAreClippedToTheBitmap) {
    // The distance between these ends is 2^32 - 1, more than an int holds, so clipping must not
    // compute it in int.
    canvas.moveTo(INT_MIN, 10);
    canvas.lineTo(INT_MAX, 10);
    canvas.moveTo(20, -1000000);
    canvas.lineTo(20, 1000000);
    canvas.moveTo(-5, -5);
    canvas.lineTo(100, -1);  // entirely above the bitmap
    std::set<std::pair<int, int>> expected;
    for (int x = 0; x < 40; ++x) expected.insert({x, 10});
    // The two lines cross at (20,10), which the set keeps once: 40 + 30 - 1 = 69 pixels.
    for (int y = 0; y < 30; ++y) expected.insert({20, y});
    EXPECT_EQ(drawn(), expected);
}

TEST_F(Canvas, PenColourGoesIntoTheBytes) {
    canvas.setPenColor(QColor(200, 10, 20));
    canvas.moveTo(0, 0);
    canvas.lineTo(2, 0);
    const uchar* row = bitmap.constScanLine(0);
    EXPECT_EQ(row[0], 20);
    EXPECT_EQ(row[1], 10);
    EXPECT_EQ(row[2], 200);
}

TEST_F(Canvas, TextFillsItsCellWithWhiteAndStaysInside) {
    QImage big(120, 60, QImage::Format_BGR888);
    big.fill(Qt::black);
    platform::BitmapCanvas c(&big);
    c.setFontColor(QColor(0, 0, 255));
    const QString text = QStringLiteral("*10");
    const QRect cell = c.textCell(30, 20, text);
    const QFontMetrics metrics(platform::BitmapCanvas::defaultFont());
    EXPECT_EQ(cell, QRect(30, 20, metrics.horizontalAdvance(text), metrics.height()));
    EXPECT_EQ(metrics.height(), QFontMetrics(c.font()).height());
    c.textOut(30, 20, text);
    int inked = 0, white = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            const plotref::Rgb p = plotref::pixelAt(big, x, y);
            // Outside the cell the black must be untouched. ASSERT stops at the first stray pixel
            // instead of reporting thousands.
            if (!cell.contains(x, y)) {
                ASSERT_EQ(p, plotref::kBlack) << x << "," << y;
            } else if (p == plotref::kWhite) {
                ++white;
            } else {
                ++inked;
            }
        }
    }
    EXPECT_GT(inked, 5);
    EXPECT_GT(white, inked);
    EXPECT_EQ(c.penPos(), QPoint(30 + cell.width(), 20));
}

TEST_F(Canvas, TextFarOutsideIsIgnored) {
    // Adding the text's width to this x would pass INT_MAX.
    canvas.textOut(INT_MAX - 2, INT_MIN, QStringLiteral("123"));
    canvas.textOut(-1000, 5, QStringLiteral("123"));
    EXPECT_TRUE(drawn().empty());
}

TEST(CanvasFont, IsSansSerifElevenPixels) {
    const QFont font = platform::BitmapCanvas::defaultFont();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    // The program's own face, whatever the machine's sans-serif is.
    EXPECT_EQ(QFontInfo(font).family(), platform::fonts::kSansFamily);
}

}  // namespace
