#include "ScoreDisplayText.h"

#include <QLocale>

#include <cmath>

namespace kavro::ScoreDisplayText {

QString TimeText(double dateTime) {
    const double dayFraction = dateTime - std::floor(dateTime);
    long long seconds = std::llround(dayFraction * 86400.0) % 86400;
    const int h = static_cast<int>(seconds / 3600);
    const int m = static_cast<int>((seconds / 60) % 60);
    const int s = static_cast<int>(seconds % 60);
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

QString NumberText(float value) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(value), 'g', 7);
}

QString OptionalTimeText(double dateTime) {
    return dateTime == kNoDateTime ? QString() : TimeText(dateTime);
}

QString OptionalNumberText(float value) {
    return value == kNoNumber ? QString() : NumberText(value);
}

} // namespace kavro::ScoreDisplayText
