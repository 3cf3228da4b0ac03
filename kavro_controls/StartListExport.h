#pragma once

#include "StartListModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kavro::controls {

enum class ExportFormat { Csv, IofXml };

// ".xml" (any letter case) selects the IOF XML start list; any other name CSV.
ExportFormat ExportFormatForPath(const QString& path);

// The format of a chosen file: the extension ".xml" or ".csv" (any letter
// case) decides; a name with another extension or none takes the format of
// the filter selected in the file dialog ("*.xml" in it: IOF XML), and CSV
// when no filter is known.
ExportFormat ExportFormatFor(const QString& path, const QString& selectedFilter);

// The team flags that are set, as language texts ("RES_CTL_FLAG_" + the
// flag field name; the field name itself when there is no such text).
QStringList TeamFlagTexts(const StartListTeam& team);

// The family and given name of a runner's name for IOF XML. The event keeps
// one name per runner (name1), so the name is split by the order of its
// script: with a comma, "Family, Given"; a name in Japanese, Chinese or
// Korean script family name first, split at the first space (also the
// ideographic space): "山田 花子" is Family 山田, Given 花子; any other name
// given names first and the last word the family name: "James Dubois" is
// Given James, Family Dubois. A name of one word is the family name alone.
struct PersonNameParts {
    QString family;
    QString given;
};
PersonNameParts SplitPersonName(const QString& fullName);

// The start list as CSV in UTF-8 with a byte-order mark, CR LF line ends and
// RFC 4180 quoting. One header line (the column names of the text
// resources), then one line per relay leg place (a team without places gets
// one line of its own), then one line per sprint runner, whose team, leg and
// flag columns stay empty. The last column holds the team's flags as
// language texts, separated by " / ".
QByteArray StartListCsv(const StartList& list);

// The name of a class of the export: the event's name and the part's language
// text ("RES_CTL_CLASS_RELAY", "RES_CTL_CLASS_SPRINT"), or the part's text
// alone for an event without a name.
QString ExportClassName(const StartList& list, const QString& partKey);

// The start list as an IOF XML 3.0 StartList: one relay ClassStart with a
// TeamStart per team and a TeamMemberStart per leg place, then one sprint
// ClassStart with a PersonStart per sprint runner (class names from
// ExportClassName). A part without entries is left out. A runner without a
// name gets no Person element.
QByteArray StartListIofXml(const StartList& list, const QDateTime& createTime,
                           const QString& creator);

// Writes the list in the format to the path, replacing the file only when
// the whole content was written. False, with the reason in *error, on failure.
bool WriteStartListFile(const StartList& list, const QString& path, ExportFormat format,
                        QString* error = nullptr);

// The name the export writes into the file as its creator.
QString ExportCreatorName();

} // namespace kavro::controls
