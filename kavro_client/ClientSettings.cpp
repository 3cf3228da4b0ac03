/*
 * Keeps the client's settings in one INI file, with a group for each identity and a shared group
 * of defaults. Value falls back from the first to the second, SetValue writes to one of them and
 * confirms the result, and TerminalName builds on Value, then on the host name and a fixed name,
 * so that it does not return an empty string.
 */
#include "ClientSettings.h"

#include "PathHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

namespace kavro::client {

namespace {

const QString kDefaultsGroup = QStringLiteral("Client");

QString GroupValue(QSettings& settings, const QString& group, const QString& key) {
    settings.beginGroup(group);
    const QString value = settings.value(key).toString();
    settings.endGroup();
    return value;
}

} // namespace

QString ClientSettings::FilePath() {
    return SpecialFolderPath(nullptr, kAppDataFolderId) + QStringLiteral("/Kavro2/KavroClient.ini");
}

QString ClientSettings::Value(const QString& identity, const QString& key) {
    QSettings settings(FilePath(), QSettings::IniFormat);
    if (!identity.isEmpty()) {
        const QString value = GroupValue(settings, identity, key);
        // An empty stored value counts as not set, so storing an empty text for an identity brings
        // the default back.
        if (!value.isEmpty())
            return value;
    }
    return GroupValue(settings, kDefaultsGroup, key);
}

bool ClientSettings::SetValue(const QString& identity, const QString& key, const QString& value,
                              QString* error) {
    const QString path = FilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("The folder of %1 cannot be created.").arg(path);
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(identity.isEmpty() ? kDefaultsGroup : identity);
    settings.setValue(key, value);
    settings.endGroup();
    // QSettings may otherwise write later; only after sync does status() tell whether the file was
    // written.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("The settings file %1 cannot be written.").arg(path);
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
    // A name such as "desk,2" is given as "desk 2", so callers never get a comma in it.
    return name.replace(u',', u' ');
}

} // namespace kavro::client
