// Code input of the relay order window: what each box holds, how a code is
// recognised, what is shown under it and where the focus goes next.

#include "frmICRelayOrder.h"

#include "DataSystem.h"
#include "FontHelpers.h"
#include "NumberText.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "TextHelpers.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace kavro {

namespace {

constexpr int kCodeLength = 4;
const QChar kSkipCheckDigit = u'*';

// The value of a decimal digit, 0 for any other character.
int DigitValue(QChar character) {
    const char16_t code = character.unicode();
    return code >= u'0' && code <= u'9' ? code - u'0' : 0;
}

// "ENTRY_" and the number of the text (read leniently) in its shortest
// decimal form: "0012" gives ENTRY_12.
QString EntryKeyOfText(const QString& text) {
    return clsEntryItem::kObjectIdPrefix +
           QString::number(ReadNumber(text), 'g', QLocale::FloatingPointShortest);
}

// The runner's name without blanks, a space and the age.
QString EntryCaption(const clsEntryItem& entry) {
    return RemoveSpaces(entry.RunnerName1()) + u' ' + QString::number(entry.Age());
}

} // namespace

void frmICRelayOrder::txtData_GotFocus(int index) {
    if (index < 0 || index >= static_cast<int>(txtData.size()))
        return;
    QLineEdit* box = txtData[static_cast<std::size_t>(index)];
    box->setSelection(0, static_cast<int>(box->text().size()));
}

void frmICRelayOrder::txtData_Change(int index) {
    if (index < 0 || index >= static_cast<int>(txtData.size()))
        return;
    lblData[static_cast<std::size_t>(index)]->setText(QString());
    if (txtData[static_cast<std::size_t>(index)]->text().size() != kCodeLength) {
        TextLengthChanged(index);
        return;
    }
    if (index == 0)
        TeamCodeEntered();
    else if (index <= kLegBoxCount)
        LegEntryEntered(index);
    else if (index == kSprintRunnerBox)
        SprintRunnerEntered();
    else if (index == kSprintEntryBox)
        SprintEntryEntered();
    else
        CancelEntryEntered();
}

void frmICRelayOrder::TextLengthChanged(int index) {
    auto resetRowOf = [this](int button, int headBox) {
        if (cmdRegister[static_cast<std::size_t>(button)]->isHidden())
            return;
        ResetInputs();
        lblData[static_cast<std::size_t>(headBox)]->setText(QString());
    };
    if (index == 0) {
        resetRowOf(kRelayButton, 0);
    } else if (index <= kLegBoxCount) {
        lblData[static_cast<std::size_t>(index)]->setText(QString());
        chkFreshmen->setChecked(false);
    } else if (index == kSprintRunnerBox) {
        resetRowOf(kSprintButton, kSprintRunnerBox);
    } else if (index == kSprintEntryBox) {
        lblData[kSprintEntryBox]->setText(QString());
    } else {
        resetRowOf(kCancelButton, kCancelEntryBox);
    }
}

RelayTeamPtr frmICRelayOrder::TeamFromCode(const QString& code) const {
    if (code.size() != kCodeLength || mRelayTeamList == nullptr)
        return nullptr;
    const int d1 = DigitValue(code[0]);
    const int d2 = DigitValue(code[1]);
    const int d3 = DigitValue(code[2]);
    if (code[3] != kSkipCheckDigit && (d1 + 2 * d2 + 3 * d3) % 10 != DigitValue(code[3]))
        return nullptr;
    RelayTeamPtr team =
        mRelayTeamList->RelayTeam(kTeamKeyPrefix + QString::number(d1 * 100 + d2 * 10 + d3));
    // The window has four leg boxes: a longer team would reach into the boxes
    // of the other rows, so it cannot be registered here.
    if (team && team->MemberCount() > kLegBoxCount)
        return nullptr;
    return team;
}

void frmICRelayOrder::ResetInputs() {
    for (int i = 1; i <= kLegBoxCount; ++i) {
        txtData[static_cast<std::size_t>(i)]->hide();
        txtData[static_cast<std::size_t>(i)]->setText(QString());
        lblData[static_cast<std::size_t>(i)]->setText(QString());
    }
    txtData[kSprintEntryBox]->hide();
    txtData[kSprintEntryBox]->setText(QString());
    lblData[kSprintEntryBox]->setText(QString());
    for (QPushButton* button : cmdRegister)
        button->hide();
    chkFreshmen->setChecked(false);
    chkFreshmen->hide();
    chkOverAge->setChecked(false);
    chkOverAge->hide();
}

EntryItemPtr frmICRelayOrder::EntryOfBox(int index) const {
    if (!mEntryData)
        return nullptr;
    return mEntryData->EntryItem(EntryKeyOfText(txtData[static_cast<std::size_t>(index)]->text()));
}

RunnerPtr frmICRelayOrder::SprintRunnerOfBox() const {
    return mRunnerList ? mRunnerList->Runner(kRunnerKeyPrefix + txtData[kSprintRunnerBox]->text())
                       : nullptr;
}

void frmICRelayOrder::RejectCode(int index) {
    PlatformBeep();
    txtData[static_cast<std::size_t>(index)]->setSelection(0, kCodeLength);
}

void frmICRelayOrder::TeamCodeEntered() {
    const RelayTeamPtr team = TeamFromCode(txtData[0]->text());
    if (!team) {
        RejectCode(0);
        ResetInputs();
        return;
    }
    lblData[0]->setText(team->TeamName());
    const int legs = team->MemberCount();
    for (int i = 1; i <= kLegBoxCount; ++i) {
        // Legs of a team accepted before stay hidden when this team has fewer.
        txtData[static_cast<std::size_t>(i)]->setVisible(i <= legs);
        lblData[static_cast<std::size_t>(i)]->setVisible(i <= legs);
    }
    cmdRegister[kRelayButton]->show();
    chkFreshmen->show();
    chkOverAge->show();
    TrySetFocus(txtData[1]);
}

void frmICRelayOrder::LegEntryEntered(int index) {
    const EntryItemPtr entry = EntryOfBox(index);
    if (!entry) {
        RejectCode(index);
        return;
    }
    lblData[static_cast<std::size_t>(index)]->setText(EntryCaption(*entry));
    const bool lastLeg =
        index == kLegBoxCount || txtData[static_cast<std::size_t>(index + 1)]->isHidden();
    if (!lastLeg) {
        if (entry->Age() > 4)
            chkOverAge->setChecked(true);
        TrySetFocus(txtData[static_cast<std::size_t>(index + 1)]);
        return;
    }
    ComputeTeamFlags(index);
    TrySetFocus(cmdRegister[kRelayButton]);
}

void frmICRelayOrder::ComputeTeamFlags(int lastLeg) {
    bool freshmen = true;
    bool overAge = false;
    for (int leg = 1; leg <= lastLeg; ++leg) {
        const EntryItemPtr entry = EntryOfBox(leg);
        if (!entry) {
            freshmen = false;
            break;
        }
        if (entry->Age() != 1)
            freshmen = false;
        if (entry->Age() > 4)
            overAge = true;
    }
    chkFreshmen->setChecked(freshmen);
    chkOverAge->setChecked(overAge);
}

void frmICRelayOrder::SprintRunnerEntered() {
    const RunnerPtr runner = SprintRunnerOfBox();
    if (!runner) {
        RejectCode(kSprintRunnerBox);
        ResetInputs();
        return;
    }
    lblData[kSprintRunnerBox]->setText(runner->DisplayName());
    txtData[kSprintEntryBox]->show();
    lblData[kSprintEntryBox]->show();
    cmdRegister[kSprintButton]->show();
    TrySetFocus(txtData[kSprintEntryBox]);
}

void frmICRelayOrder::SprintEntryEntered() {
    const EntryItemPtr entry = EntryOfBox(kSprintEntryBox);
    if (!entry) {
        RejectCode(kSprintEntryBox);
        return;
    }
    lblData[kSprintEntryBox]->setText(EntryCaption(*entry));
    TrySetFocus(cmdRegister[kSprintButton]);
}

void frmICRelayOrder::CancelEntryEntered() {
    const EntryItemPtr entry = EntryOfBox(kCancelEntryBox);
    if (!entry) {
        RejectCode(kCancelEntryBox);
        return;
    }
    lblData[kCancelEntryBox]->setText(EntryCaption(*entry));
    cmdRegister[kCancelButton]->show();
    TrySetFocus(cmdRegister[kCancelButton]);
}

} // namespace kavro
