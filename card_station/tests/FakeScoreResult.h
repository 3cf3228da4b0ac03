/*
 * Stands in for a calculated Score-O result, so that a test can show any state on the panel
 * without a calculation or an event behind it. The actions of the interface do nothing, and the
 * getters hand back public fields that the test fills in before it passes the object on. The two
 * functions at the end build the card and runner objects that go into those fields.
 */
#pragma once

// A Score-O result with values set by the test, for the panel's display.

#include "ScoreCardResult.h"
#include "impl/CardRecordImpl.h"
#include "impl/RunnerObject.h"
#include "impl/ScoreSystemImpl.h"

#include <QString>

namespace kavro::test {

class FakeResult final : public ScoreCardResult {
public:
    void Init(ScoreSystem*, int, const CalcParameterPtr&) override {}
    void SetCardData(const PhysicalCardDataPtr&) override {}
    void SetRunnerId(const QString&) override {}
    void Calculate() override {}
    void Save(bool) override {}
    void SaveUnknown() override {}
    // The callback is dropped without being called, so code that waits for a SaveOutcome gets none
    // from this class.
    void SaveLater(bool, bool, const QString&, QObject*,
                   std::function<void(const SaveOutcome&)>) override {}
    QList<RunnerPtr> CardHolders() const override { return holders; }
    bool Evaluable() const override { return evaluable; }
    QList<PhysicalCardDataPtr> CardDataList() const override { return cards; }
    ScoreRunnerPtr ScoreRunner() const override { return runner; }
    double FinishTime() const override { return finish; }
    float RawPoint() const override { return raw; }
    float AdjustPoint() const override { return adjust; }
    QString ResultText() const override { return result; }
    QList<Punch> Punches() const override { return punches; }

    QList<PhysicalCardDataPtr> cards;
    // Null until a test sets it, which is how a card without a known runner is presented.
    ScoreRunnerPtr runner;
    // The numbers start as the absent markers and not as 0, because 0 is a value that the panel
    // shows.
    double finish = kNoDateTime;
    float raw = kNoNumber;
    float adjust = kNoNumber;
    QString result;
    QList<Punch> punches;
    QList<RunnerPtr> holders;
    bool evaluable = true;
};

// A readout of the card without times or punches.
inline PhysicalCardDataPtr Card(int number) {
    client::ReadoutValues values;
    values.cardNumber = number;
    return client::MakeReadout(values);
}

// A runner of the Score-O event with the given name and manual values.
inline ScoreRunnerPtr NamedScoreRunner(const QString& name, float manualRaw = kNoNumber,
                                       float manualAdjust = kNoNumber,
                                       double manualFinish = kNoDateTime) {
    client::RunnerRow row;
    // The number is the same for each runner made here, so two of them differ by name and manual
    // values only.
    row.number = 7;
    row.name1 = name;
    row.manualFinishTime = manualFinish;
    return std::make_shared<client::ScoreRunnerImpl>(std::make_shared<client::RunnerObject>(row),
                                                     manualRaw, manualAdjust);
}

} // namespace kavro::test
