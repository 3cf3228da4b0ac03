// still-out, close-race and store-readout: who is still out while the race
// runs, the officials' mark that it is over, and a readout stored as a
// station stores it (for a check or a demonstration without a reader).

#include "IofXml.h"
#include "NumberText.h"
#include "ReadoutLine.h"
#include "ToolSupport.h"
#include "cards/CardDemoRace.h"
#include "result_lists/ResultFormats.h"
#include "result_lists/StillOut.h"
#include "results/ResultListBuilder.h"
#include "store/CardStore.h"
#include "store/SqlEventStore.h"

#include <QDateTime>

namespace kavro::tool {

namespace {

const QString kStillOutUsage = QStringLiteral("still-out EVENT");
const QString kCloseUsage = QStringLiteral("close-race EVENT [--reopen]");
const QString kStoreUsage =
    QStringLiteral("store-readout EVENT KIND CARD START FINISH [CODE@TIME ...] [--terminal NAME]");

// The dash keeps the column filled, so the tab-separated fields stay in place.
QString ClockOrDash(double dateTime) {
    return dateTime == kNoDateTime ? QStringLiteral("-") : WholeSecondClockText(dateTime);
}

// Builds the result list as if the race were still running and picks out of it the runners who
// have not come back. It reads the event and does not write to it, so the closing mark stays as it
// was.
int StillOut(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 1, 1, &args, &error))
        return UsageFail(kStillOutUsage, error);
    // Holds an exit code when the file cannot be read and is empty when it can, hence the return
    // on a value.
    if (const auto unreadable = UnreadableEventFile(args.positional[0]))
        return *unreadable;
    int exitCode = kExitFailed;
    std::optional<client::ResultSource> source =
        ReadEventResultSource(args.positional[0], &exitCode);
    if (!source)
        return exitCode;
    // Who never came back, also once the race is closed (they then count
    // as not started in the result lists).
    const QString closedAt = std::exchange(source->raceClosedAt, QString());
    // Must come after the closing time has been taken out of the source: with it, these runners
    // would be built as not started. The time itself lives on in `closedAt` for the last message.
    const ResultList list = client::BuildResultList(*source, QDateTime::currentDateTime());
    const QList<StillOutRunner> out = StillOutRunners(list);
    Print(QStringLiteral("Still out: %1").arg(out.size()));
    for (const StillOutRunner& runner : out) {
        QStringList fields = {QString::number(runner.row.runnerNumber), runner.row.name,
                              runner.row.club, QString::number(runner.row.cardNumber)};
        // Score-O has no course per runner, so its lines have six fields and Foot-O lines seven.
        if (list.kind == ResultList::Kind::Foot)
            fields.append(runner.course);
        // A negative `secondsOut` means that the time out is not known, and prints as a dash.
        fields << ClockOrDash(runner.row.startTime)
               << (runner.secondsOut < 0 ? QStringLiteral("-")
                                         : RunningTimeText(runner.secondsOut));
        Print(fields.join(u'\t'));
    }
    // The count is also the condition, so with nobody left to start the line is left out.
    if (const int later = client::CountRows(list, ResultStatus::Inactive))
        Print(QStringLiteral("Not started yet: %1").arg(later));
    if (!closedAt.isEmpty())
        Print(QStringLiteral("The race was closed at %1: the result lists count them as not "
                             "started.")
                  .arg(closedAt));
    return kExitOk;
}

// The event, to write to (brought up to date on the way); nothing after
// printing the error, with the exit code in `exitCode`.
std::unique_ptr<client::SqlEventStore> OpenToWrite(const QString& event, int* exitCode) {
    if (const auto unreadable = UnreadableEventFile(event)) {
        *exitCode = *unreadable;
        return nullptr;
    }
    return OpenSqlEvent(event, EventAccess::Write, exitCode);
}

// Sets or clears the closing mark, without touching runners or readouts. What it means for a
// runner without a readout is worked out when a result list is built, which is why --reopen can
// take it back.
int CloseRace(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {QStringLiteral("reopen")}, 1, 1, &args, &error))
        return UsageFail(kCloseUsage, error);
    const QString event = args.positional[0];
    int exitCode = kExitFailed;
    const auto store = OpenToWrite(event, &exitCode);
    if (!store)
        return exitCode;
    // Works on the connection the event was opened with instead of opening the file a second time.
    client::CardStore cards(store->SharedConnection());
    const bool reopen = args.Has(QStringLiteral("reopen"));
    // The empty text stands for a race that is not closed, so --reopen stores just that. It is the
    // same state StillOut makes in memory by emptying `raceClosedAt`.
    const QString closedAt = reopen ? QString() : IofDateTime(QDateTime::currentDateTime());
    if (!cards.SetRaceClosed(closedAt, &error))
        return Fail(kExitFailed, error);
    Print(reopen ? QStringLiteral("The race runs again: runners without a readout are still out.")
                 : QStringLiteral("Closed the race at %1: runners without a readout count as "
                                  "not started.")
                       .arg(closedAt));
    return kExitOk;
}

// A readout line as the event stores it, its clock times on today's date.
std::optional<client::ReadoutValues> ValuesOfLine(const QString& line, QString* error) {
    const std::optional<reader::CardReadout> readout = reader::ParseReadoutLine(line, error);
    if (!readout)
        return std::nullopt;
    // Taken once, so the times of one readout land on the same date even when midnight passes
    // meanwhile.
    const double day = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    // Here `seconds` counts from midnight, unlike in the demo race: 10:30:00 is 37800 seconds and
    // adds 0.4375 of a day.
    auto at = [day](int seconds) { return day + seconds / 86400.0; };
    client::ReadoutValues values;
    values.cardKind = readout->kind;
    values.cardNumber = readout->cardNumber;
    // A missing time must become kNoDateTime; a zero offset would read as midnight.
    values.startTime = readout->start ? at(*readout->start) : kNoDateTime;
    values.finishTime = readout->finish ? at(*readout->finish) : kNoDateTime;
    for (const reader::ReadPunch& punch : readout->punches) {
        // Stays in place when the punch has no time, or has a relative one while the readout has
        // no start to count from.
        double time = kNoDateTime;
        // A clock time is placed on today's date: 31@10:05:00 is 36300 seconds into the day. A
        // relative one is added to the start: 31@+90 after a start at 10:00:00 gives 10:01:30.
        if (punch.seconds && !readout->relativeTimes)
            time = at(*punch.seconds);
        else if (punch.seconds && values.startTime != kNoDateTime)
            time = values.startTime + *punch.seconds / 86400.0;
        // A punch without a time is kept too, so its control code and its place in the order are
        // not lost.
        values.punches.append(CardPunch{punch.code, time});
    }
    return values;
}

// The lowest runner number that uses the card, 0 for none.
int RunnerOfCard(const QList<client::RunnerRow>& runners, int card) {
    // Takes the first match, so the lowest number comes out as long as the list is sorted by
    // runner number.
    for (const client::RunnerRow& runner : runners) {
        if (runner.cardNumber == card)
            return runner.number;
    }
    // Works as "none" because runner numbers are taken to start above 0; StoreReadout relies on
    // it.
    return 0;
}

// Parses the readout, finds the runner by the card, and stores the readout with the kind of result
// the event calls for. The steps that can fail on bad input come before the event is opened for
// writing.
int StoreReadout(const QStringList& words) {
    Arguments args;
    QString error;
    // At least five words are needed: the event, then kind, card, start and finish. The punches
    // may be left out.
    if (!ParseArguments(words, {QStringLiteral("terminal")}, {}, 5, 1000, &args, &error))
        return UsageFail(kStoreUsage, error);
    const QString event = args.positional[0];
    // The words after the event are joined into one readout line again, so the command takes the
    // same form as a readout file. A line that does not parse ends here, before OpenToWrite could
    // bring the event up to date.
    const std::optional<client::ReadoutValues> values =
        ValuesOfLine(args.positional.mid(1).join(u' '), &error);
    if (!values)
        return UsageFail(kStoreUsage, error);
    const QString terminal = args.Has(QStringLiteral("terminal"))
                                 ? args.Value(QStringLiteral("terminal"))
                                 : QStringLiteral("kavro-event");
    int exitCode = kExitFailed;
    const auto sql = OpenToWrite(event, &exitCode);
    if (!sql)
        return exitCode;
    client::CardStore cards(sql->SharedConnection());
    QList<client::RunnerRow> runners;
    QList<client::CourseRow> courses;
    client::ScoreSide side;
    // The runners, courses and score side are read before anything is stored, so a failed read
    // leaves no half-finished readout.
    if (!sql->ReadAllRunners(&runners, &error) || !cards.ReadCourses(&courses, &error) ||
        !cards.ReadScoreSide(true, &side, &error))
        return Fail(kExitFailed, error);
    const int runner = RunnerOfCard(runners, values->cardNumber);
    bool stored = false;
    // A card without a runner is stored without a result. Otherwise Foot-O wins when the event has
    // any course, and also when it has neither courses nor score points: the runner then gets
    // NO_COURSE. Score-O is left for an event with points and no courses.
    if (runner == 0)
        stored = cards.StoreReadout(*values, terminal, &error) != 0;
    else if (!courses.isEmpty() || side.course.points.isEmpty())
        stored = StoreFootReadout(cards, *values, runner, terminal, &error);
    else
        stored = StoreScoreReadout(cards, side, *values, runner, terminal, &error);
    if (!stored)
        return Fail(kExitFailed, error);
    Print(runner == 0 ? QStringLiteral("Stored the readout of card %1 (no runner uses it).")
                            .arg(values->cardNumber)
                      : QStringLiteral("Stored the readout of card %1 for runner %2.")
                            .arg(values->cardNumber)
                            .arg(runner));
    return kExitOk;
}

} // namespace

// Ties each command name to its usage, help texts and handler. The usage constants are the ones
// the handlers print for wrong arguments, so both places change together; a handler takes the
// words of the command and returns the exit code.
QList<Command> RaceCommands() {
    return {
        {QStringLiteral("still-out"), kStillOutUsage,
         QStringLiteral("the runners who started and have no readout yet"),
         QStringLiteral(
             "Lists the runners of a Foot-O or Score-O event who are still out: a card and no "
             "readout, and started (a start time in the event that has passed, or no start time "
             "at all), earliest start first. One line each, tab-separated: number, name, club, "
             "card, course (Foot-O), start time and the time out since the start (- when the "
             "start is not known). Then the count of runners whose start is still to come. After "
             "close-race the same runners are listed, with the time the race was closed: the "
             "result lists then count them as not started."),
         StillOut},
        {QStringLiteral("close-race"), kCloseUsage,
         QStringLiteral("marks the race as closed (runners without a readout did not start)"),
         QStringLiteral(
             "Stores in the event that the officials have closed the race: from then on the "
             "result lists (results, the station's result window and split tickets, serve) "
             "count a runner with a card and no readout as did not start instead of still out. "
             "Readouts stored later count as ever. --reopen takes the mark back."),
         CloseRace},
        {QStringLiteral("store-readout"), kStoreUsage,
         QStringLiteral("stores one readout as a station stores it"),
         QStringLiteral(
             "Stores a readout of KIND (0 or 1) and CARD in the event, as the card station "
             "stores it: for the runner who uses the card, with its Foot-O result checked "
             "against the runner's course or its Score-O result evaluated with the score "
             "course; a card no runner uses is stored as unknown. START, FINISH and the "
             "punches as for simulate-card (hh:mm:ss today, or -; CODE@hh:mm:ss, CODE@+SECONDS "
             "or CODE@-). --terminal names the workstation (default kavro-event)."),
         StoreReadout},
    };
}

} // namespace kavro::tool
