#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace kavro {

// Points the user's settings, data, cache and state folders (XDG_CONFIG_HOME
// and its kin) at a new private folder for the rest of the process and its
// children, so that what tests and benchmarks connect to and store (the
// client settings' recent events among it) never reaches the user's own
// files. The folder is removed when the returned object goes. A process
// started by one that did this (a test that runs its own binary again)
// keeps the folders it was given: nullptr.
inline std::unique_ptr<QTemporaryDir> UsePrivateUserFolders() {
    constexpr const char* kMarker = "KAVRO_PRIVATE_USER_FOLDERS";
    if (qEnvironmentVariableIsSet(kMarker))
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return folder;
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString path = folder->filePath(QString::fromLatin1(variable).toLower());
        QDir().mkpath(path);
        qputenv(variable, path.toUtf8());
    }
    qputenv(kMarker, folder->path().toUtf8());
    return folder;
}

} // namespace kavro
