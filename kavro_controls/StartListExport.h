#pragma once

#include "StartListModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kavro::controls {

enum class ExportFormat { Csv, IofXml };

// ".xml" (any letter case) selects the IOF XML start list; any other name CSV.
ExportFormat ExportFormatForPath(const QString& path);

// The start list as CSV in UTF-8 with a byte-order mark, CR LF line ends and
// RFC 4180 quoting. One header line (the column names of the text
// resources), then one line per relay leg place (a team without places gets
// one line of its own), then one line per sprint runner, whose team and leg
// columns stay empty.
QByteArray StartListCsv(const StartList& list);

// The start list as an IOF XML 3.0 StartList: one ClassStart "Relay" with a
// TeamStart per team and a TeamMemberStart per leg place, then one
// ClassStart "Sprint" with a PersonStart per sprint runner. A part without
// entries is left out.
QByteArray StartListIofXml(const StartList& list, const QDateTime& createTime,
                           const QString& creator);

// Writes the list in the format to the path, replacing the file only when
// the whole content was written. False, with the reason in *error, on failure.
bool WriteStartListFile(const StartList& list, const QString& path, ExportFormat format,
                        QString* error = nullptr);

// The name the export writes into the file as its creator.
QString ExportCreatorName();

} // namespace kavro::controls
