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

void FootCardChannel::ProcessCardRecord(const CardRecordPtr& record) {
    CardStore* store = context_->Cards();
    if (!record)
        return;
    if (!open_) {
        context_->CardReport(QStringLiteral("The read-out channel is not open."));
        return;
    }
    if (!store) {
        context_->CardReport(QStringLiteral("The readout cannot be stored while not connected."));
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

    QString error;
    const qint64 id = store->StoreReadout(values, context_->CardTerminal(), &error);
    if (id == 0) {
        context_->CardReport(QStringLiteral("The readout was not stored: %1").arg(error));
        return;
    }
    const QList<RunnerPtr> runners = context_->CardMirror().RunnersByCardNumber(values.cardNumber);
    if (!runners.isEmpty()) {
        const RunnerPtr& runner = runners.first();
        outcome.runnerNumber = runner->RunnerNumber();
        outcome.runnerName = runner->RunnerName();
        const auto course = store->CourseOfRunner(outcome.runnerNumber, &error);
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
        if (!store->SaveFootResult(id, outcome.runnerNumber, outcome.status, outcome.runningSeconds,
                                   &error))
            context_->CardReport(QStringLiteral("The result was not stored: %1").arg(error));
    }
    last_ = outcome;
    emit Processed(outcome);
}

} // namespace kavro::client
