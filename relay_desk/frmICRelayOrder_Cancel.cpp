// Edit menu: withdrawing the input of a relay team or of a sprint runner.
// The official names the team or runner by its number and confirms; the
// runners are emptied, their entry relations removed and (for a team) the
// team flags reset, all in one commit.

#include "frmICRelayOrder.h"

#include "ChangesData.h"
#include "DataSystem.h"
#include "ModalSeam.h"
#include "NumberText.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"

namespace kavro {

namespace {

// The menu texts, without their access keys, are the titles of the questions.
const QString kRelayTitleKey = QStringLiteral("RES_MENU_CANCEL_RELAY_INPUT");
const QString kSprintTitleKey = QStringLiteral("RES_MENU_CANCEL_SPRINT_INPUT");

} // namespace

// Asks for a number until one names a known object (a key of the prefix and
// the number); nothing when the official cancels or answers below 1.
std::optional<QString> frmICRelayOrder::AskKnownNumber(const QString& promptKey,
                                                       const QString& titleKey,
                                                       const QString& keyPrefix) {
    const QString prompt = ResourceText(promptKey);
    const QString title = WithoutAccessKey(ResourceText(titleKey));
    while (true) {
        const std::optional<QString> answer = AskInput(this, prompt, title, QString());
        if (!answer)
            return std::nullopt;
        const double number = RoundHalfEven(ReadNumber(*answer));
        if (!(number >= 1))
            return std::nullopt;
        const QString key = keyPrefix + QString::number(number, 'f', 0);
        const bool known = keyPrefix == kTeamKeyPrefix ? mRelayTeamList->RelayTeam(key) != nullptr
                                                       : mRunnerList->Runner(key) != nullptr;
        if (known)
            return key;
    }
}

bool frmICRelayOrder::ConfirmCancel(const QString& numberText, const QString& name,
                                    const QString& titleKey) {
    const QString question = ResourceText(QStringLiteral("RES_MESSAGE_CONFIRM_NUMBER")) + u' ' +
                             numberText + u' ' + name;
    return AskMessage(this, question, WithoutAccessKey(ResourceText(titleKey)),
                      MessageButtons::YesNo, MessageIcon::Information) == MessageBoxResult::Yes;
}

void frmICRelayOrder::EmptyRunner(const RunnerPtr& runner) {
    ClearRunner(runner);
    const EntryItemPtr entry = mEntryData->EntryItemFromRunner(runner->ObjectId());
    if (entry)
        mEntryData->AddEntryRelationRemoveCommand(runner, entry);
}

void frmICRelayOrder::mnuEditCancelRelay_Click() {
    if (!mEntryData || mRelayTeamList == nullptr || mChangesData == nullptr)
        return;
    const std::optional<QString> key = AskKnownNumber(
        QStringLiteral("RES_MESSAGE_INPUT_TEAM_NUMBER"), kRelayTitleKey, kTeamKeyPrefix);
    if (!key)
        return;
    const RelayTeamPtr team = mRelayTeamList->RelayTeam(*key);
    if (!team || !ConfirmCancel(team->TeamNumberToString(QStringLiteral("\\[00\\]")),
                                team->TeamName(), kRelayTitleKey))
        return;
    const int legs = team->MemberCount();
    for (int leg = 1; leg <= legs; ++leg) {
        const RunnerPtr runner = team->Member(leg);
        if (runner)
            EmptyRunner(runner);
    }
    const QStringList namesA = mRelayTeamList->FlagFieldsA();
    const QStringList namesB = mRelayTeamList->FlagFieldsB();
    mChangesData->ChangeTeamFlags(team->ObjectId(), namesB, QList<bool>(namesB.size(), false),
                                  namesA, QList<bool>(namesA.size(), false));
    CommitCancel();
}

void frmICRelayOrder::mnuEditCancelSprint_Click() {
    if (!mEntryData || mRunnerList == nullptr || mChangesData == nullptr)
        return;
    const std::optional<QString> key = AskKnownNumber(
        QStringLiteral("RES_MESSAGE_INPUT_SPRINT_NUMBER"), kSprintTitleKey, kRunnerKeyPrefix);
    if (!key)
        return;
    const RunnerPtr runner = mRunnerList->Runner(*key);
    if (!runner || !ConfirmCancel(runner->RunnerNumberToString(QStringLiteral("(000)")),
                                  runner->RunnerName(), kSprintTitleKey))
        return;
    EmptyRunner(runner);
    CommitCancel();
}

// A commit that the client library refuses (its changes dropped) beeps.
void frmICRelayOrder::CommitCancel() {
    if (!CommitOrDiscardChanges())
        PlatformBeep();
}

} // namespace kavro
