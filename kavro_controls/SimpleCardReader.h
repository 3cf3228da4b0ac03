#pragma once

#include "CardReadout.h"
#include "Controls.h"
#include "ReaderProtocol.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kavro::controls {

class SerialReaderPort;
class SimulatorPort;
struct ReaderPortFault;

// The one card reader of a station, with its own small port UI: reader type,
// the device (a serial port of the machine, a simulator port, or a device
// path typed in, such as an emulator's pseudo-terminal) and an open/close
// button, with a status line under them.
//
// On a serial device the reader type picks the protocol and the line: 0 Emit
// 250 (9600 8N2), 1 MTR4 (9600 8N1), 2 SI station (38400 8N1, or 4800). A
// simulator port listens on a local socket (SimulatorPort) and plays every
// line it receives as a readout; PlayLine and PlayFile feed it directly.
// PortNumber is the device's number in the user's port map (ReaderPorts.h).
// The reader type and device that a port was last opened with are kept for
// the user beside that map and chosen again when the reader is created.
// The status line shows the lines its height holds, from the top; a longer
// text ends in "..." and is its tool tip (StatusText gives it whole).
class SimpleCardReader : public kavro::ctlSimpleCardReader {
public:
    explicit SimpleCardReader(QWidget* parent = nullptr);
    ~SimpleCardReader() override;

    // The reader needs neither the flag nor the client.
    void SetReaderFlag(bool) override {}
    void SetClientSystem(kavro::ClientSystem*) override {}
    int ReaderType() const override;
    int PortNumber() const override { return portNumber_; }
    int PortState() const override { return IsOpen() ? kPortOpen : 0; }
    void ClosePort() override;

    bool OpenPort();
    void SetReaderType(int type);
    void SetPortNumber(int port);
    // Picks a device by path (or "simulator:N"), as typed into the port box.
    void SetDevice(const QString& target);
    QString Device() const;
    // Plays one readout line; false (with the reason shown) when it is
    // malformed or of a card kind the reader type does not read.
    bool PlayLine(const QString& line, QString* reason = nullptr);
    // Plays every non-empty line of a file; the count played.
    int PlayFile(const QString& path);
    QString StatusText() const;
    QComboBox* PortBox() const { return port_; }

private:
    bool IsOpen() const;
    bool OpenSimulator(int simulatorPort);
    bool OpenSerial(const QString& device);
    void SetOpenLook(bool open);
    void TogglePort();
    void RefreshPorts();
    void SelectTarget(const QString& target);
    void Deliver(const reader::CardReadout& readout);
    void SerialFailed(const ReaderPortFault& fault);
    void ShowStatus(const QString& text);

    QComboBox* type_ = nullptr;
    QComboBox* port_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QLabel* status_ = nullptr;
    SimulatorPort* simulator_ = nullptr;
    SerialReaderPort* serial_ = nullptr;
    QString openDevice_;
    int portNumber_ = 1;
};

} // namespace kavro::controls
