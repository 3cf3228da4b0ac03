#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include <memory>
#include <unistd.h>

namespace kavro {

namespace {

QHash<QString, std::shared_ptr<QLockFile>>& HeldLocks() {
    static QHash<QString, std::shared_ptr<QLockFile>> locks;
    return locks;
}

QString RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

} // namespace

QString UserRuntimePath(const QString& name) {
    QString fileName = name;
    fileName.replace(u'/', u'_');
    return RuntimeFolder() + u'/' + fileName + u'-' + QString::number(::getuid());
}

QString SingleInstanceLockPath(const QString& programName) {
    return UserRuntimePath(programName) + QStringLiteral(".lock");
}

bool AcquireSingleInstance(const QString& programName) {
    const QString path = SingleInstanceLockPath(programName);
    if (HeldLocks().contains(path))
        return true;
    auto lock = std::make_shared<QLockFile>(path);
    // Stale only when its process is gone, never because of its age: a
    // long-running first instance keeps its claim.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    HeldLocks().insert(path, lock);
    return true;
}

} // namespace kavro
