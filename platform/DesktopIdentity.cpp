// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopIdentity.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

namespace platform {

void setDesktopIdentity(const QString& desktopId) {
    QIcon icon;
    const QString fileName = desktopId + QStringLiteral(".png");
    QDirIterator it(QStringLiteral(":/icons/hicolor"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // fileName() and filePath() describe the entry that next() has just stepped to, so the
        // step must come before the comparison.
        it.next();
        // Each match adds one more size to the same icon, and Qt picks among them when drawing.
        if (it.fileName() == fileName) icon.addFile(it.filePath());
    }
    if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(desktopId);
}

}  // namespace platform
