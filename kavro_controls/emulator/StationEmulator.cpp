/*
 * Drives a ReaderStation from a timer and joins it to the host through a pseudo-terminal. Each
 * tick reads the host's bytes into the station, then writes the single chunk the station gives
 * back and emits CardDone for cards finished since the last report. Start opens the terminal
 * before the timer runs, and Unplug stops the timer before closing it.
 */
#include "StationEmulator.h"

#include "ReaderProtocol.h"

namespace kavro::reader {

StationEmulator::StationEmulator(int readerType, QObject* parent)
    : StationEmulator(readerType, Options(), parent) {}

StationEmulator::StationEmulator(int readerType, Options options, QObject* parent)
    : QObject(parent), station_(readerType, std::move(options)) {
    timer_.setInterval(ReaderStation::kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
}

StationEmulator::~StationEmulator() = default;

bool StationEmulator::Start(QString* error) {
    if (!IsReaderType(station_.ReaderType())) {
        *error = QStringLiteral("Reader type %1 is not 0, 1 or 2").arg(station_.ReaderType());
        return false;
    }
    if (!pty_.Open(error))
        return false;
    timer_.start();
    return true;
}

void StationEmulator::Unplug() {
    timer_.stop();
    pty_.Close();
    station_.Clear();
}

void StationEmulator::Step() {
    // After the host lets go, line_ still holds its last settings, so this step's read passes on
    // the final bytes with that baud before HostGone.
    const bool attached = pty_.HostAttached();
    if (attached)
        line_ = pty_.Line();
    // Read first: a host may write its last bytes and let go at once.
    if (line_.raw) {
        const QByteArray bytes = pty_.Read();
        if (!bytes.isEmpty())
            station_.HostWrote(bytes, line_.baud);
    }
    if (!attached) {
        station_.HostGone();
        line_ = HostLine();
        return;
    }
    if (!line_.raw)
        return; // the host is still setting the line up
    const QByteArray chunk = station_.Step();
    if (!chunk.isEmpty())
        pty_.Write(chunk);
    for (int number : station_.TakeDone())
        emit CardDone(number);
}

} // namespace kavro::reader
