/*
 * Recognises a start time by one of two fixed patterns, lets Qt parse it and returns it as a day
 * count with a fraction. Text that fits a pattern but is no real time, such as 25:00:00, gives
 * nothing.
 */
#include "imports/StartTimeValue.h"

#include "NumberText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace kavro::tool {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

double DateTimeValueOf(const QDate& date, const QTime& time) {
    // Noon on 1900-01-01 is 2 days plus 43200000 / 86400000, so 2.5.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date)) +
           time.msecsSinceStartOfDay() / kMillisecondsPerDay;
}

} // namespace

std::optional<double> ReadStartTimeValue(const QString& text, const QDate& day) {
    static const QRegularExpression clock(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}$"));
    static const QRegularExpression dateAndTime(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?"
                       "(Z|[+-]\\d{2}:\\d{2})?)$"));
    if (clock.match(text).hasMatch()) {
        const QTime time = QTime::fromString(text, QStringLiteral("H:mm:ss"));
        // daysTo() returns 0 for an invalid date, which would put the start on 1899-12-30.
        if (!time.isValid() || !day.isValid())
            return std::nullopt;
        return DateTimeValueOf(day, time);
    }
    const QRegularExpressionMatch match = dateAndTime.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime time =
        QDateTime::fromString(match.captured(1) + u'T' + match.captured(2), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return ValueOfDateTime(time);
}

} // namespace kavro::tool
