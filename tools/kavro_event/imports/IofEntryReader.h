#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QXmlStreamReader;

namespace kavro::tool {

// One competitor of an IOF XML 3.0 entry or start list, as the file gives
// it. Texts are trimmed; a value the file leaves out stays empty (0 for the
// numbers, nothing for the optional ones).
struct IofCompetitor {
    int line = 0;           // the line of the element that holds the competitor
    bool hasPerson = false; // false: a vacant place (no Person element)
    QString family;
    QString given;
    int sex = 0;                        // 0 not given, 1 M, 2 F
    int birthYear = 0;                  // 0 not given
    QString nationality;                // the country code of Nationality, else its text
    QString club;                       // the Organisation's Name, else its ShortName
    QString clubCountry;                // the Organisation's country code, else its text
    QString bib;                        // BibNumber of the first Start (start lists)
    QString card;                       // the first ControlCard
    std::optional<QDateTime> startTime; // StartTime of the first Start
    int leg = 0;                        // relay members: Leg (0 when not given)
    int legOrder = 0;                   // relay members: LegOrder (0 when not given)
    QString personId;                   // the Person's first Id
    QString entryId;                    // PersonEntry/Id; EntryId of a start
};

// A relay team: a TeamEntry of an entry list or a TeamStart of a start list.
struct IofTeam {
    int line = 0;
    QString name;
    QString bib;       // TeamStart's BibNumber
    QString className; // the first Class of a TeamEntry, the ClassStart's of a TeamStart
    QString club;      // the team's first Organisation, for members without one
    QString clubCountry;
    QString entryId;              // TeamEntry/Id, TeamStart/EntryId
    QList<IofCompetitor> members; // in the order of the file
};

struct IofEntries {
    enum class Kind { EntryList, StartList };
    Kind kind = Kind::EntryList;
    QString eventName;
    std::optional<QDate> eventDate;   // Event/StartTime/Date
    QHash<QString, int> classLegs;    // class name -> number of Leg elements it declares
    QList<IofCompetitor> individuals; // PersonEntry and PersonStart, in file order
    QList<IofTeam> teams;             // TeamEntry and TeamStart, in file order
    QStringList classNames;           // every class the file names, in file order
    int firstClassLine = 0;
    int laterStarts = 0; // Start elements after a competitor's first
    int firstLaterStartLine = 0;
};

// How reading went: a file that is not IOF XML 3.0 at all is told apart from
// an IOF file with an error in it.
enum class IofRead {
    kOk,
    kNotIof,  // not XML, another root element, or no iofVersion="3.0"
    kInvalid, // an IOF file that is not well formed or holds a value that cannot be read
};

// Reads an IOF XML 3.0 EntryList or StartList with a streaming reader: one
// pass, keeping only the competitors and teams, never the document's tree.
// Elements are matched by local name in the IOF namespace (or none);
// elements it does not use are skipped whole. The first error ends the
// reading with a one-line message that names the line ("LINE: reason"; the
// caller adds the file's name).
//
// Values read: Person (sex M/F, its first Id, Name/Family and Given,
// BirthDate), its Nationality, Organisation (Name, ShortName, Country),
// ControlCard, the ids of entries (PersonEntry/Id, TeamEntry/Id, the EntryId
// of starts) and in start lists Start (BibNumber, StartTime, Leg, LegOrder,
// ControlCard; the first Start of a competitor, the others belong to later
// races and are only counted); in entry lists TeamEntryPerson's Leg and
// LegOrder. Classes declare their relay legs with Leg elements (Event/Class,
// ClassStart/Class); the names of all classes are kept.
class IofEntryReader {
public:
    IofRead Read(const QByteArray& bytes);
    const IofEntries& Entries() const { return entries_; }
    // Why reading failed: "LINE: reason".
    const QString& Error() const { return error_; }

private:
    bool ReadRoot(IofRead* result);
    bool ReadRootChildren();
    bool ReadToEnd();
    // Runs `visit` on each child element of the element the reader stands
    // on; `visit` reads its element whole.
    bool ForEachChild(const std::function<bool()>& visit);
    bool ReadEvent();
    bool ReadClass(QString* name);
    bool ReadClassStart();
    bool ReadPersonEntry();
    bool ReadPersonStart();
    bool ReadTeamEntry();
    bool ReadTeamOrganisation(IofTeam* team);
    bool ReadTeamEntryPerson(IofCompetitor* member);
    bool ReadTeamStart(const QString& className);
    bool ReadTeamMemberStart(IofCompetitor* member);
    bool ReadStart(IofCompetitor* competitor, bool first);
    bool ReadPerson(IofCompetitor* competitor);
    bool ReadPersonName(IofCompetitor* competitor);
    bool ReadOrganisation(QString* name, QString* country);
    bool ReadStartTimeDate();
    // The text of a simple element, trimmed; false on a child element.
    bool ReadText(QString* text);
    bool ReadWholeNumber(const QString& what, int* value);
    bool ReadCountry(QString* country);
    // Skips the element the reader stands on; false when the file ends badly.
    bool Skip();
    bool Fail(const QString& message);
    bool IsElement(const char* name) const;
    int Line() const;

    QXmlStreamReader* xml_ = nullptr;
    QString namespace_; // the root's namespace, the IOF one or none
    IofEntries entries_;
    QString error_;
};

} // namespace kavro::tool
