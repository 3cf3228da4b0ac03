#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QString>

namespace kavro::controls {

struct TeamNameRow {
    QString teamId;
    int number = 0;
    QString originalName;
    QString name;
};

// The names of the relay teams as the team-name dialog edits them: each row
// keeps the name the team had when the list was read and the edited name.
class TeamNameEdits {
public:
    // Reads every relay team, by number.
    void Load(const kavro::RelayTeams& teams);
    int Count() const { return static_cast<int>(rows_.size()); }
    const TeamNameRow& Row(int index) const { return rows_.at(index); }
    // Index of the team with the number, or -1.
    int IndexOfTeam(int number) const;
    void SetName(int index, const QString& name);
    // Rows whose edited name differs from the name read (exact comparison).
    QList<TeamNameRow> ChangedRows() const;
    // Queues one ChangeTeamName for each changed row and commits them in one
    // CommitChanges. With no change nothing is sent and the result is true.
    // When the commit fails the queued names are dropped again (so that a
    // later commit of someone else cannot carry them) and the result is false.
    bool Save(kavro::ChangesData& changes) const;

private:
    QList<TeamNameRow> rows_;
};

} // namespace kavro::controls
