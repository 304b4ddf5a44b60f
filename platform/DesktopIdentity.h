// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's identity on the desktop: the window icon and the id of its
// menu entry, both named by the desktop id (for example
// "cz.numlessons.quadsum", the base name of the installed desktop entry and
// icon files).

#include <QString>

namespace platform {

// Sets the icon of every window from the PNG sizes the program embeds as the
// resources :/icons/hicolor/<size>/apps/<desktopId>.png, and the desktop file
// name, by which Wayland compositors find the menu entry and its icon. A
// program without those resources keeps the default icon.
void setDesktopIdentity(const QString& desktopId);

}  // namespace platform
