#pragma once

#include "imports/CsvFile.h"
#include "imports/ImportBatch.h"
#include "imports/ImportHeadings.h"
#include "imports/ImportReport.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kavro::tool {

// The headings of import-teams: number, name, legs and leg1 ... leg99 (letter
// case ignored); "number" and "legs" are required.
ImportHeadings TeamImportHeadings();

// The data lines of import-teams added to the batch: each line a relay team
// with its legs, and a runner with empty personal data for each legN field
// that names one. A team of the event is updated (its name, at least the
// file's legs; reported), a legN runner already on that leg stays as it is.
// False with "PATH:LINE: reason" at the first line that cannot be added.
bool AddTeamLines(const QString& path, const QList<CsvLine>& lines,
                  const QHash<QString, int>& columns, ImportBatch* batch, ImportReport* report,
                  QString* error);

} // namespace kavro::tool
