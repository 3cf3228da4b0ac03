#pragma once

#include "EventStore.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace kavro::tool {

// What one import adds to an event: relay teams, runners and runners' start
// times. Every addition is checked against what the event holds and what the
// import added before it, with the same rules for every import; nothing is
// written until Store, which writes all of it in one transaction or nothing.
class ImportBatch {
public:
    // Reads the runners and relay teams the event holds.
    bool ReadEvent(client::EventStore& store, QString* error);

    bool HasRunner(int number) const { return runners_.contains(number); }
    bool HasTeam(int number) const { return teamLegs_.contains(number); }
    // The legs of a relay team of the event or the batch; 0 when there is none.
    int TeamLegs(int team) const { return teamLegs_.value(team); }

    // A relay team whose number is in neither the event nor the batch.
    bool AddTeam(const client::TeamRow& team, QString* reason);
    // A runner whose number is new; a relay runner's team must be in the
    // event or the batch, with the leg among its legs and still free.
    bool AddRunner(const client::RunnerRow& runner, QString* reason);
    // Checks a leg place as AddRunner does, without a runner.
    bool CheckPlace(int team, int leg, QString* reason) const;
    void AddStart(int runner, double startTime);

    // Numbers for runners and teams that bring none: above every number of
    // the event, of the batch and of those noted as taken by later additions.
    // 0 when no number is left.
    void NoteRunnerNumber(int number);
    void NoteTeamNumber(int number);
    int NextRunnerNumber() const;
    int NextTeamNumber() const;

    const QList<client::TeamRow>& Teams() const { return teams_; }
    const QList<client::RunnerRow>& Runners() const { return newRunners_; }
    const QList<client::RunnerStartRow>& Starts() const { return starts_; }

    bool Store(client::EventStore& store, QString* error) const;

private:
    QSet<int> runners_;
    QHash<int, int> teamLegs_;     // team number -> legs
    QSet<QPair<int, int>> places_; // (team, leg) holding a runner
    int highestRunner_ = 0;
    int highestTeam_ = 0;
    QList<client::TeamRow> teams_;
    QList<client::RunnerRow> newRunners_;
    QList<client::RunnerStartRow> starts_;
};

} // namespace kavro::tool
