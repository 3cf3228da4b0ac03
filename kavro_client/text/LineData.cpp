/*
 * Checks extra commands word by word and turns stored records into the comma-separated lines that
 * programs receive. Both refusal functions share the word rules and return the first problem
 * found, or an empty string when there is none. The checks matter because RecordLineData writes
 * its fields without any quoting: a comma or line break let through in a word would shift the
 * fields of the delivered line.
 */
#include "text/LineData.h"

#include "sync/EventUpdate.h"

namespace kavro::client {

namespace {

bool HasLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

// Why one word cannot travel in a change record, or "".
QString WordProblem(const QString& word) {
    if (word.isEmpty())
        return QStringLiteral("is empty");
    if (HasLineBreak(word))
        return QStringLiteral("holds a line break, which would split the record");
    if (word.contains(u','))
        return QStringLiteral("contains a comma, which the change records cannot carry");
    if (word.startsWith(u' ') || word.endsWith(u' '))
        return QStringLiteral("begins or ends with a blank, which the change records do not keep");
    // Words split out of data by CommandWords cannot reach this case; it catches words that a
    // caller passes to CommandWordsRefusal before they are joined.
    if (word.contains(kWordSeparator))
        return QStringLiteral("contains the word separator \"%1\", which would split it into "
                              "two words")
            .arg(kWordSeparator);
    return QString();
}

QString WordRefusal(qsizetype index, const QString& word, const QString& command,
                    const QString& problem) {
    // The three-argument arg() fills its places in one pass, so a "%3" inside the word stays as
    // typed. Line breaks in the word become blanks to keep the message in one line.
    return QStringLiteral("Word %1 (\"%2\") of the command %3 %4; the command was refused.")
        .arg(index + 1)
        .arg(QString(word).replace(u'\n', u' ').replace(u'\r', u' '), command, problem);
}

} // namespace

QStringList CommandWords(const QString& data) {
    // Splitting an empty string would give one empty word, which WordProblem refuses; data without
    // words has to give an empty list.
    if (data.isEmpty())
        return {};
    return data.split(kWordSeparator.toString());
}

// Example for the check after the loop: "a/zq2wd" and "/b" each pass WordProblem, but joined they
// give "a/zq2wd/zq2wd//b", which splits into "a" and "zq2wd//b".
QString CommandWordsRefusal(const QString& command, const QStringList& words) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (const QString problem = WordProblem(words[i]); !problem.isEmpty())
            return WordRefusal(i, words[i], command, problem);
    }
    // A word that ends or starts with part of the separator would also be
    // read back differently.
    if (CommandWords(words.join(kWordSeparator)) != words)
        return QStringLiteral("The words of the command %1 would not be read back as sent (a "
                              "word begins or ends with part of \"%2\"); the command was refused.")
            .arg(command)
            .arg(kWordSeparator);
    return QString();
}

QString CommandRefusal(const QString& className, const QString& command, const QString& data) {
    if (className.isEmpty())
        return QStringLiteral("An extra command needs a data class.");
    if (HasLineBreak(className) || className.contains(u'\t'))
        return QStringLiteral("The data class of an extra command cannot hold a line break or a "
                              "tab.");
    if (command.isEmpty())
        return QStringLiteral("An extra command of class %1 has no command name.").arg(className);
    if (command.contains(u','))
        return QStringLiteral("The command name \"%1\" contains a comma, which the change records "
                              "cannot carry.")
            .arg(command);
    if (HasLineBreak(command))
        return QStringLiteral("The command name of class %1 holds a line break, which would split "
                              "the record.")
            .arg(className);
    const QStringList words = CommandWords(data);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (const QString problem = WordProblem(words[i]); !problem.isEmpty())
            return WordRefusal(i, words[i], command, problem);
    }
    return QString();
}

// Made in one piece: the words are the data with each separator a comma
// (what splitting at the separators and joining with commas gives).
QString RecordLineData(const ExtraRecordRow& record) {
    const QString sequence = QString::number(record.sequence);
    const QStringView separator = kWordSeparator;
    const qsizetype words = record.data.isEmpty() ? 0 : record.data.count(separator) + 1;
    QString line;
    // Three commas follow the sequence, terminal and time. With words, one more comma leads them
    // and each separator shrinks to one character: "a/zq2wd/b" has 9 characters, less 6, plus 1,
    // so 4 for ",a,b".
    line.reserve(sequence.size() + record.terminal.size() + record.time.size() +
                 record.command.size() + 3 +
                 (words == 0 ? 0 : record.data.size() - (separator.size() - 1) * (words - 1) + 1));
    line += sequence;
    line += u',';
    // Only the stretch from here on is scanned, so the comma after the sequence survives; the
    // later fields are appended after the scan and are not changed by it.
    const qsizetype terminal = line.size();
    line += record.terminal;
    for (qsizetype i = terminal; i < line.size(); ++i)
        if (line[i] == u',')
            line[i] = u' ';
    line += u',';
    line += record.time;
    line += u',';
    line += record.command;
    if (record.data.isEmpty())
        return line;
    line += u',';
    const QStringView data(record.data);
    for (qsizetype from = 0;;) {
        const qsizetype at = data.indexOf(separator, from);
        if (at < 0) {
            line += data.sliced(from);
            return line;
        }
        line += data.sliced(from, at - from);
        line += u',';
        from = at + separator.size();
    }
}

// Each record keeps only its class once its line is made.
void FormatRecordLines(EventUpdate* update) {
    // Line i belongs to record i. Run this once per update: a second run would clear the finished
    // lines and rebuild them from the emptied records, each as "0,,,".
    update->allRecordLines.clear();
    update->allRecordLines.reserve(update->allRecords.size());
    for (ExtraRecordRow& record : update->allRecords) {
        update->allRecordLines.append(RecordLineData(record));
        record = ExtraRecordRow{0, record.className, {}, {}, {}, {}};
    }
}

} // namespace kavro::client
