// send: stores entry commands as a relay desk does. Only what the commands
// name is read from the event (their relay teams, runners and entries, the
// latter from the entry numbers stored with the list when it was attached),
// so a command costs the same on a small and on a large event; a command
// file is stored in one transaction.

#include "ToolSupport.h"

#include "InputFile.h"
#include "clsEntryData.h"
#include "entries/EntryCommandFile.h"
#include "entries/EntryListIndex.h"
#include "impl/ObjectKeys.h"
#include "settings/ClientSettings.h"
#include "text/LineData.h"

#include <QDateTime>

namespace kavro::tool {

namespace {

// The client identity of the relay order desk, whose terminal name the
// records carry.
const QString kDeskIdentity = QStringLiteral("RelayEntry");
const QString kUsage =
    QStringLiteral("send EVENT ENTRY COMMAND WORD... | send EVENT ENTRY --file FILE");

// The relay teams, runners and entries the commands name, as the event
// holds them: each command is noted as it is read, then the event is asked
// for all of them at once.
class NamedObjects {
public:
    void Note(const EntryCommand& command) {
        const bool relay = command.name == clsEntryData::kRelayCommand;
        const bool cancel = command.name == clsEntryData::kCancelCommand;
        if (relay) {
            if (const auto team = client::ObjectNumber(command.words[0], client::kTeamPrefix))
                teams_.insert(*team);
        } else if (!cancel) {
            if (const auto runner = client::ObjectNumber(command.words[0], client::kRunnerPrefix))
                runners_.insert(*runner);
        }
        for (qsizetype i = cancel ? 0 : 1; i < command.words.size(); ++i)
            entries_.insert(command.words[i]);
    }

    bool Read(client::EventStore& store, QString* error) {
        QHash<int, int> teamLegs;
        QSet<int> runners;
        if (!store.FindTeamsAndRunners(teams_, runners_, &teamLegs, &runners, error))
            return false;
        teamLegs_ = std::move(teamLegs);
        runners_ = std::move(runners);
        teams_.clear();
        const QStringList entries(entries_.cbegin(), entries_.cend());
        entries_.clear();
        return ReadEntries(store, entries, error);
    }

    // Why the command names an object the event or its entry list does not
    // hold, or is a relay order without one entry per leg; "" when a desk
    // could have sent it.
    QString Refusal(const EntryCommand& command) const {
        const QStringList& words = command.words;
        if (command.name == clsEntryData::kCancelCommand)
            return NoEntry(words[0]);
        if (command.name != clsEntryData::kRelayCommand) {
            const QString runner = NoRunner(words[0]);
            return runner.isEmpty() ? NoEntry(words[1]) : runner;
        }
        const auto team = client::ObjectNumber(words[0], client::kTeamPrefix);
        if (!team || !teamLegs_.contains(*team))
            return QStringLiteral("the relay team \"%1\" is not in the event (relay team ids are "
                                  "RELAY_TEAM_ and the team number)")
                .arg(words[0]);
        const int legs = teamLegs_.value(*team);
        const qsizetype entries = words.size() - 1;
        if (entries != legs)
            return QStringLiteral("the relay team %1 has %2 legs, so the command takes %2 "
                                  "entries, one per leg, not %3")
                .arg(words[0])
                .arg(legs)
                .arg(entries);
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (const QString entry = NoEntry(words[i]); !entry.isEmpty())
                return entry;
        }
        return QString();
    }

private:
    // The entries are looked up in the keys stored with the list, and only
    // when there are none that hold here is the list itself read.
    bool ReadEntries(client::EventStore& store, const QStringList& entries, QString* error) {
        std::optional<client::FileKeys> keys;
        if (!store.ReadFileKeys(clsEntryData::kDataClassName, clsEntryData::kEntryFileName, &keys,
                                error))
            return false;
        if (keys && KeysHoldHere(*keys)) {
            entries_ = EntriesInKeys(*keys, entries);
            return true;
        }
        std::optional<QByteArray> file;
        if (!store.ReadFile(clsEntryData::kDataClassName, clsEntryData::kEntryFileName, &file,
                            error))
            return false;
        entries_ = EntriesInList(file, entries);
        return true;
    }

    QString NoEntry(const QString& id) const {
        return entries_.contains(id)
                   ? QString()
                   : QStringLiteral("the entry \"%1\" is not in the event's entry list").arg(id);
    }
    QString NoRunner(const QString& id) const {
        const auto runner = client::ObjectNumber(id, client::kRunnerPrefix);
        return runner && runners_.contains(*runner)
                   ? QString()
                   : QStringLiteral("the runner \"%1\" is not in the event (runner ids are "
                                    "RUNNER_ and the runner number)")
                         .arg(id);
    }

    // Noted, then as the event holds them.
    QSet<int> teams_;
    QHash<int, int> teamLegs_;
    QSet<int> runners_;
    QSet<QString> entries_;
};

// The commands to store, handed to a visitor in order as often as asked:
// one from the command line, or those of a command file (read anew each
// time). False with the reason when a command cannot be read or the visitor
// stops.
using CommandVisitor = std::function<bool(const EntryCommand&, QString* error)>;
using CommandSource = std::function<bool(const CommandVisitor& visit, QString* error)>;

// What a first reading of the commands gives: what they name, how many
// there are and the first of them (for the message).
struct CommandsRead {
    NamedObjects objects;
    qsizetype count = 0;
    EntryCommand first;
};

bool ReadCommands(const CommandSource& commands, CommandsRead* read, QString* error) {
    return commands(
        [read](const EntryCommand& command, QString*) {
            if (read->count++ == 0)
                read->first = command;
            read->objects.Note(command);
            return true;
        },
        error);
}

// Checks the commands against the event and stores them all in one
// transaction, or none: the event is asked for what they name, then each
// command is checked and stored as it is read again. `source` names the
// command file ("" for one command from the command line).
int StoreCommands(const QString& event, const CommandSource& commands, CommandsRead& read,
                  const QString& source) {
    if (const std::optional<int> code = UnreadableEventFile(event))
        return *code;
    auto store = OpenEventOrFail(event, EventAccess::Write);
    if (!store)
        return OpenEventExitCode(event);
    QString error;
    NamedObjects& objects = read.objects;
    if (!objects.Read(*store, &error))
        return Fail(kExitFailed, error);
    const auto storeEach = [&](const client::ChangeSink& apply, QString* storeError) {
        return commands(
            [&](const EntryCommand& command, QString* commandError) {
                if (const QString refusal = objects.Refusal(command); !refusal.isEmpty()) {
                    const QString reason =
                        QStringLiteral("%1 was not stored: %2").arg(command.name, refusal);
                    *commandError = source.isEmpty()
                                        ? reason
                                        : QStringLiteral("%1:%2: %3; nothing was stored")
                                              .arg(source)
                                              .arg(command.line)
                                              .arg(reason);
                    return false;
                }
                return apply(
                    client::change::ExtraCommand{clsEntryData::kDataClassName, command.name,
                                                 command.words.join(client::kWordSeparator)},
                    commandError);
            },
            storeError);
    };
    if (!store->CommitEach(storeEach, client::ClientSettings::TerminalName(kDeskIdentity),
                           QDateTime::currentDateTimeUtc(), &error))
        return Fail(kExitFailed, error);
    if (source.isEmpty())
        Print(QStringLiteral("Stored %1 %2 in %3")
                  .arg(read.first.name, read.first.words.join(u' '), event));
    else
        Print(QStringLiteral("Stored %1 entry command(s) from %2 in %3")
                  .arg(read.count)
                  .arg(source, event));
    return kExitOk;
}

bool IsFileOption(const QString& word) {
    return word == QStringLiteral("--file") || word.startsWith(QStringLiteral("--file="));
}

int SendFile(const QStringList& words) {
    const QStringList rest = words.mid(2);
    QString path;
    if (rest == QStringList{QStringLiteral("--file")})
        return UsageFail(kUsage, QStringLiteral("the option --file needs a value"));
    if (rest.size() == 2 && rest[0] == QStringLiteral("--file"))
        path = rest[1];
    else if (rest.size() == 1 && rest[0].startsWith(QStringLiteral("--file=")))
        path = rest[0].mid(7);
    else
        return UsageFail(kUsage, QStringLiteral("--file FILE takes the place of the command"));
    if (path.isEmpty())
        return UsageFail(kUsage, QStringLiteral("the option --file needs a value"));
    QByteArray content;
    QString error;
    if (!ReadInputFile(path, kCommandFile, &content, &error))
        return Fail(kExitUsage, error);
    const CommandSource commands = [&content, &path](const CommandVisitor& visit, QString* e) {
        return ForEachEntryCommand(content, path, visit, e);
    };
    // A first reading checks every line, counts the commands and notes what
    // they name.
    CommandsRead read;
    if (!ReadCommands(commands, &read, &error))
        return Fail(kExitFailed, error);
    if (read.count == 0)
        return Fail(kExitFailed,
                    QStringLiteral("%1 holds no command; nothing was stored").arg(path));
    return StoreCommands(words[0], commands, read, path);
}

int Send(const QStringList& words) {
    if (words.size() >= 3 && words[1] == clsEntryData::kDataClassName && IsFileOption(words[2]))
        return SendFile(words);
    if (words.size() < 4)
        return UsageFail(kUsage, QStringLiteral("missing arguments"));
    if (words[1] != clsEntryData::kDataClassName)
        return UsageFail(kUsage,
                         QStringLiteral("the data class is ENTRY (the desk sends no other)"));
    const EntryCommand command{words[2], words.mid(3), 0};
    bool usage = false;
    if (const QString refusal = EntryCommandRefusal(command, &usage); !refusal.isEmpty())
        return usage ? UsageFail(kUsage, refusal) : Fail(kExitFailed, refusal);
    const CommandSource one = [&command](const CommandVisitor& visit, QString* e) {
        return visit(command, e);
    };
    CommandsRead read;
    QString error;
    ReadCommands(one, &read, &error); // one command, read already
    return StoreCommands(words[0], one, read, QString());
}

} // namespace

QList<Command> SendCommands() {
    return {
        {QStringLiteral("send"), kUsage,
         QStringLiteral("store entry commands as a relay desk does"),
         QStringLiteral(
             "Commands and their words: ENTRY_RELAY TEAM_ID ENTRY_ID... (one entry id per\n"
             "leg), ENTRY_INDIVIDUAL RUNNER_ID ENTRY_ID, ENTRY_CANCEL ENTRY_ID,\n"
             "ENTRY_REMOVE_RELATION RUNNER_ID ENTRY_ID. The ids are object ids:\n"
             "RELAY_TEAM_n for relay team n, RUNNER_n for runner n, ENTRY_n for entry\n"
             "number n of the entry list (for example RELAY_TEAM_5 ENTRY_12 ENTRY_13).\n"
             "The record carries the terminal name of the client identity RelayEntry.\n"
             "What no desk sends is refused: ids that name nothing in the event or its\n"
             "entry list, a relay order without one entry per leg, and words that are\n"
             "empty, hold a comma, a line break or the word separator, or begin or end\n"
             "with a blank.\n"
             "With --file, every line of FILE is one command, COMMAND WORD... separated\n"
             "by blanks (lines of blanks only are skipped); all are stored in one\n"
             "transaction. A line that would be refused refuses the whole file, reported\n"
             "as FILE:LINE: reason, and nothing is stored. FILE is a regular file of at\n"
             "most 128 MiB."),
         Send},
    };
}

} // namespace kavro::tool
