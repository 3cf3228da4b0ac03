#include "ScoreSystemImpl.h"

#include "CardRecordImpl.h"
#include "CardStore.h"
#include "ClientSystemImpl.h"
#include "DataSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "Runner.h"

namespace kavro::client {

ScoreRunnerPtr ScoreRunnersImpl::ForRunner(const RunnerPtr& runner) const {
    if (!runner)
        return nullptr;
    ManualScore manual;
    if (CardStore* store = system_->Store())
        manual = store->ReadManualScore(runner->RunnerNumber());
    return std::make_shared<ScoreRunnerImpl>(runner, manual.rawPoint, manual.adjustPoint);
}

ScoreRunnerPtr ScoreRunnersImpl::ByCardNumber(int cardNumber) const {
    kavro::ClientSystem* client = system_->ClientSystem();
    if (!client || cardNumber <= 0)
        return nullptr;
    const QList<RunnerPtr> runners =
        client->EventSystem()->DataSystem()->RunnersByCardNumber(cardNumber);
    return runners.isEmpty() ? nullptr : ForRunner(runners.first());
}

CardStore* ScoreSystemImpl::Store() const {
    auto* impl = dynamic_cast<ClientSystemImpl*>(client_);
    return impl ? impl->Cards() : nullptr;
}

QString ScoreSystemImpl::Terminal() const {
    return client_ ? client_->EventSystem()->EventInfo()->TerminalName() : QString();
}

void ScoreCardResultImpl::Init(kavro::ScoreSystem* scoreSystem, int /*option*/,
                               const CalcParameterPtr& calcParameter) {
    system_ = dynamic_cast<ScoreSystemImpl*>(scoreSystem);
    if (const auto* given = dynamic_cast<const ScoreCalcParameter*>(calcParameter.get())) {
        course_ = given->Course();
    } else if (CardStore* store = system_ ? system_->Store() : nullptr) {
        QString error;
        store->ReadScoreCourse(&course_, &error);
    }
}

void ScoreCardResultImpl::SetCardData(const PhysicalCardDataPtr& readout) {
    cards_.clear();
    if (readout)
        cards_.append(readout);
}

void ScoreCardResultImpl::Calculate() {
    scoreRunner_ = nullptr;
    outcome_ = ScoreOutcome();
    finishTime_ = kNoDateTime;
    if (cards_.isEmpty() || !system_)
        return;
    const auto* readout = dynamic_cast<const PhysicalCardDataImpl*>(cards_.first().get());
    if (!readout)
        return;
    if (!runnerId_.isEmpty()) {
        kavro::ClientSystem* client = system_->ClientSystem();
        if (client)
            scoreRunner_ = system_->Runners().ForRunner(
                client->EventSystem()->DataSystem()->Runner(runnerId_));
    } else {
        scoreRunner_ = system_->Runners().ByCardNumber(readout->CardNumber());
    }
    const ReadoutValues& values = readout->Values();
    ScoreInput input;
    input.startTime = values.startTime;
    input.finishTime = values.finishTime;
    input.punches = values.punches;
    if (scoreRunner_) {
        const double manualFinish = scoreRunner_->Runner()->ManualFinishTime();
        if (manualFinish != kNoDateTime)
            input.finishTime = manualFinish;
        input.manualRawPoint = scoreRunner_->ManualRawPoint();
        input.manualAdjustPoint = scoreRunner_->ManualAdjustPoint();
    }
    outcome_ = EvaluateScore(course_, input);
    finishTime_ = input.finishTime;
    if (!scoreRunner_) {
        // An unknown card earns nothing until it is assigned to a runner.
        outcome_.rawPoint = kNoNumber;
        outcome_.adjustPoint = kNoNumber;
        outcome_.resultText.clear();
    }
}

void ScoreCardResultImpl::Store(int runnerNumber) {
    CardStore* store = system_ ? system_->Store() : nullptr;
    if (!store || cards_.isEmpty())
        return;
    const auto* readout = dynamic_cast<const PhysicalCardDataImpl*>(cards_.first().get());
    if (!readout)
        return;
    QString error;
    const qint64 id = store->StoreReadout(readout->Values(), system_->Terminal(), &error);
    if (id == 0) {
        qWarning("score store: %s", qPrintable(error));
        return;
    }
    ScoreResultRow row;
    row.readout = id;
    row.runner = runnerNumber;
    row.finishTime = finishTime_;
    row.rawPoint = outcome_.rawPoint;
    row.adjustPoint = outcome_.adjustPoint;
    row.resultText = outcome_.resultText;
    if (!store->SaveScoreResult(row, system_->Terminal(), &error))
        qWarning("score store: %s", qPrintable(error));
}

void ScoreCardResultImpl::Save(bool /*overwrite*/) {
    Store(scoreRunner_ ? scoreRunner_->Runner()->RunnerNumber() : 0);
}

void ScoreCardResultImpl::SaveUnknown() {
    Store(0);
}

} // namespace kavro::client
