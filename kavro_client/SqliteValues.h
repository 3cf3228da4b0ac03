#pragma once

#include <QDateTime>
#include <QSqlError>
#include <QString>
#include <QVariant>

// Small conversions shared by the reading and the writing half of the SQLite
// event store.
namespace kavro::client::sqlite {

// Text columns are NOT NULL: a null QString must be bound as an empty text.
inline QVariant Text(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

inline QString SqlMessage(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

inline QString TimeText(const QDateTime& timeUtc) {
    return timeUtc.toUTC().toString(Qt::ISODateWithMs);
}

inline QString SetName(char set) {
    return set == 'B' ? QStringLiteral("B") : QStringLiteral("A");
}

inline const QString kRunnerColumns = QStringLiteral(
    "number, name1, name2, club1, club2, country1, country2, age, sex, card_number, card_memo, "
    "phone, memo, team_number, leg, manual_finish_time");

} // namespace kavro::client::sqlite
