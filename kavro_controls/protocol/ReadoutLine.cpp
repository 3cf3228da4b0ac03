/*
 * Converts readouts to and from their one-line text form. Parsing splits the line into words,
 * checks the four fixed fields and then reads the punches one by one, carrying along which time
 * form the line uses. The first error ends parsing with its reason in the error text. Formatting
 * writes the same fields back in the same order.
 */
#include "ReadoutLine.h"

#include <QStringList>
#include <QTime>

namespace kavro::reader {

namespace {

const QString kNone = QStringLiteral("-");

// A clock time, or nothing for "-"; false when the text is neither.
bool ReadClock(const QString& text, std::optional<int>* seconds) {
    if (text == kNone) {
        seconds->reset();
        return true;
    }
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return false;
    *seconds = time.msecsSinceStartOfDay() / 1000;
    return true;
}

QString TimeOrNone(const std::optional<int>& seconds) {
    return seconds ? ClockText(*seconds) : kNone;
}

// 300 seconds become "+300" when relative; 36310 seconds become "10:05:10" as a clock time.
QString PunchTimeText(const ReadPunch& punch, bool relative) {
    if (!punch.seconds)
        return kNone;
    return relative ? QStringLiteral("+%1").arg(*punch.seconds) : ClockText(*punch.seconds);
}

// The time form seen so far in a line. It stays Unknown until a punch with a time settles it; "-"
// fits either form.
enum class PunchForm { Unknown, Clock, Relative };

// One CODE@TIME word; false with the reason.
bool ParsePunch(const QString& word, PunchForm* form, kavro::reader::ReadPunch* punch,
                QString* error) {
    // The size test below must come before parts[1] is used, since a word without "@" gives a
    // single part.
    const QStringList parts = word.split(u'@');
    bool ok = false;
    punch->code = parts.value(0).toInt(&ok);
    if (!ok || punch->code < 0 || parts.size() != 2) {
        *error =
            QStringLiteral("A punch is CODE@hh:mm:ss, CODE@+SECONDS or CODE@-: \"%1\"").arg(word);
        return false;
    }
    const QString time = parts[1];
    if (time.startsWith(u'+')) {
        const int seconds = time.mid(1).toInt(&ok);
        if (!ok || seconds < 0) {
            *error = QStringLiteral("+SECONDS is a whole number of seconds: \"%1\"").arg(word);
            return false;
        }
        punch->seconds = seconds;
        // After 31@10:05:10 the form is Clock, so 32@+740 fails here. The punch has been partly
        // filled by then, and the caller discards it.
        if (*form == PunchForm::Clock) {
            *error = QStringLiteral("Clock times and +SECONDS are not mixed: \"%1\"").arg(word);
            return false;
        }
        *form = PunchForm::Relative;
        return true;
    }
    if (!ReadClock(time, &punch->seconds)) {
        *error =
            QStringLiteral("A punch is CODE@hh:mm:ss, CODE@+SECONDS or CODE@-: \"%1\"").arg(word);
        return false;
    }
    if (punch->seconds) {
        if (*form == PunchForm::Relative) {
            *error = QStringLiteral("Clock times and +SECONDS are not mixed: \"%1\"").arg(word);
            return false;
        }
        *form = PunchForm::Clock;
    }
    return true;
}

} // namespace

QString ClockText(int seconds) {
    // The second modulo step brings negative times into the day: -60 gives 86340, shown as
    // 23:59:00. The day itself is lost, so parsing that text gives 86340 and not -60.
    const int inDay = ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return QStringLiteral("%1:%2:%3")
        .arg(inDay / 3600, 2, 10, QLatin1Char('0'))
        .arg(inDay / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(inDay % 60, 2, 10, QLatin1Char('0'));
}

std::optional<CardReadout> ParseReadoutLine(const QString& line, QString* error) {
    const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    // Guarantees that words[0] to words[3] exist for the checks that follow.
    if (words.size() < 4) {
        *error = QStringLiteral("A readout needs KIND CARD START FINISH: \"%1\"").arg(line);
        return std::nullopt;
    }
    CardReadout readout;
    bool ok = false;
    readout.kind = words[0].toInt(&ok);
    if (!ok || (readout.kind != kKindEmit && readout.kind != kKindSi)) {
        *error = QStringLiteral("The card kind must be 0 or 1: \"%1\"").arg(words[0]);
        return std::nullopt;
    }
    readout.cardNumber = words[1].toInt(&ok);
    if (!ok || readout.cardNumber <= 0) {
        *error = QStringLiteral("The card number must be positive: \"%1\"").arg(words[1]);
        return std::nullopt;
    }
    // An empty start or finish must be written as "-", because the fields are told apart by
    // position.
    if (!ReadClock(words[2], &readout.start) || !ReadClock(words[3], &readout.finish)) {
        *error = QStringLiteral("Times are hh:mm:ss or \"-\": \"%1\"").arg(line);
        return std::nullopt;
    }
    PunchForm form = PunchForm::Unknown;
    for (qsizetype i = 4; i < words.size(); ++i) {
        kavro::reader::ReadPunch punch;
        if (!ParsePunch(words[i], &form, &punch, error))
            return std::nullopt;
        readout.punches.append(punch);
    }
    // Without any timed punch the form is still Unknown and the readout counts as clock time. The
    // card type and check time are not in the line and keep their defaults.
    readout.relativeTimes = form == PunchForm::Relative;
    return readout;
}

QString FormatReadoutLine(const CardReadout& readout) {
    QStringList words = {QString::number(readout.kind), QString::number(readout.cardNumber),
                         TimeOrNone(readout.start), TimeOrNone(readout.finish)};
    for (const ReadPunch& punch : readout.punches)
        words.append(QStringLiteral("%1@%2")
                         .arg(punch.code)
                         .arg(PunchTimeText(punch, readout.relativeTimes)));
    return words.join(u' ');
}

} // namespace kavro::reader
