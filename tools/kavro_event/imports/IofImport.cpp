/*
 * Carries competitors and teams that are already parsed into a batch of runner and team rows, and
 * reports what was matched, skipped or doubtful. Run notes the file's bibs first, because the
 * numbers handed out later depend on them, then takes the teams, then the individuals, and checks
 * cards last. Each team or runner is first matched against the batch; a match of 0 means a new
 * row, an empty optional means an error already written. Matched runners give up their places
 * before new ones are assigned. PlaceRunner is the shared end of both paths: it merges the file's
 * values into a copy of the row and hands that to the batch.
 */
#include "imports/IofImport.h"

#include "NumberText.h"
#include "PersonName.h"
#include "imports/ImportRow.h"
#include "imports/StartTimeValue.h"

#include <QDate>
#include <QSet>

#include <algorithm>

namespace kavro::tool {

namespace {

constexpr int kMaxAge = 999;

// A bib or card number that is a whole number from 1; nothing otherwise.
std::optional<int> WholeNumber(const QString& text) {
    // Text that is empty, not a number or too large for an int leaves ok false; "0" and "-3" parse
    // but fail the range test. Callers treat an unusable bib like a missing one, while FileValues
    // refuses an unusable card.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 1 ? std::optional<int>(value) : std::nullopt;
}

// Names a competitor in a skip message. The name can be empty, since a bib alone is enough to
// count as a runner.
QString Described(const IofCompetitor& competitor) {
    const QString name = JoinPersonName(competitor.family, competitor.given);
    return name.isEmpty() ? QStringLiteral("a runner without a name")
                          : QStringLiteral("runner \"%1\"").arg(name);
}

// An id of the file that names another than the event's runner.
bool IdsDiffer(const QString& file, const QString& event) {
    // An id missing on either side is no contradiction: "" against "5" gives false, "4" against
    // "5" gives true.
    return !file.isEmpty() && !event.isEmpty() && file != event;
}

} // namespace

// The path and the entries are kept as references and the batch and report as plain pointers, so
// all four must outlive this object. Without an event date in the file, ages are counted for the
// current year.
IofImport::IofImport(const QString& path, const IofEntries& entries, ImportBatch* batch,
                     ImportReport* report)
    : path_(path), entries_(entries), batch_(batch), report_(report),
      eventYear_(entries.eventDate ? entries.eventDate->year() : QDate::currentDate().year()) {}

bool IofImport::Run(QString* error) {
    // Must come before the first row is added: if a runner without a bib stands ahead of one with
    // bib 5, the number chosen for the first must already take 5 into account.
    NoteBibs();
    SayWhatIsNotHeld();
    // Teams are handled before individuals whatever their order in the file, so an error in a team
    // is reported ahead of one in an individual on an earlier line. The first failure ends the
    // run, and rows already put into the batch are not taken back here.
    for (const IofTeam& team : entries_.teams) {
        if (!AddTeam(team, error))
            return false;
    }
    for (const IofCompetitor& competitor : entries_.individuals) {
        if (!AddIndividual(competitor, error))
            return false;
    }
    // Needs the finished batch: halfway through, a card that the file moves from one runner to
    // another could still appear under both.
    report_->CheckCards(*batch_);
    return true;
}

// Runner and team numbers come from the bibs; a runner or team without one
// is numbered after every bib of the file, so no bib is taken away.
void IofImport::NoteBibs() {
    for (const IofCompetitor& competitor : entries_.individuals) {
        if (const auto bib = WholeNumber(competitor.bib))
            batch_->NoteRunnerNumber(*bib);
    }
    for (const IofTeam& team : entries_.teams) {
        if (const auto bib = WholeNumber(team.bib))
            batch_->NoteTeamNumber(*bib);
        for (const IofCompetitor& member : team.members) {
            // Goes through MemberBib so that a team's bib repeated on its members is not noted as
            // a runner number.
            if (const auto bib = MemberBib(team, member))
                batch_->NoteRunnerNumber(*bib);
        }
    }
}

// The event holds one race and no classes.
void IofImport::SayWhatIsNotHeld() {
    // Later starts and classes are each reported once, at the line of the first one, rather than
    // once per element.
    if (entries_.laterStarts > 0)
        report_->Skip(entries_.firstLaterStartLine,
                      QStringLiteral("%1 start%2 of later races")
                          .arg(entries_.laterStarts)
                          .arg(entries_.laterStarts == 1 ? QString() : QStringLiteral("s")),
                      QStringLiteral("the event holds one race (each competitor's first start "
                                     "is imported)"));
    if (!entries_.classNames.isEmpty())
        report_->Skip(entries_.firstClassLine,
                      QStringLiteral("the class%1 %2")
                          .arg(entries_.classNames.size() == 1 ? QString() : QStringLiteral("es"),
                               entries_.classNames.join(QStringLiteral(", "))),
                      QStringLiteral("the event keeps no classes (its runners are relay or "
                                     "sprint runners)"));
}

// Many systems give every member of a team the team's bib: that bib numbers
// the team, not its runners.
std::optional<int> IofImport::MemberBib(const IofTeam& team, const IofCompetitor& member) {
    // The bibs are compared as text. With team bib "12", a member with "12" has no bib of its own
    // and a member with "121" has 121.
    return member.bib == team.bib ? std::nullopt : WholeNumber(member.bib);
}

// The legs of the members: Leg where given, else the leg after the previous
// member's.
QList<int> IofImport::MemberLegs(const IofTeam& team) {
    QList<int> legs;
    int previous = 0;
    for (const IofCompetitor& member : team.members) {
        // Legs given as 0, 0, 3, 0 become 1, 2, 3, 4. The cap keeps the addition from overflowing
        // after a huge Leg value; the result is then kMaxImportLegs + 1, still too high for
        // AddTeam to accept. Two members may end up with the same leg, which PlaceMembers sorts
        // out.
        previous = member.leg > 0 ? member.leg : std::min(previous, kMaxImportLegs) + 1;
        legs.append(previous);
    }
    return legs;
}

// Three outcomes: a Match with the team's number in its runner field, a Match with 0 for a new
// team, or nothing after an error. An entry id that finds no team of the event is not an error;
// the bib is tried next.
std::optional<IofImport::Match> IofImport::MatchTeam(const IofTeam& team, QString* error) const {
    const std::optional<int> bib = WholeNumber(team.bib);
    if (!team.entryId.isEmpty()) {
        if (const int number = batch_->TeamWithEntryId(team.entryId);
            number != 0 && batch_->TeamInEvent(number))
            return Match{number, QStringLiteral("by entry id %1").arg(team.entryId)};
    }
    if (!bib || !batch_->TeamInEvent(*bib))
        return Match{};
    // A bib alone could point to another team, so two known but different entry ids stop the
    // import instead of overwriting that team. If either id is empty, the bib decides.
    if (IdsDiffer(team.entryId, batch_->Team(*bib)->entryId)) {
        Fail(team.line,
             QStringLiteral("bib %1 is relay team %1 of the event, whose entry id is \"%2\", not "
                            "\"%3\"")
                 .arg(*bib)
                 .arg(batch_->Team(*bib)->entryId, team.entryId),
             error);
        return std::nullopt;
    }
    return Match{*bib, QStringLiteral("by bib %1").arg(*bib)};
}

bool IofImport::AddTeam(const IofTeam& team, QString* error) {
    const QList<int> memberLegs = MemberLegs(team);
    const int highestLeg =
        memberLegs.isEmpty() ? 0 : *std::max_element(memberLegs.cbegin(), memberLegs.cend());
    // A class that is unknown or declares no legs counts as 0. A class with 3 legs and a team with
    // members on legs 1 and 2 gives 3, so the unfilled third leg is kept as a place.
    const int legs = std::max(entries_.classLegs.value(team.className), highestLeg);
    const QString described = QStringLiteral("relay team \"%1\"").arg(team.name);
    if (legs == 0) {
        report_->Skip(team.line, described,
                      QStringLiteral("no legs known (no members, and its class declares no legs)"));
        return true;
    }
    if (legs > kMaxImportLegs)
        return Fail(team.line,
                    QStringLiteral("%1 has %2 legs; a relay team has at most %3")
                        .arg(described)
                        .arg(legs)
                        .arg(kMaxImportLegs),
                    error);
    const std::optional<Match> teamMatch = MatchTeam(team, error);
    if (!teamMatch)
        return false;
    int number = teamMatch->runner;
    QString reason;
    if (number != 0) {
        // Copied by value, because the report needs the old row after UpdateTeam has changed the
        // one in the batch.
        const client::TeamRow before = *batch_->Team(number);
        client::TeamRow row = before;
        if (!team.name.isEmpty())
            row.name = team.name;
        if (!team.entryId.isEmpty())
            row.entryId = team.entryId;
        // A team does not shrink: 4 legs in the event and 3 in the file stay 4, so runners on the
        // last leg keep a valid place.
        row.legs = std::max(before.legs, legs);
        if (!batch_->UpdateTeam(row, &reason))
            return Fail(team.line, reason, error);
        report_->TeamMatched(team.line, before, *batch_->Team(number), teamMatch->how);
    } else {
        const std::optional<int> bib = WholeNumber(team.bib);
        number = bib ? *bib : batch_->NextTeamNumber();
        if (number == 0)
            return Fail(team.line, QStringLiteral("no relay team number is left"), error);
        if (!batch_->AddTeam(client::TeamRow{number, team.name, legs, {}, {}, team.entryId},
                             &reason))
            return Fail(team.line, reason, error);
        if (!bib)
            counts_.numberedTeams.append(number);
    }
    ++counts_.teams;
    // Read back from the batch, since a matched team may have more legs than the file gives it.
    const int teamLegs = batch_->TeamLegs(number);
    if (teamLegs > kDeskLegs)
        report_->Warn(team.line, QStringLiteral("relay team %1 has %2 legs; the relay desk "
                                                "registers relay teams of at most %3 legs")
                                     .arg(number)
                                     .arg(teamLegs)
                                     .arg(kDeskLegs));

    // The members the event holds already, then their places made free, so
    // that the file can place them anew (also on each other's legs).
    QList<Match> matches;
    // Runners claimed by earlier members of this team. Rows are not updated until PlaceMembers, so
    // this set is what reveals two members matching the same runner.
    QSet<int> matched;
    for (qsizetype i = 0; i < team.members.size(); ++i) {
        const IofCompetitor& member = team.members[i];
        const std::optional<int> bib = MemberBib(team, member);
        if (!IsRunner(member, bib)) {
            // An empty entry for a vacant place keeps matches in step with team.members and
            // memberLegs, which PlaceMembers reads by the same index.
            matches.append(Match{});
            continue;
        }
        std::optional<Match> match = MatchRunner(member, bib, error);
        if (!match)
            return false;
        // The leg place is the last resort and applies only to a team that was itself matched. The
        // runner found there must not be claimed by another member, touched earlier or carry a
        // contradicting id; otherwise the member stays a new runner.
        if (match->runner == 0 && teamMatch->runner != 0) {
            const int onLeg = batch_->RunnerOnLeg(number, memberLegs[i]);
            const client::RunnerRow* row = onLeg ? batch_->Runner(onLeg) : nullptr;
            if (row && !matched.contains(onLeg) && !batch_->Touched(onLeg) &&
                !IdsDiffer(member.personId, row->personId) &&
                !IdsDiffer(member.entryId, row->entryId))
                match = Match{onLeg, QStringLiteral("by its leg place")};
        }
        if (match->runner != 0 && matched.contains(match->runner))
            return Fail(member.line,
                        QStringLiteral("runner %1 (%2) is earlier in the file")
                            .arg(match->runner)
                            .arg(match->how),
                        error);
        if (match->runner != 0)
            matched.insert(match->runner);
        matches.append(*match);
    }
    // Done for all matched members before any is placed. If the file swaps runners 11 and 12
    // between legs 1 and 2, placing 11 on leg 2 while 12 still held it would fail.
    for (const int runner : matched)
        batch_->FreePlace(runner);
    return PlaceMembers(team, number, teamLegs, memberLegs, matches, error);
}

// The members with a Person or a bib of their own on their legs; one leg
// keeps one runner.
bool IofImport::PlaceMembers(const IofTeam& team, int number, int legs,
                             const QList<int>& memberLegs, const QList<Match>& matches,
                             QString* error) {
    for (qsizetype i = 0; i < team.members.size(); ++i) {
        const IofCompetitor& member = team.members[i];
        const std::optional<int> bib = MemberBib(team, member);
        if (!IsRunner(member, bib))
            continue; // a leg place without a runner
        QString taken;
        if (!batch_->CheckPlace(number, memberLegs[i], &taken)) {
            // The place of a matched runner was freed earlier, so a skipped member has to get it
            // back. If another member has taken it meanwhile, the runner has no place at all and
            // the import fails. A new runner has nothing to restore and is just skipped.
            if (matches[i].runner != 0 && !batch_->RestorePlace(matches[i].runner))
                return Fail(member.line,
                            QStringLiteral("runner %1 can neither move to leg %2 of relay team "
                                           "%3 (%4) nor stay where it is")
                                .arg(matches[i].runner)
                                .arg(memberLegs[i])
                                .arg(number)
                                .arg(taken),
                            error);
            report_->Skip(member.line, Described(member),
                          QStringLiteral("%1 (an event keeps one runner per leg)").arg(taken));
            continue;
        }
        if (!PlaceRunner(member, bib, &team, number, memberLegs[i], matches[i], error))
            return false;
        ++counts_.legRunners;
    }
    // Counted from the batch after placing, so a leg held by a runner the file does not mention is
    // not empty. A team of 4 legs with runners on 1 and 2 adds 2.
    for (int leg = 1; leg <= legs; ++leg) {
        if (batch_->RunnerOnLeg(number, leg) == 0)
            ++counts_.emptyPlaces;
    }
    return true;
}

bool IofImport::AddIndividual(const IofCompetitor& competitor, QString* error) {
    const std::optional<int> bib = WholeNumber(competitor.bib);
    if (!IsRunner(competitor, bib)) {
        report_->Skip(competitor.line, QStringLiteral("a start place without a runner"),
                      QStringLiteral("no Person and no bib (a vacant place)"));
        return true;
    }
    const std::optional<Match> match = MatchRunner(competitor, bib, error);
    if (!match)
        return false;
    // The runner may hold a relay leg in the event. It is released here, as the runner is then
    // placed with team 0 and leg 0.
    if (match->runner != 0)
        batch_->FreePlace(match->runner);
    if (!PlaceRunner(competitor, bib, nullptr, 0, 0, *match, error))
        return false;
    ++counts_.sprintRunners;
    return true;
}

// A runner of the event: by Person/Id, else by entry id, else by bib (a bib
// whose runner has other ids than the file's is refused).
std::optional<IofImport::Match> IofImport::MatchRunner(const IofCompetitor& competitor,
                                                       std::optional<int> bib,
                                                       QString* error) const {
    // Gives an empty Match when this id finds no one, so the next id can be tried, and nothing
    // when the runner was already handled, which is an error.
    const auto byId = [&](const QString& id, int runner, const char* what) -> std::optional<Match> {
        if (id.isEmpty() || runner == 0)
            return Match{};
        if (batch_->Touched(runner)) {
            Fail(competitor.line,
                 QStringLiteral("the %1 \"%2\" is runner %3's, earlier in the file")
                     .arg(QLatin1String(what), id)
                     .arg(runner),
                 error);
            return std::nullopt;
        }
        return Match{runner, QStringLiteral("by %1 %2").arg(QLatin1String(what), id)};
    };
    // The order of the list is the order of precedence. Both lookups run while the list is built;
    // byId ignores the result for an empty id.
    for (const auto& [id, runner, what] :
         {std::tuple(competitor.personId, batch_->RunnerWithPersonId(competitor.personId),
                     "Person Id"),
          std::tuple(competitor.entryId, batch_->RunnerWithEntryId(competitor.entryId),
                     "entry id")}) {
        const std::optional<Match> match = byId(id, runner, what);
        if (!match || match->runner != 0)
            return match;
    }
    if (!bib || !batch_->InEvent(*bib) || batch_->Touched(*bib))
        return Match{}; // a bib earlier in the file is refused when it is added
    const client::RunnerRow& row = *batch_->Runner(*bib);
    for (const auto& [file, event, what] :
         {std::tuple(competitor.personId, row.personId, "Person Id"),
          std::tuple(competitor.entryId, row.entryId, "entry id")}) {
        // The file's ids found no runner above, so a different id on the bib's runner means
        // another person. With Person Id "123" in the file and "456" in the event the import
        // stops; with either one empty the bib is enough.
        if (IdsDiffer(file, event)) {
            Fail(competitor.line,
                 QStringLiteral("bib %1 is runner %1 of the event, whose %2 is \"%3\", not \"%4\"")
                     .arg(*bib)
                     .arg(QLatin1String(what), event, file),
                 error);
            return std::nullopt;
        }
    }
    return Match{*bib, QStringLiteral("by bib %1").arg(*bib)};
}

// A sprint runner (no team) or a relay team's member on a leg, added or, when
// matched, updated with what the file gives.
bool IofImport::PlaceRunner(const IofCompetitor& competitor, std::optional<int> bib,
                            const IofTeam* team, int teamNumber, int leg, const Match& match,
                            QString* error) {
    client::RunnerRow before;
    client::RunnerRow runner;
    if (match.runner != 0) {
        before = *batch_->Runner(match.runner);
        runner = before;
    } else {
        // A new runner takes its bib, or else the next number, where 0 means none is left. A
        // matched runner keeps its number whatever its bib says.
        runner.number = bib ? *bib : batch_->NextRunnerNumber();
        if (runner.number == 0)
            return Fail(competitor.line, QStringLiteral("no runner number is left"), error);
    }
    // Works on the local copy, so a value that is refused leaves the batch's row unchanged.
    if (!FileValues(competitor, team, &runner, error))
        return false;
    runner.teamNumber = teamNumber;
    runner.leg = leg;
    // Without a StartTime a matched runner keeps the start time it has, and no start is added
    // below.
    if (competitor.startTime)
        runner.startTime = ValueOfDateTime(*competitor.startTime);
    QString reason;
    const bool placed = match.runner != 0 ? batch_->UpdateRunner(runner, &reason)
                                          : batch_->AddRunner(runner, &reason);
    if (!placed)
        return Fail(competitor.line, reason, error);
    if (competitor.startTime)
        batch_->AddStart(runner.number, runner.startTime);
    if (match.runner != 0) {
        // Arises when the match came from an id or the leg place: runner 7 found by Person Id with
        // bib 12 in the file stays 7, and the report says so.
        const QString note = bib && *bib != runner.number
                                 ? QStringLiteral("it keeps its number %1 (bib %2 in the file)")
                                       .arg(runner.number)
                                       .arg(*bib)
                                 : QString();
        report_->RunnerMatched(competitor.line, before, runner, match.how, note);
    } else if (!bib) {
        counts_.numberedRunners.append(runner.number);
    }
    report_->Placed(competitor.line, runner.number);
    return true;
}

// What the file gives of a runner, over the values it has: an element the
// file leaves out keeps the value. Age is the age reached in the year of the
// event, as orienteering age classes count it.
bool IofImport::FileValues(const IofCompetitor& competitor, const IofTeam* team,
                           client::RunnerRow* runner, QString* error) const {
    if (!competitor.family.isEmpty() || !competitor.given.isEmpty()) {
        // A name that has these roles already stays as it is written.
        const PersonNameParts now =
            PersonNameOf(runner->name1, runner->familyName, runner->givenName);
        const QString name = JoinPersonName(competitor.family, competitor.given);
        // Both sides go through JoinPersonName, so a name1 that merely writes the same name
        // differently is left alone. The two parts are then set together: if the file gives just
        // one, the other becomes empty.
        if (JoinPersonName(now.family, now.given) != name)
            runner->name1 = name;
        runner->familyName = competitor.family;
        runner->givenName = competitor.given;
    }
    // The team's club stands in only for a member without a club of its own; sprint runners have
    // no team to fall back on.
    const QString club = competitor.club.isEmpty() && team ? team->club : competitor.club;
    if (!club.isEmpty())
        runner->club1 = club;
    // The first one given wins: the runner's nationality, the country of the runner's club, then
    // that of the team's club. If all are empty the stored country stays.
    const QString country = !competitor.nationality.isEmpty()   ? competitor.nationality
                            : !competitor.clubCountry.isEmpty() ? competitor.clubCountry
                            : team                              ? team->clubCountry
                                                                : QString();
    if (!country.isEmpty())
        runner->country1 = country;
    if (competitor.sex != 0)
        runner->sex = competitor.sex;
    if (competitor.birthYear > 0) {
        // Born in 1990 with an event in 2024 gives 34, whatever the birthday. A birth year after
        // the event's gives a negative age and is refused, as is an age above kMaxAge.
        runner->age = eventYear_ - competitor.birthYear;
        if (runner->age < 0 || runner->age > kMaxAge)
            return Fail(competitor.line,
                        QStringLiteral("the birth year %1 does not fit the event's year %2")
                            .arg(competitor.birthYear)
                            .arg(eventYear_),
                        error);
    }
    if (!competitor.card.isEmpty()) {
        const std::optional<int> card = WholeNumber(competitor.card);
        if (!card)
            return Fail(competitor.line,
                        QStringLiteral("ControlCard must be a whole number, not \"%1\"")
                            .arg(competitor.card),
                        error);
        runner->cardNumber = *card;
    }
    if (!competitor.personId.isEmpty())
        runner->personId = competitor.personId;
    if (!competitor.entryId.isEmpty())
        runner->entryId = competitor.entryId;
    return true;
}

// Returns false so that a caller can report and leave in one statement; the matching functions
// call it and then return an empty optional. The error pointer must not be null.
bool IofImport::Fail(int line, const QString& reason, QString* error) const {
    *error = QStringLiteral("%1:%2: %3").arg(path_).arg(line).arg(reason);
    return false;
}

} // namespace kavro::tool
