#pragma once

#include "Command.h"
#include "results/ResultSource.h"
#include "store/EventStore.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kavro::client {
class SqlEventStore;
}

namespace kavro::tool {

// Prints "kavro-event: error: MESSAGE" to standard error, on one line (line
// breaks in the message shown as \n), and gives `code`.
int Fail(int code, const QString& message);
// A usage error: the reason and the command's usage line, exit code 2.
int UsageFail(const QString& usage, const QString& reason);
// Prints a line to standard output.
void Print(const QString& line);
// Writes bytes (whole lines) to standard output at once; false when not
// all of them could be written (errno says why).
bool PrintBytes(const QByteArray& bytes);
// Prints a line to standard error as it stands.
void PrintError(const QString& line);
// Prints "kavro-event: warning: MESSAGE" to standard error.
void Warn(const QString& message);

// The words after a subcommand: positional words and options. Options are
// "--name VALUE", "--name=VALUE" or a bare "--flag".
struct Arguments {
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> flags;

    QString Value(const QString& name) const { return values.value(name); }
    bool Has(const QString& name) const { return values.contains(name) || flags.contains(name); }
};

// Splits the words; an option not named in valueOptions or flagOptions, a
// value option without a value, or a number of positional words outside
// [minPositional, maxPositional] gives false and the reason.
bool ParseArguments(const QStringList& words, const QStringList& valueOptions,
                    const QStringList& flagOptions, int minPositional, int maxPositional,
                    Arguments* out, QString* error);

// Whether an event names a server database (a URL) rather than a file.
bool NamesServer(const QString& event);

// How a command opens its event: a command that only reads opens it
// read-only, so that it never changes the event (no schema migration) and
// also works on a read-only file.
enum class EventAccess { Read, Write };

// Opens an existing event; nullptr after printing the error.
std::unique_ptr<client::EventStore> OpenEventOrFail(const QString& path, EventAccess access);
// The same as the SQL store whose connection the card store can share;
// nullptr after printing the error, with the exit code in `exitCode`.
std::unique_ptr<client::SqlEventStore> OpenSqlEvent(const QString& event, EventAccess access,
                                                    int* exitCode);
// What the result lists of a card event are made from (runners and card
// side), read in one read-only opening; nothing after printing the error,
// with the exit code in `exitCode`.
std::optional<client::ResultSource> ReadEventResultSource(const QString& event, int* exitCode);
// The exit code after OpenEventOrFail failed: kExitUsage when the path names
// no readable file, kExitFailed when the file is there but not an event.
int OpenEventExitCode(const QString& path);
// For an input file named on the command line that does not exist or cannot
// be read: prints the error and gives kExitUsage; otherwise nothing.
std::optional<int> UnreadableInputFile(const QString& path);
// The same for an event named on the command line: a server URL that is
// refused (one with a password, one that cannot be parsed) gives kExitUsage
// too; whether its server answers shows only when it is opened.
std::optional<int> UnreadableEventFile(const QString& event);
// For a server URL named on the command line that is refused: prints the
// error and gives kExitUsage; otherwise (also for a file) nothing.
std::optional<int> RefusedEventUrl(const QString& event);

} // namespace kavro::tool
