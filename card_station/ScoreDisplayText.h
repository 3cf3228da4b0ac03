#pragma once

#include "ForwardDeclarations.h"

#include <QString>

namespace kavro::ScoreDisplayText {

inline const QString kCardNumberPicture = QStringLiteral("\\<0000\\>");
inline const QString kNoPoints = QStringLiteral("---");
inline const QString kNoPunchTime = QStringLiteral("--:--:--");
inline const QString kFinishCode = QStringLiteral("F");

// A single-precision number in its shortest form with the system's decimal separator.
QString NumberText(float value);
// The time of day as "hh:nn:ss" (DayClockText), or "" for kNoDateTime.
QString OptionalTimeText(double dateTime);
// NumberText, or "" for kNoNumber.
QString OptionalNumberText(float value);

} // namespace kavro::ScoreDisplayText
