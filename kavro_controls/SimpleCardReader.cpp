/*
 * Lets the user open a numbered local socket and plays each text line received there as a card
 * readout. Lines from a socket and lines from a file both go through PlayLine, which parses them
 * and emits the card signals, and which refuses everything while the port is closed. open_ and
 * server_ change together in OpenPort and ClosePort, and the type and port boxes are locked in
 * between, so the number shown stays the one being listened on.
 */
#include "SimpleCardReader.h"

#include "ClientSystem.h"
#include "PhysicalCardData.h"
#include "SimulatedReadout.h"
#include "TextResources.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QSpinBox>

namespace kavro::controls {

namespace {
// Upper limit on the wait in PortInUse, which blocks the calling thread.
constexpr int kProbeMs = 200;

// True when another reader (of this or another station) listens on the socket.
bool PortInUse(const QString& name) {
    QLocalSocket probe;
    // Connecting is the whole test: a live reader accepts, then sees the connection end without a
    // line, so nothing is played there.
    probe.connectToServer(name);
    const bool answered = probe.waitForConnected(kProbeMs);
    probe.abort();
    return answered;
}
} // namespace

SimpleCardReader::SimpleCardReader(QWidget* parent) : ctlSimpleCardReader(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    type_ = new QComboBox(this);
    // The type number is stored as item data, and ReaderType returns that data, not the position
    // in the box.
    for (int type = 0; type <= 2; ++type)
        type_->addItem(ResourceText(QStringLiteral("RES_CTL_CARD_READER_TYPE_%1").arg(type)), type);
    port_ = new QSpinBox(this);
    port_->setRange(1, 99);
    port_->setPrefix(ResourceText(QStringLiteral("RES_CTL_CARD_READER_PORT")) + u' ');
    openButton_ = new QPushButton(ResourceText(QStringLiteral("RES_CTL_CARD_READER_OPEN")), this);
    status_ = new QLabel(ResourceText(QStringLiteral("RES_CTL_CARD_READER_CLOSED")), this);
    status_->setWordWrap(true);
    layout->addWidget(type_);
    layout->addWidget(port_);
    layout->addWidget(openButton_);
    layout->addWidget(status_, 1);
    connect(openButton_, &QPushButton::clicked, this, [this] { TogglePort(); });
}

SimpleCardReader::~SimpleCardReader() = default;

int SimpleCardReader::ReaderType() const {
    return type_->currentData().toInt();
}

int SimpleCardReader::PortNumber() const {
    return port_->value();
}

void SimpleCardReader::SetReaderType(int type) {
    // On a new control, type 7 is not found (-1), is appended at index 3 and selected; a second
    // call with 7 finds index 3 and adds nothing.
    int index = type_->findData(type);
    if (index < 0) {
        // A type the simulator has no entry for (a reader model of another
        // station); it is offered from then on, so the setting stays visible.
        type_->addItem(ResourceText(QStringLiteral("RES_CTL_CARD_READER_TYPE_OTHER")).arg(type),
                       type);
        index = type_->count() - 1;
    }
    type_->setCurrentIndex(index);
}

void SimpleCardReader::SetPortNumber(int port) {
    // The spin box clamps to its range of 1 to 99, so 0 becomes 1 and 120 becomes 99.
    port_->setValue(port);
}

QString SimpleCardReader::StatusText() const {
    return status_->text();
}

void SimpleCardReader::ShowStatus(const QString& text) {
    status_->setText(text);
}

void SimpleCardReader::TogglePort() {
    if (open_)
        ClosePort();
    else
        OpenPort();
}

// Returns true without a second PortOpened when already open. Each failure shows its reason in the
// status line and leaves the control closed, with server_ null.
bool SimpleCardReader::OpenPort() {
    if (open_)
        return true;
    const QString name = SimulatorSocketName(PortNumber());
    if (name.isEmpty()) {
        ShowStatus(
            ResourceText(QStringLiteral("RES_CTL_CARD_READER_UNSAFE")).arg(SimulatorPortProblem()));
        return false;
    }
    // Must come before removeServer, which would delete the socket file of a running reader just
    // as readily as a stale one.
    if (PortInUse(name)) {
        ShowStatus(ResourceText(QStringLiteral("RES_CTL_CARD_READER_BUSY")).arg(PortNumber()));
        return false;
    }
    // A socket file that nobody answers on is left over from a killed station.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    if (!server_->listen(name)) {
        ShowStatus(server_->errorString());
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Takes all waiting connections, since several may be pending by the time the handler
        // runs.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadSocket(socket); });
            // A socket is a child of the server, so it goes either here when the sender
            // disconnects or with the server in ClosePort.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // The state and the look are updated before PortOpened is emitted, so its handlers already
    // find the port open.
    open_ = true;
    type_->setEnabled(false);
    port_->setEnabled(false);
    openButton_->setText(ResourceText(QStringLiteral("RES_CTL_CARD_READER_CLOSE")));
    ShowStatus(ResourceText(QStringLiteral("RES_CTL_CARD_READER_OPENED")).arg(name));
    emit PortOpened();
    return true;
}

void SimpleCardReader::ClosePort() {
    if (!open_)
        return;
    delete server_;
    server_ = nullptr;
    open_ = false;
    type_->setEnabled(true);
    port_->setEnabled(true);
    openButton_->setText(ResourceText(QStringLiteral("RES_CTL_CARD_READER_OPEN")));
    ShowStatus(ResourceText(QStringLiteral("RES_CTL_CARD_READER_CLOSED")));
    emit PortClosed();
}

void SimpleCardReader::ReadSocket(QObject* object) {
    auto* socket = qobject_cast<QLocalSocket*>(object);
    // Only complete lines are taken. If "A" with a line end and then "B" without one arrive, A is
    // answered now and B stays buffered until its line end comes. Each line gets one reply, in
    // order, and an empty line gets ERROR.
    while (socket && socket->canReadLine()) {
        const QString line = QString::fromUtf8(socket->readLine()).trimmed();
        const bool played = !line.isEmpty() && PlayLine(line);
        socket->write(played ? "OK\n" : "ERROR\n");
    }
}

bool SimpleCardReader::PlayLine(const QString& line) {
    if (!open_) {
        ShowStatus(ResourceText(QStringLiteral("RES_CTL_CARD_READER_CLOSED")));
        return false;
    }
    QString error;
    const auto readout = ParseSimulatedReadout(line, &error);
    if (!readout) {
        ShowStatus(error);
        return false;
    }
    // ReadingCard announces the number before CardRead hands over the readout, so listeners can
    // rely on that order.
    emit ReadingCard((*readout)->CardNumber());
    emit CardRead(*readout);
    ShowStatus(
        ResourceText(QStringLiteral("RES_CTL_CARD_READER_READ")).arg((*readout)->CardNumber()));
    return true;
}

// A refused line does not stop the rest: five readouts with one malformed give 4. The result is 0
// when the file cannot be read or the port is closed.
int SimpleCardReader::PlayFile(const QString& path) {
    QString error;
    const auto lines = ReadSimulatedReadoutFile(path, &error);
    if (!lines)
        return 0;
    int played = 0;
    for (const SimulatedReadoutLine& line : *lines)
        played += PlayLine(line.text) ? 1 : 0;
    return played;
}

} // namespace kavro::controls
