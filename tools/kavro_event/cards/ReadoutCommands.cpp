// kavro-event readouts: the readouts an event holds and its Foot-O and
// Score-O results, for checking after a race.

#include "NumberText.h"
#include "ToolSupport.h"
#include "results/FootRules.h"
#include "results/ResultSource.h"
#include "results/ScoreRules.h"
#include "store/CardStore.h"

#include <QHash>

#include <algorithm>

namespace kavro::tool {

namespace {

const QString kUsage = QStringLiteral("readouts EVENT");

// Every clock time this command prints passes through here, so "-" is the one mark for an absent
// time and the sentinel never reaches DayClockText as if it were a real one.
QString TimeOrDash(double value) {
    return value == kNoDateTime ? QStringLiteral("-") : DayClockText(value);
}

// The points counterpart of TimeOrDash: a result without points shows "-", which keeps it apart
// from one that really scored 0.
QString PointsOrDash(float value) {
    return value == kNoNumber ? QStringLiteral("-") : client::PointText(value);
}

QString ReadoutLine(const client::StoredReadout& readout) {
    QStringList punches;
    // Punches stay in the order the readout holds them, and one without a time keeps its place:
    // control 31 gives "31@10:05:00" with a time of 10:05:00 and "31@-" without one.
    for (const CardPunch& punch : readout.values.punches)
        punches.append(QStringLiteral("%1@%2").arg(punch.controlCode).arg(TimeOrDash(punch.time)));
    // The times and the terminal go in through one arg call with several arguments, which replaces
    // their markers in a single pass. A terminal name containing "%" and a digit is therefore
    // printed as it stands.
    QString line =
        QStringLiteral("readout %1 kind %2 card %3 start %4 finish %5 terminal %6")
            .arg(readout.id)
            .arg(readout.values.cardKind)
            .arg(readout.values.cardNumber)
            .arg(TimeOrDash(readout.values.startTime), TimeOrDash(readout.values.finishTime),
                 readout.terminal.isEmpty() ? QStringLiteral("-") : readout.terminal);
    line += QStringLiteral(" punches %1").arg(punches.size());
    // Without this test a readout with no punches would end in a stray blank after "punches 0".
    if (!punches.isEmpty())
        line += u' ' + punches.join(u' ');
    return line;
}

// A stored Foot-O result judged again against the event as it is now, as
// the result lists judge it: the runner's course, start and manual finish.
client::FootResultRow JudgedNow(const client::FootResultRow& row,
                                const client::StoredReadout& readout,
                                const client::ResultSource& source) {
    // Works on a copy, so the readout, card and runner numbers stay as stored; just the status and
    // the running time are replaced below.
    client::FootResultRow judged = row;
    // A runner without a course gives an empty name here, and the search below then normally finds
    // nothing.
    const QString courseName = source.runnerCourses.value(row.runner);
    const auto course =
        std::find_if(source.courses.cbegin(), source.courses.cend(),
                     [&](const client::CourseRow& c) { return c.name == courseName; });
    const auto runner =
        std::find_if(source.runners.cbegin(), source.runners.cend(),
                     [&](const client::RunnerRow& r) { return r.number == row.runner; });
    // With the course or the runner gone from the event there is nothing to judge against, so the
    // row goes back with its stored status and time.
    if (course == source.courses.cend() || runner == source.runners.cend())
        return judged;
    // The start is chosen from the card's own start and the runner's listed start, with
    // kNoDateTime standing in when none is listed. The finish is chosen from the card's finish and
    // the runner's manual one. The values must follow the field order of FootCard: punches, start,
    // finish.
    const client::FootCard card{
        readout.values.punches,
        client::CountingStart(readout.values.startTime,
                              source.scoreSide.starts.value(row.runner, kNoDateTime)),
        client::CountingFinish(readout.values.finishTime, runner->manualFinishTime)};
    const client::FootVerdict verdict = client::JudgeFoot(course->controls, card);
    judged.status = client::FootStatusCode(verdict.status);
    judged.runningSeconds = verdict.runningSeconds;
    return judged;
}

// A negative running time means there is none and prints as "-", while 0 is a real time: 3725
// prints as "3725" and -1 as "-". The time is in plain seconds, not as a clock time.
QString FootLine(const client::FootResultRow& row) {
    return QStringLiteral("foot readout %1 card %2 runner %3 status %4 time %5")
        .arg(row.readout)
        .arg(row.cardNumber)
        .arg(row.runner)
        .arg(row.status,
             row.runningSeconds < 0 ? QStringLiteral("-") : QString::number(row.runningSeconds));
}

// Prints a Score-O row as it was read, without judging it again as JudgedNow does for Foot-O.
// Runner number 0 stands for a card without a runner, and an empty result text for a result that
// could not be worked out.
QString ResultLine(const client::ScoreResultRow& row) {
    return QStringLiteral("result readout %1 card %2 runner %3 finish %4 raw %5 adjust %6 "
                          "result %7")
        .arg(row.readout)
        .arg(row.cardNumber)
        .arg(row.runner == 0 ? QStringLiteral("unknown") : QString::number(row.runner))
        .arg(TimeOrDash(row.finishTime), PointsOrDash(row.rawPoint), PointsOrDash(row.adjustPoint),
             row.resultText.isEmpty() ? QStringLiteral("not-evaluable") : row.resultText);
}

int Readouts(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 1, 1, &args, &error))
        return UsageFail(kUsage, error);
    // Starts as a failure, so that the command still ends with an error code if the reader gives
    // no source and leaves this untouched.
    int exitCode = kExitFailed;
    const std::optional<client::ResultSource> read =
        ReadEventResultSource(args.positional[0], &exitCode);
    if (!read)
        return exitCode;
    const client::ResultSource& source = *read;
    // Holds pointers into source.readouts, so it is valid only while `read` lives and the list is
    // unchanged; both hold to the end of this function. If two readouts shared an id, the later
    // one would replace the earlier.
    QHash<qint64, const client::StoredReadout*> byId;
    // The loop variable must stay a reference: the address stored in byId has to be that of the
    // list's element, not of a copy that ends with each round.
    for (const client::StoredReadout& readout : source.readouts) {
        byId.insert(readout.id, &readout);
        Print(ReadoutLine(readout));
    }
    // Runs after byId is filled. A result whose readout is not in the event gets a null pointer
    // from the lookup and is printed as stored, since there are no punches to judge.
    for (const client::FootResultRow& row : source.footResults) {
        const client::StoredReadout* readout = byId.value(row.readout);
        Print(FootLine(readout ? JudgedNow(row, *readout, source) : row));
    }
    for (const client::ScoreResultRow& row : source.scoreResults)
        Print(ResultLine(row));
    Print(QStringLiteral("%1 readouts, %2 Foot-O results, %3 Score-O results")
              .arg(source.readouts.size())
              .arg(source.footResults.size())
              .arg(source.scoreResults.size()));
    return kExitOk;
}

} // namespace

// Reads kUsage, which is built during program start, so this must not be called from the
// initialiser of a global object in another source file.
QList<Command> ReadoutCommands() {
    return {
        {QStringLiteral("readouts"), kUsage,
         QStringLiteral("list an event's readouts and their Foot-O and Score-O results"),
         QStringLiteral(
             "Prints every readout the event holds, oldest first, as\n"
             "  readout ID kind KIND card CARD start START finish FINISH terminal TERMINAL "
             "punches N CODE@TIME...\n"
             "then every Foot-O result as\n"
             "  foot readout ID card CARD runner RUNNER status STATUS time SECONDS\n"
             "then every Score-O result as\n"
             "  result readout ID card CARD runner RUNNER finish FINISH raw RAW adjust ADJUST "
             "result RESULT\n"
             "and a closing count. STATUS is OK, MP (missing punch), DNF (no finish), NE (no "
             "start: not evaluable) or NO_COURSE, judged against the event as it is now, as "
             "the result lists judge it. "
             "Times are hh:mm:ss, \"-\" when absent; RUNNER is \"unknown\" "
             "for a card no runner uses; RESULT is \"not-evaluable\" when no start or finish "
             "time was known under a time limit."),
         Readouts},
    };
}

} // namespace kavro::tool
