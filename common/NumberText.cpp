#include "NumberText.h"

#include <cmath>
#include <limits>

namespace kavro {

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x3000);
}

// Cursor over a text that steps over blanks, as the number reader ignores them.
class Cursor {
public:
    // Blanks are skipped here and after each step, so peek never shows one and "1 2 3" reads as
    // 123. At the end peek gives a null character, which ends the digit loops.
    explicit Cursor(QStringView text) : text_(text) { skip(); }
    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return atEnd() ? QChar() : text_[pos_]; }
    void next() {
        ++pos_;
        skip();
    }

private:
    void skip() {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }
    QStringView text_;
    qsizetype pos_ = 0;
};

int DigitValue(QChar ch) {
    const char16_t u = ch.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return 10 + (u - u'A');
    // Larger than both radixes in use, so any other character ends the loop in ReadRadix.
    return 99;
}

// Whole number in radix 16 or 8 after "&H" or "&O".
double ReadRadix(Cursor& c, int radix) {
    double value = 0;
    while (!c.atEnd() && DigitValue(c.peek()) < radix) {
        // For "&H1F" the value is 1, then 1 * 16 + 15 = 31.
        value = value * radix + DigitValue(c.peek());
        c.next();
    }
    return value;
}

} // namespace

double ReadNumber(QStringView text) {
    Cursor c(text);
    if (c.peek() == u'&') {
        c.next();
        const QChar kind = c.peek().toUpper();
        if (kind == u'H') {
            c.next();
            return ReadRadix(c, 16);
        }
        if (kind == u'O') {
            c.next();
            return ReadRadix(c, 8);
        }
        return 0;
    }
    QString digits;
    if (c.peek() == u'+' || c.peek() == u'-') {
        digits += c.peek();
        c.next();
    }
    bool mantissa = false;
    // isDigit also accepts the digits of other scripts; the limit of 128 keeps to 0 to 9.
    while (c.peek().isDigit() && c.peek().unicode() < 128) {
        digits += c.peek();
        mantissa = true;
        c.next();
    }
    if (c.peek() == u'.') {
        digits += u'.';
        c.next();
        while (c.peek().isDigit() && c.peek().unicode() < 128) {
            digits += c.peek();
            mantissa = true;
            c.next();
        }
    }
    if (!mantissa)
        return 0;
    const QChar e = c.peek().toUpper();
    // D marks an exponent as E does: "1D3" reads as 1000. The exponent is kept apart until a digit
    // confirms it, so "5E+" reads as 5.
    if (e == u'E' || e == u'D') {
        QString exponent = QStringLiteral("e");
        c.next();
        if (c.peek() == u'+' || c.peek() == u'-') {
            exponent += c.peek();
            c.next();
        }
        bool any = false;
        while (c.peek().isDigit() && c.peek().unicode() < 128) {
            exponent += c.peek();
            any = true;
            c.next();
        }
        if (any)
            digits += exponent;
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // A number too large for a double, such as 1e999, becomes infinity with the sign of the text;
    // ReadInt32 turns that into 0.
    return ok ? value
              : (digits.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity());
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    return std::nearbyint(value); // default rounding mode: to nearest, ties to even
}

std::optional<std::int32_t> ToInt32HalfEven(double value) {
    const double r = RoundHalfEven(value);
    // Checked after rounding and before the cast, which is undefined out of range: 2147483647.4
    // passes, while 2147483647.5 rounds to 2147483648 and gives nothing.
    if (!std::isfinite(r) || r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

namespace {

// A text that is only an optional sign and one to nine digits, read at once:
// the number the general reader gives for it. Nothing for any other text.
std::optional<std::int32_t> PlainWholeNumber(QStringView text) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative || (!text.isEmpty() && text[0] == u'+'))
        i = 1;
    const qsizetype digits = text.size() - i;
    if (digits < 1 || digits > 9)
        return std::nullopt;
    std::int32_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch - u'0');
    }
    return negative ? -value : value;
}

} // namespace

std::int32_t ReadInt32(QStringView text) {
    if (const std::optional<std::int32_t> plain = PlainWholeNumber(text))
        return *plain;
    return ToInt32HalfEven(ReadNumber(text)).value_or(0);
}

// Each 0 in the picture is a digit position, a backslash copies the next character literally, and
// other characters are copied. With 00/00, -12345 has one digit too many: the first position takes
// 12, the others 3, 4 and 5, giving -123/45.
QString FormatNumberPicture(std::int64_t value, const QString& picture) {
    const bool negative = value < 0;
    // Negated as unsigned, since the smallest 64-bit value has no positive counterpart.
    const QString digits = QString::number(negative ? -static_cast<unsigned long long>(value)
                                                    : static_cast<unsigned long long>(value));
    if (picture.isEmpty())
        return negative ? QStringLiteral("-") + digits : digits;

    int positions = 0;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        if (picture[i] == u'\\') {
            ++i;
            continue;
        }
        if (picture[i] == u'0')
            ++positions;
    }
    // Digits beyond the positions all go to the first position.
    QString padded = digits.rightJustified(positions, u'0');
    const qsizetype extra = padded.size() - positions;

    QString out;
    bool signWritten = !negative;
    qsizetype next = 0;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar ch = picture[i];
        if (ch == u'\\') {
            if (i + 1 < picture.size())
                out += picture[++i];
            continue;
        }
        if (ch == u'0') {
            // The sign goes directly before the first digit, after any leading text: -5 with "No.
            // 0" gives "No. -5".
            if (!signWritten) {
                out += u'-';
                signWritten = true;
            }
            const qsizetype take = next == 0 ? extra + 1 : 1;
            out += padded.mid(next, take);
            next += take;
            continue;
        }
        out += ch;
    }
    if (!signWritten)
        out.prepend(u'-');
    return out;
}

QString DayClockText(double dateTime) {
    const double dayFraction = dateTime - std::floor(dateTime);
    // floor makes the fraction of -0.25 come out as 0.75, shown as 18:00:00. Rounding just before
    // midnight can reach 86400; the remainder makes that 00:00:00 instead of 24:00:00.
    const long long seconds = std::llround(dayFraction * 86400.0) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString WholeSecondClockText(double dateTime) {
    constexpr double kSecondsPerDay = 86400.0;
    constexpr double kHair = 1e-6;
    return DayClockText(std::floor(dateTime * kSecondsPerDay + kHair) / kSecondsPerDay);
}

QDateTime DateTimeOfValue(double dateTime) {
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return base.addMSecs(std::llround(dateTime * 86400000.0));
}

// Whole days and the fraction of the day on the local clock.
double ValueOfDateTime(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    return static_cast<double>(QDate(1899, 12, 30).daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / 86400000.0;
}

QString LocalDateTimeText(double dateTime) {
    const QDateTime time = DateTimeOfValue(dateTime);
    return time.toString(time.time().msec() == 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                 : QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace kavro
