/*
 * Creates throwaway PostgreSQL databases for server tests and drops them at the end. Each CREATE
 * or DROP runs over one named Qt connection to the maintenance database, opened on first use and
 * kept until cleanup. Names created successfully go into a process-wide list, which numbers the
 * next database and tells the cleanup what to drop. The caller gets the server's URL with its path
 * switched to the new database.
 */
#include "ServerTestDatabase.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>

namespace kavro::client::test {

namespace {

const QString kMaintenance = QStringLiteral("kavro-test-maintenance");

QStringList& MadeDatabases() {
    static QStringList names;
    return names;
}

// Runs one statement on the server's maintenance database.
bool Maintain(const QString& statement, QString* error) {
    const QUrl url(TestServerUrl());
    bool ok = false;
    {
        // Qt keeps connections by name, so later statements reuse the first one's connection
        // instead of registering it again.
        QSqlDatabase db = QSqlDatabase::contains(kMaintenance)
                              ? QSqlDatabase::database(kMaintenance)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kMaintenance);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.isOpen() && !db.open()) {
            *error = db.lastError().text();
            return false;
        }
        QSqlQuery query(db);
        ok = query.exec(statement);
        if (!ok)
            *error = query.lastError().text();
    }
    return ok;
}

} // namespace

QString TestServerUrl() {
    return qEnvironmentVariable("KAVRO_TEST_PG");
}

QString NewServerDatabase(QString* error) {
    if (TestServerUrl().isEmpty()) {
        *error = QStringLiteral("no test server (KAVRO_TEST_PG is not set)");
        return QString();
    }
    const QString name = QStringLiteral("kavro_t_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(MadeDatabases().size() + 1);
    if (!Maintain(QStringLiteral("CREATE DATABASE \"%1\"").arg(name), error))
        return QString();
    // Listed after the CREATE succeeded, so a refused name is neither dropped nor counted.
    MadeDatabases().append(name);
    QUrl url(TestServerUrl());
    url.setPath(u'/' + name);
    return url.toString();
}

void DropServerDatabases() {
    QString ignored;
    // A failed DROP does not stop the rest; FORCE ends sessions still connected, which would
    // otherwise make PostgreSQL refuse.
    for (const QString& name : MadeDatabases())
        Maintain(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name), &ignored);
    MadeDatabases().clear();
    if (QSqlDatabase::contains(kMaintenance)) {
        QSqlDatabase::database(kMaintenance).close();
        QSqlDatabase::removeDatabase(kMaintenance);
    }
}

} // namespace kavro::client::test
