/*
 * Evaluates one card readout against the score course and stores the readout with its result. Init
 * supplies the system and the course, SetCardData the readout; Calculate then finds the runner,
 * lays manual values over those of the card and keeps runner, outcome and finish time in members.
 * Save and SaveUnknown write these through Store, so Calculate has to run first. Without a system
 * or a readout, Calculate and Store do nothing further.
 */
#include "ScoreSystemImpl.h"

#include "CardContext.h"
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
    // Without a card context the manual values keep their defaults, and the runner is still
    // returned.
    ManualScore manual;
    if (CardContext* cards = system_->Cards()) {
        const int number = runner->RunnerNumber();
        QString error;
        CallCards<ManualScore>(
            *cards, [number](CardStore& store, QString*) { return store.ReadManualScore(number); },
            &manual, &error);
    }
    return std::make_shared<ScoreRunnerImpl>(runner, manual.rawPoint, manual.adjustPoint);
}

// Zero and negative numbers match nobody. If several runners hold the card, the first in the data
// system's list is taken.
ScoreRunnerPtr ScoreRunnersImpl::ByCardNumber(int cardNumber) const {
    kavro::ClientSystem* client = system_->ClientSystem();
    if (!client || cardNumber <= 0)
        return nullptr;
    const QList<RunnerPtr> runners =
        client->EventSystem()->DataSystem()->RunnersByCardNumber(cardNumber);
    return runners.isEmpty() ? nullptr : ForRunner(runners.first());
}

// The card context belongs to ClientSystemImpl, so a null client or another implementation gives
// nullptr, which callers take as having no card store.
CardContext* ScoreSystemImpl::Cards() const {
    auto* impl = dynamic_cast<ClientSystemImpl*>(client_);
    return impl ? &impl->CardAccess() : nullptr;
}

QString ScoreSystemImpl::Terminal() const {
    return client_ ? client_->EventSystem()->EventInfo()->TerminalName() : QString();
}

void ScoreCardResultImpl::Init(kavro::ScoreSystem* scoreSystem, int /*option*/,
                               const CalcParameterPtr& calcParameter) {
    system_ = dynamic_cast<ScoreSystemImpl*>(scoreSystem);
    // A course passed in the parameter wins and saves the read from the store. With neither a
    // given course nor a card context, course_ stays as it was.
    if (const auto* given = dynamic_cast<const ScoreCalcParameter*>(calcParameter.get())) {
        course_ = given->Course();
    } else if (CardContext* cards = system_ ? system_->Cards() : nullptr) {
        QString error;
        CallCards<ScoreCourse>(
            *cards,
            [](CardStore& store, QString* jobError) {
                ScoreCourse course;
                store.ReadScoreCourse(&course, jobError);
                return course;
            },
            &course_, &error);
    }
}

void ScoreCardResultImpl::SetCardData(const PhysicalCardDataPtr& readout) {
    cards_.clear();
    if (readout)
        cards_.append(readout);
}

void ScoreCardResultImpl::Calculate() {
    // Cleared before the early returns, so the result of an earlier card cannot outlast its
    // readout.
    scoreRunner_ = nullptr;
    outcome_ = ScoreOutcome();
    finishTime_ = kNoDateTime;
    if (cards_.isEmpty() || !system_)
        return;
    const auto* readout = dynamic_cast<const PhysicalCardDataImpl*>(cards_.first().get());
    if (!readout)
        return;
    // A runner id decides alone: when no runner comes back for it, the card number is not tried
    // and the card counts as unknown.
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
        // The manual finish time replaces the one on the card; the start time is still the card's.
        if (manualFinish != kNoDateTime)
            input.finishTime = manualFinish;
        input.manualRawPoint = scoreRunner_->ManualRawPoint();
        input.manualAdjustPoint = scoreRunner_->ManualAdjustPoint();
    }
    outcome_ = EvaluateScore(course_, input);
    // Keeps the time that was evaluated, manual or from the card, so Store writes the finish time
    // that belongs to the points.
    finishTime_ = input.finishTime;
    // The points and the text are withdrawn, but finishTime_ stays and is stored with the unknown
    // card.
    if (!scoreRunner_) {
        // An unknown card earns nothing until it is assigned to a runner.
        outcome_.rawPoint = kNoNumber;
        outcome_.adjustPoint = kNoNumber;
        outcome_.resultText.clear();
    }
}

void ScoreCardResultImpl::Store(int runnerNumber) {
    CardContext* cards = system_ ? system_->Cards() : nullptr;
    if (!cards || cards_.isEmpty())
        return;
    const auto* readout = dynamic_cast<const PhysicalCardDataImpl*>(cards_.first().get());
    if (!readout)
        return;
    ScoreResultRow row;
    row.runner = runnerNumber;
    row.finishTime = finishTime_;
    row.rawPoint = outcome_.rawPoint;
    row.adjustPoint = outcome_.adjustPoint;
    row.resultText = outcome_.resultText;
    // The job runs on the writer's thread, so it gets copies of the readout values, the terminal
    // and the row.
    const ReadoutValues values = readout->Values();
    const QString terminal = system_->Terminal();
    bool stored = false;
    QString error;
    if (!CallCards<bool>(
            *cards,
            [values, terminal, row](CardStore& store, QString* jobError) mutable {
                // The readout goes first because the result row refers to it by id. An id of 0
                // means it was not stored, and the result is then not attempted. The lambda is
                // mutable because it sets the id in its own copy of the row.
                row.readout = store.StoreReadout(values, terminal, jobError);
                return row.readout != 0 && store.SaveScoreResult(row, terminal, jobError);
            },
            &stored, &error) ||
        !stored)
        cards->CardReport(QStringLiteral("The Score-O result was not stored: %1").arg(error));
}

void ScoreCardResultImpl::Save(bool /*overwrite*/) {
    Store(scoreRunner_ ? scoreRunner_->Runner()->RunnerNumber() : 0);
}

// Stores under runner 0 even if Calculate found a runner.
void ScoreCardResultImpl::SaveUnknown() {
    Store(0);
}

} // namespace kavro::client
