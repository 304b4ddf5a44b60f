// SPDX-License-Identifier: GPL-3.0-or-later
// The formula typesetter: boxes stack where they must, and a rendered formula
// stands flush right inside its picture.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include "PictureChecks.h"
#include "platform/BundledFonts.h"
#include "platform/Formula.h"

namespace {

namespace f = platform::formula;

// Checks the formula typesetter in two stages: first the measurements of single boxes, then the
// pixels of rendered formulas. Text boxes are made from the fonts of one shared style and joined
// by row, fraction, power, sum or radical, and render paints the result into a picture. The style
// is built on first use inside a running test, after main has made the application object that
// fonts need.
const f::Style& style() {
    static const f::Style s = f::Style::serif(16, 11);
    return s;
}

TEST(Formula, SetsInTheBundledSerif) {
    for (const QFont& font : {style().upright, style().italic, style().scriptUpright,
                              style().scriptItalic}) {
        EXPECT_EQ(QFontInfo(font).family(), platform::fonts::kSerifFamily);
    }
    EXPECT_TRUE(QFontInfo(style().italic).italic());
    EXPECT_EQ(style().scriptUpright.pixelSize(), 11);
}

TEST(Formula, FractionStacksAboveAndBelowTheAxis) {
    const auto num = f::text("1", style().upright);
    const auto den = f::text("2n+1", style().upright);
    const auto frac = f::fraction(num, den, style());
    // The bar has to span the wider part, which here is the denominator.
    EXPECT_GE(frac->width, den->width);
    // The numerator lies wholly above the bar, the denominator below it.
    EXPECT_GT(frac->ascent, style().axis + num->ascent + num->descent);
    // The bar stands `axis` above the baseline, so of the denominator's height only what is left
    // after that distance hangs below the baseline.
    EXPECT_GT(frac->descent, den->ascent + den->descent - style().axis);
}

TEST(Formula, LimitsAndExponentsRaiseTheBox) {
    const auto x = f::text("x", style().italic);
    const auto two = f::text("2", style().scriptUpright);
    const auto sq = f::power(x, two, style());
    EXPECT_GT(sq->ascent, x->ascent);
    // The width is a plain sum: the base, a gap of half a pixel and the exponent.
    EXPECT_DOUBLE_EQ(sq->width, x->width + 0.5 + two->width);
    const auto sum = f::sum(f::text("n=0", style().scriptItalic), f::text("k", style().scriptItalic),
                            style());
    EXPECT_GT(sum->ascent + sum->descent, 2.5 * style().upright.pixelSize());
}

TEST(Formula, RendersFlushRightOnItsGround) {
    const auto formula = f::row({f::text("4", style().upright), f::text("s", style().italic),
                                 f::text("=", style().upright)});
    const QSize size(77, 36);
    const QColor ground(191, 191, 191);
    for (const int margin : {0, 1, 5}) {
        const QImage image = f::render(formula, style(), size, ground, Qt::black, margin);
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        EXPECT_EQ(image.pixelColor(0, size.height() - 1), ground);
        // The bounds start inverted, so the first ink pixel sets all four. A picture without ink
        // leaves right at -1, which fails the lower limit below.
        int left = size.width(), right = -1, top = size.height(), bottom = -1;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (image.pixelColor(x, y) == ground) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // The ink ends just short of the margin (the glyph's own side
        // bearing) and sits about the middle row.
        EXPECT_LE(right, size.width() - 1 - margin) << margin;
        // With width 77 and margin 5 the last ink column must lie between 68 and 71; with margin
        // 0, between 73 and 76.
        EXPECT_GE(right, size.width() - 4 - margin) << margin;
        EXPECT_GT(left, size.width() / 2);
        EXPECT_LT(top, size.height() / 2);
        EXPECT_GT(bottom, size.height() / 2 - 2);
    }
}

TEST(Formula, DrawnAfreshForADevicePixelRatio) {
    const auto formula = f::row({f::radical(f::row({f::text("32", style().upright),
                                                    f::text("s", style().italic)}),
                                            f::text("3", style().scriptUpright), style()),
                                 f::text("=", style().upright)});
    const QSize size(77, 36);
    const QColor ground(191, 191, 191);
    const QImage plain = f::render(formula, style(), size, ground, Qt::black, 1);
    const QImage doubled = f::render(formula, style(), size, ground, Qt::black, 1, 2.0);
    EXPECT_EQ(plain.devicePixelRatio(), 1.0);
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    EXPECT_EQ(doubled.size(), 2 * size);
    EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(size));
    // Not the plain picture enlarged: its edges fall between the plain
    // picture's pixels ...
    EXPECT_GT(picture_checks::unevenInkBlocks(doubled, ground), 0.4);
    // The same measure on a plain enlargement: each 2 x 2 block repeats one pixel, so none is
    // uneven. This shows that the 0.4 above tells the two apart.
    EXPECT_EQ(picture_checks::unevenInkBlocks(plain.scaled(2 * size), ground), 0.0);
    // ... yet the same formula in the same place.
    EXPECT_LT(picture_checks::meanGreyDifference(plain, doubled), 6.0);
    // A fractional ratio still gives whole pixels: 77 * 1.25 = 96.25 becomes 96, and 36 * 1.25 is
    // exactly 45.
    const QImage odd = f::render(formula, style(), size, ground, Qt::black, 1, 1.25);
    EXPECT_EQ(odd.size(), QSize(96, 45));
}

}  // namespace
