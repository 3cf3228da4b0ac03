/*
 * Makes start lists, result lists, split tickets and the count of runners still out. A start list
 * is built at once from the mirror; the other three are jobs for the writer's thread that share
 * one live result list, which each job brings up to date before using it. A job carries the
 * connection generation noted when it was asked for, and its answer is checked against it back on
 * the window thread. Requests made while not connected are answered with a signal as well, so a
 * caller is not left waiting.
 */
#include "impl/ClientOutput.h"

#include "ClientSystem.h"
#include "impl/ClientConnection.h"
#include "impl/ClientSession.h"
#include "impl/EventSystemImpl.h"
#include "results/LiveResultList.h"
#include "results/ResultListBuilder.h"
#include "results/SplitTicketBuilder.h"
#include "store/SqlEventStore.h"
#include "sync/EventWriter.h"
#include "text/ClientTexts.h"

namespace kavro::client {

namespace {

const QString kStartListName = QStringLiteral("start-list");
const QString kResultListName = QStringLiteral("result-list");

// Brings the event's result list kept current up to date, on the writer's thread.
bool ReadLive(EventWriter& writer, LiveResultList& live, QString* error) {
    // Each step runs only when the one before it succeeded, so the error text stays that of the
    // step that failed.
    SqlEventStore* events = writer.Events(error);
    CardStore* cards = events ? writer.Cards(error) : nullptr;
    return cards && live.Read(*events, *cards, error);
}

std::optional<ResultList> MakeResultList(EventWriter& writer, LiveResultList& live,
                                         const QDateTime& prepared, QString* error) {
    if (!ReadLive(writer, live, error))
        return std::nullopt;
    // A copy, so that the time stamp goes into this answer alone and the window thread gets a list
    // separate from the one the writer's thread goes on updating.
    ResultList list = live.List();
    list.prepared = prepared;
    return list;
}

// The count of runners still out, from the same list (the one the result
// window is prepared from).
std::optional<int> CountOnWriter(EventWriter& writer, LiveResultList& live, QString* error) {
    if (!ReadLive(writer, live, error))
        return std::nullopt;
    return CountRows(live.List(), ResultStatus::Active);
}

// Keeps two failures apart: when the stores cannot be read, both fields stay empty and the job's
// error tells why; when no ticket can be built for the card, only the ticket is empty and the
// reason comes from BuildSplitTicket.
struct TicketMade {
    std::optional<SplitTicket> ticket;
    QString reason;
};

// From the same list, brought up to date with the readout just stored.
TicketMade MakeTicket(EventWriter& writer, LiveResultList& live, int cardNumber, QString* error) {
    TicketMade made;
    if (!ReadLive(writer, live, error))
        return made;
    made.ticket = BuildSplitTicket(live.Index(), live.List(), cardNumber, &made.reason);
    return made;
}

} // namespace

ClientOutput::ClientOutput(ClientSystem& client, ClientSession& session,
                           ClientConnection& connection, EventSystemImpl& events)
    : client_(client), session_(session), connection_(connection), events_(events),
      liveResults_(std::make_shared<LiveResultList>()) {}

ClientOutput::~ClientOutput() = default;

// The list kept current belongs to the link's thread; the jobs still queued
// on the other link keep the one they hold.
void ClientOutput::LinkReplaced() {
    liveResults_ = std::make_shared<LiveResultList>();
}

// ---- lists -------------------------------------------------------------------

void ClientOutput::OutputList(const QString& mode, const QString& scope, const QString& listName,
                              const QString& option, const QString& style) {
    // Mode, scope, option and style count for the start list only. Every other name goes to
    // PrepareStartList too, which refuses the ones it does not know.
    if (listName.compare(kResultListName, Qt::CaseInsensitive) == 0)
        PrepareResultList();
    else
        PrepareStartList(mode, scope, listName, option, style);
}

void ClientOutput::PrepareStartList(const QString& mode, const QString& scope,
                                    const QString& listName, const QString& option,
                                    const QString& style) {
    StartList list;
    // The connection is checked before the name, so an unknown name asked for while disconnected
    // gets the "not connected" message.
    if (!connection_.IsConnected()) {
        session_.Report(ClientText("RES_CLIENT_LIST_NOT_CONNECTED",
                                   "No list can be prepared while not connected."));
    } else if (listName.compare(kStartListName, Qt::CaseInsensitive) != 0) {
        session_.Report(ClientText("RES_CLIENT_LIST_UNKNOWN",
                                   "The list \"%1\" is not available; only \"start-list\" and "
                                   "\"result-list\" are.")
                            .arg(listName));
    } else {
        const EventMirror& mirror = events_.Mirror();
        list = StartList::Build(events_.Info().EventName(), mirror.AllTeams(), mirror.AllRunners(),
                                mirror.FlagFieldsA(), mirror.FlagFieldsB());
    }
    // Reached after a refusal too: the list prepared before is then replaced by one that carries
    // nothing but these five request fields.
    list.mode = mode;
    list.scope = scope;
    list.listName = listName;
    list.option = option;
    list.style = style;
    preparedList_ = list;
    emit client_.ListPrepared();
}

void ClientOutput::PrepareResultList() {
    preparedResult_.reset();
    // Counted before the connection check, so that a refused request also outdates a list still
    // being made. Example: requests 1 and 2 are both waiting; the answer to 1 finds resultRequest_
    // at 2 and drops out silently, and the answer to 2 raises the one ListPrepared.
    const quint64 request = ++resultRequest_;
    const QString notConnected =
        ClientText("RES_CLIENT_LIST_NOT_CONNECTED", "No list can be prepared while not connected.");
    if (!connection_.IsConnected()) {
        session_.Report(notConnected);
        emit client_.ListPrepared();
        return;
    }
    const quint64 connection = connection_.Generation();
    // The time of the request, not the time at which the writer's thread gets to the job.
    const QDateTime prepared = QDateTime::currentDateTime();
    using Made = std::optional<ResultList>;
    // The first function runs on the writer's thread and therefore uses only what it captured.
    // Members of this object are touched only in the second one, which answers on the window
    // thread.
    connection_.Link().CallLater<Made>(
        [prepared, live = liveResults_](EventWriter& writer, QString* jobError) {
            return MakeResultList(writer, *live, prepared, jobError);
        },
        &client_,
        [this, request, connection, notConnected](bool ran, const Made& made,
                                                  const QString& error) {
            if (request != resultRequest_)
                return; // a later request answers instead
            // The connection may have ended or been switched while the job ran. Its list then
            // belongs to an event no longer shown, so even a list made without error is dropped
            // here.
            if (!connection_.StillCurrent(connection))
                session_.Report(notConnected);
            else if (!ran || !made)
                session_.Report(ClientText("RES_CLIENT_RESULT_LIST_FAILED",
                                           "The result list could not be prepared: %1")
                                    .arg(error));
            else
                preparedResult_ = *made;
            emit client_.ListPrepared();
        });
}

// ---- runners still out ---------------------------------------------------------

void ClientOutput::CountStillOut() {
    if (!connection_.IsConnected()) {
        // Queued, so that the answer follows after this call has returned, just as it does when a
        // job is run.
        QMetaObject::invokeMethod(
            &client_, [this] { emit client_.StillOutCounted(-1); }, Qt::QueuedConnection);
        return;
    }
    const quint64 connection = connection_.Generation();
    connection_.Link().CallLater<std::optional<int>>(
        [live = liveResults_](EventWriter& writer, QString* jobError) {
            return CountOnWriter(writer, *live, jobError);
        },
        &client_,
        [this, connection](bool ran, const std::optional<int>& count, const QString&) {
            // -1 means that there is no count, while 0 is a real answer: nobody is out any more. A
            // count of 0 from the current connection is raised as 0; the same count after the
            // connection changed is raised as -1.
            emit client_.StillOutCounted(
                ran && count && connection_.StillCurrent(connection) ? *count : -1);
        });
}

// ---- split tickets ---------------------------------------------------------------

void ClientOutput::PrepareSplitTicket(int cardNumber) {
    const QString notConnected = ClientText("RES_CLIENT_TICKET_NOT_CONNECTED",
                                            "no split ticket can be made while not connected");
    // The refusal travels in the signal, next to the card number, and is not reported as a
    // message; the caller can match it to its request.
    if (!connection_.IsConnected()) {
        QMetaObject::invokeMethod(
            &client_,
            [this, cardNumber, notConnected] {
                emit client_.SplitTicketPrepared(cardNumber, std::nullopt, notConnected);
            },
            Qt::QueuedConnection);
        return;
    }
    const quint64 connection = connection_.Generation();
    connection_.Link().CallLater<TicketMade>(
        [cardNumber, live = liveResults_](EventWriter& writer, QString* jobError) {
            return MakeTicket(writer, *live, cardNumber, jobError);
        },
        &client_,
        [this, cardNumber, connection, notConnected](bool ran, const TicketMade& made,
                                                     const QString& error) {
            // The order decides which text is given. A changed connection comes first, even if a
            // ticket was made. Without a ticket, the reason counts if the job ran and left one;
            // otherwise, as after a failed read, the job's error is passed on.
            if (!connection_.StillCurrent(connection))
                emit client_.SplitTicketPrepared(cardNumber, std::nullopt, notConnected);
            else if (made.ticket)
                emit client_.SplitTicketPrepared(cardNumber, made.ticket, QString());
            else
                emit client_.SplitTicketPrepared(
                    cardNumber, std::nullopt, ran && !made.reason.isEmpty() ? made.reason : error);
        });
}

} // namespace kavro::client
