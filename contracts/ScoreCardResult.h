#pragma once

#include "ForwardDeclarations.h"
#include "ReplacedResult.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace kavro {

// One row of an evaluated Score-O readout. Code "F" marks the finish row.
struct Punch {
    QString Code;
    int PunchNumber = 0;
    double PunchTime = -1.0; // kNoDateTime when absent
    float Point = 0.0f;
};

// How storing an outcome without waiting went (ScoreCardResult::SaveLater).
enum class SaveResult {
    Stored,
    // Not stored: the event is not connected, cannot be reached or stayed
    // busy; the reason says which. Nothing of it was stored.
    Pending,
    // Not stored: the runner already has a result of another readout, and
    // replacing it was not allowed.
    RunnerHasResult,
};

// How SaveLater went: the result, why a result is pending, and the runner's
// result of another readout that a stored one replaced.
struct SaveOutcome {
    SaveResult result = SaveResult::Pending;
    QString reason;
    std::optional<ReplacedResult> replaced;
};

// Evaluates a Score-O readout and stores the outcome.
class ScoreCardResult {
public:
    virtual ~ScoreCardResult() = default;
    virtual void Init(kavro::ScoreSystem* scoreSystem, int option,
                      const CalcParameterPtr& calcParameter) = 0;
    virtual void SetCardData(const PhysicalCardDataPtr& readout) = 0;
    virtual void SetRunnerId(const QString& runnerObjectId) = 0;
    virtual void Calculate() = 0;
    virtual void Save(bool overwrite) = 0;
    virtual void SaveUnknown() = 0;
    // Stores the outcome (as an unknown card's without a runner) and, with
    // registerReadout, registers the readout for `terminal` as
    // CardReadList::Add does; all of it or nothing. Returns at once; `done`
    // runs later on the window thread while `context` lives. Storing the
    // same readout again replaces its result; with overwrite, a result of
    // another readout of the same runner is replaced too, and the outcome
    // names it.
    virtual void SaveLater(bool overwrite, bool registerReadout, const QString& terminal,
                           QObject* context, std::function<void(const SaveOutcome&)> done) = 0;
    // The runners of the event that hold the card, when more than one does
    // and no runner was set: Calculate then picks none of them (ScoreRunner
    // is nothing), and the official chooses.
    virtual QList<RunnerPtr> CardHolders() const = 0;
    // False when the readout cannot be evaluated: a time limit applies, and
    // neither the card nor the runner gives a start time, or the card has no
    // finish. No points are given then (ResultText is empty).
    virtual bool Evaluable() const = 0;
    virtual QList<PhysicalCardDataPtr> CardDataList() const = 0;
    virtual ScoreRunnerPtr ScoreRunner() const = 0;
    virtual double FinishTime() const = 0; // kNoDateTime when absent
    virtual float RawPoint() const = 0;    // kNoNumber when absent
    virtual float AdjustPoint() const = 0; // kNoNumber when absent
    virtual QString ResultText() const = 0;
    virtual QList<kavro::Punch> Punches() const = 0;
};

// Opaque parameters of the evaluation, from DataSystem::CalcParameter.
class CalcParameter {
public:
    virtual ~CalcParameter() = default;
};

} // namespace kavro
