/*
 * Checks extra commands before they are stored and turns stored records into comma-separated
 * lines; both split the data with CommandWords, so they see the same words.
 */
#include "LineData.h"

namespace kavro::client {

QStringList CommandWords(const QString& data) {
    // Splitting an empty string would give one empty word, not none.
    if (data.isEmpty())
        return {};
    return data.split(kWordSeparator.toString());
}

QString CommandRefusal(const QString& className, const QString& command, const QString& data) {
    if (className.isEmpty())
        return QStringLiteral("An extra command needs a data class.");
    if (command.isEmpty())
        return QStringLiteral("An extra command of class %1 has no command name.").arg(className);
    if (command.contains(u','))
        return QStringLiteral("The command name \"%1\" contains a comma, which the change records "
                              "cannot carry.")
            .arg(command);
    const QStringList words = CommandWords(data);
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The word and the command go in through one arg call, so a %3 inside the word is not
        // taken for a placeholder.
        if (words[i].contains(u','))
            return QStringLiteral("Word %1 (\"%2\") of the command %3 contains a comma, which the "
                                  "change records cannot carry; the command was refused.")
                .arg(i + 1)
                .arg(words[i], command);
    }
    return QString();
}

QString RecordLineData(const ExtraRecordRow& record) {
    QStringList fields;
    fields.reserve(4);
    // Replace works on a copy of the terminal, leaving the record unchanged. Sequence 7 from
    // terminal "PC,1" starts the line with "7,PC 1".
    fields << QString::number(record.sequence) << QString(record.terminal).replace(u',', u' ')
           << record.time << record.command;
    fields += CommandWords(record.data);
    return fields.join(u',');
}

} // namespace kavro::client
