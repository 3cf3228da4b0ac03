#pragma once

#include <QLoggingCategory>

class QSqlDatabase;

// The database driver's own messages. Whenever a server connection breaks,
// Qt's PostgreSQL driver and libpq write to standard error by themselves:
// "Unable to free statement: no connection to the server" for every kept
// statement, the server's FATAL notice over several lines, the notifier of
// the broken socket. The client reports the outage itself, once, so these go
// to the category kavro.connection.driver at debug level instead, off unless
// switched on (QT_LOGGING_RULES="kavro.connection.driver.debug=true"), each
// as one line.
Q_DECLARE_LOGGING_CATEGORY(lcKavroDriver)

namespace kavro::client {

// Puts a filter in front of the process's message handler, once: the
// driver's messages go to kavro.connection.driver, every other message to
// the handler that was in place before.
void KeepDriverMessagesOffStandardError();

// Hands the notices of libpq on the server connection `db` (the server's
// warnings, a FATAL notice of a server that shuts down) to the same
// category; libpq would print them itself. Nothing for other connections.
void RouteServerNotices(const QSqlDatabase& db);

// Whether a message of Qt's default category is one of the driver's own.
bool IsDriverMessage(const QString& message);

} // namespace kavro::client
