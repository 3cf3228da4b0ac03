#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kavro::reader {

// The serial line settings the host has put on the device.
struct HostLine {
    int baud = 0;
    int dataBits = 0;
    int stopBits = 0;
    bool raw = false; // no line editing and no echo: the host opened it as a serial port
};

// A pseudo-terminal pair made in this process: the emulator holds the
// master side, a host opens the slave device (DevicePath) as a serial port.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Open(QString* error);
    void Close();
    bool IsOpen() const { return master_ >= 0; }
    QString DevicePath() const { return path_; }

    // True while a host holds the device open.
    bool HostAttached() const;
    HostLine Line() const;
    // What the host has written since the last call, also what it wrote just
    // before it let go of the device.
    QByteArray Read();
    // Writes all bytes; false when the host is not there to take them.
    bool Write(QByteArrayView bytes);

private:
    int master_ = -1;
    QString path_;
};

} // namespace kavro::reader
