#pragma once

// The entry commands of "send", as a relay desk sends them: their shape and
// the lines of a command file, checked without an event.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kavro::tool {

// One command to store; `line` is its line in a command file (0 on the
// command line).
struct EntryCommand {
    QString name;
    QStringList words;
    int line = 0;
};

// Why the command's name and words cannot be a desk's command, "" when they
// can; `usage` tells whether the reason is one of its shape.
QString EntryCommandRefusal(const EntryCommand& command, bool* usage);

// Hands the commands of a command file's content to `visit`, in file order:
// one a line, the command and its words separated by blanks; lines of blanks
// only are skipped. The lines are read as they are visited, so that the
// commands of a large file are never all held at once. False with
// "PATH:LINE: reason; nothing was stored" at the first line that is not a
// desk's command, "PATH: reason" when the text cannot be read (before any
// command is visited), or what `visit` gave when it gave false.
bool ForEachEntryCommand(const QByteArray& content, const QString& path,
                         const std::function<bool(const EntryCommand&, QString* error)>& visit,
                         QString* error);

// All the commands of a command file's content, as ForEachEntryCommand
// hands them over.
bool ParseEntryCommandFile(QByteArray content, const QString& path, QList<EntryCommand>* commands,
                           QString* error);

} // namespace kavro::tool
