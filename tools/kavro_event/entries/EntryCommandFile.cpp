/*
 * Checks entry commands and walks the text of a command file. EntryCommandRefusal first compares a
 * command with a fixed table of word counts, then leaves its words to the client library's own
 * check. ForEachEntryCommand splits each line and runs that check before handing the command on,
 * and ParseEntryCommandFile is the same walk with a visitor that collects. Commands before a bad
 * line have already been visited when the walk fails, so a visitor that stores must keep its work
 * undoable until the walk returns true.
 */
#include "entries/EntryCommandFile.h"

#include "clsEntryData.h"
#include "text/LineData.h"
#include "text/TextDecoding.h"

#include <QRegularExpression>

namespace kavro::tool {

namespace {

// Words each entry command takes: at least `min`, at most `max` (-1: no limit).
struct CommandShape {
    QString name;
    int min;
    int max;
};

// The names must match exactly, letter case included. The pointer stays valid for the whole run,
// as the table is static.
const CommandShape* FindShape(const QString& name) {
    static const CommandShape shapes[] = {
        {clsEntryData::kRelayCommand, 2, -1},
        {clsEntryData::kIndividualCommand, 2, 2},
        {clsEntryData::kCancelCommand, 1, 1},
        {clsEntryData::kRemoveRelationCommand, 2, 2},
    };
    for (const CommandShape& shape : shapes)
        if (shape.name == name)
            return &shape;
    return nullptr;
}

} // namespace

QString EntryCommandRefusal(const EntryCommand& command, bool* usage) {
    *usage = true;
    const CommandShape* shape = FindShape(command.name);
    if (!shape)
        return QStringLiteral("the command is ENTRY_RELAY, ENTRY_INDIVIDUAL, ENTRY_CANCEL or "
                              "ENTRY_REMOVE_RELATION");
    const qsizetype count = command.words.size();
    // ENTRY_RELAY with 1 word is refused as taking "2 or more"; ENTRY_CANCEL with 2 is refused as
    // taking "1". The message names only `min`, which is enough while each limited command has min
    // equal to max.
    if (count < shape->min || (shape->max >= 0 && count > shape->max))
        return QStringLiteral("%1 takes %2 word(s)")
            .arg(shape->name, shape->max < 0 ? QStringLiteral("%1 or more").arg(shape->min)
                                             : QString::number(shape->min));
    *usage = false;
    return client::CommandWordsRefusal(shape->name, command.words);
}

bool ForEachEntryCommand(const QByteArray& content, const QString& path,
                         const std::function<bool(const EntryCommand&, QString* error)>& visit,
                         QString* error) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QString encoding;
    QString decodeError;
    int line = 0;
    bool visited = true;
    const bool read =
        client::ForEachImportedLine(content, &encoding, &decodeError, [&](const QString& text) {
            // Counted before blank lines are skipped, so that messages give the line's real place
            // in the file.
            ++line;
            QStringList words = text.split(blanks, Qt::SkipEmptyParts);
            if (words.isEmpty())
                return true;
            // Values in braces are evaluated left to right, so takeFirst removes the name before
            // `words` is copied: "ENTRY_CANCEL 12" gives that name and the single word "12".
            EntryCommand command{words.takeFirst(), words, line};
            bool usage = false;
            if (const QString refusal = EntryCommandRefusal(command, &usage); !refusal.isEmpty()) {
                *error = QStringLiteral("%1:%2: %3; nothing was stored")
                             .arg(path)
                             .arg(command.line)
                             .arg(refusal);
                visited = false;
                return false;
            }
            visited = visit(command, error);
            return visited;
        });
    // A stop by a refusal or by the visitor also makes `read` false, but has already set its own
    // error; `visited` keeps that from being overwritten.
    if (!read && visited)
        *error = QStringLiteral("%1: %2").arg(path, decodeError);
    return read;
}

bool ParseEntryCommandFile(QByteArray content, const QString& path, QList<EntryCommand>* commands,
                           QString* error) {
    // Appends without clearing, so after a failure the list still holds the commands before the
    // bad line.
    return ForEachEntryCommand(
        content, path,
        [commands](const EntryCommand& command, QString*) {
            commands->append(command);
            return true;
        },
        error);
}

} // namespace kavro::tool
