/*
 * Takes card readouts, refuses those of the wrong kind or without an open event, and stores the
 * others with a verdict. The runner is looked up in the mirror on the calling side; course, start
 * time, verdict and storing follow in a job on the writer's thread, which works on copies and does
 * not touch the channel. The three entry points meet in Store and differ in what they check and
 * which signals they raise. Answered is the last signal on each path for a record that is not
 * null.
 */
#include "impl/FootCardChannel.h"

#include "Runner.h"
#include "impl/CardContext.h"
#include "results/FootRules.h"
#include "store/CardStore.h"
#include "sync/EventMirror.h"

namespace kavro::client {

namespace {

// What the writer's thread needs besides the readout: the runner the result
// is for (0 for none) with the finish an official set by hand.
struct FootJob {
    int runner = 0;
    double manualFinish = kNoDateTime;
};

// The readout stored and checked against the runner's course, on the
// writer's thread. `outcome` comes with the runner (if any) already found.
// The readout and its result are stored together or not at all.
FootReadout StoreAndCheck(CardStore& store, const ReadoutValues& values, FootReadout outcome,
                          const FootJob& job, const QString& terminal, QString* error) {
    // Without a runner this row stays as default-constructed and goes to RegisterFoot that way, so
    // the readout itself is still stored.
    FootResultRow result;
    if (job.runner > 0) {
        QString readError;
        const auto course = store.CourseOfRunner(job.runner, &readError);
        double eventStart = kNoDateTime;
        // Both reads must succeed before anything is judged. The empty readout returned on failure
        // has card number 0, by which the callback in Store knows that nothing was stored.
        if (!readError.isEmpty() || !store.ReadRunnerStart(job.runner, &eventStart, &readError)) {
            // Not "no course": the event could not be read now.
            *error = readError;
            return {};
        }
        outcome.startTime = CountingStart(values.startTime, eventStart);
        outcome.finishTime = CountingFinish(values.finishTime, job.manualFinish);
        // A runner without a course is a valid outcome: the readout is stored with status
        // NO_COURSE and a running time, but with no missing controls worked out.
        if (!course) {
            outcome.status = QStringLiteral("NO_COURSE");
            outcome.runningSeconds = RunningSeconds(outcome.startTime, outcome.finishTime);
        } else {
            const FootVerdict verdict =
                JudgeFoot(*course, FootCard{values.punches, outcome.startTime, outcome.finishTime});
            outcome.status = FootStatusCode(verdict.status);
            outcome.runningSeconds = verdict.runningSeconds;
            outcome.missing = verdict.MissingControls();
        }
        result =
            FootResultRow{0, values.cardNumber, job.runner, outcome.status, outcome.runningSeconds};
    }
    // A return of 0 means that nothing was registered; the error text has then been passed on
    // through `error`.
    if (store.RegisterFoot(values, terminal, result, error, &outcome.replaced) == 0)
        return {};
    return outcome;
}

} // namespace

QString FootCardChannel::Refusal(const CardRecord& record) const {
    // The kind is tested before the connection, so a wrong card is reported as such even while
    // disconnected. ProcessCardRecord relies on this order when it compares the kinds again to
    // choose its signal.
    if (record.CardKind() != cardKind_)
        return QStringLiteral("A card of kind %1 cannot be read by a channel of kind %2.")
            .arg(record.CardKind())
            .arg(cardKind_);
    if (!context_->CardLink().IsOpen()) {
        const QString reason = context_->CardLink().UnreachableReason();
        return reason.isEmpty() ? QStringLiteral("The event is not connected.") : reason;
    }
    return {};
}

void FootCardChannel::ProcessCardRecord(const CardRecordPtr& record) {
    if (!record)
        return;
    // Only this entry point needs an open channel; StoreCardRecord and AssignRunner work on a
    // closed one as well.
    if (!open_) {
        const QString reason = QStringLiteral("The read-out channel is not open.");
        context_->CardReport(reason);
        emit Answered(record, false, reason);
        return;
    }
    const QString refusal = Refusal(*record);
    if (!refusal.isEmpty()) {
        // A wrong kind raises WrongKind and no report; any other refusal means the event cannot be
        // reached, which gives a report and NotStored.
        if (record->CardKind() != cardKind_) {
            emit WrongKind(record->CardNumber(), record->CardKind(), cardKind_);
        } else {
            context_->CardReport(
                QStringLiteral("The readout cannot be stored while not connected."));
            emit NotStored(record->CardNumber(), refusal);
        }
        emit Answered(record, false, refusal);
        return;
    }
    Store(record, true);
}

// The quiet way in: the outcome goes out through Answered alone, without Processed or NotStored,
// and LastReadout keeps its value. A failed store is still reported to the context.
void FootCardChannel::StoreCardRecord(const CardRecordPtr& record) {
    if (!record)
        return;
    const QString refusal = Refusal(*record);
    if (!refusal.isEmpty()) {
        emit Answered(record, false, refusal);
        return;
    }
    Store(record, false);
}

// The runner is the one the official chose, else the one runner that holds
// the card; a card that several runners hold is stored for none of them.
FootReadout FootCardChannel::OutcomeOf(const CardRecord& record, const RunnerPtr& chosen) const {
    FootReadout outcome;
    outcome.cardNumber = record.CardNumber();
    outcome.startTime = record.StartTime();
    outcome.finishTime = record.FinishTime();
    outcome.runningSeconds = RunningSeconds(outcome.startTime, outcome.finishTime);
    // Stands unless a runner is found; StoreAndCheck then replaces it with NO_COURSE or the
    // verdict. The running time set above is likewise only the card's own until then.
    outcome.status = QStringLiteral("NO_RUNNER");
    outcome.punches = record.Punches();
    RunnerPtr runner = chosen;
    if (!runner) {
        // With one holder the runner is set. With two, `holders` lists both, no runner number is
        // set and the status stays NO_RUNNER, until AssignRunner passes a chosen runner and this
        // search is skipped.
        const QList<RunnerPtr> holders =
            context_->CardMirror().RunnersByCardNumber(outcome.cardNumber);
        if (holders.size() == 1)
            runner = holders.first();
        else if (holders.size() > 1)
            outcome.holders = holders;
    }
    if (runner) {
        outcome.runnerNumber = runner->RunnerNumber();
        outcome.runnerName = runner->RunnerName();
    }
    return outcome;
}

void FootCardChannel::AssignRunner(const CardRecordPtr& record, const QString& runnerId) {
    if (!record)
        return;
    const RunnerPtr runner = context_->CardMirror().Runner(runnerId);
    // An unknown runner id is refused before the card is looked at, so Store never gets a null
    // choice from here, which would start the search by card number instead.
    const QString refusal = runner
                                ? Refusal(*record)
                                : QStringLiteral("%1 is not a runner of the event.").arg(runnerId);
    if (!refusal.isEmpty()) {
        emit NotStored(record->CardNumber(), refusal);
        emit Answered(record, false, refusal);
        return;
    }
    Store(record, true, runner);
}

void FootCardChannel::Store(const CardRecordPtr& record, bool shown, const RunnerPtr& chosen) {
    // Copied out here, since the job runs later on another thread and must not depend on the
    // record or the mirror.
    const ReadoutValues values = ValuesOf(*record);
    const FootReadout outcome = OutcomeOf(*record, chosen);
    FootJob job;
    if (outcome.runnerNumber > 0) {
        job.runner = outcome.runnerNumber;
        // The outcome carries only the number, so the runner is fetched again by id, such as
        // RUNNER_12 for 12. If the mirror does not hold it, the manual finish stays kNoDateTime.
        if (const RunnerPtr runner = context_->CardMirror().Runner(
                QStringLiteral("RUNNER_%1").arg(outcome.runnerNumber)))
            job.manualFinish = runner->ManualFinishTime();
    }
    // Stored on the writer's thread; the window goes on meanwhile.
    const QString terminal = context_->CardTerminal();
    CardContext* context = context_;
    context_->CardLink().CallLater<FootReadout>(
        [values, outcome, job, terminal](EventWriter& writer, QString* jobError) {
            // Without a card store the job returns an empty readout, which the callback treats as
            // not stored, with the reason in jobError.
            CardStore* store = writer.Cards(jobError);
            return store ? StoreAndCheck(*store, values, outcome, job, terminal, jobError)
                         : FootReadout();
        },
        this,
        [this, context, record, shown](bool ran, const FootReadout& stored, const QString& error) {
            // Covers both a job that did not run and one that ran but gave back an empty readout.
            if (!ran || stored.cardNumber == 0) {
                context->CardReport(QStringLiteral("The readout was not stored: %1").arg(error));
                if (shown)
                    emit NotStored(record->CardNumber(), error);
                emit Answered(record, false, error);
                return;
            }
            context->CardLink().ReadNow();
            if (shown) {
                // Set before the signal, so that a slot of Processed already gets this readout
                // from LastReadout.
                last_ = stored;
                emit Processed(stored);
            }
            emit Answered(record, true, QString());
        });
}

} // namespace kavro::client
