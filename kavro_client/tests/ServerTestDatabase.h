#pragma once

#include <QString>

namespace kavro::client::test {

// The test PostgreSQL server: the URL of its maintenance database in
// KAVRO_TEST_PG (scripts/test starts a throwaway cluster and sets it), or ""
// when the tests run without a server.
QString TestServerUrl();

// A new, empty database on the test server, named after this process;
// "" and the reason when there is no server or it refuses. Every database
// made this way is dropped by DropServerDatabases(), which the test programs
// run when their tests end (ServerTestDatabaseEnvironment.cpp).
QString NewServerDatabase(QString* error);

// Runs one statement as the test server's user on the database of a URL
// that NewServerDatabase gave.
bool RunOnServerDatabase(const QString& databaseUrl, const QString& statement, QString* error);

// A login of the test server without any rights of its own (a role named
// after `role` and this process, made once, with a new password in this
// process's password file): the URL of the same database for that login, or
// "" and the reason. The tests grant it what they need.
QString NewServerLogin(const QString& databaseUrl, const QString& role, QString* error);

// Points libpq (PGPASSFILE) at a password file of this process alone: a copy
// of the one it read before ($PGPASSFILE, else ~/.pgpass), which the logins
// of NewServerLogin and the lines of AddServerPasswords join. Made once; the
// test programs make it before their tests start (ServerTestDatabaseEnvironment.cpp),
// while no other thread reads the environment.
bool UsePasswordFileOfThisProcess(QString* error);

// Adds the lines of a password file (HOST:PORT:DATABASE:USER:PASSWORD), such
// as that of another throwaway cluster, to this process's password file.
bool AddServerPasswords(const QString& passwordFile, QString* error);

// Drops the databases that NewServerDatabase made in this process, and the
// logins of NewServerLogin.
void DropServerDatabases();

} // namespace kavro::client::test
