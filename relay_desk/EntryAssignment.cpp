/*
 * Builds the text that tells what an entry is assigned to. EntryAssignmentText walks the entry's
 * related ids and looks each one up, and the label helpers turn the team or runner found into a
 * number and a name.
 */
#include "EntryAssignment.h"

#include "DataSystem.h"
#include "RelayTeam.h"
#include "Runner.h"
#include "TextHelpers.h"
#include "TextResources.h"
#include "clsEntryItem.h"

namespace kavro {

namespace {

const QString kJoin = QStringLiteral(" ,  ");

// A relay runner is shown by team only; the runner's own number and name are left out.
QString RunnerAssignment(const Runner& runner) {
    if (const RelayTeamPtr team = runner.RelayTeam())
        return TeamLabel(*team);
    return RunnerLabel(runner);
}

} // namespace

QString TeamLabel(const RelayTeam& team) {
    // The brackets are escaped so that the number picture takes them as plain characters.
    return team.TeamNumberToString(QStringLiteral("\\[00\\]")) + QStringLiteral(" ") +
           team.TeamName();
}

QString RunnerLabel(const Runner& runner) {
    return runner.RunnerNumberToString(QStringLiteral("(000)")) + QStringLiteral(" ") +
           runner.DisplayName();
}

QString EntryAssignmentText(const clsEntryItem& entry, const DataSystem* runnerList) {
    QString text;
    const KeyedList<QString>& related = entry.RelatedRunnerObjectIdList();
    for (auto it = related.begin(); it != related.end(); ++it) {
        const QString& id = *it;
        QString part;
        if (clsEntryItem::IsCancelMarker(id)) {
            part = ResourceText(QStringLiteral("RES_LABEL_CANCEL_ENTRY"), false);
        } else {
            const RunnerPtr runner = runnerList ? runnerList->Runner(id) : nullptr;
            // Skipping before the joiner is added keeps an unknown id from leaving a stray
            // separator.
            if (!runner)
                continue;
            part = RunnerAssignment(*runner);
        }
        if (!text.isEmpty())
            text += kJoin;
        text += part;
    }
    return TrimSpaces(text);
}

} // namespace kavro
