// The lines of "kavro-event import-runners" after the CSV reading: headings
// to columns, fields to runners, relay teams of the file, leg places and
// start times, added to an event that holds a relay team and two runners.
// What is added keeps the event's rules (each number once, a relay runner on
// a free leg of a team that has it, values in their ranges), and written out
// with the tool's own columns it imports again the same.

#include "FuzzEventStore.h"
#include "FuzzSupport.h"
#include "imports/CsvFile.h"
#include "imports/ImportBatch.h"
#include "imports/ImportRow.h"
#include "imports/RunnerImportLines.h"

#include <QDate>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace kavro;
using fuzz::FuzzEventStore;

namespace {

// Given to the importer as the file name; the entry point checks that a refusal starts with it and
// a colon.
const QString kPath = QStringLiteral("runners.csv");
// A fixed day rather than today's, so that the day given to the importer is the same in every run
// and in both imports of one input.
const QDate kDay(2026, 5, 16);
constexpr double kMillisecondsPerDay = 86400000.0;

// Runs the import steps in order: split the CSV, map the headings to columns, read the event, add
// the lines. Each call makes its own FuzzEventStore, so the second import of CheckWrittenAgain
// starts from the same event as the first. A false result is a refusal of the bytes, with its
// reason in error; failing to read the event is never accepted as one.
bool ImportFile(const QByteArray& bytes, tool::ImportBatch* batch, QString* error) {
    tool::CsvFile file;
    if (!tool::ParseCsv(bytes, kPath, &file, error))
        return false;
    QHash<QString, int> columns;
    if (!tool::ReadImportHeadings(kPath, tool::RunnerImportHeadings(), &file.lines, &columns,
                                  error))
        return false;
    FuzzEventStore event;
    fuzz::Require(batch->ReadEvent(event, error), "the event is read");
    tool::ImportReport report(kPath);
    return tool::AddRunnerLines(kPath, file.lines, columns, kDay, batch, &report, error);
}

bool IsTrimmed(const QString& text) {
    return text == text.trimmed();
}

// The legs of every relay team, the event's and the added ones.
QHash<int, int> TeamLegs(const tool::ImportBatch& batch) {
    // Starting with the event's own team makes an added team that reuses its number fail the check
    // below, just as two added teams with one number do.
    QHash<int, int> legs{{FuzzEventStore::kTeam, FuzzEventStore::kTeamLegs}};
    for (const client::TeamRow& team : batch.Teams()) {
        fuzz::Require(team.number >= 1 && !legs.contains(team.number),
                      "an added team has a new number");
        fuzz::Require(team.legs >= 1 && team.legs <= 99, "a team has 1 to 99 legs");
        fuzz::Require(IsTrimmed(team.name), "a team name is trimmed");
        legs.insert(team.number, team.legs);
    }
    for (const client::TeamRow& team : batch.TeamUpdates()) {
        fuzz::Require(team.number == FuzzEventStore::kTeam, "only the event's team is updated");
        // An update may add legs but not take any away. The insert below then replaces the count
        // set at the start, so runners are checked against the new number of legs.
        fuzz::Require(team.legs >= FuzzEventStore::kTeamLegs, "an updated team keeps its legs");
        legs.insert(team.number, team.legs);
    }
    return legs;
}

void CheckRunner(const client::RunnerRow& runner) {
    fuzz::Require(runner.number >= 1, "a runner has a number");
    fuzz::Require(runner.age >= 0 && runner.age <= 999, "an age from 0 to 999");
    fuzz::Require(runner.sex >= 0 && runner.sex <= 2, "sex is 0, 1 or 2");
    fuzz::Require(runner.cardNumber >= 0, "a card number is not negative");
    // Both are 0 for a sprint runner and both are set for a relay runner: team 5 with leg 2
    // passes, team 5 with leg 0 fails.
    fuzz::Require((runner.teamNumber == 0) == (runner.leg == 0), "team and leg go together");
    fuzz::Require(runner.manualFinishTime == client::kNoFinishTime, "no finish time is imported");
    for (const QString* text :
         {&runner.name1, &runner.name2, &runner.club1, &runner.club2, &runner.country1,
          &runner.country2, &runner.cardMemo, &runner.phone, &runner.memo})
        fuzz::Require(IsTrimmed(*text), "texts are trimmed");
}

// Checks the batch as the event would stand after the import. The sets of numbers and places begin
// with what the event already holds, and updated and added runners are then tested against the
// same sets, so a clash between the two groups is found as well.
void CheckBatch(const tool::ImportBatch& batch) {
    const QHash<int, int> legs = TeamLegs(batch);
    // The event's runners are updated (each once), never added again; the
    // relay runner keeps its place unless the file moves it.
    QSet<int> updated;
    for (const client::RunnerRow& runner : batch.RunnerUpdates()) {
        fuzz::Require((runner.number == FuzzEventStore::kRelayRunner ||
                       runner.number == FuzzEventStore::kSprintRunner) &&
                          !updated.contains(runner.number),
                      "only the event's runners are updated, once each");
        updated.insert(runner.number);
    }
    QSet<int> numbers{FuzzEventStore::kRelayRunner, FuzzEventStore::kSprintRunner};
    QSet<QPair<int, int>> places;
    // The relay runner's old place counts as taken only when no update names the runner. Otherwise
    // its row in RunnerUpdates brings the place, old or new, and a leg it has left is free for
    // another runner.
    if (!updated.contains(FuzzEventStore::kRelayRunner))
        places.insert({FuzzEventStore::kTeam, FuzzEventStore::kRelayRunnerLeg});
    // Updated runners do not raise this value, so it covers both runners of the event as long as
    // kSprintRunner is the higher of their numbers.
    int highest = FuzzEventStore::kSprintRunner;
    // The updates must come first: a number still in the updated set is then the update itself and
    // not an added runner.
    for (const client::RunnerRow& runner : batch.RunnerUpdates() + batch.Runners()) {
        CheckRunner(runner);
        if (updated.contains(runner.number)) {
            // With the number taken out of the set, a later added runner with the same number goes
            // on to the check against numbers and fails there.
            updated.remove(runner.number); // checked once, as the runner it is now
            if (runner.teamNumber > 0) {
                fuzz::Require(legs.contains(runner.teamNumber) &&
                                  runner.leg <= legs.value(runner.teamNumber) &&
                                  !places.contains({runner.teamNumber, runner.leg}),
                              "an updated runner is on a free leg of a team");
                places.insert({runner.teamNumber, runner.leg});
            }
            continue;
        }
        fuzz::Require(!numbers.contains(runner.number), "each runner number once");
        numbers.insert(runner.number);
        highest = std::max(highest, runner.number);
        if (runner.teamNumber == 0)
            continue;
        fuzz::Require(legs.contains(runner.teamNumber), "a relay runner's team is there");
        fuzz::Require(runner.leg <= legs.value(runner.teamNumber), "the leg is one of the team's");
        fuzz::Require(!places.contains({runner.teamNumber, runner.leg}), "each leg place once");
        places.insert({runner.teamNumber, runner.leg});
    }
    QSet<int> started;
    for (const client::RunnerStartRow& start : batch.Starts()) {
        // The numbers include the event's two runners, so a start time for one of them passes too.
        fuzz::Require(numbers.contains(start.runner), "a start time is a runner's of the file");
        fuzz::Require(!started.contains(start.runner), "one start time a runner");
        // NaN and infinity are kept out here, before StartText splits the value into whole days
        // and milliseconds.
        fuzz::Require(std::isfinite(start.startTime), "a start time is a number");
        started.insert(start.runner);
    }
    const int next = batch.NextRunnerNumber();
    // A next number of 0 means that none is left, which is right only when the highest number in
    // use is already the last one that can be imported.
    fuzz::Require(next == 0 ? highest == tool::kHighestImportNumber : next > highest,
                  "the next runner number is above every number");
}

// A start time as a date and time of this computer's local time, to the
// millisecond; nothing when its year has no four digits.
std::optional<QString> StartText(double value) {
    // Rounding down keeps the time of day positive before the base date too: 1.5 is noon on
    // 1899-12-31, and -0.25 is day -1 plus 0.75, so 18:00 on 1899-12-29.
    double days = std::floor(value);
    qint64 ms = std::llround((value - days) * kMillisecondsPerDay);
    // A time less than half a millisecond before midnight rounds to 86400000, which is no valid
    // time of day, so it becomes 0:00 of the next day.
    if (ms >= static_cast<qint64>(kMillisecondsPerDay)) {
        days += 1;
        ms = 0;
    }
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
           QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))
               .toString(QStringLiteral("HH:mm:ss.zzz"));
}

// The heading line with the tool's own columns.
QByteArray HeadingLine() {
    // The order of these 17 columns is shared with RunnerLine and PlaceLines, which write their
    // fields by position; a column added or moved here must change there too.
    return fuzz::CsvRecord(
        {QStringLiteral("number"), QStringLiteral("name1"), QStringLiteral("name2"),
         QStringLiteral("club1"), QStringLiteral("club2"), QStringLiteral("country1"),
         QStringLiteral("country2"), QStringLiteral("age"), QStringLiteral("sex"),
         QStringLiteral("card"), QStringLiteral("card_memo"), QStringLiteral("phone"),
         QStringLiteral("memo"), QStringLiteral("team"), QStringLiteral("leg"),
         QStringLiteral("team_name"), QStringLiteral("start")});
}

// A leg place line (no runner) for each added team whose last leg has no
// runner, so that the team comes back with its legs.
QByteArray PlaceLines(const tool::ImportBatch& batch) {
    QByteArray lines;
    for (const client::TeamRow& team : batch.Teams()) {
        // The last leg is enough to look at, as it carries the team's size: a team of 4 legs with
        // a runner on leg 2 alone gets one line, for leg 4.
        const bool lastLegTaken =
            std::any_of(batch.Runners().begin(), batch.Runners().end(), [&](const auto& runner) {
                return runner.teamNumber == team.number && runner.leg == team.legs;
            });
        if (!lastLegTaken)
            lines += fuzz::CsvRecord(QStringList(13, QString()) +
                                     QStringList{QString::number(team.number),
                                                 QString::number(team.legs), team.name, QString()});
    }
    return lines;
}

// A sprint runner's team and leg are written as empty fields, not as 0.
QByteArray RunnerLine(const client::RunnerRow& runner, const QString& teamName,
                      const QString& start) {
    const bool relay = runner.teamNumber > 0;
    return fuzz::CsvRecord({QString::number(runner.number), runner.name1, runner.name2,
                            runner.club1, runner.club2, runner.country1, runner.country2,
                            QString::number(runner.age), QString::number(runner.sex),
                            QString::number(runner.cardNumber), runner.cardMemo, runner.phone,
                            runner.memo, relay ? QString::number(runner.teamNumber) : QString(),
                            relay ? QString::number(runner.leg) : QString(), teamName, start});
}

// The batch's start times by runner.
QHash<int, double> StartsByRunner(const tool::ImportBatch& batch) {
    QHash<int, double> starts;
    for (const client::RunnerStartRow& start : batch.Starts())
        starts.insert(start.runner, start.startTime);
    return starts;
}

// What the batch added, as a file with the tool's own columns: the leg
// place lines, then a line a runner. Nothing when a start time cannot be
// written.
std::optional<QByteArray> FileOf(const tool::ImportBatch& batch) {
    // A team that was neither added nor updated is not in this table, so its runners, like sprint
    // runners, get an empty team name.
    QHash<int, QString> teamNames;
    for (const client::TeamRow& team : batch.Teams() + batch.TeamUpdates())
        teamNames.insert(team.number, team.name);
    const QHash<int, double> starts = StartsByRunner(batch);
    QByteArray file = HeadingLine() + PlaceLines(batch);
    for (const client::RunnerRow& runner : batch.RunnerUpdates() + batch.Runners()) {
        // An empty text means that the runner has no start time, while nothing means that its time
        // cannot be written, which gives up the whole file.
        std::optional<QString> start = QString();
        if (starts.contains(runner.number))
            start = StartText(starts.value(runner.number));
        if (!start)
            return std::nullopt;
        file += RunnerLine(runner, teamNames.value(runner.teamNumber), *start);
    }
    return file;
}

// The manual finish time is not compared, since CheckRunner already holds it to kNoFinishTime.
bool SameRunner(const client::RunnerRow& a, const client::RunnerRow& b) {
    return a.number == b.number && a.name1 == b.name1 && a.name2 == b.name2 && a.club1 == b.club1 &&
           a.club2 == b.club2 && a.country1 == b.country1 && a.country2 == b.country2 &&
           a.age == b.age && a.sex == b.sex && a.cardNumber == b.cardNumber &&
           a.cardMemo == b.cardMemo && a.phone == b.phone && a.memo == b.memo &&
           a.teamNumber == b.teamNumber && a.leg == b.leg;
}

// FileOf writes leg places before runners, so the second import can meet the teams in another
// order; sorting lets them be compared one by one.
QList<client::TeamRow> ByNumber(QList<client::TeamRow> teams) {
    std::sort(teams.begin(), teams.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    return teams;
}

// Writes the batch out, imports that file into a fresh batch and compares the two. A batch with a
// start time that cannot be written is passed over.
void CheckWrittenAgain(const tool::ImportBatch& batch) {
    const std::optional<QByteArray> file = FileOf(batch);
    if (!file)
        return;
    tool::ImportBatch again;
    QString error;
    fuzz::Require(ImportFile(*file, &again, &error), "what was added imports again");
    const QList<client::TeamRow> teams = ByNumber(batch.Teams());
    const QList<client::TeamRow> teamsAgain = ByNumber(again.Teams());
    fuzz::Require(teamsAgain.size() == teams.size(), "the same number of teams");
    for (qsizetype i = 0; i < teams.size(); ++i)
        fuzz::Require(teamsAgain[i].number == teams[i].number &&
                          teamsAgain[i].name == teams[i].name &&
                          teamsAgain[i].legs == teams[i].legs,
                      "each team comes back the same");
    fuzz::Require(again.RunnerUpdates().size() == batch.RunnerUpdates().size(),
                  "the same runners of the event updated");
    // Comparing by index works because FileOf writes the updated runners and then the added ones,
    // each group in the order of the batch.
    for (qsizetype i = 0; i < batch.RunnerUpdates().size(); ++i)
        fuzz::Require(SameRunner(again.RunnerUpdates()[i], batch.RunnerUpdates()[i]),
                      "each updated runner comes back the same");
    fuzz::Require(again.Runners().size() == batch.Runners().size(), "the same number of runners");
    for (qsizetype i = 0; i < batch.Runners().size(); ++i)
        fuzz::Require(SameRunner(again.Runners()[i], batch.Runners()[i]),
                      "each runner comes back the same");
    // The written file lists the updated runners first: starts by runner.
    fuzz::Require(again.Starts().size() == batch.Starts().size(), "the same number of starts");
    // The times are compared exactly, so a start time has to survive being written to the
    // millisecond and read again without any change.
    fuzz::Require(StartsByRunner(again) == StartsByRunner(batch),
                  "each start time comes back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    tool::ImportBatch batch;
    QString error;
    if (!ImportFile(fuzz::Bytes(data, size), &batch, &error)) {
        fuzz::Require(error.startsWith(kPath + u':'), "a refusal names the file");
        return 0;
    }
    // The batch's own rules are checked first, because writing it out relies on them, for instance
    // on finite start times.
    CheckBatch(batch);
    CheckWrittenAgain(batch);
    return 0;
}
