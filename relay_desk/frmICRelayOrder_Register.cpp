// The three register buttons: a completed input row becomes runner changes,
// an entry command and an operation log line, committed at once.

#include "frmICRelayOrder.h"

#include "ChangesData.h"
#include "DataSystem.h"
#include "FontHelpers.h"
#include "NumberText.h"
#include "OperationLog.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "TextHelpers.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace kavro {

namespace {

// Each button handler first resolves all the codes of its row and returns at the first one that
// fails, with nothing queued. Only then does it queue changes in mChangesData and add its command
// and log line through mEntryData. CommitRegistration sends the queue, and its result decides
// whether FinishRegistration empties the row or the typed codes stay. The handlers share one
// queue, so new checks belong before the first queued change; otherwise a rejected row would leave
// changes behind for the next press.
const QString kMemberSeparator = QStringLiteral("  ");

// Appends one value per name: `value` for the field itself, the team's
// present value for every other field. True when the field was among the names.
template <typename CurrentValue>
bool FlagValues(const QStringList& names, const QString& field, bool value,
                CurrentValue currentValue, QList<bool>& values) {
    bool found = false;
    for (const QString& name : names) {
        if (name == field) {
            values.append(value);
            found = true;
        } else {
            values.append(currentValue(name));
        }
    }
    // On false, `values` matches the names as given, so the caller has to append the field's name
    // and its value together. Names {X} without the field give one value; after the caller's two
    // appends both lists hold two items.
    return found;
}

} // namespace

void frmICRelayOrder::cmdRegister_Click(int index) {
    // The handlers use these three pointers without testing them again, so a press while one is
    // missing is ignored here.
    if (!mClientSystem || !mEntryData || mChangesData == nullptr)
        return;
    if (index == kRelayButton)
        RegisterRelayOrder();
    else if (index == kSprintButton)
        RegisterSprintEntry();
    else if (index == kCancelButton)
        RegisterEntryCancel();
}

void frmICRelayOrder::RegisterRelayOrder() {
    const TeamCodeCheck check = CheckTeamCode(txtData[0]->text());
    if (check.reason != RejectReason::None) {
        RejectCode(0, check.reason);
        // A rejected team code resets the inputs, while a rejected leg below leaves the row
        // standing so that just that leg has to be corrected.
        ResetInputs();
        TrySetFocus(txtData[0]);
        return;
    }
    const RelayTeamPtr& team = check.team;
    const int legs = team->MemberCount();
    // Indexed by leg number, which is also the number of the leg's box; box 0 holds the team code.
    // Three legs give four slots, with slot 0 left null, and AddRelayEntryCommand receives the
    // vector in this layout.
    std::vector<EntryItemPtr> members(static_cast<std::size_t>(legs) + 1);
    const bool freshmen = chkFreshmen->isChecked();
    const bool overAge = chkOverAge->isChecked();
    // Every leg is resolved before the first runner is changed. An unknown entry in leg 3
    // therefore returns with nothing queued for legs 1 and 2.
    for (int leg = 1; leg <= legs; ++leg) {
        EntryItemPtr entry = EntryOfBox(leg);
        if (!entry) {
            RejectCode(leg, RejectReason::UnknownEntry);
            TrySetFocus(txtData[static_cast<std::size_t>(leg)]);
            return;
        }
        members[static_cast<std::size_t>(leg)] = std::move(entry);
    }

    QString memberText;
    for (int leg = 1; leg <= legs; ++leg) {
        const RunnerPtr runner = team->Member(leg);
        // A leg without a runner adds no changes and no name to the log text, but its entry stays
        // in `members` and still goes into the command.
        if (!runner)
            continue;
        const clsEntryItem& entry = *members[static_cast<std::size_t>(leg)];
        CopyEntryToRunner(runner, entry);
        // The separator follows each name, so the text also ends with one.
        memberText += RemoveSpaces(entry.RunnerName1()) + kMemberSeparator;
    }
    UpdateTeamFlags(team, freshmen, overAge);
    mEntryData->AddRelayEntryCommand(team, members);
    mEntryData->AddRelayEntryLog(team, memberText);
    if (CommitRegistration(kRelayButton))
        FinishRegistration(0);
}

void frmICRelayOrder::RegisterSprintEntry() {
    const RunnerPtr runner = SprintRunnerOfBox();
    if (!runner) {
        RejectCode(kSprintRunnerBox, RejectReason::UnknownRunner);
        ResetInputs();
        TrySetFocus(txtData[kSprintRunnerBox]);
        return;
    }
    // The runner has been found by now, so an unknown entry keeps the row and moves the focus to
    // the entry box alone.
    const EntryItemPtr entry = EntryOfBox(kSprintEntryBox);
    if (!entry) {
        RejectCode(kSprintEntryBox, RejectReason::UnknownEntry);
        TrySetFocus(txtData[kSprintEntryBox]);
        return;
    }
    CopyEntryToRunner(runner, *entry);
    mEntryData->AddIndividualEntryCommand(runner, entry);
    mEntryData->AddIndividualEntryLog(runner, entry->RunnerName1());
    // This line goes directly to the client's operation log, in addition to the one added through
    // mEntryData. CommitRegistration flushes that log.
    mClientSystem->OperationLog()->AddRunner(runner, entry->RunnerName1());
    if (CommitRegistration(kSprintButton))
        FinishRegistration(kSprintRunnerBox);
}

void frmICRelayOrder::RegisterEntryCancel() {
    const EntryItemPtr entry = EntryOfBox(kCancelEntryBox);
    if (!entry) {
        RejectCode(kCancelEntryBox, RejectReason::UnknownEntry);
        TrySetFocus(txtData[kCancelEntryBox]);
        return;
    }
    // The clearing loop walks this copy, so it does not depend on the entry's own list staying
    // unchanged while the runners are cleared.
    QStringList relatedIds;
    for (const QString& id : entry->RelatedRunnerObjectIdList())
        relatedIds.append(id);
    for (const QString& id : relatedIds) {
        // An id that resolves to no runner is passed over, and the entry is cancelled all the
        // same.
        const RunnerPtr runner = mRunnerList ? mRunnerList->Runner(id) : nullptr;
        if (runner)
            ClearRunner(runner);
    }
    mEntryData->AddEntryCancelCommand(entry);
    mEntryData->AddEntryCancelLog(entry->RunnerName1());
    if (CommitRegistration(kCancelButton))
        FinishRegistration(kCancelEntryBox);
}

// Commits the queued changes. A commit that the client library refuses drops
// them, so that they are not sent again with a later operation.
bool frmICRelayOrder::CommitOrDiscardChanges() {
    const bool committed = mChangesData->CommitChanges();
    if (!committed)
        mChangesData->DiscardChanges();
    return committed;
}

// Commits the queued changes and flushes the operation log. A refused commit
// (its changes dropped, so that pressing the button again does not send them
// twice) beeps, says why in the message line and on standard error, and
// leaves the row as typed.
bool frmICRelayOrder::CommitRegistration(int buttonIndex) {
    const bool committed = CommitOrDiscardChanges();
    mClientSystem->OperationLog()->Flush();
    if (!committed) {
        PlatformBeep();
        ReportRefusedCommit();
        // With the focus back on the pressed button, another press repeats the operation: the
        // handler reads the boxes again and queues everything anew.
        TrySetFocus(cmdRegister[static_cast<std::size_t>(buttonIndex)]);
    }
    return committed;
}

// Ready for the next code of the same row; what is typed in the other rows
// (a relay order half typed while an entry is cancelled) stays.
void frmICRelayOrder::FinishRegistration(int headBox) {
    ClearDeskMessage();
    AbandonRow(RowOfControl(txtData[static_cast<std::size_t>(headBox)]));
}

// Personal data and card are queued unconditionally, phone number and memo only where they differ
// from the runner's present values. The changes take effect through the caller's commit, not here.
void frmICRelayOrder::CopyEntryToRunner(const RunnerPtr& runner, const clsEntryItem& entry) {
    const QString id = runner->ObjectId();
    mChangesData->ChangeRunnerPersonal(id, entry.RunnerName1(), entry.RunnerName2(),
                                       entry.ClubName1(), entry.ClubName2(), entry.CountryName1(),
                                       entry.CountryName2(), entry.Age(), entry.Sex());
    mChangesData->ChangeRunnerCard(id, entry.CardNumber(), entry.CardMemo());
    if (runner->PhoneNumber() != entry.PhoneNumber())
        mChangesData->ChangeRunnerPhoneNumber(id, entry.PhoneNumber());
    if (runner->Memo() != entry.Memo())
        mChangesData->ChangeRunnerMemo(id, entry.Memo());
}

// The counterpart of CopyEntryToRunner: the same four groups of data are set to empty texts and
// zeros, and phone number and memo are left out when they are already empty.
void frmICRelayOrder::ClearRunner(const RunnerPtr& runner) {
    const QString id = runner->ObjectId();
    mChangesData->ChangeRunnerPersonal(id, QString(), QString(), QString(), QString(), QString(),
                                       QString(), 0, 0);
    mChangesData->ChangeRunnerCard(id, 0, QString());
    if (!runner->PhoneNumber().isEmpty())
        mChangesData->ChangeRunnerPhoneNumber(id, QString());
    if (!runner->Memo().isEmpty())
        mChangesData->ChangeRunnerMemo(id, QString());
}

void frmICRelayOrder::UpdateTeamFlags(const RelayTeamPtr& team, bool freshmen, bool overAge) {
    const QString fieldA = ResourceText(QStringLiteral("RES_META_FIELD_FRESHMEN_TEAM"));
    const QString fieldB = ResourceText(QStringLiteral("RES_META_FIELD_OVER_AGE_TEAM"));
    // When both flags already have the wanted values, neither field lists nor team flags are
    // queued.
    if (team->FlagA(fieldA) == freshmen && team->FlagB(fieldB) == overAge)
        return;

    // ChangeTeamFlags takes complete lists, so the values of the team's other flag fields are read
    // back and sent along unchanged.
    QStringList namesA = mRelayTeamList->FlagFieldsA();
    QList<bool> valuesA;
    if (!FlagValues(
            namesA, fieldA, freshmen, [&team](const QString& name) { return team->FlagA(name); },
            valuesA)) {
        // The field is not defined yet, so the longer name list is queued ahead of the team's
        // values that refer to it. Names {X} with `freshmen` true become {X, fieldA}, with the
        // values {present value of X, true}.
        namesA.append(fieldA);
        valuesA.append(freshmen);
        mChangesData->SetTeamFlagFieldsA(namesA);
    }
    QStringList namesB = mRelayTeamList->FlagFieldsB();
    QList<bool> valuesB;
    if (!FlagValues(
            namesB, fieldB, overAge, [&team](const QString& name) { return team->FlagB(name); },
            valuesB)) {
        namesB.append(fieldB);
        valuesB.append(overAge);
        mChangesData->SetTeamFlagFieldsB(namesB);
    }
    // The B lists come before the A lists. Both pairs have the same types, so the compiler would
    // not notice a swap.
    mChangesData->ChangeTeamFlags(team->ObjectId(), namesB, valuesB, namesA, valuesA);
}

} // namespace kavro
