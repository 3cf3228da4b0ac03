#include "store/DriverMessages.h"

#include "store/EventLocation.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>

#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <mutex>

Q_LOGGING_CATEGORY(lcKavroDriver, "kavro.connection.driver", QtInfoMsg)

namespace kavro::client {

namespace {

std::atomic<QtMessageHandler> g_previousHandler{nullptr};

// The driver's messages as one line of its category, at debug level.
void ToDriverCategory(const QString& message) {
    if (lcKavroDriver().isDebugEnabled())
        qCDebug(lcKavroDriver).noquote() << OneLineMessage(message);
}

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool fromDefaultCategory =
        context.category == nullptr || qstrcmp(context.category, "default") == 0;
    if (type == QtWarningMsg && fromDefaultCategory && IsDriverMessage(message))
        return ToDriverCategory(message);
    if (const QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, message);
    else // only while the filter is being put in place
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void ServerNotice(void* /*unused*/, const char* message) {
    ToDriverCategory(QString::fromUtf8(message));
}

} // namespace

bool IsDriverMessage(const QString& message) {
    static const QStringList prefixes = {
        QStringLiteral("Unable to free statement"),
        QStringLiteral("QPSQL"),
        // The driver's notifier of a connection that broke.
        QStringLiteral("QSocketNotifier: Invalid socket"),
    };
    for (const QString& prefix : prefixes) {
        if (message.startsWith(prefix))
            return true;
    }
    return false;
}

void KeepDriverMessagesOffStandardError() {
    static std::once_flag installed;
    std::call_once(installed, [] { g_previousHandler = qInstallMessageHandler(FilterMessage); });
}

void RouteServerNotices(const QSqlDatabase& db) {
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return;
    const QVariant handle = driver->handle();
    // The driver's handle of a server connection: PGconn*, named after the
    // struct it stands for.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return;
    if (PGconn* connection = *static_cast<PGconn* const*>(handle.constData()))
        PQsetNoticeProcessor(connection, ServerNotice, nullptr);
}

} // namespace kavro::client
