// KavroCardpair2, the twin card reader.

#include "PlainTexts.h"
#include "ProgramCommandLine.h"
#include "WindowHelpers.h"
#include "basCardpair.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before the application object takes Qt's own options out of argv.
    kavro::CaptureProgramArguments(argc, argv);
    if (const std::optional<int> exitCode = kavro::AnswerInformationOption(
            argc, argv, kavro::basCardpair::kProgramName, kavro::basCardpair::kUsageKey))
        return *exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kavro::basCardpair::kProgramName);
    QApplication::setApplicationVersion(kavro::ProgramVersion());
    kavro::SetProgramIcon(kavro::basCardpair::kIconName);
    kavro::InstallPlainTexts();
    if (!kavro::basCardpair::Main())
        return 0;
    return QApplication::exec();
}
