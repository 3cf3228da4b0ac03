#include "SimulatedReadout.h"

#include "CardRecordImpl.h"
#include "InputFile.h"
#include "SingleInstance.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace kavro::controls {

namespace {

std::optional<double> ReadTime(const QString& text) {
    if (text == QStringLiteral("-"))
        return kNoDateTime;
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return std::nullopt;
    const double day = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    return day + time.msecsSinceStartOfDay() / 86400000.0;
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
    if (const QString problem = SimulatorPortProblem(); !problem.isEmpty())
        return QStringLiteral("Simulator port %1 cannot be used: %2.").arg(port).arg(problem);
    if (error == QLocalSocket::ServerNotFoundError ||
        error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::SocketTimeoutError)
        return QStringLiteral("No card reader is listening on simulator port %1: open the "
                              "reader's port %1 in the station first.")
            .arg(port);
    return QStringLiteral("Simulator port %1 cannot be reached: %2.").arg(port).arg(errorText);
}

std::optional<PhysicalCardDataPtr> ParseSimulatedReadout(const QString& line, QString* error) {
    const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 4) {
        *error = QStringLiteral("A readout needs KIND CARD START FINISH: \"%1\"").arg(line);
        return std::nullopt;
    }
    client::ReadoutValues values;
    bool ok = false;
    values.cardKind = words[0].toInt(&ok);
    if (!ok || (values.cardKind != 0 && values.cardKind != 1)) {
        *error = QStringLiteral("The card kind must be 0 or 1: \"%1\"").arg(words[0]);
        return std::nullopt;
    }
    values.cardNumber = words[1].toInt(&ok);
    if (!ok || values.cardNumber <= 0) {
        *error = QStringLiteral("The card number must be positive: \"%1\"").arg(words[1]);
        return std::nullopt;
    }
    const auto start = ReadTime(words[2]);
    const auto finish = ReadTime(words[3]);
    if (!start || !finish) {
        *error = QStringLiteral("Times are hh:mm:ss or \"-\": \"%1\"").arg(line);
        return std::nullopt;
    }
    values.startTime = *start;
    values.finishTime = *finish;
    for (qsizetype i = 4; i < words.size(); ++i) {
        const QStringList parts = words[i].split(u'@');
        const int code = parts.value(0).toInt(&ok);
        const auto time = parts.size() == 2 ? ReadTime(parts[1]) : std::nullopt;
        if (!ok || !time) {
            *error = QStringLiteral("A punch is CODE@hh:mm:ss: \"%1\"").arg(words[i]);
            return std::nullopt;
        }
        values.punches.append(CardPunch{code, *time});
    }
    return client::MakeReadout(values);
}

} // namespace kavro::controls
