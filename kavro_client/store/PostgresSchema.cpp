/*
 * Builds the list of schema steps for an event database on a PostgreSQL server. Each step pairs a
 * schema version with the SQL statements that belong to it, and PostgresMigrations hands out the
 * whole list; nothing here talks to a server. Version 2 is written out in full, while the later
 * steps come from step functions, most of which take nothing or a column type as text, so the
 * types of this server are chosen here. Later steps build on tables that earlier ones created, so
 * the order of the list and of the statements within a step matters.
 */
#include "store/SqlSchema.h"

namespace kavro::client {

namespace {

// The tables of an event file at version 2 (see SqliteSchema.cpp for what each
// holds), in the types of a PostgreSQL server: identity columns for the
// sequence numbers, double precision for the times and points, bytea for the
// attached files. The event row also counts the write transactions
// (`commits`), so a reader can tell at a glance that something changed.
QStringList Version2() {
    // The order is part of the schema: a REFERENCES clause needs its target to exist, so
    // relay_teams precedes runners, and readouts precedes card_reads and both result tables. CHECK
    // (id = 1) on a primary key limits event and score_course to one row. A runner has both team
    // and leg or neither: team 12 with leg 2 passes, team 12 without a leg compares false with
    // true and is refused. UNIQUE (team_number, leg) still admits many runners without a team,
    // because NULLs count as distinct. GENERATED ALWAYS refuses an ordinary insert that brings its
    // own seq, and a rolled-back insert leaves a gap in the numbers.
    return {
        QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE event ("
                       " id INTEGER PRIMARY KEY CHECK (id = 1),"
                       " name TEXT NOT NULL DEFAULT '',"
                       " code TEXT NOT NULL DEFAULT '',"
                       " revision BIGINT NOT NULL DEFAULT 1,"
                       " flags_revision BIGINT NOT NULL DEFAULT 1,"
                       " files_revision BIGINT NOT NULL DEFAULT 1,"
                       " created TEXT NOT NULL DEFAULT '',"
                       " commits BIGINT NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE relay_teams ("
                       " number INTEGER PRIMARY KEY CHECK (number > 0),"
                       " name TEXT NOT NULL DEFAULT '',"
                       " legs INTEGER NOT NULL CHECK (legs BETWEEN 1 AND 99),"
                       " revision BIGINT NOT NULL DEFAULT 1)"),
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
                       " manual_finish_time DOUBLE PRECISION,"
                       " revision BIGINT NOT NULL DEFAULT 1,"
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
                       " content BYTEA NOT NULL,"
                       " attached TEXT NOT NULL,"
                       " PRIMARY KEY (class, file_name))"),
        QStringLiteral("CREATE TABLE extra_records ("
                       " seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                       " class TEXT NOT NULL,"
                       " command TEXT NOT NULL,"
                       " data TEXT NOT NULL,"
                       " terminal TEXT NOT NULL,"
                       " time TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE operation_log ("
                       " seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                       " terminal TEXT NOT NULL,"
                       " time TEXT NOT NULL,"
                       " kind INTEGER NOT NULL,"
                       " code TEXT NOT NULL,"
                       " text TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE readouts ("
                       " seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                       " readout_key TEXT NOT NULL DEFAULT '',"
                       " card_kind INTEGER NOT NULL CHECK (card_kind IN (0, 1)),"
                       " card_number INTEGER NOT NULL,"
                       " start_time DOUBLE PRECISION NOT NULL,"
                       " finish_time DOUBLE PRECISION NOT NULL,"
                       " punches TEXT NOT NULL,"
                       " state INTEGER NOT NULL DEFAULT 0,"
                       " terminal TEXT NOT NULL,"
                       " time TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX readouts_key ON readouts (readout_key)"),
        QStringLiteral("CREATE TABLE card_reads ("
                       " seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                       " terminal TEXT NOT NULL,"
                       " readout BIGINT NOT NULL REFERENCES readouts (seq),"
                       " state INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE courses ("
                       " name TEXT PRIMARY KEY,"
                       " controls TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE runner_courses ("
                       " runner INTEGER PRIMARY KEY REFERENCES runners (number),"
                       " course TEXT NOT NULL REFERENCES courses (name))"),
        QStringLiteral("CREATE TABLE foot_results ("
                       " readout BIGINT PRIMARY KEY REFERENCES readouts (seq),"
                       " runner INTEGER NOT NULL,"
                       " status TEXT NOT NULL,"
                       " running_seconds INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE score_course ("
                       " id INTEGER PRIMARY KEY CHECK (id = 1),"
                       " time_limit_seconds INTEGER NOT NULL,"
                       " penalty_per_minute DOUBLE PRECISION NOT NULL)"),
        QStringLiteral("CREATE TABLE score_controls ("
                       " code INTEGER PRIMARY KEY,"
                       " points DOUBLE PRECISION NOT NULL)"),
        QStringLiteral("CREATE TABLE score_manual ("
                       " runner INTEGER PRIMARY KEY REFERENCES runners (number),"
                       " raw_point DOUBLE PRECISION,"
                       " adjust_point DOUBLE PRECISION)"),
        QStringLiteral("CREATE TABLE score_results ("
                       " seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                       " readout BIGINT NOT NULL REFERENCES readouts (seq),"
                       " runner INTEGER NOT NULL DEFAULT 0,"
                       " finish_time DOUBLE PRECISION NOT NULL,"
                       " raw_point DOUBLE PRECISION NOT NULL,"
                       " adjust_point DOUBLE PRECISION NOT NULL,"
                       " result_text TEXT NOT NULL,"
                       " terminal TEXT NOT NULL,"
                       " time TEXT NOT NULL)"),
    };
}

} // namespace

// The list begins at version 2 and has no entry for version 1. Its first step uses plain CREATE
// TABLE without IF NOT EXISTS, so it fails on a schema that already holds one of these tables. For
// the same reason a changed text in Version2 does nothing for a database that has its tables
// already; such a database needs an ALTER in a further step, as the version 4 entry has one.
const QList<SchemaMigration>& PostgresMigrations() {
    // Built once, on the first call, and later calls reuse it. In the version 4 entry the
    // statements of FileKeysStep come first and the ALTER is appended behind them; it relies on
    // extra_files from version 2. EXTERNAL storage moves large values out of the row uncompressed,
    // so the server can fetch a piece from the middle by reading just the chunks that hold it. The
    // setting applies to values written afterwards and does not rewrite existing rows. The text
    // given to CardChangesStep carries PRIMARY KEY along with the type, the same definition that
    // the seq columns of version 2 have.
    static const QList<SchemaMigration> migrations = {
        {2, Version2()},
        {3, ScoreStartsStep(QStringLiteral("DOUBLE PRECISION"))},
        // Files are read in pieces, which a compressed file would have to be
        // unpacked up to, piece after piece: new files are kept as they are.
        {4, FileKeysStep(QStringLiteral("BYTEA")) +
                QStringList{QStringLiteral(
                    "ALTER TABLE extra_files ALTER COLUMN content SET STORAGE EXTERNAL")}},
        {kNameRolesSchemaVersion, NameRolesStep()},
        {kRaceClosedSchemaVersion, RaceClosedStep()},
        {kCardChangesSchemaVersion,
         CardChangesStep(QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"))},
    };
    // The list has static storage and is const, so the reference stays valid until the program
    // ends and callers can keep it without a copy.
    return migrations;
}

} // namespace kavro::client
