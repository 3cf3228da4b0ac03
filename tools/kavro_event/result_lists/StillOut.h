#pragma once

#include "ResultList.h"

#include <QList>
#include <QString>

namespace kavro::tool {

// A runner of a result list who is still out (status Active): the row, the
// course (empty in Score-O) and how long since the start when it is known.
struct StillOutRunner {
    ResultListRow row;
    QString course;
    int secondsOut = -1; // since the start, at the time the list was prepared
};

// The runners still out, by start (unknown starts last), then by name.
QList<StillOutRunner> StillOutRunners(const ResultList& list);

} // namespace kavro::tool
