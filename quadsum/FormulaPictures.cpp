// SPDX-License-Identifier: GPL-3.0-or-later
#include "quadsum/FormulaPictures.h"

#include <functional>

#include "platform/Formula.h"

namespace quadsum {

namespace {

namespace f = platform::formula;

const QSize kSeriesSize(274, 65);
const QSize kEstimateSize(77, 36);
// The equals sign ends one pixel short of the picture's right edge.
constexpr int kRightMargin = 1;
// The type sizes tried, largest first: the first at which the formula fits
// its picture is used (faces differ in width from machine to machine).
constexpr int kLargestPixelSize = 16;
constexpr int kSmallestPixelSize = 9;

const QString kMinus = QStringLiteral("\u2212");
const QString kDot = QStringLiteral("\u00b7");

// Builds the boxes of one formula in one style.
class Typesetter {
public:
    explicit Typesetter(const f::Style& style) : s(style) {}

    f::BoxPtr up(const QString& t) const { return f::text(t, s.upright); }
    f::BoxPtr it(const QString& t) const { return f::text(t, s.italic); }
    f::BoxPtr scriptUp(const QString& t) const { return f::text(t, s.scriptUpright); }
    f::BoxPtr scriptIt(const QString& t) const { return f::text(t, s.scriptItalic); }

    // A binary operator or relation with a little room on both sides.
    f::BoxPtr op(const QString& t) const {
        const qreal room = s.upright.pixelSize() / 5.0;
        return f::row({f::space(room), up(t), f::space(room)});
    }

    // The closing equals sign, with no room after it: it stands at the
    // picture's right edge, next to the field.
    f::BoxPtr equals() const {
        return f::row({f::space(s.upright.pixelSize() / 5.0), up("=")});
    }

    // The summation sign with "n=<first>" below and "k" above.
    f::BoxPtr sumFrom(const QString& first) const {
        return f::sum(f::row({scriptIt("n"), scriptUp("="), scriptUp(first)}), scriptIt("k"), s);
    }

    // (-1)^<exponent>
    f::BoxPtr signPower(f::BoxPtr exponent) const {
        return f::power(f::row({up("("), up(kMinus), up("1"), up(")")}), std::move(exponent), s);
    }

    // n-1 as an exponent
    f::BoxPtr scriptNMinusOne() const {
        return f::row({scriptIt("n"), scriptUp(kMinus), scriptUp("1")});
    }

    // 2n+1 as an exponent
    f::BoxPtr scriptTwoNPlusOne() const {
        return f::row({scriptUp("2"), scriptIt("n"), scriptUp("+"), scriptUp("1")});
    }

    // 2n+1 or 2n-1 in the main size
    f::BoxPtr twoN(const QString& sign) const {
        return f::row({up("2"), it("n"), up(sign), up("1")});
    }

    f::BoxPtr fraction(f::BoxPtr num, f::BoxPtr den) const {
        return f::fraction(std::move(num), std::move(den), s);
    }
    f::BoxPtr power(f::BoxPtr base, f::BoxPtr exponent) const {
        return f::power(std::move(base), std::move(exponent), s);
    }
    f::BoxPtr radical(f::BoxPtr body, f::BoxPtr index) const {
        return f::radical(std::move(body), std::move(index), s);
    }
    f::BoxPtr parens(f::BoxPtr body) const { return f::parens(std::move(body), s); }

    const f::Style& s;
};

using Formula = std::function<f::BoxPtr(const Typesetter&)>;

// Typesets the formula at the largest size at which it fits the picture and
// draws it black on the grey ground, flush right, at the device pixel ratio.
QImage draw(const Formula& formula, QSize size, qreal devicePixelRatio) {
    for (int px = kLargestPixelSize;; --px) {
        const f::Style style = f::Style::serif(px, (px * 2 + 1) / 3);
        const f::BoxPtr box = formula(Typesetter(style));
        const bool fits = box->width <= size.width() - kRightMargin &&
                          box->ascent + box->descent <= size.height();
        if (fits || px == kSmallestPixelSize) {
            return f::render(box, style, size, kPictureGround, Qt::black, kRightMargin,
                             devicePixelRatio);
        }
    }
}

}  // namespace

QImage Series1Picture(qreal devicePixelRatio) {
    return draw(
        [](const Typesetter& t) {
            return f::row({t.it("s"), t.op("="), t.sumFrom("0"), f::space(2),
                           t.signPower(t.scriptIt("n")), t.op(kDot),
                           t.fraction(t.up("1"), t.twoN("+")), t.equals()});
        },
        kSeriesSize, devicePixelRatio);
}

QImage Series2Picture(qreal devicePixelRatio) {
    return draw(
        [](const Typesetter& t) {
            return f::row({t.it("s"), t.op("="), t.sumFrom("1"), f::space(2),
                           t.signPower(t.scriptNMinusOne()), t.op(kDot),
                           t.fraction(t.up("1"), t.power(t.it("n"), t.scriptUp("2"))),
                           t.equals()});
        },
        kSeriesSize, devicePixelRatio);
}

QImage Series3Picture(qreal devicePixelRatio) {
    return draw(
        [](const Typesetter& t) {
            const auto cube =
                t.power(f::row({t.up("("), t.twoN(kMinus), t.up(")")}), t.scriptUp("3"));
            return f::row({t.it("s"), t.op("="), t.sumFrom("1"), f::space(2),
                           t.signPower(t.scriptNMinusOne()), t.op(kDot),
                           t.fraction(t.up("1"), cube), t.equals()});
        },
        kSeriesSize, devicePixelRatio);
}

QImage Series4Picture(qreal devicePixelRatio) {
    return draw(
        [](const Typesetter& t) {
            const auto first = t.fraction(t.signPower(t.scriptIt("n")), t.twoN("+"));
            const auto fourOver =
                t.fraction(t.up("4"), t.power(t.up("5"), t.scriptTwoNPlusOne()));
            const auto oneOver =
                t.fraction(t.up("1"), t.power(t.up("239"), t.scriptTwoNPlusOne()));
            return f::row({t.sumFrom("0"), f::space(2), first, t.op(kDot),
                           t.parens(f::row({fourOver, t.op(kMinus), oneOver})), t.equals()});
        },
        kSeriesSize, devicePixelRatio);
}

QImage FourSPicture(qreal devicePixelRatio) {
    return draw([](const Typesetter& t) { return f::row({t.up("4"), t.it("s"), t.equals()}); },
                kEstimateSize, devicePixelRatio);
}

QImage SquareRootPicture(qreal devicePixelRatio) {
    return draw(
        [](const Typesetter& t) {
            return f::row({t.radical(f::row({t.up("12"), t.it("s")}), nullptr), t.equals()});
        },
        kEstimateSize, devicePixelRatio);
}

QImage CubeRootPicture(qreal devicePixelRatio) {
    return draw(
        [](const Typesetter& t) {
            return f::row(
                {t.radical(f::row({t.up("32"), t.it("s")}), t.scriptUp("3")), t.equals()});
        },
        kEstimateSize, devicePixelRatio);
}

}  // namespace quadsum
