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
#include "TextResources.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

namespace kavro {

namespace {

// In the fourth place of a team code this character switches the check digit test off: "012*"
// names team 12 without a comparison.
const QChar kSkipCheckDigit = u'*';

// The value of a decimal digit, 0 for any other character.
int DigitValue(QChar character) {
    // Just the ASCII digits 0 to 9 count. A letter or a digit of another script gives 0 and is not
    // refused here, so what turns a bad code away is the check digit or the team lookup.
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

// The feedback on a code goes as soon as the code changes; what the new code
// gives is said anew.
void frmICRelayOrder::txtData_Change(int index) {
    // The boxes are told apart by index: 0 is the team code, 1 to 4 the legs, 5 and 6 the sprint
    // row, and the last branch takes box 7. The order of the tests matters, because "index <=
    // kLegBoxCount" means a leg only once 0 has been dealt with.
    if (index < 0 || index >= static_cast<int>(txtData.size()))
        return;
    // The old feedback is cleared before the new code is examined; cleared afterwards, it would
    // take the new message with it.
    if (FeedbackIsAbout(index))
        ClearDeskMessage();
    lblData[static_cast<std::size_t>(index)]->setText(QString());
    // The mark has to be lifted here, since UpdateLegUseMarks passes over a box marked Rejected
    // and a corrected leg would otherwise stay red.
    MarkBox(index, BoxMark::None);
    if (txtData[static_cast<std::size_t>(index)]->text().size() != kCodeLength) {
        // A leg code that is no longer complete can also free another leg. If legs 1 and 3 both
        // gave entry 12 and leg 3 is being changed, the marks are worked out again so that leg 1
        // loses its orange unless another runner uses the entry.
        TextLengthChanged(index);
        if (index >= 1 && index <= kLegBoxCount)
            UpdateLegUseMarks();
    } else if (index == 0) {
        TeamCodeEntered();
    } else if (index <= kLegBoxCount) {
        LegEntryEntered(index);
    } else if (index == kSprintRunnerBox) {
        SprintRunnerEntered();
    } else if (index == kSprintEntryBox) {
        SprintEntryEntered();
    } else {
        CancelEntryEntered();
    }
    // This runs after every branch, because the code just examined may have cleared the message
    // while another box is still orange.
    ShowUseNoticeOfMarkedBoxes();
}

// Handles a box whose text is not four characters long. Changing a head box (0, 5 or 7) takes back
// what its accepted code revealed; changing a leg or the sprint entry affects just that box and,
// for a leg, the freshmen flag.
void frmICRelayOrder::TextLengthChanged(int index) {
    auto resetRowOf = [this](int button, int headBox) {
        // A visible register button is the sign that the head code was accepted. While a first
        // code is being typed the button is hidden, so the keystrokes reset nothing. isHidden()
        // reports the explicit hide and does not depend on the window itself being on screen.
        if (cmdRegister[static_cast<std::size_t>(button)]->isHidden())
            return;
        ResetInputs();
        lblData[static_cast<std::size_t>(headBox)]->setText(QString());
    };
    if (index == 0) {
        resetRowOf(kRelayButton, 0);
    } else if (index <= kLegBoxCount) {
        lblData[static_cast<std::size_t>(index)]->setText(QString());
        // The freshmen flag needs the age of each leg, so it cannot stand while one leg is
        // incomplete. ComputeTeamFlags sets it again when the last leg is entered.
        chkFreshmen->setChecked(false);
    } else if (index == kSprintRunnerBox) {
        resetRowOf(kSprintButton, kSprintRunnerBox);
    } else if (index == kSprintEntryBox) {
        lblData[kSprintEntryBox]->setText(QString());
    } else {
        resetRowOf(kCancelButton, kCancelEntryBox);
    }
}

// Checks a code without touching the window. The order decides the reason given: length, check
// digit, team lookup, then the number of legs. A team that is too long is returned together with
// its reason, so that RejectCode can quote its number of legs.
frmICRelayOrder::TeamCodeCheck frmICRelayOrder::CheckTeamCode(const QString& code) const {
    if (code.size() != kCodeLength || mRelayTeamList == nullptr)
        return {nullptr, RejectReason::UnknownTeam};
    const int d1 = DigitValue(code[0]);
    const int d2 = DigitValue(code[1]);
    const int d3 = DigitValue(code[2]);
    // The digits are weighted 1, 2 and 3 and the last digit of the sum must match. For "1234" the
    // sum is 1 + 4 + 9 = 14, which ends in 4, so the code is accepted; "1235" is a wrong check
    // digit.
    if (code[3] != kSkipCheckDigit && (d1 + 2 * d2 + 3 * d3) % 10 != DigitValue(code[3]))
        return {nullptr, RejectReason::WrongCheckDigit};
    // The key is built from the number, so leading zeros drop out: "0128" looks up RELAY_TEAM_12.
    RelayTeamPtr team =
        mRelayTeamList->RelayTeam(kTeamKeyPrefix + QString::number(d1 * 100 + d2 * 10 + d3));
    if (!team)
        return {nullptr, RejectReason::UnknownTeam};
    // The window has four leg boxes: a longer team would reach into the boxes
    // of the other rows, so it cannot be registered here.
    if (team->MemberCount() > kLegBoxCount)
        return {std::move(team), RejectReason::TooManyLegs};
    return {std::move(team), RejectReason::None};
}

// Gives the team only for a code accepted without a reason. A team with too many legs comes back
// as null here, so its members are not matched to the leg boxes.
RelayTeamPtr frmICRelayOrder::TeamFromCode(const QString& code) const {
    TeamCodeCheck check = CheckTeamCode(code);
    return check.reason == RejectReason::None ? std::move(check.team) : nullptr;
}

// Takes back everything that a head code reveals, in all three rows. The head boxes 0, 5 and 7
// keep their text, because one of them holds the code being typed or just rejected.
void frmICRelayOrder::ResetInputs() {
    for (int i = 1; i <= kLegBoxCount; ++i) {
        // The box is hidden before it is emptied, so that a pass over the leg marks started by the
        // text change skips it.
        txtData[static_cast<std::size_t>(i)]->hide();
        txtData[static_cast<std::size_t>(i)]->setText(QString());
        lblData[static_cast<std::size_t>(i)]->setText(QString());
    }
    txtData[kSprintEntryBox]->hide();
    txtData[kSprintEntryBox]->setText(QString());
    lblData[kSprintEntryBox]->setText(QString());
    for (int i = 1; i <= kLegBoxCount; ++i)
        MarkBox(i, BoxMark::None);
    MarkBox(kSprintEntryBox, BoxMark::None);
    for (QPushButton* button : cmdRegister)
        button->hide();
    chkFreshmen->setChecked(false);
    chkFreshmen->hide();
    chkOverAge->setChecked(false);
    chkOverAge->hide();
}

// Null means either no entry store or no such entry, and callers treat both as an unknown entry.
// The length is not tested here; the leg comparisons test it before they call.
EntryItemPtr frmICRelayOrder::EntryOfBox(int index) const {
    if (!mEntryData)
        return nullptr;
    return mEntryData->EntryItem(EntryKeyOfText(txtData[static_cast<std::size_t>(index)]->text()));
}

// The text goes into the key as typed, unlike team and entry codes, which are turned into numbers
// first: "1203" looks up RUNNER_1203 and a leading zero would stay in the key.
RunnerPtr frmICRelayOrder::SprintRunnerOfBox() const {
    return mRunnerList ? mRunnerList->Runner(kRunnerKeyPrefix + txtData[kSprintRunnerBox]->text())
                       : nullptr;
}

RunnerPtr frmICRelayOrder::RunnerOfBox(int index) const {
    if (index == kSprintEntryBox)
        return SprintRunnerOfBox();
    // The team is read from box 0 each time and not remembered, so the runner always fits the code
    // on show. Leg boxes are numbered like the legs, so the index serves as the member number.
    const RelayTeamPtr team = TeamFromCode(txtData[0]->text());
    return team ? team->Member(index) : nullptr;
}

void frmICRelayOrder::RejectCode(int index, RejectReason reason) {
    PlatformBeep();
    QLineEdit* box = txtData[static_cast<std::size_t>(index)];
    box->setSelection(0, kCodeLength);
    MarkBox(index, BoxMark::Rejected);
    // The number of legs matters for one reason only, so the team is looked up again just for that
    // case.
    int legs = 0;
    if (reason == RejectReason::TooManyLegs)
        if (const RelayTeamPtr team = CheckTeamCode(box->text()).team)
            legs = team->MemberCount();
    ShowBoxFeedback(DeskMessageKind::Rejection, RejectReasonText(reason, box->text(), legs), index);
}

void frmICRelayOrder::TeamCodeEntered() {
    const TeamCodeCheck check = CheckTeamCode(txtData[0]->text());
    if (check.reason != RejectReason::None) {
        // The rejection is tied to box 0, which ResetInputs leaves alone, so its message and red
        // mark outlast the emptying of the other boxes.
        RejectCode(0, check.reason);
        ResetInputs();
        return;
    }
    const RelayTeamPtr& team = check.team;
    ClearDeskMessage();
    lblData[0]->setText(team->TeamName());
    const int legs = team->MemberCount();
    for (int i = 1; i <= kLegBoxCount; ++i) {
        // Legs of a team accepted before stay hidden when this team has fewer.
        txtData[static_cast<std::size_t>(i)]->setVisible(i <= legs);
        lblData[static_cast<std::size_t>(i)]->setVisible(i <= legs);
    }
    // Showing the button also arms TextLengthChanged: from now on a change in the length of the
    // team code resets the inputs.
    cmdRegister[kRelayButton]->show();
    chkFreshmen->show();
    chkOverAge->show();
    TrySetFocus(txtData[1]);
}

void frmICRelayOrder::LegEntryEntered(int index) {
    const EntryItemPtr entry = EntryOfBox(index);
    if (!entry) {
        RejectCode(index, RejectReason::UnknownEntry);
        return;
    }
    lblData[static_cast<std::size_t>(index)]->setText(EntryCaption(*entry));
    // NoteEntryUse marks this box and gives the reason; UpdateLegUseMarks then brings the other
    // legs into line, such as an earlier leg that now shares its entry.
    NoteEntryUse(index, *entry);
    UpdateLegUseMarks();
    // The last leg is box 4 or the one before a hidden box: with a team of three, box 4 is hidden
    // and box 3 is the last. Box 4 is tested first because box 5 belongs to the sprint row.
    const bool lastLeg =
        index == kLegBoxCount || txtData[static_cast<std::size_t>(index + 1)]->isHidden();
    if (!lastLeg) {
        // Before the last leg the flag is only ever ticked, as one runner older than 4 is enough.
        // The last leg works out both flags afresh.
        if (entry->Age() > 4)
            chkOverAge->setChecked(true);
        TrySetFocus(txtData[static_cast<std::size_t>(index + 1)]);
        return;
    }
    ComputeTeamFlags(index);
    TrySetFocus(cmdRegister[kRelayButton]);
}

// Freshmen needs an age of exactly 1 on each leg, over-age a single leg above 4. Ages 1, 1, 1 give
// freshmen; ages 1, 5, 1 give over-age only.
void frmICRelayOrder::ComputeTeamFlags(int lastLeg) {
    bool freshmen = true;
    bool overAge = false;
    for (int leg = 1; leg <= lastLeg; ++leg) {
        const EntryItemPtr entry = EntryOfBox(leg);
        // An unknown leg rules out freshmen and ends the count; over-age then rests on the legs
        // before it.
        if (!entry) {
            freshmen = false;
            break;
        }
        if (entry->Age() != 1)
            freshmen = false;
        if (entry->Age() > 4)
            overAge = true;
    }
    // Both boxes are overwritten, including ticks set by hand before the last leg was entered.
    chkFreshmen->setChecked(freshmen);
    chkOverAge->setChecked(overAge);
}

void frmICRelayOrder::SprintRunnerEntered() {
    const RunnerPtr runner = SprintRunnerOfBox();
    if (!runner) {
        RejectCode(kSprintRunnerBox, RejectReason::UnknownRunner);
        ResetInputs();
        return;
    }
    ClearDeskMessage();
    lblData[kSprintRunnerBox]->setText(runner->DisplayName());
    txtData[kSprintEntryBox]->show();
    lblData[kSprintEntryBox]->show();
    cmdRegister[kSprintButton]->show();
    TrySetFocus(txtData[kSprintEntryBox]);
}

void frmICRelayOrder::SprintEntryEntered() {
    const EntryItemPtr entry = EntryOfBox(kSprintEntryBox);
    if (!entry) {
        RejectCode(kSprintEntryBox, RejectReason::UnknownEntry);
        return;
    }
    lblData[kSprintEntryBox]->setText(EntryCaption(*entry));
    // The sprint box is compared with other runners' use of the entry but not with the leg boxes.
    NoteEntryUse(kSprintEntryBox, *entry);
    TrySetFocus(cmdRegister[kSprintButton]);
}

void frmICRelayOrder::CancelEntryEntered() {
    const EntryItemPtr entry = EntryOfBox(kCancelEntryBox);
    if (!entry) {
        RejectCode(kCancelEntryBox, RejectReason::UnknownEntry);
        return;
    }
    ClearDeskMessage();
    lblData[kCancelEntryBox]->setText(EntryCaption(*entry));
    // This row has no second box, so a known entry leads straight to its button.
    cmdRegister[kCancelButton]->show();
    TrySetFocus(cmdRegister[kCancelButton]);
}

// The over-use marks of the leg boxes: a leg whose entry another runner uses,
// or that another leg gives too, is marked; marks of rejected codes stay.
void frmICRelayOrder::UpdateLegUseMarks() {
    const RelayTeamPtr team = TeamFromCode(txtData[0]->text());
    for (int leg = 1; leg <= kLegBoxCount; ++leg) {
        // A hidden box is not part of the team, and a rejected code has no entry whose use could
        // be judged.
        if (txtData[static_cast<std::size_t>(leg)]->isHidden() ||
            mBoxMarks[static_cast<std::size_t>(leg)] == BoxMark::Rejected)
            continue;
        const EntryItemPtr entry =
            txtData[static_cast<std::size_t>(leg)]->text().size() == kCodeLength ? EntryOfBox(leg)
                                                                                 : nullptr;
        const RunnerPtr runner = team ? team->Member(leg) : nullptr;
        // Without a team the runner id is empty, so use by any runner counts as use by another.
        const bool overUse =
            entry && (!OtherRunnerOf(*entry, runner ? runner->ObjectId() : QString()).isEmpty() ||
                      LegWithSameEntry(leg) != 0);
        MarkBox(leg, overUse ? BoxMark::OverUse : BoxMark::None);
    }
}

// Says so when the entry of the box is used by a runner other than the one it
// is being registered for, or is given for another leg too.
void frmICRelayOrder::NoteEntryUse(int index, const clsEntryItem& entry) {
    const RunnerPtr runner = RunnerOfBox(index);
    const QString runnerId = runner ? runner->ObjectId() : QString();
    const QString number = txtData[static_cast<std::size_t>(index)]->text();
    // For the sprint entry box this stays 0, which leaves just the test for another runner.
    const int otherLeg = index <= kLegBoxCount ? LegWithSameEntry(index) : 0;
    const QString otherRunner = OtherRunnerOf(entry, runnerId);
    if (otherLeg != 0) {
        MarkBox(index, BoxMark::OverUse);
        // The lower leg is named first whichever was scanned last, so legs 3 and 1 read as 1 and
        // 3. Both boxes are passed on, so that a change to either one ends the notice.
        ShowBoxFeedback(DeskMessageKind::Notice,
                        ResourceText(QStringLiteral("RES_MESSAGE_ENTRY_ON_TWO_LEGS"))
                            .arg(number)
                            .arg(std::min(index, otherLeg))
                            .arg(std::max(index, otherLeg)),
                        index, otherLeg);
    } else if (!otherRunner.isEmpty()) {
        MarkBox(index, BoxMark::OverUse);
        ShowBoxFeedback(
            DeskMessageKind::Notice,
            ResourceText(QStringLiteral("RES_MESSAGE_ENTRY_IN_USE")).arg(number, otherRunner),
            index);
    } else if (mDeskMessageKind == DeskMessageKind::Rejection) {
        // This box's own feedback went in txtData_Change, so a rejection still on show is about
        // another box. It gives way to the accepted code, while a notice stays.
        ClearDeskMessage();
    }
}

// The number and name of a runner other than runnerId that uses the entry,
// or "" when there is none.
QString frmICRelayOrder::OtherRunnerOf(const clsEntryItem& entry, const QString& runnerId) const {
    const KeyedList<QString>& related = entry.RelatedRunnerObjectIdList();
    for (auto it = related.begin(); it != related.end(); ++it) {
        const QString& id = it.key();
        // The runner's own relation is no conflict, so an entry can be registered again for the
        // same runner. Cancel markers in the list do not stand for runners.
        if (id == runnerId || clsEntryItem::IsCancelMarker(id))
            continue;
        const RunnerPtr runner = mRunnerList ? mRunnerList->Runner(id) : nullptr;
        // A runner missing from the list is given by its bare id, because callers take an empty
        // result to mean that nobody else uses the entry.
        return runner ? runner->RunnerNumberToString(QStringLiteral("(000)")) + u' ' +
                            runner->DisplayName()
                      : id;
    }
    return QString();
}

// Another visible leg whose box gives the same entry, or 0.
int frmICRelayOrder::LegWithSameEntry(int index) const {
    const EntryItemPtr entry = EntryOfBox(index);
    if (!entry)
        return 0;
    for (int leg = 1; leg <= kLegBoxCount; ++leg) {
        const QLineEdit* box = txtData[static_cast<std::size_t>(leg)];
        // The entries found are compared, not the texts, and an incomplete box never matches. If
        // several legs share the entry, the lowest other leg is returned.
        if (leg != index && !box->isHidden() && box->text().size() == kCodeLength &&
            EntryOfBox(leg) == entry)
            return leg;
    }
    return 0;
}

} // namespace kavro
