// The file KavroControls.ini of the card reader control, whose
// [CardReaderPorts] section gives each reader number its device:
//
//   [CardReaderPorts]
//   1=/dev/ttyUSB0
//   5=simulator:1
//
// Every number stands for a device, the number of a device leads back to
// it, and giving a new device a number keeps every other number's device.

#include "FuzzSupport.h"
#include "PathHelpers.h"
#include "ReaderPorts.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kavro;
using controls::ReaderPortMap;

namespace {

constexpr int kListedSimulators = 4;
constexpr int kMostNumbers = 24;

// A folder of its own for each input: the settings files are cached by
// name, and a file changed within the same moment would read as the old one.
QString NextAppDataFolder() {
    static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/kavro-fuzz-ports-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/kavro-fuzz-ports-XXXXXX"));
    static int count = 0;
    fuzz::Require(root.isValid(), "a temporary folder");
    return root.filePath(QString::number(++count));
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    fuzz::Require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
                  "the settings file is written");
}

// The first reader numbers, and those that the file's keys look like.
QList<int> NumbersToCheck(const QByteArray& bytes) {
    QList<int> numbers;
    for (int n = 1; n <= 2 * kListedSimulators; ++n)
        numbers.append(n);
    static const QRegularExpression key(QStringLiteral("^\\s*([+-]?\\d+)\\s*="),
                                        QRegularExpression::MultilineOption);
    for (auto it = key.globalMatch(QString::fromUtf8(bytes));
         it.hasNext() && numbers.size() < kMostNumbers;) {
        bool ok = false;
        const int number = it.next().captured(1).toInt(&ok);
        if (ok && number > 0 && !numbers.contains(number))
            numbers.append(number);
    }
    return numbers;
}

QMap<int, QString> Targets(const QList<int>& numbers) {
    QMap<int, QString> targets;
    for (const int number : numbers) {
        const QString target = ReaderPortMap::TargetOf(number);
        fuzz::Require(!target.isEmpty() && target == target.trimmed(),
                      "a number stands for a device");
        const int back = ReaderPortMap::NumberOf(target);
        fuzz::Require(back > 0 && ReaderPortMap::TargetOf(back) == target,
                      "the number of a device leads back to it");
        targets.insert(number, target);
    }
    return targets;
}

void CheckAssigned(const QString& target, const QMap<int, QString>& before) {
    QString error;
    const int known = ReaderPortMap::NumberOf(target);
    const int number = ReaderPortMap::AssignNumber(target, &error);
    if (number == 0) {
        fuzz::Require(known == 0 && !error.isEmpty(), "a number not given has a reason");
        return;
    }
    fuzz::Require(known == 0 || number == known, "a device keeps its number");
    fuzz::Require(known != 0 || controls::SimulatorPortOf(target) || number > kListedSimulators,
                  "a device is numbered above the listed simulators");
    fuzz::Require(ReaderPortMap::TargetOf(number) == target &&
                      ReaderPortMap::NumberOf(target) == number,
                  "the number given stands for the device");
    fuzz::Require(ReaderPortMap::AssignNumber(target, &error) == number,
                  "a device numbered once keeps its number");
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == number)
            fuzz::Require(known != 0 || it.value() == controls::SimulatorTarget(number),
                          "a new number was free");
        else
            fuzz::Require(ReaderPortMap::TargetOf(it.key()) == it.value(),
                          "numbering a device keeps every other number's device");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString folder = NextAppDataFolder();
    SetAppDataFolderOverride(folder);
    WriteFile(ReaderPortMap::FilePath(), bytes);
    const QList<int> numbers = NumbersToCheck(bytes);
    const QMap<int, QString> before = Targets(numbers);
    CheckAssigned(QStringLiteral("/dev/ttyFUZZ0"), before);
    CheckAssigned(controls::SimulatorTarget(2), Targets(numbers));
    QDir(folder).removeRecursively();
    SetAppDataFolderOverride(QString());
    return 0;
}
