// eulerlim: how (1+1/n)^n approaches e, and where rounding takes over.

#include "eulerlim/EulerProgram.h"
#include "platform/Application.h"
#include "platform/DesktopIdentity.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    platform::setDesktopIdentity(QStringLiteral("cz.numlessons.eulerlim"));
    eulerlim::EulerProgram program;
    program.start();
    return app.exec();
}
