// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts the programs bring with them, for everything they draw
// themselves (the formula pictures, the plot's scale labels) and for the
// texts of their windows' controls: built into the program as resources, so
// that a picture and a window's layout come out the same on every machine
// whatever fonts it has.
//
// Each font is registered under a family name of its own ("Numlessons
// Serif", "Numlessons Sans"), written into its name table when it is
// loaded, so that no installed font of the same design but another version
// can stand in for it. The fonts also fix their hinting and keep to
// greyscale antialiasing, which the machine's font configuration would
// otherwise choose.

#include <QByteArray>
#include <QFont>
#include <QString>

namespace platform::fonts {

inline const QString kSerifFamily = QStringLiteral("Numlessons Serif");
inline const QString kSansFamily = QStringLiteral("Numlessons Sans");

// Registers the bundled fonts with the application's font database, once
// (later calls do nothing). Needs the application object. Returns false,
// after a warning, if a font could not be registered; the faces below then
// fall back to the machine's fonts.
bool load();

// The upright or italic serif face of the formulas, `pixelSize` pixels high.
QFont serif(int pixelSize, bool italic = false);
// The sans-serif face of the plot's labels and the windows' controls,
// `pixelSize` pixels high, regular or bold.
QFont sans(int pixelSize, bool bold = false);

// The font file `font` with every name that begins with its family
// (the family, full and PostScript names) beginning with `family` instead.
// Returns an empty array if `font` is not a TrueType or OpenType file with
// a name table.
QByteArray renamed(const QByteArray& font, const QString& family);

}  // namespace platform::fonts
