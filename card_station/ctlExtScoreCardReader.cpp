// The Score-O panel and its readouts: the readouts the event holds and those
// read here, each journalled, evaluated and stored with the event, and those
// kept pending stored again once the event answers. The assignment of a card
// that no runner uses is in ctlExtScoreCardReader_Assignment.cpp, what the
// panel shows in ctlExtScoreCardReader_Display.cpp.

#include "ctlExtScoreCardReader.h"

#include "CardData.h"
#include "CardRecord.h"
#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "ControlLibrary.h"
#include "Controls.h"
#include "DataSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "FontHelpers.h"
#include "LocalData.h"
#include "LogCategories.h"
#include "PhysicalCardData.h"
#include "ScoreCardResult.h"
#include "ScoreSystem.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QLabel>

namespace kavro {

ctlExtScoreCardReader::ctlExtScoreCardReader(QWidget* parent) : QWidget(parent), retry_(this) {
    retry_.setInterval(kRetryMs);
    // The timer is only set up here; SaveDone starts it when a readout is kept pending, and
    // FlushPending stops it once nothing is left to send.
    connect(&retry_, &QTimer::timeout, this, &ctlExtScoreCardReader::FlushPending);
    BuildLayout();
    // Initialize
    ApplyFontToControls(this);
    ApplyFontToControl(lblRunnerName, 2, true, false);
    ApplyFontToControl(lblResult, 2, true, false);
    RememberFontSizes();
    FixSize();
}

ctlExtScoreCardReader::~ctlExtScoreCardReader() = default;

void ctlExtScoreCardReader::FixSize() {
    // Setting the fixed size can raise a resize event, whose handler calls this method again;
    // busy_ ends that recursion at the first nested call.
    if (busy_)
        return;
    busy_ = true;
    setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));
    busy_ = false;
}

void ctlExtScoreCardReader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FixSize();
}

bool ctlExtScoreCardReader::OpenJournal(const QString& path, QString* error) {
    const bool ok = journal_.Open(path, error);
    emit PendingChanged(QString());
    return ok;
}

void ctlExtScoreCardReader::DataSet(ScoreSystem* ScoreSystemObject) {
    // The journal comes first because FlushPending at the end of this method reads it. A failed
    // opening is only logged, and the panel goes on without it.
    if (!journal_.IsOpen()) {
        QString error;
        if (!OpenJournal(ReadoutJournal::DefaultPath(), &error))
            qCWarning(lcKavroStore, "The readout journal %s cannot be opened: %s",
                      qUtf8Printable(ReadoutJournal::DefaultPath()), qUtf8Printable(error));
    }
    scoreSystem_ = ScoreSystemObject;
    mClientSystem = scoreSystem_ ? scoreSystem_->ClientSystem() : nullptr;
    mCardData = mClientSystem ? mClientSystem->EventSystem()->CardData() : nullptr;
    if (mClientSystem) {
        connect(mClientSystem, &ClientSystem::Connected, this,
                &ctlExtScoreCardReader::mClientSystem_Connected, Qt::UniqueConnection);
        connect(mClientSystem, &ClientSystem::OnlineChanged, this,
                &ctlExtScoreCardReader::mClientSystem_OnlineChanged, Qt::UniqueConnection);
    }
    if (mCardData)
        connect(mCardData, &CardData::GotCard, this, &ctlExtScoreCardReader::mCardData_GotCard,
                Qt::UniqueConnection);
    pnlNumberInput->SetClientSystem(mClientSystem);
    pnlNumberInput->SetScoreSystem(scoreSystem_);
    pnlNumberInput->Prepare();
    pnlNumberInput->SetOption(true);
    pnlNumberInput->hide();
    // The known readouts are loaded before anything can be read, so that a card the event already
    // holds is not taken for a new one.
    LoadKnownReadouts();
    ClearDisplay();
    FlushPending();
}

void ctlExtScoreCardReader::mClientSystem_Connected() {
    // The event's list may differ after a connect, so the known readouts are rebuilt before the
    // pending ones are sent.
    LoadKnownReadouts();
    FlushPending();
}

void ctlExtScoreCardReader::mClientSystem_OnlineChanged(bool online) {
    if (online)
        FlushPending();
}

// Rebuilds the list from two sources: the event's card items in state 0, then the local read list,
// limited to this terminal's entries in states 1 to 3 that have data. A readout found in both
// enters once, since RememberReadout goes by its key.
void ctlExtScoreCardReader::LoadKnownReadouts() {
    if (!mClientSystem)
        return;
    CardData* cards = mClientSystem->EventSystem()->CardData();
    readouts_.Clear();
    for (const CardItemPtr& item : cards->Items()) {
        if (item->ItemState() != 0)
            continue;
        PhysicalCardDataPtr readout = cards->PhysicalCardData(item);
        if (readout)
            RememberReadout(readout, readouts_);
    }
    const QString terminal = mClientSystem->EventSystem()->EventInfo()->TerminalName();
    CardReadList* list = mClientSystem->LocalData()->CardReadList();
    for (const CardReadEntryPtr& entry : list->Items()) {
        if (entry->TerminalName() != terminal)
            continue;
        PhysicalCardDataPtr readout = list->PhysicalCardData(entry);
        const int state = entry->State();
        if (readout && readout->HasData() && state >= 1 && state <= 3)
            RememberReadout(readout, readouts_);
    }
}

bool ctlExtScoreCardReader::RememberReadout(PhysicalCardDataPtr& readout, ReadoutList& list) {
    if (!readout || readout->CardKind() == 1)
        return false;
    const Kind0RecordPtr record = readout->Kind0Record();
    const QString key = record ? record->ReadoutKey() : QString();
    if (const PhysicalCardDataPtr* stored = list.Find(key)) {
        // The caller's pointer is redirected to the object already in the list, so one readout is
        // not worked on as two objects.
        readout = *stored;
        return false;
    }
    list.Add(readout, key);
    return true;
}

CardRecordPtr ctlExtScoreCardReader::RecordOf(const PhysicalCardData& readout) {
    if (readout.CardKind() == 0)
        return readout.Kind0Record();
    return readout.Kind1Record();
}

void ctlExtScoreCardReader::mCardData_GotCard(const CardItemPtr& CardItem) {
    if (!mCardData)
        return;
    PhysicalCardDataPtr readout = mCardData->PhysicalCardData(CardItem);
    // The result is ignored on purpose: entering the list is enough for a later reading of the
    // same readout to count as known.
    if (readout)
        RememberReadout(readout, readouts_);
}

void ctlExtScoreCardReader::GettingCardData(const int& /*aCardNumber*/) {
    pnlNumberInput->hide();
    offered_.reset();
    // Raising the display id before the panel is cleared keeps a late store answer for the
    // previous card from drawing over the new one.
    NextDisplay(0);
    ClearDisplay();
}

void ctlExtScoreCardReader::NextDisplay(qint64 seq) {
    // Ids start at 1, which leaves 0 free for SaveEntry to mean a store that is not on show.
    ++displayId_;
    shownSeq_ = seq;
}

ctlExtScoreCardReader::ResultPtr
ctlExtScoreCardReader::NewResult(const PhysicalCardDataPtr& readout, const QString& runnerId) {
    ResultPtr result = Client().NewScoreCardResult();
    result->Init(scoreSystem_, 0, mClientSystem->EventSystem()->DataSystem()->CalcParameter());
    result->SetCardData(readout);
    // Without an id the runner is left to the result's own lookup; a given id must be set before
    // Calculate so that the calculation uses it.
    if (!runnerId.isEmpty())
        result->SetRunnerId(runnerId);
    result->Calculate();
    return result;
}

bool ctlExtScoreCardReader::EventConnected() const {
    return mClientSystem && mClientSystem->State() == 2;
}

QString ctlExtScoreCardReader::EventName() const {
    // The name is empty while not connected, so a readout taken then is journalled under an empty
    // event name.
    return EventConnected() ? mClientSystem->EventSystem()->EventInfo()->EventName() : QString();
}

void ctlExtScoreCardReader::GotCardData(PhysicalCardDataPtr PhysicalCardData) {
    if (!PhysicalCardData || !mClientSystem)
        return;
    // The kind is tested first, so a kind-1 readout is never new. The call may also exchange
    // PhysicalCardData for the stored object, which is why the record is taken only afterwards.
    const bool isNew =
        PhysicalCardData->CardKind() == 0 && RememberReadout(PhysicalCardData, readouts_);
    // On the station's disk before anything else happens to it.
    const CardRecordPtr record = RecordOf(*PhysicalCardData);
    QString error;
    // A seq of 0 means that there is no journal entry; the readout is still evaluated and sent,
    // but it cannot be marked, retried or asked about.
    const qint64 seq =
        record ? journal_.Record(*record, StationEvent::Score, EventName(), isNew, &error) : 0;
    if (record && seq == 0)
        qCWarning(lcKavroStore, "A readout of card %d is not in the journal: %s",
                  PhysicalCardData->CardNumber(), qUtf8Printable(error));
    const std::optional<JournalEntry> entry = seq ? journal_.Entry(seq) : std::nullopt;
    const ResultPtr result = NewResult(PhysicalCardData, entry ? entry->runnerId : QString());
    // This must come before SaveEntry, which takes the current display id along to recognise its
    // own answer.
    NextDisplay(seq);
    PlatformBeep();
    if (!EventConnected()) {
        // Without the event no runner can be known: the card is not unknown,
        // only not registered yet.
        ShowPending(*result, ResourceText(QStringLiteral("RES_SCORE_READOUT_PENDING")));
        lblRunnerName->clear();
        emit PendingChanged(QString());
        return;
    }
    // A card without a runner is offered for assignment and still saved below, so the event gets
    // the readout even if nobody assigns it.
    if (!result->ScoreRunner())
        OfferAssignment(PhysicalCardData);
    ShowPending(*result, ResourceText(QStringLiteral("RES_SCORE_READOUT_REGISTERING")));
    SaveEntry(seq, result, entry ? entry->overwrite : true, isNew, true);
}

void ctlExtScoreCardReader::SaveEntry(qint64 seq, const ResultPtr& result, bool overwrite,
                                      bool registerReadout, bool onDisplay) {
    // Marks the entry as under way, so that FlushPending does not send it a second time before the
    // answer comes.
    if (seq)
        inFlight_.insert(seq);
    const QString terminal = mClientSystem->EventSystem()->EventInfo()->TerminalName();
    // The id is fixed at the time of the call. If this readout is shown as 4 and the next card
    // raises displayId_ to 5, the answer still updates the journal but no longer touches the
    // display.
    const quint64 display = onDisplay ? displayId_ : 0;
    result->SaveLater(overwrite, registerReadout, terminal, this,
                      [this, seq, result, display](const SaveOutcome& outcome) {
                          SaveDone(seq, result, outcome, display);
                      });
}

void ctlExtScoreCardReader::SaveDone(qint64 seq, const ResultPtr& result,
                                     const SaveOutcome& outcome, quint64 display) {
    inFlight_.remove(seq);
    // The slot is freed before the switch, because both AskReplace and the end of this method may
    // call FlushPending, which does nothing while flushing_ is set.
    if (seq != 0 && seq == flushing_)
        flushing_ = 0;
    const bool shown = display != 0 && display == displayId_;
    QString error;
    QString keptBecause;
    switch (outcome.result) {
    case SaveResult::Stored:
        if (seq && !journal_.MarkRegistered(seq, &error))
            qCWarning(lcKavroStore, "The journal could not mark a readout as registered: %s",
                      qUtf8Printable(error));
        if (shown)
            ShowStored(*result, outcome.replaced);
        // An unknown card is stored as well but has no runner, so no signal goes out for it.
        if (result->ScoreRunner() && !result->CardDataList().isEmpty())
            emit ReadoutStored(result->CardDataList().first()->CardNumber());
        break;
    case SaveResult::Pending:
        keptBecause = outcome.reason;
        qCInfo(lcKavroStore, "A readout is kept pending: %s", qUtf8Printable(outcome.reason));
        // A pending outcome does not flush again at once, which would repeat the attempt without
        // pause while the event cannot take it; the timer tries again after kRetryMs. It is left
        // alone when already running, so further failures do not postpone the next try.
        if (!retry_.isActive())
            retry_.start();
        if (shown)
            ShowPending(*result,
                        ResourceText(QStringLiteral("RES_SCORE_READOUT_KEPT")).arg(outcome.reason));
        break;
    case SaveResult::RunnerHasResult:
        if (seq)
            AskReplace(seq, result, outcome.replaced, shown);
        break;
    }
    emit PendingChanged(keptBecause);
    // A success shows that the event is answering, so the next entry follows directly. With 7 and
    // 8 pending, storing 7 clears flushing_ and this call sends 8.
    if (outcome.result == SaveResult::Stored)
        FlushPending();
}

// Sends at most one pending entry per call. The signal goes out even when nothing can be sent, so
// that the shown pending count is refreshed; an early return leaves a running retry timer going
// for the next attempt.
void ctlExtScoreCardReader::FlushPending() {
    emit PendingChanged(QString());
    if (flushing_ || !EventConnected() || !mClientSystem->IsOnline())
        return;
    for (const JournalEntry& entry : journal_.Pending(StationEvent::Score, EventName())) {
        // Skips entries whose store call is unanswered and those waiting for the official's
        // decision, which would otherwise bring up the same question again.
        if (inFlight_.contains(entry.seq) || asking_.contains(entry.seq))
            continue;
        // The readout is rebuilt from the journal's fields alone, so this also works after a
        // restart, when no object of the original reading exists.
        const PhysicalCardDataPtr readout = Client().NewReadout(
            entry.cardKind, entry.cardNumber, entry.startTime, entry.finishTime, entry.punches);
        flushing_ = entry.seq;
        // If the entry is still the one on show, its answer may update the panel; otherwise it is
        // stored without being displayed.
        SaveEntry(entry.seq, NewResult(readout, entry.runnerId), entry.overwrite,
                  entry.registerReadout, entry.seq == shownSeq_);
        return;
    }
    // Reached only when the loop found nothing to send. A store under way may still come back
    // pending, so the timer is kept until those have answered.
    if (inFlight_.isEmpty())
        retry_.stop();
}

} // namespace kavro
