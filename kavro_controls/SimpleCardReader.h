#pragma once

#include "Controls.h"

class QComboBox;
class QLabel;
class QLocalServer;
class QPushButton;
class QSpinBox;

namespace kavro::controls {

// The one card reader of a station, with its own small port UI: reader type,
// port number and an open/close button. The port is a simulator: while open
// it listens on a local socket (SimulatorSocketName) and plays every line it
// receives as a readout (SimulatedReadout.h); PlayLine and PlayFile feed it
// directly.
class SimpleCardReader : public kavro::ctlSimpleCardReader {
public:
    explicit SimpleCardReader(QWidget* parent = nullptr);
    ~SimpleCardReader() override;

    // A simulated port needs neither the flag nor the client.
    void SetReaderFlag(bool) override {}
    void SetClientSystem(kavro::ClientSystem*) override {}
    int ReaderType() const override;
    int PortNumber() const override;
    int PortState() const override { return open_ ? kPortOpen : 0; }
    void ClosePort() override;

    bool OpenPort();
    void SetReaderType(int type);
    void SetPortNumber(int port);
    // Plays one readout line; false (with the reason shown) when it is malformed.
    bool PlayLine(const QString& line);
    // Plays every non-empty line of a file; the count played.
    int PlayFile(const QString& path);
    QString StatusText() const;

private:
    void TogglePort();
    void ReadSocket(QObject* socket);
    void ShowStatus(const QString& text);

    QComboBox* type_ = nullptr;
    QSpinBox* port_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QLabel* status_ = nullptr;
    QLocalServer* server_ = nullptr;
    bool open_ = false;
};

} // namespace kavro::controls
