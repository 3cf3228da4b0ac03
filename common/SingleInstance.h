#pragma once

#include <QString>

namespace kavro {

// Claims the program's single-instance lock for this user and keeps it until
// the process ends. False when another running process of the same user
// holds it. The lock is the file <runtime folder>/<program>-<uid>.lock
// ($XDG_RUNTIME_DIR, or the temporary folder when that is unset); the lock of
// a process that was killed is taken over. A second call for the same program
// in the same process gives true.
bool AcquireSingleInstance(const QString& programName);

// The lock file used for the program.
QString SingleInstanceLockPath(const QString& programName);

// A path for this user's run-time files (locks, local sockets):
// <runtime folder>/<name>-<uid>, "/" in the name replaced by "_".
QString UserRuntimePath(const QString& name);

} // namespace kavro
