// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The formula pictures of the series window: black formulas on a grey ground
// of red, green and blue 191 (the colour of the bottom-left pixel, left out
// when the picture is shown transparently), each set flush right so that its
// closing equals sign stands next to the field beside it. Each is drawn for
// a device pixel ratio (1 for the plain picture), at that many times the
// pixels, so that it is as sharp as text on a scaled screen.

#include <QColor>
#include <QImage>

namespace quadsum {

inline const QColor kPictureGround(191, 191, 191);

// s = sum from n=0 to k of (-1)^n * 1/(2n+1) =            (274 x 65)
QImage Series1Picture(qreal devicePixelRatio = 1);
// s = sum from n=1 to k of (-1)^(n-1) * 1/n^2 =           (274 x 65)
QImage Series2Picture(qreal devicePixelRatio = 1);
// s = sum from n=1 to k of (-1)^(n-1) * 1/(2n-1)^3 =      (274 x 65)
QImage Series3Picture(qreal devicePixelRatio = 1);
// sum from n=0 to k of (-1)^n/(2n+1) * (4/5^(2n+1) - 1/239^(2n+1)) =   (274 x 65)
QImage Series4Picture(qreal devicePixelRatio = 1);
// 4s =                                                     (77 x 36)
QImage FourSPicture(qreal devicePixelRatio = 1);
// the square root of 12s =                                 (77 x 36)
QImage SquareRootPicture(qreal devicePixelRatio = 1);
// the cube root of 32s =                                   (77 x 36)
QImage CubeRootPicture(qreal devicePixelRatio = 1);

}  // namespace quadsum
