/*
 * Takes Score-O readouts from the reader into the event and shows their results. GotCardData
 * handles a fresh card, pnlNumberInput_RunnerChosen an official's choice of runner, and
 * FlushPending the entries still waiting in the journal; with the event connected, each goes
 * through NewResult, Calculate and SaveEntry, and the answer arrives in SaveDone. SaveDone marks
 * the entry registered, starts the retry timer or asks about a replacement. inFlight_ holds the
 * entries awaiting an answer and flushing_ the one sent by FlushPending, which keeps a flush from
 * sending an entry a second time meanwhile. DataSet must supply the event's objects first.
 */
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
#include "ModalSeam.h"
#include "NumberText.h"
#include "PhysicalCardData.h"
#include "Runner.h"
#include "ScoreCardResult.h"
#include "ScoreDisplayText.h"
#include "ScoreSystem.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace kavro {

namespace {
constexpr quint32 kBackground = 0x00E0E0E0;
constexpr quint32 kCaptionColour = 0x00404040;
constexpr quint32 kValueBlue = 0x00800000;
constexpr quint32 kManualColour = 0x00000080;
constexpr int kCaptionX = 180;
constexpr int kValueX = 1680;

void SetBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

void MarkManual(QLabel* label, bool manual) {
    SetForeColor(label, manual ? kManualColour : 0);
    SetBold(label, manual);
}
} // namespace

ctlExtScoreCardReader::ctlExtScoreCardReader(QWidget* parent) : QWidget(parent), retry_(this) {
    SetBackColor(this, kBackground);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &ctlExtScoreCardReader::FlushPending);
    BuildLayout();
    // Initialize
    ApplyFontToControls(this);
    ApplyFontToControl(lblRunnerName, 2, true, false);
    ApplyFontToControl(lblResult, 2, true, false);
    FixSize();
}

ctlExtScoreCardReader::~ctlExtScoreCardReader() = default;

// Both labels are children of picResult, which must exist before the first call. The new value
// label is handed back through value, and y is in twips.
void ctlExtScoreCardReader::AddRow(int y, const QString& captionKey, QLabel** value,
                                   quint32 valueColour) {
    auto* caption = new QLabel(ResourceText(captionKey), picResult);
    caption->move(TwipsToPixels(kCaptionX), TwipsToPixels(y));
    SetForeColor(caption, kCaptionColour);
    *value = new QLabel(picResult);
    (*value)->move(TwipsToPixels(kValueX), TwipsToPixels(y));
    SetForeColor(*value, valueColour);
}

void ctlExtScoreCardReader::BuildLayout() {
    picResult = new QWidget(this);
    picResult->setGeometry(TwipsRect(0, 0, 4935, 3315));
    AddRow(180, QStringLiteral("RES_WINDOW_CARD_NUMBER"), &lblCardNumber, kValueBlue);
    AddRow(480, QStringLiteral("RES_CLIENT_CONTROL_RUNNER_NAME"), &lblRunnerName, kValueBlue);
    AddRow(1080, QStringLiteral("RES_WINDOW_FINISH_TIME"), &lblFinishTime, 0);
    AddRow(1380, QStringLiteral("RES_CAPTION_RAW_POINT"), &lblRaw, 0);
    AddRow(1680, QStringLiteral("RES_CAPTION_ADJUST_POINT"), &lblAdjust, 0);
    AddRow(2220, QStringLiteral("RES_CLIENT_CONTROL_RESULT"), &lblResult, kValueBlue);
    lblManualEdit =
        new QLabel(ResourceText(QStringLiteral("RES_CAPTION_SCORE_MANUAL_EDIT")), picResult);
    lblManualEdit->setGeometry(TwipsRect(kCaptionX, 2820, 2835, 255));
    SetForeColor(lblManualEdit, kManualColour);
    lblManualEdit->hide();
    // The width from the value column to the panel's right edge, less a margin: 4935 - 1680 - 60 =
    // 3195 twips. The later adjustSize calls do not go below it.
    for (QLabel* label : picResult->findChildren<QLabel*>())
        label->setMinimumWidth(TwipsToPixels(4935 - kValueX - 60));
    picResult->hide();

    grdResult = new QTableView(this);
    grdResult->setObjectName(QStringLiteral("grdResult"));
    grdResult->setGeometry(TwipsRect(4980, 120, 2715, 2955));
    grdResult->setModel(&punchModel_);
    grdResult->verticalHeader()->hide();
    grdResult->horizontalHeader()->setHighlightSections(false);
    grdResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResult->hide();

    pnlNumberInput = Controls().NewCardUserInput(this);
    pnlNumberInput->setGeometry(TwipsRect(7980, 480, 3075, 2535));
    connect(pnlNumberInput, &ctlCardUserInput::RunnerChosen, this,
            &ctlExtScoreCardReader::pnlNumberInput_RunnerChosen);
    connect(pnlNumberInput, &ctlCardUserInput::Cancelled, this,
            &ctlExtScoreCardReader::pnlNumberInput_Cancelled);
}

// setFixedSize can raise a resize event, which leads back here through resizeEvent; busy_ ends
// that recursion. ShowResult sets the same flag, so a resize while it fills the display is ignored
// too.
void ctlExtScoreCardReader::FixSize() {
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
    // Sent after a failed open as well, so listeners refresh their view of the pending entries
    // either way.
    emit PendingChanged(QString());
    return ok;
}

// May be called again with another or the same system: the unique connections keep a slot from
// running twice per signal. A null system clears the client and card pointers, and readouts are
// then ignored.
void ctlExtScoreCardReader::DataSet(ScoreSystem* ScoreSystemObject) {
    // Uses the default path only when OpenJournal has not opened a journal already. A failure is
    // just logged; the station goes on evaluating cards without a journal.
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
    LoadKnownReadouts();
    ClearDisplay();
    FlushPending();
}

void ctlExtScoreCardReader::mClientSystem_Connected() {
    // The known readouts belong to the event, so they are read anew for the one now connected.
    LoadKnownReadouts();
    FlushPending();
}

void ctlExtScoreCardReader::mClientSystem_OnlineChanged(bool online) {
    if (online)
        FlushPending();
}

// Rebuilds readouts_ from two sources: the event's card items in state 0, and the read list
// entries in states 1 to 3 made at this terminal. A card found here does not count as new when it
// is read again.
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

// Gives true only when the readout was added to the list. For a key already in the list, the
// caller's pointer is switched to the stored object, so a repeated card continues with the first
// one. Readouts of kind 1 are never remembered.
bool ctlExtScoreCardReader::RememberReadout(PhysicalCardDataPtr& readout, ReadoutList& list) {
    if (!readout || readout->CardKind() == 1)
        return false;
    const Kind0RecordPtr record = readout->Kind0Record();
    const QString key = record ? record->ReadoutKey() : QString();
    if (const PhysicalCardDataPtr* stored = list.Find(key)) {
        readout = *stored;
        return false;
    }
    list.Add(readout, key);
    return true;
}

void ctlExtScoreCardReader::mCardData_GotCard(const CardItemPtr& CardItem) {
    if (!mCardData)
        return;
    PhysicalCardDataPtr readout = mCardData->PhysicalCardData(CardItem);
    // Cards that reach the event's data later are remembered too, so reading one here afterwards
    // is not taken as a new readout.
    if (readout)
        RememberReadout(readout, readouts_);
}

void ctlExtScoreCardReader::GettingCardData(const int& /*aCardNumber*/) {
    // Takes the previous card's result and runner choice off the screen before the next card's
    // data arrives.
    pnlNumberInput->hide();
    ClearDisplay();
}

// Needs a non-null mClientSystem. The result is not evaluated yet: the caller first sets a runner
// if one was assigned, then calls Calculate. The parameters are fetched on each call, so a flushed
// entry is evaluated with those in force now.
std::unique_ptr<ScoreCardResult>
ctlExtScoreCardReader::NewResult(const PhysicalCardDataPtr& readout) {
    std::unique_ptr<ScoreCardResult> result = Client().NewScoreCardResult();
    result->Init(scoreSystem_, 0, mClientSystem->EventSystem()->DataSystem()->CalcParameter());
    result->SetCardData(readout);
    return result;
}

bool ctlExtScoreCardReader::EventConnected() const {
    return mClientSystem && mClientSystem->State() == 2;
}

QString ctlExtScoreCardReader::EventName() const {
    // The empty name given while not connected is what the journal stores as "no event"; Find and
    // Pending later accept such rows for any event.
    return EventConnected() ? mClientSystem->EventSystem()->EventInfo()->EventName() : QString();
}

namespace {
// Any kind other than 0 is answered with the kind 1 record. The result may be null, which both
// callers check.
CardRecordPtr RecordOf(const PhysicalCardData& readout) {
    if (readout.CardKind() == 0)
        return readout.Kind0Record();
    return readout.Kind1Record();
}
} // namespace

// The pointer is taken by value because RememberReadout may replace it with the stored readout of
// the same card.
void ctlExtScoreCardReader::GotCardData(PhysicalCardDataPtr PhysicalCardData) {
    if (!PhysicalCardData || !mClientSystem)
        return;
    // Only a kind 0 readout seen for the first time is new. The flag goes into the journal and the
    // save as the request to register it in the read list.
    const bool isNew =
        PhysicalCardData->CardKind() == 0 && RememberReadout(PhysicalCardData, readouts_);
    // On the station's disk before anything else happens to it.
    const CardRecordPtr record = RecordOf(*PhysicalCardData);
    QString error;
    // A seq of 0 means the readout has no journal entry. It is still evaluated, shown and saved,
    // but cannot be retried from the journal.
    const qint64 seq =
        record ? journal_.Record(*record, StationEvent::Score, EventName(), isNew, &error) : 0;
    if (record && seq == 0)
        qCWarning(lcKavroStore, "A readout of card %d is not in the journal: %s",
                  PhysicalCardData->CardNumber(), qUtf8Printable(error));
    // Record may have revived an older entry, so the runner an official assigned to this readout
    // earlier applies again.
    const std::optional<JournalEntry> entry = seq ? journal_.Entry(seq) : std::nullopt;
    std::unique_ptr<ScoreCardResult> result = NewResult(PhysicalCardData);
    if (entry && !entry->runnerId.isEmpty())
        result->SetRunnerId(entry->runnerId);
    result->Calculate();
    // Returns without SaveEntry: the journal entry stays pending and FlushPending stores it once
    // the event is connected.
    if (!EventConnected()) {
        // Without the event no runner can be known: the card is not unknown,
        // only not registered yet.
        PlatformBeep();
        ShowUnregistered(*result);
        emit PendingChanged(QString());
        return;
    }
    // An unknown card opens the runner choice but is saved all the same, without a runner.
    // Choosing one later saves it a second time under the same entry.
    if (!result->ScoreRunner()) {
        pnlNumberInput->show();
        if (PhysicalCardData->CardKind() == 0)
            pnlNumberInput->ShowCard(PhysicalCardData->CardNumber(),
                                     PhysicalCardData->Kind0Record());
        else if (PhysicalCardData->CardKind() == 1)
            pnlNumberInput->ShowCard(PhysicalCardData->CardNumber(),
                                     PhysicalCardData->Kind1Record());
    }
    // Without an entry, overwriting is allowed, the same default the journal gives a new row.
    SaveEntry(seq, *result, entry ? entry->overwrite : true, isNew);
    PlatformBeep();
    ShowResult(*result);
}

void ctlExtScoreCardReader::ShowUnregistered(ScoreCardResult& result) {
    ShowResult(result);
    // Replaces the name or "unknown card" text set by ShowResult. The label was sized for that
    // text, so it is sized again.
    lblRunnerName->setText(ResourceText(QStringLiteral("RES_SCORE_READOUT_PENDING")));
    lblRunnerName->adjustSize();
}

void ctlExtScoreCardReader::SaveEntry(qint64 seq, ScoreCardResult& result, bool overwrite,
                                      bool registerReadout) {
    // Entered before SaveLater, so the entry is already skipped by a flush and the answer finds it
    // to remove. Readouts outside the journal are not tracked.
    if (seq)
        inFlight_.insert(seq);
    const ScoreRunnerPtr runner = result.ScoreRunner();
    // The name is taken now and travels with the callback, because the caller's result object may
    // be gone when the answer comes and AskReplace needs the name.
    const QString runnerName = runner ? runner->Runner()->RunnerName() : QString();
    const QString terminal = mClientSystem->EventSystem()->EventInfo()->TerminalName();
    result.SaveLater(overwrite, registerReadout, terminal, this,
                     [this, seq, runnerName](SaveResult saved, const QString& reason) {
                         SaveDone(seq, saved, reason, runnerName);
                     });
}

// Both marks are cleared first; while flushing_ is set, the FlushPending calls further down would
// return without sending anything.
void ctlExtScoreCardReader::SaveDone(qint64 seq, SaveResult saved, const QString& reason,
                                     const QString& runner) {
    inFlight_.remove(seq);
    const bool flushed = seq != 0 && seq == flushing_;
    if (flushed)
        flushing_ = 0;
    QString error;
    QString keptBecause;
    if (saved == SaveResult::Stored) {
        if (seq && !journal_.MarkRegistered(seq, &error))
            qCWarning(lcKavroStore, "The journal could not mark a readout as registered: %s",
                      qUtf8Printable(error));
    } else if (saved == SaveResult::Pending) {
        // No flush follows here, as it would try at once what just failed; the timer tries again
        // after kRetryMs.
        keptBecause = reason;
        qCInfo(lcKavroStore, "A readout is kept pending: %s", qUtf8Printable(reason));
        if (!retry_.isActive())
            retry_.start();
    } else if (seq) {
        // The remaining answer: the save was held back because the runner has another result.
        // Without an entry there is nowhere to record the decision, so nothing is asked.
        AskReplace(seq, runner);
    }
    emit PendingChanged(keptBecause);
    // Each stored readout starts the next, so a backlog empties one by one without waiting for the
    // timer.
    if (saved == SaveResult::Stored)
        FlushPending();
}

// The runner chosen for a card already has a result of another readout: the
// official decides whether this readout's result replaces it. Without
// replacing, the card stays unknown.
void ctlExtScoreCardReader::AskReplace(qint64 seq, const QString& runner) {
    const std::optional<JournalEntry> entry = journal_.Entry(seq);
    if (!entry)
        return;
    const bool replace =
        AskMessage(this, ResourceText(QStringLiteral("RES_SCORE_REPLACE_RESULT")).arg(runner),
                   QStringLiteral("Kavro 2"), MessageButtons::YesNo,
                   MessageIcon::Question) == MessageBoxResult::Yes;
    QString error;
    // Overwrite becomes true in both cases. "Yes" keeps the runner, so the next save replaces the
    // old result without asking again; "No" empties the runner, and the readout is stored as an
    // unknown card.
    journal_.SetRunner(seq, replace ? entry->runnerId : QString(), true, &error);
    FlushPending();
}

// Sends at most one entry per call and leaves the rest to the answer. With 5, 6 and 7 pending and
// 5 in flight, it sends 6 and sets flushing_ to 6; once that is stored, SaveDone calls again and 7
// follows. The signal goes out even when nothing can be sent.
void ctlExtScoreCardReader::FlushPending() {
    emit PendingChanged(QString());
    if (flushing_ || !EventConnected() || !mClientSystem->IsOnline())
        return;
    for (const JournalEntry& entry : journal_.Pending(StationEvent::Score, EventName())) {
        if (inFlight_.contains(entry.seq))
            continue;
        // Rebuilt from the journal's values alone, since the entry may date from an earlier run of
        // the station.
        const PhysicalCardDataPtr readout = Client().NewReadout(
            entry.cardKind, entry.cardNumber, entry.startTime, entry.finishTime, entry.punches);
        std::unique_ptr<ScoreCardResult> result = NewResult(readout);
        if (!entry.runnerId.isEmpty())
            result->SetRunnerId(entry.runnerId);
        result->Calculate();
        flushing_ = entry.seq;
        SaveEntry(entry.seq, *result, entry.overwrite, entry.registerReadout);
        return;
    }
    // Reached when no entry is left to send. While answers are outstanding the timer keeps
    // running, as one of them may still come back pending.
    if (inFlight_.isEmpty())
        retry_.stop();
}

void ctlExtScoreCardReader::pnlNumberInput_RunnerChosen(int /*reserved*/, const CardItemPtr& card,
                                                        const RunnerPtr& runner) {
    if (!mCardData || !runner)
        return;
    const PhysicalCardDataPtr readout = mCardData->PhysicalCardData(card);
    const CardRecordPtr record = readout ? RecordOf(*readout) : nullptr;
    if (!record)
        return;
    QString error;
    // GotCardData has usually recorded the readout already. Looking first leaves that entry's
    // register flag as it is; a new entry is made only when there is none, for example for a card
    // that came from the event's data.
    qint64 seq = journal_.Find(*record, StationEvent::Score, EventName());
    if (seq == 0)
        seq = journal_.Record(*record, StationEvent::Score, EventName(), false, &error);
    // Asks before a result of another readout of the runner is replaced.
    if (seq)
        journal_.SetRunner(seq, runner->ObjectId(), false, &error);
    std::unique_ptr<ScoreCardResult> result = NewResult(readout);
    // Set on the result directly as well, so the choice also counts when the journal has no entry.
    result->SetRunnerId(runner->ObjectId());
    result->Calculate();
    // Read after SetRunner, which leaves the register flag alone, so a read list registration
    // still owed goes along with this save.
    const std::optional<JournalEntry> entry = seq ? journal_.Entry(seq) : std::nullopt;
    // False matches the overwrite flag just journaled: if the runner has a result from another
    // readout, the save is held back and SaveDone asks.
    SaveEntry(seq, *result, false, entry && entry->registerReadout);
    pnlNumberInput->hide();
    ShowResult(*result);
}

void ctlExtScoreCardReader::pnlNumberInput_Cancelled() {
    pnlNumberInput->hide();
}

void ctlExtScoreCardReader::ClearDisplay() {
    grdResult->hide();
    picResult->hide();
}

// Fills the display from a calculated result. The panels are hidden first and shown again at the
// end, and busy_ is held throughout.
void ctlExtScoreCardReader::ShowResult(ScoreCardResult& result) {
    using namespace ScoreDisplayText;
    busy_ = true;
    ClearDisplay();
    QStringList numbers;
    // A result can be made up of several cards, so all their numbers are listed.
    for (const PhysicalCardDataPtr& readout : result.CardDataList())
        numbers.append(readout->CardNumberText(kCardNumberPicture));
    lblCardNumber->setText(numbers.join(QStringLiteral(", ")));
    FillPunchGrid(grdResult, result);
    const ScoreRunnerPtr scoreRunner = result.ScoreRunner();
    // Without a runner the values are emptied and the manual note hidden, so nothing of the
    // previous card remains.
    if (!scoreRunner) {
        lblRunnerName->setText(ResourceText(QStringLiteral("RES_CARD_MANAGER_UNKNOWN_CARD")));
        for (QLabel* label : {lblFinishTime, lblRaw, lblAdjust, lblResult})
            label->clear();
        lblManualEdit->hide();
    } else {
        lblRunnerName->setText(scoreRunner->Runner()->RunnerName());
        lblFinishTime->setText(OptionalTimeText(result.FinishTime()));
        lblRaw->setText(OptionalNumberText(result.RawPoint()));
        lblAdjust->setText(OptionalNumberText(result.AdjustPoint()));
        lblResult->setText(result.Evaluable()
                               ? result.ResultText()
                               : ResourceText(QStringLiteral("RES_SCORE_NOT_EVALUABLE")));
        // A manual value counts as set when it differs from its "no value" constant. Each one
        // marks its own label, and any of them shows the note below.
        const bool manualFinish = scoreRunner->Runner()->ManualFinishTime() != kNoDateTime;
        const bool manualAdjust = scoreRunner->ManualAdjustPoint() != kNoNumber;
        const bool manualRaw = scoreRunner->ManualRawPoint() != kNoNumber;
        MarkManual(lblFinishTime, manualFinish);
        MarkManual(lblAdjust, manualAdjust);
        MarkManual(lblRaw, manualRaw);
        QPalette palette = lblResult->palette();
        palette.setColor(QPalette::WindowText,
                         lblRunnerName->palette().color(QPalette::WindowText));
        lblResult->setPalette(palette);
        SetBold(lblResult, true);
        lblManualEdit->setVisible(manualFinish || manualAdjust || manualRaw);
    }
    // Sized only now, since the new texts and the bold type change the width the labels need.
    for (QLabel* label : picResult->findChildren<QLabel*>())
        label->adjustSize();
    grdResult->show();
    picResult->show();
    busy_ = false;
}

void ctlExtScoreCardReader::FillPunchGrid(QTableView* grid, ScoreCardResult& result) {
    using namespace ScoreDisplayText;
    grid->hide();
    // clear() drops the headers and columns along with the rows, so they are set up again for each
    // result.
    punchModel_.clear();
    punchModel_.setColumnCount(3);
    const QStringList headers = {ResourceText(QStringLiteral("RES_CAPTION_CONTROL_CODE")),
                                 ResourceText(QStringLiteral("RES_WINDOW_CHECK_TIME")),
                                 ResourceText(QStringLiteral("RES_CAPTION_CONTROL_POINT"))};
    // This creates the header items; the alignment loop below needs them to exist.
    punchModel_.setHorizontalHeaderLabels(headers);
    for (int column = 0; column < 3; ++column)
        punchModel_.horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft |
                                                                   Qt::AlignVCenter);
    const QList<Punch> punches = result.Punches();
    const bool known = result.ScoreRunner() != nullptr;
    const auto addRow = [this](const QStringList& cells) {
        QList<QStandardItem*> row;
        for (const QString& cell : cells) {
            auto* item = new QStandardItem(cell);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row.append(item);
        }
        // The model takes ownership of the items, and the next clear() deletes them.
        punchModel_.appendRow(row);
    };
    // One blank row stands in for a readout without punches.
    if (punches.isEmpty())
        addRow({QString(), QString(), QString()});
    for (const Punch& punch : punches) {
        const QString time =
            punch.PunchTime == kNoDateTime ? kNoPunchTime : DayClockText(punch.PunchTime);
        // The finish is a punch with its own code and earns no points, so it gets dashes even for
        // a known runner.
        if (punch.Code == kFinishCode) {
            addRow({kFinishCode, time, kNoPoints});
            continue;
        }
        // A punch without a control code shows its number in brackets: number 31 becomes "(31)".
        // Numbers below 1 leave the cell empty.
        QString code = punch.Code;
        if (code.isEmpty() && punch.PunchNumber >= 1)
            code = QStringLiteral("(%1)").arg(punch.PunchNumber);
        // Points are shown only for a known runner; for an unknown card the cell holds dashes.
        addRow({code, time, known ? NumberText(punch.Point) : kNoPoints});
    }
    // In twips: 900 + 900 + 510 = 2310 of the grid's 2715, which leaves 405 for the frame and a
    // scroll bar.
    const int widths[] = {900, 900, 510};
    for (int column = 0; column < 3; ++column)
        grid->setColumnWidth(column, TwipsToPixels(widths[column]));
    // Rows as high as one line of the grid's font, so a long course fits.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->show();
}

} // namespace kavro
