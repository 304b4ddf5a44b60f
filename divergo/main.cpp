// SPDX-License-Identifier: GPL-3.0-or-later
// divergo: the harmonic series in single and double precision.

#include "divergo/SeriesLab.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/DesktopIdentity.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    platform::setDesktopIdentity(QStringLiteral("cz.numlessons.divergo"));
    divergo::TForm1 form;
    platform::keepOnScreen(&form);
    form.show();
    return app.exec();
}
