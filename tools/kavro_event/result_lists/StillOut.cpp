/*
 * Gathers the Active rows from all parts of a result list, adds to each the time out as of the
 * moment the list was prepared, not the current clock, and sorts them together at the end.
 */
#include "result_lists/StillOut.h"

#include "NumberText.h"
#include "results/ScoreRules.h"

#include <algorithm>

namespace kavro::tool {

QList<StillOutRunner> StillOutRunners(const ResultList& list) {
    const double now = ValueOfDateTime(list.prepared);
    QList<StillOutRunner> out;
    for (const ResultListPart& part : list.parts) {
        for (const ResultListRow& row : part.rows) {
            if (row.status == ResultStatus::Active)
                out.append({row, part.name, client::RunningSeconds(row.startTime, now)});
        }
    }
    // The sort is stable, so runners with equal start and name keep the order of the list.
    std::stable_sort(out.begin(), out.end(), [](const StillOutRunner& a, const StillOutRunner& b) {
        const bool aKnown = a.row.startTime != kNoDateTime;
        const bool bKnown = b.row.startTime != kNoDateTime;
        if (aKnown != bKnown)
            return aKnown;
        if (aKnown && a.row.startTime != b.row.startTime)
            return a.row.startTime < b.row.startTime;
        return a.row.name < b.row.name;
    });
    return out;
}

} // namespace kavro::tool
