#pragma once

#include "store/StoreTypes.h"

#include <QString>
#include <QStringList>

namespace kavro::client {

// The separator between the words of an extra command's data.
inline constexpr QStringView kWordSeparator = u"/zq2wd/";

// The words of a command's data; an empty data holds no word.
QStringList CommandWords(const QString& data);

// Why a command cannot be stored, or "" when it can, in one line: the class
// and the command name must not be empty; no word may be empty (data made
// of no word at all is allowed); neither the command name nor any word may
// hold a comma, since a record's fields are separated by commas, nor a line
// break, since a record is one line; a word does not begin or end with a
// blank, which the fields lose; the class holds no line break or tab.
QString CommandRefusal(const QString& className, const QString& command, const QString& data);

// Why these words cannot be sent as a command's data (joined with the
// separator), or "": the word rules of CommandRefusal, and every word must
// be read back as it was sent, so no word may hold the separator or begin
// or end with part of it.
QString CommandWordsRefusal(const QString& command, const QStringList& words);

// The record as delivered to the programs: "sequence,terminal,time,COMMAND,
// word1,word2,...". Commas in the terminal name become blanks.
QString RecordLineData(const ExtraRecordRow& record);

} // namespace kavro::client
