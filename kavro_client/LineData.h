#pragma once

#include "StoreTypes.h"

#include <QString>
#include <QStringList>

namespace kavro::client {

// The separator between the words of an extra command's data.
inline constexpr QStringView kWordSeparator = u"/zq2wd/";

// The words of a command's data; an empty data holds no word.
QStringList CommandWords(const QString& data);

// Why a command cannot be stored, or "" when it can: the class and the
// command name must not be empty, and neither the command name nor any word
// may hold a comma, since a record's fields are separated by commas.
QString CommandRefusal(const QString& className, const QString& command, const QString& data);

// The record as delivered to the programs: "sequence,terminal,time,COMMAND,
// word1,word2,...". Commas in the terminal name become blanks.
QString RecordLineData(const ExtraRecordRow& record);

} // namespace kavro::client
