#pragma once

#include "imports/ImportBatch.h"
#include "imports/ImportReport.h"
#include "imports/IofEntryReader.h"

#include <QList>
#include <QString>

#include <optional>

namespace kavro::tool {

// The relay desk registers relay teams of at most this many legs (its leg
// boxes); a team with more is imported and said.
inline constexpr int kDeskLegs = 4;

// What import-iof did, for its summary.
struct IofImportCounts {
    int sprintRunners = 0; // added or updated
    int legRunners = 0;
    int emptyPlaces = 0;
    int teams = 0;
    QList<int> numberedRunners; // runners added without a usable bib
    QList<int> numberedTeams;   // teams added without a usable bib
};

// Turns the competitors and teams of an IOF entry or start list into the
// batch. A competitor or team the event already holds is matched and
// updated: a runner by its Person/Id, else its entry id (PersonEntry/Id,
// EntryId), else its bib; a relay team by its entry id, else its bib; a
// member of a matched team that none of these finds is the runner on its leg
// place. An update sets what the file gives and keeps what it leaves out.
// The report says what was updated, what the event cannot hold (later races,
// classes, parallel legs, vacant places, teams of more legs than the desk
// handles) and cards held by another runner.
class IofImport {
public:
    IofImport(const QString& path, const IofEntries& entries, ImportBatch* batch,
              ImportReport* report);

    // False with "FILE:LINE: reason" at the first competitor or team that
    // cannot be imported.
    bool Run(QString* error);
    const IofImportCounts& Counts() const { return counts_; }

private:
    struct Match {
        int runner = 0; // 0: a new runner
        QString how;    // "by Person Id 123", "by bib 12", "by its leg place"
    };

    void NoteBibs();
    void SayWhatIsNotHeld();
    bool AddTeam(const IofTeam& team, QString* error);
    std::optional<Match> MatchTeam(const IofTeam& team, QString* error) const;
    bool PlaceMembers(const IofTeam& team, int number, int legs, const QList<int>& memberLegs,
                      const QList<Match>& matches, QString* error);
    bool AddIndividual(const IofCompetitor& competitor, QString* error);
    std::optional<Match> MatchRunner(const IofCompetitor& competitor, std::optional<int> bib,
                                     QString* error) const;
    bool PlaceRunner(const IofCompetitor& competitor, std::optional<int> bib, const IofTeam* team,
                     int teamNumber, int leg, const Match& match, QString* error);
    bool FileValues(const IofCompetitor& competitor, const IofTeam* team, client::RunnerRow* runner,
                    QString* error) const;
    bool Fail(int line, const QString& reason, QString* error) const;

    // Whether a competitor without a Person is a runner (one with a bib of
    // its own) rather than a vacant place.
    static bool IsRunner(const IofCompetitor& competitor, std::optional<int> bib) {
        return competitor.hasPerson || bib.has_value();
    }
    static std::optional<int> MemberBib(const IofTeam& team, const IofCompetitor& member);
    static QList<int> MemberLegs(const IofTeam& team);

    const QString& path_;
    const IofEntries& entries_;
    ImportBatch* batch_;
    ImportReport* report_;
    int eventYear_;
    IofImportCounts counts_;
};

} // namespace kavro::tool
