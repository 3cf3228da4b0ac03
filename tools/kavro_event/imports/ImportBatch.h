#pragma once

#include "store/EventStore.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

namespace kavro::tool {

// What one import does to an event: relay teams and runners it adds, teams
// and runners of the event it gives new values (a runner of the file that the
// event already holds is updated, never added twice), and runners' start
// times. Every addition and update is checked against what the event holds
// and what the import did before it, with the same rules for every import;
// nothing is written until Store, which writes all of it in one transaction
// or nothing.
class ImportBatch {
public:
    // Reads the runners and relay teams the event holds.
    bool ReadEvent(client::EventStore& store, QString* error);

    bool HasTeam(int number) const { return teams_.contains(number); }
    // A runner or team that the event held before the import.
    bool InEvent(int runner) const { return eventRunners_.contains(runner); }
    bool TeamInEvent(int team) const { return eventTeams_.contains(team); }
    // The runner or team as it is now (the event's values, or the import's);
    // nullptr when there is none.
    const client::RunnerRow* Runner(int number) const;
    const client::TeamRow* Team(int number) const;
    // The legs of a relay team of the event or the batch; 0 when there is none.
    int TeamLegs(int team) const;
    // The runner on a leg place now; 0 when the place is free.
    int RunnerOnLeg(int team, int leg) const { return places_.value({team, leg}); }
    // Runners and teams by the ids of IOF lists; 0 when none has the id.
    int RunnerWithPersonId(const QString& id) const { return personIds_.value(id); }
    int RunnerWithEntryId(const QString& id) const { return entryIds_.value(id); }
    int TeamWithEntryId(const QString& id) const { return teamEntryIds_.value(id); }
    // Whether the import already added or updated the runner or team.
    bool Touched(int runner) const { return touched_.contains(runner); }
    bool TeamTouched(int team) const { return touchedTeams_.contains(team); }

    // A relay team whose number is in neither the event nor the batch.
    bool AddTeam(const client::TeamRow& team, QString* reason);
    // A relay team of the event with a new name, entry id and legs (never
    // fewer than it has), once per import.
    bool UpdateTeam(const client::TeamRow& team, QString* reason);
    // A runner whose number is new; a relay runner's team must be in the
    // event or the batch, with the leg among its legs and still free.
    bool AddRunner(const client::RunnerRow& runner, QString* reason);
    // A runner of the event with new values (all of them: the caller starts
    // from Runner()), once per import. Its place is checked as for a new
    // runner, its own place counting as free.
    bool UpdateRunner(const client::RunnerRow& runner, QString* reason);
    // Takes a runner of the event off its leg place for the rest of the
    // import: the file places it anew, and another runner may take the place.
    void FreePlace(int runner);
    // Puts a runner whose place was freed back on it; false when another
    // runner took it meanwhile.
    bool RestorePlace(int runner);
    // Checks a leg place as AddRunner does, without a runner.
    bool CheckPlace(int team, int leg, QString* reason) const;
    void AddStart(int runner, double startTime);

    // The other runners that hold a card now (in the event, or given it by
    // the import), in ascending order; empty for card 0.
    QList<int> CardHolders(int card, int runner) const;

    // Numbers for runners and teams that bring none: above every number of
    // the event, of the batch and of those noted as taken by later additions.
    // 0 when no number is left.
    void NoteRunnerNumber(int number);
    void NoteTeamNumber(int number);
    int NextRunnerNumber() const;
    int NextTeamNumber() const;

    // What the import adds, in the order it was added.
    const QList<client::TeamRow>& Teams() const { return addedTeams_; }
    const QList<client::RunnerRow>& Runners() const { return addedRunners_; }
    // What it changes of the event, in the order it was changed (a team or
    // runner given the values it had is left out).
    QList<client::TeamRow> TeamUpdates() const;
    QList<client::RunnerRow> RunnerUpdates() const;
    const QList<client::RunnerStartRow>& Starts() const { return starts_; }

    bool Store(client::EventStore& store, QString* error) const;

private:
    void Index(const client::RunnerRow& runner);
    void Unindex(const client::RunnerRow& runner);
    bool CheckRunnerIds(const client::RunnerRow& runner, QString* reason) const;

    QMap<int, client::RunnerRow> runners_; // the event's and the batch's, as they are now
    QMap<int, client::TeamRow> teams_;
    QSet<int> eventRunners_;
    QSet<int> eventTeams_;
    QHash<QPair<int, int>, int> places_; // (team, leg) -> runner
    QHash<int, QSet<int>> cardHolders_;  // card -> runners
    QHash<QString, int> personIds_;
    QHash<QString, int> entryIds_;
    QHash<QString, int> teamEntryIds_;
    QSet<int> touched_;
    QSet<int> touchedTeams_;
    QList<client::RunnerRow> addedRunners_;
    QList<client::TeamRow> addedTeams_;
    QList<int> updatedRunners_, updatedTeams_;
    QHash<int, client::RunnerRow> originals_; // updated runners as the event held them
    QHash<int, client::TeamRow> originalTeams_;
    int highestRunner_ = 0;
    int highestTeam_ = 0;
    QList<client::RunnerStartRow> starts_;
};

} // namespace kavro::tool
