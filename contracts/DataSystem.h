#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QString>

namespace kavro {

// The event's runners.
class DataSystem {
public:
    virtual ~DataSystem() = default;
    // By object id "RUNNER_" + number; the number may carry leading zeros.
    // Unknown ids give nullptr.
    virtual RunnerPtr Runner(const QString& key) const = 0;
    // Runners using the card; empty when none.
    virtual QList<RunnerPtr> RunnersByCardNumber(int cardNumber) const = 0;
    // Parameters of the score evaluation.
    virtual CalcParameterPtr CalcParameter() const = 0;
    // Every runner, by number.
    virtual QList<RunnerPtr> AllRunners() const = 0;
};

} // namespace kavro
