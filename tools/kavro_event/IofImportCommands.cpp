// import-iof: runners and relay teams from an IOF XML 3.0 entry list or start
// list, stored as the CSV imports store theirs (ImportBatch): checked whole,
// then written in one transaction or not at all.

#include "ImportBatch.h"
#include "InputFile.h"
#include "IofEntryReader.h"
#include "StartTimeValue.h"
#include "TextHelpers.h"
#include "ToolSupport.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace kavro::tool {

namespace {

// The highest leg count AddTeam accepts. MemberLegs also uses it to cap its counting, so 99 still
// passes and 100 is the first value that fails the import.
constexpr int kMaxLegs = 99;
// The highest age RunnerValues accepts. With the event in 2024, a birth year of 1025 gives 999 and
// passes, while 1024 gives 1000 and ends the import.
constexpr int kMaxAge = 999;

// A bib or card number that is a whole number from 1; nothing otherwise.
std::optional<int> WholeNumber(const QString& text) {
    // toInt sets ok to false for empty text, for trailing letters such as "12a" and for a number
    // too large for an int. The second test then drops 0 and negatives, so a caller that gets a
    // value can rely on it being at least 1 and never meets the 0 that means "no number left".
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 1 ? std::optional<int>(value) : std::nullopt;
}

// The event keeps one name per runner: a name in Japanese, Chinese or Korean
// script family name first ("山田 花子"), any other given names first ("Anna
// Berg"), as the start list export splits it again.
QString RunnerName(const IofCompetitor& competitor) {
    // Both name parts are tested together, so the order is decided once for the whole name.
    const bool familyFirst = IsFamilyNameFirst(QString(competitor.family + competitor.given));
    QStringList parts = familyFirst ? QStringList{competitor.family, competitor.given}
                                    : QStringList{competitor.given, competitor.family};
    // An empty part is removed before joining; otherwise a runner with only the family name "Berg"
    // would be stored with a leading space. With both parts empty the result is an empty string,
    // which Described checks for.
    parts.removeAll(QString());
    return parts.join(u' ');
}

// Names a runner in the skip lines of the report, with a wording of its own for a runner whose
// name is empty.
QString Described(const IofCompetitor& competitor) {
    const QString name = RunnerName(competitor);
    return name.isEmpty() ? QStringLiteral("a runner without a name")
                          : QStringLiteral("runner \"%1\"").arg(name);
}

// What the import did, for its report.
struct Report {
    QStringList skipped; // one line each: "FILE:LINE: what: why"
    // Counted by Run and AddMembers only after AddRunner has succeeded, so skipped entries are not
    // in these two totals.
    int sprintRunners = 0;
    int legRunners = 0;
    // Legs of the added teams that got no runner, whether the place was vacant, its leg had no
    // member at all, or its member was skipped.
    int emptyPlaces = 0;
    QList<int> numberedRunners; // runners without a usable bib
    QList<int> numberedTeams;   // teams without a usable bib
};

// Turns the file's competitors and teams into the batch's rows.
class IofImport {
public:
    // The path and the entries are kept as references and the batch as a plain pointer, so all
    // three must outlive this object. Without an event date in the file, ages are counted from the
    // current year of this computer.
    IofImport(const QString& path, const IofEntries& entries, ImportBatch* batch)
        : path_(path), entries_(entries), batch_(batch),
          eventYear_(entries.eventDate ? entries.eventDate->year() : QDate::currentDate().year()) {}

    // Fills the batch and the report but stores nothing; the caller does that after a true result.
    // On false the batch may hold part of the file and must not be stored.
    bool Run(QString* error) {
        // This has to come before the first row is added. AddTeam and AddRunner ask the batch for
        // free numbers as they go, and a number given early could otherwise be the bib of a runner
        // further down the file.
        NoteBibs();
        // Teams go first, so relay members without a bib draw their numbers before the individual
        // runners do.
        for (const IofTeam& team : entries_.teams) {
            if (!AddTeam(team, error))
                return false;
        }
        for (const IofCompetitor& competitor : entries_.individuals) {
            // A vacant start place is reported and passed over, not treated as an error, because
            // start lists can hold such places on purpose.
            if (!competitor.hasPerson) {
                Skip(competitor.line, QStringLiteral("a start place without a runner"),
                     QStringLiteral("no Person (a vacant place)"));
                continue;
            }
            // No team, team number 0 and leg 0 mark a sprint runner.
            if (!AddRunner(competitor, WholeNumber(competitor.bib), nullptr, 0, 0, error))
                return false;
            ++report_.sprintRunners;
        }
        return true;
    }
    const Report& Result() const { return report_; }

private:
    // Runner and team numbers come from the bibs; a runner or team without
    // one is numbered after every bib of the file, so no bib is taken away.
    void NoteBibs() {
        for (const IofCompetitor& competitor : entries_.individuals) {
            // The bib of a vacant place is not noted, since no runner will be stored under it.
            if (const auto bib = WholeNumber(competitor.bib); bib && competitor.hasPerson)
                batch_->NoteRunnerNumber(*bib);
        }
        for (const IofTeam& team : entries_.teams) {
            if (const auto bib = WholeNumber(team.bib))
                batch_->NoteTeamNumber(*bib);
            for (const IofCompetitor& member : team.members) {
                // MemberBib is used here and again in AddMembers. Both must judge a bib in the
                // same way, or a number could be stored that was never noted.
                if (const auto bib = MemberBib(team, member); bib && member.hasPerson)
                    batch_->NoteRunnerNumber(*bib);
            }
        }
    }
    // Many systems give every member of a team the team's bib: that bib
    // numbers the team, not its runners.
    static std::optional<int> MemberBib(const IofTeam& team, const IofCompetitor& member) {
        // The bibs are compared as text. In a team with bib 12, a member with 12 gets nothing and
        // is numbered later, while a member with 121 keeps 121. When both are empty the result is
        // nothing as well.
        return member.bib == team.bib ? std::nullopt : WholeNumber(member.bib);
    }

    // The legs of the members: Leg where given, else the leg after the
    // previous member's.
    static QList<int> MemberLegs(const IofTeam& team) {
        QList<int> legs;
        int previous = 0;
        for (const IofCompetitor& member : team.members) {
            // Members without a Leg continue from the one before: Leg values 0, 0, 4, 0 become
            // legs 1, 2, 4, 5. The cap keeps the addition from overflowing after a huge Leg; the
            // result is then 100, and the huge Leg itself already makes AddTeam refuse the team.
            previous = member.leg > 0 ? member.leg : std::min(previous, kMaxLegs) + 1;
            legs.append(previous);
        }
        return legs;
    }

    // Adds the team's row first and then its members, who refer to it by number. A team without
    // any known leg is skipped and still returns true, so the import goes on; every other problem
    // returns false and ends it.
    bool AddTeam(const IofTeam& team, QString* error) {
        const QList<int> memberLegs = MemberLegs(team);
        // max_element on an empty list returns the end iterator, which must not be read, so a team
        // without members counts as 0 here.
        const int highestLeg =
            memberLegs.isEmpty() ? 0 : *std::max_element(memberLegs.cbegin(), memberLegs.cend());
        // A class name the file never declared gives 0 from the hash. A class with 4 legs and
        // members up to leg 3 makes a team of 4 with one empty place; a class with 2 legs and a
        // member on leg 3 makes a team of 3.
        const int legs = std::max(entries_.classLegs.value(team.className), highestLeg);
        const QString described = QStringLiteral("relay team \"%1\"").arg(team.name);
        if (legs == 0) {
            Skip(team.line, described,
                 QStringLiteral("no legs known (no members, and its class declares no legs)"));
            return true;
        }
        if (legs > kMaxLegs)
            return Fail(team.line,
                        QStringLiteral("%1 has %2 legs; a relay team has at most %3")
                            .arg(described)
                            .arg(legs)
                            .arg(kMaxLegs),
                        error);
        const std::optional<int> bib = WholeNumber(team.bib);
        const int number = bib ? *bib : batch_->NextTeamNumber();
        // A usable bib is at least 1, so 0 can only come from NextTeamNumber.
        if (number == 0)
            return Fail(team.line, QStringLiteral("no relay team number is left"), error);
        QString reason;
        if (!batch_->AddTeam(client::TeamRow{number, team.name, legs, {}, {}}, &reason))
            return Fail(team.line, reason, error);
        // Noted only after the batch has taken the row, so the report lists no number of a refused
        // team.
        if (!bib)
            report_.numberedTeams.append(number);
        return AddMembers(team, number, legs, memberLegs, error);
    }

    // The members with a Person on their legs; one leg keeps one runner.
    bool AddMembers(const IofTeam& team, int number, int legs, const QList<int>& memberLegs,
                    QString* error) {
        // Counts the members really added, which can be fewer than team.members holds.
        int filled = 0;
        for (qsizetype i = 0; i < team.members.size(); ++i) {
            // The index is needed because memberLegs runs parallel to team.members: entry i is the
            // leg of member i. Passing over a member must therefore not shift the index.
            const IofCompetitor& member = team.members[i];
            if (!member.hasPerson)
                continue; // a leg place without a runner
            QString taken;
            // Asked before AddRunner, because a taken leg only costs this one runner, while a
            // refusal inside AddRunner ends the whole import. If two members are on leg 2, the
            // first in file order keeps it.
            if (!batch_->CheckPlace(number, memberLegs[i], &taken)) {
                Skip(member.line, Described(member),
                     QStringLiteral("%1 (an event keeps one runner per leg)").arg(taken));
                continue;
            }
            if (!AddRunner(member, MemberBib(team, member), &team, number, memberLegs[i], error))
                return false;
            ++filled;
        }
        report_.legRunners += filled;
        // A team of 4 legs with 3 runners added brings one empty place.
        report_.emptyPlaces += legs - filled;
        return true;
    }

    // A sprint runner (no team) or a relay team's member on a leg.
    bool AddRunner(const IofCompetitor& competitor, std::optional<int> bib, const IofTeam* team,
                   int teamNumber, int leg, QString* error) {
        client::RunnerRow runner;
        // The values are checked before a number is drawn, so a runner with bad data uses up none.
        if (!RunnerValues(competitor, team, &runner, error))
            return false;
        // A bib from the file is used as it stands; a clash with another runner comes back as a
        // refusal from AddRunner of the batch, not as a new number.
        runner.number = bib ? *bib : batch_->NextRunnerNumber();
        if (runner.number == 0)
            return Fail(competitor.line, QStringLiteral("no runner number is left"), error);
        runner.teamNumber = teamNumber;
        runner.leg = leg;
        QString reason;
        if (!batch_->AddRunner(runner, &reason))
            return Fail(competitor.line, reason, error);
        if (!bib)
            report_.numberedRunners.append(runner.number);
        // The start time is filed under the runner's final number, so it has to wait until the
        // number is set and the row accepted.
        if (competitor.startTime)
            batch_->AddStart(runner.number, DateTimeValueOf(*competitor.startTime));
        return true;
    }

    // The runner's personal data and card. Age is the age reached in the
    // year of the event, as orienteering age classes count it.
    bool RunnerValues(const IofCompetitor& competitor, const IofTeam* team,
                      client::RunnerRow* runner, QString* error) const {
        runner->name1 = RunnerName(competitor);
        // The team's club stands in only for a relay member without a club of its own; for a
        // sprint runner team is null and the club stays empty.
        runner->club1 = competitor.club.isEmpty() && team ? team->club : competitor.club;
        // The first value that is not empty wins: nationality, then the country of the runner's
        // own club, then that of the team. The team pointer is tested before it is read, since
        // sprint runners have none.
        runner->country1 = !competitor.nationality.isEmpty()   ? competitor.nationality
                           : !competitor.clubCountry.isEmpty() ? competitor.clubCountry
                           : team                              ? team->clubCountry
                                                               : QString();
        runner->sex = competitor.sex;
        runner->manualFinishTime = client::kNoFinishTime;
        if (competitor.birthYear > 0) {
            // Only the years count: born in December 1990 and running in March 2024 gives 34. A
            // birth year after the event gives a negative age, which the next check refuses.
            runner->age = eventYear_ - competitor.birthYear;
            if (runner->age < 0 || runner->age > kMaxAge)
                return Fail(competitor.line,
                            QStringLiteral("the birth year %1 does not fit the event's year %2")
                                .arg(competitor.birthYear)
                                .arg(eventYear_),
                            error);
        }
        if (!competitor.card.isEmpty()) {
            // A card is handled more strictly than a bib. An unusable bib leads to a new number,
            // but a card number cannot be made up, so it stops the import.
            const std::optional<int> card = WholeNumber(competitor.card);
            if (!card)
                return Fail(competitor.line,
                            QStringLiteral("ControlCard must be a whole number, not \"%1\"")
                                .arg(competitor.card),
                            error);
            runner->cardNumber = *card;
        }
        return true;
    }

    // Returns false so that callers can set the message and leave in one statement. The form
    // matches the reader's own errors once ImportIof has put the file name before them.
    bool Fail(int line, const QString& reason, QString* error) const {
        *error = QStringLiteral("%1:%2: %3").arg(path_).arg(line).arg(reason);
        return false;
    }
    void Skip(int line, const QString& what, const QString& why) {
        // The last two texts go in with one call, so a percent sign in a runner's name is not
        // taken for the place of the reason.
        report_.skipped.append(QStringLiteral("%1:%2: %3: %4").arg(path_).arg(line).arg(what, why));
    }

    const QString& path_;
    const IofEntries& entries_;
    ImportBatch* batch_;
    int eventYear_;
    Report report_;
};

// "runners 645 to 660": numbers given in a row, as the import gives them.
QString NumberRange(const QString& what, const QList<int>& numbers) {
    // The list must not be empty, which PrintReport checks before each call. Only the first and
    // last numbers are shown, so the numbers must be in rising order.
    if (numbers.size() == 1)
        return QStringLiteral("%1 %2").arg(what).arg(numbers.first());
    return QStringLiteral("%1 %2 to %3").arg(what).arg(numbers.first()).arg(numbers.last());
}

QString Counted(qsizetype count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular, so 0 gives "0 relay teams".
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

// Called after the batch has been stored, so its totals speak of what is really in the event.
void PrintReport(const Report& report, const ImportBatch& batch, const QString& location) {
    for (const QString& line : report.skipped)
        Print(QStringLiteral("skipped %1").arg(line));
    QStringList numbered;
    if (!report.numberedRunners.isEmpty())
        numbered.append(NumberRange(QStringLiteral("runners"), report.numberedRunners));
    if (!report.numberedTeams.isEmpty())
        numbered.append(NumberRange(QStringLiteral("relay teams"), report.numberedTeams));
    if (!numbered.isEmpty())
        Print(
            QStringLiteral("Numbered without a bib: %1").arg(numbered.join(QStringLiteral(", "))));
    // The first call fills %1 to %6 together, which leaves %7 for the number of skipped lines.
    Print(QStringLiteral("Imported %1 and %2 with %3 (%4) into %5; %6; %7 skipped")
              .arg(Counted(report.sprintRunners, "sprint runner", "sprint runners"),
                   Counted(batch.Teams().size(), "relay team", "relay teams"),
                   Counted(report.legRunners, "leg runner", "leg runners"),
                   Counted(report.emptyPlaces, "empty leg place", "empty leg places"), location,
                   Counted(batch.Starts().size(), "start time", "start times"))
              .arg(report.skipped.size()));
}

// The file is read and parsed in full before the event is opened, and the batch is complete before
// anything is stored, so each failure up to then leaves the event as it was.
int ImportIof(const QStringList& words) {
    const QString usage = QStringLiteral("import-iof EVENT FILE.xml");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 2, 2, &args, &error))
        return UsageFail(usage, error);
    const QString& path = args.positional[1];
    QByteArray bytes;
    if (!ReadInputFile(path, kIofImportFile, &bytes, &error))
        return Fail(kExitUsage, error);
    IofEntryReader reader;
    // The reader's error already starts with the line, so adding the path gives "FILE:LINE:
    // reason". Both kinds of failure end with the same exit code here.
    if (reader.Read(bytes) != IofRead::kOk)
        return Fail(kExitFailed, QStringLiteral("%1:%2").arg(path, reader.Error()));
    // The parsed entries are all the import needs from here on, so the memory of a large document
    // is released early.
    bytes.clear();
    auto store = OpenEventOrFail(args.positional[0], EventAccess::Write);
    if (!store)
        return OpenEventExitCode(args.positional[0]);
    ImportBatch batch;
    // The event's present content has to be in the batch before the import runs, as free numbers
    // and clashes depend on it.
    if (!batch.ReadEvent(*store, &error))
        return Fail(kExitFailed, error);
    IofImport import(path, reader.Entries(), &batch);
    // Store runs only when Run has succeeded; the short circuit keeps a half-filled batch out of
    // the event.
    if (!import.Run(&error) || !batch.Store(*store, &error))
        return Fail(kExitFailed, error);
    PrintReport(import.Result(), batch, store->Location());
    return kExitOk;
}

} // namespace

// The help text states the rules that IofImport carries out, such as numbering, legs and skipping,
// so a change there needs a change here too.
QList<Command> IofImportCommands() {
    return {
        {QStringLiteral("import-iof"), QStringLiteral("import-iof EVENT FILE.xml"),
         QStringLiteral("add runners and relay teams from an IOF XML 3.0 entry or start list"),
         QStringLiteral(
             "Reads an EntryList (PersonEntry, TeamEntry) or a StartList (PersonStart,\n"
             "TeamStart) of the IOF XML 3.0 data standard. Each runner brings its name (one\n"
             "name: family name first in Japanese, Chinese or Korean script, else given names\n"
             "first), club (Organisation), country (Nationality, else the club's country;\n"
             "the country code where given), sex, card (the first ControlCard) and, in a start\n"
             "list, its start time (StartTime; an offset converts it to this computer's local\n"
             "time). age is the age reached in the event's year: that year (Event/StartTime,\n"
             "else the current year) minus the year of BirthDate; 0 without a birth date.\n"
             "Numbers: a BibNumber that is a whole number is the runner's (or the team's)\n"
             "number; runners and teams without one are numbered after the highest number of\n"
             "the event and of the file. A team member whose bib is the team's bib is\n"
             "numbered as one without a bib.\n"
             "Relay teams: a member's leg is its Leg, else the leg after the previous\n"
             "member's; a team has as many legs as its class declares (Class/Leg) or as its\n"
             "highest member's leg, whichever is more; a member without a Person is an empty\n"
             "leg place.\n"
             "Skipped, one line each with the reason: a PersonStart without a Person, a\n"
             "second runner on one leg (parallel legs), a team without any known leg.\n"
             "A file that is not IOF XML 3.0 (not XML, another root, no iofVersion=\"3.0\")\n"
             "is refused in one line. A file with an error (not well formed, a value that\n"
             "cannot be read, a number already in the event or twice in the file, a card that\n"
             "is not a whole number) imports nothing: FILE:LINE: reason, exit code 1."),
         ImportIof},
    };
}

} // namespace kavro::tool
