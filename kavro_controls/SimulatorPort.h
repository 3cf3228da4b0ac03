#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace kavro::controls {

// A simulator port of the card reader: while open it listens on the local
// socket of its number (SimulatorSocketName) and hands every line it
// receives to `play`, answering "OK", or "ERROR reason" when `play` refuses
// it.
class SimulatorPort : public QObject {
public:
    // Plays one readout line; false with the reason when it is refused.
    using Player = std::function<bool(const QString& line, QString* reason)>;

    SimulatorPort(Player play, QObject* parent = nullptr);
    ~SimulatorPort() override;

    // False with the reason when the port is in use or cannot listen.
    bool Open(int port, bool* busy, QString* error);
    void Close();
    bool IsOpen() const { return server_ != nullptr; }
    QString SocketName() const;

private:
    void ReadSocket(QObject* socket);

    Player play_;
    QLocalServer* server_ = nullptr;
};

} // namespace kavro::controls
