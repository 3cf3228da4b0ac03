/*
 * Builds a large relay event inside this process through the client library's event store. Create
 * makes the store, prepares teams, runners and entry commands in memory, and then imports, commits
 * and attaches them; CreateOnce keeps one such event for the life of the process. Failures come
 * back as false with the text in error. RecordLines replays the same command stream as Create, so
 * its lines match the committed records.
 */
#include "LargeRelayEvent.h"

#include "store/EventStore.h"

#include <QDateTime>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace kavro::bench {

namespace {

using namespace kavro::client;

// One entry command: its name and its words.
struct Command {
    QString name;
    QStringList words;
};

// A fixed stream of entry commands over every team, the sprint runners and
// the whole entry list, so that entries keep moving between the use tables.
class CommandStream {
public:
    // entries is the divisor in EntryId, so it must be above zero.
    explicit CommandStream(int entries) : entries_(entries) {}

    // Of ten commands in a row six are relay orders, two sprint entries, one a relation removal
    // and one a cancel. The number of random draws differs by kind: one per leg, two for a sprint
    // entry or a removal, one for a cancel. A change to one kind therefore alters all later
    // commands.
    Command Next() {
        ++count_;
        const int kind = count_ % 10;
        if (kind < 6) {
            const int team = (count_ * 7) % LargeRelayEvent::kTeams + 1;
            Command command{QStringLiteral("ENTRY_RELAY"), {TeamId(team)}};
            for (int leg = 1; leg <= LargeRelayEvent::LegsOf(team); ++leg)
                command.words.append(EntryId());
            return command;
        }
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
    // Gives kSprintBase + 1 to kSprintBase + kSprintRunners, the same numbers that Create gives
    // the sprint runners.
    QString SprintRunnerId() {
        return QStringLiteral("RUNNER_") +
               QString::number(LargeRelayEvent::kSprintBase +
                               Random() % LargeRelayEvent::kSprintRunners + 1);
    }
    QString EntryId() {
        return QStringLiteral("ENTRY_") +
               QString::number(Random() % static_cast<std::uint32_t>(entries_) + 1);
    }
    // Relies on 32-bit unsigned wrap-around. After the shift the result is below 16,777,216, so
    // entries beyond that number would never be drawn.
    std::uint32_t Random() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

    int entries_;
    int count_ = 0;
    std::uint32_t state_ = 4711;
};

QString Field(int n, const char* text) {
    return QString::fromUtf8(text) + QString::number(n);
}

} // namespace

// Values repeat at different rates: the first club column has 400 different values, the team
// column 300 and the age runs from 10 to 69, while number, names and card are different on every
// line. Entry 400 gets "Kyoto OC 0".
QByteArray LargeRelayEvent::EntryFile(int entries) {
    QByteArray file = "No\tName\tName2\tClub\tClub2\tCountry\tCountry2\tSex\tAge\tCard\tCardMemo\t"
                      "Phone\tMemo\tClass\tTeam\tT-shirt\tLunch\tBus\tHotel\tFee\r\n";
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

// A count above kRecords goes on with further commands of the stream. All lines carry the same
// terminal and time, so only the sequence number orders them.
QStringList LargeRelayEvent::RecordLines(int count, int firstSequence) {
    CommandStream stream(kEntries);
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

bool LargeRelayEvent::Create(const QString& path, QString* error) {
    auto store =
        CreateEventStore(path, QStringLiteral("Large Relay"), QStringLiteral("LARGE"), error);
    if (!store)
        return false;
    QList<TeamRow> teams;
    QList<RunnerRow> runners;
    for (int team = 1; team <= kTeams; ++team) {
        teams.append(TeamRow{team, QStringLiteral("Team %1").arg(team), LegsOf(team), {}, {}, {}});
        for (int leg = 1; leg <= LegsOf(team); ++leg) {
            // Leg runners get a team and a leg but no name; the sprint runners below get a name
            // and leave team and leg at their defaults.
            RunnerRow runner;
            runner.number = LegRunner(team, leg);
            runner.teamNumber = team;
            runner.leg = leg;
            runners.append(runner);
        }
    }
    for (int n = 1; n <= kSprintRunners; ++n) {
        RunnerRow runner;
        runner.number = kSprintBase + n;
        runner.name1 = QStringLiteral("Sprinter %1").arg(n);
        runners.append(runner);
    }
    CommandStream stream(kEntries);
    QList<StoreChange> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        const Command command = stream.Next();
        // The words are stored as one string. They consist of letters, digits and underscores, so
        // the separator cannot occur inside a word.
        records.append(change::ExtraCommand{QStringLiteral("ENTRY"), command.name,
                                            command.words.join(QStringLiteral("/zq2wd/"))});
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Runs in this order and stops at the first step that fails; what earlier steps stored is not
    // undone here. Both commits carry the same time, and all records go into a single commit.
    return store->Import(teams, runners, error) &&
           store->Commit({change::FlagFields{'A', {QStringLiteral("FRESHMEN_TEAM")}},
                          change::FlagFields{'B', {QStringLiteral("OVER_AGE_TEAM")}}},
                         QStringLiteral("bench"), now, error) &&
           store->Commit(records, QStringLiteral("bench"), now, error) &&
           store->AttachFile(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), EntryFile(),
                             error);
}

// The static is set by the first call, so the folder of later calls is ignored. A failure is
// printed and leaves an empty path, which is kept as well: there is no second try, and callers
// have to check for it.
const QString& LargeRelayEvent::CreateOnce(const QString& folder) {
    static const QString path = [&folder] {
        const QString event = QDir(folder).filePath(QStringLiteral("large.kavro"));
        QString error;
        if (!Create(event, &error)) {
            std::fprintf(stderr, "large event: %s\n", qPrintable(error));
            return QString();
        }
        return event;
    }();
    return path;
}

} // namespace kavro::bench
