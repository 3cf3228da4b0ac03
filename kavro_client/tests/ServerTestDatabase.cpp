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

QStringList& MadeRoles() {
    static QStringList names;
    return names;
}

// Runs one statement as the test server's user on a database of the server
// (by default its maintenance database), over a connection kept by name.
bool RunAsServerUser(const QString& statement, QString* error,
                     const QString& database = QString()) {
    const QUrl url(TestServerUrl());
    const QString connection =
        database.isEmpty() ? kMaintenance : kMaintenance + QLatin1Char('-') + database;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::contains(connection)
                              ? QSqlDatabase::database(connection)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setDatabaseName(database.isEmpty() ? url.path().mid(1) : database);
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
    if (!RunAsServerUser(QStringLiteral("CREATE DATABASE \"%1\"").arg(name), error))
        return QString();
    MadeDatabases().append(name);
    QUrl url(TestServerUrl());
    url.setPath(u'/' + name);
    return url.toString();
}

bool RunOnServerDatabase(const QString& databaseUrl, const QString& statement, QString* error) {
    return RunAsServerUser(statement, error, QUrl(databaseUrl).path().mid(1));
}

QString NewServerLogin(const QString& databaseUrl, const QString& role, QString* error) {
    const QString name =
        QStringLiteral("kavro_%1_%2").arg(role).arg(QCoreApplication::applicationPid());
    if (!MadeRoles().contains(name)) {
        if (!RunAsServerUser(QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(name), error))
            return QString();
        MadeRoles().append(name);
    }
    QUrl url(databaseUrl);
    url.setUserName(name);
    return url.toString();
}

void DropServerDatabases() {
    QString ignored;
    QStringList connections{kMaintenance};
    for (const QString& name : MadeDatabases())
        connections.append(kMaintenance + QLatin1Char('-') + name);
    for (const QString& connection : connections) {
        if (connection != kMaintenance && QSqlDatabase::contains(connection)) {
            QSqlDatabase::database(connection).close();
            QSqlDatabase::removeDatabase(connection);
        }
    }
    for (const QString& name : MadeDatabases())
        RunAsServerUser(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name),
                        &ignored);
    MadeDatabases().clear();
    for (const QString& name : MadeRoles())
        RunAsServerUser(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(name), &ignored);
    MadeRoles().clear();
    if (QSqlDatabase::contains(kMaintenance)) {
        QSqlDatabase::database(kMaintenance).close();
        QSqlDatabase::removeDatabase(kMaintenance);
    }
}

} // namespace kavro::client::test
