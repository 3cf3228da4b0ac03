// KavroTeamorder2, the relay order desk.

#include "PlainTexts.h"
#include "ProgramCommandLine.h"
#include "WindowHelpers.h"
#include "basTeamorder.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before the application object takes Qt's own options out of argv.
    kavro::CaptureProgramArguments(argc, argv);
    if (const std::optional<int> exitCode = kavro::AnswerInformationOption(
            argc, argv, kavro::basTeamorder::kProgramName, kavro::basTeamorder::kUsageKey))
        return *exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kavro::basTeamorder::kProgramName);
    QApplication::setApplicationVersion(kavro::ProgramVersion());
    kavro::SetProgramIcon(kavro::basTeamorder::kIconName);
    kavro::InstallPlainTexts();
    if (!kavro::basTeamorder::Main())
        return 0;
    return QApplication::exec();
}
