/*
 * Carries a client's changes and log lines to the event store as jobs that run with the working
 * link's writer, while the caller waits for the answer. Both methods refuse at once while
 * disconnected, report failure through `error`, and end a success with ReadNow on the link. A
 * commit also feeds its rows straight into the mirror and the log, whereas AppendLog only hands
 * the stored lines back to its caller.
 */
#include "impl/ClientCommits.h"

#include "impl/ClientConnection.h"
#include "impl/OperationLogImpl.h"
#include "store/SqlEventStore.h"
#include "sync/EventMirror.h"
#include "sync/EventWriter.h"

#include <QDateTime>

#include <optional>

namespace kavro::client {

namespace {

const QString kNotConnected = QStringLiteral("not connected to an event");

} // namespace

ClientCommits::ClientCommits(ClientConnection& connection, EventMirror& mirror,
                             OperationLogImpl& log)
    : connection_(connection), mirror_(mirror), log_(log) {}

bool ClientCommits::Commit(const QList<StoreChange>& changes, const QString& terminal,
                           QString* error) {
    if (!connection_.IsConnected()) {
        *error = kNotConnected;
        return false;
    }
    // Taken once, before the job is handed over, so the whole commit is given one UTC time however
    // long the job waits.
    const QDateTime time = QDateTime::currentDateTimeUtc();
    using Committed = std::optional<ChangeSet>;
    Committed committed;
    EventLink& link = connection_.Link();
    // There are two ways to fail: the call itself gives false, or it succeeds and the job answers
    // nullopt. Both must be checked before `committed` is dereferenced.
    if (!link.Call<Committed>(
            [changes, terminal, time](EventWriter& writer, QString* jobError) -> Committed {
                SqlEventStore* store = writer.Events(jobError);
                if (!store || !store->Commit(changes, terminal, time, jobError))
                    return std::nullopt;
                // Stored for good: a failure to read it back only delays it.
                ChangeSet rows;
                QString ignored;
                store->ReadCommitted(&rows, &ignored);
                return rows;
            },
            &committed, error) ||
        !committed)
        return false;
    // This client shows its own changes and log lines at once; the change
    // records come back from the event like everyone else's.
    mirror_.Apply(*committed);
    log_.AppendStored(committed->logLines);
    link.ReadNow();
    return true;
}

bool ClientCommits::AppendLog(const QList<LogRow>& lines, QList<LogRow>* stored, QString* error) {
    if (!connection_.IsConnected()) {
        *error = kNotConnected;
        return false;
    }
    using Stored = std::optional<QList<LogRow>>;
    Stored rows;
    EventLink& link = connection_.Link();
    if (!link.Call<Stored>(
            [lines](EventWriter& writer, QString* jobError) -> Stored {
                SqlEventStore* store = writer.Events(jobError);
                QList<LogRow> inserted;
                // `stored` is written only on success; a failure leaves the caller's list as it
                // was.
                if (!store || !store->AppendLog(lines, &inserted, jobError))
                    return std::nullopt;
                return inserted;
            },
            &rows, error) ||
        !rows)
        return false;
    *stored = *rows;
    link.ReadNow();
    return true;
}

} // namespace kavro::client
