// SPDX-License-Identifier: GPL-3.0-or-later
// quadsum: sums four alternating series for pi up to a typed k.
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/DesktopIdentity.h"
#include "quadsum/PiSeries.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    platform::setDesktopIdentity(QStringLiteral("cz.numlessons.quadsum"));
    quadsum::TForm1 form;
    platform::keepOnScreen(&form);
    form.show();
    return app.exec();
}
