#include "frmCardpairMain.h"

#include "CardReaderSystem.h"
#include "CardRecord.h"
#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "ControlLibrary.h"
#include "Controls.h"
#include "DataSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "FontHelpers.h"
#include "LogCategories.h"
#include "PhysicalCardData.h"
#include "ScoreSystem.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "frmSelectEvent.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace kavro {

namespace {
constexpr quint32 kFrameGrey = 0x00E0E0E0;
constexpr quint32 kPendingColour = 0x00000080;
constexpr quint32 kJournalProblemColour = 0x000000FF;
constexpr quint32 kHintColour = 0x00808000;

// The strip under the reader row between the page buttons and the pending
// count.
QRect TicketStrip() {
    return TwipsRect(3540, 2970, 4020, 270);
}

QFrame* FilledFrame(QWidget* parent, const QRect& rect, quint32 bgr) {
    auto* frame = new QFrame(parent);
    frame->setGeometry(rect);
    SetBackColor(frame, bgr);
    return frame;
}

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

void frmCardpairMain::BuildRow(int k, int top) {
    Shape1[k - 1] = FilledFrame(this, TwipsRect(60, top - 60, 11235, 915), kFrameGrey);
    auto* title = new QLabel(k == 1 ? QStringLiteral("フットO") : QStringLiteral("スコアO"), this);
    title->move(TwipsToPixels(180), TwipsToPixels(top));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    (k == 1 ? Label1 : Label2) = title;
    lblNetwork[k] = Controls().NewNetworkLabel(this);
    lblNetwork[k]->setGeometry(TwipsRect(1260, top - 60, 1500, 330));
    lblEventName[k] = new QLabel(QStringLiteral("---"), this);
    lblEventName[k]->setGeometry(TwipsRect(2820, top, 3915, 315));
    lblConnectHint[k] = new QLabel(this);
    lblConnectHint[k]->setObjectName(QStringLiteral("lblConnectHint%1").arg(k));
    SetForeColor(lblConnectHint[k], kHintColour);
    lblConnectHint[k]->hide();
    lblStillOut[k] = new QLabel(this);
    lblStillOut[k]->setObjectName(QStringLiteral("lblStillOut%1").arg(k));
    lblStillOut[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblStillOut[k]->setTextFormat(Qt::PlainText);
    stillOut[k] = new StillOutCount(lblStillOut[k], this);
    cmdResults[k] = new QPushButton(ResourceText(QStringLiteral("RES_BUTTON_RESULTS")), this);
    cmdResults[k]->setGeometry(TwipsRect(6780, top - 60, 1080, 375));
    cmdResults[k]->setEnabled(false);
    // Another event for the row (a file or a server); not visible itself.
    cmdChooseEvent[k] =
        new QPushButton(ResourceText(QStringLiteral("RES_BUTTON_CHOOSE_EVENT")), this);
    cmdChooseEvent[k]->setGeometry(TwipsRect(7920, top - 60, 1080, 375));
    cmdChooseEvent[k]->setEnabled(false);
    dlgClient[k] = Controls().NewDialog(this);
    dlgClient[k]->hide();
    cmdConnect[k] = new QPushButton(QStringLiteral("接続"), this);
    cmdConnect[k]->setGeometry(TwipsRect(9060, top - 60, 1035, 375));
    cmdConnect[k]->setEnabled(false);
    cmdDisconnect[k] = new QPushButton(QStringLiteral("切断"), this);
    cmdDisconnect[k]->setGeometry(TwipsRect(10140, top - 60, 1035, 375));
    cmdDisconnect[k]->setEnabled(false);
    lblMessage[k] = Controls().NewMessageLabel(this);
    lblMessage[k]->setGeometry(TwipsRect(180, top + 360, 10995, 390));
    connect(cmdConnect[k], &QPushButton::clicked, this, [this, k] { cmdConnect_Click(k); });
    connect(cmdDisconnect[k], &QPushButton::clicked, this, [this, k] { cmdDisconnect_Click(k); });
    connect(cmdChooseEvent[k], &QPushButton::clicked, this, [this, k] { cmdChooseEvent_Click(k); });
    connect(cmdResults[k], &QPushButton::clicked, this, [this, k] { cmdResults_Click(k); });
}

// In the window's font: the network label as wide as its longest state
// ("Connection failed"), the still-out count as wide as four digits make it,
// right before the buttons, and the event name in the room left between them.
void frmCardpairMain::FitRowsToTheirTexts() {
    for (std::size_t k = 1; k <= 2; ++k) {
        ctlNetworkLabel* network = lblNetwork[k];
        network->resize(std::max(network->width(), network->sizeHint().width()), network->height());
        const int left = network->geometry().right() + 1 + TwipsToPixels(60);
        const QRect name = lblEventName[k]->geometry();
        const int countWidth =
            lblStillOut[k]->fontMetrics().horizontalAdvance(
                ResourceText(QStringLiteral("RES_STATION_STILL_OUT")).arg(9999)) +
            TwipsToPixels(60);
        const int countLeft = cmdResults[k]->x() - TwipsToPixels(60) - countWidth;
        lblStillOut[k]->setGeometry(countLeft, name.y(), countWidth, name.height());
        lblEventName[k]->setGeometry(
            left, name.y(), std::max(0, countLeft - TwipsToPixels(60) - left), name.height());
        // The hint after the "---" of a row that names no event.
        const QRect shown = lblEventName[k]->geometry();
        const int hintLeft =
            shown.x() + lblEventName[k]->fontMetrics().horizontalAdvance(QStringLiteral("---")) +
            TwipsToPixels(180);
        lblConnectHint[k]->setGeometry(
            hintLeft, shown.y(), std::max(0, cmdResults[k]->x() - TwipsToPixels(60) - hintLeft),
            shown.height());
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

void frmCardpairMain::BuildLayout() {
    BuildRow(1, 180);
    BuildRow(2, 1140);
    Shape2 = FilledFrame(this, TwipsRect(60, 1980, 11235, 915), kFrameGrey);
    comReader = Controls().NewSimpleCardReader(this);
    // Two lines of status under the reader's boxes ("Port closed: ...").
    comReader->setGeometry(TwipsRect(240, 1995, 6300, 885));
    connect(comReader, &ctlSimpleCardReader::PortOpened, this,
            &frmCardpairMain::comReader_PortOpened);
    connect(comReader, &ctlSimpleCardReader::PortClosed, this,
            &frmCardpairMain::comReader_PortClosed);
    connect(comReader, &ctlSimpleCardReader::ReadingCard, this,
            &frmCardpairMain::comReader_ReadingCard);
    connect(comReader, &ctlSimpleCardReader::CardRead, this, &frmCardpairMain::comReader_CardRead);
    connect(comReader, &ctlSimpleCardReader::ReadingFailed, this,
            &frmCardpairMain::comReader_ReadingFailed);
    shpCardNumber = new QLabel(this);
    shpCardNumber->setGeometry(TwipsRect(9960, 2100, 1215, 255));
    shpCardNumber->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid %2;")
            .arg(ColorFromBgr(0x00C0E0FF).name(), ColorFromBgr(0x000040C0).name()));
    shpCardNumber->hide();
    lblCardNumber = new QLabel(this);
    lblCardNumber->setGeometry(TwipsRect(9960, 2100, 1215, 255));
    lblCardNumber->setAlignment(Qt::AlignCenter);
    lblCardNumber->hide();
    auto* group = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("自動判定"), QStringLiteral("フットO"),
                                  QStringLiteral("スコアO")};
    const int xs[] = {7620, 8940, 10080};
    for (int i = 0; i < 3; ++i) {
        optType[i] = new QRadioButton(captions[i], this);
        optType[i]->move(TwipsToPixels(xs[i]), TwipsToPixels(2520));
        group->addButton(optType[i]);
    }
    optType[0]->setChecked(true);
    cmdFoot = Controls().NewFloatButton(this);
    cmdFoot->setGeometry(TwipsRect(60, 3000, 1695, 255));
    cmdFoot->SetCaption(QStringLiteral("フットO"));
    CmdScore = Controls().NewFloatButton(this);
    CmdScore->setGeometry(TwipsRect(1740, 3000, 1695, 255));
    CmdScore->SetCaption(QStringLiteral("スコアO"));
    connect(cmdFoot, &ctlFloatButton::Click, this, &frmCardpairMain::ShowFootReader);
    connect(CmdScore, &ctlFloatButton::Click, this, &frmCardpairMain::ShowScoreReader);
    picFootReader = FilledFrame(this, TwipsRect(60, 3240, 11235, 3225), kFrameGrey);
    picFootReader->hide();
    // The two foot panels share the whole page; at most one is shown.
    pnlSIReader = Controls().NewCardReader(picFootReader);
    pnlSIReader->setGeometry(picFootReader->rect());
    pnlSIReader->hide();
    pnlEmitReader = Controls().NewCardReader(picFootReader);
    pnlEmitReader->setGeometry(picFootReader->rect());
    pnlEmitReader->hide();
    footChoice = new FootRunnerChoice(picFootReader);
    picScoreReader = FilledFrame(this, TwipsRect(60, 3240, 11235, 3225), kFrameGrey);
    picScoreReader->hide();
    pnlScoreReader = new ctlExtScoreCardReader(picScoreReader);
    // In the strip between the reader row and the pages, right of the page
    // buttons.
    lblPending = new QLabel(this);
    lblPending->setObjectName(QStringLiteral("lblPending"));
    lblPending->setGeometry(TwipsRect(7620, 2970, 3555, 270));
    lblPending->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetForeColor(lblPending, kPendingColour);
    lblPending->hide();
    connect(pnlScoreReader, &ctlExtScoreCardReader::PendingChanged, this,
            &frmCardpairMain::ShowPendingCount);
    // Left of the pending count, in the same strip.
    cmdAskAgain = new QPushButton(this);
    cmdAskAgain->setObjectName(QStringLiteral("cmdAskAgain"));
    cmdAskAgain->setGeometry(TicketStrip());
    cmdAskAgain->hide();
    connect(cmdAskAgain, &QPushButton::clicked, this, &frmCardpairMain::AskForUndecidedReadouts);
    BuildTicketControls();
}

// The check box in the reader row, over the choice buttons; the ticket's
// status in the strip under the reader row, between the page buttons and
// the pending count.
void frmCardpairMain::BuildTicketControls() {
    chkPrintTickets =
        new QCheckBox(ResourceText(QStringLiteral("RES_CHECK_PRINT_SPLIT_TICKETS")), this);
    chkPrintTickets->setObjectName(QStringLiteral("chkPrintTickets"));
    chkPrintTickets->setGeometry(TwipsRect(7620, 2100, 2280, 330));
    lblTicketStatus = new QLabel(this);
    lblTicketStatus->setObjectName(QStringLiteral("lblTicketStatus"));
    lblTicketStatus->setGeometry(TicketStrip());
    lblTicketStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblTicketStatus->setTextFormat(Qt::PlainText);
    lblTicketStatus->hide();
    ticketPrinting = new SplitTicketPrinting(chkPrintTickets, lblTicketStatus, this);
    connect(pnlScoreReader, &ctlExtScoreCardReader::ReadoutStored, this,
            [this](int cardNumber) { ticketPrinting->ReadoutStored(Client2(), cardNumber); });
}

// The ask-again button and the last ticket's status share the strip left of
// the pending count: the button as wide as its text, the status in the rest,
// cut to fit with the whole text as its tool tip.
void frmCardpairMain::PlaceTicketStatus() {
    const QRect strip = TicketStrip();
    int left = strip.left();
    if (!cmdAskAgain->isHidden()) {
        const int textWidth =
            cmdAskAgain->fontMetrics().horizontalAdvance(cmdAskAgain->text()) + TwipsToPixels(300);
        const int width = std::min(std::max(textWidth, cmdAskAgain->sizeHint().width()),
                                   strip.width() - TwipsToPixels(600));
        cmdAskAgain->setGeometry(strip.left(), strip.top(), width, strip.height());
        left += width + TwipsToPixels(60);
    }
    lblTicketStatus->setGeometry(left, strip.top(), strip.right() + 1 - left, strip.height());
    const QString status = lblTicketStatus->toolTip();
    if (!status.isEmpty())
        lblTicketStatus->setText(lblTicketStatus->fontMetrics().elidedText(
            status, Qt::ElideRight, lblTicketStatus->width()));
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
    const int undecided =
        journal.IsOpen()
            ? static_cast<int>(journal.Pending(StationEvent::Undecided, QString()).size())
            : 0;
    if (undecided != 0)
        tip << ResourceText(QStringLiteral("RES_SELECT_WAITING")).arg(undecided);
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
    ShowAskAgain();
}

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
    channel->SetMode(3);
    channel->SetReaderSubType(type == 2 ? 0 : type);
    channel->SetPortNumber(comReader->PortNumber());
    channel->Open();
    pnlEmitReader->setVisible(type != 2);
    pnlSIReader->setVisible(type == 2);
}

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
