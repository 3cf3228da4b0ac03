/*
 * Collects an import in memory, checking added and updated teams and runners against the event as
 * the import has left it so far. ReadEvent comes first: it fills the maps of rows and the lookup
 * tables for places, cards and ids, which the adding and updating methods consult and then keep
 * current. A refused addition or update gives a reason and queues no row. Store passes on the new
 * rows, the updates that changed something and the start times.
 */
#include "imports/ImportBatch.h"

#include <algorithm>
#include <limits>

namespace kavro::tool {

namespace {

constexpr int kHighestNumber = std::numeric_limits<int>::max();

// Decides whether an update is worth writing. A field that imports can set must be compared here
// too, or an update that changes only that field is dropped by RunnerUpdates.
bool SameValues(const client::RunnerRow& a, const client::RunnerRow& b) {
    return a.number == b.number && a.name1 == b.name1 && a.name2 == b.name2 && a.club1 == b.club1 &&
           a.club2 == b.club2 && a.country1 == b.country1 && a.country2 == b.country2 &&
           a.age == b.age && a.sex == b.sex && a.cardNumber == b.cardNumber &&
           a.cardMemo == b.cardMemo && a.phone == b.phone && a.memo == b.memo &&
           a.teamNumber == b.teamNumber && a.leg == b.leg && a.familyName == b.familyName &&
           a.givenName == b.givenName && a.personId == b.personId && a.entryId == b.entryId &&
           a.startTime == b.startTime;
}

// The number is not compared because TeamUpdates looks up both rows under the same one.
bool SameValues(const client::TeamRow& a, const client::TeamRow& b) {
    return a.name == b.name && a.legs == b.legs && a.entryId == b.entryId;
}

} // namespace

bool ImportBatch::ReadEvent(client::EventStore& store, QString* error) {
    client::ChangeSet all;
    if (!store.ReadChanges(client::StoreMarks(), &all, error))
        return false;
    for (const client::TeamRow& team : all.teams) {
        teams_.insert(team.number, team);
        // Kept apart from teams_, which also takes the import's new teams: this set is how
        // UpdateTeam tells a team of the event from one the file added.
        eventTeams_.insert(team.number);
        if (!team.entryId.isEmpty())
            teamEntryIds_.insert(team.entryId, team.number);
        NoteTeamNumber(team.number);
    }
    for (const client::RunnerRow& runner : all.runners) {
        runners_.insert(runner.number, runner);
        eventRunners_.insert(runner.number);
        Index(runner);
        NoteRunnerNumber(runner.number);
    }
    return true;
}

// The pointer leads into the batch's own map, so copy the row if its present values are needed
// after a later change.
const client::RunnerRow* ImportBatch::Runner(int number) const {
    const auto it = runners_.constFind(number);
    return it == runners_.constEnd() ? nullptr : &*it;
}

const client::TeamRow* ImportBatch::Team(int number) const {
    const auto it = teams_.constFind(number);
    return it == teams_.constEnd() ? nullptr : &*it;
}

int ImportBatch::TeamLegs(int team) const {
    const client::TeamRow* row = Team(team);
    return row ? row->legs : 0;
}

// A place taken meanwhile by another runner stays that runner's.
void ImportBatch::Index(const client::RunnerRow& runner) {
    if (runner.teamNumber > 0 && !places_.contains({runner.teamNumber, runner.leg}))
        places_.insert({runner.teamNumber, runner.leg}, runner.number);
    // Several runners may hold one card, so this is a set and not a single number as for places
    // and ids; a shared card is no reason to refuse a runner.
    if (runner.cardNumber > 0)
        cardHolders_[runner.cardNumber].insert(runner.number);
    if (!runner.personId.isEmpty())
        personIds_.insert(runner.personId, runner.number);
    if (!runner.entryId.isEmpty())
        entryIds_.insert(runner.entryId, runner.number);
}

// Undoes Index, but removes a place or id only where the entry still names this runner. After
// FreePlace another runner may have the place, and that entry must stay.
void ImportBatch::Unindex(const client::RunnerRow& runner) {
    const QPair<int, int> place{runner.teamNumber, runner.leg};
    if (runner.teamNumber > 0 && places_.value(place) == runner.number)
        places_.remove(place);
    if (runner.cardNumber > 0)
        cardHolders_[runner.cardNumber].remove(runner.number);
    if (personIds_.value(runner.personId) == runner.number)
        personIds_.remove(runner.personId);
    if (entryIds_.value(runner.entryId) == runner.number)
        entryIds_.remove(runner.entryId);
}

bool ImportBatch::AddTeam(const client::TeamRow& team, QString* reason) {
    if (teams_.contains(team.number)) {
        *reason = QStringLiteral("relay team %1 is already in the event or earlier in the file")
                      .arg(team.number);
        return false;
    }
    if (!team.entryId.isEmpty() && teamEntryIds_.contains(team.entryId)) {
        *reason = QStringLiteral("the entry id \"%1\" is relay team %2's")
                      .arg(team.entryId)
                      .arg(teamEntryIds_.value(team.entryId));
        return false;
    }
    teams_.insert(team.number, team);
    if (!team.entryId.isEmpty())
        teamEntryIds_.insert(team.entryId, team.number);
    touchedTeams_.insert(team.number);
    NoteTeamNumber(team.number);
    // All checks come before the first insert, so a refused team leaves the tables as they were.
    addedTeams_.append(team);
    return true;
}

bool ImportBatch::UpdateTeam(const client::TeamRow& team, QString* reason) {
    // A team added by this import is touched but not in eventTeams_, so the message asks for
    // touched first and says "earlier in the file".
    if (!eventTeams_.contains(team.number) || touchedTeams_.contains(team.number)) {
        *reason = touchedTeams_.contains(team.number)
                      ? QStringLiteral("relay team %1 is earlier in the file").arg(team.number)
                      : QStringLiteral("relay team %1 is not in the event").arg(team.number);
        return false;
    }
    // value() gives 0 for an id that no team has, so 0 stands for "free" here; a team may also
    // keep the id it already holds.
    const int holder = team.entryId.isEmpty() ? 0 : teamEntryIds_.value(team.entryId);
    if (holder != 0 && holder != team.number) {
        *reason =
            QStringLiteral("the entry id \"%1\" is relay team %2's").arg(team.entryId).arg(holder);
        return false;
    }
    client::TeamRow& row = teams_[team.number];
    // The old row must be copied before the assignments below, since TeamUpdates compares against
    // it.
    originalTeams_.insert(team.number, row);
    // Releases the old entry id, so that a later team of the file can take it.
    if (teamEntryIds_.value(row.entryId) == team.number)
        teamEntryIds_.remove(row.entryId);
    row.name = team.name;
    row.entryId = team.entryId;
    // Legs only grow: a team with 3 legs keeps 3 when the file says 2, and gets 5 when it says 5.
    row.legs = std::max(row.legs, team.legs);
    if (!row.entryId.isEmpty())
        teamEntryIds_.insert(row.entryId, row.number);
    touchedTeams_.insert(team.number);
    updatedTeams_.append(team.number);
    return true;
}

bool ImportBatch::CheckPlace(int team, int leg, QString* reason) const {
    if (!teams_.contains(team)) {
        *reason = QStringLiteral("relay team %1 is not in the event").arg(team);
        return false;
    }
    if (leg > TeamLegs(team)) {
        *reason = QStringLiteral("relay team %1 has only %2 legs").arg(team).arg(TeamLegs(team));
        return false;
    }
    if (places_.contains({team, leg})) {
        *reason = QStringLiteral("leg %1 of relay team %2 already has a runner").arg(leg).arg(team);
        return false;
    }
    return true;
}

// A person id or entry id names one runner.
bool ImportBatch::CheckRunnerIds(const client::RunnerRow& runner, QString* reason) const {
    // Runs the same check over both id tables. An empty id is skipped, and so is one this runner
    // holds itself: runner 7 may keep its own id, while runner 8 with that id is refused and told
    // it is runner 7's.
    for (const auto& [id, holders, what] : {std::tuple(runner.personId, &personIds_, "Person Id"),
                                            std::tuple(runner.entryId, &entryIds_, "entry id")}) {
        const int holder = id.isEmpty() ? 0 : holders->value(id);
        if (holder != 0 && holder != runner.number) {
            *reason = QStringLiteral("the %1 \"%2\" is runner %3's")
                          .arg(QLatin1String(what), id)
                          .arg(holder);
            return false;
        }
    }
    return true;
}

bool ImportBatch::AddRunner(const client::RunnerRow& runner, QString* reason) {
    if (runners_.contains(runner.number)) {
        *reason = QStringLiteral("runner %1 is already in the event or earlier in the file")
                      .arg(runner.number);
        return false;
    }
    // Team number 0 means no relay team, so there is no place to check.
    if (runner.teamNumber > 0 && !CheckPlace(runner.teamNumber, runner.leg, reason))
        return false;
    if (!CheckRunnerIds(runner, reason))
        return false;
    runners_.insert(runner.number, runner);
    Index(runner);
    touched_.insert(runner.number);
    NoteRunnerNumber(runner.number);
    // This is a copy of the row as added. A start time set later by AddStart reaches the store
    // through starts_, not through this row.
    addedRunners_.append(runner);
    return true;
}

bool ImportBatch::UpdateRunner(const client::RunnerRow& runner, QString* reason) {
    if (touched_.contains(runner.number)) {
        *reason = QStringLiteral("runner %1 is earlier in the file").arg(runner.number);
        return false;
    }
    if (!eventRunners_.contains(runner.number)) {
        *reason = QStringLiteral("runner %1 is not in the event").arg(runner.number);
        return false;
    }
    const client::RunnerRow before = runners_.value(runner.number);
    // The runner's own entries must be out of the tables before the checks, or its present leg
    // would count as taken. Staying on leg 2 of team 5 works only because that place is empty at
    // this moment.
    Unindex(before);
    QString why;
    const bool placed = runner.teamNumber == 0 || CheckPlace(runner.teamNumber, runner.leg, &why);
    if (!placed || !CheckRunnerIds(runner, &why)) {
        // Puts the old entries back after a refusal, as the row in runners_ has not been changed
        // yet.
        Index(before);
        *reason = why;
        return false;
    }
    originals_.insert(runner.number, before);
    runners_.insert(runner.number, runner);
    Index(runner);
    touched_.insert(runner.number);
    updatedRunners_.append(runner.number);
    return true;
}

// Only the table entry goes; the row keeps its team and leg, which is where RestorePlace finds the
// place again.
void ImportBatch::FreePlace(int runner) {
    const auto it = runners_.constFind(runner);
    if (it == runners_.constEnd() || it->teamNumber == 0)
        return;
    const QPair<int, int> place{it->teamNumber, it->leg};
    if (places_.value(place) == runner)
        places_.remove(place);
}

bool ImportBatch::RestorePlace(int runner) {
    const auto it = runners_.constFind(runner);
    if (it == runners_.constEnd() || it->teamNumber == 0)
        return true;
    const QPair<int, int> place{it->teamNumber, it->leg};
    // The runner itself is the default value, so a free place passes like one it still holds, and
    // only a different runner there gives false.
    if (places_.value(place, runner) != runner)
        return false;
    places_.insert(place, runner);
    return true;
}

void ImportBatch::AddStart(int runner, double startTime) {
    // The start is queued even when the number is not in runners_; the row is changed as well so
    // that Runner() shows the new time.
    starts_.append(client::RunnerStartRow{runner, startTime});
    const auto it = runners_.find(runner);
    if (it != runners_.end())
        it->startTime = startTime;
}

QList<int> ImportBatch::CardHolders(int card, int runner) const {
    QList<int> others;
    if (card <= 0)
        return others;
    for (const int holder : cardHolders_.value(card)) {
        if (holder != runner)
            others.append(holder);
    }
    // A QSet has no fixed order, so sorting keeps the result the same from run to run.
    std::sort(others.begin(), others.end());
    return others;
}

void ImportBatch::NoteRunnerNumber(int number) {
    highestRunner_ = std::max(highestRunner_, number);
}

void ImportBatch::NoteTeamNumber(int number) {
    highestTeam_ = std::max(highestTeam_, number);
}

int ImportBatch::NextRunnerNumber() const {
    // Adding 1 to the highest int would overflow, so 0 is given instead. With 120 as the highest
    // number noted the result is 121, and it stays 121 until a higher number is noted.
    return highestRunner_ == kHighestNumber ? 0 : highestRunner_ + 1;
}

int ImportBatch::NextTeamNumber() const {
    return highestTeam_ == kHighestNumber ? 0 : highestTeam_ + 1;
}

QList<client::TeamRow> ImportBatch::TeamUpdates() const {
    QList<client::TeamRow> rows;
    for (const int number : updatedTeams_) {
        // Compares the row as it is now with the one saved before the update, so a start time
        // added after the update counts as a change too.
        if (!SameValues(teams_.value(number), originalTeams_.value(number)))
            rows.append(teams_.value(number));
    }
    return rows;
}

QList<client::RunnerRow> ImportBatch::RunnerUpdates() const {
    QList<client::RunnerRow> rows;
    for (const int number : updatedRunners_) {
        if (!SameValues(runners_.value(number), originals_.value(number)))
            rows.append(runners_.value(number));
    }
    return rows;
}

bool ImportBatch::Store(client::EventStore& store, QString* error) const {
    // The rows are given by position, so their order must match the fields of ImportRows. The
    // batch is not emptied, and a second call would pass the same rows again.
    return store.Import(
        client::ImportRows{Teams(), Runners(), TeamUpdates(), RunnerUpdates(), starts_}, error);
}

} // namespace kavro::tool
