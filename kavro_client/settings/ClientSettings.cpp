/*
 * Reads and changes the per-user settings file, leaving its format to ClientSettingsFile. No
 * contents are kept in memory: each Value call loads the file afresh, and each SetValue call loads
 * it, changes one entry and writes the whole text back under a lock. TerminalName is built on
 * Value, with fallbacks that make sure the name is not empty.
 */
#include "settings/ClientSettings.h"

#include "InputFile.h"
#include "PathHelpers.h"
#include "settings/ClientSettingsFile.h"

#include "WholeFile.h"
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

namespace kavro::client {

namespace {

const QString kDefaultsGroup = QStringLiteral("Client");
constexpr int kLockWaitMs = 10000;

// The settings as they are on disk: an empty file when there is none.
bool LoadFile(const QString& path, ClientSettingsFile* file, QString* error) {
    const QFileInfo info(path);
    // A symbolic link whose target is missing does not exist for QFileInfo. It goes on to the read
    // instead of passing for an empty file, which SetValue would then fill and write.
    if (!info.exists() && !info.isSymLink())
        return file->Parse(QByteArray(), error);
    QByteArray bytes;
    if (!ReadInputFile(path, kSettingsFile, &bytes, error))
        return false;
    if (!file->Parse(bytes, error)) {
        *error = QStringLiteral("it cannot be understood (%1)").arg(*error);
        return false;
    }
    return true;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
    return WriteWholeFile(path, bytes, error);
}

} // namespace

QString ClientSettings::FilePath() {
    return SpecialFolderPath(nullptr, kAppDataFolderId) + QStringLiteral("/Kavro2/KavroClient.ini");
}

QString ClientSettings::Value(const QString& identity, const QString& key) {
    ClientSettingsFile file;
    QString error;
    if (!LoadFile(FilePath(), &file, &error))
        return QString();
    if (!identity.isEmpty()) {
        const QString value = file.Value(identity, key).value_or(QString());
        // An empty value counts as not set, so an identity cannot use one to hide a default.
        if (!value.isEmpty())
            return value;
    }
    return file.Value(kDefaultsGroup, key).value_or(QString());
}

bool ClientSettings::SetValue(const QString& identity, const QString& key, const QString& value,
                              QString* error) {
    const QString path = FilePath();
    const QString unchanged = QStringLiteral("The settings file %1 was left as it is: %2.");
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("The folder of %1 cannot be created.").arg(path);
        return false;
    }
    // Two changes at once must not lose one of them.
    QLockFile lock(path + QStringLiteral(".lock"));
    // The lock is a file of its own because the settings file is replaced. It is held from the
    // load to the end of the write and released when lock goes out of scope; waiting ends after 10
    // seconds.
    if (!lock.tryLock(kLockWaitMs)) {
        *error = unchanged.arg(path, QStringLiteral("another program is changing it"));
        return false;
    }
    ClientSettingsFile file;
    QString reason;
    // Loading has to happen under the lock, or a change written in the meantime would be
    // overwritten with older text.
    if (!LoadFile(path, &file, &reason) ||
        !file.SetValue(identity.isEmpty() ? kDefaultsGroup : identity, key, value, &reason)) {
        *error = unchanged.arg(path, reason);
        return false;
    }
    if (!WriteFile(path, file.ToBytes(), &reason)) {
        *error = unchanged.arg(path, QStringLiteral("it cannot be written (%1)").arg(reason));
        return false;
    }
    return true;
}

QString ClientSettings::TerminalName(const QString& identity) {
    QString name = Value(identity, QStringLiteral("TerminalName")).trimmed();
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QStringLiteral("localhost");
    // Replacing comes last so that a comma in the host name is covered too.
    return name.replace(u',', u' ');
}

} // namespace kavro::client
