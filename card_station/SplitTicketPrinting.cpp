/*
 * Prints a split ticket for stored readouts while the check box is ticked, and shows the outcome
 * in the status label. A stored readout asks its client to prepare the ticket; the client's signal
 * brings it back, and it goes on to the printer, whose own signal ends the request. Requests are
 * counted per client and card, so that tickets prepared for somebody else are ignored. waiting_
 * covers the whole way from the request to the printed or failed ticket.
 */
#include "SplitTicketPrinting.h"

#include "CardReaderSystem.h"
#include "CardRecord.h"
#include "ClientSystem.h"
#include "ControlLibrary.h"
#include "FontHelpers.h"
#include "FootRunnerChoice.h"
#include "LogCategories.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>

namespace kavro {

namespace {
constexpr quint32 kProblemColour = 0x000000FF;
constexpr quint32 kPrintedColour = 0x00006000;
} // namespace

SplitTicketPrinting::SplitTicketPrinting(QCheckBox* enabled, QLabel* status, QObject* parent)
    : QObject(parent), enabled_(enabled), status_(status) {
    // May give no printer; tickets are then still asked for, and TicketPrepared reports each one
    // as not printed.
    printer_ = Controls().NewTicketPrinter(this);
    if (printer_)
        connect(printer_, &TicketPrinter::Printed, this, &SplitTicketPrinting::Printed);
}

void SplitTicketPrinting::Follow(ClientSystem* client) {
    // The client is captured because card numbers are counted per client: the same card can be
    // awaited from both events.
    connect(client, &ClientSystem::SplitTicketPrepared, this,
            [this, client](int cardNumber, const std::optional<SplitTicket>& ticket,
                           const QString& reason) {
                TicketPrepared(client, cardNumber, ticket, reason);
            });
}

void SplitTicketPrinting::SetFootClient(ClientSystem* client, const FootRunnerChoice* choice) {
    foot_ = client;
    choice_ = choice;
    if (!client)
        return;
    Follow(client);
    CardReaderSystem* readers = client->CardReaderSystem();
    if (!readers)
        return;
    for (CardReaderChannel* channel : {readers->ChannelA(), readers->ChannelB()}) {
        if (!channel)
            continue;
        // The choice box has taken the record by the time the channel
        // answers (Processed comes first): such a readout waits for the
        // official's choice, whose store is answered again.
        connect(channel, &CardReaderChannel::Answered, this,
                [this](const CardRecordPtr& record, bool stored, const QString&) {
                    // Compares the record objects, not the card numbers, so only the very readout
                    // on offer is held back.
                    if (stored && record && !(choice_ && choice_->Offered() == record))
                        ReadoutStored(foot_, record->CardNumber());
                });
    }
}

void SplitTicketPrinting::SetScoreClient(ClientSystem* client) {
    if (client)
        Follow(client);
}

void SplitTicketPrinting::ReadoutStored(ClientSystem* client, int cardNumber) {
    if (!client || !enabled_->isChecked())
        return;
    // Counted before the call, so that an answer given during PrepareSplitTicket already finds its
    // request.
    ++asked_[client][cardNumber];
    ++waiting_;
    client->PrepareSplitTicket(cardNumber);
}

void SplitTicketPrinting::TicketPrepared(ClientSystem* client, int cardNumber,
                                         const std::optional<SplitTicket>& ticket,
                                         const QString& reason) {
    QHash<int, int>& asked = asked_[client];
    const auto found = asked.find(cardNumber);
    if (found == asked.end())
        return; // not asked for by this station
    // Two readouts of card 501 make the count 2: the first answer leaves 1 and the second removes
    // the entry, so a third is ignored.
    if (--*found == 0)
        asked.erase(found);
    // waiting_ is left alone here, since the request goes on until Printed.
    if (ticket && printer_) {
        printer_->Print(*ticket);
        return;
    }
    // No print job follows on this path, so the request ends here, with TicketDone carrying the
    // reason.
    --waiting_;
    const QString why =
        !ticket ? reason : ResourceText(QStringLiteral("RES_TICKET_NO_PRINTER_LIBRARY"));
    qCWarning(lcKavroStore, "The split ticket of card %d is not printed: %s", cardNumber,
              qUtf8Printable(why));
    ShowStatus(ResourceText(QStringLiteral("RES_TICKET_NOT_PRINTED")).arg(cardNumber).arg(why),
               true);
    emit TicketDone(cardNumber, why);
}

void SplitTicketPrinting::Printed(int cardNumber, const QString& error) {
    // The test keeps the count from going below zero if the printer reports a ticket that was not
    // counted.
    if (waiting_ > 0)
        --waiting_;
    if (error.isEmpty()) {
        ShowStatus(ResourceText(QStringLiteral("RES_TICKET_PRINTED")).arg(cardNumber), false);
    } else {
        qCWarning(lcKavroStore, "The split ticket of card %d was not printed: %s", cardNumber,
                  qUtf8Printable(error));
        ShowStatus(
            ResourceText(QStringLiteral("RES_TICKET_NOT_PRINTED")).arg(cardNumber).arg(error),
            true);
    }
    emit TicketDone(cardNumber, error);
}

// One line in the label's width; the whole text is its tool tip.
void SplitTicketPrinting::ShowStatus(const QString& text, bool problem) {
    SetForeColor(status_, problem ? kProblemColour : kPrintedColour);
    status_->setToolTip(text);
    // The text is shortened for the label's width at this moment and is not fitted again if the
    // label is resized.
    status_->setText(status_->fontMetrics().elidedText(text, Qt::ElideRight, status_->width()));
    status_->show();
}

} // namespace kavro
