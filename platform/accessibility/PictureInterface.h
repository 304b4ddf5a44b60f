// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface of a widget marked as a picture (markAsPicture).

class QAccessibleInterface;
class QObject;
class QWidget;

namespace platform::accessibility {

// Whether markAsPicture has marked `object`.
bool isMarkedAsPicture(const QObject* object);

// A new interface for a marked picture: an image with the label-for
// relations tieToPicture gave it.
QAccessibleInterface* newPictureInterface(QWidget* picture);

}  // namespace platform::accessibility
