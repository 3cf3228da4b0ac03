#include "store/SqlSchema.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace kavro::client {

namespace {

// What the table definitions below write as a token, in the words of one
// back end. Event files (SQLite) and server databases (PostgreSQL) hold the
// same tables; they differ in these types, and in one column:
//   {sequence}  a row's sequence number, which the database counts up
//   {bigint}    a revision or a reference to a sequence number (64 bits in
//               either; an event file says INTEGER)
//   {real}      a date-time value, a time in seconds or points
//   {blob}      the content of an attached file
//   {commits}   the event row's count of write transactions, which only a
//               server keeps, so that a reader can tell at a glance that
//               something changed
using Dialect = QList<std::pair<QString, QString>>;

const Dialect& SqliteDialect() {
    static const Dialect words = {
        {QStringLiteral("{sequence}"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
        {QStringLiteral("{bigint}"), QStringLiteral("INTEGER")},
        {QStringLiteral("{real}"), QStringLiteral("REAL")},
        {QStringLiteral("{blob}"), QStringLiteral("BLOB")},
        {QStringLiteral("{commits}"), QString()},
    };
    return words;
}

const Dialect& PostgresDialect() {
    static const Dialect words = {
        {QStringLiteral("{sequence}"),
         QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY")},
        {QStringLiteral("{bigint}"), QStringLiteral("BIGINT")},
        {QStringLiteral("{real}"), QStringLiteral("DOUBLE PRECISION")},
        {QStringLiteral("{blob}"), QStringLiteral("BYTEA")},
        {QStringLiteral("{commits}"), QStringLiteral(", commits BIGINT NOT NULL DEFAULT 0")},
    };
    return words;
}

// A step's statements in the back end's words.
QStringList In(const Dialect& dialect, QStringList statements) {
    for (QString& statement : statements) {
        for (const auto& [token, words] : dialect)
            statement.replace(token, words);
    }
    return statements;
}

// Version 1: the event, its runners and relay teams, the team flag fields,
// the attached files, the extra change records and the operation log.
// Revision columns hold the event revision of the commit that last changed a
// row, so a reader can ask for everything newer than what it has seen. The
// card side (readouts, courses, score course) is added by version 2.
QStringList EventTablesStep() {
    return {
        QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE event ("
                       " id INTEGER PRIMARY KEY CHECK (id = 1),"
                       " name TEXT NOT NULL DEFAULT '',"
                       " code TEXT NOT NULL DEFAULT '',"
                       " revision {bigint} NOT NULL DEFAULT 1,"
                       " flags_revision {bigint} NOT NULL DEFAULT 1,"
                       " files_revision {bigint} NOT NULL DEFAULT 1,"
                       " created TEXT NOT NULL DEFAULT ''{commits})"),
        QStringLiteral("CREATE TABLE relay_teams ("
                       " number INTEGER PRIMARY KEY CHECK (number > 0),"
                       " name TEXT NOT NULL DEFAULT '',"
                       " legs INTEGER NOT NULL CHECK (legs BETWEEN 1 AND 99),"
                       " revision {bigint} NOT NULL DEFAULT 1)"),
        QStringLiteral("CREATE INDEX relay_teams_revision ON relay_teams (revision)"),
        QStringLiteral("CREATE TABLE runners ("
                       " number INTEGER PRIMARY KEY CHECK (number > 0),"
                       " name1 TEXT NOT NULL DEFAULT '', name2 TEXT NOT NULL DEFAULT '',"
                       " club1 TEXT NOT NULL DEFAULT '', club2 TEXT NOT NULL DEFAULT '',"
                       " country1 TEXT NOT NULL DEFAULT '', country2 TEXT NOT NULL DEFAULT '',"
                       " age INTEGER NOT NULL DEFAULT 0, sex INTEGER NOT NULL DEFAULT 0,"
                       " card_number INTEGER NOT NULL DEFAULT 0,"
                       " card_memo TEXT NOT NULL DEFAULT '',"
                       " phone TEXT NOT NULL DEFAULT '', memo TEXT NOT NULL DEFAULT '',"
                       " team_number INTEGER REFERENCES relay_teams (number),"
                       " leg INTEGER,"
                       " manual_finish_time {real},"
                       " revision {bigint} NOT NULL DEFAULT 1,"
                       " CHECK ((team_number IS NULL) = (leg IS NULL)),"
                       " CHECK (leg IS NULL OR leg > 0),"
                       " UNIQUE (team_number, leg))"),
        QStringLiteral("CREATE INDEX runners_revision ON runners (revision)"),
        QStringLiteral("CREATE INDEX runners_card ON runners (card_number)"),
        QStringLiteral("CREATE TABLE flag_fields ("
                       " field_set TEXT NOT NULL CHECK (field_set IN ('A', 'B')),"
                       " position INTEGER NOT NULL,"
                       " name TEXT NOT NULL,"
                       " PRIMARY KEY (field_set, position))"),
        QStringLiteral("CREATE TABLE team_flags ("
                       " team_number INTEGER NOT NULL REFERENCES relay_teams (number),"
                       " field_set TEXT NOT NULL CHECK (field_set IN ('A', 'B')),"
                       " field_name TEXT NOT NULL,"
                       " value INTEGER NOT NULL,"
                       " PRIMARY KEY (team_number, field_set, field_name))"),
        QStringLiteral("CREATE TABLE extra_files ("
                       " class TEXT NOT NULL,"
                       " file_name TEXT NOT NULL,"
                       " content {blob} NOT NULL,"
                       " attached TEXT NOT NULL,"
                       " PRIMARY KEY (class, file_name))"),
        QStringLiteral("CREATE TABLE extra_records ("
                       " seq {sequence},"
                       " class TEXT NOT NULL,"
                       " command TEXT NOT NULL,"
                       " data TEXT NOT NULL,"
                       " terminal TEXT NOT NULL,"
                       " time TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE operation_log ("
                       " seq {sequence},"
                       " terminal TEXT NOT NULL,"
                       " time TEXT NOT NULL,"
                       " kind INTEGER NOT NULL,"
                       " code TEXT NOT NULL,"
                       " text TEXT NOT NULL)"),
    };
}

// Version 2: the card side. Readouts stored by any workstation, the
// readouts each workstation registered, Foot-O courses with the runners'
// course and read-out results, and the score course with manual values and
// evaluated results.
QStringList CardTablesStep() {
    return {
        QStringLiteral("CREATE TABLE readouts ("
                       " seq {sequence},"
                       " readout_key TEXT NOT NULL DEFAULT '',"
                       " card_kind INTEGER NOT NULL CHECK (card_kind IN (0, 1)),"
                       " card_number INTEGER NOT NULL,"
                       " start_time {real} NOT NULL,"
                       " finish_time {real} NOT NULL,"
                       " punches TEXT NOT NULL,"
                       " state INTEGER NOT NULL DEFAULT 0,"
                       " terminal TEXT NOT NULL,"
                       " time TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX readouts_key ON readouts (readout_key)"),
        QStringLiteral("CREATE TABLE card_reads ("
                       " seq {sequence},"
                       " terminal TEXT NOT NULL,"
                       " readout {bigint} NOT NULL REFERENCES readouts (seq),"
                       " state INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE courses ("
                       " name TEXT PRIMARY KEY,"
                       " controls TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE runner_courses ("
                       " runner INTEGER PRIMARY KEY REFERENCES runners (number),"
                       " course TEXT NOT NULL REFERENCES courses (name))"),
        QStringLiteral("CREATE TABLE foot_results ("
                       " readout {bigint} PRIMARY KEY REFERENCES readouts (seq),"
                       " runner INTEGER NOT NULL,"
                       " status TEXT NOT NULL,"
                       " running_seconds INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE score_course ("
                       " id INTEGER PRIMARY KEY CHECK (id = 1),"
                       " time_limit_seconds INTEGER NOT NULL,"
                       " penalty_per_minute {real} NOT NULL)"),
        QStringLiteral("CREATE TABLE score_controls ("
                       " code INTEGER PRIMARY KEY,"
                       " points {real} NOT NULL)"),
        QStringLiteral("CREATE TABLE score_manual ("
                       " runner INTEGER PRIMARY KEY REFERENCES runners (number),"
                       " raw_point {real},"
                       " adjust_point {real})"),
        QStringLiteral("CREATE TABLE score_results ("
                       " seq {sequence},"
                       " readout {bigint} NOT NULL REFERENCES readouts (seq),"
                       " runner INTEGER NOT NULL DEFAULT 0,"
                       " finish_time {real} NOT NULL,"
                       " raw_point {real} NOT NULL,"
                       " adjust_point {real} NOT NULL,"
                       " result_text TEXT NOT NULL,"
                       " terminal TEXT NOT NULL,"
                       " time TEXT NOT NULL)"),
    };
}

// Version 3: the start times of Score-O runners, for cards that keep none.
QStringList ScoreStartsStep() {
    return {
        QStringLiteral("CREATE TABLE runner_starts ("
                       " runner INTEGER PRIMARY KEY,"
                       " start_time {real} NOT NULL)"),
    };
}

// Version 4: the key numbers a program found in an attached file when it
// attached it (the entry numbers of an entry list), so that a reader can look
// numbers up without reading the file. A row holds for the file attached at
// `attached` under `file_name`, and for the `basis` (the setting the file
// was read under) it names. The index on the files lets a reader find the
// newest of several names without reading any file's content.
QStringList FileKeysStep() {
    return {
        QStringLiteral("CREATE TABLE file_keys ("
                       " class TEXT NOT NULL,"
                       " file_name TEXT NOT NULL,"
                       " attached TEXT NOT NULL,"
                       " basis TEXT NOT NULL,"
                       " numbers {blob} NOT NULL,"
                       " PRIMARY KEY (class, file_name))"),
        QStringLiteral("CREATE INDEX extra_files_names ON extra_files"
                       " (class, lower(file_name), attached, file_name)"),
    };
}

// With version 4, a server keeps new attached files as they are: files are
// read in pieces, which a compressed file would have to be unpacked up to,
// piece after piece.
QStringList UncompressedFiles() {
    return {
        QStringLiteral("ALTER TABLE extra_files ALTER COLUMN content SET STORAGE EXTERNAL"),
    };
}

// Version 5: the family and given names a runner's name came with (from an
// IOF list; empty for a name of one string), and the ids that IOF lists give
// a person and an entry (a runner's, a relay team's), so that a later list of
// the same event finds them again.
QStringList NameRolesStep() {
    return {
        QStringLiteral("ALTER TABLE runners ADD COLUMN family_name TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE runners ADD COLUMN given_name TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE runners ADD COLUMN person_id TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE runners ADD COLUMN entry_id TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE relay_teams ADD COLUMN entry_id TEXT NOT NULL DEFAULT ''"),
    };
}

// Version 6: when the officials closed the race (local time with its UTC
// offset, ISO 8601), empty while it runs. Runners without a readout count as
// still out until then, and as not started after.
QStringList RaceClosedStep() {
    return {
        QStringLiteral("ALTER TABLE event ADD COLUMN race_closed TEXT NOT NULL DEFAULT ''"),
    };
}

// Version 7: what the card side's writes changed, one row a change, so
// that a reader that keeps a result list current reads only those rows
// again: the kind of row and which one (a readout's Foot-O result, a
// runner's course, start or manual values; 0 for the courses and the score
// course as a whole). Readouts and Score-O results are new rows of their
// own and need none. (`item` is BIGINT in either back end.)
QStringList CardChangesStep() {
    return {
        QStringLiteral("CREATE TABLE card_changes ("
                       " seq {sequence},"
                       " kind TEXT NOT NULL,"
                       " item BIGINT NOT NULL)"),
    };
}

} // namespace

const QList<SchemaMigration>& SqliteMigrations() {
    const Dialect& sqlite = SqliteDialect();
    static const QList<SchemaMigration> migrations = {
        {1, In(sqlite, EventTablesStep())},
        {kCardSchemaVersion, In(sqlite, CardTablesStep())},
        {kRunnerStartsSchemaVersion, In(sqlite, ScoreStartsStep())},
        {kFileKeysSchemaVersion, In(sqlite, FileKeysStep())},
        {kNameRolesSchemaVersion, In(sqlite, NameRolesStep())},
        {kRaceClosedSchemaVersion, In(sqlite, RaceClosedStep())},
        {kCardChangesSchemaVersion, In(sqlite, CardChangesStep())},
    };
    return migrations;
}

const QList<SchemaMigration>& PostgresMigrations() {
    const Dialect& postgres = PostgresDialect();
    static const QList<SchemaMigration> migrations = {
        // A server database begins with the tables of an event file at version 2.
        {kCardSchemaVersion, In(postgres, EventTablesStep() + CardTablesStep())},
        {kRunnerStartsSchemaVersion, In(postgres, ScoreStartsStep())},
        {kFileKeysSchemaVersion, In(postgres, FileKeysStep() + UncompressedFiles())},
        {kNameRolesSchemaVersion, In(postgres, NameRolesStep())},
        {kRaceClosedSchemaVersion, In(postgres, RaceClosedStep())},
        {kCardChangesSchemaVersion, In(postgres, CardChangesStep())},
    };
    return migrations;
}

const QList<SchemaMigration>& MigrationsFor(SqlConnection::Backend backend) {
    return backend == SqlConnection::Backend::Sqlite ? SqliteMigrations() : PostgresMigrations();
}

int CurrentSchemaVersion() {
    return SqliteMigrations().last().version;
}

bool IsKnownSchemaVersion(SqlConnection::Backend backend, int version) {
    const QList<SchemaMigration>& steps = MigrationsFor(backend);
    return std::any_of(steps.begin(), steps.end(),
                       [version](const SchemaMigration& step) { return step.version == version; });
}

QStringList SchemaTables(SqlConnection::Backend backend, int version) {
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const SchemaMigration& step : MigrationsFor(backend)) {
        if (step.version > version)
            break;
        for (const QString& statement : step.statements) {
            const QRegularExpressionMatch match = createTable.match(statement);
            if (match.hasMatch())
                tables.append(match.captured(1).toLower());
        }
    }
    return tables;
}

} // namespace kavro::client
