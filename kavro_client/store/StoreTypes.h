#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// Plain values that travel through the event store seam. They hold no
// behaviour, so every store backend fills and reads the same shapes.
namespace kavro::client {

inline constexpr double kNoFinishTime = -1.0;

struct EventHeader {
    QString name;
    QString code;
    int schemaVersion = 0;
};

struct RunnerRow {
    int number = 0;
    QString name1, name2;
    QString club1, club2;
    QString country1, country2;
    int age = 0;
    int sex = 0;
    int cardNumber = 0;
    QString cardMemo;
    QString phone;
    QString memo;
    int teamNumber = 0; // 0 for a sprint runner
    int leg = 0;        // 0 for a sprint runner
    double manualFinishTime = kNoFinishTime;
    // The family and given names the name came with (from an IOF list); empty
    // for a name of one string (PersonNameOf gives the roles of any name).
    QString familyName, givenName;
    // Identifiers from IOF lists, for matching a later list: the person's
    // first Person/Id and the id of the runner's entry (PersonEntry/Id, the
    // EntryId of a start).
    QString personId, entryId;
    // The runner's start time in the event (a date-time value, -1 when none):
    // read with the runner, stored through the starts of an import.
    double startTime = kNoFinishTime;
};

// A runner's start time in the event (a date-time value), for cards that keep
// none.
struct RunnerStartRow {
    int runner = 0;
    double startTime = kNoFinishTime;
};

struct TeamFlagValue {
    QString fieldName;
    bool value = false;
};

struct TeamRow {
    int number = 0;
    QString name;
    int legs = 0;
    QList<TeamFlagValue> flagsA;
    QList<TeamFlagValue> flagsB;
    QString entryId; // the id of the team's entry in an IOF list (TeamEntry/Id)
};

// What one import writes, in one transaction: new relay teams and runners,
// teams and runners of the event with new values (matched by number), and
// start times.
struct ImportRows {
    QList<TeamRow> teams;
    QList<RunnerRow> runners;
    QList<TeamRow> teamUpdates;     // name, legs (never fewer) and entry id
    QList<RunnerRow> runnerUpdates; // every value but the number; flags and finish kept
    QList<RunnerStartRow> starts;
};

// One stored extra command. `data` is the command data as sent (words joined
// by the word separator); `time` is the stored UTC time text.
struct ExtraRecordRow {
    qint64 sequence = 0;
    QString className;
    QString command;
    QString data;
    QString terminal;
    QString time;
};

struct LogRow {
    qint64 sequence = 0;
    QString terminal;
    QDateTime time;
    int kind = 0;
    QString code;
    QString text;
};

struct StoredFile {
    QString className;
    QString fileName;
    qint64 size = 0;
};

// Key numbers that a program found in a file when it attached it (for an
// entry list, the entry numbers the relay desk loads from it), kept beside
// the file so that a reader can look a number up without reading the file.
// `basis` names the setting the file was read under (its text encoding);
// a reader under another setting must read the file itself.
struct FileKeys {
    QString basis;
    QList<int> numbers; // ascending, each once
};

// How far a reader has seen the event: everything up to these marks.
struct StoreMarks {
    qint64 revision = 0;      // runners, teams and flag field lists
    qint64 recordSeq = 0;     // extra records
    qint64 logSeq = 0;        // operation log
    qint64 filesRevision = 0; // attached files
};

// What changed after a set of marks, read in one consistent snapshot.
struct ChangeSet {
    StoreMarks marks;                  // the marks after this change set
    std::optional<EventHeader> header; // name and code only (schemaVersion stays 0)
    QList<RunnerRow> runners;
    QList<TeamRow> teams;
    std::optional<QStringList> flagFieldsA; // set when the list changed
    std::optional<QStringList> flagFieldsB;
    QList<ExtraRecordRow> records;
    QList<LogRow> logLines;
    bool filesChanged = false;

    bool HasDataChanges() const {
        return !runners.isEmpty() || !teams.isEmpty() || flagFieldsA || flagFieldsB;
    }
};

struct StoreCounts {
    int runners = 0;
    int relayRunners = 0;
    int teams = 0;
    int emptyPlaces = 0;
    qint64 records = 0;
    qint64 logLines = 0;
    QList<StoredFile> files;
};

// The changes a client can commit. Runners and teams are named by number.
namespace change {
struct RunnerPersonal {
    int runner = 0;
    QString name1, name2, club1, club2, country1, country2;
    int age = 0;
    int sex = 0;
};
struct RunnerCard {
    int runner = 0;
    int cardNumber = 0;
    QString cardMemo;
};
struct RunnerPhone {
    int runner = 0;
    QString phone;
};
struct RunnerMemo {
    int runner = 0;
    QString memo;
};
struct FlagFields {
    char set = 'A'; // 'A' or 'B'
    QStringList names;
};
struct TeamFlags {
    int team = 0;
    QList<TeamFlagValue> valuesA;
    QList<TeamFlagValue> valuesB;
};
struct TeamName {
    int team = 0;
    QString name;
};
struct ExtraCommand {
    QString className;
    QString command;
    QString data;
};
// An operation log line that belongs to the commit: stored with it, with
// the commit's terminal and time, or not at all.
struct LogLine {
    int kind = 0;
    QString code;
    QString text;
};
} // namespace change

using StoreChange = std::variant<change::RunnerPersonal, change::RunnerCard, change::RunnerPhone,
                                 change::RunnerMemo, change::FlagFields, change::TeamFlags,
                                 change::TeamName, change::ExtraCommand, change::LogLine>;

// Takes one change into a commit; false and the reason when it fails.
using ChangeSink = std::function<bool(const StoreChange& change, QString* error)>;

} // namespace kavro::client
