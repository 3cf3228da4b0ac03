/*
 * Runs a card reader's protocol over a serial port and reports what it yields as Qt signals.
 * Arriving bytes go through ReadAvailable and passing time through Tick into the protocol; the
 * output of both goes to Deliver, which writes the replies first and then emits the events. When a
 * station gives no answer, Deliver restarts the protocol at the next baud rate until the rates run
 * out. The port and the protocol live from Open to Close, and a fault closes the port before it is
 * reported.
 */
#include "SerialReaderPort.h"

#include <QFileInfo>
#include <QSerialPort>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kavro::controls {

namespace {
// How often the line is checked for a lost device and the protocol's waits are moved on.
constexpr int kTickMs = 100;
} // namespace

ReaderPortFault OpenFault(const QString& device, bool permissionDenied, const QString& reason) {
    ReaderPortFault fault;
    fault.device = device;
    const QFileInfo info(device);
    // Existence is tested first, since a missing device cannot be opened either and would
    // otherwise be reported as a matter of permission.
    if (!info.exists()) {
        fault.kind = ReaderPortFault::Kind::Missing;
    } else if (permissionDenied) {
        fault.kind = ReaderPortFault::Kind::NoPermission;
        // The detail names the group that owns the device file, with "dialout" standing in when no
        // group can be found.
        fault.detail = info.group().isEmpty() ? QStringLiteral("dialout") : info.group();
    } else {
        fault.kind = ReaderPortFault::Kind::OpenFailed;
        fault.detail = reason;
    }
    return fault;
}

SerialReaderPort::SerialReaderPort(int readerType, reader::ClockOfDay clock, QObject* parent)
    : QObject(parent), type_(readerType), clock_(std::move(clock)) {
    // The timer only gets its interval here; Open starts it and Close stops it.
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
}

SerialReaderPort::SerialReaderPort(int readerType, QObject* parent)
    : SerialReaderPort(readerType, reader::LocalClockOfDay, parent) {}

SerialReaderPort::~SerialReaderPort() {
    Close();
}

bool SerialReaderPort::IsOpen() const {
    return port_ != nullptr;
}

int SerialReaderPort::Baud() const {
    return port_ ? bauds_.value(baudIndex_) : 0;
}

int SerialReaderPort::CorruptFrames() const {
    // Each change of baud rate brings a new protocol that counts from zero. With 3 corrupt frames
    // at the first rate and 1 at the second, the sum is 4.
    return corruptBefore_ + (protocol_ ? protocol_->CorruptFrames() : 0);
}

bool SerialReaderPort::Open(const QString& device, ReaderPortFault* fault) {
    // A port still open is closed first, so a failed Open leaves none open. `fault` must not be
    // null; it is written only on failure.
    Close();
    if (!reader::IsReaderType(type_)) {
        *fault = ReaderPortFault{ReaderPortFault::Kind::OpenFailed, device,
                                 QStringLiteral("reader type %1").arg(type_)};
        return false;
    }
    const QByteArray path = QFileInfo(device).absoluteFilePath().toLocal8Bit();
    // Checking access before opening separates missing rights from a port in use, which
    // QSerialPort reports with the same error.
    if (!QFileInfo::exists(device) || ::access(path.constData(), R_OK | W_OK) != 0) {
        *fault = OpenFault(device, QFileInfo::exists(device), QString());
        return false;
    }
    auto* port = new QSerialPort(device, this);
    const reader::LineSettings line = reader::LineSettingsFor(type_);
    if (!port->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = port->error();
        *fault = OpenFault(device, false, port->errorString());
        if (error == QSerialPort::PermissionError)
            fault->kind = ReaderPortFault::Kind::Busy; // access was checked above
        delete port;
        return false;
    }
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    // The members are set only once the port is open, and before StartProtocol, which reads the
    // port, the rates and the index.
    port_ = port;
    device_ = device;
    bauds_ = line.bauds;
    baudIndex_ = 0;
    corruptBefore_ = 0;
    connect(port_, &QSerialPort::readyRead, this, [this] { ReadAvailable(); });
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Only these two errors mean that the device is gone; others leave the port open.
        if (error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError)
            Fail({ReaderPortFault::Kind::Unplugged, device_,
                  port_ ? port_->errorString() : QString()});
    });
    // Started once per Open and not at a change of baud rate, so the times given to the protocols
    // keep rising.
    clockMs_.start();
    StartProtocol();
    tick_.start();
    return true;
}

void SerialReaderPort::StartProtocol() {
    // The old protocol's count is saved before the protocol is replaced.
    if (protocol_)
        corruptBefore_ += protocol_->CorruptFrames();
    port_->setBaudRate(bauds_.value(baudIndex_));
    // Drops bytes buffered at the former rate, which would be noise to the new protocol.
    port_->clear();
    protocol_ = reader::MakeReaderProtocol(type_, clock_);
    Deliver(protocol_->Start(clockMs_.elapsed()));
}

void SerialReaderPort::Close() {
    tick_.stop();
    if (!port_)
        return;
    QSerialPort* port = port_;
    // Cleared first, so that code called from here on sees the port as closed.
    port_ = nullptr;
    port->disconnect(this);
    port->close();
    // Close can run inside a signal of this very port, as when errorOccurred leads to Fail;
    // deleting it at once would destroy the sender in the middle of its own signal.
    port->deleteLater();
    protocol_.reset();
}

void SerialReaderPort::Fail(const ReaderPortFault& fault) {
    // One open port reports one failure at most, even when an error signal and Tick both notice
    // the loss.
    if (!port_)
        return;
    // Closed before the signal, so a handler finds IsOpen false and may call Open again.
    Close();
    emit Failed(fault);
}

void SerialReaderPort::ReadAvailable() {
    if (!port_ || !protocol_)
        return;
    const QByteArray bytes = port_->readAll();
    if (!bytes.isEmpty())
        Deliver(protocol_->Feed(bytes, clockMs_.elapsed()));
}

bool SerialReaderPort::HungUp() const {
    // A device that went away reads as end of file (a pseudo-terminal whose
    // other side closed) or vanishes (a USB bridge pulled out).
    pollfd fd{static_cast<int>(port_->handle()), POLLIN, 0};
    // A timeout of 0 makes poll return at once. Waiting data alone also gives a positive result,
    // so the flags decide.
    if (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return true;
    return !QFileInfo::exists(device_);
}

bool SerialReaderPort::BytesWaiting() const {
    // Bytes can wait in two places: in QSerialPort's buffer or still in the system's queue, which
    // FIONREAD reports. A failing ioctl counts as nothing waiting.
    if (port_->bytesAvailable() > 0)
        return true;
    int waiting = 0;
    return ::ioctl(static_cast<int>(port_->handle()), FIONREAD, &waiting) == 0 && waiting > 0;
}

void SerialReaderPort::Tick() {
    if (port_ && HungUp()) {
        Fail({ReaderPortFault::Kind::Unplugged, device_, QString()});
        return;
    }
    // Bytes not read yet (the event loop was held up) would make the line
    // look quiet to the protocol: its waits run on once they are read.
    if (protocol_ && !BytesWaiting())
        Deliver(protocol_->Tick(clockMs_.elapsed()));
}

void SerialReaderPort::Deliver(const reader::ReaderOutput& output) {
    if (!port_)
        return;
    // Replies go out before the signals, so a slow handler does not hold them up.
    if (!output.send.isEmpty()) {
        port_->write(output.send);
        port_->flush(); // an acknowledgement must go out even if the host quits next
    }
    for (const reader::ReaderEvent& event : output.events) {
        using Type = reader::ReaderEvent::Type;
        switch (event.type) {
        case Type::Ready:
            emit Ready(QStringLiteral("%1, %2 baud").arg(event.detail).arg(Baud()));
            break;
        case Type::CardInserted:
            emit CardInserted(event.cardNumber);
            break;
        case Type::CardRead:
            emit CardRead(event.readout);
            break;
        case Type::ReadFailed:
            emit ReadFailed(event.cardNumber, event.readFault, event.detail);
            break;
        case Type::Retrying:
            emit Retrying(event.cardNumber, event.detail);
            break;
        case Type::StationFailed:
            // With two rates, no answer at index 0 moves on to index 1; no answer there fails, as
            // 2 < 2 is false. Other station faults fail at once.
            if (event.stationFault == reader::StationFault::NoAnswer &&
                baudIndex_ + 1 < bauds_.size()) {
                ++baudIndex_;
                StartProtocol();
                // The events left belong to the protocol just replaced and are dropped.
                return;
            }
            ReaderPortFault fault{ReaderPortFault::Kind::Station, device_, event.detail};
            fault.stationFault = event.stationFault;
            Fail(fault);
            return;
        }
        if (!port_)
            return; // a handler closed the port
    }
}

} // namespace kavro::controls
