/*
 * Answers a split ticket request with an error and no ticket, queued so that the signal comes
 * after the call returns.
 */
#include "ClientSystem.h"

#include <QMetaObject>

namespace kavro {

void ClientSystem::PrepareSplitTicket(int cardNumber) {
    QMetaObject::invokeMethod(
        this,
        [this, cardNumber] {
            emit SplitTicketPrepared(cardNumber, std::nullopt,
                                     QStringLiteral("this client library makes no split tickets"));
        },
        Qt::QueuedConnection);
}

} // namespace kavro
