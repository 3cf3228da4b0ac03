// Controls and their places in the twin card reader's main window: the two
// event rows, the reader row with the choice buttons, the page buttons, the
// Foot-O and Score-O pages, and the strip under the reader row that the
// pending count, the ask-again button and the last split ticket's status
// share. The window keeps its design's places in twips; the rows are fitted
// to their texts once the window's font is set.

#include "frmCardpairMain.h"

#include "ControlLibrary.h"
#include "Controls.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kavro {

namespace {
constexpr quint32 kFrameGrey = 0x00E0E0E0;
constexpr quint32 kHintColour = 0x00808000;

// The strip under the reader row between the page buttons and the pending
// count.
QRect TicketStrip() {
    return TwipsRect(3540, 2970, 4020, 270);
}

// Where the pending count stands, right-aligned, at the strip's right end.
QRect PendingArea() {
    return TwipsRect(7620, 2970, 3555, 270);
}

QFrame* FilledFrame(QWidget* parent, const QRect& rect, quint32 bgr) {
    auto* frame = new QFrame(parent);
    frame->setGeometry(rect);
    SetBackColor(frame, bgr);
    return frame;
}
} // namespace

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
    lblPending->setGeometry(PendingArea());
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
// cut to fit with the whole text as its tool tip. The pending count on show
// is as wide as its text at the strip's right end, so that the status has
// the room the count leaves.
void frmCardpairMain::PlaceTicketStatus() {
    const QRect strip = TicketStrip();
    const QRect pending = PendingArea();
    int right = pending.right();
    if (!lblPending->isHidden()) {
        const int width = std::min(pending.width(),
                                   lblPending->fontMetrics().horizontalAdvance(lblPending->text()) +
                                       TwipsToPixels(60));
        lblPending->setGeometry(pending.right() + 1 - width, pending.top(), width,
                                pending.height());
        right = std::max(strip.right(), lblPending->x() - 1 - TwipsToPixels(120));
    }
    int left = strip.left();
    if (!cmdAskAgain->isHidden()) {
        const int textWidth =
            cmdAskAgain->fontMetrics().horizontalAdvance(cmdAskAgain->text()) + TwipsToPixels(300);
        const int width = std::min(std::max(textWidth, cmdAskAgain->sizeHint().width()),
                                   strip.width() - TwipsToPixels(600));
        cmdAskAgain->setGeometry(strip.left(), strip.top(), width, strip.height());
        left += width + TwipsToPixels(60);
    }
    lblTicketStatus->setGeometry(left, strip.top(), right + 1 - left, strip.height());
    const QString status = lblTicketStatus->toolTip();
    if (!status.isEmpty())
        lblTicketStatus->setText(lblTicketStatus->fontMetrics().elidedText(
            status, Qt::ElideRight, lblTicketStatus->width()));
}

} // namespace kavro
