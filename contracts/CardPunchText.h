#pragma once

#include "CardRecord.h"

#include <QList>
#include <QString>

namespace kavro {

// A date-time value as text that reads back to the same double.
QString DateTimeValueText(double value);

// The stored form of a punch list: "code@time" joined by ";", times as
// DateTimeValueText. Reading skips parts without "@"; a time that is not a
// finite number ("x", but also "nan" or "inf") reads as -1.
QString PunchesToText(const QList<CardPunch>& punches);
QList<CardPunch> PunchesFromText(const QString& text);

} // namespace kavro
