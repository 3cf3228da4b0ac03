// The Score-O panel's assignment of a card that no runner uses: the box that
// offers it, the runner the official chooses for it, and the question whether
// that runner's result of another readout may be replaced.

#include "ctlExtScoreCardReader.h"

#include "CardData.h"
#include "CardRecord.h"
#include "Controls.h"
#include "ModalSeam.h"
#include "PhysicalCardData.h"
#include "Runner.h"
#include "ScoreCardResult.h"
#include "ScoreSystem.h"
#include "TextResources.h"

namespace kavro {

// The assignment box for a card that is no runner's; a card already in it
// keeps what the official typed, unless it is offered again after a No.
void ctlExtScoreCardReader::OfferAssignment(const PhysicalCardDataPtr& readout, bool again) {
    if (!readout)
        return;
    const bool same = offered_ && pnlNumberInput->isVisibleTo(this) &&
                      offered_->CardKind() == readout->CardKind() &&
                      offered_->CardNumber() == readout->CardNumber();
    offered_ = readout;
    if (same && !again)
        return;
    pnlNumberInput->show();
    if (readout->CardKind() == 0)
        pnlNumberInput->ShowCard(readout->CardNumber(), readout->Kind0Record());
    else if (readout->CardKind() == 1)
        pnlNumberInput->ShowCard(readout->CardNumber(), readout->Kind1Record());
}

void ctlExtScoreCardReader::pnlNumberInput_RunnerChosen(int /*reserved*/, const CardItemPtr& card,
                                                        const RunnerPtr& runner) {
    if (!runner)
        return;
    PhysicalCardDataPtr readout = mCardData && card ? mCardData->PhysicalCardData(card) : nullptr;
    if (!readout)
        readout = offered_; // not in the event's list yet: the card in the box
    const CardRecordPtr record = readout ? RecordOf(*readout) : nullptr;
    if (!record)
        return;
    QString error;
    qint64 seq = journal_.Find(*record, StationEvent::Score, EventName());
    if (seq == 0)
        seq = journal_.Record(*record, StationEvent::Score, EventName(), false, &error);
    // Asks before a result of another readout of the runner is replaced.
    if (seq)
        journal_.SetRunner(seq, runner->ObjectId(), false, &error);
    const ResultPtr result = NewResult(readout, runner->ObjectId());
    const std::optional<JournalEntry> entry = seq ? journal_.Entry(seq) : std::nullopt;
    shownSeq_ = seq;
    ShowPending(*result, ResourceText(QStringLiteral("RES_SCORE_READOUT_REGISTERING")));
    SaveEntry(seq, result, false, entry && entry->registerReadout, true);
}

void ctlExtScoreCardReader::pnlNumberInput_Cancelled() {
    pnlNumberInput->hide();
}

// The runner chosen for a card already has a result of another readout: the
// official decides whether this readout's result replaces it. Without
// replacing, the card stays unknown, as it was before the question.
void ctlExtScoreCardReader::AskReplace(qint64 seq, const ResultPtr& result,
                                       const std::optional<ReplacedResult>& inTheWay,
                                       bool onDisplay) {
    const std::optional<JournalEntry> entry = journal_.Entry(seq);
    if (!entry)
        return;
    const ScoreRunnerPtr runner = result->ScoreRunner();
    const QString name = runner ? runner->Runner()->RunnerName() : entry->runnerId;
    const QString earlier = inTheWay
                                ? (inTheWay->resultText.isEmpty()
                                       ? ResourceText(QStringLiteral("RES_SCORE_NOT_EVALUABLE"))
                                       : inTheWay->resultText)
                                : QString();
    asking_.insert(seq);
    const bool replace =
        AskMessage(this,
                   ResourceText(QStringLiteral("RES_SCORE_REPLACE_RESULT")).arg(name, earlier),
                   QStringLiteral("Kavro 2"), MessageButtons::YesNo,
                   MessageIcon::Question) == MessageBoxResult::Yes;
    asking_.remove(seq);
    const bool stillShown = onDisplay && shownSeq_ == seq;
    QString error;
    if (replace) {
        journal_.SetRunner(seq, entry->runnerId, true, &error);
        SaveEntry(seq, result, true, entry->registerReadout, stillShown);
        return;
    }
    // Stored again as the unknown card it was.
    journal_.SetRunner(seq, QString(), true, &error);
    if (stillShown && !result->CardDataList().isEmpty()) {
        const PhysicalCardDataPtr readout = result->CardDataList().first();
        const ResultPtr before = NewResult(readout);
        ShowResult(*before);
        OfferAssignment(readout, true);
    }
    FlushPending();
}

} // namespace kavro
