/*
 * Reads a whole regular file into memory under a size limit and turns each failure into a message.
 * ReadInputFile opens the path, checks type and size on the open descriptor, and leaves the
 * reading to ReadAll. The limit is tested twice, by the reported size and by the bytes that really
 * arrive, because a file can grow in between.
 */
#include "InputFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {

namespace {

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice, and the second close could hit a file opened
    // since.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString TooLarge(const QString& path, const InputFileKind& kind) {
    return QStringLiteral("%1 is larger than %2, the limit for %3")
        .arg(path, SizeLimitText(kind.maxBytes), QString::fromLatin1(kind.name));
}

// Reads until the end of the file or one byte past the limit.
bool ReadAll(int fd, const QString& path, const InputFileKind& kind, qint64 expected,
             QByteArray* content, QString* error) {
    content->clear();
    // The extra byte lets the end of the file show up without growing the buffer: for 100 expected
    // bytes the buffer has 101, and after 100 are read the next read returns 0.
    content->resize(std::min(expected, kind.maxBytes) + 1);
    qint64 total = 0;
    for (;;) {
        if (total == content->size()) {
            if (total > kind.maxBytes)
                break;
            // A file that reports size 0 but has content starts with 1 byte and grows to 4098.
            // Growth stops one byte past the limit, which is enough to prove the file too large.
            content->resize(std::min<qint64>(total * 2 + 4096, kind.maxBytes + 1));
        }
        const ssize_t got =
            ::read(fd, content->data() + total, static_cast<std::size_t>(content->size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = QStringLiteral("%1 cannot be read: %2").arg(path, SystemReason(errno));
            return false;
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total > kind.maxBytes) {
        *error = TooLarge(path, kind);
        return false;
    }
    // Cuts off the unused end of the buffer, so the size equals the bytes read.
    content->resize(total);
    return true;
}

} // namespace

QString SizeLimitText(qint64 bytes) {
    // Units are used only for whole multiples, so nothing is rounded: 1572864 bytes is shown as
    // "1536 KiB" and 1500 as "1500 bytes".
    if (bytes >= kMebibyte && bytes % kMebibyte == 0)
        return QStringLiteral("%1 MiB").arg(bytes / kMebibyte);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

bool ReadInputFile(const QString& path, const InputFileKind& kind, QByteArray* content,
                   QString* error) {
    content->clear();
    if (path.isEmpty()) {
        *error = QStringLiteral("an empty file name cannot be read");
        return false;
    }
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    const QByteArray native = QFile::encodeName(path);
    const FileDescriptor fd(
        ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, SystemReason(errno));
        return false;
    }
    struct stat status {};
    // Asks the descriptor, not the path, so the checks apply to the very file that is read even if
    // the path is replaced meanwhile.
    if (::fstat(fd.get(), &status) != 0) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, SystemReason(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = S_ISDIR(status.st_mode)
                     ? QStringLiteral("%1 is a folder, not a file").arg(path)
                     : QStringLiteral("%1 is not a regular file (a device, pipe or socket is "
                                      "not read)")
                           .arg(path);
        return false;
    }
    if (status.st_size > kind.maxBytes) {
        *error = TooLarge(path, kind);
        return false;
    }
    return ReadAll(fd.get(), path, kind, status.st_size, content, error);
}

} // namespace kavro
