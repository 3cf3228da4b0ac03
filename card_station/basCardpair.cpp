#include "basCardpair.h"

#include "CommonSettings.h"
#include "SingleInstance.h"
#include "TextResources.h"
#include "frmCardpairMain.h"

#include <QCoreApplication>

namespace kavro::basCardpair {

bool Main() {
    if (!AcquireSingleInstance(kProgramName))
        return false;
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
