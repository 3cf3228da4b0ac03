/*
 * Opens or creates the event store for a location, refusing database server addresses before
 * anything is opened. A refused location gives a null pointer and the reason in *error.
 */
#include "EventStore.h"

#include "SqliteEventStore.h"

#include <QRegularExpression>

namespace kavro::client {

namespace {

// "postgresql://...", "mysql://..." and the like name a database server.
bool NamesServer(const QString& location) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    return scheme.match(location).hasMatch();
}

QString UnsupportedServer(const QString& location) {
    return QStringLiteral("\"%1\" names a database server; this client library opens event files "
                          "only.")
        .arg(location);
}

} // namespace

// error must point to a string, since a refusal writes through it.
std::unique_ptr<EventStore> OpenEventStore(const QString& location, QString* error) {
    if (NamesServer(location)) {
        *error = UnsupportedServer(location);
        return nullptr;
    }
    return SqliteEventStore::Open(location, error);
}

std::unique_ptr<EventStore> CreateEventStore(const QString& location, const QString& eventName,
                                             const QString& eventCode, QString* error) {
    if (NamesServer(location)) {
        *error = UnsupportedServer(location);
        return nullptr;
    }
    return SqliteEventStore::Create(location, eventName, eventCode, error);
}

} // namespace kavro::client
