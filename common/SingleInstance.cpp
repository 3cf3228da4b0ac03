/*
 * Keeps one running copy of a program per user and lets a later start bring the first one's window
 * forward. A start first tries for the lock file; its holder then listens on a local socket, while
 * a refused start sends a short request there and waits for the answer. Lock and socket paths are
 * both derived from the same checked runtime folder, so two starts meet only when they resolve
 * that folder alike. Answering is driven by Qt signals and so needs the first instance's event
 * loop, whereas the asking side blocks without one.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {

namespace {

// Keeps the lock objects alive, keyed by lock path: a QLockFile unlocks when destroyed, so
// dropping an entry would give up the claim.
QHash<QString, std::shared_ptr<QLockFile>>& HeldLocks() {
    static QHash<QString, std::shared_ptr<QLockFile>> locks;
    return locks;
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString PrivateFolderPath() {
    return QDir::tempPath() + QStringLiteral("/kavro2-") + QString::number(::getuid());
}

// What a later start sends, and what the first answers once its window is
// in front.
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
const QByteArray kShownAnswer = QByteArrayLiteral("shown\n");

void BringToFront(QWidget* window) {
    // Clears only the minimised bit, so a window that was maximised and minimised comes back
    // maximised.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWindow* handle = window->windowHandle())
        handle->requestActivate();
}

// Answers one later start: reads its request (a few bytes at most) and
// brings the window to the front for a request to show it.
void Answer(QLocalSocket* socket, QPointer<QWidget> window) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, window] {
        // The request is 5 bytes and may arrive in pieces: with 3 there, nothing is read and the
        // next readyRead looks again.
        if (socket->bytesAvailable() < kShowRequest.size())
            return;
        const QByteArray request = socket->read(kShowRequest.size());
        // The QPointer turns null once the window is destroyed; the socket is then closed without
        // an answer, and the asking side gets false.
        if (request == kShowRequest && window) {
            BringToFront(window);
            socket->write(kShownAnswer);
            socket->flush();
        }
        socket->disconnectFromServer();
    });
}

} // namespace

QString PrivateFolderProblem(const QString& path, uint owner) {
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is the normal case after the first start, so EEXIST is no failure here;
    // the check below decides whether what is there can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("%1 cannot be created: %2").arg(path, SystemReason(errno));
    return OwnFolderProblem(path, owner);
}

QString OwnFolderProblem(const QString& path, uint owner) {
    const QByteArray native = QFile::encodeName(path);
    // lstat: a link planted under the name is never followed.
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        return QStringLiteral("%1 cannot be examined: %2").arg(path, SystemReason(errno));
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a link, not a folder of this user's own").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (status.st_uid != owner)
        return QStringLiteral("%1 belongs to another user (uid %2)").arg(path).arg(status.st_uid);
    // Any group or other bit refuses the folder: 0750 & 077 leaves 050, and the message shows the
    // mode as four octal digits, "0750".
    if ((status.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users (mode %2); it must be 0700")
            .arg(path)
            .arg(status.st_mode & 0777, 4, 8, QLatin1Char('0'));
    return QString();
}

std::optional<QString> UserRuntimeFolder(QString* problem) {
    // XDG_RUNTIME_DIR counts only as this user's own: a shared one would let
    // others plant locks or talk to the card reader's simulator socket.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // cleanPath also drops a trailing slash, with which lstat would follow a link instead of
    // examining it. An unset variable gives no problem text either, hence the separate isEmpty
    // test below.
    const QString runtimeProblem =
        runtime.isEmpty() ? QString() : OwnFolderProblem(QDir::cleanPath(runtime), ::getuid());
    if (!runtime.isEmpty() && runtimeProblem.isEmpty())
        return QDir::cleanPath(runtime);
    const QString folder = PrivateFolderPath();
    const QString reason = PrivateFolderProblem(folder, ::getuid());
    if (reason.isEmpty())
        return folder;
    // The folder messages begin with the path and one space, which mid() cuts off: "/run/x is not
    // a folder" loses 7 characters and reads "XDG_RUNTIME_DIR is not a folder". Rewording those
    // messages must keep that start.
    if (problem)
        *problem = runtimeProblem.isEmpty()
                       ? QStringLiteral("no private runtime folder: %1 (remove it, or set "
                                        "XDG_RUNTIME_DIR)")
                             .arg(reason)
                       : QStringLiteral("no private runtime folder: XDG_RUNTIME_DIR %1, and %2")
                             .arg(runtimeProblem.mid(QDir::cleanPath(runtime).size() + 1), reason);
    return std::nullopt;
}

QString UserRuntimePath(const QString& name) {
    const std::optional<QString> folder = UserRuntimeFolder();
    if (!folder)
        return QString();
    QString fileName = name;
    // A slash would point into a subfolder that nothing here creates; "a/b" for uid 1000 ends in
    // "a_b-1000".
    fileName.replace(u'/', u'_');
    return *folder + u'/' + fileName + u'-' + QString::number(::getuid());
}

QString SingleInstanceLockPath(const QString& programName) {
    const QString path = UserRuntimePath(programName);
    return path.isEmpty() ? QString() : path + QStringLiteral(".lock");
}

bool AcquireSingleInstance(const QString& programName, QString* problem) {
    QString reason;
    if (!UserRuntimeFolder(&reason)) {
        if (problem)
            *problem = QStringLiteral("%1 runs without its single-instance check: %2")
                           .arg(programName, reason);
        return true;
    }
    const QString path = SingleInstanceLockPath(programName);
    // A second QLockFile on the same path would be refused even within this process, so a claim
    // already held is recognised here first.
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

QString SingleInstanceSocketPath(const QString& programName) {
    const QString path = UserRuntimePath(programName);
    return path.isEmpty() ? QString() : path + QStringLiteral(".socket");
}

bool AnswerLaterStarts(const QString& programName, QWidget* window) {
    const QString path = SingleInstanceSocketPath(programName);
    if (path.isEmpty() || !window)
        return false;
    // Only the lock's holder gets here: a socket left by a killed instance
    // is its own to replace.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(window);
    // Must come before listen(), which applies the access restriction when it creates the socket.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    QPointer<QWidget> target(window);
    QObject::connect(server, &QLocalServer::newConnection, server, [server, target] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* socket = server->nextPendingConnection())
            Answer(socket, target);
    });
    return true;
}

bool CallRunningInstance(const QString& programName, int waitMs) {
    const QString path = SingleInstanceSocketPath(programName);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    // Collects the 6 bytes of the answer, which may come in parts; a timeout or a connection
    // closed early ends the wait with false.
    while (socket.bytesAvailable() < kShownAnswer.size()) {
        if (!socket.waitForReadyRead(waitMs))
            return false;
    }
    return socket.read(kShownAnswer.size()) == kShownAnswer;
}

} // namespace kavro
