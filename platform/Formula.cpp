// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Formula.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/BundledFonts.h"

namespace platform::formula {

namespace {

// Space between a fraction bar or a vinculum and what it touches.
constexpr qreal kGap = 2;

QColor inkOf(const QPainter& painter) { return painter.pen().color(); }

void fillPath(QPainter& painter, const QPainterPath& path) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(inkOf(painter));
    painter.drawPath(path);
    painter.restore();
}

// Device pixels per unit of the formula's layout: 1 for a plain picture,
// the device pixel ratio for one drawn for a scaled screen.
qreal deviceScale(const QPainter& painter) { return painter.deviceTransform().m11(); }

// A layout position rounded to the nearest whole device pixel.
qreal snap(const QPainter& painter, qreal v) {
    const qreal scale = deviceScale(painter);
    // At a scale of 2, v = 10.3 gives 20.6, rounds to 21 device pixels and returns 10.5 layout
    // units. The painter's translation plays no part, so the result meets the pixel grid when the
    // origin itself lies on it.
    return std::round(v * scale) / scale;
}

// A horizontal bar snapped to whole device pixels, so that it stays sharp.
void fillBar(QPainter& painter, qreal left, qreal right, qreal top, qreal thickness) {
    const qreal scale = deviceScale(painter);
    const qreal y = snap(painter, top);
    // The floor of one device pixel keeps a thin bar visible: thickness 0.3 at scale 1 would round
    // to 0. Thickness 1 at scale 1.5 becomes 2 device pixels, about 1.33 units.
    const qreal h = std::max<qreal>(1, std::round(thickness * scale)) / scale;
    // Both ends are snapped before subtracting, so the width is a whole number of device pixels as
    // well.
    painter.fillRect(QRectF(snap(painter, left), y, snap(painter, right) - snap(painter, left), h),
                     inkOf(painter));
}

class TextBox : public Box {
public:
    TextBox(QString s, QFont font) : s_(std::move(s)), font_(std::move(font)) {
        const QFontMetricsF metrics(font_);
        // The rectangle is relative to the baseline origin with y pointing down, so ink above the
        // baseline has a negative top. The members are measured because the parameters have
        // already been moved from.
        const QRectF ink = metrics.tightBoundingRect(s_);
        // An italic letter leans past its advance; keep that overhang inside
        // the box so that the next box does not touch it.
        width = std::max(metrics.horizontalAdvance(s_), ink.right());
        ascent = std::max<qreal>(0, -ink.top());
        // Ink that ends above the baseline, as a minus sign's does, has a negative bottom; the
        // clamp turns that into a descent of 0.
        descent = std::max<qreal>(0, ink.bottom());
    }
    void draw(QPainter& painter, QPointF origin) const override {
        painter.setFont(font_);
        painter.drawText(origin, s_);
    }

private:
    QString s_;
    QFont font_;
};

class SpaceBox : public Box {
public:
    // Ascent and descent stay 0, so a space does not change the height of its row.
    explicit SpaceBox(qreal w) { width = w; }
    void draw(QPainter&, QPointF) const override {}
};

class RowBox : public Box {
public:
    // Widths add up while the extents take the maximum, so the tallest and the deepest part may be
    // different boxes. An empty vector gives a box of zero size; a null entry is not allowed, as
    // the loop dereferences it.
    explicit RowBox(std::vector<BoxPtr> boxes) : boxes_(std::move(boxes)) {
        for (const auto& b : boxes_) {
            width += b->width;
            ascent = std::max(ascent, b->ascent);
            descent = std::max(descent, b->descent);
        }
    }
    void draw(QPainter& painter, QPointF origin) const override {
        for (const auto& b : boxes_) {
            b->draw(painter, origin);
            // The origin is a by-value copy, so moving it along does not affect the caller. The
            // step has to match the sum in the constructor, or the parts would run out of the
            // row's width.
            origin.rx() += b->width;
        }
    }

private:
    std::vector<BoxPtr> boxes_;
};

class FractionBox : public Box {
public:
    FractionBox(BoxPtr num, BoxPtr den, const Style& style)
        : num_(std::move(num)), den_(std::move(den)), axis_(style.axis), rule_(style.rule) {
        // Room on both sides of the wider part. The bar in draw() stops 0.5 short of the box's
        // ends, which keeps the bars of two neighbouring fractions from merging.
        pad_ = 1.5;
        width = std::max(num_->width, den_->width) + 2 * pad_;
        // Distance from the baseline up to the numerator's baseline: to the axis, past half the
        // bar and the gap, then the numerator's descent. With axis 4, rule 1 and descent 1 that is
        // 4 + 0.5 + 2 + 1 = 7.5.
        numShift_ = axis_ + rule_ / 2 + kGap + num_->descent;
        // The same downwards, where the axis height counts against the distance: a denominator of
        // ascent 9 gives -4 + 0.5 + 2 + 9 = 7.5.
        denShift_ = -axis_ + rule_ / 2 + kGap + den_->ascent;
        ascent = numShift_ + num_->ascent;
        descent = denShift_ + den_->descent;
    }
    void draw(QPainter& painter, QPointF o) const override {
        num_->draw(painter, QPointF(o.x() + (width - num_->width) / 2, o.y() - numShift_));
        den_->draw(painter, QPointF(o.x() + (width - den_->width) / 2, o.y() + denShift_));
        fillBar(painter, o.x() + 0.5, o.x() + width - 0.5, o.y() - axis_ - rule_ / 2, rule_);
    }

private:
    BoxPtr num_, den_;
    qreal axis_, rule_, pad_ = 0, numShift_ = 0, denShift_ = 0;
};

class PowerBox : public Box {
public:
    // With a base ascent of 10, an exponent ascent of 6 and axis 4, the shift is max(7, 5) = 7. An
    // exponent of ascent 12 would give 4, so the axis limit takes over with 5.
    PowerBox(BoxPtr base, BoxPtr exponent, const Style& style)
        : base_(std::move(base)), exp_(std::move(exponent)) {
        // The exponent's middle level with the top of the base, but its
        // baseline never below the math axis.
        shift_ = std::max(base_->ascent - exp_->ascent / 2, style.axis + 1);
        width = base_->width + 0.5 + exp_->width;
        ascent = std::max(base_->ascent, shift_ + exp_->ascent);
        // A raised exponent reaches below the baseline only if its descent exceeds the shift;
        // otherwise the difference is negative and the base decides.
        descent = std::max<qreal>(base_->descent, exp_->descent - shift_);
    }
    void draw(QPainter& painter, QPointF o) const override {
        base_->draw(painter, o);
        exp_->draw(painter, QPointF(o.x() + base_->width + 0.5, o.y() - shift_));
    }

private:
    BoxPtr base_, exp_;
    qreal shift_ = 0;
};

class SumBox : public Box {
public:
    // Both limits are dereferenced, so neither may be null; a space of width 0 can stand for an
    // absent one.
    SumBox(BoxPtr lower, BoxPtr upper, const Style& style)
        : lower_(std::move(lower)), upper_(std::move(upper)), axis_(style.axis) {
        // QFont::pixelSize() is -1 for a font sized in points, so the style's upright font must be
        // sized in pixels for the sign to get a sensible size.
        const qreal em = style.upright.pixelSize();
        // An em of 16 gives a height of round(23.2) = 23 and a width of round(18.4) = 18.
        signHeight_ = std::round(em * 1.45);
        signWidth_ = std::round(signHeight_ * 0.8);
        width = std::max({signWidth_, lower_->width, upper_->width}) + 2;
        const qreal signTop = axis_ + signHeight_ / 2;
        upperShift_ = signTop + kGap + upper_->descent;
        // The sign is centred on the axis, so its bottom lies half its height minus the axis below
        // the baseline. Height 23, axis 4 and a limit of ascent 6 give 7.5 + 2 + 6 = 15.5.
        lowerShift_ = signHeight_ / 2 - axis_ + kGap + lower_->ascent;
        ascent = upperShift_ + upper_->ascent;
        descent = lowerShift_ + lower_->descent;
    }
    void draw(QPainter& painter, QPointF o) const override {
        const qreal cx = o.x() + width / 2;
        upper_->draw(painter, QPointF(cx - upper_->width / 2, o.y() - upperShift_));
        lower_->draw(painter, QPointF(cx - lower_->width / 2, o.y() + lowerShift_));

        // The sign: a thick upper stroke from the top bar to the middle
        // vertex, a thin lower one back to the bottom bar, serifs at the
        // right ends of both bars. Coordinates in units of the sign's box.
        const qreal left = snap(painter, cx - signWidth_ / 2);
        const qreal top = snap(painter, o.y() - axis_ - signHeight_ / 2);
        const auto at = [&](qreal x, qreal y) {
            return QPointF(left + x * signWidth_, top + y * signHeight_);
        };
        // Bar thickness as a fraction of the sign's height, since at() multiplies by that height
        // again. The minimum of 1.2 units applies to signs lower than 16.8.
        const qreal bar = std::max<qreal>(1.2, signHeight_ / 14) / signHeight_;
        QPainterPath path;
        path.moveTo(at(0.00, 0.00));
        path.lineTo(at(0.92, 0.00));
        path.lineTo(at(1.00, 0.24));
        path.lineTo(at(0.95, 0.24));
        path.lineTo(at(0.84, bar));
        path.lineTo(at(0.20, bar));
        path.lineTo(at(0.60, 0.50));
        path.lineTo(at(0.12, 1.00 - bar));
        path.lineTo(at(0.86, 1.00 - bar));
        path.lineTo(at(0.96, 0.76));
        path.lineTo(at(1.00, 0.76));
        path.lineTo(at(0.92, 1.00));
        path.lineTo(at(0.00, 1.00));
        path.lineTo(at(0.00, 0.97));
        // The outer side of the middle vertex, paired with the inner point (0.60, 0.50). The
        // distance between the two sides sets the weight of the strokes, so move them together.
        path.lineTo(at(0.45, 0.52));
        path.lineTo(at(0.00, 0.04));
        path.closeSubpath();
        fillPath(painter, path);
    }

private:
    BoxPtr lower_, upper_;
    qreal axis_, signHeight_ = 0, signWidth_ = 0, upperShift_ = 0, lowerShift_ = 0;
};

class RadicalBox : public Box {
public:
    RadicalBox(BoxPtr body, BoxPtr index, const Style& style)
        : body_(std::move(body)), index_(std::move(index)), rule_(style.rule) {
        const qreal em = style.upright.pixelSize();
        signWidth_ = std::round(em * 0.6);
        // The index sits over the short rising stroke; the sign moves right
        // when the index is wider than that stroke.
        indexLeft_ = 0;
        // An index 7 wide over a sign 10 wide moves the sign right by 7 - 5 = 2; one 4 wide fits
        // over the stroke and moves nothing.
        signLeft_ = index_ ? std::max<qreal>(0, index_->width - signWidth_ * 0.5) : 0;
        // Height of the upper edge of the vinculum above the baseline, not of its centre line.
        topShift_ = body_->ascent + kGap + rule_;
        width = signLeft_ + signWidth_ + body_->width + 1.5;
        ascent = topShift_;
        descent = body_->descent + 1;
        if (index_) {
            // The factor 0.45 matches point b in draw(), the top of the short rising stroke, so
            // the index clears it by 2 units. Change both together.
            indexShift_ = body_->ascent * 0.45 + 2 + index_->descent;
            ascent = std::max(ascent, indexShift_ + index_->ascent);
        }
    }
    void draw(QPainter& painter, QPointF o) const override {
        const qreal x0 = o.x() + signLeft_;
        const qreal base = o.y();
        // A pen paints half its width to either side of the line. Snapping the upper edge first
        // and then adding half the rule puts that edge on a pixel boundary.
        const qreal top = snap(painter, base - topShift_) + rule_ / 2;
        const QPointF a(x0, base - body_->ascent * 0.35);
        const QPointF b(x0 + signWidth_ * 0.22, base - body_->ascent * 0.45);
        const QPointF c(x0 + signWidth_ * 0.55, base + body_->descent + 0.5);
        const QPointF d(x0 + signWidth_, top);
        const QPointF e(x0 + signWidth_ + body_->width + 1.5, top);

        painter.save();
        QPen pen = painter.pen();
        // Flat caps end the vinculum exactly at e, which is the right edge of the box; a square
        // cap would stick out of it.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setWidthF(rule_);
        painter.setPen(pen);
        painter.drawLine(a, b);
        // One polyline rather than two lines, so that the corner at d gets a mitred join.
        painter.drawPolyline(QList<QPointF>{c, d, e});
        pen.setWidthF(rule_ * 2);
        painter.setPen(pen);
        painter.drawLine(b, c);
        // Restored before the parts are drawn, so that the widened pen does not reach them.
        painter.restore();

        body_->draw(painter, QPointF(x0 + signWidth_, base));
        if (index_) index_->draw(painter, QPointF(o.x() + indexLeft_, base - indexShift_));
    }

private:
    BoxPtr body_, index_;
    qreal rule_, signWidth_ = 0, signLeft_ = 0, indexLeft_ = 0, topShift_ = 0, indexShift_ = 0;
};

class ParensBox : public Box {
public:
    ParensBox(BoxPtr body, const Style& style) : body_(std::move(body)), axis_(style.axis) {
        // Symmetric about the math axis and a little taller than the body.
        half_ = std::max(body_->ascent - axis_, body_->descent + axis_) + 1.5;
        parenWidth_ = std::max<qreal>(4, half_ * 0.32);
        stroke_ = std::max<qreal>(1.2, half_ * 0.09);
        // The extra unit per side is split in draw(): 0.5 outside the parenthesis and 0.5 between
        // its tips and the body.
        width = 2 * (parenWidth_ + 1) + body_->width;
        ascent = axis_ + half_;
        descent = half_ - axis_;
    }
    void draw(QPainter& painter, QPointF o) const override {
        const qreal top = o.y() - axis_ - half_;
        const qreal bottom = o.y() - axis_ + half_;
        const qreal mid = o.y() - axis_;
        // A crescent: the outer curve bulges to the outer edge, the inner one
        // leaves the stroke's thickness in the middle and meets it at the tips.
        const auto paren = [&](qreal tipX, qreal outerX) {
            const qreal dir = outerX < tipX ? 1 : -1;  // +1 for "("
            // A quadratic curve passes halfway between its tips and its control point, so the
            // control point lies twice as far out as the bulge. Tip 4 and outer edge 0 give -4,
            // and the middle is (4 - 4) / 2 = 0. With stroke 1.2 the inner control is -1.6 and its
            // middle 1.2.
            const qreal outerCtrl = 2 * outerX - tipX;
            const qreal innerCtrl = 2 * (outerX + dir * stroke_) - tipX;
            QPainterPath path;
            path.moveTo(tipX, top);
            path.quadTo(outerCtrl, mid, tipX, bottom);
            path.quadTo(innerCtrl, mid, tipX, top);
            path.closeSubpath();
            fillPath(painter, path);
        };
        const qreal l = o.x() + 0.5;
        paren(l + parenWidth_, l);
        body_->draw(painter, QPointF(o.x() + parenWidth_ + 1, o.y()));
        const qreal r = o.x() + width - 0.5;
        paren(r - parenWidth_, r);
    }

private:
    BoxPtr body_;
    qreal axis_, half_ = 0, parenWidth_ = 0, stroke_ = 0;
};

}  // namespace

Style Style::serif(int pixelSize, int scriptPixelSize) {
    Style style;
    style.upright = fonts::serif(pixelSize);
    style.italic = fonts::serif(pixelSize, true);
    style.scriptUpright = fonts::serif(scriptPixelSize);
    style.scriptItalic = fonts::serif(scriptPixelSize, true);
    // The middle of the minus sign: where fraction bars and the centres of
    // tall delimiters belong.
    const QRectF minus = QFontMetricsF(style.upright).tightBoundingRect(QStringLiteral("\u2212"));
    // Ink above the baseline has negative coordinates, hence the sign change: top -5 and bottom -4
    // give an axis of 4.5. If the glyph has no ink, a quarter of the pixel size is used.
    style.axis = minus.isEmpty() ? pixelSize * 0.25 : -(minus.top() + minus.bottom()) / 2;
    style.rule = 1;
    return style;
}

// The box classes are local to this file, so callers build formulas through these functions, from
// the inside out: a constructor measures its finished parts. Boxes hold no position and are const,
// so one may appear in several places.
BoxPtr text(const QString& s, const QFont& font) { return std::make_shared<TextBox>(s, font); }
BoxPtr space(qreal width) { return std::make_shared<SpaceBox>(width); }
BoxPtr row(std::vector<BoxPtr> boxes) { return std::make_shared<RowBox>(std::move(boxes)); }

BoxPtr fraction(BoxPtr numerator, BoxPtr denominator, const Style& style) {
    return std::make_shared<FractionBox>(std::move(numerator), std::move(denominator), style);
}
BoxPtr power(BoxPtr base, BoxPtr exponent, const Style& style) {
    return std::make_shared<PowerBox>(std::move(base), std::move(exponent), style);
}
BoxPtr sum(BoxPtr lower, BoxPtr upper, const Style& style) {
    return std::make_shared<SumBox>(std::move(lower), std::move(upper), style);
}
BoxPtr radical(BoxPtr body, BoxPtr index, const Style& style) {
    return std::make_shared<RadicalBox>(std::move(body), std::move(index), style);
}
BoxPtr parens(BoxPtr body, const Style& style) {
    return std::make_shared<ParensBox>(std::move(body), style);
}

QImage render(const BoxPtr& formula, const Style& style, QSize size, QColor ground, QColor ink,
              int rightMargin, qreal devicePixelRatio) {
    // The layout stays in the picture's own units; only the pixels get finer.
    QImage image(QSize(qRound(size.width() * devicePixelRatio),
                       qRound(size.height() * devicePixelRatio)),
                 QImage::Format_RGB32);
    // Set before the painter is created, so that its device transform carries the ratio that
    // snap() and fillBar() read.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(ground);
    {
        // The block ends the painter's life before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(ink);
        // The axis lies above the baseline, so the baseline goes that far below the middle: height
        // 40 and axis 4 give 24.
        qreal baseline = std::round(size.height() / 2.0 + style.axis);
        baseline = std::max(baseline, std::ceil(formula->ascent));
        // Applied last, so the bottom edge wins when the formula is too tall. With height 40,
        // ascent 30 and descent 12 the baseline goes from 24 to 30, then back to 28, and the top
        // is cut.
        baseline = std::min(baseline, std::floor(size.height() - formula->descent));
        // Negative for a formula wider than the space, which is then cut at the left while the
        // right margin holds.
        const qreal left = std::round(size.width() - rightMargin - formula->width);
        formula->draw(painter, QPointF(snap(painter, left), snap(painter, baseline)));
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace platform::formula
