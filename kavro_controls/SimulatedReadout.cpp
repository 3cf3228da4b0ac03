#include "SimulatedReadout.h"

#include "CardRecordImpl.h"
#include "ReadoutLine.h"
#include "SingleInstance.h"

#include <QFile>

namespace kavro::controls {

namespace {

double DateTimeValue(double dayNumber, int seconds) {
    return dayNumber + seconds / static_cast<double>(reader::kSecondsPerDay);
}

double OptionalTime(double dayNumber, const std::optional<int>& seconds) {
    return seconds ? DateTimeValue(dayNumber, *seconds) : kNoDateTime;
}

} // namespace

std::optional<QList<SimulatedReadoutLine>> ReadSimulatedReadoutFile(const QString& path,
                                                                    QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QList<SimulatedReadoutLine> lines;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines.append({number, line});
    }
    return lines;
}

QString SimulatorSocketName(int port) {
    return UserRuntimePath(QStringLiteral("kavro-card-reader-%1").arg(port));
}

PhysicalCardDataPtr MakePhysicalCard(const reader::CardReadout& readout, const QDate& day) {
    const double dayNumber = static_cast<double>(QDate(1899, 12, 30).daysTo(day));
    client::ReadoutValues values;
    values.cardKind = readout.kind;
    values.cardNumber = readout.cardNumber;
    values.startTime = OptionalTime(dayNumber, readout.start);
    values.finishTime = OptionalTime(dayNumber, readout.finish);
    const int base = readout.relativeTimes ? readout.start.value_or(0) : 0;
    for (const reader::ReadPunch& punch : readout.punches) {
        const double time =
            punch.seconds ? DateTimeValue(dayNumber, base + *punch.seconds) : kNoDateTime;
        values.punches.append(CardPunch{punch.code, time});
    }
    return client::MakeReadout(values);
}

std::optional<PhysicalCardDataPtr> ParseSimulatedReadout(const QString& line, QString* error) {
    const auto readout = reader::ParseReadoutLine(line, error);
    if (!readout)
        return std::nullopt;
    return MakePhysicalCard(*readout, QDate::currentDate());
}

} // namespace kavro::controls
