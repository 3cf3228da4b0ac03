// KavroCardpair2, the twin card reader.

#include "basCardpair.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kavro::basCardpair::kProgramName);
    if (!kavro::basCardpair::Main())
        return 0;
    return QApplication::exec();
}
