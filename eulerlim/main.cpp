// eulerlim: how (1+1/n)^n approaches e, and where rounding takes over.

#include "eulerlim/EulerProgram.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    eulerlim::EulerProgram program;
    program.start();
    return app.exec();
}
