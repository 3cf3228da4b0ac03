#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kavro::tool {

// A start time as the imports take it: "hh:mm:ss" (also "h:mm:ss") on `day`,
// or a date and time "YYYY-MM-DDThh:mm:ss" (a blank may stand for the T),
// maybe with fractions of a second and a UTC offset ("Z", "+09:00").
// Nothing when the text is none of these. The event keeps times as date-time
// values (ValueOfDateTime): days since 1899-12-30, the time of day as the
// fraction of the day, in the local time of the computers at the event (the
// card readers' clocks); a time with a UTC offset is first converted to this
// computer's local time.
std::optional<double> ReadStartTimeValue(const QString& text, const QDate& day);

} // namespace kavro::tool
