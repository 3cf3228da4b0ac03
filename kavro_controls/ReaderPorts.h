#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kavro::controls {

// The devices a card reader can be opened on: the machine's serial ports,
// the simulator ports (local sockets fed by kavro-event simulate-card) and any
// other device path, such as the pseudo-terminal of kavro-event
// emulate-reader. A target is the device path, or "simulator:N".
struct ReaderPortEntry {
    QString target;
    QString label; // "ttyUSB0 - CP2102 USB to UART Bridge (10C4:EA60)", "Simulator 1"
};

QString SimulatorTarget(int simulatorPort);
// The simulator port of a target; nothing for a device.
std::optional<int> SimulatorPortOf(const QString& target);

// The serial ports present now, with their USB identity, then the first
// simulator ports.
QList<ReaderPortEntry> AvailableReaderPorts();
QString TargetLabel(const QString& target);

// The reader's PortNumber and the device it stands for, kept for the user in
// $XDG_CONFIG_HOME/Kavro2/KavroControls.ini:
//
//   [CardReaderPorts]
//   1=/dev/ttyUSB0
//   5=simulator:1
//
// A number that is not in the file stands for the simulator port of the
// same number.
class ReaderPortMap {
public:
    static QString FilePath();
    static QString TargetOf(int portNumber);
    // The number of a target, without giving it one: 0 when it has none yet.
    static int NumberOf(const QString& target);
    // The number of a target, giving it the lowest free number and keeping
    // that in the file when it has none yet; 0 (with the reason) when the
    // file cannot be written.
    static int AssignNumber(const QString& target, QString* error);
};

// The reader type and device the user last opened a reader with, kept in
// the same file so that the station starts with them:
//
//   [CardReader]
//   Type=2
//   Device=/dev/ttyUSB0
struct ReaderChoice {
    int type = 0;
    QString target;
};
// Nothing before the first reader was opened.
std::optional<ReaderChoice> LastReaderChoice();
// False (with the reason) when the file cannot be written.
bool RememberReaderChoice(const ReaderChoice& choice, QString* error);

} // namespace kavro::controls
