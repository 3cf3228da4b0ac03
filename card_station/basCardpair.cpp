#include "basCardpair.h"

#include "CommonSettings.h"
#include "SingleInstance.h"
#include "TextResources.h"
#include "frmCardpairMain.h"

#include <QCoreApplication>

#include <cstdio>

namespace kavro::basCardpair {

bool Main() {
    QString problem;
    if (!AcquireSingleInstance(kProgramName, &problem))
        return false;
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    LoadCommonSettings();
    LoadTextResources();
    auto* window = new frmCardpairMain();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QCoreApplication::processEvents();
    window->Init();
    return true;
}

} // namespace kavro::basCardpair
