#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace kavro::controls {

// What a simulator port reads from one connection: the bytes as they arrive
// are cut into lines at LF; each line, read as UTF-8 and trimmed, goes to
// the player and is answered "OK", or "ERROR reason" (the reason on one
// line) when the player refuses it; an empty line is refused. When more than
// `maxLineBytes` have arrived after the last line end, they are answered
// "ERROR line too long", the connection is to be closed and nothing more is
// read from it.
class SimulatorConnection {
public:
    // Plays one readout line; false with the reason when it is refused.
    using Player = std::function<bool(const QString& line, QString* reason)>;

    // A readout line is a few hundred bytes; a sender that goes on without a
    // line end is cut off.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    explicit SimulatorConnection(Player play, qsizetype maxLineBytes = kMaxLineBytes);

    // Takes the bytes that arrived and plays the lines they complete; the
    // answers to send back.
    QByteArray Take(QByteArrayView bytes);
    // True once the sender went on too long without a line end.
    bool Closed() const { return closed_; }
    // The bytes after the last line end, not yet played.
    qsizetype Pending() const { return buffer_.size(); }

private:
    QByteArray Answer(const QByteArray& line);

    Player play_;
    qsizetype maxLineBytes_;
    QByteArray buffer_;
    bool closed_ = false;
};

} // namespace kavro::controls
