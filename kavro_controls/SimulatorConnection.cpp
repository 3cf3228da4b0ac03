/*
 * Gathers bytes until an LF completes a line, plays each complete line and returns the answers
 * joined in the order of the lines.
 */
#include "SimulatorConnection.h"

namespace kavro::controls {

SimulatorConnection::SimulatorConnection(Player play, qsizetype maxLineBytes)
    : play_(std::move(play)), maxLineBytes_(maxLineBytes) {}

QByteArray SimulatorConnection::Take(QByteArrayView bytes) {
    if (closed_)
        return QByteArray();
    buffer_.append(bytes);
    QByteArray answers;
    qsizetype start = 0;
    for (qsizetype end = buffer_.indexOf('\n'); end >= 0; end = buffer_.indexOf('\n', start)) {
        answers += Answer(buffer_.sliced(start, end - start));
        start = end + 1;
    }
    // What follows the last LF waits for the next call: from "a\nb\nc", start ends at 4 and "c"
    // stays.
    buffer_.remove(0, start);
    if (buffer_.size() > maxLineBytes_) {
        answers += "ERROR line too long\n";
        buffer_.clear();
        closed_ = true;
    }
    return answers;
}

QByteArray SimulatorConnection::Answer(const QByteArray& bytes) {
    const QString line = QString::fromUtf8(bytes).trimmed();
    QString reason = QStringLiteral("empty line");
    // An empty line never reaches play_, so the reason set above becomes its answer.
    const bool played = !line.isEmpty() && play_(line, &reason);
    return played ? QByteArray("OK\n") : QByteArray("ERROR ") + reason.simplified().toUtf8() + '\n';
}

} // namespace kavro::controls
