/*
 * Takes card readouts, checks them against the runner's course and stores readout and result
 * through the writer. A record passes Refusal, then OutcomeOf finds the runner in the mirror on
 * the calling thread, and StoreAndCheck completes the outcome on the writer's thread. The callback
 * given to CallLater then reports how it went. ProcessCardRecord also raises the signals meant for
 * display, whereas StoreCardRecord only answers.
 */
#include "FootCardChannel.h"

#include "CardContext.h"
#include "CardStore.h"
#include "EventMirror.h"
#include "Runner.h"

namespace kavro::client {

// Finds the course controls in order among the punches, each search starting after the previous
// match, so extra punches do no harm. For course 31, 32, 33 and punches 31, 33, 32, control 31
// matches at index 0 and 32 at index 2; nothing follows for 33, so it is missing. A control that
// occurs twice in the course needs two punches.
QList<int> MissingControls(const QList<int>& course, const QList<int>& punchedCodes) {
    QList<int> missing;
    qsizetype next = 0;
    for (int control : course) {
        const qsizetype found = punchedCodes.indexOf(control, next);
        if (found < 0) {
            // The position stays where it was, so one missing control does not spoil the rest:
            // course 31, 40, 32 with punches 31, 32 misses only 40.
            missing.append(control);
            continue;
        }
        next = found + 1;
    }
    return missing;
}

namespace {

// The readout stored and checked against the runner's course, on the
// writer's thread. `outcome` comes with the runner (if any) already found.
// The readout and its result are stored together or not at all.
FootReadout StoreAndCheck(CardStore& store, const ReadoutValues& values, FootReadout outcome,
                          const QString& terminal, QString* error) {
    // Stays at its default values when no runner holds the card; the readout is stored all the
    // same, with the status NO_RUNNER.
    FootResultRow result;
    if (outcome.runnerNumber > 0) {
        QString courseError;
        const auto course = store.CourseOfRunner(outcome.runnerNumber, &courseError);
        if (!courseError.isEmpty()) {
            // Not "no course": the event could not be read now.
            *error = courseError;
            // An outcome without a card number is how the callback in Store recognises a failure.
            return {};
        }
        if (!course) {
            outcome.status = QStringLiteral("NO_COURSE");
        } else {
            QList<int> codes;
            for (const CardPunch& punch : values.punches)
                codes.append(punch.controlCode);
            outcome.missing = MissingControls(*course, codes);
            // Both conditions count: a negative running time gives MP even when no control is
            // missing.
            outcome.status = outcome.missing.isEmpty() && outcome.runningSeconds >= 0
                                 ? QStringLiteral("OK")
                                 : QStringLiteral("MP");
        }
        result = FootResultRow{0, values.cardNumber, outcome.runnerNumber, outcome.status,
                               outcome.runningSeconds};
    }
    // A return of 0 means that nothing was stored.
    if (store.RegisterFoot(values, terminal, result, error) == 0)
        return {};
    return outcome;
}

} // namespace

// Gives the reason for turning a record down, or an empty text when it may be stored. The kind is
// checked before the connection, so a wrong card is named as such even while disconnected.
QString FootCardChannel::Refusal(const CardRecord& record) const {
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

// Every record that is not null gets its Answered signal, at once when refused and otherwise when
// the storing has ended.
void FootCardChannel::ProcessCardRecord(const CardRecordPtr& record) {
    if (!record)
        return;
    if (!open_) {
        const QString reason = QStringLiteral("The read-out channel is not open.");
        context_->CardReport(reason);
        emit Answered(record, false, reason);
        return;
    }
    const QString refusal = Refusal(*record);
    if (!refusal.isEmpty()) {
        // Refusal gives only a text, so the kind is compared again to choose the signal; any other
        // refusal comes from the connection.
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

// Does not ask whether the channel is open, and refuses without a card report or a display signal.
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

FootReadout FootCardChannel::OutcomeOf(const CardRecord& record) const {
    FootReadout outcome;
    outcome.cardNumber = record.CardNumber();
    outcome.startTime = record.StartTime();
    outcome.finishTime = record.FinishTime();
    outcome.runningSeconds = RunningSeconds(outcome.startTime, outcome.finishTime);
    // The status for a card that nobody holds; StoreAndCheck replaces it once there is a runner.
    outcome.status = QStringLiteral("NO_RUNNER");
    outcome.punches = record.Punches();
    const QList<RunnerPtr> runners = context_->CardMirror().RunnersByCardNumber(outcome.cardNumber);
    // When several runners share the card, the one with the lowest number gets the readout, as the
    // mirror sorts them.
    if (!runners.isEmpty()) {
        outcome.runnerNumber = runners.first()->RunnerNumber();
        outcome.runnerName = runners.first()->RunnerName();
    }
    return outcome;
}

void FootCardChannel::Store(const CardRecordPtr& record, bool shown) {
    // Everything the job needs is worked out here and captured by value, so that the writer's
    // thread touches neither the mirror nor this channel.
    const ReadoutValues values = ValuesOf(*record);
    const FootReadout outcome = OutcomeOf(*record);
    // Stored on the writer's thread; the window goes on meanwhile.
    const QString terminal = context_->CardTerminal();
    CardContext* context = context_;
    context_->CardLink().CallLater<FootReadout>(
        [values, outcome, terminal](EventWriter& writer, QString* jobError) {
            CardStore* store = writer.Cards(jobError);
            return store ? StoreAndCheck(*store, values, outcome, terminal, jobError)
                         : FootReadout();
        },
        this,
        [this, context, record, shown](bool ran, const FootReadout& stored, const QString& error) {
            // Covers both a job that did not run and one that ran but came back without a card
            // number.
            if (!ran || stored.cardNumber == 0) {
                context->CardReport(QStringLiteral("The readout was not stored: %1").arg(error));
                if (shown)
                    emit NotStored(record->CardNumber(), error);
                emit Answered(record, false, error);
                return;
            }
            context->CardLink().ReadNow();
            if (shown) {
                // Only readouts meant for display become the last one; it is set before the
                // signal, so receivers of Processed already find it.
                last_ = stored;
                emit Processed(stored);
            }
            emit Answered(record, true, QString());
        });
}

} // namespace kavro::client
