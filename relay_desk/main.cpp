// KavroTeamorder2, the relay order desk.

#include "basTeamorder.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kavro::basTeamorder::kProgramName);
    if (!kavro::basTeamorder::Main())
        return 0;
    return QApplication::exec();
}
