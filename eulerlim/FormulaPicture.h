#pragma once
// The picture of the main window: the limit of (1 + 1/n)^n for n towards
// infinity, equal to e, approximately 2,718 281 828..... Black type on a white
// background, 473 x 102 pixels, 24 bits per pixel.

#include <QImage>

namespace eulerlim {

QImage FormulaPicture();

}  // namespace eulerlim
