#pragma once

#include "ReaderProtocol.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class QSerialPort;

namespace kavro::controls {

// Why a reader's device cannot be used, or stopped being usable.
struct ReaderPortFault {
    enum class Kind {
        Missing,      // no such device
        NoPermission, // the user may not open it (detail: the device's group)
        Busy,         // another program holds it
        OpenFailed,   // any other failure to open (detail: the system's reason)
        Unplugged,    // the device went away or failed while open
        Station,      // the reader answered wrongly or not at all (stationFault)
    };
    Kind kind = Kind::OpenFailed;
    QString device;
    QString detail;
    reader::StationFault stationFault = reader::StationFault::NoAnswer;
};

// A card reader on a serial device: the line set for the reader type, the
// reader's protocol fed with what arrives, and what the protocol wants sent.
// A reader that does not answer at the first baud of its type is tried at
// the next (old SI stations run at 4800).
class SerialReaderPort : public QObject {
    Q_OBJECT
public:
    SerialReaderPort(int readerType, reader::ClockOfDay clock, QObject* parent = nullptr);
    explicit SerialReaderPort(int readerType, QObject* parent = nullptr);
    ~SerialReaderPort() override;

    // False with the fault when the device cannot be opened.
    bool Open(const QString& device, ReaderPortFault* fault);
    void Close();
    bool IsOpen() const;
    int Baud() const;
    int CorruptFrames() const;

signals:
    void Ready(const QString& description);
    void CardInserted(int cardNumber);
    void CardRead(const kavro::reader::CardReadout& readout);
    void ReadFailed(int cardNumber, kavro::reader::ReadFault fault, const QString& detail);
    // A reply came damaged and is asked for again (cardNumber 0 when unknown;
    // detail the packet number of an MTR4 message).
    void Retrying(int cardNumber, const QString& detail);
    // The port has been closed because of the fault.
    void Failed(const kavro::controls::ReaderPortFault& fault);

private:
    void StartProtocol();
    void Deliver(const reader::ReaderOutput& output);
    void Fail(const ReaderPortFault& fault);
    void ReadAvailable();
    void Tick();
    bool HungUp() const;
    bool BytesWaiting() const;

    int type_;
    reader::ClockOfDay clock_;
    QSerialPort* port_ = nullptr;
    std::unique_ptr<reader::ReaderProtocol> protocol_;
    QList<int> bauds_;
    int baudIndex_ = 0;
    int corruptBefore_ = 0;
    QString device_;
    QTimer tick_;
    QElapsedTimer clockMs_;
};

// The fault of a device that failed to open: missing, no permission (with
// the device's group), busy, or the system's reason.
ReaderPortFault OpenFault(const QString& device, bool permissionDenied, const QString& reason);

} // namespace kavro::controls
