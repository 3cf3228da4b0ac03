/*
 * Listens on the local socket of a port number and gives each client a line buffer of its own,
 * while all share one player. Open probes for a live listener before it removes the socket file;
 * the other way round it would cut off a running reader.
 */
#include "SimulatorPort.h"

#include "SimulatedReadout.h"
#include "TextResources.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

namespace kavro::controls {

namespace {
constexpr int kProbeMs = 200;

// True when another reader (of this or another station) listens on the socket.
bool PortInUse(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    // Blocks the calling thread, so kProbeMs bounds how long Open can stall here.
    const bool answered = probe.waitForConnected(kProbeMs);
    probe.abort();
    return answered;
}
} // namespace

SimulatorPort::SimulatorPort(Player play, QObject* parent)
    : QObject(parent), play_(std::move(play)) {}

SimulatorPort::~SimulatorPort() {
    Close();
}

QString SimulatorPort::SocketName() const {
    return server_ ? server_->fullServerName() : QString();
}

bool SimulatorPort::Open(int port, bool* busy, QString* error) {
    Close();
    *busy = false;
    const QString name = SimulatorSocketName(port);
    if (name.isEmpty()) {
        // No private run-time folder: another user could listen in.
        *error =
            ResourceText(QStringLiteral("RES_CTL_CARD_READER_UNSAFE")).arg(SimulatorPortProblem());
        return false;
    }
    if (PortInUse(name)) {
        *busy = true;
        return false;
    }
    // A socket file that nobody answers on is left over from a killed station.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    if (!server_->listen(name)) {
        *error = server_->errorString();
        // IsOpen tests only this pointer, so a server that failed to listen must not stay in it.
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting clients.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            // The lambda below shares ownership, so the buffer lives as long as the socket's
            // connection to it.
            auto connection = std::make_shared<SimulatorConnection>(play_);
            connect(socket, &QLocalSocket::readyRead, this,
                    [socket, connection] { ReadSocket(socket, *connection); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

void SimulatorPort::Close() {
    // The accepted sockets are children of the server and go with it.
    delete server_;
    server_ = nullptr;
}

void SimulatorPort::ReadSocket(QLocalSocket* socket, SimulatorConnection& connection) {
    const QByteArray answers = connection.Take(socket->readAll());
    if (!answers.isEmpty())
        socket->write(answers);
    // Comes after the write, as disconnectFromServer still sends pending data before it closes.
    if (connection.Closed())
        socket->disconnectFromServer();
}

} // namespace kavro::controls
