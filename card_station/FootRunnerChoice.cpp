/*
 * Offers the holders of a shared card in a box on the page and hands the chosen runner back to the
 * channel of the card's kind. A channel's Processed signal opens the box when it names more than
 * one holder for the record last noted as sent. Choosing a runner leaves the box open; the next
 * Processed for that card, with at most one holder, closes it.
 */
#include "FootRunnerChoice.h"

#include "CardReaderSystem.h"
#include "CardRecord.h"
#include "ClientSystem.h"
#include "ControlLibrary.h"
#include "Controls.h"
#include "Runner.h"
#include "WindowHelpers.h"

#include <QWidget>

namespace kavro {

FootRunnerChoice::FootRunnerChoice(QWidget* page) : QObject(page) {
    box_ = Controls().NewCardUserInput(page);
    box_->setObjectName(QStringLiteral("pnlFootNumberInput"));
    box_->setGeometry(TwipsRect(7980, 120, 3195, 2985));
    box_->setAutoFillBackground(true);
    box_->hide();
    connect(box_, &ctlCardUserInput::RunnerChosen, this,
            [this](int, const CardItemPtr&, const RunnerPtr& runner) { RunnerChosen(runner); });
    connect(box_, &ctlCardUserInput::Cancelled, this, &FootRunnerChoice::Dismiss);
}

void FootRunnerChoice::SetClientSystem(ClientSystem* client) {
    client_ = client;
    box_->SetClientSystem(client);
    box_->Prepare();
    box_->SetOption(true);
    CardReaderSystem* readers = client ? client->CardReaderSystem() : nullptr;
    if (!readers)
        return;
    for (CardReaderChannel* channel : {readers->ChannelA(), readers->ChannelB()}) {
        if (channel)
            connect(channel, &CardReaderChannel::Processed, this, &FootRunnerChoice::Processed);
    }
}

CardReaderChannel* FootRunnerChoice::ChannelOfKind(int cardKind) const {
    CardReaderSystem* readers = client_ ? client_->CardReaderSystem() : nullptr;
    if (!readers)
        return nullptr;
    return cardKind == 1 ? readers->ChannelB() : readers->ChannelA();
}

void FootRunnerChoice::Processed(const FootReadout& readout) {
    // The signal carries only a card number, so the record itself comes from sent_, which must
    // have been noted before the channel answers.
    if (readout.holders.size() > 1 && sent_ && sent_->CardNumber() == readout.cardNumber) {
        offered_ = sent_;
        box_->show();
        box_->raise();
        box_->ShowCard(readout.cardNumber, offered_);
    } else if (offered_ && offered_->CardNumber() == readout.cardNumber) {
        Dismiss(); // stored for the runner the official chose
    }
}

void FootRunnerChoice::RunnerChosen(const RunnerPtr& runner) {
    if (!runner || !offered_)
        return;
    if (CardReaderChannel* channel = ChannelOfKind(offered_->CardKind()))
        channel->AssignRunner(offered_, runner->ObjectId());
}

// sent_ is kept, so a later answer for the same card can open the box again.
void FootRunnerChoice::Dismiss() {
    box_->hide();
    offered_.reset();
}

} // namespace kavro
