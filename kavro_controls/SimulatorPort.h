#pragma once

#include "SimulatorConnection.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kavro::controls {

// A simulator port of the card reader: while open it listens on the local
// socket of its number (SimulatorSocketName) and hands every line it
// receives to `play`, answering "OK", or "ERROR reason" when `play` refuses
// it (SimulatorConnection).
class SimulatorPort : public QObject {
public:
    using Player = SimulatorConnection::Player;

    SimulatorPort(Player play, QObject* parent = nullptr);
    ~SimulatorPort() override;

    // False with the reason when the port is in use or cannot listen.
    bool Open(int port, bool* busy, QString* error);
    void Close();
    bool IsOpen() const { return server_ != nullptr; }
    QString SocketName() const;

private:
    static void ReadSocket(QLocalSocket* socket, SimulatorConnection& connection);

    Player play_;
    QLocalServer* server_ = nullptr;
};

} // namespace kavro::controls
