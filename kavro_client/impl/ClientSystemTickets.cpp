// The split tickets of a client system: read and made on the writer's
// thread, answered on the window thread.

#include "impl/ClientSystemImpl.h"

#include "results/SplitTicketBuilder.h"
#include "store/SqlEventStore.h"
#include "sync/EventWriter.h"
#include "text/ClientTexts.h"

namespace kavro::client {

namespace {

// An empty ticket with a reason means the data were read but gave no ticket; without a reason, the
// reading itself failed and the job's error tells why.
struct TicketMade {
    std::optional<SplitTicket> ticket;
    QString reason;
};

TicketMade MakeTicket(EventWriter& writer, int cardNumber, QString* error) {
    SqlEventStore* events = writer.Events(error);
    CardStore* cards = events ? writer.Cards(error) : nullptr;
    ResultSource source;
    TicketMade made;
    // cards is null whenever events is, so this one test covers both stores.
    if (!cards || !ReadResultSource(*events, *cards, &source, error))
        return made;
    made.ticket = BuildSplitTicket(source, cardNumber, &made.reason);
    return made;
}

} // namespace

void ClientSystemImpl::PrepareSplitTicket(int cardNumber) {
    // Made up front because two answers need it: the immediate one below and the one for a
    // connection that ended during the job.
    const QString notConnected = ClientText("RES_CLIENT_TICKET_NOT_CONNECTED",
                                            "no split ticket can be made while not connected");
    if (!IsConnected()) {
        // Queued so that the caller gets the answer after this method returns, as with a real job.
        QMetaObject::invokeMethod(
            this,
            [this, cardNumber, notConnected] {
                emit SplitTicketPrepared(cardNumber, std::nullopt, notConnected);
            },
            Qt::QueuedConnection);
        return;
    }
    // Noted at the time of the request: a ticket read from an event that has since been left is
    // answered as not connected, even if it was made.
    const quint64 connection = connection_.Generation();
    connection_.Link().CallLater<TicketMade>(
        [cardNumber](EventWriter& writer, QString* jobError) {
            return MakeTicket(writer, cardNumber, jobError);
        },
        this,
        [this, cardNumber, connection, notConnected](bool ran, const TicketMade& made,
                                                     const QString& error) {
            if (!StillCurrent(connection))
                emit SplitTicketPrepared(cardNumber, std::nullopt, notConnected);
            else if (made.ticket)
                emit SplitTicketPrepared(cardNumber, made.ticket, QString());
            else
                emit SplitTicketPrepared(cardNumber, std::nullopt,
                                         ran && !made.reason.isEmpty() ? made.reason : error);
        });
}

} // namespace kavro::client
