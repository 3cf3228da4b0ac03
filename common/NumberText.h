#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace kavro {

// Reads the leading number of a text: blanks (space, tab, line feed, CR and
// the ideographic space) are skipped anywhere inside the number, then an
// optional sign, digits, an optional decimal part and an optional exponent
// (E or D) are read; "&H" and "&O" read a hexadecimal or octal integer.
// Reading stops at the first character that does not fit. A text without a
// number gives 0.
double ReadNumber(QStringView text);
inline double ReadNumber(const QString& text) {
    return ReadNumber(QStringView(text));
}

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// RoundHalfEven into the 32-bit range; nothing when the value lies outside it
// or is not a number.
std::optional<std::int32_t> ToInt32HalfEven(double value);

// ReadNumber, rounded half to even into 32 bits; 0 when outside the range.
std::int32_t ReadInt32(QStringView text);
inline std::int32_t ReadInt32(const QString& text) {
    return ReadInt32(QStringView(text));
}

// Formats a whole number with a number picture: every "0" is a digit position
// filled with leading zeros (a number with more digits prints them all), a
// backslash takes the next character literally, other characters are copied,
// a minus sign precedes a negative number, and an empty picture gives the
// plain decimal number. "0000" 7 -> 0007, "\[00\]" 5 -> [05], "(000)" 12 -> (012).
QString FormatNumberPicture(std::int64_t value, const QString& picture);

// The time of day of a date-time value (days since 1899-12-30, the time as
// the fraction of the day) as "hh:mm:ss", rounded to the second.
QString DayClockText(double dateTime);

// The time of day at its whole second, as running times count it
// (10:10:00.6 is 10:10:00; a value a hair below a whole second is that
// second), as "hh:mm:ss".
QString WholeSecondClockText(double dateTime);

// The local date and time a date-time value stands for, to the millisecond.
QDateTime DateTimeOfValue(double dateTime);
// The date-time value of a local date and time (the inverse of the above).
double ValueOfDateTime(const QDateTime& time);

// A date-time value as local "YYYY-MM-DDThh:mm:ss", with ".zzz" when it
// falls between whole seconds (what the imports read back as the same value).
QString LocalDateTimeText(double dateTime);

} // namespace kavro
