#pragma once

#include "store/SqlConnection.h"

#include <QList>
#include <QStringList>

namespace kavro::client {

// One step of the event database schema. Steps run in order inside one
// transaction each; a new event runs them all. The tables are defined once
// for both backends (SqlSchema.cpp), with the column types that differ
// between them as tokens that each backend's list replaces. To extend the
// schema, define the step there, append it with the next version number to
// both backends' lists and never change an existing one. Server databases
// start at version 2: there never was a server database at version 1.
struct SchemaMigration {
    int version = 0;
    QStringList statements;
};

const QList<SchemaMigration>& SqliteMigrations();
const QList<SchemaMigration>& PostgresMigrations();
const QList<SchemaMigration>& MigrationsFor(SqlConnection::Backend backend);

// The version that added the card side (readouts, courses, score course).
inline constexpr int kCardSchemaVersion = 2;
// The version that added the runners' start times (runner_starts).
inline constexpr int kRunnerStartsSchemaVersion = 3;
// The version that added the key numbers of attached files (file_keys).
inline constexpr int kFileKeysSchemaVersion = 4;
// The version that added the family and given names of runners and the ids
// of IOF lists (runners and relay teams).
inline constexpr int kNameRolesSchemaVersion = 5;
// The version that added the officials' mark that the race is closed.
inline constexpr int kRaceClosedSchemaVersion = 6;
// The version that added the card side's changes (card_changes).
inline constexpr int kCardChangesSchemaVersion = 7;

// The version the newest step leaves.
int CurrentSchemaVersion();

// Whether `version` is one the backend's steps leave (a server database
// starts at 2, an event file at 1), so that an event of it can be read and
// brought up to date.
bool IsKnownSchemaVersion(SqlConnection::Backend backend, int version);

// The tables (lower case) that an event of a known version holds: those the
// steps up to that version create.
QStringList SchemaTables(SqlConnection::Backend backend, int version);

} // namespace kavro::client
