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

// The text resource keys of the CSV export's headings, in column order:
// team number, team name, leg, runner number, name, family name, given name,
// club, country, sex, age, card, start and team flags.
const QStringList& StartListCsvHeadingKeys();

// The start list as CSV in UTF-8 with a byte-order mark, CR LF line ends and
// RFC 4180 quoting. One header line (the texts of StartListCsvHeadingKeys,
// in English where the language files give none), then one line per relay
// leg place (a team without places gets one line of its own), then one line
// per sprint runner, whose team, leg and flag columns stay empty. Every
// runner has its line, also one without a name. The family and given names
// are the roles of name1 (PersonNameOf), sex is M, F or empty, the start
// a local date and time YYYY-MM-DDThh:mm:ss (with milliseconds when it has
// them). The last column holds the team's flags as language texts,
// separated by " / ".
QByteArray StartListCsv(const StartList& list);

// The name of a class of the export: the event's name and the part's language
// text ("RES_CTL_CLASS_RELAY", "RES_CTL_CLASS_SPRINT"), or the part's text
// alone for an event without a name.
QString ExportClassName(const StartList& list, const QString& partKey);

// The start list as an IOF XML 3.0 StartList: one relay ClassStart with a
// TeamStart per team (its entry id, name and number as BibNumber) and a
// TeamMemberStart per leg place, then one sprint ClassStart with a
// PersonStart per sprint runner (class names from ExportClassName). A part
// without entries is left out. Every runner is written with its entry id,
// club and a Start with its Leg (relay), its number as BibNumber, its start
// time and card; a Person (sex, Person/Id, the roles of name1 by
// PersonNameOf, Nationality) only when the runner has any of that, so that a runner or
// leg place without a name has none. A leg place without a runner is a
// TeamMemberStart with its Leg alone.
QByteArray StartListIofXml(const StartList& list, const QDateTime& createTime,
                           const QString& creator);

// The content of an export file in the format: the CSV, or the IOF XML
// created now by ExportCreatorName.
QByteArray StartListFileContent(const StartList& list, ExportFormat format);

// Writes the list in the format to the path, replacing the file only when
// the whole content was written. False, with the reason in *error, on failure.
bool WriteStartListFile(const StartList& list, const QString& path, ExportFormat format,
                        QString* error = nullptr);

// The name the export writes into the file as its creator.
QString ExportCreatorName();

} // namespace kavro::controls
