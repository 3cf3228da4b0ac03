// The twin card reader's main window: its start and end, the two event
// connections, the reader's events and where each readout goes. Its controls
// and their places are in frmCardpairMain_Layout.cpp, the event choice for a
// card no single event claims in frmCardpairMain_Choice.cpp.

#include "frmCardpairMain.h"

#include "CardReaderSystem.h"
#include "CardRecord.h"
#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "Controls.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "FontHelpers.h"
#include "LogCategories.h"
#include "PhysicalCardData.h"
#include "ScoreSystem.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "frmSelectEvent.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <utility>

namespace kavro {

namespace {
constexpr quint32 kJournalProblemColour = 0x000000FF;

// The two page buttons overlap by 15 twips (the first ends at 1755, the second starts at 1740),
// and both reach 15 twips into the page below. Raising the active one draws its edge over its
// neighbour and the page, so it looks joined to the page like a tab.
void ActiveLook(ctlFloatButton* button) {
    button->SetFillColor(0x606060);
    button->SetFillColorOnMouse(0x606060);
    button->SetBorderColor(0);
    button->SetBorderColorOnMouse(0);
    button->SetForeColor1(0xFFFFFF);
    button->SetForeColorOnMouse1(0xFFFFFF);
    button->raise();
    button->Redraw();
}

// Does not lower the button: the other one covers it because ActiveLook raises that one. The two
// are therefore used as a pair, one call for each button.
void InactiveLook(ctlFloatButton* button) {
    button->SetFillColor(0xC0C0C0);
    button->SetFillColorOnMouse(0xA0A0A0);
    button->SetBorderColor(0);
    button->SetBorderColorOnMouse(0);
    button->SetForeColor1(0);
    button->SetForeColorOnMouse1(0);
    button->Redraw();
}
} // namespace

// A manual choice wins and the lookups are ignored. With choice 0 the two answers add up as bits:
// known to Foot-O only gives 1, to Score-O only 2, to both 1 + 2 = 3, to neither 0. ManageCardData
// treats 0 and 3 alike and asks the user.
int DecideEventFromLookups(int choice, bool footKnows, bool scoreKnows) {
    if (choice != 0)
        return choice == 1 ? 1 : 2;
    return (footKnows ? 1 : 0) + (scoreKnows ? 2 : 0);
}

frmCardpairMain::frmCardpairMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("カード読み取り"));
    setFixedSize(TwipsToPixels(11355), TwipsToPixels(6525));
    BuildLayout();
    // Load
    ApplyFontToControl(this, 1, false, false);
    FitRowsToTheirTexts();
    comReader->SetReaderFlag(false);
    readouts_.Clear();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The event choice dialogs are windows of their own: they end with the
// station (their readouts stay in the journal).
frmCardpairMain::~frmCardpairMain() {
    for (const QPointer<frmSelectEvent>& dialog : choices_) {
        if (dialog)
            dialog->disconnect(this);
        delete dialog.data();
    }
}

// Shown while the row can be connected and names no event: before its first
// connection, and after a failed one.
void frmCardpairMain::ShowConnectHint(int k) {
    const auto at = static_cast<std::size_t>(k);
    QString hint = ResourceText(QStringLiteral("RES_STATION_CONNECT_HINT"));
    if (hint.contains(QStringLiteral("%1")))
        hint = hint.arg(cmdConnect[at]->text());
    QLabel* label = lblConnectHint[at];
    label->setText(label->fontMetrics().elidedText(hint, Qt::ElideRight, label->width()));
    label->setToolTip(label->text() == hint ? QString() : hint);
    label->setVisible(!hint.isEmpty() && cmdConnect[at]->isEnabled() &&
                      lblEventName[at]->text() == QStringLiteral("---"));
}

void frmCardpairMain::ConnectClientEvents(int k, ClientSystem* client) {
    // The event can be chosen whenever the row is not connecting.
    connect(client, &ClientSystem::Initialized, this, [this, k, client] {
        cmdConnect[k]->setEnabled(true);
        cmdChooseEvent[k]->setEnabled(true);
        ShowConnectHint(k);
        if (connectAtStart_ && !startEvent_[k].isEmpty())
            client->Connect(std::exchange(startEvent_[k], QString()));
    });
    connect(client, &ClientSystem::Connecting, this, [this, k] {
        startEvent_[k].clear(); // the row has an event of its own now
        cmdConnect[k]->setEnabled(false);
        cmdChooseEvent[k]->setEnabled(false);
        cmdResults[k]->setEnabled(false);
        lblEventName[k]->setText(QStringLiteral("---"));
        lblEventName[k]->setToolTip(QStringLiteral("---"));
        ShowConnectHint(k);
    });
    connect(client, &ClientSystem::Connected, this, [this, k, client] {
        cmdDisconnect[k]->setEnabled(true);
        cmdChooseEvent[k]->setEnabled(true);
        cmdResults[k]->setEnabled(true);
        const QString name = client->EventSystem()->EventInfo()->EventName();
        lblEventName[k]->setText(name);
        lblEventName[k]->setToolTip(name);
        ShowConnectHint(k);
    });
    connect(client, &ClientSystem::ConnectFailed, this, [this, k] {
        cmdConnect[k]->setEnabled(true);
        cmdChooseEvent[k]->setEnabled(true);
        cmdResults[k]->setEnabled(false);
        ShowConnectHint(k);
    });
    connect(client, &ClientSystem::Disconnected, this, [this, k] {
        cmdConnect[k]->setEnabled(true);
        cmdChooseEvent[k]->setEnabled(true);
        cmdDisconnect[k]->setEnabled(false);
        cmdResults[k]->setEnabled(false);
        ShowConnectHint(k);
    });
}

void frmCardpairMain::Init() {
    mClientSystem1 = Client().NewClientSystem(this);
    ConnectClientEvents(1, mClientSystem1.get());
    mClientSystem1->Init(this, QStringLiteral("CardpairFoot"), true);
    mClientSystem2 = Client().NewClientSystem(this);
    ConnectClientEvents(2, mClientSystem2.get());
    mClientSystem2->Init(this, QStringLiteral("CardpairScore"), true);
    scoreSystem_ = Client().NewScoreSystem();
    scoreSystem_->Attach(mClientSystem2.get());
    stillOut[1]->SetClientSystem(mClientSystem1.get());
    stillOut[2]->SetClientSystem(mClientSystem2.get());
    dlgClient[1]->SetClientSystem(mClientSystem1.get());
    dlgClient[2]->SetClientSystem(mClientSystem2.get());
    lblNetwork[1]->SetClientSystem(mClientSystem1.get());
    lblMessage[1]->SetClientSystem(mClientSystem1.get());
    lblNetwork[2]->SetClientSystem(mClientSystem2.get());
    lblMessage[2]->SetClientSystem(mClientSystem2.get());
    comReader->SetClientSystem(mClientSystem1.get());
    pnlEmitReader->SetSystem(mClientSystem1.get(), 0);
    pnlEmitReader->SetActive(true);
    pnlEmitReader->Prepare();
    pnlEmitReader->hide();
    pnlSIReader->SetSystem(mClientSystem1.get(), 1);
    pnlSIReader->SetActive(true);
    pnlSIReader->Prepare();
    pnlSIReader->hide();
    pnlScoreReader->DataSet(scoreSystem_.get());
    pnlScoreReader->show();
    // The Foot-O readouts share the station's journal and its pending count.
    footReadouts_ = new FootReadoutSender(pnlScoreReader->Journal(), this);
    connect(footReadouts_, &FootReadoutSender::PendingChanged, this,
            &frmCardpairMain::ShowPendingCount);
    footReadouts_->SetClientSystem(mClientSystem1.get());
    footChoice->SetClientSystem(mClientSystem1.get());
    ticketPrinting->SetFootClient(mClientSystem1.get(), footChoice);
    ticketPrinting->SetScoreClient(mClientSystem2.get());
    ShowFootReader();
    ShowPendingCount(QString());
    AskForUndecidedReadouts();
}

void frmCardpairMain::cmdChooseEvent_Click(int Index) {
    // Keeps out slot 0, whose dialog is null, and indexes beyond the array.
    if (Index == 1 || Index == 2)
        dlgClient[static_cast<std::size_t>(Index)]->ChooseEvent();
}

// The result list window is not modal: cards are read on while it is open.
void frmCardpairMain::cmdResults_Click(int Index) {
    if (Index == 1 || Index == 2)
        dlgClient[static_cast<std::size_t>(Index)]->ShowPrint(QString(),
                                                              QStringLiteral("result-list"));
}

void frmCardpairMain::SetStartEvents(const QString& footEvent, const QString& scoreEvent,
                                     bool connectAtStart) {
    startEvent_[1] = footEvent;
    startEvent_[2] = scoreEvent;
    connectAtStart_ = connectAtStart;
}

// The event named on the command line for the row, the first time; then
// that of the row's last connection.
void frmCardpairMain::cmdConnect_Click(int Index) {
    if (Index == 1)
        mClientSystem1->Connect(std::exchange(startEvent_[1], QString()));
    else if (Index == 2)
        mClientSystem2->Connect(std::exchange(startEvent_[2], QString()));
}

void frmCardpairMain::cmdDisconnect_Click(int Index) {
    if (Index == 1)
        mClientSystem1->Disconnect();
    else if (Index == 2)
        mClientSystem2->Disconnect();
}

// Keeps one page on show and the button looks in step with it. It runs on a click and also for
// each card routed to Foot-O, so a card can take the user away from the Score-O page.
void frmCardpairMain::ShowFootReader() {
    picFootReader->show();
    ActiveLook(cmdFoot);
    picScoreReader->hide();
    InactiveLook(CmdScore);
}

void frmCardpairMain::ShowScoreReader() {
    picScoreReader->show();
    ActiveLook(CmdScore);
    picFootReader->hide();
    InactiveLook(cmdFoot);
}

// The pending readouts of both events, with the reason the latest one was
// kept as the tool tip. `reason` is empty when the journal changed without a
// readout being kept.
void frmCardpairMain::ShowPendingCount(const QString& reason) {
    if (!reason.isEmpty())
        pendingReason_ = reason;
    ReadoutJournal& journal = pnlScoreReader->Journal();
    const int pending = journal.IsOpen() ? journal.PendingCount() : 0;
    // A journal that is not on disk is said at all times, in red.
    const QString problem = !journal.IsOpen() ? ResourceText(QStringLiteral("RES_SCORE_NO_JOURNAL"))
                                              : journal.Problem();
    QStringList tip;
    if (!problem.isEmpty())
        tip << problem;
    if (pending != 0 && !pendingReason_.isEmpty())
        tip << pendingReason_;
    const QList<JournalEntry> undecided = UndecidedReadouts();
    if (!undecided.isEmpty())
        tip << ResourceText(QStringLiteral("RES_SELECT_WAITING")).arg(undecided.size());
    if (!journal.MovedAside().isEmpty())
        tip << ResourceText(QStringLiteral("RES_SCORE_JOURNAL_MOVED")).arg(journal.MovedAside());
    if (!problem.isEmpty())
        lblPending->setText(ResourceText(QStringLiteral("RES_SCORE_JOURNAL_MEMORY")).arg(pending));
    else
        lblPending->setText(
            pending == 0 ? QString()
                         : ResourceText(QStringLiteral("RES_SCORE_PENDING_COUNT")).arg(pending));
    lblPending->setToolTip(tip.join(u'\n'));
    SetForeColor(lblPending, problem.isEmpty() ? kPendingColour : kJournalProblemColour);
    QFont font = lblPending->font();
    font.setBold(!problem.isEmpty());
    lblPending->setFont(font);
    lblPending->setVisible(!lblPending->text().isEmpty());
    ShowAskAgain(undecided);
}

// Both channels belong to the Foot-O client system: types 0 and 1 use channel A, type 2 uses
// channel B. Other types give null, which callers have to check.
CardReaderChannel* frmCardpairMain::ChannelForReader() const {
    const int type = comReader->ReaderType();
    if (type == 0 || type == 1)
        return mClientSystem1->CardReaderSystem()->ChannelA();
    if (type == 2)
        return mClientSystem1->CardReaderSystem()->ChannelB();
    return nullptr;
}

int frmCardpairMain::DecideEvent(int cardNumber) {
    if (!optType[0]->isChecked())
        return DecideEventFromLookups(optType[1]->isChecked() ? 1 : 2, false, false);
    const CardOwners owners = OwnersOfCard(cardNumber);
    return DecideEventFromLookups(0, owners.foot, owners.score);
}

void frmCardpairMain::comReader_PortOpened() {
    lblCardNumber->hide();
    shpCardNumber->hide();
    const int type = comReader->ReaderType();
    CardReaderChannel* channel = ChannelForReader();
    if (!channel)
        return;
    // Mode, sub-type and port are set before Open. Types 0 and 1 are passed on as the sub-type;
    // type 2, alone on channel B, is passed as 0.
    channel->SetMode(3);
    channel->SetReaderSubType(type == 2 ? 0 : type);
    channel->SetPortNumber(comReader->PortNumber());
    channel->Open();
    pnlEmitReader->setVisible(type != 2);
    pnlSIReader->setVisible(type == 2);
}

// The channel is looked up again from the reader's current type, so this type must still be the
// one the port was opened with.
void frmCardpairMain::comReader_PortClosed() {
    lblCardNumber->hide();
    shpCardNumber->hide();
    if (CardReaderChannel* channel = ChannelForReader())
        channel->Close();
    pnlEmitReader->hide();
    pnlSIReader->hide();
}

void frmCardpairMain::comReader_ReadingCard(int CardNumber) {
    lblCardNumber->setText(QString::number(CardNumber));
    lblCardNumber->show();
    shpCardNumber->show();
    lblCardNumber->raise();
    switch (DecideEvent(CardNumber)) {
    case 1:
        ShowFootReader();
        footChoice->Dismiss();
        if (CardReaderChannel* channel = ChannelForReader())
            channel->ShowReadingCard(CardNumber);
        break;
    case 2:
        ShowScoreReader();
        pnlScoreReader->GettingCardData(CardNumber);
        break;
    default:
        break;
    }
}

void frmCardpairMain::comReader_CardRead(PhysicalCardDataPtr PhysicalCardData) {
    lblCardNumber->hide();
    shpCardNumber->hide();
    if (!PhysicalCardData)
        return;
    // RememberReadout takes the pointer by reference: when this card's readout is already in the
    // list, the pointer is changed to the stored one. The result is ignored on purpose here, so a
    // card read twice is processed twice, both times with the same object. Kind 1 readouts are not
    // listed.
    if (PhysicalCardData->CardKind() == 0)
        ctlExtScoreCardReader::RememberReadout(PhysicalCardData, readouts_);
    ManageCardData(PhysicalCardData, DecideEvent(PhysicalCardData->CardNumber()));
}

void frmCardpairMain::comReader_ReadingFailed(int) {
    // The reader shows why; the number box no longer stands for a card in
    // the reader.
    lblCardNumber->hide();
    shpCardNumber->hide();
}

namespace {
CardRecordPtr RecordOfReadout(const PhysicalCardData& readout) {
    return readout.CardKind() == 1 ? CardRecordPtr(readout.Kind1Record())
                                   : CardRecordPtr(readout.Kind0Record());
}
} // namespace

void frmCardpairMain::ManageCardData(PhysicalCardDataPtr PhysicalCardData, int aCardNumberType) {
    if (!PhysicalCardData)
        return;
    const CardRecordPtr record = RecordOfReadout(*PhysicalCardData);
    ReadoutJournal& journal = pnlScoreReader->Journal();
    QString error;
    switch (aCardNumberType) {
    case 1:
        ShowFootReader();
        // The record of the card's own kind: a card of the other kind than the
        // channel reads is reported by the channel, not lost on the way. It is
        // journalled first and kept until the event holds it.
        if (CardReaderChannel* channel = ChannelForReader()) {
            if (record)
                journal.Decide(*record, StationEvent::Foot, &error);
            footChoice->Sent(record);
            footReadouts_->Send(record, channel);
        }
        break;
    case 2:
        ShowScoreReader();
        if (record)
            journal.Decide(*record, StationEvent::Score, &error);
        pnlScoreReader->GotCardData(PhysicalCardData);
        break;
    case 0:
    case 3: {
        // On the station's disk while the official chooses: a station that
        // ends meanwhile asks again at its next start.
        const qint64 entry =
            record ? journal.Record(*record, StationEvent::Undecided, QString(), false, &error) : 0;
        if (record && entry == 0)
            qCWarning(lcKavroStore, "A readout of card %d is not in the journal: %s",
                      record->CardNumber(), qUtf8Printable(error));
        AskForEvent(PhysicalCardData, entry);
        ShowPendingCount(QString());
        break;
    }
    default:
        break;
    }
}

void frmCardpairMain::closeEvent(QCloseEvent* event) {
    if (comReader->PortState() == ctlSimpleCardReader::kPortOpen)
        comReader->ClosePort();
    for (frmSelectEvent* dialog : OpenChoices())
        dialog->CloseWithOwner();
    event->accept();
}

} // namespace kavro
