// The event choice of the twin card reader's main window: which events know
// a card, the dialogs that ask for the event of a readout no single event
// claims, and asking again for the readouts whose question was put away.

#include "frmCardpairMain.h"

#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "DataSystem.h"
#include "EventSystem.h"
#include "Runner.h"
#include "ScoreSystem.h"
#include "TextResources.h"
#include "frmSelectEvent.h"

#include <QPushButton>
#include <QWidget>

namespace kavro {

QList<JournalEntry> frmCardpairMain::UndecidedReadouts() {
    ReadoutJournal& journal = pnlScoreReader->Journal();
    return journal.IsOpen() ? journal.Pending(StationEvent::Undecided, QString())
                            : QList<JournalEntry>();
}

QList<JournalEntry> frmCardpairMain::WithoutOpenChoice(const QList<JournalEntry>& undecided) const {
    QList<qint64> asked;
    for (const frmSelectEvent* dialog : OpenChoices())
        asked.append(dialog->JournalEntry());
    QList<JournalEntry> unasked;
    for (const JournalEntry& entry : undecided)
        if (!asked.contains(entry.seq))
            unasked.append(entry);
    return unasked;
}

// The button names how many readouts wait for their event without a dialog
// open for them.
void frmCardpairMain::ShowAskAgain(const QList<JournalEntry>& undecided) {
    const qsizetype waiting = WithoutOpenChoice(undecided).size();
    if (waiting != 0)
        cmdAskAgain->setText(ResourceText(QStringLiteral("RES_SELECT_ASK_AGAIN")).arg(waiting));
    cmdAskAgain->setVisible(waiting != 0);
    PlaceTicketStatus();
}

CardOwners frmCardpairMain::OwnersOfCard(int cardNumber) {
    CardOwners owners;
    if (scoreSystem_) {
        if (const ScoreRunnerPtr runner = scoreSystem_->ScoreRunners()->ByCardNumber(cardNumber)) {
            owners.score = true;
            if (const RunnerPtr person = runner->Runner())
                owners.scoreRunner = person->DisplayName();
        }
    }
    if (mClientSystem1) {
        QStringList names;
        for (const RunnerPtr& runner :
             mClientSystem1->EventSystem()->DataSystem()->RunnersByCardNumber(cardNumber)) {
            owners.foot = true;
            if (runner)
                names.append(runner->DisplayName());
        }
        owners.footRunners = names.join(QStringLiteral(", "));
    }
    return owners;
}

int frmCardpairMain::PageOnShow() const {
    return picScoreReader->isHidden() ? 1 : 2;
}

QList<frmSelectEvent*> frmCardpairMain::OpenChoices() const {
    QList<frmSelectEvent*> open;
    for (const QPointer<frmSelectEvent>& dialog : choices_)
        if (dialog && dialog->isVisible())
            open.append(dialog.data());
    return open;
}

void frmCardpairMain::AskForEvent(const PhysicalCardDataPtr& readout, qint64 journalEntry) {
    auto* dialog = new frmSelectEvent(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetJournalEntry(journalEntry);
    dialog->DataSet(readout, this);
    choices_.removeAll(nullptr);
    choices_.append(dialog);
    // A question put away leaves its readout waiting: the button says so.
    connect(dialog, &QObject::destroyed, this, [this] { ShowAskAgain(UndecidedReadouts()); });
    dialog->show();
}

// Readouts whose event is not chosen and that no open dialog asks for:
// those of a station that ended before the choice, and those whose question
// was put away.
void frmCardpairMain::AskForUndecidedReadouts() {
    const QList<JournalEntry> undecided = UndecidedReadouts();
    for (const JournalEntry& entry : WithoutOpenChoice(undecided)) {
        const PhysicalCardDataPtr readout = Client().NewReadout(
            entry.cardKind, entry.cardNumber, entry.startTime, entry.finishTime, entry.punches);
        if (readout)
            AskForEvent(readout, entry.seq);
    }
    ShowAskAgain(undecided);
}

} // namespace kavro
