// What the card reader control reads from its simulator port's local socket:
// the bytes are cut into readout lines, each line is played as the reader
// plays it and answered on a line of its own. The first input byte gives
// the size of the chunks the rest arrives in, the second the longest line
// the connection takes (0: the port's own limit).
//
// Each line received is answered "OK" when its readout is played and
// "ERROR reason" otherwise, the lines played are the lines sent, in order
// and trimmed, how the bytes are cut into chunks changes nothing as long as
// no line runs too long, and a line that does is answered last.

#include "FuzzSupport.h"
#include "ReadoutLine.h"
#include "SimulatorConnection.h"

#include <algorithm>

using namespace kavro;
using controls::SimulatorConnection;

namespace {

struct Session {
    QList<QByteArray> answers;
    QStringList played;
    int accepted = 0;
    bool closed = false;
    qsizetype pending = 0;
};

bool PlayReadout(const QString& line, QString* reason, Session* session) {
    session->played.append(line);
    const std::optional<reader::CardReadout> readout = reader::ParseReadoutLine(line, reason);
    if (!readout)
        return false;
    fuzz::Require(reader::ParseReadoutLine(reader::FormatReadoutLine(*readout), reason) == readout,
                  "a readout played reads back from its own line");
    ++session->accepted;
    return true;
}

Session Receive(QByteArrayView bytes, qsizetype chunk, qsizetype maxLineBytes) {
    Session session;
    SimulatorConnection connection(
        [&session](const QString& line, QString* reason) {
            return PlayReadout(line, reason, &session);
        },
        maxLineBytes);
    QByteArray answers;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        answers += connection.Take(bytes.sliced(at, std::min(chunk, bytes.size() - at)));
    session.answers = answers.split('\n');
    fuzz::Require(session.answers.takeLast().isEmpty(), "every answer ends its line");
    session.closed = connection.Closed();
    session.pending = connection.Pending();
    return session;
}

// The lines that the bytes complete, as they are played: trimmed, the
// empty ones left out.
QStringList LinesSent(QByteArrayView bytes, qsizetype count) {
    QStringList lines;
    const QList<QByteArray> parts = bytes.toByteArray().split('\n');
    for (qsizetype i = 0; i < std::min(count, parts.size() - 1); ++i) {
        const QString line = QString::fromUtf8(parts[i]).trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

void CheckSession(const Session& session, QByteArrayView bytes, qsizetype maxLineBytes) {
    const qsizetype lineCount = session.answers.size() - (session.closed ? 1 : 0);
    int ok = 0;
    for (qsizetype i = 0; i < lineCount; ++i) {
        const QByteArray& answer = session.answers[i];
        fuzz::Require(answer == "OK" || answer.startsWith("ERROR "), "an answer is OK or ERROR");
        ok += answer == "OK" ? 1 : 0;
    }
    fuzz::Require(ok == session.accepted, "OK for each readout played, and only for those");
    fuzz::Require(session.played == LinesSent(bytes, lineCount),
                  "the lines played are the lines sent");
    if (session.closed) {
        fuzz::Require(session.answers.last() == "ERROR line too long" && session.pending == 0,
                      "a line too long is answered last");
        return;
    }
    fuzz::Require(lineCount == bytes.count('\n'), "every line sent is answered");
    fuzz::Require(session.pending == bytes.size() - (bytes.lastIndexOf('\n') + 1) &&
                      session.pending <= maxLineBytes,
                  "what follows the last line end waits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    if (size < 2)
        return 0;
    const qsizetype chunk = std::max(1, data[0] % 64);
    const qsizetype maxLineBytes =
        data[1] == 0 ? SimulatorConnection::kMaxLineBytes : 8 * static_cast<qsizetype>(data[1]);
    const QByteArrayView bytes(data + 2, static_cast<qsizetype>(size - 2));
    const Session chunked = Receive(bytes, chunk, maxLineBytes);
    CheckSession(chunked, bytes, maxLineBytes);
    const Session whole = Receive(bytes, std::max<qsizetype>(1, bytes.size()), maxLineBytes);
    CheckSession(whole, bytes, maxLineBytes);
    fuzz::Require(!whole.closed || chunked.closed, "a line too long at once is too long in chunks");
    if (!chunked.closed)
        fuzz::Require(chunked.answers == whole.answers, "the chunks change no answer");
    else
        fuzz::Require(chunked.answers.size() - 1 <= whole.answers.size() &&
                          std::equal(chunked.answers.begin(), chunked.answers.end() - 1,
                                     whole.answers.begin()),
                      "until a line runs too long, the chunks change no answer");
    return 0;
}
