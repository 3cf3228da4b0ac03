/*
 * Creates databases and logins on a PostgreSQL server for tests and removes them again. Lists held
 * in function-local statics remember what this process made, and DropServerDatabases works through
 * them at the end. Statements go through RunAsServerUser, which keeps one named Qt connection per
 * database. Passwords of new logins are appended to a password file that PGPASSFILE points to, so
 * that file has to exist before a login is made.
 */
#include "ServerTestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace kavro::client::test {

namespace {

// The bare name is the connection to the database in the path of KAVRO_TEST_PG; connections to
// other databases append "-" and the database name.
const QString kMaintenance = QStringLiteral("kavro-test-maintenance");

// Names are added only after CREATE DATABASE succeeded. The size of the list also numbers the next
// database.
QStringList& MadeDatabases() {
    static QStringList names;
    return names;
}

// NewServerLogin looks here first, so a second request for the same role does not run CREATE ROLE
// again.
QStringList& MadeRoles() {
    static QStringList names;
    return names;
}

// The password file of this process (UsePasswordFileOfThisProcess), in a
// private folder removed when the process ends; "" before it is made.
struct PasswordFile {
    QTemporaryDir folder;
    QString path;
};

// The folder is created on the first call, but path stays empty until UsePasswordFileOfThisProcess
// sets it; an empty path means the file is not ready.
PasswordFile& OwnPasswordFile() {
    static PasswordFile file;
    return file;
}

// The password file that libpq reads while this process has none of its own.
QString InheritedPasswordFile() {
    // This has to be read before PGPASSFILE is redirected, since afterwards it names this
    // process's own file. An empty variable counts as unset.
    const QString named = qEnvironmentVariable("PGPASSFILE");
    return named.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass")) : named;
}

// Appends lines to this process's password file, which only its user may
// read (0600).
bool AppendPasswordLines(QByteArray lines, QString* error) {
    // Without the final newline, the next entry appended would run on from the last line and spoil
    // both.
    if (!lines.isEmpty() && !lines.endsWith('\n'))
        lines.append('\n');
    // The permissions take effect when open creates the file. libpq ignores a password file that
    // group or others can access.
    QFile file(OwnPasswordFile().path);
    if (!file.open(QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(lines) != lines.size()) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

// Six 32-bit words are 24 bytes, giving 48 hex digits. Hex holds no quote, colon or backslash, so
// the password needs no escaping in the SQL literal or in the password file.
QString NewPassword() {
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

// HOST:PORT:*:USER:PASSWORD for the server of a URL.
QByteArray PasswordLine(const QUrl& url, const QString& user, const QString& password) {
    // The * matches every database, so one line serves a login on all of them. The default port
    // has to agree with the one in RunAsServerUser, or libpq would not find the line.
    return QStringLiteral("%1:%2:*:%3:%4\n")
        .arg(url.host())
        .arg(url.port(5432))
        .arg(user, password)
        .toUtf8();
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
        // The handle and the query are local to this call, so none is left in use when
        // DropServerDatabases removes the connection.
        QSqlDatabase db = QSqlDatabase::contains(connection)
                              ? QSqlDatabase::database(connection)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        // These settings matter when the connection opens; on one already open they repeat the
        // same values. No password is set, which leaves libpq to look it up in the password file.
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        // The path of a URL starts with "/", which mid(1) cuts off: "/postgres" becomes
        // "postgres".
        db.setDatabaseName(database.isEmpty() ? url.path().mid(1) : database);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.isOpen() && !db.open()) {
            *error = db.lastError().text();
            return false;
        }
        QSqlQuery query(db);
        // No transaction is opened around the statement, because PostgreSQL refuses CREATE
        // DATABASE and DROP DATABASE inside one.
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

bool UsePasswordFileOfThisProcess(QString* error) {
    PasswordFile& own = OwnPasswordFile();
    if (!own.path.isEmpty())
        return true;
    if (!own.folder.isValid()) {
        *error = own.folder.errorString();
        return false;
    }
    QByteArray inherited;
    QFile file(InheritedPasswordFile());
    // A missing or unreadable inherited file is no error; the new file then starts empty.
    if (file.exists() && file.open(QIODevice::ReadOnly))
        inherited = file.readAll();
    // AppendPasswordLines writes to this path, so it is set first and cleared again on failure,
    // which lets a later call retry.
    own.path = own.folder.filePath(QStringLiteral("pgpass"));
    if (!AppendPasswordLines(inherited, error)) {
        own.path.clear();
        return false;
    }
    // The variable changes only once the file is in place, and affects connections opened from
    // then on.
    qputenv("PGPASSFILE", QFile::encodeName(own.path));
    return true;
}

bool AddServerPasswords(const QString& passwordFile, QString* error) {
    QFile file(passwordFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(passwordFile, file.errorString());
        return false;
    }
    // The order matters: the append needs the path that the first call sets.
    return UsePasswordFileOfThisProcess(error) && AppendPasswordLines(file.readAll(), error);
}

QString NewServerDatabase(QString* error) {
    if (TestServerUrl().isEmpty()) {
        *error = QStringLiteral("no test server (KAVRO_TEST_PG is not set)");
        return QString();
    }
    // In process 4242, with two databases already made, the name is kavro_t_4242_3. A failed
    // creation adds nothing to the list, so its number is used again.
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
    // A URL without a path gives an empty name, which RunAsServerUser takes as the maintenance
    // database.
    return RunAsServerUser(statement, error, QUrl(databaseUrl).path().mid(1));
}

QString NewServerLogin(const QString& databaseUrl, const QString& role, QString* error) {
    // Role "reader" in process 4242 becomes kavro_reader_4242. Roles belong to the whole server,
    // so the same login also serves URLs of other databases.
    const QString name =
        QStringLiteral("kavro_%1_%2").arg(role).arg(QCoreApplication::applicationPid());
    if (!MadeRoles().contains(name)) {
        const QString password = NewPassword();
        if (!UsePasswordFileOfThisProcess(error) ||
            !RunAsServerUser(
                QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(name, password),
                error))
            return QString();
        // Recorded as soon as the role exists, so that it is dropped even if writing its password
        // line fails.
        MadeRoles().append(name);
        if (!AppendPasswordLines(PasswordLine(QUrl(databaseUrl), name, password), error))
            return QString();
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
        // The maintenance connection stays open, because the DROP statements below run over it. A
        // database that no statement ran on has no connection to close.
        if (connection != kMaintenance && QSqlDatabase::contains(connection)) {
            QSqlDatabase::database(connection).close();
            QSqlDatabase::removeDatabase(connection);
        }
    }
    // Databases go before roles, since PostgreSQL refuses to drop a role that still owns objects
    // or holds rights in a database. FORCE ends sessions that are still connected. Errors are
    // ignored so that one failure does not stop the rest of the cleanup.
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
