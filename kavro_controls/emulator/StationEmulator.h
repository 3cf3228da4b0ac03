#pragma once

#include "PseudoTerminal.h"
#include "ReaderStation.h"

#include <QObject>
#include <QTimer>

namespace kavro::reader {

// A card reader on a pseudo-terminal: a ReaderStation stepped every
// ReaderStation::kStepMs, speaking to the host that opened the device.
// Everything goes out in small chunks, as USB serial bridges deliver it.
// Cards wait until a host has opened the device (for SI: until it has read
// the station settings).
class StationEmulator : public QObject {
    Q_OBJECT
public:
    using Options = ReaderStation::Options;

    explicit StationEmulator(int readerType, QObject* parent = nullptr);
    StationEmulator(int readerType, Options options, QObject* parent = nullptr);
    ~StationEmulator() override;

    bool Start(QString* error);
    QString DevicePath() const { return pty_.DevicePath(); }
    int ReaderType() const { return station_.ReaderType(); }
    HostLine Line() const { return pty_.Line(); }
    bool HostAttached() const { return pty_.HostAttached(); }

    // As ReaderStation::Play and InsertAndPull.
    bool Play(const CardReadout& readout, QString* error,
              std::optional<LineFault> fault = std::nullopt) {
        return station_.Play(readout, error, fault);
    }
    bool InsertAndPull(const CardReadout& readout, QString* error) {
        return station_.InsertAndPull(readout, error);
    }
    int CardsDone() const { return station_.CardsDone(); }
    bool Idle() const { return station_.Idle(); }
    // Unplugs the reader: the device goes away for the host.
    void Unplug();

signals:
    void CardDone(int cardNumber);

private:
    void Step();

    ReaderStation station_;
    PseudoTerminal pty_;
    HostLine line_; // as the host set it while it held the device
    QTimer timer_;
};

} // namespace kavro::reader
