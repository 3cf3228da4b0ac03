/*
 * Starts the card station: claims the single instance, loads settings and texts, reports stray
 * arguments and opens the main window. The texts come before ReportUnknownArguments, which takes
 * its message from them.
 */
#include "basCardpair.h"

#include "CommonSettings.h"
#include "LogCategories.h"
#include "ProgramCommandLine.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "TextResources.h"
#include "frmCardpairMain.h"

#include <QCoreApplication>

#include <cstdio>

namespace kavro::basCardpair {

namespace {

// The station reads no option of its own: every word but Qt's and a lone
// "/d" is reported on standard error.
void ReportUnknownArguments() {
    const QStringList given = GivenProgramArguments();
    if (given == QStringList{QStringLiteral("/d")})
        return;
    const QStringList unknown = WordsNotIn(given, WindowSystemArguments());
    if (!unknown.isEmpty())
        qCWarning(lcKavroCommandLine).noquote()
            << ResourceText(QStringLiteral("RES_MESSAGE_UNKNOWN_ARGUMENTS"))
                   .arg(JoinCommandLine(unknown));
}

} // namespace

bool Main() {
    QString problem;
    if (!AcquireSingleInstance(kProgramName, &problem))
        return false;
    // A problem can be reported although the start goes on, so it is printed and not treated as a
    // failure.
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    LoadCommonSettings();
    LoadTextResources();
    InstallQtTranslations(CurrentLanguage());
    ReportUnknownArguments();
    auto* window = new frmCardpairMain();
    // No pointer to the window is kept, so it deletes itself on closing.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Lets the window appear before Init does its work.
    QCoreApplication::processEvents();
    window->Init();
    return true;
}

} // namespace kavro::basCardpair
