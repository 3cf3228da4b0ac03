#pragma once

// A small tmpfs of a test's own, for a disk that fills up. Nothing is
// mounted where this machine cannot mount one (not root, no mount rights):
// the test then skips itself with the reason.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace kavro::test {

class SmallDisk {
public:
    static constexpr const char* kCannotMount =
        "no tmpfs can be mounted here (the full-disk cases need root and mount rights)";

    SmallDisk(const QString& folder, int kilobytes) : folder_(folder) {
        QDir().mkpath(folder);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), folder});
        mounted_ = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
                   mount.exitCode() == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path(const QString& name) const { return folder_ + u'/' + name; }
    // Takes the free room but about `leave` bytes (whole blocks of 4 KiB).
    bool Fill(qint64 leave = 0) {
        QFile filler(Path(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        if (leave > 0)
            filler.resize(std::max<qint64>(0, filler.size() - leave));
        return true;
    }
    void Free() { QFile::remove(Path(QStringLiteral(".filler"))); }

private:
    QString folder_;
    bool mounted_ = false;
};

} // namespace kavro::test
