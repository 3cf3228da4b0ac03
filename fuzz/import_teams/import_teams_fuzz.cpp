// The lines of "kavro-event import-teams" after the CSV reading: headings to
// columns and each line to a relay team with the runners of its legs, added
// to an event that holds relay team 1 and two runners. What is added keeps
// the event's rules (each number once, a runner on a leg of its own team),
// and written out again it imports the same.

#include "FuzzEventStore.h"
#include "FuzzSupport.h"
#include "imports/CsvFile.h"
#include "imports/ImportBatch.h"
#include "imports/ImportRow.h"
#include "imports/TeamImportLines.h"

#include <QMap>
#include <QSet>

#include <algorithm>

using namespace kavro;
using fuzz::FuzzEventStore;

namespace {

// Passed to each step of ImportFile whose failure is returned, because LLVMFuzzerTestOneInput
// requires a refusal to begin with this name and a colon.
const QString kPath = QStringLiteral("teams.csv");

// Returns false with the reason in error when the bytes are refused. The event store lives only
// for this call, so everything checked later is taken from the batch. CheckWrittenAgain runs the
// same steps a second time with a new batch.
bool ImportFile(const QByteArray& bytes, tool::ImportBatch* batch, QString* error) {
    tool::CsvFile file;
    if (!tool::ParseCsv(bytes, kPath, &file, error))
        return false;
    QHash<QString, int> columns;
    // Has to come before AddTeamLines, which uses the columns filled in here to find each field of
    // a line.
    if (!tool::ReadImportHeadings(kPath, tool::TeamImportHeadings(), &file.lines, &columns, error))
        return false;
    FuzzEventStore event;
    // The event is the harness's own and not input, so a failure here is a failed check and not a
    // refusal. It is read before any line is added, so that the batch can tell which numbers are
    // taken.
    fuzz::Require(batch->ReadEvent(event, error), "the event is read");
    tool::ImportReport report(kPath);
    return tool::AddTeamLines(kPath, file.lines, columns, batch, &report, error);
}

// The fields are listed by hand, so a personal field added to RunnerRow is checked only once it is
// named here too.
bool HasNoPersonalData(const client::RunnerRow& runner) {
    for (const QString* text :
         {&runner.name1, &runner.name2, &runner.club1, &runner.club2, &runner.country1,
          &runner.country2, &runner.cardMemo, &runner.phone, &runner.memo})
        if (!text->isEmpty())
            return false;
    // An absent finish time has its own marker, while the other numbers are absent at 0.
    return runner.age == 0 && runner.sex == 0 && runner.cardNumber == 0 &&
           runner.manualFinishTime == client::kNoFinishTime;
}

void CheckBatch(const tool::ImportBatch& batch) {
    // Leg count by team number, starting with the event's team so that a runner placed on it is
    // accepted even when no team was added. It grows with each team, so one lookup catches both a
    // repeated number and the event's own.
    QHash<int, int> legs{{FuzzEventStore::kTeam, FuzzEventStore::kTeamLegs}};
    int highestTeam = FuzzEventStore::kTeam;
    for (const client::TeamRow& team : batch.Teams()) {
        fuzz::Require(team.number >= 1 && !legs.contains(team.number),
                      "each team number once, not the event's");
        fuzz::Require(team.legs >= 1 && team.legs <= tool::kMaxImportLegs,
                      "a team has 1 to 99 legs");
        fuzz::Require(team.name == team.name.trimmed(), "a team name is trimmed");
        legs.insert(team.number, team.legs);
        highestTeam = std::max(highestTeam, team.number);
    }
    // The event's team, updated by a line of the file, never added again.
    for (const client::TeamRow& team : batch.TeamUpdates()) {
        fuzz::Require(team.number == FuzzEventStore::kTeam, "only the event's team is updated");
        fuzz::Require(team.legs >= FuzzEventStore::kTeamLegs, "an updated team keeps its legs");
        // Replaces the event team's leg count, so that its runners are checked against the updated
        // count. This must be done before the runners are looped over.
        legs.insert(team.number, team.legs);
    }
    QSet<int> numbers{FuzzEventStore::kRelayRunner, FuzzEventStore::kSprintRunner};
    // Starts with the leg the event's relay runner already holds, so a line that puts someone else
    // there fails the check.
    QSet<QPair<int, int>> places{{FuzzEventStore::kTeam, FuzzEventStore::kRelayRunnerLeg}};
    for (const client::RunnerRow& runner : batch.Runners()) {
        fuzz::Require(runner.number >= 1 && !numbers.contains(runner.number),
                      "each runner number once, not the event's");
        fuzz::Require(legs.contains(runner.teamNumber), "a runner is on a team of the file");
        fuzz::Require(runner.leg >= 1 && runner.leg <= legs.value(runner.teamNumber),
                      "on one of its team's legs");
        fuzz::Require(!places.contains({runner.teamNumber, runner.leg}), "each leg place once");
        fuzz::Require(HasNoPersonalData(runner), "a leg runner has no personal data");
        numbers.insert(runner.number);
        places.insert({runner.teamNumber, runner.leg});
    }
    fuzz::Require(batch.Starts().isEmpty(), "no start time is imported");
    const int next = batch.NextTeamNumber();
    // 0 means that no number is left, which is right only when the highest one is in use.
    // Otherwise, with teams 1 and 7, the next number must be 8 or more. As highestTeam starts at
    // the event's team, this holds for a batch without teams too.
    fuzz::Require(next == 0 ? highestTeam == tool::kHighestImportNumber : next > highestTeam,
                  "the next team number is above every number");
}

// The added and updated teams as an import-teams file: number, name, legs and the legN
// columns up to the most legs of a team.
QByteArray FileOf(const tool::ImportBatch& batch) {
    // Updated teams come last here whatever their place in the input, so runners may come back in
    // another order.
    QList<client::TeamRow> teams = batch.Teams() + batch.TeamUpdates();
    // The event's team as it is, when the file only placed runners on it.
    const bool eventTeamWritten =
        std::any_of(teams.begin(), teams.end(), [](const client::TeamRow& team) {
            return team.number == FuzzEventStore::kTeam;
        });
    const bool runnersOnEventTeam =
        std::any_of(batch.Runners().begin(), batch.Runners().end(),
                    [](const auto& runner) { return runner.teamNumber == FuzzEventStore::kTeam; });
    // Without a line for the event's team, its new runners would have no leg column to be written
    // in and would be lost in the second import.
    if (!eventTeamWritten && runnersOnEventTeam)
        teams.append(client::TeamRow{
            FuzzEventStore::kTeam, QStringLiteral("North"), FuzzEventStore::kTeamLegs, {}, {}, {}});
    // Stays 0 when there are no teams. The file is then a heading of three columns with no lines,
    // and it must still import.
    int mostLegs = 0;
    for (const client::TeamRow& team : teams)
        mostLegs = std::max(mostLegs, team.legs);
    QStringList heading = {QStringLiteral("number"), QStringLiteral("name"),
                           QStringLiteral("legs")};
    for (int leg = 1; leg <= mostLegs; ++leg)
        heading.append(QStringLiteral("leg%1").arg(leg));
    QByteArray file = fuzz::CsvRecord(heading);
    for (const client::TeamRow& team : teams) {
        QStringList fields = {QString::number(team.number), team.name, QString::number(team.legs)};
        // Pads the record to the width of the heading, so a leg without a runner and a leg the
        // team does not have are both empty fields.
        fields.resize(heading.size());
        for (const client::RunnerRow& runner : batch.Runners())
            if (runner.teamNumber == team.number)
                fields[2 + runner.leg] = QString::number(runner.number);
        // Leg 1 went to index 3, after number, name and legs. With 4 legs at most the record has 7
        // fields and leg 4 is the last, at index 6. CheckBatch has to run first, as it makes sure
        // that no leg is outside its team's range.
        file += fuzz::CsvRecord(fields);
    }
    return file;
}

void CheckWrittenAgain(const tool::ImportBatch& batch) {
    tool::ImportBatch again;
    QString error;
    fuzz::Require(ImportFile(FileOf(batch), &again, &error), "what was added imports again");
    fuzz::Require(again.Teams().size() == batch.Teams().size(), "the same number of teams");
    // Added teams are compared by position, since FileOf writes them first and in batch order.
    for (qsizetype i = 0; i < batch.Teams().size(); ++i) {
        const client::TeamRow& team = batch.Teams()[i];
        const client::TeamRow& teamAgain = again.Teams()[i];
        fuzz::Require(teamAgain.number == team.number && teamAgain.name == team.name &&
                          teamAgain.legs == team.legs,
                      "each team comes back the same");
    }
    // The written file lists the updated team after the added ones: runners
    // by number.
    const auto placesOf = [](const tool::ImportBatch& of) {
        QMap<int, QPair<int, int>> places;
        for (const client::RunnerRow& runner : of.Runners())
            places.insert(runner.number, {runner.teamNumber, runner.leg});
        return places;
    };
    fuzz::Require(again.Runners().size() == batch.Runners().size(), "the same number of runners");
    // Equal sizes and equal maps together also rule out a repeated runner number in the second
    // batch, as a repeat would make its map smaller.
    fuzz::Require(placesOf(again) == placesOf(batch), "each runner comes back on the same leg");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    tool::ImportBatch batch;
    QString error;
    if (!ImportFile(fuzz::Bytes(data, size), &batch, &error)) {
        // Refusing input is a valid outcome, but the batch is not looked at after it.
        fuzz::Require(error.startsWith(kPath + u':'), "a refusal names the file");
        return 0;
    }
    CheckBatch(batch);
    CheckWrittenAgain(batch);
    return 0;
}
