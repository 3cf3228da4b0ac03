#pragma once

#include <QString>
#include <QStringList>

namespace kavro::tool {

// The columns of import-runners, by the names the tool reads.
const QStringList& RunnerImportColumns();

// The column of import-runners that a heading names: one of the tool's own
// column names (letter case ignored), or a heading that the start list export
// writes in English or Japanese (the texts of RES_CTL_COLUMN_*: "Runner No.",
// "選手番号", "Team No.", ...), so that an exported start list imports back.
// Any other heading comes back in lower case, for the caller to refuse.
QString RunnerImportColumn(const QString& heading);

} // namespace kavro::tool
