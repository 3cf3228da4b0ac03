/*
 * Shows a small fixed-size dialog that asks which of two events, numbered 1 and 2, a card readout
 * goes to. DataSet supplies the readout and the window that takes the answer, and cmdOK_Click
 * passes the readout and the chosen number to that window. Closing, by OK or from the title bar,
 * drops both, so DataSet has to run again before the dialog can give another answer.
 */
#include "frmSelectEvent.h"

#include "PhysicalCardData.h"
#include "ScoreDisplayText.h"
#include "WindowHelpers.h"
#include "frmCardpairMain.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kavro {

frmSelectEvent::frmSelectEvent(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("選択してください"));
    setFixedSize(TwipsToPixels(3930), TwipsToPixels(1650));
    auto* shape = new QFrame(this);
    shape->setGeometry(TwipsRect(60, 60, 3795, 1515));
    SetBackColor(shape, 0x00E0E0E0);
    Label1 = new QLabel(QStringLiteral("カード番号"), this);
    Label1->setGeometry(TwipsRect(240, 240, 1095, 255));
    lblCardNumber = new QLabel(this);
    lblCardNumber->setGeometry(TwipsRect(1320, 240, 1335, 255));
    // The group is exclusive by Qt's default, so at most one button is checked and cmdOK_Click can
    // test them in turn.
    auto* group = new QButtonGroup(this);
    optType[1] = new QRadioButton(QStringLiteral("フットO"), this);
    optType[1]->setGeometry(TwipsRect(420, 600, 1095, 315));
    optType[2] = new QRadioButton(QStringLiteral("スコアO"), this);
    optType[2]->setGeometry(TwipsRect(1560, 600, 1095, 315));
    group->addButton(optType[1]);
    group->addButton(optType[2]);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(TwipsRect(1440, 1080, 1035, 375));
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectEvent::cmdOK_Click);
    if (owner)
        PlaceOnOwner(*owner);
}

void frmSelectEvent::PlaceOnOwner(const QWidget& owner) {
    // Centred on the owner; a dialog that opens while others still wait is
    // moved down and right by one step per waiting dialog, so none hides another.
    int waiting = 0;
    for (const frmSelectEvent* other :
         owner.findChildren<frmSelectEvent*>(Qt::FindDirectChildrenOnly))
        waiting += other != this && other->isVisible() ? 1 : 0;
    // With two dialogs waiting the offset is two steps; with eight, 8 % 8 is 0 and the cascade
    // starts again at the centre, which bounds the drift.
    const int step = TwipsToPixels(kCascadeStepTwips) * (waiting % kCascadeSteps);
    move(owner.geometry().center() - rect().center() + QPoint(step, step));
}

void frmSelectEvent::DataSet(PhysicalCardDataPtr aPhysicalCard, frmCardpairMain* aParentForm) {
    aPhysicalCard_ = std::move(aPhysicalCard);
    aParentForm_ = aParentForm;
    lblCardNumber->setText(
        aPhysicalCard_ ? aPhysicalCard_->CardNumberText(ScoreDisplayText::kCardNumberPicture)
                       : QString());
}

void frmSelectEvent::cmdOK_Click() {
    int decision = 0;
    if (optType[1]->isChecked())
        decision = 1;
    else if (optType[2]->isChecked())
        decision = 2;
    // Neither button starts checked, so OK without a choice keeps the dialog open with its
    // readout.
    if (decision == 0)
        return;
    if (aParentForm_)
        aParentForm_->ManageCardData(aPhysicalCard_, decision);
    // Must follow ManageCardData, because closeEvent clears the readout that call passes on.
    close();
}

void frmSelectEvent::closeEvent(QCloseEvent* event) {
    aParentForm_ = nullptr;
    aPhysicalCard_.reset();
    event->accept();
}

} // namespace kavro
