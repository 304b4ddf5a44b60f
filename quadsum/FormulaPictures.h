#pragma once
// The formula pictures of the series window: black formulas on a grey ground
// of red, green and blue 191 (the colour of the bottom-left pixel, left out
// when the picture is shown transparently), each set flush right so that its
// closing equals sign stands next to the field beside it.

#include <QColor>
#include <QImage>

namespace quadsum {

inline const QColor kPictureGround(191, 191, 191);

// s = sum from n=0 to k of (-1)^n * 1/(2n+1) =            (274 x 65)
QImage Series1Picture();
// s = sum from n=1 to k of (-1)^(n-1) * 1/n^2 =           (274 x 65)
QImage Series2Picture();
// s = sum from n=1 to k of (-1)^(n-1) * 1/(2n-1)^3 =      (274 x 65)
QImage Series3Picture();
// sum from n=0 to k of (-1)^n/(2n+1) * (4/5^(2n+1) - 1/239^(2n+1)) =   (274 x 65)
QImage Series4Picture();
// 4s =                                                     (77 x 36)
QImage FourSPicture();
// the square root of 12s =                                 (77 x 36)
QImage SquareRootPicture();
// the cube root of 32s =                                   (77 x 36)
QImage CubeRootPicture();

}  // namespace quadsum
