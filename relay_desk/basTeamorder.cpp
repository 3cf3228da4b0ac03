/*
 * Starts the desk: claims the single instance, loads settings and texts, then opens the window
 * that answers later starts. A start that fails to get the instance hands over to the running one
 * before anything is loaded.
 */
#include "basTeamorder.h"

#include "CommonSettings.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "TextHelpers.h"
#include "TextResources.h"
#include "frmICRelayOrder.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace kavro::basTeamorder {

namespace {

const QString kSlashOption = QStringLiteral("/pgmd:");
const QString kDashOption = QStringLiteral("-pgmd:");

} // namespace

bool Main() {
    QString problem;
    if (!AcquireSingleInstance(kProgramName, &problem)) {
        // The running instance comes to the front; this one ends silently.
        CallRunningInstance(kProgramName);
        return false;
    }
    // A problem reported along with a successful claim is only printed; the start goes on.
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    LoadCommonSettings();
    LoadTextResources();
    InstallQtTranslations(CurrentLanguage());
    // Every mode opens the relay order window; the mode selects nothing yet.
    ReadProgramMode();
    AnswerLaterStarts(kProgramName, OpenRelayOrderWindow());
    return true;
}

QString ReadProgramMode() {
    return ReadProgramMode(ProgramArguments());
}

QString ReadProgramMode(const QString& commandLine) {
    QString mode;
    const QStringList pieces = commandLine.split(u' ', Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        // Both prefixes have six characters, so one size cuts either: "-pgmd:abc" gives "ABC". A
        // later bare "/pgmd:" resets the mode to empty.
        if (piece.startsWith(kSlashOption, Qt::CaseSensitive) ||
            piece.startsWith(kDashOption, Qt::CaseSensitive))
            mode = AsciiUpper(piece.mid(kSlashOption.size()));
    }
    return mode;
}

frmICRelayOrder* OpenRelayOrderWindow() {
    auto* window = new frmICRelayOrder();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Init runs on this same thread, so without this turn the window could stay unpainted until it
    // returns.
    QCoreApplication::processEvents();
    window->Init();
    return window;
}

} // namespace kavro::basTeamorder
