#include "basCardpair.h"

#include "ClientLibrary.h"
#include "CommandLineOptions.h"
#include "CommonSettings.h"
#include "LogCategories.h"
#include "ProgramCommandLine.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "TextResources.h"
#include "frmCardpairMain.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace kavro::basCardpair {

namespace {

const QString kFootOption = QStringLiteral("foot");
const QString kScoreOption = QStringLiteral("score");

// Every word but the options and Qt's is reported on standard error.
void ReportUnknownArguments(const QStringList& unknown) {
    if (!unknown.isEmpty())
        qCWarning(lcKavroCommandLine).noquote()
            << ResourceText(QStringLiteral("RES_MESSAGE_UNKNOWN_ARGUMENTS"))
                   .arg(JoinCommandLine(unknown));
}

} // namespace

CommandLine ReadCommandLine(const QString& commandLine) {
    CommandLine read;
    if (SplitCommandLine(commandLine) == QStringList{QStringLiteral("/d")})
        return read;
    const std::unique_ptr<CommandLineOptions> options = Client().NewCommandLineOptions();
    options->AddEventOption(kFootOption);
    options->AddEventOption(kScoreOption);
    options->Parse(nullptr, commandLine);
    read.footEvent = options->EventNamed(kFootOption);
    read.scoreEvent = options->EventNamed(kScoreOption);
    read.noAutoConnect = options->NoAutoConnect();
    read.unknownWords = options->UnknownWords();
    // The station has two events, each named by its own option. The event
    // itself is not repeated: a URL may hold what does not belong in a log.
    if (options->HasServerName())
        read.unknownWords.append(QStringLiteral("--server"));
    return read;
}

bool Main() {
    QString problem;
    if (!AcquireSingleInstance(kProgramName, &problem)) {
        // The running instance comes to the front; this one ends silently.
        CallRunningInstance(kProgramName);
        return false;
    }
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    LoadCommonSettings();
    LoadTextResources();
    InstallQtTranslations(CurrentLanguage());
    const CommandLine commandLine = ReadCommandLine(ProgramArguments());
    ReportUnknownArguments(WordsNotIn(commandLine.unknownWords, WindowSystemArguments()));
    auto* window = new frmCardpairMain();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetStartEvents(commandLine.footEvent, commandLine.scoreEvent,
                           !commandLine.noAutoConnect);
    window->show();
    QCoreApplication::processEvents();
    window->Init();
    AnswerLaterStarts(kProgramName, window);
    return true;
}

} // namespace kavro::basCardpair
