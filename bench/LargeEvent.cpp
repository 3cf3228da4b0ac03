/*
 * Generates the input of a large relay event from plain arithmetic and a fixed pseudo-random
 * sequence, and feeds it to kavro-event. FillLargeEvent does the whole build; it runs under
 * BuiltOnce for the kept event file, or directly against a given location. The huge event is a
 * copy of the large one with one more command file sent to it. CommandStream supplies both the
 * records that are sent and the lines of RecordLines, so the two agree command by command.
 */
#include "LargeEvent.h"

#include "store/EventStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>

namespace kavro::bench {

namespace {

using Shape = LargeEventShape;

// Raised whenever what the large event holds changes.
constexpr int kLargeEventVersion = 4;

// One entry command: its name and its words.
struct Command {
    QString name;
    QStringList words;
};

// A fixed stream of entry commands over every team, the sprint runners and
// the whole entry list, so that entries keep moving between the use tables.
class CommandStream {
public:
    // The last digit of the running count picks the kind: 0 to 5 a relay order, 6 and 7 a sprint
    // entry, 8 a relation removal, 9 a cancel. The count is raised first, so the first command has
    // count 1 and goes to team 1 * 7 % 5000 + 1 = 8, which has three legs and so gets three
    // entries.
    Command Next() {
        ++count_;
        const int kind = count_ % 10;
        if (kind < 6) {
            const int team = (count_ * 7) % Shape::kTeams + 1;
            Command command{QStringLiteral("ENTRY_RELAY"), {TeamId(team)}};
            for (int leg = 1; leg <= Shape::LegsOf(team); ++leg)
                command.words.append(EntryId());
            return command;
        }
        // Braces evaluate from left to right, so the runner is drawn before the entry whatever the
        // compiler, and the sequence stays the same.
        if (kind < 8)
            return {QStringLiteral("ENTRY_INDIVIDUAL"), {SprintRunnerId(), EntryId()}};
        if (kind < 9)
            return {QStringLiteral("ENTRY_REMOVE_RELATION"), {SprintRunnerId(), EntryId()}};
        return {QStringLiteral("ENTRY_CANCEL"), {EntryId()}};
    }

private:
    static QString TeamId(int team) {
        return QStringLiteral("RELAY_TEAM_") + QString::number(team);
    }
    QString SprintRunnerId() {
        return QStringLiteral("RUNNER_") +
               QString::number(Shape::SprintRunner(Random() % Shape::kSprintRunners + 1));
    }
    QString EntryId() {
        return QStringLiteral("ENTRY_") + QString::number(Random() % Shape::kEntries + 1);
    }
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The low 8 bits are
    // dropped because they repeat after short periods; 24 bits remain. The first result is
    // 1037292, which EntryId turns into ENTRY_37293.
    std::uint32_t Random() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

    int count_ = 0;
    // A fixed start value: each new stream replays the same commands. An extra draw anywhere
    // shifts all that follow, which changes the event and calls for a new version.
    std::uint32_t state_ = 4711;
};

// The event's own records as lines for send --file.
QByteArray RecordCommandLines() {
    CommandStream stream;
    QByteArray lines;
    lines.reserve(Shape::kRecords * 60);
    for (int i = 0; i < Shape::kRecords; ++i) {
        const Command command = stream.Next();
        lines += (command.name + QLatin1Char(' ') + command.words.join(QLatin1Char(' '))).toUtf8();
        lines += '\n';
    }
    return lines;
}

// Each line has four leg columns; a team of three leaves the last one empty. Team 1 gives
// "1,4,Team 1,11,12,13,14" and team 2 gives "2,3,Team 2,21,22,23,".
QByteArray TeamsCsv() {
    QByteArray csv = "number,legs,name,leg1,leg2,leg3,leg4\n";
    for (int team = 1; team <= Shape::kTeams; ++team) {
        const int legs = Shape::LegsOf(team);
        csv += QByteArray::number(team) + ',' + QByteArray::number(legs) + ",Team " +
               QByteArray::number(team);
        for (int leg = 1; leg <= 4; ++leg)
            csv += ',' +
                   (leg <= legs ? QByteArray::number(Shape::LegRunner(team, leg)) : QByteArray());
        csv += '\n';
    }
    return csv;
}

// Holds the sprint runners only; the relay runners' numbers stand in the team file. The first
// arg() fills both places of %1, so the number also appears in the name.
QByteArray RunnersCsv() {
    QByteArray csv = "number,name1,club1,sex,card\n";
    for (int i = 0; i < Shape::kSprintRunners; ++i) {
        const int number = Shape::kFirstSprintRunner + i;
        csv += QStringLiteral("%1,走者 %1,Club %2,%3,%4\n")
                   .arg(number)
                   .arg(i % 60)
                   .arg(i % 2 + 1)
                   .arg(3000000 + i)
                   .toUtf8();
    }
    return csv;
}

QString Field(int n, const char* text) {
    return QString::fromUtf8(text) + QString::number(n);
}

// The team flag fields, as a desk's set-up commits them.
void CommitFlagFields(const QString& event) {
    using namespace kavro::client;
    QString error;
    const auto store = OpenEventStore(event, &error);
    if (!store || !store->Commit({change::FlagFields{'A', {QStringLiteral("FRESHMEN_TEAM")}},
                                  change::FlagFields{'B', {QStringLiteral("OVER_AGE_TEAM")}}},
                                 QStringLiteral("bench"), QDateTime::currentDateTimeUtc(), &error))
        StopFixture(QStringLiteral("the flag fields of %1: %2").arg(event, error));
}

// The steps build on each other: the event must exist before the flag fields are committed, and
// the records go last because they name teams, runners and entries brought in before them. The
// input files lie in the work folder, whose owner removes them.
void FillLargeEvent(const QString& event, const QString& work) {
    const QDir dir(work);
    const QString teams = dir.filePath(QStringLiteral("teams.csv"));
    const QString runners = dir.filePath(QStringLiteral("runners.csv"));
    const QString entries = dir.filePath(QStringLiteral("Entry.dat"));
    const QString records = dir.filePath(QStringLiteral("records.txt"));
    WriteFixtureFile(teams, TeamsCsv());
    WriteFixtureFile(runners, RunnersCsv());
    WriteFixtureFile(entries, EntryFile());
    WriteFixtureFile(records, RecordCommandLines());
    RunEventTool({QStringLiteral("create"), event, QStringLiteral("--name"),
                  QStringLiteral("Large Relay"), QStringLiteral("--code"),
                  QStringLiteral("LARGE")});
    CommitFlagFields(event);
    RunEventTool({QStringLiteral("import-teams"), event, teams});
    RunEventTool({QStringLiteral("import-runners"), event, runners});
    RunEventTool({QStringLiteral("attach"), event, QStringLiteral("ENTRY"), entries});
    RunEventTool({QStringLiteral("send"), event, QStringLiteral("ENTRY"), QStringLiteral("--file"),
                  records});
}

} // namespace

// The fields of a line follow the heading's order, so a column has to be added in both places.
// With no entries only the heading is returned.
QByteArray EntryFile(int entries) {
    QByteArray file = "No\tName\tName2\tClub\tClub2\tCountry\tCountry2\tSex\tAge\tCard\tCardMemo\t"
                      "Phone\tMemo\tClass\tTeam\tT-shirt\tLunch\tBus\tHotel\tFee\r\n";
    // Widened before multiplying, as the product would overflow an int above some 15 million
    // entries.
    file.reserve(static_cast<qsizetype>(entries) * 140);
    for (int n = 1; n <= entries; ++n) {
        const QStringList fields{QString::number(n),
                                 Field(n, "山田 太郎 "),
                                 Field(n, "Taro YAMADA "),
                                 Field(n % 400, "Kyoto OC "),
                                 QStringLiteral("Kyoto Univ."),
                                 QStringLiteral("Japan"),
                                 QStringLiteral("JPN"),
                                 n % 2 ? QStringLiteral("M") : QStringLiteral("F"),
                                 QString::number(n % 60 + 10),
                                 QString::number(2000000 + n),
                                 QStringLiteral("rented"),
                                 Field(n % 10000, "090-1234-"),
                                 QStringLiteral("arrives late"),
                                 QStringLiteral("Men"),
                                 Field(n % 300, "North "),
                                 QStringLiteral("L"),
                                 QStringLiteral("Yes"),
                                 QStringLiteral("No"),
                                 QStringLiteral("Hotel Kavro"),
                                 QStringLiteral("3000")};
        file += fields.join(QLatin1Char('\t')).toUtf8();
        file += "\r\n";
    }
    return file;
}

// The commands start from the first one whatever firstSequence is; that only shifts the number at
// the head of each line.
QStringList RecordLines(int count, int firstSequence) {
    CommandStream stream;
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Command command = stream.Next();
        lines.append(QString::number(firstSequence + i) +
                     QStringLiteral(",DESK1,2026-06-01T10:00:00Z,") + command.name +
                     QLatin1Char(',') + command.words.join(QLatin1Char(',')));
    }
    return lines;
}

QByteArray EntryCommandLines(int count, int firstEntry) {
    QByteArray lines;
    lines.reserve(count * 60);
    int entry = firstEntry - 1;
    const auto nextEntry = [&entry] {
        // Steps from 1 to kEntries and round again: 99999 leads to 100000, and 100000 to 1.
        // firstEntry has to be at least 1.
        entry = entry % Shape::kEntries + 1;
        return QByteArray::number(entry);
    };
    for (int i = 0; i < count; ++i) {
        if (i % 4 == 3) {
            const int runner = Shape::kFirstSprintRunner + (i / 4) % Shape::kSprintRunners;
            lines += "ENTRY_INDIVIDUAL RUNNER_" + QByteArray::number(runner) + " ENTRY_" +
                     nextEntry() + '\n';
            continue;
        }
        const int team = i % Shape::kTeams + 1;
        lines += "ENTRY_RELAY RELAY_TEAM_" + QByteArray::number(team);
        for (int leg = 1; leg <= Shape::LegsOf(team); ++leg)
            lines += " ENTRY_" + nextEntry();
        lines += '\n';
    }
    return lines;
}

QString LargeEventPath() {
    return BuiltOnce(QStringLiteral("large-event.kavro"), kLargeEventVersion, FillLargeEvent);
}

// No stamp is kept here, so each call builds anew. The temporary folder holds just the input
// files.
void BuildLargeEventAt(const QString& location) {
    QTemporaryDir work;
    if (!work.isValid())
        StopFixture(QStringLiteral("cannot create a temporary folder"));
    FillLargeEvent(location, work.path());
}

QString HugeCommandFilePath() {
    const QString path = BenchDataPath(QStringLiteral("huge-commands.txt"));
    const QByteArray lines = EntryCommandLines(kHugeAddedCommands, 11);
    QFile file(path);
    // The size alone decides whether the file is written again; a missing file has size 0.
    if (file.size() != lines.size())
        WriteFixtureFile(path, lines);
    return path;
}

// The large event is brought up to date first, even when the huge one is current. Both share one
// version number, so raising it rebuilds both. The copy is made at the work path that BuiltOnce
// hands over, and the added commands are sent to it there.
QString HugeEventPath() {
    const QString large = LargeEventPath();
    return BuiltOnce(QStringLiteral("huge-event.kavro"), kLargeEventVersion,
                     [&large](const QString& event, const QString&) {
                         CopyOfEvent(large, QFileInfo(event).path(), QFileInfo(event).fileName());
                         RunEventTool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                                       QStringLiteral("--file"), HugeCommandFilePath()});
                     });
}

} // namespace kavro::bench
