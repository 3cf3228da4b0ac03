#pragma once

#include "ForwardDeclarations.h"

namespace kavro {

// A runner of the Score-O event with the values an official set by hand.
class ScoreRunner {
public:
    virtual ~ScoreRunner() = default;
    virtual RunnerPtr Runner() const = 0;
    // kNoNumber when not set.
    virtual float ManualRawPoint() const = 0;
    virtual float ManualAdjustPoint() const = 0;
};

class ScoreRunners {
public:
    virtual ~ScoreRunners() = default;
    // The score runner using the card, or nullptr.
    virtual ScoreRunnerPtr ByCardNumber(int cardNumber) const = 0;
};

// The Score-O side of a client system.
class ScoreSystem {
public:
    virtual ~ScoreSystem() = default;
    virtual void Attach(kavro::ClientSystem* clientSystem) = 0;
    virtual kavro::ClientSystem* ClientSystem() const = 0;
    virtual kavro::ScoreRunners* ScoreRunners() = 0;
};

} // namespace kavro
