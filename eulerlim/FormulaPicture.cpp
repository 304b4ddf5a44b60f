// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/FormulaPicture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Formula.h"

namespace eulerlim {

namespace {

namespace f = platform::formula;

// Lays the limit formula out as a tree of boxes and renders it into an image of fixed logical
// size. FormulaPicture has limitFormula build the whole tree anew for each type size, because the
// spacing and the boxes' measures depend on it, and stops at the first size that fits. UnderBox
// adds the one arrangement composed here by hand; the rest comes from the platform's formula
// boxes.
const QSize kPictureSize(473, 102);
// The type sizes tried, largest first: the first at which the formula fits
// the picture with some room on both sides is used.
constexpr int kLargestPixelSize = 34;
constexpr int kSmallestPixelSize = 12;
constexpr int kSideRoom = 8;

// A base with a second box centred below it: "lim" over "n -> infinity".
class UnderBox : public f::Box {
public:
    UnderBox(f::BoxPtr base, f::BoxPtr below, qreal gap)
        : base_(std::move(base)), below_(std::move(below)), gap_(gap) {
        width = std::max(base_->width, below_->width);
        ascent = base_->ascent;
        // The baseline stays that of the base, so "lim" lines up with the rest of the row and only
        // the descent grows: base descent 2, gap 3 and a lower box of 10 + 4 give 19.
        descent = base_->descent + gap_ + below_->ascent + below_->descent;
    }
    void draw(QPainter& painter, QPointF origin) const override {
        base_->draw(painter, origin + QPointF((width - base_->width) / 2, 0));
        // The origin is the left end of a baseline, so the lower box goes down by its own ascent
        // as well as the gap.
        below_->draw(painter, origin + QPointF((width - below_->width) / 2,
                                               base_->descent + gap_ + below_->ascent));
    }

private:
    f::BoxPtr base_, below_;
    qreal gap_;
};

// lim_{n -> inf} (1 + 1/n)^n = e ~ 2,718 281 828.....
f::BoxPtr limitFormula(const f::Style& s) {
    // Spacing scales with the type: at 34 pixels room is 6.8, and a relation gets 13.6 on each
    // side.
    const qreal room = s.upright.pixelSize() / 5.0;
    auto up = [&](const QString& t) { return f::text(t, s.upright); };
    auto it = [&](const QString& t) { return f::text(t, s.italic); };
    // Relations get more room than the plus sign.
    auto op = [&](const QString& t) { return f::row({f::space(room), up(t), f::space(room)}); };
    auto rel = [&](const QString& t) { return f::row({f::space(2 * room), up(t), f::space(2 * room)}); };

    const f::BoxPtr lim = std::make_shared<UnderBox>(
        up(QStringLiteral("lim")),
        f::row({f::text(QStringLiteral("n"), s.scriptItalic),
                f::text(QStringLiteral("\u2192\u221e"), s.scriptUpright)}),
        room / 2);
    const f::BoxPtr base =
        f::parens(f::row({up(QStringLiteral("1")), op(QStringLiteral("+")),
                          f::fraction(up(QStringLiteral("1")), it(QStringLiteral("n")), s)}),
                  s);
    return f::row({lim, f::space(room * 1.5), f::power(base, f::text(QStringLiteral("n"), s.scriptItalic), s),
                   rel(QStringLiteral("=")), it(QStringLiteral("e")), rel(QStringLiteral("\u2248")),
                   up(QStringLiteral("2,718\u2009281\u2009828....."))});
}

}  // namespace

QImage FormulaPicture(qreal devicePixelRatio) {
    for (int size = kLargestPixelSize;; --size) {
        const f::Style style = f::Style::serif(size, size * 2 / 3);
        const f::BoxPtr formula = limitFormula(style);
        const int spare = kPictureSize.width() - static_cast<int>(std::ceil(formula->width));
        // The formula may be at most 473 - 16 = 457 pixels wide; a width of 457.2 rounds up to 458
        // and sends the loop to the next smaller size. The smallest size is taken whatever its
        // width, which ends the loop; spare can then be negative, hence the clamp of the left
        // margin to 0.
        if (spare >= 2 * kSideRoom || size == kSmallestPixelSize) {
            const QImage picture = f::render(formula, style, kPictureSize, Qt::white, Qt::black,
                                             std::max(0, spare / 2), devicePixelRatio);
            return picture.convertToFormat(QImage::Format_BGR888);
        }
    }
}

}  // namespace eulerlim
