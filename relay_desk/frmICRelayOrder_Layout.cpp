// Controls, layout, tab order and signal connections of the relay order window.
//
// The window keeps the rows of its design (relay order, sprint entry, entry
// cancel, operation list, use counts) and their sizes in twips as minimum
// sizes, but places them with layouts, so that no caption is cut off in any
// language or font: labels take the size of their text, buttons and check
// boxes at least the width of their caption, and the window grows to fit.

#include "frmICRelayOrder.h"

#include "ControlLibrary.h"
#include "Controls.h"
#include "WindowHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace kavro {

namespace {

// Colours of the design (0x00BBGGRR).
constexpr quint32 kInputAreaColor = 0x00E0E0E0;
constexpr quint32 kBackgroundColor = 0x00D8C8B8;
constexpr quint32 kHelpTextColor = 0x00808000;
constexpr quint32 kHeadingColor = 0x00000000;
constexpr quint32 kTableNameColor = 0x00404040;

// Sizes of the design, in twips.
constexpr int kBoxWidth = 1155;
constexpr int kBoxHeight = 495;
constexpr int kColumnGap = 345;
constexpr int kButtonWidth = 1155;
constexpr int kButtonHeight = 375;
constexpr int kShowButtonWidth = 615;
constexpr int kCheckWidth = 1635;
constexpr int kCountWidth = 435;
constexpr int kNetworkWidth = 1500;
constexpr int kNetworkHeight = 330;
constexpr int kNetworkLeft = 180;
constexpr int kCountRowLeft = 1980;
constexpr int kOperationWidth = 9195;
constexpr int kOperationHeight = 3015;
constexpr int kShapeMargin = 60;
constexpr int kInputAreaMargin = 120;
constexpr int kRowGap = 120;

// A label under a code box: one line as wide as its column, never wrapped
// (a name or a team name stays whole on its line). A longer text is drawn
// shortened in the middle, its start and end kept ("Bartho...name1 6"), and
// shown whole as the tool tip; text() keeps it whole.
class DataLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override {
        return minimumSize().expandedTo({0, fontMetrics().height()});
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool Shortened() const { return ShownText() != text(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                              isEnabled(), ShownText(), foregroundRole());
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return QLabel::event(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        if (Shortened())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QString ShownText() const {
        return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
    }
};

// A button at least as large as its design size and its caption.
void SizeButton(QPushButton* button, int widthTwips, int heightTwips) {
    const QSize hint = button->sizeHint();
    button->setMinimumSize(std::max(TwipsToPixels(widthTwips), hint.width()),
                           std::max(TwipsToPixels(heightTwips), hint.height()));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The widget keeps its place in the layout while it is hidden. Setting a new
// size policy afterwards (SizeButton does) clears this again.
void KeepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

void frmICRelayOrder::CreateControls() {
    setObjectName(QStringLiteral("frmICRelayOrder"));
    CreateMenus();

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    SetBackColor(Shape1, kBackgroundColor);

    picMain = new QWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    SetBackColor(picMain, kInputAreaColor);
    // The window keeps its size while the input area is hidden.
    KeepPlaceWhenHidden(picMain);

    lblNetwork = Controls().NewNetworkLabel(this);
    lblNetwork->setObjectName(QStringLiteral("lblNetwork"));
    lblMessage = Controls().NewMessageLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblDeskMessage = new QLabel(this);
    lblDeskMessage->setObjectName(QStringLiteral("lblDeskMessage"));
    lblDeskMessage->setTextFormat(Qt::PlainText);
    lblDeskMessage->setWordWrap(true);
    lblDeskMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblDeskMessage->setFrameShape(QFrame::Panel);
    lblDeskMessage->setFrameShadow(QFrame::Sunken);
    dlgClient = Controls().NewDialog(this);
    dlgClient->setObjectName(QStringLiteral("dlgClient"));
    dlgClient->hide();

    CreateInputRows();
}

void frmICRelayOrder::CreateMenus() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnuNetwork = menuBar->addMenu(QStringLiteral("Network(&N)"));
    mnuNetworkConnect = mnuNetwork->addAction(QStringLiteral("Connect(&C)"));
    mnuNetworkDisconnect = mnuNetwork->addAction(QStringLiteral("Disconnect(&D)"));
    mnuNetwork->addSeparator();
    mnuNetworkChooseEvent = mnuNetwork->addAction(QStringLiteral("Choose Event(&E)..."));
    mnuFile = menuBar->addMenu(QStringLiteral("File(&F)"));
    mnuFilePrint = mnuFile->addAction(QStringLiteral("Print(&P)"));
    mnuFileExport = mnuFile->addAction(QStringLiteral("Export(&E)"));
    mnuFile->addSeparator();
    mnuFileMissingOrders = mnuFile->addAction(QStringLiteral("Without an Order(&W)..."));
    mnuEdit = menuBar->addMenu(QStringLiteral("Edit(&E)"));
    mnuEditTeam = mnuEdit->addAction(QStringLiteral("Team Name(&T)"));
    mnuEditCancelRelay = mnuEdit->addAction(QStringLiteral("Cancel Relay Input(&I)"));
    mnuEditCancelSprint = mnuEdit->addAction(QStringLiteral("Cancel Sprint Input(&S)"));
    mnuNetwork->setObjectName(QStringLiteral("mnuNetwork"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
}

void frmICRelayOrder::CreateInputRows() {
    auto label = [this](const QString& name) {
        auto* created = new QLabel(picMain);
        created->setObjectName(name);
        return created;
    };
    lblRelayEntry = label(QStringLiteral("lblRelayEntry"));
    lblRelayHelp = label(QStringLiteral("lblRelayHelp"));
    SetForeColor(lblRelayHelp, kHelpTextColor);
    lblSprintEntry = label(QStringLiteral("lblSprintEntry"));
    lblEntryCancel = label(QStringLiteral("lblEntryCancel"));
    for (std::size_t i = 0; i < txtData.size(); ++i) {
        txtData[i] = new QLineEdit(picMain);
        txtData[i]->setObjectName(QStringLiteral("txtData%1").arg(i));
        // Every code has four characters; a fifth never joins a code.
        txtData[i]->setMaxLength(kCodeLength);
        lblData[i] = new DataLabel(picMain);
        lblData[i]->setObjectName(QStringLiteral("lblData%1").arg(i));
        lblData[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    chkFreshmen = new QCheckBox(picMain);
    chkFreshmen->setObjectName(QStringLiteral("chkFreshmen"));
    chkOverAge = new QCheckBox(picMain);
    chkOverAge->setObjectName(QStringLiteral("chkOverAge"));
    for (std::size_t i = 0; i < cmdRegister.size(); ++i) {
        cmdRegister[i] = new QPushButton(picMain);
        cmdRegister[i]->setObjectName(QStringLiteral("cmdRegister%1").arg(i));
        // Enter on the focused button registers.
        cmdRegister[i]->setAutoDefault(true);
    }

    viewOperation = Controls().NewOperationView(picMain);
    viewOperation->setObjectName(QStringLiteral("viewOperation"));

    lblEntryData = label(QStringLiteral("lblEntryData"));
    SetForeColor(lblEntryData, kHeadingColor);
    for (std::size_t i = 0; i < lblEntryList.size(); ++i) {
        lblEntryList[i] = label(QStringLiteral("lblEntryList%1").arg(i));
        SetForeColor(lblEntryList[i], kTableNameColor);
        cmdShow[i] = new QPushButton(picMain);
        cmdShow[i]->setObjectName(QStringLiteral("cmdShow%1").arg(i));
    }
    lblNoUseCount = label(QStringLiteral("lblNoUseCount"));
    lblOneUseCount = label(QStringLiteral("lblOneUseCount"));
    lblOverUseCount = label(QStringLiteral("lblOverUseCount"));
    for (QLabel* count : {lblNoUseCount, lblOneUseCount, lblOverUseCount})
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Hidden until a head code of their row is accepted.
    for (int i = 1; i <= kLegBoxCount; ++i) {
        txtData[static_cast<std::size_t>(i)]->hide();
        lblData[static_cast<std::size_t>(i)]->hide();
    }
    txtData[kSprintEntryBox]->hide();
    lblData[kSprintEntryBox]->hide();
    chkFreshmen->hide();
    chkOverAge->hide();
    for (QPushButton* button : cmdRegister)
        button->hide();
}

void frmICRelayOrder::LayoutWindow() {
    const int boxWidth = TwipsToPixels(kBoxWidth);
    const int gap = TwipsToPixels(kColumnGap);
    const int lineHeight = lblData[0]->fontMetrics().lineSpacing();
    for (std::size_t i = 0; i < txtData.size(); ++i) {
        QLineEdit* box = txtData[i];
        box->setFixedSize(
            std::max(boxWidth, box->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) +
                                   TwipsToPixels(120)),
            std::max(TwipsToPixels(kBoxHeight), box->sizeHint().height()));
        // One line under the box, over the box and the gap after it; the
        // labels of the sprint entry and of the entry to cancel have the
        // empty column beside them too.
        const bool wide = i == kSprintEntryBox || i == kCancelEntryBox;
        lblData[i]->setFixedSize(
            (wide ? 2 : 1) * (box->width() + gap) - TwipsToPixels(kShapeMargin), lineHeight);
        // Keep the columns in place while boxes of a row are hidden.
        KeepPlaceWhenHidden(box);
        KeepPlaceWhenHidden(lblData[i]);
    }
    for (QPushButton* button : cmdRegister)
        SizeButton(button, kButtonWidth, kButtonHeight);
    for (QPushButton* button : cmdShow)
        SizeButton(button, kShowButtonWidth, kButtonHeight);
    for (QCheckBox* check : {chkFreshmen, chkOverAge}) {
        check->setMinimumWidth(std::max(TwipsToPixels(kCheckWidth), check->sizeHint().width()));
        KeepPlaceWhenHidden(check);
    }
    // After SizeButton, whose size policy would clear the flag.
    for (QPushButton* button : cmdRegister)
        KeepPlaceWhenHidden(button);
    const int countWidth =
        std::max(TwipsToPixels(kCountWidth),
                 lblNoUseCount->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    for (QLabel* count : {lblNoUseCount, lblOneUseCount, lblOverUseCount})
        count->setMinimumWidth(countWidth);
    lblNetwork->setMinimumSize(
        std::max(TwipsToPixels(kNetworkWidth), lblNetwork->sizeHint().width()),
        std::max(TwipsToPixels(kNetworkHeight), lblNetwork->sizeHint().height()));
    lblNetwork->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    viewOperation->setMinimumSize(TwipsToPixels(kOperationWidth), TwipsToPixels(kOperationHeight));

    // Input rows: one grid, so that the boxes of the three rows share columns.
    // A column is a box and the gap after it, so that the label under the box
    // has the gap's room too.
    auto* rows = new QGridLayout();
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(TwipsToPixels(60));
    for (int i = 0; i <= kLegBoxCount; ++i)
        rows->setColumnMinimumWidth(i, txtData[0]->width() + gap);
    rows->addWidget(lblRelayEntry, 0, 0);
    rows->addWidget(lblRelayHelp, 0, 1, 1, kLegBoxCount, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i <= kLegBoxCount; ++i) {
        rows->addWidget(txtData[static_cast<std::size_t>(i)], 1, i, Qt::AlignLeft);
        rows->addWidget(lblData[static_cast<std::size_t>(i)], 2, i, Qt::AlignLeft);
    }
    auto* flags = new QVBoxLayout();
    flags->addWidget(chkFreshmen);
    flags->addWidget(chkOverAge);
    flags->addWidget(cmdRegister[kRelayButton], 0, Qt::AlignLeft);
    flags->addStretch(1);
    rows->addLayout(flags, 0, kLegBoxCount + 2, 3, 1);
    rows->setRowMinimumHeight(3, TwipsToPixels(kRowGap));
    rows->addWidget(lblSprintEntry, 4, 0, 1, 2);
    rows->addWidget(txtData[kSprintRunnerBox], 5, 0, Qt::AlignLeft);
    rows->addWidget(txtData[kSprintEntryBox], 5, 1, Qt::AlignLeft);
    rows->addWidget(cmdRegister[kSprintButton], 5, 2, Qt::AlignLeft | Qt::AlignVCenter);
    rows->addWidget(lblData[kSprintRunnerBox], 6, 0, Qt::AlignLeft);
    rows->addWidget(lblData[kSprintEntryBox], 6, 1, 1, 2, Qt::AlignLeft);
    rows->setRowMinimumHeight(7, TwipsToPixels(kRowGap));
    rows->addWidget(lblEntryCancel, 8, 0, 1, 2);
    rows->addWidget(txtData[kCancelEntryBox], 9, 0, Qt::AlignLeft);
    rows->addWidget(cmdRegister[kCancelButton], 9, 1, Qt::AlignLeft | Qt::AlignVCenter);
    rows->addWidget(lblData[kCancelEntryBox], 10, 0, 1, 2, Qt::AlignLeft);
    rows->setColumnStretch(kLegBoxCount + 1, 1);

    auto* networkSlot = new QWidget(picMain);
    networkSlot->setObjectName(QStringLiteral("networkSlot"));
    networkSlot->setFixedSize(
        std::max(TwipsToPixels(kCountRowLeft - kInputAreaMargin - kShapeMargin),
                 lblNetwork->minimumWidth() + gap),
        lblNetwork->minimumHeight());

    auto* input = new QVBoxLayout(picMain);
    const int areaMargin = TwipsToPixels(kInputAreaMargin);
    input->setContentsMargins(areaMargin, areaMargin, areaMargin, areaMargin);
    input->addLayout(rows);
    input->addSpacing(TwipsToPixels(kRowGap));
    input->addWidget(viewOperation, 1);
    input->addLayout(CreateCountRow(networkSlot));

    // Background shape, input area and network label share one place; the
    // network label stays on top at the bottom left, also while the input
    // area is hidden.
    auto* area = new QGridLayout();
    const int shape = TwipsToPixels(kShapeMargin);
    area->setContentsMargins(shape, 0, shape, shape);
    area->addWidget(Shape1, 0, 0);
    auto* inputPlace = new QVBoxLayout();
    inputPlace->setContentsMargins(areaMargin, areaMargin, areaMargin, areaMargin);
    inputPlace->addWidget(picMain);
    area->addLayout(inputPlace, 0, 0);
    auto* networkPlace = new QVBoxLayout();
    const int networkInset = TwipsToPixels(kNetworkLeft);
    networkPlace->setContentsMargins(networkInset, 0, 0, 2 * areaMargin);
    networkPlace->addStretch(1);
    networkPlace->addWidget(lblNetwork, 0, Qt::AlignLeft | Qt::AlignBottom);
    area->addLayout(networkPlace, 0, 0);
    lblNetwork->raise();

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->setMenuBar(menuBar);
    window->addLayout(area);
    window->addLayout(CreateMessageStrip());
    window->setSizeConstraint(QLayout::SetFixedSize);

    SetTabOrder();
}

QLayout* frmICRelayOrder::CreateCountRow(QWidget* networkSlot) {
    auto* counts = new QHBoxLayout();
    counts->setSpacing(TwipsToPixels(90));
    counts->addWidget(networkSlot);
    counts->addWidget(lblEntryData);
    const std::array<QLabel*, 3> numbers = {lblNoUseCount, lblOneUseCount, lblOverUseCount};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        counts->addSpacing(TwipsToPixels(kColumnGap));
        counts->addWidget(lblEntryList[i]);
        counts->addWidget(numbers[i]);
        counts->addWidget(cmdShow[i]);
    }
    counts->addStretch(1);
    return counts;
}

// Under the input area and the network label, over the window's whole width:
// the desk's message line (two lines of text, so that a reason in either
// language fits) over the client library's message label (one line). Their
// texts never widen the window; the whole text is also the tool tip.
QLayout* frmICRelayOrder::CreateMessageStrip() {
    const int lineHeight = lblDeskMessage->fontMetrics().lineSpacing();
    const int frame = 2 * lblDeskMessage->frameWidth() + 4;
    lblDeskMessage->setFixedHeight(2 * lineHeight + frame);
    lblDeskMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblMessage->setFixedHeight(
        std::max(TwipsToPixels(kNetworkHeight), lblMessage->sizeHint().height()));
    lblMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* strip = new QVBoxLayout();
    const int shape = TwipsToPixels(kShapeMargin);
    strip->setContentsMargins(shape, 0, shape, shape);
    strip->setSpacing(TwipsToPixels(kShapeMargin));
    strip->addWidget(lblDeskMessage);
    strip->addWidget(lblMessage);
    return strip;
}

// The order of the input flow: the team code, the legs, the register button
// and the two flags of the relay row, the sprint row, the cancel row, then
// the operation list and the three show buttons under it. Hidden boxes are
// passed over, so that Tab from a team code not yet accepted goes on to the
// sprint row.
void frmICRelayOrder::SetTabOrder() {
    QList<QWidget*> order;
    for (int i = 0; i <= kLegBoxCount; ++i)
        order.append(txtData[static_cast<std::size_t>(i)]);
    order.append(cmdRegister[kRelayButton]);
    order.append(chkFreshmen);
    order.append(chkOverAge);
    order.append(txtData[kSprintRunnerBox]);
    order.append(txtData[kSprintEntryBox]);
    order.append(cmdRegister[kSprintButton]);
    order.append(txtData[kCancelEntryBox]);
    order.append(cmdRegister[kCancelButton]);
    for (QWidget* part : viewOperation->findChildren<QWidget*>())
        if (part->focusPolicy() & Qt::TabFocus)
            order.append(part);
    for (QPushButton* button : cmdShow)
        order.append(button);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmICRelayOrder::ConnectControls() {
    for (std::size_t i = 0; i < txtData.size(); ++i) {
        const int index = static_cast<int>(i);
        connect(txtData[i], &QLineEdit::textChanged, this,
                [this, index](const QString&) { txtData_Change(index); });
        txtData[i]->installEventFilter(this);
    }
    for (std::size_t i = 0; i < cmdRegister.size(); ++i) {
        const int index = static_cast<int>(i);
        connect(cmdRegister[i], &QPushButton::clicked, this,
                [this, index] { cmdRegister_Click(index); });
        connect(cmdShow[i], &QPushButton::clicked, this, [this, index] { cmdShow_Click(index); });
    }
    connect(mnuNetworkConnect, &QAction::triggered, this,
            &frmICRelayOrder::mnuNetworkConnect_Click);
    connect(mnuNetworkDisconnect, &QAction::triggered, this,
            &frmICRelayOrder::mnuNetworkDisconnect_Click);
    connect(mnuNetworkChooseEvent, &QAction::triggered, this,
            &frmICRelayOrder::mnuNetworkChooseEvent_Click);
    connect(mnuFilePrint, &QAction::triggered, this, &frmICRelayOrder::mnuFilePrint_Click);
    connect(mnuFileExport, &QAction::triggered, this, &frmICRelayOrder::mnuFileExport_Click);
    connect(mnuFileMissingOrders, &QAction::triggered, this,
            &frmICRelayOrder::mnuFileMissingOrders_Click);
    connect(mnuEditTeam, &QAction::triggered, this, &frmICRelayOrder::mnuEditTeam_Click);
    connect(mnuEditCancelRelay, &QAction::triggered, this,
            &frmICRelayOrder::mnuEditCancelRelay_Click);
    connect(mnuEditCancelSprint, &QAction::triggered, this,
            &frmICRelayOrder::mnuEditCancelSprint_Click);
}

bool frmICRelayOrder::eventFilter(QObject* watched, QEvent* event) {
    if (mouseFocusFilter(watched, event))
        return true;
    if (event->type() == QEvent::FocusIn) {
        for (std::size_t i = 0; i < txtData.size(); ++i)
            if (watched == txtData[i])
                txtData_GotFocus(static_cast<int>(i));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavro
