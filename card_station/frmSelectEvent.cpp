#include "frmSelectEvent.h"

#include "PhysicalCardData.h"
#include "ScoreDisplayText.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "frmCardpairMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kavro {

namespace {

constexpr quint32 kFrameGrey = 0x00E0E0E0;
// A card that neither event knows: a light red frame, its line in dark red.
constexpr quint32 kUnknownFrame = 0x00D8D8FF;
constexpr quint32 kUnknownText = 0x00000090;
constexpr quint32 kRunnerText = 0x00404040;

// The text on one line of the label's width; the whole text is its tool tip.
void SetFittedText(QLabel* label, const QString& text) {
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
    label->setToolTip(label->text() == text ? QString() : text);
}

} // namespace

frmSelectEvent::frmSelectEvent(QWidget* owner)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("選択してください"));
    setFixedSize(TwipsToPixels(4800), TwipsToPixels(2280));
    if (owner)
        setFont(owner->font());
    Shape1 = new QFrame(this);
    Shape1->setGeometry(TwipsRect(60, 60, 4680, 2160));
    SetBackColor(Shape1, kFrameGrey);
    Label1 = new QLabel(QStringLiteral("カード番号"), this);
    Label1->setGeometry(TwipsRect(240, 180, 1095, 255));
    lblCardNumber = new QLabel(this);
    lblCardNumber->setGeometry(TwipsRect(1320, 180, 1335, 255));
    lblKnownBy = new QLabel(this);
    lblKnownBy->setObjectName(QStringLiteral("lblKnownBy"));
    lblKnownBy->setGeometry(TwipsRect(240, 480, 4320, 255));
    auto* group = new QButtonGroup(this);
    const int lefts[] = {0, 420, 2520};
    for (std::size_t k = 1; k <= 2; ++k) {
        optType[k] =
            new QRadioButton(k == 1 ? QStringLiteral("フットO") : QStringLiteral("スコアO"), this);
        optType[k]->setGeometry(TwipsRect(lefts[k], 840, 1800, 315));
        group->addButton(optType[k]);
        lblRunner[k] = new QLabel(this);
        lblRunner[k]->setObjectName(QStringLiteral("lblRunner%1").arg(k));
        lblRunner[k]->setGeometry(TwipsRect(lefts[k] + 240, 1170, 1800, 255));
        SetForeColor(lblRunner[k], kRunnerText);
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(TwipsRect(1875, 1620, 1035, 375));
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectEvent::cmdOK_Click);
    if (owner)
        PlaceOnOwner(*owner);
}

void frmSelectEvent::PlaceOnOwner(const QWidget& owner) {
    // Centred on the owner; a dialog that opens while others still wait is
    // moved down and right by one step per waiting dialog, so none hides another.
    int waiting = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* other = qobject_cast<const frmSelectEvent*>(widget);
        waiting += other != nullptr && other != this && other->isVisible() ? 1 : 0;
    }
    const int step = TwipsToPixels(kCascadeStepTwips) * (waiting % kCascadeSteps);
    move(owner.geometry().center() - rect().center() + QPoint(step, step));
}

void frmSelectEvent::DataSet(PhysicalCardDataPtr aPhysicalCard, frmCardpairMain* aParentForm) {
    aPhysicalCard_ = std::move(aPhysicalCard);
    aParentForm_ = aParentForm;
    lblCardNumber->setText(
        aPhysicalCard_ ? aPhysicalCard_->CardNumberText(ScoreDisplayText::kCardNumberPicture)
                       : QString());
    if (aPhysicalCard_ && aParentForm_)
        ShowOwners(aParentForm_->OwnersOfCard(aPhysicalCard_->CardNumber()),
                   aParentForm_->PageOnShow());
}

// Which events know the card, and the choice made already: the one event
// that knows it, or for a card of both the event of the page on show.
void frmSelectEvent::ShowOwners(const CardOwners& owners, int pageOnShow) {
    const QString notKnown = ResourceText(QStringLiteral("RES_SELECT_NOT_KNOWN"));
    SetFittedText(lblRunner[1], owners.foot ? owners.footRunners : notKnown);
    SetFittedText(lblRunner[2], owners.score ? owners.scoreRunner : notKnown);
    QString known;
    if (owners.foot && owners.score) {
        known = ResourceText(QStringLiteral("RES_SELECT_KNOWN_BOTH"));
        defaultChoice_ = pageOnShow == 2 ? 2 : 1;
    } else if (owners.foot || owners.score) {
        defaultChoice_ = owners.foot ? 1 : 2;
        known = ResourceText(QStringLiteral("RES_SELECT_KNOWN_ONE"));
        if (known.contains(QStringLiteral("%1")))
            known = known.arg(optType[static_cast<std::size_t>(defaultChoice_)]->text());
    } else {
        known = ResourceText(QStringLiteral("RES_SELECT_KNOWN_NONE"));
        defaultChoice_ = 0;
    }
    const bool unknown = !owners.foot && !owners.score;
    SetBackColor(Shape1, unknown ? kUnknownFrame : kFrameGrey);
    SetForeColor(lblKnownBy, unknown ? kUnknownText : 0);
    QFont font = lblKnownBy->font();
    font.setBold(unknown);
    lblKnownBy->setFont(font);
    SetFittedText(lblKnownBy, known);
    if (defaultChoice_ != 0)
        optType[static_cast<std::size_t>(defaultChoice_)]->setChecked(true);
}

void frmSelectEvent::cmdOK_Click() {
    int decision = 0;
    if (optType[1]->isChecked())
        decision = 1;
    else if (optType[2]->isChecked())
        decision = 2;
    if (decision == 0)
        return;
    answered_ = true;
    if (aParentForm_)
        aParentForm_->ManageCardData(aPhysicalCard_, decision);
    close();
}

void frmSelectEvent::CloseWithOwner() {
    ownerClosing_ = true;
    close();
}

// Return takes the choice; Escape puts the question away, the readout kept
// pending in the journal (a readout that is not in it stays here).
void frmSelectEvent::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!optType[1]->isChecked() && !optType[2]->isChecked())
            PlatformBeep();
        cmdOK_Click();
        return;
    case Qt::Key_Escape:
        if (journalEntry_ != 0)
            close();
        else
            PlatformBeep();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmSelectEvent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QRadioButton* chosen = optType[2]->isChecked() ? optType[2] : optType[1];
    chosen->setFocus(Qt::OtherFocusReason);
}

void frmSelectEvent::closeEvent(QCloseEvent* event) {
    // A readout that is in no journal is not given up while the station runs.
    if (!answered_ && !ownerClosing_ && journalEntry_ == 0 && aParentForm_) {
        PlatformBeep();
        event->ignore();
        return;
    }
    aParentForm_ = nullptr;
    aPhysicalCard_.reset();
    event->accept();
}

} // namespace kavro
