// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the programs' own widgets tell assistive technology.

class QWidget;

namespace platform {

// Makes the programs' plain top-level widgets answer as windows (rather than
// as anonymous panes) and the marked pictures as images. The application
// object installs it; installing it again does nothing.
void installAccessibility();

// Makes a widget that shows a picture (a formula, the plot) answer as an
// image, with its accessible name and description.
void markAsPicture(QWidget* widget);

}  // namespace platform
