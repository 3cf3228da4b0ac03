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

// Drops the databases that NewServerDatabase made in this process.
void DropServerDatabases();

} // namespace kavro::client::test
