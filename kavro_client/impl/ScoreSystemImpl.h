#pragma once

#include "ScoreCardResult.h"
#include "ScoreSystem.h"
#include "results/ScoreRules.h"

namespace kavro::client {

class CardContext;
class CardStore;

// The score course as DataSystem::CalcParameter hands it out.
class ScoreCalcParameter final : public CalcParameter {
public:
    explicit ScoreCalcParameter(ScoreCourse course) : course_(std::move(course)) {}
    const ScoreCourse& Course() const { return course_; }

private:
    ScoreCourse course_;
};

class ScoreRunnerImpl final : public ScoreRunner {
public:
    ScoreRunnerImpl(RunnerPtr runner, float manualRaw, float manualAdjust)
        : runner_(std::move(runner)), manualRaw_(manualRaw), manualAdjust_(manualAdjust) {}
    RunnerPtr Runner() const override { return runner_; }
    float ManualRawPoint() const override { return manualRaw_; }
    float ManualAdjustPoint() const override { return manualAdjust_; }

private:
    RunnerPtr runner_;
    float manualRaw_;
    float manualAdjust_;
};

class ScoreSystemImpl;

class ScoreRunnersImpl final : public ScoreRunners {
public:
    explicit ScoreRunnersImpl(ScoreSystemImpl* system) : system_(system) {}
    ScoreRunnerPtr ByCardNumber(int cardNumber) const override;
    ScoreRunnerPtr ForRunner(const RunnerPtr& runner) const;

private:
    ScoreSystemImpl* system_;
};

// Every runner of the attached client's event is a score runner.
class ScoreSystemImpl final : public ScoreSystem {
public:
    ScoreSystemImpl() : runners_(this) {}
    void Attach(kavro::ClientSystem* clientSystem) override { client_ = clientSystem; }
    kavro::ClientSystem* ClientSystem() const override { return client_; }
    kavro::ScoreRunners* ScoreRunners() override { return &runners_; }

    ScoreRunnersImpl& Runners() { return runners_; }
    // The card side of the attached client, nullptr for a client of another
    // library.
    CardContext* Cards() const;
    QString Terminal() const;

private:
    kavro::ClientSystem* client_ = nullptr;
    ScoreRunnersImpl runners_;
};

// Evaluates one Score-O readout with the score course (ScoreRules) and
// stores the outcome.
class ScoreCardResultImpl final : public ScoreCardResult {
public:
    void Init(kavro::ScoreSystem* scoreSystem, int option,
              const CalcParameterPtr& calcParameter) override;
    void SetCardData(const PhysicalCardDataPtr& readout) override;
    void SetRunnerId(const QString& runnerObjectId) override { runnerId_ = runnerObjectId; }
    void Calculate() override;
    // Save and SaveUnknown store without waiting, as SaveLater does; a result
    // that is not stored is reported as the client's message.
    void Save(bool overwrite) override;
    void SaveUnknown() override;
    void SaveLater(bool overwrite, bool registerReadout, const QString& terminal, QObject* context,
                   std::function<void(const SaveOutcome&)> done) override;
    QList<RunnerPtr> CardHolders() const override { return holders_; }
    bool Evaluable() const override { return outcome_.evaluable; }
    QList<PhysicalCardDataPtr> CardDataList() const override { return cards_; }
    ScoreRunnerPtr ScoreRunner() const override { return scoreRunner_; }
    double FinishTime() const override { return finishTime_; }
    float RawPoint() const override { return outcome_.rawPoint; }
    float AdjustPoint() const override { return outcome_.adjustPoint; }
    QString ResultText() const override { return outcome_.resultText; }
    QList<kavro::Punch> Punches() const override { return outcome_.punches; }

private:
    void Store(bool overwrite);

    ScoreSystemImpl* system_ = nullptr;
    ScoreCourse course_;
    QList<PhysicalCardDataPtr> cards_;
    QString runnerId_;
    ScoreRunnerPtr scoreRunner_;
    QList<RunnerPtr> holders_;
    double finishTime_ = -1.0;
    ScoreOutcome outcome_;
};

} // namespace kavro::client
