/*
 * Keeps runners and teams as objects in maps by number, with an index from card number to runner.
 * Apply updates objects already there and creates the others, then ties each runner to its team
 * from both sides. A first load is built into a separate mirror by PrepareMirror and moved into
 * the lasting one by TakeOver.
 */
#include "sync/EventMirror.h"

#include "impl/ObjectKeys.h"
#include "impl/RelayTeamObject.h"
#include "impl/RunnerObject.h"
#include "sync/EventUpdate.h"

#include <algorithm>

namespace kavro::client {

// The rows go once they are objects, so that they are not held twice.
void PrepareMirror(EventUpdate* update) {
    auto mirror = std::make_shared<EventMirror>();
    mirror->Apply(update->changes);
    update->changes.runners = {};
    update->changes.teams = {};
    update->mirror = std::move(mirror);
}

EventMirror::EventMirror() = default;
EventMirror::~EventMirror() = default;

void EventMirror::Apply(const ChangeSet& changes) {
    // Teams first: a runner's place needs its team.
    for (const TeamRow& team : changes.teams)
        ApplyTeam(team);
    for (const RunnerRow& runner : changes.runners)
        ApplyRunner(runner);
    // A list that is absent means unchanged; an empty one that is present clears the fields.
    if (changes.flagFieldsA)
        flagFieldsA_ = *changes.flagFieldsA;
    if (changes.flagFieldsB)
        flagFieldsB_ = *changes.flagFieldsB;
}

// `calcSource_` is left out, here and in Clear: the source installed on this mirror stays.
void EventMirror::TakeOver(EventMirror&& built) {
    runners_ = std::move(built.runners_);
    teams_ = std::move(built.teams_);
    runnersByCard_ = std::move(built.runnersByCard_);
    flagFieldsA_ = std::move(built.flagFieldsA_);
    flagFieldsB_ = std::move(built.flagFieldsB_);
}

void EventMirror::Clear() {
    runners_.clear();
    teams_.clear();
    runnersByCard_.clear();
    flagFieldsA_.clear();
    flagFieldsB_.clear();
}

void EventMirror::ApplyTeam(const TeamRow& row) {
    auto it = teams_.find(row.number);
    if (it == teams_.end()) {
        teams_.insert(row.number, std::make_shared<RelayTeamObject>(row));
        return;
    }
    (*it)->SetRow(row);
}

void EventMirror::ApplyRunner(const RunnerRow& row) {
    std::shared_ptr<RunnerObject> runner = runners_.value(row.number);
    if (runner) {
        const RunnerRow& old = runner->Row();
        if (old.teamNumber != row.teamNumber || old.leg != row.leg) {
            const auto oldTeam = teams_.value(old.teamNumber);
            // The old place is emptied only if this runner still holds it. When two runners swap
            // legs in one change set, the first one applied already sits in the second one's old
            // place and must not be removed.
            if (oldTeam && oldTeam->MemberObject(old.leg) == runner)
                oldTeam->SetMember(old.leg, nullptr);
        }
        // Removes only this runner's entry under the old card; others with the same card keep
        // theirs. It comes before SetRow, while the old number is still known.
        runnersByCard_.remove(old.cardNumber, row.number);
        runner->SetRow(row);
    } else {
        runner = std::make_shared<RunnerObject>(row);
        runners_.insert(row.number, runner);
    }
    // A runner without a card is not indexed, so a search for card 0 finds nobody.
    if (row.cardNumber > 0)
        runnersByCard_.insert(row.cardNumber, row.number);
    const auto team = row.teamNumber > 0 ? teams_.value(row.teamNumber) : nullptr;
    // Also called with null, which takes a runner out of a team it has left.
    runner->SetTeam(team);
    if (team)
        team->SetMember(row.leg, runner);
}

RunnerPtr EventMirror::Runner(const QString& key) const {
    const auto number = ObjectNumber(key, kRunnerPrefix);
    return number ? runners_.value(*number) : nullptr;
}

QList<RunnerPtr> EventMirror::RunnersByCardNumber(int cardNumber) const {
    QList<int> numbers = runnersByCard_.values(cardNumber);
    // The hash gives no fixed order. Sorted, a card shared by runners 1006 and 1005 gives 1005
    // first each time.
    std::sort(numbers.begin(), numbers.end());
    QList<RunnerPtr> result;
    for (int number : numbers)
        result.append(runners_.value(number));
    return result;
}

// The score evaluation's parameters come from the card side of the event
// (the score course), through the source the client system installs.
CalcParameterPtr EventMirror::CalcParameter() const {
    return calcSource_ ? calcSource_() : nullptr;
}

QList<RunnerPtr> EventMirror::AllRunners() const {
    QList<RunnerPtr> result;
    result.reserve(runners_.size());
    for (const auto& runner : runners_)
        result.append(runner);
    return result;
}

RelayTeamPtr EventMirror::RelayTeam(const QString& key) const {
    const auto number = ObjectNumber(key, kTeamPrefix);
    return number ? teams_.value(*number) : nullptr;
}

QList<RelayTeamPtr> EventMirror::AllTeams() const {
    QList<RelayTeamPtr> result;
    result.reserve(teams_.size());
    for (const auto& team : teams_)
        result.append(team);
    return result;
}

} // namespace kavro::client
