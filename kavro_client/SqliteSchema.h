#pragma once

#include <QList>
#include <QStringList>

namespace kavro::client {

// One step of the event database schema. Steps run in order inside one
// transaction each; a new event runs them all. To extend the schema, append a
// step with the next version number and never change an existing one.
struct SchemaMigration {
    int version = 0;
    QStringList statements;
};

const QList<SchemaMigration>& SqliteMigrations();

// The version the newest step leaves.
int CurrentSchemaVersion();

} // namespace kavro::client
