#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QString>

namespace kavro {

// One row of an evaluated Score-O readout. Code "F" marks the finish row.
struct Punch {
    QString Code;
    int PunchNumber = 0;
    double PunchTime = -1.0; // kNoDateTime when absent
    float Point = 0.0f;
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
