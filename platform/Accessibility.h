#pragma once
// What the programs' own widgets tell assistive technology.

class QWidget;

namespace platform {

// Makes a widget that shows a picture (a formula, the plot) answer as an
// image, with its accessible name and description, rather than as an
// anonymous pane.
void markAsPicture(QWidget* widget);

}  // namespace platform
