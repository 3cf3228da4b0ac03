/*
 * Lists the targets a reader can be opened on and keeps two things in one INI file: the number
 * given to a target, and the reader type and target last used. Reading takes a missing or unusable
 * entry as no entry. Writing goes through WritableSettings, which makes the folder, and then
 * Written, which saves and checks the outcome. Each call makes its own QSettings, and a number
 * without an entry stands for the simulator port of that number, a default that TargetOf and
 * NumberOf must apply alike.
 */
#include "ReaderPorts.h"

#include "PathHelpers.h"
#include "TextResources.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>

#include <memory>

namespace kavro::controls {

namespace {

const QString kGroup = QStringLiteral("CardReaderPorts");
const QString kChoiceGroup = QStringLiteral("CardReader");
const QString kTypeKey = QStringLiteral("Type");
const QString kDeviceKey = QStringLiteral("Device");
// Part of the targets saved in the settings file: with another prefix, saved simulator targets
// would be taken for device paths.
const QString kSimulatorPrefix = QStringLiteral("simulator:");
// Also sets where device numbers begin: with 4 simulators listed, AssignNumber starts devices at
// 5.
constexpr int kListedSimulators = 4;

QString UsbIdentity(const QSerialPortInfo& port) {
    if (!port.hasVendorIdentifier() || !port.hasProductIdentifier())
        return QString();
    // Both numbers are padded to four hex digits, so vendor 0x403 and product 0x6001 give
    // "0403:6001".
    return QStringLiteral("%1:%2")
        .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
        .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString PortLabel(const QSerialPortInfo& port) {
    QString label = port.portName();
    const QString description =
        port.description().isEmpty() ? port.manufacturer() : port.description();
    if (!description.isEmpty())
        label += QStringLiteral(" - ") + description;
    const QString usb = UsbIdentity(port);
    if (!usb.isEmpty())
        label += QStringLiteral(" (%1)").arg(usb);
    return label;
}

QMap<int, QString> ReadMap() {
    QSettings settings(ReaderPortMap::FilePath(), QSettings::IniFormat);
    settings.beginGroup(kGroup);
    QMap<int, QString> map;
    for (const QString& key : settings.childKeys()) {
        bool ok = false;
        const int number = key.toInt(&ok);
        const QString target = settings.value(key).toString().trimmed();
        // Keys that are no positive number and blank targets are dropped, so callers can take 0
        // and an empty string to mean "no entry".
        if (ok && number > 0 && !target.isEmpty())
            map.insert(number, target);
    }
    return map;
}

} // namespace

QString SimulatorTarget(int simulatorPort) {
    return kSimulatorPrefix + QString::number(simulatorPort);
}

std::optional<int> SimulatorPortOf(const QString& target) {
    if (!target.startsWith(kSimulatorPrefix))
        return std::nullopt;
    bool ok = false;
    const int port = target.mid(kSimulatorPrefix.size()).toInt(&ok);
    // "simulator:2" gives 2, while "simulator:0" and "simulator:x" give nothing, as a device path
    // does.
    if (!ok || port < 1)
        return std::nullopt;
    return port;
}

QString TargetLabel(const QString& target) {
    if (const auto port = SimulatorPortOf(target))
        return ResourceText(QStringLiteral("RES_CTL_CARD_READER_SIMULATOR")).arg(*port);
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        if (port.systemLocation() == target)
            return PortLabel(port);
    // A device that is not present now has no port info to describe it, so its path serves as the
    // label.
    return target;
}

QList<ReaderPortEntry> AvailableReaderPorts() {
    QList<ReaderPortEntry> entries;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        entries.append({port.systemLocation(), PortLabel(port)});
    for (int n = 1; n <= kListedSimulators; ++n)
        entries.append({SimulatorTarget(n), TargetLabel(SimulatorTarget(n))});
    return entries;
}

QString ReaderPortMap::FilePath() {
    return SpecialFolderPath(nullptr, kAppDataFolderId) +
           QStringLiteral("/Kavro2/KavroControls.ini");
}

QString ReaderPortMap::TargetOf(int portNumber) {
    const QString mapped = ReadMap().value(portNumber);
    return mapped.isEmpty() ? SimulatorTarget(portNumber) : mapped;
}

int ReaderPortMap::NumberOf(const QString& target) {
    const QMap<int, QString> map = ReadMap();
    // The map is sorted by number, so a target entered twice gives its lowest number.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.value() == target)
            return it.key();
    const auto simulator = SimulatorPortOf(target);
    // A simulator port without an entry has its own number, unless that number is taken. With
    // 2=/dev/ttyUSB0 in the file, "simulator:2" gives 0, because TargetOf(2) is the device.
    return simulator && !map.contains(*simulator) ? *simulator : 0;
}

namespace {

// The settings file of the port map, its folder made when missing.
std::unique_ptr<QSettings> WritableSettings(QString* error) {
    const QString path = ReaderPortMap::FilePath();
    // mkpath also succeeds when the folder is already there. The error pointer is written without
    // a check, so callers must pass a real one.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("The folder of %1 cannot be created.").arg(path);
        return nullptr;
    }
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

bool Written(QSettings& settings, QString* error) {
    // setValue only changes the settings in memory; status() can tell of a failed write only after
    // sync() has tried it.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    *error = QStringLiteral("The settings file %1 cannot be written.").arg(settings.fileName());
    return false;
}

} // namespace

std::optional<ReaderChoice> LastReaderChoice() {
    QSettings settings(ReaderPortMap::FilePath(), QSettings::IniFormat);
    settings.beginGroup(kChoiceGroup);
    bool ok = false;
    const int type = settings.value(kTypeKey).toInt(&ok);
    const QString target = settings.value(kDeviceKey).toString().trimmed();
    // A missing or non-numeric type clears ok, so a choice is given only when both of its values
    // are there.
    if (!ok || target.isEmpty())
        return std::nullopt;
    return ReaderChoice{type, target};
}

bool RememberReaderChoice(const ReaderChoice& choice, QString* error) {
    const std::unique_ptr<QSettings> settings = WritableSettings(error);
    if (!settings)
        return false;
    settings->beginGroup(kChoiceGroup);
    settings->setValue(kTypeKey, choice.type);
    settings->setValue(kDeviceKey, choice.target);
    settings->endGroup();
    return Written(*settings, error);
}

int ReaderPortMap::AssignNumber(const QString& target, QString* error) {
    if (const int number = NumberOf(target))
        return number;
    const QMap<int, QString> map = ReadMap();
    int number = 1;
    // Device numbers are taken above the simulator ports that are listed, so
    // that the simulator's default ports keep their own numbers.
    if (!SimulatorPortOf(target))
        number = kListedSimulators + 1;
    // With 5 and 6 taken, a new device gets 7. A simulator port comes this far only when its own
    // number belongs to another target, and its search starts at 1.
    while (map.contains(number))
        ++number;
    const std::unique_ptr<QSettings> settings = WritableSettings(error);
    if (!settings)
        return 0;
    settings->beginGroup(kGroup);
    settings->setValue(QString::number(number), target);
    settings->endGroup();
    // The number is given out only once it is saved: TargetOf would resolve an unsaved one to a
    // simulator port.
    return Written(*settings, error) ? number : 0;
}

} // namespace kavro::controls
