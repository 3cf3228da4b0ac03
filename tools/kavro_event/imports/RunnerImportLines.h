#pragma once

#include "imports/CsvFile.h"
#include "imports/ImportBatch.h"
#include "imports/ImportHeadings.h"
#include "imports/ImportReport.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace kavro::tool {

// The headings of import-runners: the tool's own columns or the start list
// export's headings (RunnerImportColumn); "number" is required.
ImportHeadings RunnerImportHeadings();

// The data lines of import-runners added to the batch. With a team_name
// column, first the relay teams that the file names: a team the batch does
// not hold is added, named from the file, with as many legs as the highest
// leg the file gives it; a team of the event gets the file's name and at
// least those legs. Then each line is a runner, or (without a number) a leg
// place of a relay team, which is only checked. A runner whose number the
// event holds is updated with the columns the file has (a column it lacks
// keeps the runner's value), never added twice; its place counts as free for
// the file's other runners. A start time is taken on `day` unless it brings
// its own date. The report gets a line for each update and for each card
// that another runner holds. False with "PATH:LINE: reason" at the first
// line that cannot be added.
bool AddRunnerLines(const QString& path, const QList<CsvLine>& lines,
                    const QHash<QString, int>& columns, const QDate& day, ImportBatch* batch,
                    ImportReport* report, QString* error);

} // namespace kavro::tool
