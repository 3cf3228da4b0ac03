/*
 * Turns point values and times into display text, with an empty string for the "no value"
 * constants so that a missing value is not shown as a number.
 */
#include "ScoreDisplayText.h"

#include "NumberText.h"

#include <QLocale>

namespace kavro::ScoreDisplayText {

QString NumberText(float value) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(value), 'g', 7);
}

QString OptionalTimeText(double dateTime) {
    return dateTime == kNoDateTime ? QString() : DayClockText(dateTime);
}

QString OptionalNumberText(float value) {
    return value == kNoNumber ? QString() : NumberText(value);
}

} // namespace kavro::ScoreDisplayText
