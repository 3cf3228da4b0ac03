#pragma once

#include "CsvFile.h"
#include "ImportBatch.h"
#include "ImportHeadings.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace kavro::tool {

// The headings of import-runners: the tool's own columns or the start list
// export's headings (RunnerImportColumn); "number" is required.
ImportHeadings RunnerImportHeadings();

// The data lines of import-runners added to the batch. With a team_name
// column, first the relay teams that the file names and the batch does not
// hold: named from the file, with as many legs as the highest leg the file
// gives them. Then each line is a runner, or (without a number) a leg place
// of a relay team, which is only checked; a start time is taken on `day`
// unless it brings its own date. False with "PATH:LINE: reason" at the first
// line that cannot be added.
bool AddRunnerLines(const QString& path, const QList<CsvLine>& lines,
                    const QHash<QString, int>& columns, const QDate& day, ImportBatch* batch,
                    QString* error);

} // namespace kavro::tool
