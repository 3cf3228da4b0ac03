/*
 * Turns text lines into card objects in two steps: the line is parsed into a plain readout with
 * times in seconds, then MakePhysicalCard places those times on a day and has the client library
 * build the card. It also supplies the socket names and connection messages that both ends of a
 * simulator port need.
 */
#include "SimulatedReadout.h"

#include "ClientLibrary.h"
#include "InputFile.h"
#include "ReadoutLine.h"
#include "SingleInstance.h"

#include <QDate>

namespace kavro::controls {

namespace {

// The whole part is the day and the fraction the time of day, so noon adds 0.5. Seconds beyond one
// day carry into the next.
double DateTimeValue(double dayNumber, int seconds) {
    return dayNumber + seconds / static_cast<double>(reader::kSecondsPerDay);
}

// A missing time becomes kNoDateTime, which keeps it distinct from midnight.
double OptionalTime(double dayNumber, const std::optional<int>& seconds) {
    return seconds ? DateTimeValue(dayNumber, *seconds) : kNoDateTime;
}

} // namespace

std::optional<QList<SimulatedReadoutLine>> ReadSimulatedReadoutFile(const QString& path,
                                                                    QString* error) {
    QByteArray content;
    if (!ReadInputFile(path, kReadoutFile, &content, error))
        return std::nullopt;
    QList<SimulatedReadoutLine> lines;
    int number = 0;
    for (const QByteArray& bytes : content.split('\n')) {
        // Counts skipped lines too, so the number matches the file: a readout after one comment
        // and one empty line gets 3.
        ++number;
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines.append({number, line});
    }
    return lines;
}

QString SimulatorSocketName(int port) {
    return UserRuntimePath(QStringLiteral("kavro-card-reader-%1").arg(port));
}

QString SimulatorPortProblem() {
    QString problem;
    return UserRuntimeFolder(&problem) ? QString() : problem;
}

QString SimulatorConnectFailure(int port, QLocalSocket::LocalSocketError error,
                                const QString& errorText) {
    // The folder problem is tested first, because without a socket path any connection error would
    // only be a consequence of it.
    if (const QString problem = SimulatorPortProblem(); !problem.isEmpty())
        return QStringLiteral("Simulator port %1 cannot be used: %2.").arg(port).arg(problem);
    if (error == QLocalSocket::ServerNotFoundError ||
        error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::SocketTimeoutError)
        return QStringLiteral("No card reader is listening on simulator port %1: open the "
                              "reader's port %1 in the station first.")
            .arg(port);
    return QStringLiteral("Simulator port %1 cannot be reached: %2.").arg(port).arg(errorText);
}

PhysicalCardDataPtr MakePhysicalCard(const reader::CardReadout& readout, const QDate& day) {
    // Day 0 is 30 December 1899, so 1 January 1900 is 2.
    const double dayNumber = static_cast<double>(QDate(1899, 12, 30).daysTo(day));
    // For relative times with a start at 10:00:00 (36000), a punch at +310 becomes 36310, or
    // 10:05:10. Otherwise the base is 0 and punches count from midnight.
    const int base = readout.relativeTimes ? readout.start.value_or(0) : 0;
    QList<CardPunch> punches;
    for (const reader::ReadPunch& punch : readout.punches) {
        const double time =
            punch.seconds ? DateTimeValue(dayNumber, base + *punch.seconds) : kNoDateTime;
        punches.append(CardPunch{punch.code, time});
    }
    return Client().NewReadout(readout.kind, readout.cardNumber,
                               OptionalTime(dayNumber, readout.start),
                               OptionalTime(dayNumber, readout.finish), punches);
}

std::optional<PhysicalCardDataPtr> ParseSimulatedReadout(const QString& line, QString* error) {
    const auto readout = reader::ParseReadoutLine(line, error);
    if (!readout)
        return std::nullopt;
    // The date is taken anew for each line, so lines played after midnight fall on the new day.
    return MakePhysicalCard(*readout, QDate::currentDate());
}

} // namespace kavro::controls
