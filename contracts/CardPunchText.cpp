/*
 * Writes a punch list as one string and parses such a string back, keeping the order of the
 * punches.
 */
#include "CardPunchText.h"

#include <QStringList>

#include <cmath>

namespace kavro {

QString DateTimeValueText(double value) {
    // 17 significant digits tell any two doubles apart; with fewer, a time could change on its way
    // through the text.
    return QString::number(value, 'g', 17);
}

QString PunchesToText(const QList<CardPunch>& punches) {
    QStringList parts;
    parts.reserve(punches.size());
    for (const CardPunch& punch : punches)
        parts.append(
            QStringLiteral("%1@%2").arg(punch.controlCode).arg(DateTimeValueText(punch.time)));
    return parts.join(u';');
}

QList<CardPunch> PunchesFromText(const QString& text) {
    QList<CardPunch> punches;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype at = part.indexOf(u'@');
        if (at < 0)
            continue;
        CardPunch punch;
        punch.controlCode = part.left(at).toInt();
        // "nan" and "inf" read as numbers, but they are no time of day.
        bool ok = false;
        punch.time = part.mid(at + 1).toDouble(&ok);
        if (!ok || !std::isfinite(punch.time))
            punch.time = -1.0;
        punches.append(punch);
    }
    return punches;
}

} // namespace kavro
