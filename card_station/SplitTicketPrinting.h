#pragma once

#include "ForwardDeclarations.h"
#include "SplitTicket.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;

namespace kavro {

class FootRunnerChoice;

// The station's split tickets. While the check box is ticked, every readout
// that an event stores for a runner is printed as a ticket: the client of
// that event makes the ticket (the runner's result and place as they stand
// once the readout is stored), and the control library's ticket printer
// prints it. Both run away from the window thread, so reading the next card
// never waits for them. A ticket that cannot be made or printed is said in
// the status label (in red, the whole reason as its tool tip); the readout
// itself is stored and journalled as before, whatever the printer does.
//
// Foot-O readouts count once the read-out channel answers that the event
// holds them; a card that several runners hold counts only once the
// official chose the runner. Score-O readouts count when the panel reports
// a runner's result stored.
class SplitTicketPrinting : public QObject {
    Q_OBJECT
public:
    SplitTicketPrinting(QCheckBox* enabled, QLabel* status, QObject* parent = nullptr);

    // The Foot-O client, whose channels' answers are followed, and the
    // choice of runner for a card several runners hold.
    void SetFootClient(ClientSystem* client, const FootRunnerChoice* choice);
    // The Score-O client; its stored readouts come through ReadoutStored.
    void SetScoreClient(ClientSystem* client);

    // A readout of the client's event was stored for a runner.
    void ReadoutStored(ClientSystem* client, int cardNumber);

    // The printer of the control library (nullptr: the library prints none).
    TicketPrinter* Printer() const { return printer_; }
    // Tickets asked for or printing whose answer has not come.
    int Waiting() const { return waiting_; }

signals:
    // A ticket was printed, or failed (`error` not empty).
    void TicketDone(int cardNumber, const QString& error);

private:
    void Follow(ClientSystem* client);
    void TicketPrepared(ClientSystem* client, int cardNumber,
                        const std::optional<SplitTicket>& ticket, const QString& reason);
    void Printed(int cardNumber, const QString& error);
    void ShowStatus(const QString& text, bool problem);

    QCheckBox* enabled_;
    QLabel* status_;
    TicketPrinter* printer_ = nullptr;
    QPointer<ClientSystem> foot_;
    const FootRunnerChoice* choice_ = nullptr;
    // The tickets asked of each client, by card: answers to other requests
    // are not this station's.
    QHash<ClientSystem*, QHash<int, int>> asked_;
    int waiting_ = 0;
};

} // namespace kavro
