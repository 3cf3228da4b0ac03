/*
 * Turns one Score-O card readout into points for a runner and queues the outcome for storage. A
 * result object is used in order: Init picks the score course, SetCardData and, where the runner
 * is known, SetRunnerId give the input, Calculate finds the runner and evaluates, and the save
 * methods write what the last Calculate left in the fields. Starts, hand-set points and the
 * default course come from the client's card side, which may be null; the lookups then fall back
 * to defaults. The writing itself is a job on the event link, whose answer comes back later
 * through a callback.
 */
#include "impl/ScoreSystemImpl.h"

#include "DataSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "Runner.h"
#include "impl/CardContext.h"
#include "impl/CardRecordImpl.h"
#include "impl/ClientSystemImpl.h"
#include "store/CardStore.h"

namespace kavro::client {

// Joins a runner with the points set by hand for its number. Without a card side or a score side,
// or with no entry for the number, a default ManualScore is used, so missing points never make the
// result null; a null runner does.
ScoreRunnerPtr ScoreRunnersImpl::ForRunner(const RunnerPtr& runner) const {
    if (!runner)
        return nullptr;
    ManualScore manual;
    const CardContext* cards = system_->Cards();
    if (const ScoreSide* side = cards ? cards->CardScoreSide() : nullptr)
        manual = side->manual.value(runner->RunnerNumber());
    return std::make_shared<ScoreRunnerImpl>(runner, manual.rawPoint, manual.adjustPoint);
}

ScoreRunnerPtr ScoreRunnersImpl::ByCardNumber(int cardNumber) const {
    kavro::ClientSystem* client = system_->ClientSystem();
    if (!client || cardNumber <= 0)
        return nullptr;
    const QList<RunnerPtr> runners =
        client->EventSystem()->DataSystem()->RunnersByCardNumber(cardNumber);
    // When several runners hold the card, the first of the list is taken here. Calculate therefore
    // counts the holders itself before it calls this.
    return runners.isEmpty() ? nullptr : ForRunner(runners.first());
}

CardContext* ScoreSystemImpl::Cards() const {
    // The cast of a null client_ gives null too, so callers see no difference between no client
    // and a client of another library.
    auto* impl = dynamic_cast<ClientSystemImpl*>(client_);
    return impl ? &impl->CardAccess() : nullptr;
}

QString ScoreSystemImpl::Terminal() const {
    return client_ ? client_->EventSystem()->EventInfo()->TerminalName() : QString();
}

void ScoreCardResultImpl::Init(kavro::ScoreSystem* scoreSystem, int /*option*/,
                               const CalcParameterPtr& calcParameter) {
    // A score system of another type leaves system_ null. Calculate then stops after its reset,
    // and the save methods find no card side.
    system_ = dynamic_cast<ScoreSystemImpl*>(scoreSystem);
    // A course handed in by the caller goes before the one on the client's score side. Either is
    // copied into course_, so a later change of the score side does not reach this object until
    // Init runs again. With neither, course_ stays as it was.
    if (const auto* given = dynamic_cast<const ScoreCalcParameter*>(calcParameter.get())) {
        course_ = given->Course();
    } else if (const CardContext* cards = system_ ? system_->Cards() : nullptr) {
        if (const ScoreSide* side = cards->CardScoreSide())
            course_ = side->course;
    }
}

void ScoreCardResultImpl::SetCardData(const PhysicalCardDataPtr& readout) {
    // At most one readout is held: a new one replaces the old, and null leaves the list empty. The
    // last outcome stays in place until Calculate runs again.
    cards_.clear();
    if (readout)
        cards_.append(readout);
}

void ScoreCardResultImpl::Calculate() {
    // The reset comes before the early returns, so that a call without a usable readout leaves no
    // runner or points of an earlier card behind.
    scoreRunner_ = nullptr;
    holders_.clear();
    outcome_ = ScoreOutcome();
    finishTime_ = kNoDateTime;
    if (cards_.isEmpty() || !system_)
        return;
    const auto* readout = dynamic_cast<const PhysicalCardDataImpl*>(cards_.first().get());
    if (!readout)
        return;
    // A runner id decides alone: if its lookup gives null, scoreRunner_ stays null and the card
    // number is not tried instead.
    if (!runnerId_.isEmpty()) {
        kavro::ClientSystem* client = system_->ClientSystem();
        if (client)
            scoreRunner_ = system_->Runners().ForRunner(
                client->EventSystem()->DataSystem()->Runner(runnerId_));
    } else if (kavro::ClientSystem* client = system_->ClientSystem()) {
        // A card that several runners hold is none of theirs until the
        // official says whose it is.
        const QList<RunnerPtr> holders =
            client->EventSystem()->DataSystem()->RunnersByCardNumber(readout->CardNumber());
        // With two holders, say runners 12 and 31, holders_ is filled and scoreRunner_ stays null,
        // so the points are blanked below. SetRunnerId with the chosen one and a second Calculate
        // settle it.
        if (holders.size() > 1)
            holders_ = holders;
        else
            scoreRunner_ = system_->Runners().ByCardNumber(readout->CardNumber());
    }
    const ReadoutValues& values = readout->Values();
    ScoreInput input;
    input.startTime = values.startTime;
    input.finishTime = values.finishTime;
    input.punches = values.punches;
    if (scoreRunner_ && input.startTime == kNoDateTime) {
        // A card that keeps no start time: the runner's start in the event.
        const CardContext* cards = system_->Cards();
        if (const ScoreSide* side = cards ? cards->CardScoreSide() : nullptr)
            input.startTime =
                side->starts.value(scoreRunner_->Runner()->RunnerNumber(), kNoDateTime);
    }
    // These values hang on the runner, so they can be filled in only after the search above. A
    // finish set by hand replaces the card's even when the card has one.
    if (scoreRunner_) {
        const double manualFinish = scoreRunner_->Runner()->ManualFinishTime();
        if (manualFinish != kNoDateTime)
            input.finishTime = manualFinish;
        input.manualRawPoint = scoreRunner_->ManualRawPoint();
        input.manualAdjustPoint = scoreRunner_->ManualAdjustPoint();
    }
    // The evaluation runs without a runner too: the punches and the evaluable flag stay filled,
    // while the points and the text are blanked afterwards.
    outcome_ = EvaluateScore(course_, input);
    finishTime_ = input.finishTime;
    if (!scoreRunner_) {
        // An unknown card earns nothing until it is assigned to a runner.
        outcome_.rawPoint = kNoNumber;
        outcome_.adjustPoint = kNoNumber;
        outcome_.resultText.clear();
    }
}

// Copies the last outcome into a registration and queues it, so a Calculate that follows does not
// alter what is written. The link is captured by reference and has to live until the answer has
// been handled.
void ScoreCardResultImpl::SaveLater(bool overwrite, bool registerReadout, const QString& terminal,
                                    QObject* context,
                                    std::function<void(const SaveOutcome&)> done) {
    CardContext* cards = system_ ? system_->Cards() : nullptr;
    const auto* readout = cards_.isEmpty()
                              ? nullptr
                              : dynamic_cast<const PhysicalCardDataImpl*>(cards_.first().get());
    if (!cards || !readout) {
        // The refusal goes through the event loop of the context as well, so done is not called
        // from inside this call. Qt drops the queued call if the context is destroyed first.
        QMetaObject::invokeMethod(
            context,
            [done] {
                done(SaveOutcome{SaveResult::Pending, QStringLiteral("no readout to store"), {}});
            },
            Qt::QueuedConnection);
        return;
    }
    ScoreRegistration registration;
    registration.values = readout->Values();
    registration.terminal = terminal;
    registration.addCardRead = registerReadout;
    registration.overwrite = overwrite;
    // Runner number 0 stands for a result without a runner, as after SaveUnknown or for a card
    // with several holders.
    registration.result.runner = scoreRunner_ ? scoreRunner_->Runner()->RunnerNumber() : 0;
    registration.result.finishTime = finishTime_;
    registration.result.rawPoint = outcome_.rawPoint;
    registration.result.adjustPoint = outcome_.adjustPoint;
    registration.result.resultText = outcome_.resultText;
    EventLink& link = cards->CardLink();
    struct Registered {
        // Starts as Failed, so a job that gets no card store reports a failure without setting
        // anything.
        ScoreSave saved = ScoreSave::Failed;
        std::optional<ReplacedResult> replaced;
    };
    link.CallLater<Registered>(
        [registration](EventWriter& writer, QString* jobError) {
            Registered outcome;
            if (CardStore* store = writer.Cards(jobError))
                outcome.saved = store->RegisterScore(registration, jobError, &outcome.replaced);
            return outcome;
        },
        context,
        [&link, done](bool ran, const Registered& outcome, const QString& error) {
            // That the job ran does not mean that it stored the result, so both are checked. The
            // link is told to read before done hears of the success.
            if (ran && outcome.saved == ScoreSave::Stored) {
                link.ReadNow();
                done(SaveOutcome{SaveResult::Stored, QString(), outcome.replaced});
            } else if (ran && outcome.saved == ScoreSave::RunnerHasResult) {
                // Kept apart from Pending because nothing went wrong: the runner has a result
                // already, and the caller can decide whether to save again with overwrite.
                done(SaveOutcome{SaveResult::RunnerHasResult, QString(), outcome.replaced});
            } else {
                done(SaveOutcome{SaveResult::Pending, error, {}});
            }
        });
}

// Saves under the client's own terminal name, without adding a card read, and reports through the
// card side when the result is not stored. Without a card side there is nowhere to report to, and
// the call does nothing.
void ScoreCardResultImpl::Store(bool overwrite) {
    CardContext* cards = system_ ? system_->Cards() : nullptr;
    auto* client = system_ ? system_->ClientSystem() : nullptr;
    if (!cards || !client)
        return;
    SaveLater(overwrite, false, system_->Terminal(), client, [cards](const SaveOutcome& outcome) {
        if (outcome.result == SaveResult::Pending)
            cards->CardReport(
                QStringLiteral("The Score-O result was not stored: %1").arg(outcome.reason));
        else if (outcome.result == SaveResult::RunnerHasResult)
            cards->CardReport(QStringLiteral("The Score-O result was not stored: the "
                                             "runner has a result of another readout."));
    });
}

void ScoreCardResultImpl::Save(bool overwrite) {
    Store(overwrite);
}

void ScoreCardResultImpl::SaveUnknown() {
    // Dropping the runner makes SaveLater register the result under number 0. It stays dropped
    // until the next Calculate.
    scoreRunner_ = nullptr;
    Store(true);
}

} // namespace kavro::client
