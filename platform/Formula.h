// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small typesetter for the formula pictures of the programs: a formula is a
// tree of boxes (text, fractions, a summation sign with limits, exponents,
// radicals, tall parentheses), laid out on a common baseline and drawn with
// QPainter into an image.
//
// Every box knows its width and its extent above (ascent) and below (descent)
// the baseline; composite boxes place their parts from these alone.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <vector>

namespace platform::formula {

class Box {
public:
    virtual ~Box() = default;
    // Draws the box with the left end of its baseline at `origin`, in the
    // painter's current pen colour.
    virtual void draw(QPainter& painter, QPointF origin) const = 0;

    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
};
using BoxPtr = std::shared_ptr<const Box>;

// The fonts and measures of one formula.
struct Style {
    QFont upright;       // digits, operators, brackets
    QFont italic;        // the variables
    QFont scriptUpright; // digits in limits, exponents and indices
    QFont scriptItalic;  // variables there
    qreal axis = 0;      // height of the fraction bars and of the minus sign's middle
    qreal rule = 1;      // thickness of fraction bars and radical lines

    // The bundled serif face (platform/BundledFonts.h) at the given pixel
    // sizes, and the axis of the main size.
    static Style serif(int pixelSize, int scriptPixelSize);
};

// Text in one font. Its vertical extent is the ink of the glyphs, so that
// fractions and limits sit close to what is actually drawn.
BoxPtr text(const QString& s, const QFont& font);
// Empty horizontal space.
BoxPtr space(qreal width);
// Boxes side by side on one baseline.
BoxPtr row(std::vector<BoxPtr> boxes);
// Numerator over denominator, centred, with a bar on the math axis.
BoxPtr fraction(BoxPtr numerator, BoxPtr denominator, const Style& style);
// Base with a raised exponent.
BoxPtr power(BoxPtr base, BoxPtr exponent, const Style& style);
// A large summation sign with its lower limit below and upper limit above.
BoxPtr sum(BoxPtr lower, BoxPtr upper, const Style& style);
// A radical sign over the body, with an optional index (nullptr for none).
BoxPtr radical(BoxPtr body, BoxPtr index, const Style& style);
// A pair of parentheses as tall as the body, centred on the math axis.
BoxPtr parens(BoxPtr body, const Style& style);

// Draws the formula into a new 24-bit image of the given size filled with
// `ground`, in `ink`: flush right with `rightMargin` pixels to spare, and its
// math axis on the image's middle row as far as the formula fits. With a
// device pixel ratio above 1 the image has that many times the pixels (and
// carries the ratio), drawn afresh at that resolution: as sharp as text on a
// scaled screen, where an enlarged plain picture would look blocky.
QImage render(const BoxPtr& formula, const Style& style, QSize size, QColor ground, QColor ink,
              int rightMargin, qreal devicePixelRatio = 1);

}  // namespace platform::formula
