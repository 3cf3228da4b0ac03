#pragma once

#include <QString>

class QWidget;

#include <optional>

namespace kavro {

// Claims the program's single-instance lock for this user and keeps it until
// the process ends. False when another running process of the same user
// holds it. The lock is the file <runtime folder>/<program>-<uid>.lock; the
// lock of a process that was killed is taken over. A second call for the
// same program in the same process gives true. Without a safe runtime folder
// (see UserRuntimeFolder) there is no lock: the program may start, and
// `problem` (when given) gets the reason.
bool AcquireSingleInstance(const QString& programName, QString* problem = nullptr);

// The lock file used for the program; "" without a safe runtime folder.
QString SingleInstanceLockPath(const QString& programName);

// A second start of a program brings the running one's window to the front:
// the first instance answers on the local socket
// <runtime folder>/<program>-<uid>.socket, in the same private folder as the
// lock, and the second one, refused the lock, asks it there and ends.
//
// Makes `window` answer later starts of the program: each brings it to the
// front (shown, no longer minimised, raised, activated). For the holder of
// the program's lock only; false (and nothing listens) without a safe
// runtime folder or when the socket cannot be made.
bool AnswerLaterStarts(const QString& programName, QWidget* window);
// Asks the running instance of the program to bring its window to the
// front, waiting at most `waitMs`; false when none answered.
bool CallRunningInstance(const QString& programName, int waitMs = 1000);
// The local socket of the program; "" without a safe runtime folder.
QString SingleInstanceSocketPath(const QString& programName);

// The folder for this user's run-time files (locks, local sockets), which no
// other user can write in: $XDG_RUNTIME_DIR when it is set and is this
// user's own; otherwise the private folder <temporary folder>/kavro2-<uid>,
// created with mode 0700 when missing. A folder is this user's own when it
// is a real folder (not a link), owned by this user, and neither group nor
// others have any access to it; a folder that another user created or
// opened is never used or changed. Nothing (and the reason) otherwise.
std::optional<QString> UserRuntimeFolder(QString* problem = nullptr);

// A path for this user's run-time files: <runtime folder>/<name>-<uid>, "/"
// in the name replaced by "_"; "" when there is no safe runtime folder.
QString UserRuntimePath(const QString& name);

// Why the folder cannot serve as this user's private runtime folder, or "":
// it must be a folder (links are not followed) owned by `owner` with no
// access for group and others. Creates it (mode 0700) when it is missing.
QString PrivateFolderProblem(const QString& path, uint owner);
// The same for a folder that must be there already; it is never created.
QString OwnFolderProblem(const QString& path, uint owner);

} // namespace kavro
