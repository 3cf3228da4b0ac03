#include "FootCardChannel.h"

#include "CardContext.h"
#include "CardStore.h"
#include "EventMirror.h"
#include "Runner.h"

namespace kavro::client {

QList<int> MissingControls(const QList<int>& course, const QList<int>& punchedCodes) {
    QList<int> missing;
    qsizetype next = 0;
    for (int control : course) {
        const qsizetype found = punchedCodes.indexOf(control, next);
        if (found < 0) {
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
struct FootCheck {
    FootReadout readout;
    QString resultError; // the result could not be stored
};

FootCheck StoreAndCheck(CardStore& store, const ReadoutValues& values, FootReadout outcome,
                        const QString& terminal, QString* error) {
    const qint64 id = store.StoreReadout(values, terminal, error);
    if (id == 0)
        return {};
    FootCheck check;
    if (outcome.runnerNumber > 0) {
        QString ignored;
        const auto course = store.CourseOfRunner(outcome.runnerNumber, &ignored);
        if (!course) {
            outcome.status = QStringLiteral("NO_COURSE");
        } else {
            QList<int> codes;
            for (const CardPunch& punch : values.punches)
                codes.append(punch.controlCode);
            outcome.missing = MissingControls(*course, codes);
            outcome.status = outcome.missing.isEmpty() && outcome.runningSeconds >= 0
                                 ? QStringLiteral("OK")
                                 : QStringLiteral("MP");
        }
        store.SaveFootResult(id, outcome.runnerNumber, outcome.status, outcome.runningSeconds,
                             &check.resultError);
    }
    check.readout = outcome;
    return check;
}

} // namespace

void FootCardChannel::ProcessCardRecord(const CardRecordPtr& record) {
    if (!record)
        return;
    if (!open_) {
        context_->CardReport(QStringLiteral("The read-out channel is not open."));
        return;
    }
    if (record->CardKind() != cardKind_) {
        emit WrongKind(record->CardNumber(), record->CardKind(), cardKind_);
        return;
    }
    if (!context_->CardLink().IsOpen()) {
        context_->CardReport(QStringLiteral("The readout cannot be stored while not connected."));
        emit NotStored(record->CardNumber(), context_->CardLink().UnreachableReason());
        return;
    }
    const ReadoutValues values = ValuesOf(*record);
    FootReadout outcome;
    outcome.cardNumber = values.cardNumber;
    outcome.startTime = values.startTime;
    outcome.finishTime = values.finishTime;
    outcome.runningSeconds = RunningSeconds(values.startTime, values.finishTime);
    outcome.status = QStringLiteral("NO_RUNNER");
    outcome.punches = values.punches;
    const QList<RunnerPtr> runners = context_->CardMirror().RunnersByCardNumber(values.cardNumber);
    if (!runners.isEmpty()) {
        outcome.runnerNumber = runners.first()->RunnerNumber();
        outcome.runnerName = runners.first()->RunnerName();
    }

    // Stored on the writer's thread; the window goes on meanwhile.
    const QString terminal = context_->CardTerminal();
    CardContext* context = context_;
    context_->CardLink().CallLater<FootCheck>(
        [values, outcome, terminal](EventWriter& writer, QString* jobError) {
            CardStore* store = writer.Cards(jobError);
            return store ? StoreAndCheck(*store, values, outcome, terminal, jobError) : FootCheck();
        },
        this,
        [this, context, values](bool ran, const FootCheck& check, const QString& error) {
            if (!ran || check.readout.cardNumber == 0) {
                context->CardReport(QStringLiteral("The readout was not stored: %1").arg(error));
                emit NotStored(values.cardNumber, error);
                return;
            }
            if (!check.resultError.isEmpty())
                context->CardReport(
                    QStringLiteral("The result was not stored: %1").arg(check.resultError));
            context->CardLink().ReadNow();
            last_ = check.readout;
            emit Processed(check.readout);
        });
}

} // namespace kavro::client
