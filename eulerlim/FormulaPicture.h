// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of the main window: the limit of (1 + 1/n)^n for n towards
// infinity, equal to e, approximately 2,718 281 828..... Black type on a white
// background, 473 x 102 pixels, 24 bits per pixel; drawn for a device pixel
// ratio above 1 with that many times the pixels.

#include <QImage>

namespace eulerlim {

QImage FormulaPicture(qreal devicePixelRatio = 1);

}  // namespace eulerlim
