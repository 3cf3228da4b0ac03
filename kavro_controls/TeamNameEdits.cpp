/*
 * Keeps the relay teams' names beside their edited versions and sends the differences as one
 * commit. Load must run first; SetName then changes only the edited name, which ChangedRows
 * compares with the name that was read.
 */
#include "TeamNameEdits.h"

#include "ChangesData.h"
#include "RelayTeam.h"
#include "RelayTeams.h"

#include <algorithm>

namespace kavro::controls {

void TeamNameEdits::Load(const kavro::RelayTeams& teams) {
    rows_.clear();
    for (const RelayTeamPtr& team : teams.AllTeams()) {
        if (!team)
            continue;
        // The name is stored twice, as original and as edited, so a fresh row counts as unchanged.
        rows_.append({team->ObjectId(), team->TeamNumber(), team->TeamName(), team->TeamName()});
    }
    // Teams with equal numbers keep the order in which they were read.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const auto& a, const auto& b) { return a.number < b.number; });
}

int TeamNameEdits::IndexOfTeam(int number) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).number == number)
            return i;
    return -1;
}

void TeamNameEdits::SetName(int index, const QString& name) {
    if (index >= 0 && index < rows_.size())
        rows_[index].name = name;
}

QList<TeamNameRow> TeamNameEdits::ChangedRows() const {
    QList<TeamNameRow> changed;
    for (const TeamNameRow& row : rows_)
        if (row.name != row.originalName)
            changed.append(row);
    return changed;
}

// The rows themselves are not altered, so after a failed commit the same edits can be saved again.
bool TeamNameEdits::Save(kavro::ChangesData& changes) const {
    const QList<TeamNameRow> changed = ChangedRows();
    if (changed.isEmpty())
        return true;
    for (const TeamNameRow& row : changed)
        changes.ChangeTeamName(row.teamId, row.name);
    if (changes.CommitChanges())
        return true;
    changes.DiscardChanges();
    return false;
}

} // namespace kavro::controls
