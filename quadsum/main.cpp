// quadsum: sums four alternating series for pi up to a typed k.
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "quadsum/PiSeries.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    quadsum::TForm1 form;
    platform::keepOnScreen(&form);
    form.show();
    return app.exec();
}
